#ifndef STREAMGEN_SPIREGS_H
#define STREAMGEN_SPIREGS_H

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "talvik/export.h"

namespace Corvane {
namespace StreamGen {

using SpiRegNameMap = std::unordered_map<std::string, uint16_t>;
using SpiRegAddressMap = std::unordered_map<uint16_t, std::vector<std::string>>;

// Register table: "parameter NAME = HHHH" lines.
class TALVIK_API SpiRegs {
public:
    // Both maps are replaced only when the whole text has been read without error.
    static void loadSpiRegs(std::istream& text, SpiRegNameMap& nameToAddress, SpiRegAddressMap& addressToNames);
    static uint16_t getSpiRegAddr(const SpiRegNameMap& nameToAddress, std::string_view token);
    static std::string getSpiRegName(const SpiRegAddressMap& addressToNames, uint16_t address,
                                     const std::string& slicePrefix);
};

} // namespace StreamGen
} // namespace Corvane

#endif
