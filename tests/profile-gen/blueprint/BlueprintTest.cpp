/*
 * Checks the state a TalvikBlueprint holds and the values it derives from that state. Settings go
 * in through blueprint and channel setters; adcRate() and Refresh() push derived selections into
 * the data paths, and copying pushes the ADC-rate ones again. Loading entries into a path can
 * overwrite such selections until Refresh() runs, so the order of setter, reload and refresh
 * matters here. Later cases cover when a blueprint counts as designed and how Update() runs the
 * hooks of registered features.
 */
#include "talvik/Blueprint.h"

#include "RecordingFeature.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane::Talvik::Native;

namespace {

// Builds receive entries that isDesigned() accepts. Entries past index 17 stay zero from the value
// initialization. The 2 at index 2, with the rest of the run at 1, goes with the decimation() of 2
// expected further down.
RxDataPath<unsigned char>::Entries designedRx()
{
    RxDataPath<unsigned char>::Entries e{};
    for (std::size_t i = 0; i < 18; ++i)
        e[i] = 1;
    e[2] = 2;
    return e;
}

// Transmit counterpart of designedRx(). Index 25 lies beyond the run of ones, so it has to be set
// separately.
TxDataPath<unsigned char>::Entries designedTx()
{
    TxDataPath<unsigned char>::Entries e{};
    for (std::size_t i = 0; i < 18; ++i)
        e[i] = 1;
    e[2] = 2;
    e[25] = 1;
    return e;
}

}  // namespace

TEST(TalvikBlueprint, Defaults)
{
    TalvikBlueprint bp;
    EXPECT_EQ(bp.adcRate(), 3);
    EXPECT_EQ(bp.clockPllPower(), 2u);
    EXPECT_EQ(bp.processorClockDivisor(), 1);
    EXPECT_FALSE(bp.allowPllRetuning());
    EXPECT_EQ(bp.clockPllMode(), 0);
    EXPECT_EQ(bp.deviceClockInput_kHz(), 0u);
    EXPECT_FALSE(bp.diversity());
    EXPECT_EQ(bp.duplex(), 0);
    EXPECT_EQ(bp.pllCalibration(), 0u);
    EXPECT_FALSE(bp.swapExternalLoMapping());
    EXPECT_FALSE(bp.warmBootEnable());
    EXPECT_FALSE(bp.expandedSearchEnable());
    EXPECT_TRUE(bp.features().empty());
    EXPECT_TRUE(bp.isDesigned());
    EXPECT_EQ(bp.loExternals[0].loDivisor(), 0);
    EXPECT_EQ(bp.loExternals[1].loSignalingType(), 0u);
    EXPECT_EQ(bp.rxChannels[1].channelFilterType(), 2);
    EXPECT_EQ(bp.txChannels[1].dacRate(), 3);

    // The constructor stores the ADC rate without its side effects.
    for (const RxChannelBlueprint& rx : bp.rxChannels) {
        EXPECT_EQ(rx.dataPath().sincMux(), 0);
        EXPECT_EQ(rx.dataPath().hb012(), 0);
    }
    bp.Refresh();
    for (const RxChannelBlueprint& rx : bp.rxChannels) {
        EXPECT_EQ(rx.dataPath().sincMux(), 6);
        EXPECT_EQ(rx.dataPath().hb012(), 1);
    }

    // No override unless one is written.
    LoMapping m;
    // A default-constructed LoMapping holds 1 in rxLo[1], so reading 2 shows that the mapping was
    // computed: TDD with nothing enabled puts RX2 on LO 2.
    ASSERT_EQ(bp.LoMapping_Get(m), 0);
    EXPECT_EQ(m.rxLo[1], 2u);
}

TEST(TalvikBlueprint, AdcRateSideEffects)
{
    // Rates 1, 2 and 3 select sincMux 3, 4 and 6, while 5 and 0 both give 0. hb012 becomes 1 in
    // all of these cases.
    const struct { int rate; unsigned char sinc; } cases[] = {{1, 3}, {2, 4}, {3, 6}, {5, 0}, {0, 0}};
    for (const auto& c : cases) {
        TalvikBlueprint bp;
        // Loading the path first gives the setter stage factors to preserve; a setter that rebuilt
        // the whole path would lose the decimation of 2.
        bp.rxChannels[0].dataPathDeserialize(designedRx());
        bp.adcRate(AdcRate(c.rate));
        EXPECT_EQ(bp.adcRate(), c.rate);
        for (const RxChannelBlueprint& rx : bp.rxChannels) {
            EXPECT_EQ(rx.dataPath().sincMux(), c.sinc) << c.rate;
            EXPECT_EQ(rx.dataPath().hb012(), 1);
        }
        for (const TxChannelBlueprint& tx : bp.txChannels)
            EXPECT_EQ(tx.loopBackAdcRate(), c.rate);
        // Stage factors are untouched.
        EXPECT_EQ(bp.rxChannels[0].dataPath().decimation(), 2u);
    }
}

TEST(TalvikBlueprint, RefreshDerivesLoopbackAndDacRate)
{
    TalvikBlueprint bp;
    bp.rxChannels[0].analogFilterCorner_kHz(40000);
    bp.rxChannels[0].analogFilterOrder(AnalogFilterOrder(2));
    bp.rxChannels[1].analogFilterCorner_kHz(12345);
    bp.rxChannels[0].widebandFilterSelect(WidebandFilterSelect(2));
    // The reload must follow the filter selection: the zero entries replace what the setter
    // pushed, so wblpf can only read 2 again if Refresh() restores it.
    bp.rxChannels[0].dataPathDeserialize(RxDataPath<unsigned char>::Entries{});
    bp.txChannels[0].channelSignalType(cvn_talvik_TxSignalType(2));
    bp.txChannels[0].dataPathDeserialize(TxDataPath<unsigned char>::Entries{});
    bp.Refresh();

    EXPECT_EQ(bp.txChannels[0].loopBackAnalogFilterBandwidth_Hz(), 40000u);
    EXPECT_EQ(bp.txChannels[0].loopBackAnalogFilterOrder(), 2);
    // A transmitter takes its loopback filter values from the receiver with the same index, so TX2
    // gets 12345 from RX2 and not the 40000 of RX1.
    EXPECT_EQ(bp.txChannels[1].loopBackAnalogFilterBandwidth_Hz(), 12345u);
    EXPECT_EQ(bp.txChannels[1].loopBackAnalogFilterOrder(), 1);
    // Selections lost by a reload are pushed again.
    EXPECT_EQ(bp.rxChannels[0].dataPath().wblpf(), 2);
    EXPECT_EQ(bp.rxChannels[1].dataPath().wblpf(), 1);
    EXPECT_EQ(bp.txChannels[1].dataPath().wblpf(), 1);
    EXPECT_TRUE(bp.txChannels[0].dataPath().isDirectFmFsk());
    EXPECT_EQ(bp.txChannels[0].loopBackAdcRate(), 3);

    // At 1000000 Hz the DAC rate is 3, except that ADC rate 2 brings it down to 1. One hertz less
    // gives 1 even with ADC rate 3, so the limit itself belongs to the wide side.
    const struct { std::uint32_t bw; int adc; int dac; } cases[] = {
        {1000000, 3, 3}, {1000000, 2, 1}, {1000000, 1, 3}, {999999, 3, 1}, {999999, 2, 1},
    };
    for (const auto& c : cases) {
        TalvikBlueprint b;
        b.txChannels[1].rfChannelBandwidth_Hz(c.bw);
        b.adcRate(AdcRate(c.adc));
        b.Refresh();
        EXPECT_EQ(b.txChannels[1].dacRate(), c.dac) << c.bw << " " << c.adc;
        // int3sinc3 follows the derived DAC rate: 2 when that rate is 3, and 0 when it is 1.
        EXPECT_EQ(b.txChannels[1].dataPath().int3sinc3(), c.dac == 3 ? 2 : 0);
        EXPECT_EQ(b.txChannels[1].loopBackAdcRate(), c.adc);
    }
}

TEST(TalvikBlueprint, CopySharesOverrideAndFeatures)
{
    TalvikBlueprint bp;
    auto feature = std::make_shared<RecordingFeature>();
    bp.Feature_Add("rec", feature);
    LoMapping fixed;
    fixed.rxLo = {cvn_talvik_LoSel(2), cvn_talvik_LoSel(2)};
    bp.LoMapping_Overwrite(fixed);
    bp.duplex(Duplex(1));
    bp.deviceClockInput_kHz(38400);
    bp.rxChannels[0].enabled(true);
    bp.rxChannels[0].dataPathDeserialize(designedRx());
    bp.rxChannels[0].mutableDataPath().sincMux(9);  // not derived from the ADC rate
    bp.txChannels[1].ssiInterfaceRate_Hz(5);

    // The ADC rate is still the default 3, which selects sincMux 6. A plain member-by-member copy
    // would carry the 9 over and fail below.
    TalvikBlueprint copy(bp);
    EXPECT_EQ(copy.duplex(), 1);
    EXPECT_EQ(copy.deviceClockInput_kHz(), 38400u);
    ASSERT_EQ(copy.features().size(), 1u);
    // Both blueprints hold the same feature object, so state kept inside a feature is common to
    // the original and its copies.
    EXPECT_EQ(copy.features()[0].get(), feature.get());
    // The copy re-derives the ADC-rate selections.
    EXPECT_EQ(copy.rxChannels[0].dataPath().sincMux(), 6);
    EXPECT_EQ(copy.rxChannels[0].dataPath().hb012(), 1);
    EXPECT_EQ(copy.rxChannels[0].dataPath().decimation(), 2u);
    // An interface rate that was set explicitly has to survive both the copy and a later change of
    // the sampling rate.
    copy.txChannels[1].samplingRate_Hz(100);
    EXPECT_EQ(copy.txChannels[1].ssiInterfaceRate_Hz(), 5u);

    LoMapping m;
    ASSERT_EQ(copy.LoMapping_Get(m), 0);
    EXPECT_EQ(m.rxLo[0], 2u);
    // Clearing the copy's flag leaves the original's override active.
    copy.LoMapping_Clear();
    LoMapping original;
    ASSERT_EQ(bp.LoMapping_Get(original), 0);
    EXPECT_EQ(original.rxLo[0], 2u);

    TalvikBlueprint assigned;
    assigned = bp;
    EXPECT_EQ(assigned.features().size(), 1u);
    ASSERT_EQ(assigned.LoMapping_Get(m), 0);
    EXPECT_EQ(m.rxLo[0], 2u);
}

TEST(TalvikBlueprint, SelfAssignmentChangesNothing)
{
    TalvikBlueprint bp;
    bp.rxChannels[0].dataPathDeserialize(designedRx());
    // The 9 is a marker: re-deriving the ADC-rate selections, as copy construction does, would
    // turn it into 6.
    bp.rxChannels[0].mutableDataPath().sincMux(9);
    bp.warmBootEnable(true);
    // Assigning through a reference gives a real self-assignment without the literal form that
    // some compilers warn about.
    TalvikBlueprint& alias = bp;
    bp = alias;
    EXPECT_EQ(bp.rxChannels[0].dataPath().sincMux(), 9);
    EXPECT_TRUE(bp.warmBootEnable());
}

TEST(TalvikBlueprint, IsDesignedLooksAtEnabledChannelsOnly)
{
    TalvikBlueprint bp;
    // With no channel enabled the blueprint counts as designed, so enabling one channel without a
    // designed path is enough to flip the answer.
    bp.rxChannels[1].enabled(true);
    EXPECT_FALSE(bp.isDesigned());
    bp.rxChannels[1].dataPathDeserialize(designedRx());
    EXPECT_TRUE(bp.isDesigned());
    bp.txChannels[0].enabled(true);
    EXPECT_FALSE(bp.isDesigned());
    bp.txChannels[0].dataPathDeserialize(designedTx());
    EXPECT_TRUE(bp.isDesigned());
    // A designed path on a disabled channel does not count.
    bp.txChannels[1].dataPathDeserialize(designedTx());
    bp.rxChannels[0].dataPathDeserialize(RxDataPath<unsigned char>::Entries{});
    EXPECT_TRUE(bp.isDesigned());
}

TEST(TalvikBlueprint, RfInputs)
{
    TalvikBlueprint bp;
    // The values run 1 then 0, so a result that was sorted or listed by descending channel would
    // not match.
    bp.rxChannels[0].rfInput(cvn_talvik_RxRfInputSel(1));
    bp.rxChannels[1].rfInput(cvn_talvik_RxRfInputSel(0));
    const std::vector<cvn_talvik_RxRfInputSel> inputs = bp.rfInputs();
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0], 1u);
    EXPECT_EQ(inputs[1], 0u);
}

TEST(TalvikBlueprint, UpdateRunsBlueprintHooks)
{
    TalvikBlueprint bp;
    EXPECT_EQ(bp.Update(), 0);

    auto feature = std::make_shared<RecordingFeature>();
    // The hook gets the live blueprint by reference, which is why its change is still visible
    // after Update() returns.
    feature->onBlueprint = [](TalvikBlueprint& b) { b.diversity(true); };
    bp.Feature_Add("rec", feature);
    EXPECT_EQ(bp.Update(), 0);
    EXPECT_TRUE(bp.diversity());
    EXPECT_EQ(feature->calls, std::vector<std::string>{"Blueprint_Modify"});

    feature->status["Blueprint_Modify"] = 42;
    EXPECT_EQ(bp.Update(), 42);

    // The feature still holds status 42, so the final 0 shows that its hook is no longer
    // consulted.
    bp.Feature_Remove("rec");
    EXPECT_TRUE(bp.features().empty());
    EXPECT_EQ(bp.Update(), 0);
}
