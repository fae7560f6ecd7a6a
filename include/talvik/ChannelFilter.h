#ifndef TALVIK_CHANNEL_FILTER_H
#define TALVIK_CHANNEL_FILTER_H

// Channel and pulse-shaping programmable FIRs (128 taps, Q23: 8388608 is a
// gain of 1.0) and the look-up of the built-in coefficient sets.

#include "talvik/InitRecords.h"
#include "talvik/export.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvane {
namespace Talvik {
namespace Native {

// Used by number: channel selects 0 to 23, pulse-shape selects 0 to 4. The
// last value of each is the pass-through filter.
enum ChannelFilterSelect : std::int32_t {};
enum PulseShapeFilterSelect : std::int32_t {};

class TALVIK_API ChannelFilter
{
public:
    static constexpr std::size_t kMaxCoefficients = 128;

    // Every header field and coefficient 0.
    ChannelFilter();
    explicit ChannelFilter(const std::vector<int>& coefficients);

    // Sets the 128-tap header and copies the list from position 0; positions
    // past the list keep their values. More than 128 values throw.
    void Initialize(const std::vector<int>& coefficients);

    const cvn_talvik_PfirWbNbBuffer& buffer() const { return buffer_; }

private:
    cvn_talvik_PfirWbNbBuffer buffer_;
};

class TALVIK_API PulseShapeFilter
{
public:
    static constexpr std::size_t kMaxCoefficients = 128;

    PulseShapeFilter();
    explicit PulseShapeFilter(const std::vector<int>& coefficients);

    void Initialize(const std::vector<int>& coefficients);

    const cvn_talvik_PfirPulseBuffer_t& buffer() const { return buffer_; }

private:
    cvn_talvik_PfirPulseBuffer_t buffer_;
};

class TALVIK_API ChannelFiltersLut
{
public:
    ChannelFiltersLut() = delete;

    // A select outside 0 to 23 throws.
    static ChannelFilter Lookup(ChannelFilterSelect select);
};

class TALVIK_API PulseShapeFiltersLut
{
public:
    PulseShapeFiltersLut() = delete;

    // A select outside 0 to 4 throws.
    static PulseShapeFilter Lookup(PulseShapeFilterSelect select);
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
