// Stream source assembler, on a copy of one built-in processor: documented
// errors only, bounded memory, and an assembled image has the processor's
// size, a valid CRC and disassembles again.

#include <sstream>
#include <stdexcept>

#include "FuzzSupport.h"
#include "StreamDevice.h"
#include "streamgen/Processor.h"

using Corvane::StreamGen::Processor;
using Corvane::StreamGen::SpiRegAddressMap;

namespace {

// One name for every address: sources may write to addresses the register
// table does not name, and the listing is not what is checked here.
const SpiRegAddressMap& everyAddress()
{
    static const SpiRegAddressMap map = [] {
        SpiRegAddressMap m;
        for (uint32_t a = 0; a <= 0xFFFF; ++a) m[static_cast<uint16_t>(a)] = {"R" + std::to_string(a)};
        return m;
    }();
    return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceStdout();
    fuzz::BuiltinDevice& device = fuzz::builtinDevice();
    fuzz::Bytes in(data, size);
    const std::vector<std::string> names = device.processorNames();
    const std::string name = names[in.byte() % names.size()];
    Processor p = *device.processors().at(name);
    p.procStreams({});
    const bool isMain = name == device.mainName();
    const std::vector<uint8_t> header = isMain ? device.packageFinalImageHeader() : std::vector<uint8_t>{};
    std::stringstream source(in.rest());
    bool assembled = false;
    FUZZ_DOCUMENTED_ERRORS({
        p.assembleStreamProcessorFile(source, device.names(), device.streamSettings(), header);
        assembled = true;
    })
    if (!assembled) return 0;

    std::vector<uint8_t> image = p.processorImage();
    fuzz::require(image.size() == p.sizeInBytes(), "image size differs from the processor's");
    const uint32_t stored = uint32_t(image[image.size() - 4]) | uint32_t(image[image.size() - 3]) << 8 |
                            uint32_t(image[image.size() - 2]) << 16 | uint32_t(image[image.size() - 1]) << 24;
    std::fill(image.end() - 4, image.end(), 0);
    fuzz::require(Processor::crc32(image) == stored, "image CRC does not match");

    if (!isMain) {
        Processor q = *device.processors().at(name);
        q.procStreams({});
        try {
            q.disassembleStreamImageFile(p.processorImage(), everyAddress(), 0);
        } catch (const std::exception& e) {
            fuzz::fail("an assembled image does not disassemble:", e.what());
        }
    }
    return 0;
}
