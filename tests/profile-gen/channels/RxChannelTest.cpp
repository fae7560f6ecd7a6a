/*
 * Checks a receive channel by constructing it, calling its setters and calculators, and reading
 * the results back through its accessors and its public rxProfile record. The tests expect failure
 * in two forms: a broken contract, caught by ExpectBrokenContract, or a returned status of 255
 * together with one "ERROR: " entry. NewMessages has to be created after the setup and before the
 * call under test, because its get() is read as the list of entries that the call added. Many
 * tests first fill fields with values the code would not write, such as 7, 9 or 99, so that an
 * untouched field can be told from one that was rewritten. The order of the steps inside
 * Initialize and DataPath_Set is part of what is tested, since work done before a refusal stays in
 * the channel.
 */
#include "ChannelTestSupport.h"

#include "talvik/ChannelFilter.h"
#include "talvik/RxChannel.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Corvane::Talvik::Native;

namespace {

// The filter order comes before the corner here, while the RxChannel constructor takes the corner
// first. The ADC type and gain table type are fixed at 1 and 0, so a test that needs other values
// has to call the constructor itself.
RxChannel MakeChannel(std::uint32_t rate_Hz = 24000, std::uint32_t bandwidth_Hz = 12000,
                      AnalogFilterOrder order = AnalogFilterOrder(1), std::uint32_t corner_kHz = 40000)
{
    return RxChannel(rate_Hz, bandwidth_Hz, cvn_talvik_AdcType(1), corner_kHz, order, cvn_talvik_RxGainTableType(0));
}

// The parameters are references to arrays of 128, not pointers, so sizeof(a) covers all 512 bytes.
// With pointer parameters the comparison would stop after the first few bytes.
bool SameCoefficients(const std::int32_t (&a)[128], const std::int32_t (&b)[128])
{
    return std::memcmp(a, b, sizeof(a)) == 0;
}

// A pass-through filter has a single non-zero tap, 8388608 (2 to the power 23) at index 63, so
// samples are delayed but not shaped.
bool IsPassThrough(const std::int32_t (&c)[128])
{
    for (int k = 0; k < 128; ++k)
        if (c[k] != (k == 63 ? 8388608 : 0))
            return false;
    return true;
}

// Compares field by field, so padding bytes in the struct cannot cause a false difference. A field
// added to the SSI settings has to be added here too, or RefusedSettingStoresNothing will not
// notice a change to it.
bool SameSsi(const cvn_talvik_SsiConfig& a, const cvn_talvik_SsiConfig& b)
{
    return a.ssiType == b.ssiType && a.ssiDataFormatSel == b.ssiDataFormatSel && a.numLaneSel == b.numLaneSel &&
           a.strobeType == b.strobeType && a.lsbFirst == b.lsbFirst && a.qFirst == b.qFirst &&
           a.txRefClockPin == b.txRefClockPin && a.lvdsIBitInversion == b.lvdsIBitInversion &&
           a.lvdsQBitInversion == b.lvdsQBitInversion && a.lvdsStrobeBitInversion == b.lvdsStrobeBitInversion &&
           a.lvdsUseLsbIn12bitMode == b.lvdsUseLsbIn12bitMode && a.lvdsRxClkInversionEn == b.lvdsRxClkInversionEn &&
           a.cmosDdrPosClkEn == b.cmosDdrPosClkEn && a.cmosClkInversionEn == b.cmosClkInversionEn &&
           a.ddrEn == b.ddrEn && a.rxMaskStrobeEn == b.rxMaskStrobeEn;
}

}  // namespace

// Both limits are inclusive: 20834 and 67584000 are accepted, while the values one below and one
// above break the contract. The bandwidth stays at 12000 throughout, so only the rate decides the
// outcome.
TEST(RxChannelConstruction, SamplingRateLimits)
{
    ExpectBrokenContract([] { MakeChannel(20833); }, "The specified sampling rate cannot be less than 20834 MSPS.");
    ExpectBrokenContract([] { MakeChannel(0); }, "The specified sampling rate cannot be less than 20834 MSPS.");
    ExpectBrokenContract([] { MakeChannel(67584001); },
                         "The specified sampling rate cannot be greater than 67584000 MSPS.");
    EXPECT_NO_THROW(MakeChannel(20834));
    EXPECT_NO_THROW(MakeChannel(67584000));
}

TEST(RxChannelConstruction, Defaults)
{
    const NewMessages messages;
    // Each argument differs from the MakeChannel default where the result is checked later, for
    // example corner 35000 instead of 40000 and gain table type 5 instead of 0, so a swapped or
    // dropped argument shows up.
    const RxChannel rx = RxChannel(24000, 12000, cvn_talvik_AdcType(0), 35000, AnalogFilterOrder(2),
                                   cvn_talvik_RxGainTableType(5));
    const cvn_talvik_RxProfile& r = rx.rxProfile;
    EXPECT_EQ(r.rxDpProfile.rxSincHBTop.hbMux, 4u);
    EXPECT_EQ(rx.systemClockFrequency_Hz(), 184320000u);
    EXPECT_EQ(rx.adcRate(), 3);
    EXPECT_EQ(r.tiaPower, 2u);
    EXPECT_EQ(r.tiaPowerLp, 2u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(r.rxDpProfile.rxSincHBTop.gainComp9GainI[k], 16384);
        EXPECT_EQ(r.rxDpProfile.rxSincHBTop.gainComp9GainQ[k], 0);
    }
    EXPECT_EQ(r.rxDpProfile.rxSincHBTop.sincGainMux, 1u);
    EXPECT_EQ(r.rxDpProfile.rxNbDem.gsOutMuxSel, 1u);
    EXPECT_EQ(r.rxDpProfile.rxNbDem.rxWbNbCompPFir.rxWbNbCompPFirEn, 0);
    EXPECT_EQ(r.primarySigBandwidth_Hz, 12000u);
    EXPECT_EQ(r.adcType, 0u);
    // The one order argument is written to both filterOrder and filterOrderLp; later the two can
    // be changed separately through their own setters.
    EXPECT_EQ(r.filterOrder, 2);
    EXPECT_EQ(r.filterOrderLp, 2);
    EXPECT_EQ(r.gainTableType, 5u);
    EXPECT_EQ(r.outputSignaling, 0u);
    EXPECT_EQ(r.channelType, 0u);
    EXPECT_EQ(r.rxSsiConfig.rxMaskStrobeEn, false);
    EXPECT_EQ(rx.analogFilterCorner_kHz(), 35000u);
    EXPECT_EQ(rx.samplingRate_Hz(), 24000u);
    EXPECT_FALSE(rx.enabled());
    // (24000, 12000) picks channel filter select 0.
    EXPECT_TRUE(SameCoefficients(rx.channelFilter().buffer().coefficients,
                                 ChannelFiltersLut::Lookup(ChannelFilterSelect(0)).buffer().coefficients));
    EXPECT_TRUE(messages.get().empty());

    // The rate selects hbMux with a threshold at 1000000 Hz: that exact rate gives 2 and 999999
    // gives 4. The bandwidth is the same in both calls, so it plays no part in the difference.
    EXPECT_EQ(MakeChannel(1000000, 500000).rxProfile.rxDpProfile.rxSincHBTop.hbMux, 2u);
    EXPECT_EQ(MakeChannel(999999, 500000).rxProfile.rxDpProfile.rxSincHBTop.hbMux, 4u);
}

// A channel built from a record copies nothing from it into the separate members. Accessors that
// work from the record, such as adcRate_Hz, port and channelNumber, give real values at once,
// while the sampling rate, clock and ADC rate read 0 until they are set.
TEST(RxChannelConstruction, FromRecordKeepsRecordAndZeroesMembers)
{
    cvn_talvik_RxProfile record{};
    record.primarySigBandwidth_Hz = 777;
    record.adcClk_kHz = 1474560;
    record.channelType = 32;
    const RxChannel rx(record);
    EXPECT_EQ(rx.rxProfile.primarySigBandwidth_Hz, 777u);
    // Derived from adcClk_kHz on reading: 1474560 kHz times 1000 is 1474560000 Hz.
    EXPECT_EQ(rx.adcRate_Hz(), 1474560000u);
    // Channel type 32 stands for port 2, channel number 2, the same pairing as in the PathTable
    // test.
    EXPECT_EQ(rx.port(), 2u);
    EXPECT_EQ(rx.channelNumber(), 2u);
    EXPECT_EQ(rx.samplingRate_Hz(), 0u);
    EXPECT_EQ(rx.systemClockFrequency_Hz(), 0u);
    EXPECT_EQ(rx.adcRate(), 0);
    EXPECT_FALSE(rx.enabled());
    // The filters are empty here, with no coefficients at all. That differs from the pass-through
    // filter, which ChannelFilter_Calculate returns with numCoeff 128.
    EXPECT_EQ(rx.channelFilter().buffer().numCoeff, 0);
    EXPECT_EQ(rx.pulseShapeFilter().buffer().numCoeff, 0);
    EXPECT_FALSE(rx.dataPath().isDesigned());
}

// The filter is chosen by an exact match of rate and bandwidth, with no rounding to the nearest
// entry. For example 20000000 with 7300000 gives select 15, but 7300001 falls through to select
// 23, the pass-through filter.
TEST(RxChannelFilters, ChannelFilterChoice)
{
    struct Case
    {
        std::uint32_t rate;
        std::uint32_t bandwidth;
        std::int32_t select;
    };
    const Case cases[] = {
        {24000, 12000, 0},       {48000, 12000, 1},       {48000, 24000, 0},        {144000, 25000, 9},
        {144000, 50000, 10},     {936000, 7813, 17},      {936000, 31250, 18},      {936000, 62500, 19},
        {936000, 156250, 20},    {936000, 312500, 21},    {1920000, 1008000, 2},    {3840000, 2700000, 3},
        {7680000, 4500000, 4},   {15360000, 9000000, 5},  {20000000, 5400000, 14},  {20000000, 7300000, 15},
        {20000000, 9200000, 16}, {30720000, 18000000, 6}, {42666000, 20000000, 22}, {61440000, 38000000, 7},
        // Misses: near neighbours and swapped pairs give the pass-through filter.
        {20000000, 7300001, 23}, {48000, 48000, 23},      {24000, 24000, 23},       {12000, 24000, 23},
        {61440000, 40000000, 23}, {936000, 7812, 23},     {42666000, 18000000, 23},
    };
    // One channel serves every case because the calculation works from its arguments, not from the
    // channel's own 24000 and 12000. It is const, so the calls also have to work without changing
    // the channel.
    const RxChannel rx = MakeChannel();
    for (const Case& c : cases) {
        const ChannelFilter f = rx.ChannelFilter_Calculate(c.rate, c.bandwidth);
        // The expected taps come from the same lookup table, so this checks which entry is chosen
        // and not whether the tap values are right.
        const ChannelFilter expected = ChannelFiltersLut::Lookup(ChannelFilterSelect(c.select));
        EXPECT_TRUE(SameCoefficients(f.buffer().coefficients, expected.buffer().coefficients))
            << c.rate << " " << c.bandwidth;
        EXPECT_EQ(f.buffer().numCoeff, 128);
        EXPECT_EQ(f.buffer().tapsSel, 3u);
        // Ties select 23, and no other select in the table, to the pass-through shape. Without
        // this, a lookup that gave pass-through taps for every select would satisfy the comparison
        // above.
        EXPECT_EQ(IsPassThrough(f.buffer().coefficients), c.select == 23) << c.rate << " " << c.bandwidth;
    }
}

// The pulse shape depends on the signal setup as well as on rate and bandwidth. Setup 0 gives
// pass-through for every pair tested, while setups 1 and 2 each have their own two filters.
TEST(RxChannelFilters, PulseShapeChoice)
{
    struct Pair
    {
        std::uint32_t rate;
        std::uint32_t bandwidth;
    };
    const Pair pairs[] = {{24000, 12000}, {48000, 12000}, {48000, 24000}, {24000, 24000}};
    // Rows are setups and columns follow the pairs above. The first and third pairs, where the
    // rate is twice the bandwidth, share a select; 48000 with 12000 has its own; 24000 with 24000
    // matches nothing and gives 4, the pass-through filter.
    const std::int32_t expected[3][4] = {{4, 4, 4, 4}, {0, 1, 0, 4}, {2, 3, 2, 4}};
    const RxChannel rx = MakeChannel();
    for (int setup = 0; setup < 3; ++setup) {
        for (int p = 0; p < 4; ++p) {
            const PulseShapeFilter f =
                rx.PulseShapeFilter_Calculate(pairs[p].rate, pairs[p].bandwidth, RxChannelSignalSetup(setup));
            const PulseShapeFilter want = PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect(expected[setup][p]));
            EXPECT_TRUE(SameCoefficients(f.buffer().coefficients, want.buffer().coefficients))
                << "setup " << setup << " pair " << p;
            EXPECT_EQ(IsPassThrough(f.buffer().coefficients), expected[setup][p] == 4);
            EXPECT_EQ(f.buffer().taps, 128);
        }
    }
    // An unknown rate and bandwidth pair quietly gives pass-through, but an unusable setup breaks
    // the contract. Setup 3 is recognised and has its own message, while 4 and -1 on either side
    // of the range share the general one.
    ExpectBrokenContract([&] { rx.PulseShapeFilter_Calculate(48000, 12000, RxChannelSignalSetup(3)); },
                         "P25 pulse shape filter not supported yet.");
    ExpectBrokenContract([&] { rx.PulseShapeFilter_Calculate(48000, 12000, RxChannelSignalSetup(4)); },
                         "Unrecognized Rx signal setup.");
    ExpectBrokenContract([&] { rx.PulseShapeFilter_Calculate(48000, 12000, RxChannelSignalSetup(-1)); },
                         "Unrecognized Rx signal setup.");
}

TEST(RxChannelFilters, ChannelFilterSetAndEnable)
{
    RxChannel rx = MakeChannel();
    // The taps run from -64 to 63, so each one is different and both signs occur. A reversed,
    // shifted or sign-damaged copy would fail at some index.
    std::array<std::int32_t, 128> taps{};
    for (int k = 0; k < 128; ++k)
        taps[k] = k - 64;
    EXPECT_EQ(rx.ChannelFilter_Set(taps), 0);
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(rx.channelFilter().buffer().coefficients[k], k - 64);
    EXPECT_EQ(rx.channelFilter().buffer().gainSel, 2u);
    // Loading taps and enabling the filter are separate calls. Construction leaves this enable at
    // 0, so a caller who wants the loaded filter in use has to make the second call as well.
    EXPECT_EQ(rx.ChannelFilterEnable_Set(true), 0);
    EXPECT_EQ(rx.rxProfile.rxDpProfile.rxNbDem.rxWbNbCompPFir.rxWbNbCompPFirEn, 1);
}

// Accepting a signal type sets the output selection and rounding mode along with the type itself.
// A refused type returns 255, logs one error and changes none of them, nor the stored setup.
TEST(RxChannelSignal, SignalTypes)
{
    struct Case
    {
        std::uint32_t type;
        std::int32_t setup;
        std::uint8_t status;
        const char* error;  // nullptr: accepted
        std::uint32_t outputSignaling, rxOutSel, rxRoundMode;
        std::int32_t storedSetup;
    };
    // The setup passed in and the setup stored can differ: type 0 is given setup 2 but stores 0,
    // type 1 stores what it is given, and the refused types leave the marker 9 in place.
    const Case cases[] = {
        {0, 2, 0, nullptr, 0, 0, 0, 0},  // the setup is not used for I/Q
        {1, 2, 0, nullptr, 1, 2, 1, 2},
        {1, 0, 0, nullptr, 1, 2, 1, 0},
        {2, 1, 255, "Rx channel signal type for FM symbols is not supported", 7, 7, 7, 9},
        {3, 1, 255, "Unrecognized Rx channel signal type", 7, 7, 7, 9},
    };
    for (const Case& c : cases) {
        RxChannel rx = MakeChannel();
        // Markers that a refused type must leave alone.
        rx.rxProfile.outputSignaling = cvn_talvik_RxSignalType(7);
        rx.rxProfile.rxDpProfile.rxNbDem.rxOutSel = cvn_talvik_RxOutSel(7);
        rx.rxProfile.rxDpProfile.rxNbDem.rxRoundMode = cvn_talvik_RxRoundMode(7);
        rx.signalSetup(RxChannelSignalSetup(9));
        const NewMessages messages;
        EXPECT_EQ(rx.SignalType_Set(cvn_talvik_RxSignalType(c.type), RxChannelSignalSetup(c.setup)), c.status);
        EXPECT_EQ(rx.rxProfile.outputSignaling, c.outputSignaling) << c.type;
        EXPECT_EQ(rx.rxProfile.rxDpProfile.rxNbDem.rxOutSel, c.rxOutSel) << c.type;
        EXPECT_EQ(rx.rxProfile.rxDpProfile.rxNbDem.rxRoundMode, c.rxRoundMode) << c.type;
        EXPECT_EQ(rx.signalSetup(), c.storedSetup) << c.type;
        const auto added = messages.get();
        if (c.error == nullptr) {
            EXPECT_TRUE(added.empty());
        } else {
            // This has to be an ASSERT, because the next line reads added[0] and must not run when
            // the list is empty.
            ASSERT_EQ(added.size(), 1u);
            EXPECT_TRUE(IsEntry(added[0], "ERROR: ", c.error)) << added[0];
        }
    }
}

// The offset arrives in Hz and is stored in kHz by integer division, which drops the fraction. So
// -1500 becomes -1, where rounding down would give -2, and anything between -999 and 999 becomes
// 0.
TEST(RxChannelSignal, IntermediateFrequencyTruncatesTowardZero)
{
    // The last case is the smallest 32-bit value. It is written as a subtraction because
    // 2147483648 does not fit a 32-bit int before the minus sign is applied.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {-1500, -1}, {999, 0}, {-999, 0}, {1000, 1}, {123456789, 123456}, {-2147483647 - 1, -2147483}};
    for (const auto& c : cases) {
        RxChannel rx = MakeChannel();
        EXPECT_EQ(rx.IntermediateFrequency_Set(true, c.first), 0);
        EXPECT_EQ(rx.rxProfile.rxOffsetLo_kHz, c.second) << c.first;
        EXPECT_TRUE(rx.rxProfile.rxNcoEnable);
    }
    RxChannel rx = MakeChannel();
    rx.IntermediateFrequency_Set(true, 5000);
    // Disabling has to clear an enable that an earlier call set, so the same channel is used for
    // both calls.
    rx.IntermediateFrequency_Set(false, 5000);
    EXPECT_FALSE(rx.rxProfile.rxNcoEnable);
}

// The strobe is masked when the interface rate is above the channel's sampling rate: 3840000
// against 1920000 turns masking on, and an equal rate of 1920000 turns it off again.
TEST(RxChannelSsi, StoresSettingsAndMasksStrobeAboveSamplingRate)
{
    RxChannel rx = MakeChannel(1920000, 1008000);
    // A reference into the profile, so the checks below see what each later Ssi_Configure call
    // writes. A copy would keep showing the values set here.
    cvn_talvik_SsiConfig& ssi = rx.rxProfile.rxSsiConfig;
    // These flags start out set so that the zeros expected after the call prove that Ssi_Configure
    // resets them. Callers who want a non-default bit order or inversion therefore have to set it
    // after configuring, not before.
    ssi.lsbFirst = 1;
    ssi.qFirst = 1;
    ssi.txRefClockPin = cvn_talvik_SsiTxRefClockPin(1);
    ssi.lvdsIBitInversion = true;
    ssi.lvdsQBitInversion = true;
    ssi.lvdsStrobeBitInversion = true;
    ssi.lvdsUseLsbIn12bitMode = 1;
    ssi.lvdsRxClkInversionEn = true;
    ssi.cmosDdrPosClkEn = true;
    ssi.cmosClkInversionEn = true;

    // LVDS, 16-bit I/Q, two lanes, double data rate.
    EXPECT_EQ(rx.Ssi_Configure(cvn_talvik_SsiType(2), cvn_talvik_SsiDataFormat(4), 3840000, cvn_talvik_SsiNumLane(1),
                               SsiDataRate(1), cvn_talvik_SsiStrobeType(1)),
              0);
    EXPECT_EQ(ssi.ssiType, 2u);
    EXPECT_EQ(ssi.ssiDataFormatSel, 4u);
    EXPECT_EQ(ssi.numLaneSel, 1u);
    EXPECT_EQ(ssi.strobeType, 1u);
    EXPECT_TRUE(ssi.ddrEn);
    EXPECT_EQ(rx.ssiDataRate(), 1);
    EXPECT_EQ(rx.rxProfile.rxInterfaceSampleRate_Hz, 3840000u);
    EXPECT_TRUE(ssi.rxMaskStrobeEn);
    EXPECT_EQ(ssi.lsbFirst, 0);
    EXPECT_EQ(ssi.qFirst, 0);
    EXPECT_EQ(ssi.txRefClockPin, 0u);
    EXPECT_FALSE(ssi.lvdsIBitInversion);
    EXPECT_FALSE(ssi.lvdsQBitInversion);
    EXPECT_FALSE(ssi.lvdsStrobeBitInversion);
    EXPECT_EQ(ssi.lvdsUseLsbIn12bitMode, 0);
    EXPECT_FALSE(ssi.lvdsRxClkInversionEn);
    EXPECT_FALSE(ssi.cmosDdrPosClkEn);
    EXPECT_TRUE(ssi.cmosClkInversionEn);  // not part of the settings

    // At the sampling rate itself, and with single data rate.
    EXPECT_EQ(rx.Ssi_Configure(cvn_talvik_SsiType(1), cvn_talvik_SsiDataFormat(4), 1920000, cvn_talvik_SsiNumLane(0),
                               SsiDataRate(2), cvn_talvik_SsiStrobeType(0)),
              0);
    // The second call runs on the same channel, so these flags must be actively cleared after the
    // first call set them; data rate 1 gives ddrEn true and 2 gives false.
    EXPECT_FALSE(ssi.rxMaskStrobeEn);
    EXPECT_FALSE(ssi.ddrEn);
}

// Validation has to come before any write. The starting point is an accepted configuration, so a
// half-applied refusal would show as a mix of old and new settings.
TEST(RxChannelSsi, RefusedSettingStoresNothing)
{
    RxChannel rx = MakeChannel(1920000, 1008000);
    rx.Ssi_Configure(cvn_talvik_SsiType(1), cvn_talvik_SsiDataFormat(4), 1920000, cvn_talvik_SsiNumLane(0),
                     SsiDataRate(0), cvn_talvik_SsiStrobeType(0));
    // An accepted call would set this back to 0. Leaving it at 1 reveals a version of the setter
    // that resets the flags first and checks the lanes afterwards.
    rx.rxProfile.rxSsiConfig.lsbFirst = 1;
    // Taken by value on purpose; a reference would follow the profile and compare it with itself.
    const cvn_talvik_SsiConfig before = rx.rxProfile.rxSsiConfig;
    const NewMessages messages;
    // LVDS with one lane.
    EXPECT_EQ(rx.Ssi_Configure(cvn_talvik_SsiType(2), cvn_talvik_SsiDataFormat(4), 7680000, cvn_talvik_SsiNumLane(0),
                               SsiDataRate(1), cvn_talvik_SsiStrobeType(1)),
              255);
    EXPECT_TRUE(SameSsi(rx.rxProfile.rxSsiConfig, before));
    // The interface rate lies outside the SSI struct, so SameSsi does not cover it. It must still
    // be 1920000 and not the refused 7680000.
    EXPECT_EQ(rx.rxProfile.rxInterfaceSampleRate_Hz, 1920000u);
    const auto added = messages.get();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(IsEntry(added[0], "ERROR: ", "LVDS must have number of lanes set to 2.")) << added[0];
}

// Each supported port and channel number pair maps to a type with a single bit set and to a filter
// bank. Port 0 uses banks 0 and 2 and the other ports use 1 and 3, with the higher bank going to
// channel number 2.
TEST(RxChannelType, PathTable)
{
    struct Case
    {
        std::uint32_t port, number, type, bank;
    };
    const Case cases[] = {
        {0, 1, 1, 0},  {0, 2, 2, 2},   {2, 1, 16, 1},  {2, 2, 32, 3},
        {3, 1, 64, 1}, {3, 2, 128, 3}, {4, 1, 256, 1}, {4, 2, 512, 3},
    };
    for (const Case& c : cases) {
        RxChannel rx = MakeChannel();
        // Bank 9 is not in the table, so it shows that ChannelType_Set writes the bank even where
        // the expected value is 0.
        rx.rxProfile.rxDpProfile.rxNbDem.rxWbNbCompPFir.bankSel = cvn_talvik_PfirBank(9);
        EXPECT_EQ(rx.ChannelType_Set(cvn_common_Port(c.port), cvn_common_ChannelNumber(c.number)), 0);
        EXPECT_TRUE(rx.enabled());
        EXPECT_EQ(rx.channelType(), c.type);
        EXPECT_EQ(rx.rxProfile.channelType, c.type);
        EXPECT_EQ(rx.rxProfile.rxDpProfile.rxNbDem.rxWbNbCompPFir.bankSel, c.bank) << c.type;
        // The port and number are worked back from the type, which makes this a round trip: port
        // 2, number 2 becomes type 32 and reads back as 2 and 2.
        EXPECT_EQ(rx.port(), c.port);
        EXPECT_EQ(rx.channelNumber(), c.number);
    }
}

// An unknown pair still returns 0 and only turns the channel off. A caller has to look at
// enabled() to learn that the pair was not accepted, because the previous type and bank remain in
// place.
TEST(RxChannelType, UnknownPairsDisableAndKeepType)
{
    const std::pair<std::uint32_t, std::uint32_t> misses[] = {{1, 1}, {1, 2}, {5, 1}, {0, 3}, {2, 0}};
    for (const auto& m : misses) {
        RxChannel rx = MakeChannel();
        // Gives the channel a valid type first: port 3, number 1 is type 64 with bank 1, the
        // values that must survive the miss below.
        rx.ChannelType_Set(cvn_common_Port(3), cvn_common_ChannelNumber(1));
        EXPECT_EQ(rx.ChannelType_Set(cvn_common_Port(m.first), cvn_common_ChannelNumber(m.second)), 0);
        EXPECT_FALSE(rx.enabled());
        EXPECT_EQ(rx.channelType(), 64u);
        EXPECT_EQ(rx.rxProfile.rxDpProfile.rxNbDem.rxWbNbCompPFir.bankSel, 1u);
    }
}

TEST(RxChannelType, UnsetAndUnknownTypes)
{
    RxChannel rx = MakeChannel();
    // An unset type reads as port 0, channel number 1, the same answer as type 1, so these
    // accessors cannot tell whether a type has been set.
    EXPECT_EQ(rx.port(), 0u);
    EXPECT_EQ(rx.channelNumber(), 1u);

    rx.rxProfile.rxDpProfile.rxNbDem.rxWbNbCompPFir.bankSel = cvn_talvik_PfirBank(3);
    // Type 0 is accepted without an error but selects no bank, so the earlier 3 stays.
    rx.channelType(ChannelType(0));
    EXPECT_EQ(rx.rxProfile.rxDpProfile.rxNbDem.rxWbNbCompPFir.bankSel, 3u);

    ExpectBrokenContract([&] { rx.channelType(ChannelType(4)); }, "Unrecognized channelType");
    EXPECT_EQ(rx.rxProfile.channelType, 4u);  // stored before the throw
    EXPECT_EQ(rx.rxProfile.rxDpProfile.rxNbDem.rxWbNbCompPFir.bankSel, 3u);
    // Because the bad type was stored, the later reads of port and channel number also break the
    // contract. The channel needs a valid type before they can be used again.
    ExpectBrokenContract([&] { rx.port(); }, "Unrecognized channelType");
    ExpectBrokenContract([&] { rx.channelNumber(); }, "Unrecognized channelType");
}

TEST(RxChannelInitialize, AdcClockByAdcRate)
{
    // With the 184320000 Hz system clock, ADC rates 1, 2 and 3 give clocks of 6, 8 and 12 times
    // 184320 kHz; for example 8 times 184320 is 1474560.
    const std::pair<std::int32_t, std::uint32_t> cases[] = {{1, 1105920}, {2, 1474560}, {3, 2211840}};
    for (const auto& c : cases) {
        RxChannel rx = MakeChannel();
        const RxDataPath<unsigned char> path = MakeRxPath(RxEntries());
        EXPECT_EQ(rx.Initialize(184320000, AdcRate(c.first), cvn_talvik_ComponentPowerLevel_e(1), path), 0);
        EXPECT_EQ(rx.rxProfile.adcClk_kHz, c.second);
        // For ADC rate 3 this is 2211840000 Hz, which is beyond the range of a signed 32-bit
        // integer, so the product is formed in unsigned 64-bit arithmetic.
        EXPECT_EQ(rx.adcRate_Hz(), std::uint64_t{c.second} * 1000u);
        EXPECT_EQ(rx.adcRate(), c.first);
        EXPECT_EQ(rx.rxProfile.rxOutputRate_Hz, 24000u);
        EXPECT_EQ(rx.rxProfile.tiaPower, 1u);
        EXPECT_EQ(rx.rxProfile.tiaPowerLp, 1u);
    }
}

// Pins down the order of steps in Initialize. The clock, data path, ADC rate and pulse shape
// filter are stored before the rate is checked; the chain decoding, power level and ADC clock come
// after. A failed call therefore leaves a partly updated channel with nothing rolled back.
TEST(RxChannelInitialize, UnknownAdcRateKeepsEarlierSteps)
{
    RxChannel rx = MakeChannel(48000, 12000);
    // Setup 2 with 48000 and 12000 leads to pulse select 3, which differs from the pass-through
    // filter and so proves that the filter step ran.
    rx.SignalType_Set(cvn_talvik_RxSignalType(1), RxChannelSignalSetup(2));
    std::array<unsigned char, 24> e = RxEntries();
    // Entry 2 is the decimate-by-3 stage. Setting it to 3 means decoding would turn on
    // decBy3Blk15En, so a 0 there shows that decoding was not reached.
    e[2] = 3;
    const NewMessages messages;
    EXPECT_EQ(rx.Initialize(184320000, AdcRate(4), cvn_talvik_ComponentPowerLevel_e(1), MakeRxPath(e)), 255);
    const auto added = messages.get();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(IsEntry(added[0], "ERROR: ", "Unrecognized AdcRate")) << added[0];
    EXPECT_EQ(rx.systemClockFrequency_Hz(), 184320000u);
    EXPECT_EQ(rx.dataPath().serialize(), e);
    EXPECT_EQ(rx.adcRate(), 4);
    // Pulse select 3 was chosen before the rate was refused.
    EXPECT_TRUE(SameCoefficients(rx.pulseShapeFilter().buffer().coefficients,
                                 PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect(3)).buffer().coefficients));
    // The chain was not decoded and the power not stored.
    EXPECT_EQ(rx.rxProfile.rxDpProfile.rxDecTop.decBy3Blk15En, 0);
    EXPECT_EQ(rx.rxProfile.tiaPower, 2u);
    EXPECT_EQ(rx.rxProfile.adcClk_kHz, 0u);
}

// Two conditions must hold for the narrowband NCO to be on: the channel is on port 0, and either
// the signal type is 1 or offset correction is enabled. Ports 2, 3 and 4 keep it off even with
// both requests made.
TEST(RxChannelInitialize, NarrowbandNcoOnlyOnMainPaths)
{
    struct Case
    {
        std::uint32_t port, number;
        bool frequencyDeviation, offsetCorrection, ncoOn;
    };
    const Case cases[] = {
        {0, 1, true, false, true},  {0, 2, true, false, true},   {0, 1, false, true, true},
        {0, 2, false, false, false}, {2, 1, true, true, false},  {3, 2, true, false, false},
        {4, 1, false, true, false},
    };
    for (const Case& c : cases) {
        RxChannel rx = MakeChannel(48000, 12000);
        // Signal type, offset correction and channel type all have to be set before Initialize,
        // since that is the call which decides the NCO state from them.
        rx.SignalType_Set(cvn_talvik_RxSignalType(c.frequencyDeviation ? 1 : 0), RxChannelSignalSetup(2));
        rx.FrequencyOffsetCorrectionEnable_Set(c.offsetCorrection);
        rx.ChannelType_Set(cvn_common_Port(c.port), cvn_common_ChannelNumber(c.number));
        // The NCO starts enabled with a frequency of 99, so the cases that expect it off show that
        // Initialize clears the enable, and every case shows that the frequency is reset to 0.
        rx.rxProfile.rxDpProfile.rxNbDem.rxNbNco.rxNbNcoEn = 1;
        rx.rxProfile.rxDpProfile.rxNbDem.rxNbNco.rxNbNcoConfig.freq = 99;
        ASSERT_EQ(rx.Initialize(184320000, AdcRate(2), cvn_talvik_ComponentPowerLevel_e(2), MakeRxPath(RxEntries())),
                  0);
        const cvn_talvik_RxNbNcoConfig& nco = rx.rxProfile.rxDpProfile.rxNbDem.rxNbNco;
        EXPECT_EQ(nco.rxNbNcoEn, c.ncoOn ? 1 : 0) << c.port << "/" << c.number;
        EXPECT_EQ(nco.rxNbNcoConfig.freq, 0);
        // When the NCO is on, its sample frequency is the channel's sampling rate of 48000;
        // otherwise it reads 0.
        EXPECT_EQ(nco.rxNbNcoConfig.sampleFreq, c.ncoOn ? 48000u : 0u);
    }
}

TEST(RxChannelDataPath, StageDecoding)
{
    // A full chain: sinc 6, hb 2 (hb012 1), dec3, hb3, hb6, four wideband
    // stages, wblpf, SCIC 5 and the seven narrowband stages.
    std::array<unsigned char, 24> e = RxEntries(1, 3, 6, 2);
    // Entries hold decimation factors in signal order, where 1 means the stage is bypassed. Entry
    // 0 is the sinc, 1 to 4 the half-band and divide-by-3 stages, 5 to 8 the wideband stages, 9
    // the wideband low-pass, 10 the SCIC and 11 to 17 the narrowband stages. The selection codes
    // given to RxEntries lie beyond these and are kept.
    const unsigned char chain[18] = {6, 2, 3, 2, 2, 2, 1, 2, 1, 2, 5, 2, 1, 2, 1, 2, 3, 1};
    for (int k = 0; k < 18; ++k)
        e[k] = chain[k];
    e[18] = 7;  // not read
    e[19] = 9;  // not read
    RxChannel rx = MakeChannel();
    ASSERT_EQ(rx.DataPath_Set(MakeRxPath(e)), 0);
    const cvn_talvik_RxDpProfile& dp = rx.rxProfile.rxDpProfile;
    EXPECT_EQ(dp.rxSincHBTop.sincMux, 4u);
    EXPECT_EQ(dp.rxSincHBTop.hbMux, 4u);
    EXPECT_EQ(dp.rxDecTop.decBy3Blk15En, 1);
    EXPECT_EQ(dp.rxDecTop.decBy2Hb3Blk17p1En, 1);
    EXPECT_EQ(dp.rxDecTop.decBy2Hb4Blk17p2En, 0);
    EXPECT_EQ(dp.rxDecTop.decBy2Hb5Blk19p1En, 0);
    EXPECT_EQ(dp.rxDecTop.decBy2Hb6Blk19p2En, 1);
    EXPECT_EQ(dp.rxWbDecTop.decBy2Blk25En, 1);
    EXPECT_EQ(dp.rxWbDecTop.decBy2Blk27En, 0);
    EXPECT_EQ(dp.rxWbDecTop.decBy2Blk29En, 1);
    EXPECT_EQ(dp.rxWbDecTop.decBy2Blk31En, 0);
    EXPECT_EQ(dp.rxWbDecTop.decBy2Blk33En, 0);
    EXPECT_EQ(dp.rxWbDecTop.wbLpfBlk33p1En, 1);
    EXPECT_EQ(dp.rxNbDecTop.scicBlk23DivFactor, 5);
    EXPECT_EQ(dp.rxNbDecTop.scicBlk23En, 1);
    const std::uint8_t nb[7] = {dp.rxNbDecTop.decBy2Blk35En, dp.rxNbDecTop.decBy2Blk37En,
                                dp.rxNbDecTop.decBy2Blk39En, dp.rxNbDecTop.decBy2Blk41En,
                                dp.rxNbDecTop.decBy2Blk43En, dp.rxNbDecTop.decBy3Blk45En,
                                dp.rxNbDecTop.decBy2Blk47En};
    // Follows chain entries 11 to 17, which are 2, 1, 2, 1, 2, 3, 1: a factor above 1 enables the
    // stage and 1 disables it. The sixth stage is the one that divides by 3.
    const std::uint8_t nbExpected[7] = {1, 0, 1, 0, 1, 1, 0};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(nb[k], nbExpected[k]) << "stage " << 11 + k;
    EXPECT_EQ(dp.rxNbDecTop.scicBlk23LowRippleEn, 0);
    // Decoding does not store the chain.
    EXPECT_FALSE(rx.dataPath().isDesigned());
}

// Some stages have a factor and a separate code that picks one of two or three hardware blocks.
// Each case puts one such stage in use or bypasses it, while the others keep the factors from
// RxEntries, so only the flags of that stage may change.
TEST(RxChannelDataPath, SelectionCodes)
{
    struct Case
    {
        const char* what;
        int entry;
        unsigned char factor;
        unsigned char hb012, hb34, hb56, wblpf;
        // expected: sincMux, hbMux, hb3, hb4, hb5, hb6, dec33, wblpf33
        std::uint32_t sincMux, hbMux;
        std::uint8_t hb3, hb4, hb5, hb6, dec33, lpf33;
    };
    // A code is looked at only when its stage is in use, which is why a meaningless 9 passes on a
    // bypassed stage. For hb56 even a factor of 3 counts as bypassed. An unknown wblpf code
    // enables neither block and is no error, unlike unknown hb012, hb34 and hb56 codes.
    const Case cases[] = {
        {"sinc 1", 0, 1, 2, 3, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"sinc 3", 0, 3, 2, 3, 5, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {"sinc 4", 0, 4, 2, 3, 5, 1, 2, 0, 0, 0, 0, 0, 0, 0},
        {"hb012 0", 1, 2, 0, 3, 5, 1, 0, 1, 0, 0, 0, 0, 0, 0},
        {"hb012 2", 1, 2, 2, 3, 5, 1, 0, 2, 0, 0, 0, 0, 0, 0},
        {"hb bypassed ignores hb012", 1, 1, 9, 3, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"hb34 4", 3, 2, 2, 4, 5, 1, 0, 0, 0, 1, 0, 0, 0, 0},
        {"hb34 bypassed ignores code", 3, 1, 2, 9, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"hb56 5", 4, 2, 2, 3, 5, 1, 0, 0, 0, 0, 1, 0, 0, 0},
        {"hb56 bypassed ignores code", 4, 3, 2, 3, 9, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"wblpf 1", 9, 2, 2, 3, 5, 1, 0, 0, 0, 0, 0, 0, 1, 0},
        {"wblpf other", 9, 2, 2, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"wblpf bypassed", 9, 1, 2, 3, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::array<unsigned char, 24> e = RxEntries(c.hb012, c.hb34, c.hb56, c.wblpf);
        e[c.entry] = c.factor;
        RxChannel rx = MakeChannel();
        ASSERT_EQ(rx.DataPath_Set(MakeRxPath(e)), 0) << c.what;
        const cvn_talvik_RxDpProfile& dp = rx.rxProfile.rxDpProfile;
        EXPECT_EQ(dp.rxSincHBTop.sincMux, c.sincMux) << c.what;
        EXPECT_EQ(dp.rxSincHBTop.hbMux, c.hbMux) << c.what;
        EXPECT_EQ(dp.rxDecTop.decBy2Hb3Blk17p1En, c.hb3) << c.what;
        EXPECT_EQ(dp.rxDecTop.decBy2Hb4Blk17p2En, c.hb4) << c.what;
        EXPECT_EQ(dp.rxDecTop.decBy2Hb5Blk19p1En, c.hb5) << c.what;
        EXPECT_EQ(dp.rxDecTop.decBy2Hb6Blk19p2En, c.hb6) << c.what;
        EXPECT_EQ(dp.rxWbDecTop.decBy2Blk33En, c.dec33) << c.what;
        EXPECT_EQ(dp.rxWbDecTop.wbLpfBlk33p1En, c.lpf33) << c.what;
        // Bypassed stages read as disabled.
        EXPECT_EQ(dp.rxDecTop.decBy3Blk15En, 0) << c.what;
        EXPECT_EQ(dp.rxNbDecTop.scicBlk23En, 0) << c.what;
        EXPECT_EQ(dp.rxNbDecTop.scicBlk23DivFactor, 1) << c.what;
    }
}

// Stages are decoded in chain order and decoding stops at the first bad one. What was written
// before that point stays, so after a 255 the profile holds a mixture of new and old stages.
TEST(RxChannelDataPath, RefusedCodesStopDecoding)
{
    struct Case
    {
        int entry;
        unsigned char factor;
        unsigned char hb012, hb34, hb56;
        const char* error;
        bool hbMuxWritten, dec3Written, hb34Written;
    };
    // A sinc factor of 2 or 5 is refused, while 1, 3, 4 and 6 are accepted elsewhere in these
    // tests. The three flags at the end of each row say which later stages were reached, and they
    // turn true from left to right as the failing entry moves down the chain.
    const Case cases[] = {
        {0, 5, 2, 3, 5, "Unrecognized sincMux value", false, false, false},
        {0, 2, 2, 3, 5, "Unrecognized sincMux value", false, false, false},
        {1, 2, 3, 3, 5, "Unrecognized hb012 value", false, false, false},
        {3, 2, 2, 5, 5, "Unrecognized hb34 value", true, true, false},
        {4, 2, 2, 3, 4, "Unrecognized hb56 value", true, true, true},
    };
    for (const Case& c : cases) {
        std::array<unsigned char, 24> e = RxEntries(c.hb012, c.hb34, c.hb56, 1);
        e[c.entry] = c.factor;
        e[2] = 3;  // decimate by 3 so its enable shows whether it was decoded
        if (c.entry != 3)
            e[3] = 2;  // hb3 in use so its enable shows as well
        RxChannel rx = MakeChannel();
        cvn_talvik_RxDpProfile& dp = rx.rxProfile.rxDpProfile;
        dp.rxSincHBTop.sincMux = cvn_talvik_RxSincMux5Output(7);
        dp.rxSincHBTop.hbMux = cvn_talvik_RxHBMuxOutput(7);
        // This marker is overwritten with 0 when the hb56 code is the one refused, so the hb5
        // enable is cleared before the code is examined. Failures in earlier stages leave it at 7.
        dp.rxDecTop.decBy2Hb5Blk19p1En = 7;
        dp.rxWbDecTop.decBy2Blk25En = 7;
        const NewMessages messages;
        EXPECT_EQ(rx.DataPath_Set(MakeRxPath(e)), 255) << c.error;
        const auto added = messages.get();
        ASSERT_EQ(added.size(), 1u);
        EXPECT_TRUE(IsEntry(added[0], "ERROR: ", c.error)) << added[0];
        // The sinc is bypassed except in the entry 0 cases, so its decoded value is 0. The marker
        // 7 survives only when the sinc factor itself is refused.
        EXPECT_EQ(dp.rxSincHBTop.sincMux, c.entry == 0 ? 7u : 0u);
        EXPECT_EQ(dp.rxSincHBTop.hbMux, c.hbMuxWritten ? 0u : 7u) << c.error;
        EXPECT_EQ(dp.rxDecTop.decBy3Blk15En, c.dec3Written ? 1 : 0) << c.error;
        EXPECT_EQ(dp.rxDecTop.decBy2Hb3Blk17p1En, c.hb34Written ? 1 : 0) << c.error;
        // Nothing past the refused stage.
        EXPECT_EQ(dp.rxDecTop.decBy2Hb5Blk19p1En, c.entry == 4 ? 0 : 7) << c.error;
        EXPECT_EQ(dp.rxWbDecTop.decBy2Blk25En, 7) << c.error;
    }
}

// Bandwidth 2 uses the stored corner, limited to 40000 for order 1 and 28200 for order 2.
// Bandwidths 0 and 1 ignore the stored corner and give a fixed result that depends on the order,
// as with 20000 stored and 100000 returned.
TEST(RxChannelCalculations, AnalogFilterCorner)
{
    struct Case
    {
        std::int32_t bandwidth, order;
        std::uint32_t stored, result;
        bool warning;
    };
    // The limit itself passes without a warning: 28200 stays 28200, while 40000 with order 2 is
    // cut to 28200 and logged.
    const Case cases[] = {
        {2, 2, 40000, 28200, true}, {2, 2, 20000, 20000, false}, {2, 2, 28200, 28200, false},
        {2, 1, 50000, 40000, true}, {2, 1, 40000, 40000, false}, {2, 1, 0, 0, false},
        {1, 1, 20000, 100000, false}, {1, 2, 90000, 70710, false}, {0, 1, 5, 100000, false},
    };
    for (const Case& c : cases) {
        const RxChannel rx = MakeChannel(24000, 12000, AnalogFilterOrder(c.order), c.stored);
        const NewMessages messages;
        EXPECT_EQ(rx.AnalogFilterCorner_kHz_Calculate(AnalogFilterBandwidth(c.bandwidth)), c.result)
            << c.bandwidth << "/" << c.order << "/" << c.stored;
        // Clamping affects only the returned value. The stored corner is kept, so repeating the
        // calculation clamps and warns again.
        EXPECT_EQ(rx.analogFilterCorner_kHz(), c.stored);
        const auto added = messages.get();
        ASSERT_EQ(added.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_TRUE(IsEntry(added[0], "WARNING: ", "Analog filter bandwidth clamped.")) << added[0];
        }
    }
}

TEST(RxChannelCalculations, DerivedSelections)
{
    RxChannel rx = MakeChannel();
    // The reverse of the hb012 decoding: hbMux 4, 1 and 2 give selections 2, 3 and 1. Values
    // without a mapping, such as 0 for a bypassed stage or 9, also give 1, so a result of 1 does
    // not prove that hbMux is 2.
    const std::pair<std::uint32_t, std::int32_t> hb[] = {{4, 2}, {1, 3}, {2, 1}, {0, 1}, {9, 1}};
    for (const auto& h : hb) {
        rx.rxProfile.rxDpProfile.rxSincHBTop.hbMux = cvn_talvik_RxHBMuxOutput(h.first);
        EXPECT_EQ(rx.hbSelect(), h.second) << h.first;
    }
    // The divisor is worked out from the divide-by-3 enable on each call: 3 when it is on and 4
    // when it is off, so it follows direct edits to the profile.
    rx.rxProfile.rxDpProfile.rxDecTop.decBy3Blk15En = 1;
    EXPECT_EQ(rx.systemClockDivisor(), 3);
    rx.rxProfile.rxDpProfile.rxDecTop.decBy3Blk15En = 0;
    EXPECT_EQ(rx.systemClockDivisor(), 4);

    // Uses the same 1000000 Hz boundary as the constructor's choice of hbMux, with the boundary
    // value on the upper side.
    rx.samplingRate_Hz(1000000);
    EXPECT_EQ(rx.operationalBandwidth(), 1);
    rx.samplingRate_Hz(999999);
    EXPECT_EQ(rx.operationalBandwidth(), 2);

    // Orders outside the known values are read and stored as 2: a raw 3 in the profile reads as 2,
    // and setting 7 writes 2. Unlike an unknown bandwidth below, this raises no error.
    rx.rxProfile.filterOrder = 3;
    EXPECT_EQ(rx.analogFilterOrder(), 2);
    rx.analogFilterOrder(AnalogFilterOrder(7));
    EXPECT_EQ(rx.rxProfile.filterOrder, 2);
    rx.analogFilterOrderLp(AnalogFilterOrder(1));
    EXPECT_EQ(rx.rxProfile.filterOrderLp, 1);

    rx.adcBandwidth(AdcBandwidth(100));
    EXPECT_EQ(rx.rxProfile.rxDpProfile.rxSincHBTop.hbMux, 2u);
    rx.adcBandwidth(AdcBandwidth(50));
    EXPECT_EQ(rx.rxProfile.rxDpProfile.rxSincHBTop.hbMux, 4u);
    // The bandwidth is checked before anything is written, so hbMux keeps the 4 from the previous
    // call. The channelType setter behaves the other way round and stores its value before it
    // throws.
    ExpectBrokenContract([&] { rx.adcBandwidth(AdcBandwidth(75)); }, "Unrecognized AdcBandwidth");
    EXPECT_EQ(rx.rxProfile.rxDpProfile.rxSincHBTop.hbMux, 4u);
}
