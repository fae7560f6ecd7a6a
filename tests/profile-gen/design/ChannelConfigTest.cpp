/*
 * Pins down how receive and transmit channel settings become one flat record, and when a clock
 * summary counts as valid. Settings are made on blueprint objects, Initialize reads one receive
 * and one transmit blueprint, and the outcome is read back through channelConfig() and the
 * accessors beside it. The low-IF and ripple rules are checked with tables whose rows sit on both
 * sides of a limit.
 */
#include "talvik/FilterDesigner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace Corvane::Talvik::Native;

TEST(ChannelConfig, FillsSearchRecordFromBlueprints)
{
    TalvikBlueprint bp;
    bp.adcRate(AdcRate(2));  // sincMux 4, hb012 1
    RxChannelBlueprint& rx = bp.rxChannels[0];
    rx.enabled(true);
    rx.rfChannelBandwidth_Hz(20000000);
    rx.samplingRate_Hz(30720000);
    TxChannelBlueprint& tx = bp.txChannels[0];
    tx.enabled(false);
    tx.rfChannelBandwidth_Hz(18000000);
    tx.samplingRate_Hz(245760000);
    tx.dacRate(DacRate(3));  // int3sinc3 2
    tx.channelSignalType(cvn_talvik_TxSignalType(2));  // direct FM/FSK
    tx.mutableDataPath().sinc2(true);
    tx.channelFilterType(ChannelFilterType(1));
    tx.channelFilterInterpolation(ChannelFilterInterpolation(4));

    ChannelConfig config;
    // Initialize is handed only the two channels, so the sincMux 4 and hb012 1 expected below also
    // prove that the ADC rate set on the blueprint is visible through rx. Transmit is disabled,
    // yet its bandwidth, rate and stage settings must still be filled in.
    ASSERT_EQ(config.Initialize(rx, tx), 0);
    const ChannelClockConfig& c = *config.channelConfig();
    EXPECT_EQ(c.rxEnabled, 1);
    EXPECT_EQ(c.txEnabled, 0);
    EXPECT_EQ(c.rxFixedFrequency_Hz, 100000000u);
    EXPECT_EQ(c.txFixedFrequency_Hz, 100000000u);
    EXPECT_EQ(c.rxBandwidth_Hz, 20000000u);
    EXPECT_EQ(c.txBandwidth_Hz, 18000000u);
    EXPECT_EQ(c.rxSamplingRate_Hz, 30720000u);
    EXPECT_EQ(c.txSamplingRate_Hz, 245760000u);
    EXPECT_EQ(c.rxSincMux, 4);
    EXPECT_EQ(c.rxHb012, 1);
    EXPECT_EQ(c.txInt3Sinc3, 2);
    EXPECT_EQ(c.txSinc2, 1);
    EXPECT_EQ(c.txIsDirectFmFsk, 1);
    EXPECT_EQ(c.rxLifVlif, 0);
    EXPECT_EQ(c.rxHb22Wblpf, 2);
    EXPECT_EQ(c.txHb22Wblpf, 2);
    EXPECT_EQ(c.txSignalType, 2);
    EXPECT_EQ(config.txPreprocessorInterpolation(), 4);
    EXPECT_EQ(config.rxChannel().samplingRate_Hz(), 30720000u);
    EXPECT_EQ(config.txChannel().samplingRate_Hz(), 245760000u);

    // Without a channel filter the preprocessor does not interpolate.
    tx.channelFilterType(ChannelFilterType(0));
    // The same object is initialised again. The interpolation of 4 is still set on tx, so the 1
    // must come from the filter type and replace the earlier result.
    ASSERT_EQ(config.Initialize(rx, tx), 0);
    EXPECT_EQ(config.txPreprocessorInterpolation(), 1);
}

TEST(ChannelConfig, LowIfSelectionBoundary)
{
    // The flag needs the NCO on, a bandwidth below 1 MHz, and bandwidth plus IF magnitude of at
    // most 5 MHz: 999999 + 4000001 is 5000000 and passes. The last row has the magnitude
    // 2147483648, which does not fit a signed 32-bit value, so negating it in that type would
    // overflow.
    const struct
    {
        std::uint32_t bandwidth;
        std::int32_t intermediateFrequency;
        bool nco;
        std::uint8_t expected;
    } cases[] = {
        {200000, 4800000, true, 1},    // exactly 5 MHz
        {200000, 4800001, true, 0},    // one hertz more
        {200000, -4800000, true, 1},   // the magnitude counts
        {200000, -4800001, true, 0},
        {200000, 0, false, 0},         // NCO off
        {999999, 4000001, true, 1},    // still narrow band
        {1000000, 0, true, 0},         // wide band, however small the sum
        {200000, std::numeric_limits<std::int32_t>::min(), true, 0},
    };
    for (const auto& k : cases) {
        RxChannelBlueprint rx;
        rx.rfChannelBandwidth_Hz(k.bandwidth);
        rx.intermediateFrequency_Hz(k.intermediateFrequency);
        rx.ncoEnable(k.nco);
        ChannelConfig config;
        config.Initialize(rx, TxChannelBlueprint());
        EXPECT_EQ(config.channelConfig()->rxLifVlif, k.expected)
            << "bandwidth " << k.bandwidth << " IF " << k.intermediateFrequency << " nco " << k.nco;
    }
}

TEST(ClockSummary, ValidWhenAnyRippleIsNotZero)
{
    // Negative zero equals zero and so stays invalid, while NaN compares unequal to zero and
    // therefore counts as valid.
    const struct
    {
        double rx, tx;
        bool valid;
    } cases[] = {
        {0.0, 0.0, false},
        {-0.0, 0.0, false},
        {0.01, 0.0, true},
        {0.0, 1000000.0, true},
        {std::nan(""), 0.0, true},
    };
    for (const auto& k : cases) {
        ClockSummary s;
        s.ripple_rx(k.rx);
        s.ripple_tx(k.tx);
        EXPECT_EQ(s.isValid(), k.valid) << k.rx << " " << k.tx;
    }
    ClockSummary fresh;
    EXPECT_FALSE(fresh.isValid());
    EXPECT_FALSE(fresh.rxDataPath().isDesigned());
    EXPECT_FALSE(fresh.txDataPath().isDesigned());
}
