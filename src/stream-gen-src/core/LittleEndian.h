#ifndef STREAMGEN_CORE_LITTLE_ENDIAN_H
#define STREAMGEN_CORE_LITTLE_ENDIAN_H

// Every multi-byte number in the generated binaries is little-endian.

#include <cstdint>
#include <vector>

namespace Corvane {
namespace StreamGen {

inline void put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(static_cast<uint8_t>(x & 0xFF));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

inline void put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int k = 0; k < 4; ++k)
        v.push_back(static_cast<uint8_t>(x >> (8 * k)));
}

} // namespace StreamGen
} // namespace Corvane

#endif
