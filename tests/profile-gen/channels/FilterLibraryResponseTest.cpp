// Channel frequency responses with the real filter library (4194304-point models).

#include "LibraryPaths.h"

#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Corvane::Talvik::Native;
using LibraryPaths::Rx61;

TEST(ChannelsWithFilterLibrary, ReceiveResponseGrid)
{
    const RxChannel rx = Rx61(AnalogFilterOrder(1), 40000);
    const FrequencyResponseBuffer response = std::make_shared<std::array<double, 4194304>>();
    // A response grid starts at 0 with a positive step, so -1 shows up if either output is left
    // unwritten.
    double start = -1, step = -1;
    EXPECT_EQ(rx.FrequencyResponse_Get(response, start, step), 0);
    EXPECT_EQ(start, 0.0);
    // The grid spans the ADC rate, 12 x 184.32 MHz, over 2^22 points: about 527.3 Hz a step.
    EXPECT_DOUBLE_EQ(step, 2211840000.0 / 4194304.0);
    // Every stage is normalised to 0 dB at DC.
    EXPECT_NEAR((*response)[0], 0.0, 0.01);
    // This point lies at 276.48 MHz, far above the channel's band, where a gain of zero would turn
    // into minus infinity in dB.
    EXPECT_TRUE(std::isfinite((*response)[4194304 / 8]));
}

TEST(ChannelsWithFilterLibrary, TransmitResponseGrid)
{
    TxChannel tx(61440000, 40000000);
    std::array<unsigned char, 26> e{};
    for (std::size_t k = 0; k < 18; ++k)
        e[k] = 1;
    e[2] = 3;
    e[25] = 1;
    ASSERT_EQ(tx.Initialize(184320000, DacRate(3), cvn_talvik_ComponentPowerLevel_e(2), MakeTxPath(e)), 0);
    const FrequencyResponseBuffer response = std::make_shared<std::array<double, 4194304>>();
    double start = -1, step = -1;
    EXPECT_EQ(tx.FrequencyResponse_Get(response, start, step), 0);
    EXPECT_EQ(start, 0.0);
    // Three times the 184.32 MHz clock over the same number of points, about 131.8 Hz.
    EXPECT_DOUBLE_EQ(step, 552960000.0 / 4194304.0);
    EXPECT_NEAR((*response)[0], 0.0, 0.01);
}
