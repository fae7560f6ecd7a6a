// Register table and top-level description of a resource directory: a
// failed register table leaves the maps as they were; a loaded one maps
// names and addresses both ways.

#include <sstream>
#include <stdexcept>

#include "FuzzSupport.h"
#include "streamgen/SpiRegs.h"
#include "streamgen/TopLevelInfo.h"

using namespace Corvane::StreamGen;

namespace {

void registerTable(const std::string& text)
{
    // The maps start with one pair that agrees both ways, so a failed load that clears them or
    // adds an entry shows in the sizes or the keys.
    SpiRegNameMap names{{"FUZZ_KEPT", 0x1234}};
    SpiRegAddressMap addresses{{0x1234, {"FUZZ_KEPT"}}};
    std::istringstream in(text);
    bool loaded = false;
    FUZZ_DOCUMENTED_ERRORS({
        SpiRegs::loadSpiRegs(in, names, addresses);
        loaded = true;
    })
    if (!loaded) {
        fuzz::require(names.size() == 1 && names.count("FUZZ_KEPT") && addresses.size() == 1 &&
                          addresses.count(0x1234),
                      "failed register table changed the maps");
        return;
    }
    // Follows each name to its address and looks for the name in the list found there. The list is
    // searched in full because several names may share one address.
    for (const auto& kv : names) {
        const auto at = addresses.find(kv.second);
        fuzz::require(at != addresses.end(), "a register name has no address entry", kv.first.c_str());
        bool listed = false;
        for (const std::string& n : at->second) listed = listed || n == kv.first;
        fuzz::require(listed, "an address does not list its name", kv.first.c_str());
    }
}

void topLevel(const std::string& text, bool setDirectory)
{
    std::stringstream in(text);
    FUZZ_DOCUMENTED_ERRORS({
        const auto info = TopLevelInfo::readTopLevelTxtFile(in, "/fuzz/asm/talvik/c0/top_level/top_level.txt",
                                                            setDirectory);
        fuzz::require(info != nullptr, "no description and no error");
    })
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Bytes in(data, size);
    const uint8_t mode = in.byte();
    // The lowest bit picks the reader and the next one sets setDirectory: 0 and 2 load a register
    // table, 1 reads a description with setDirectory false, 3 with it true.
    if (mode % 2 == 0)
        registerTable(in.rest());
    else
        topLevel(in.rest(), mode & 2);
    return 0;
}
