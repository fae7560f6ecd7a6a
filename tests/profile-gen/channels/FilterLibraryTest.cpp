// Compensation designs of a channel with the real filter library.

#include "LibraryPaths.h"

#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Corvane::Talvik::Native;
using LibraryPaths::Rx61;

TEST(ChannelsWithFilterLibrary, ReceiveCompensationDesigns)
{
    const RxChannel rx = Rx61(AnalogFilterOrder(1), 40000);
    cvn_talvik_PfirMag21Buffer mag21{};
    cvn_talvik_PfirMag13Buffer_t mag13{};
    const NewMessages messages;
    EXPECT_EQ(rx.MagnitudeCompensation_Design(mag21, mag13, HbSelect(1), SystemClockDivisor(0),
                                              AnalogFilterBandwidth(1), cvn_talvik_AdcType(1)),
              0);
    EXPECT_TRUE(messages.get().empty());
    // Designed taps in units of 32768: symmetric, summing to about unity
    // (not the 2^23 unity default of a failed design).
    std::int64_t sum = 0;
    for (int k = 0; k < 21; ++k) {
        sum += mag21.coefficients[k];
        EXPECT_EQ(mag21.coefficients[k], mag21.coefficients[20 - k]) << k;
    }
    EXPECT_NE(mag21.coefficients[10], 8388608);
    EXPECT_NEAR(static_cast<double>(sum), 32768.0, 32768.0 * 0.05);
}

TEST(ChannelsWithFilterLibrary, BiquadAtLowRatePositionIsRefused)
{
    // Order 2 is the biquad; divisor 1 puts the filter at the low-rate
    // position. The corner is clamped to 28200 kHz, below 0.87 of the low rate
    // (61.44 MHz), so the biquad test decides.
    const RxChannel rx = Rx61(AnalogFilterOrder(2), 40000);
    cvn_talvik_PfirMag21Buffer mag21{};
    cvn_talvik_PfirMag13Buffer_t mag13{};
    const NewMessages messages;
    EXPECT_EQ(rx.MagnitudeCompensation_Design(mag21, mag13, HbSelect(3), SystemClockDivisor(1),
                                              AnalogFilterBandwidth(2), cvn_talvik_AdcType(1)),
              252);
    const auto added = messages.get();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_TRUE(IsEntry(added[0], "WARNING: ", "Analog filter bandwidth clamped.")) << added[0];
    EXPECT_TRUE(IsEntry(added[1], "WARNING: ", "Unsupported mode, Biquad cannot be used when low rate magcomp is enabled"))
        << added[1];
    // The unity default of the library.
    for (int k = 0; k < 21; ++k)
        EXPECT_EQ(mag21.coefficients[k], k == 10 ? 8388608 : 0) << k;
}
