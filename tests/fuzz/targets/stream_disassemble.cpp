// Image disassemblers and header unpacking: any bytes give a listing or a
// documented error, in bounded time and memory.

#include <stdexcept>

#include "FuzzSupport.h"
#include "StreamDevice.h"
#include "streamgen/Processor.h"

using Corvane::StreamGen::Processor;

namespace {

enum Mode { kProcessorImage, kFinalImageFile, kSingleImageFile, kHeader, kModes };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceStdout();
    fuzz::Bytes in(data, size);
    const int mode = in.byte() % kModes;
    const uint8_t pick = in.byte();
    const std::string image = in.rest();
    const std::vector<uint8_t> bytes(image.begin(), image.end());
    // The file readers keep what they decode in the device: a fresh one per input.
    fuzz::BuiltinDevice device;
    const std::vector<std::string> names = device.processorNames();
    const std::string name = names[pick % names.size()];

    FUZZ_DOCUMENTED_ERRORS({
        switch (mode) {
        case kProcessorImage: {
            Processor p = *device.processors().at(name);
            p.procStreams({});
            p.disassembleStreamImageFile(bytes, device.addresses(), 0);
            break;
        }
        case kFinalImageFile: {
            const std::string path = fuzz::scratchPath("final", ".bin");
            fuzz::writeFile(path, image);
            device.disassembleFinalImageFile(path);
            break;
        }
        case kSingleImageFile: {
            // The processor is named by the file: [identifier]_[name].bin
            const std::string path = fuzz::scratchPath("single", ("_" + name + ".bin").c_str());
            fuzz::writeFile(path, image);
            device.disassembleSingleImageFile(path);
            break;
        }
        case kHeader: {
            const std::string path = fuzz::scratchPath("header", ".bin");
            fuzz::writeFile(path, image);
            const int end = device.unpackFinalImageHeader(path);
            fuzz::require(end > 0 && static_cast<size_t>(end) <= image.size(), "header end outside the file");
            break;
        }
        }
    })
    return 0;
}
