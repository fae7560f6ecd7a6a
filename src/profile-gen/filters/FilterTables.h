#ifndef TALVIK_FILTERS_FILTER_TABLES_H
#define TALVIK_FILTERS_FILTER_TABLES_H

// Built-in channel and pulse-shaping coefficient sets (Q23, 128 positions).
// The data is generated: see FilterTables.cpp.

#include <cstddef>
#include <cstdint>

namespace Corvane {
namespace Talvik {
namespace Native {
namespace FilterTables {

constexpr std::size_t kSetLength = 128;
constexpr std::size_t kChannelSetCount = 19;
constexpr std::size_t kPulseSetCount = 4;

extern const std::int32_t kChannelSets[kChannelSetCount][kSetLength];
extern const std::int32_t kPulseSets[kPulseSetCount][kSetLength];

}  // namespace FilterTables
}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
