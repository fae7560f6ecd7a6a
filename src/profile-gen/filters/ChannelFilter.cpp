/*
 * Turns a filter select into a device-ready coefficient buffer. The two lookups check the select,
 * pick a stored set or the pass-through taps, and hand the list to a filter class, which adds the
 * fixed header fields and copies the taps. Channel selects go through a mapping table because
 * several share a set, while pulse selects index their sets directly.
 */
#include "talvik/ChannelFilter.h"

#include "filters/FilterTables.h"
#include "talvik/ErrorHandler.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Corvane {
namespace Talvik {
namespace Native {

namespace {

constexpr std::uint8_t kNumCoeff = 128;
constexpr std::uint32_t kSymmetricOff = 0;
// The two records express the tap count differently: the channel filter's tapsSel takes the code
// 3, the pulse filter's taps takes the plain number 128.
constexpr std::uint32_t kTapsCode128 = 3;
constexpr std::uint8_t kTaps128 = 128;
constexpr std::uint32_t kGainCode = 2;

// Unity in Q23 at the centre position: what unused banks and the pass-through
// selects carry.
const std::vector<int>& PassThrough()
{
    // Built once, on first use, and returned by reference to both lookups.
    static const std::vector<int> taps = [] {
        std::vector<int> v(FilterTables::kSetLength, 0);
        v[63] = 8388608;
        return v;
    }();
    return taps;
}

// Taking the array by reference keeps its length in the type; std::end would not compile on a
// plain pointer.
std::vector<int> ToList(const std::int32_t (&set)[FilterTables::kSetLength])
{
    return std::vector<int>(std::begin(set), std::end(set));
}

// Negative, so it cannot collide with a real set index.
constexpr int kPassThroughSet = -1;

// Channel select -> stored channel set; several selects share one set.
constexpr int kChannelSelectToSet[] = {
    0, 1, 2, 3,                               // 0 to 3
    4, 4, 4, 4,                               // 4 to 7
    5,                                        // 8
    6,                                        // 9
    7, 7,                                     // 10, 11
    8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, // 12 to 22
    kPassThroughSet,                          // 23
};
constexpr std::uint32_t kChannelSelectCount = sizeof(kChannelSelectToSet) / sizeof(kChannelSelectToSet[0]);
static_assert(kChannelSelectCount == 24, "channel selects are 0 to 23");

// Four stored sets plus one make selects 0 to 4 valid, with 4 as the pass-through.
constexpr std::uint32_t kPulseSelectCount = FilterTables::kPulseSetCount + 1;  // + pass-through

}  // namespace

ChannelFilter::ChannelFilter() : buffer_{} {}

ChannelFilter::ChannelFilter(const std::vector<int>& coefficients) : buffer_{}
{
    Initialize(coefficients);
}

void ChannelFilter::Initialize(const std::vector<int>& coefficients)
{
    // Checked before anything is written, as std::copy has no bound of its own. A shorter list is
    // accepted: numCoeff still says 128, and in a newly constructed filter the remaining positions
    // are zero.
    if (coefficients.size() > kMaxCoefficients)
        TALVIK_THROW("Maximum number of channel filter coefficients is " + std::to_string(kMaxCoefficients));
    buffer_.numCoeff = kNumCoeff;
    buffer_.symmetricSel = cvn_talvik_PfirSymmetric(kSymmetricOff);
    buffer_.tapsSel = cvn_talvik_PfirNumTaps(kTapsCode128);
    buffer_.gainSel = cvn_talvik_PfirGain(kGainCode);
    std::copy(coefficients.begin(), coefficients.end(), buffer_.coefficients);
}

PulseShapeFilter::PulseShapeFilter() : buffer_{} {}

PulseShapeFilter::PulseShapeFilter(const std::vector<int>& coefficients) : buffer_{}
{
    Initialize(coefficients);
}

void PulseShapeFilter::Initialize(const std::vector<int>& coefficients)
{
    if (coefficients.size() > kMaxCoefficients)
        TALVIK_THROW("Too many coefficients. Max is " + std::to_string(kMaxCoefficients));
    buffer_.numCoeff = kNumCoeff;
    buffer_.symmetricSel = cvn_talvik_PfirSymmetric(kSymmetricOff);
    buffer_.taps = kTaps128;
    buffer_.gainSel = cvn_talvik_PfirGain(kGainCode);
    std::copy(coefficients.begin(), coefficients.end(), buffer_.coefficients);
}

ChannelFilter ChannelFiltersLut::Lookup(ChannelFilterSelect select)
{
    // Unsigned, so a negative select is out of range too.
    const auto index = static_cast<std::uint32_t>(select);
    if (index >= kChannelSelectCount)
        TALVIK_THROW("Unrecognized channel filter select");
    // Selects 4 to 7 all give set 4, select 12 gives set 8 and select 22 gives set 18, the last
    // one stored.
    const int set = kChannelSelectToSet[index];
    // Has to be tested before the set table is indexed, because the marker is -1.
    if (set == kPassThroughSet)
        return ChannelFilter(PassThrough());
    return ChannelFilter(ToList(FilterTables::kChannelSets[set]));
}

PulseShapeFilter PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect select)
{
    const auto index = static_cast<std::uint32_t>(select);
    if (index >= kPulseSelectCount)
        TALVIK_THROW("Unrecognized pulse shape filter select");
    if (index == FilterTables::kPulseSetCount)
        return PulseShapeFilter(PassThrough());
    return PulseShapeFilter(ToList(FilterTables::kPulseSets[index]));
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
