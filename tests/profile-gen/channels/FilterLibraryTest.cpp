// Compensation designs of a channel with the real filter library.

#include "LibraryPaths.h"

#include "talvik/CompensationMemo.h"
#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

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

// An answer from the memo is the library's own answer to the last bit, for
// the six receive designs of a channel and a transmit design with both filters.
TEST(ChannelsWithFilterLibrary, MemoAnswersAreTheDesigns)
{
    const RxChannel rx = Rx61(AnalogFilterOrder(1), 40000);
    struct Design
    {
        HbSelect hb;
        SystemClockDivisor divisor;
        AnalogFilterBandwidth bandwidth;
        cvn_talvik_AdcType adc;
    };
    const Design designs[] = {
        {HbSelect(1), SystemClockDivisor(0), AnalogFilterBandwidth(1), cvn_talvik_AdcType(1)},
        {HbSelect(2), SystemClockDivisor(0), AnalogFilterBandwidth(2), cvn_talvik_AdcType(1)},
        {HbSelect(3), SystemClockDivisor(1), AnalogFilterBandwidth(2), cvn_talvik_AdcType(1)},
        {HbSelect(1), SystemClockDivisor(0), AnalogFilterBandwidth(1), cvn_talvik_AdcType(0)},
        {HbSelect(2), SystemClockDivisor(0), AnalogFilterBandwidth(2), cvn_talvik_AdcType(0)},
        {HbSelect(3), SystemClockDivisor(1), AnalogFilterBandwidth(2), cvn_talvik_AdcType(0)},
    };
    CompensationMemo memo;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Design& d : designs) {
            cvn_talvik_PfirMag21Buffer direct21{}, memo21{};
            cvn_talvik_PfirMag13Buffer_t direct13{}, memo13{};
            const std::uint8_t directStatus =
                rx.MagnitudeCompensation_Design(direct21, direct13, d.hb, d.divisor, d.bandwidth, d.adc);
            const std::uint8_t memoStatus =
                rx.MagnitudeCompensation_Design(memo21, memo13, d.hb, d.divisor, d.bandwidth, d.adc, &memo);
            EXPECT_EQ(memoStatus, directStatus);
            EXPECT_EQ(std::memcmp(&memo21, &direct21, sizeof memo21), 0);
            EXPECT_EQ(std::memcmp(&memo13, &direct13, sizeof memo13), 0);
        }
        EXPECT_EQ(memo.designs(), 6u);  // the second pass is answered
    }

    // A narrowband transmit channel designs both filters (status 0 here).
    TxChannel tx(560000, 400000);
    std::array<unsigned char, 26> e{};
    for (std::size_t k = 0; k < 18; ++k)
        e[k] = 1;
    e[0] = 3;
    e[3] = e[4] = e[5] = 2;
    e[10] = 3;
    e[19] = 1;
    e[25] = 1;
    ASSERT_EQ(tx.Initialize(184320000, DacRate(3), cvn_talvik_ComponentPowerLevel_e(2), MakeTxPath(e)), 0);
    for (int pass = 0; pass < 2; ++pass) {
        cvn_talvik_PfirMag21Buffer direct21{}, memo21{};
        cvn_talvik_PfirMag13Buffer_t direct13{}, memo13{};
        const std::uint8_t status = tx.MagnitudeCompensation_Design(memo21, memo13, &memo);
        EXPECT_EQ(status, tx.MagnitudeCompensation_Design(direct21, direct13));
        EXPECT_EQ(std::memcmp(&memo21, &direct21, sizeof memo21), 0);
        EXPECT_EQ(std::memcmp(&memo13, &direct13, sizeof memo13), 0);
    }
    EXPECT_EQ(memo.designs(), 7u);
}
