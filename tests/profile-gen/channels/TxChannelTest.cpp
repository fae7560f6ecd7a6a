/*
 * Drives the transmit channel class through its constructors, setters, SSI setup and Initialize,
 * then reads results back from two places: the public txProfile record and the getters. These can
 * hold different values, so many tests check both. Fields that a call must clear or leave alone
 * are often preset to odd values first, to make a missing or unwanted write show. Refused calls
 * return 255 and log one message, and the tests then pin which fields were already stored. Data
 * path tests describe the interpolation chain as 26 bytes, decoded into enable flags.
 */
#include "ChannelTestSupport.h"

#include "talvik/TxChannel.h"

#include <gtest/gtest.h>

using namespace Corvane::Talvik::Native;

namespace {

// Interpolation chain entries 0 to 17 all 1 (bypassed).
std::array<unsigned char, 26> TxEntries(unsigned char int3sinc3 = 0, unsigned char wblpf = 0)
{
    // Value initialisation makes the entries not set below zero: 18, 20 and 22 to 24. Tests
    // compare serialize() with the whole array, so those zeros count too.
    std::array<unsigned char, 26> e{};
    for (std::size_t k = 0; k < 18; ++k)
        e[k] = 1;
    // Entry 19 selects what a 3 in entry 0 means, and entry 21 selects what a 2 in entry 9 means.
    // With entries 0 and 9 at 1, both codes have no effect.
    e[19] = int3sinc3;
    e[21] = wblpf;
    e[25] = 1;
    return e;
}

}  // namespace

TEST(TxChannelConstruction, Defaults)
{
    // Declared before the channel, so that the empty check further down covers construction
    // itself.
    const NewMessages messages;
    const TxChannel tx(24000, 12500);
    const cvn_talvik_TxProfile& r = tx.txProfile;
    EXPECT_EQ(r.txBbf3dBCorner_kHz, 33000u);
    EXPECT_EQ(tx.channelNumber(), 1u);
    EXPECT_EQ(r.txDpProfile.txPreProc.txPreProcWbNbPfirIBankSel, 0u);
    EXPECT_EQ(r.txDpProfile.txPreProc.txPreProcWbNbPfirQBankSel, 1u);
    EXPECT_EQ(r.txDpProfile.txPreProc.txPreProcMode, 1u);
    EXPECT_EQ(tx.preprocessorMode(), 1u);
    EXPECT_EQ(r.txDpProfile.txIntTopFreqDevMap.txRoundEn, 1);
    EXPECT_EQ(r.txDpProfile.txIntTopFreqDevMap.mpll, 0u);
    EXPECT_EQ(r.txDpProfile.txPreProc.txPreProcSymMapDivFactor, 1);
    EXPECT_EQ(r.txBbfPower, 2u);
    EXPECT_EQ(r.primarySigBandwidth_Hz, 12500u);
    EXPECT_EQ(r.txPeakLoopBackPower, 0);
    EXPECT_EQ(r.txExtLoopBackType, 0);
    EXPECT_EQ(r.txDpProfile.txIntTop.interpBy3Blk44p1En, 0);
    // The filter starts with its full length of 128 taps, all zero, unlike a channel built from a
    // record, whose filter has length 0.
    EXPECT_EQ(tx.channelFilter().buffer().numCoeff, 128);
    EXPECT_EQ(tx.channelFilter().buffer().tapsSel, 3u);
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(tx.channelFilter().buffer().coefficients[k], 0);
    EXPECT_FALSE(tx.enabled());
    EXPECT_TRUE(messages.get().empty());

    // The corner frequency switches at a sampling rate of exactly 1000000 Hz: that rate already
    // gets 50000 kHz, while 999999 still gets 33000.
    EXPECT_EQ(TxChannel(1000000, 500000).txProfile.txBbf3dBCorner_kHz, 50000u);
    EXPECT_EQ(TxChannel(999999, 500000).txProfile.txBbf3dBCorner_kHz, 33000u);
}

// Building from a record copies the record alone. The class's own members start at zero and are
// not derived from it, so channel number, sampling rate and filter length lack the defaults of the
// other constructor.
TEST(TxChannelConstruction, FromRecordKeepsRecordAndZeroesMembers)
{
    cvn_talvik_TxProfile record{};
    record.txDpProfile.txPreProc.txPreProcMode = cvn_talvik_TxDpPreProcMode(5);
    record.primarySigBandwidth_Hz = 321;
    const TxChannel tx(record);
    EXPECT_EQ(tx.txProfile.txDpProfile.txPreProc.txPreProcMode, 5u);
    // This getter reads the record's primarySigBandwidth_Hz, which is why it returns 321 while the
    // getters below return 0.
    EXPECT_EQ(tx.rfChannelBandwidth_Hz(), 321u);
    EXPECT_EQ(tx.preprocessorMode(), 0u);  // the bytes are not part of the record
    EXPECT_EQ(tx.channelNumber(), 0u);
    EXPECT_EQ(tx.samplingRate_Hz(), 0u);
    EXPECT_EQ(tx.channelFilter().buffer().numCoeff, 0);
}

// The expected modes are a sum: 1 for signal type 0 or 0 for types 1 and 2, plus 4 when the
// channel filter is enabled. Type 0 with the filter gives 1 + 4 = 5, and type 2 without it gives
// 0.
TEST(TxChannelPreprocessor, ModeFollowsSignalTypeAndFilterEnable)
{
    struct Case
    {
        std::uint32_t type;
        bool filter;
        std::uint32_t mode;
    };
    const Case cases[] = {{0, true, 5}, {0, false, 1}, {1, true, 4}, {1, false, 0}, {2, true, 4}, {2, false, 0}};
    for (const Case& c : cases) {
        TxChannel tx(24000, 12500);
        ASSERT_EQ(tx.SignalType_Set(cvn_talvik_TxSignalType(c.type), 1000), 0);
        // The filter is enabled even in the cases that want it off, so that disabling has to undo
        // a mode that really contained the 4.
        EXPECT_EQ(tx.ChannelFilterEnable_Set(true), 0);
        if (!c.filter)
            tx.ChannelFilterEnable_Set(false);
        EXPECT_EQ(tx.txProfile.txDpProfile.txPreProc.txPreProcMode, c.mode) << c.type << " " << c.filter;
        EXPECT_EQ(tx.preprocessorMode(), c.mode);
    }

    // Configuration keeps its two low bits; the mode setter writes the record only.
    TxChannel tx(24000, 12500);
    // 7 is 111 in binary, so the two low bits leave 3, both in the record and in the getter.
    tx.preprocessorConfiguration(cvn_talvik_TxDpPreProcMode(7));
    EXPECT_EQ(tx.txProfile.txDpProfile.txPreProc.txPreProcMode, 3u);
    // 6 reaches the record unmasked, since masking would have made it 2. The getter still answers
    // 3, so after this call the record and the member disagree.
    tx.preprocessorMode(cvn_talvik_TxDpPreProcMode(6));
    EXPECT_EQ(tx.txProfile.txDpProfile.txPreProc.txPreProcMode, 6u);
    EXPECT_EQ(tx.preprocessorMode(), 3u);
}

TEST(TxChannelSignal, SignalTypes)
{
    struct Case
    {
        std::uint32_t type;
        std::uint32_t mpll;
        std::uint8_t freqDevMapEn, txRoundEn;
        std::uint32_t deviation;
    };
    // Type 2 alone fills the frequency deviation map: it sets mpll, enables the map and turns
    // rounding off. Types 0 and 1 share the opposite settings and differ in whether the deviation
    // is stored.
    const Case cases[] = {{0, 0, 0, 1, 0}, {1, 0, 0, 1, 2500}, {2, 8388593, 1, 0, 2500}};
    for (const Case& c : cases) {
        TxChannel tx(24000, 12500);
        // Without this first call, types 0 and 1 would pass on a fresh channel even if they never
        // reset the map. The 9 serves as the old deviation that type 0 must leave in place.
        tx.SignalType_Set(cvn_talvik_TxSignalType(2), 9);  // leaves the map set
        EXPECT_EQ(tx.SignalType_Set(cvn_talvik_TxSignalType(c.type), 2500), 0);
        const cvn_talvik_TxIntTopFreqDevMap& map = tx.txProfile.txDpProfile.txIntTopFreqDevMap;
        EXPECT_EQ(tx.signalType(), c.type);
        EXPECT_EQ(map.mpll, c.mpll) << c.type;
        EXPECT_EQ(map.freqDevMapEn, c.freqDevMapEn) << c.type;
        EXPECT_EQ(map.txRoundEn, c.txRoundEn) << c.type;
        // I/Q keeps the deviation that was there.
        EXPECT_EQ(tx.txProfile.frequencyDeviation_Hz, c.type == 0 ? 9u : c.deviation) << c.type;
    }

    // A fresh channel makes the last checks meaningful: type and deviation still at 0 show that
    // the unknown type 3 was refused before anything was stored.
    TxChannel tx(24000, 12500);
    const NewMessages messages;
    EXPECT_EQ(tx.SignalType_Set(cvn_talvik_TxSignalType(3), 100), 255);
    const auto added = messages.get();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(IsEntry(added[0], "ERROR: ", "Unrecognized Tx channel signal type")) << added[0];
    EXPECT_EQ(tx.signalType(), 0u);
    EXPECT_EQ(tx.txProfile.frequencyDeviation_Hz, 0u);
}

TEST(TxChannelSettings, LoopbackPowerOnlyWithExternalLoopback)
{
    struct Case
    {
        std::int32_t type;
        std::int16_t power;
        std::int16_t stored;
    };
    // With a nonzero type the power is stored times ten, so -5 becomes -50 and 12 becomes 120.
    // With type 0 the stored power is 0, whatever was passed.
    const Case cases[] = {{1, -5, -50}, {0, -5, 0}, {2, 12, 120}, {1, 0, 0}};
    for (const Case& c : cases) {
        TxChannel tx(24000, 12500);
        EXPECT_EQ(tx.Loopback_Set(ElbType(c.type), c.power), 0);
        EXPECT_EQ(tx.txProfile.txPeakLoopBackPower, c.stored) << c.type << " " << c.power;
        EXPECT_EQ(tx.txProfile.txExtLoopBackType, c.type);
    }
}

// Number 1 selects banks 0 and 1, number 2 selects 2 and 3. Number 3 is stored as given while the
// banks read the same as for 2, and going back to 1 shows that the selection is not sticky.
TEST(TxChannelSettings, ChannelNumberSelectsBanks)
{
    TxChannel tx(24000, 12500);
    tx.channelNumber(cvn_common_ChannelNumber(2));
    EXPECT_EQ(tx.txProfile.txDpProfile.txPreProc.txPreProcWbNbPfirIBankSel, 2u);
    EXPECT_EQ(tx.txProfile.txDpProfile.txPreProc.txPreProcWbNbPfirQBankSel, 3u);
    tx.channelNumber(cvn_common_ChannelNumber(3));
    EXPECT_EQ(tx.channelNumber(), 3u);
    EXPECT_EQ(tx.txProfile.txDpProfile.txPreProc.txPreProcWbNbPfirIBankSel, 2u);
    EXPECT_EQ(tx.txProfile.txDpProfile.txPreProc.txPreProcWbNbPfirQBankSel, 3u);
    tx.channelNumber(cvn_common_ChannelNumber(1));
    EXPECT_EQ(tx.txProfile.txDpProfile.txPreProc.txPreProcWbNbPfirIBankSel, 0u);
    EXPECT_EQ(tx.txProfile.txDpProfile.txPreProc.txPreProcWbNbPfirQBankSel, 1u);
}

TEST(TxChannelSettings, ChannelFilterAndInterpolation)
{
    TxChannel tx(24000, 12500);
    std::array<std::int32_t, 128> taps{};
    // The first and last taps catch a copy that is off by one at either end, the negative one a
    // lost sign, and the large one in the middle a clamp or a narrower type.
    taps[0] = -7;
    taps[63] = 8388608;
    taps[127] = 11;
    EXPECT_EQ(tx.ChannelFilter_Set(taps, ChannelFilterInterpolation(4)), 0);
    // The interpolation argument is not kept with the taps: it lands in the record as the symbol
    // mapper's division factor.
    EXPECT_EQ(tx.txProfile.txDpProfile.txPreProc.txPreProcSymMapDivFactor, 4);
    EXPECT_EQ(tx.channelFilter().buffer().coefficients[0], -7);
    EXPECT_EQ(tx.channelFilter().buffer().coefficients[63], 8388608);
    EXPECT_EQ(tx.channelFilter().buffer().coefficients[127], 11);
    EXPECT_EQ(tx.channelFilter().buffer().gainSel, 2u);
}

TEST(TxChannelSettings, DacRate)
{
    TxChannel tx(24000, 12500);
    // A reference into the channel's own record, so the checks below see the effect of later
    // setter calls without fetching it again.
    cvn_talvik_TxIntTop& top = tx.txProfile.txDpProfile.txIntTop;
    // Both sinc stages are switched on first because rate 3 has to turn them off when it enables
    // the interpolate-by-3 stage.
    top.sinc3Blk44En = 1;
    top.sinc2Blk42En = 1;
    tx.dacRate(DacRate(3));
    EXPECT_EQ(top.interpBy3Blk44p1En, 1);
    EXPECT_EQ(top.sinc3Blk44En, 0);
    EXPECT_EQ(top.sinc2Blk42En, 0);
    tx.dacRate(DacRate(1));
    EXPECT_EQ(top.interpBy3Blk44p1En, 0);
    // The setter treats an unknown rate as a broken contract, whereas Initialize reports the same
    // value with a message and 255.
    ExpectBrokenContract([&] { tx.dacRate(DacRate(2)); }, "Unrecognized DacRate");

    // The getter follows the sampling rate, not the last value set: it gives 1 at 24000 Hz and 3
    // once the rate is 1000000 Hz, with no setter call between.
    EXPECT_EQ(tx.dacRate(), 1);
    tx.samplingRate_Hz(1000000);
    EXPECT_EQ(tx.dacRate(), 3);
    EXPECT_EQ(tx.operationalBandwidth(), 1);
}

TEST(TxChannelSsi, StoresSettingsOrNothing)
{
    TxChannel tx(1920000, 1008000);
    cvn_talvik_SsiConfig& ssi = tx.txProfile.txSsiConfig;
    // Three fields that are not arguments of Ssi_Configure are preset to on. A successful call
    // clears the strobe mask and lsbFirst but keeps the CMOS clock inversion.
    ssi.rxMaskStrobeEn = true;
    ssi.lsbFirst = 1;
    ssi.cmosClkInversionEn = true;
    EXPECT_EQ(tx.Ssi_Configure(cvn_talvik_SsiType(2), cvn_talvik_SsiDataFormat(3), 7680000, cvn_talvik_SsiNumLane(1),
                               SsiDataRate(1), cvn_talvik_SsiTxRefClockPin(1), cvn_talvik_SsiStrobeType(1)),
              0);
    EXPECT_EQ(ssi.ssiType, 2u);
    EXPECT_EQ(ssi.ssiDataFormatSel, 3u);
    EXPECT_EQ(ssi.numLaneSel, 1u);
    EXPECT_EQ(ssi.txRefClockPin, 1u);
    EXPECT_EQ(ssi.strobeType, 1u);
    EXPECT_TRUE(ssi.ddrEn);
    EXPECT_EQ(tx.ssiInterfaceRate_Hz(), 7680000u);
    EXPECT_FALSE(ssi.rxMaskStrobeEn);
    EXPECT_EQ(ssi.lsbFirst, 0);
    EXPECT_TRUE(ssi.cmosClkInversionEn);

    // CMOS cannot carry 12-bit I/Q.
    const NewMessages messages;
    // Apart from the data format, the arguments differ from those stored above, so a partial write
    // before the refusal would show. The combination has to be checked before the first field is
    // assigned.
    EXPECT_EQ(tx.Ssi_Configure(cvn_talvik_SsiType(1), cvn_talvik_SsiDataFormat(3), 1920000, cvn_talvik_SsiNumLane(0),
                               SsiDataRate(0), cvn_talvik_SsiTxRefClockPin(0), cvn_talvik_SsiStrobeType(0)),
              255);
    const auto added = messages.get();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(IsEntry(added[0], "ERROR: ", "CMOS cannot have a data format of 12-bit I/Q data.")) << added[0];
    EXPECT_EQ(ssi.ssiType, 2u);
    EXPECT_EQ(ssi.txRefClockPin, 1u);
    EXPECT_EQ(tx.ssiInterfaceRate_Hz(), 7680000u);
    EXPECT_TRUE(ssi.ddrEn);
}

TEST(TxChannelInitialize, DacClockAndMaximumRate)
{
    struct Case
    {
        std::int32_t dacRate;
        unsigned char entry2;
        std::uint32_t dacClk_kHz, maximum_Hz;
    };
    // The DAC clock is the system clock times the DAC rate: 184320 kHz x 3 = 552960. The maximum
    // sampling rate depends on entry 2 instead: 184320000 / 3 = 61440000 when it is 3, and
    // 184320000 / 4 = 46080000 when it is 1.
    const Case cases[] = {{3, 3, 552960, 61440000}, {1, 3, 184320, 61440000}, {3, 1, 552960, 46080000}};
    for (const Case& c : cases) {
        TxChannel tx(24000, 12500);
        std::array<unsigned char, 26> e = TxEntries();
        e[2] = c.entry2;
        ASSERT_EQ(tx.Initialize(184320000, DacRate(c.dacRate), cvn_talvik_ComponentPowerLevel_e(1), MakeTxPath(e)), 0);
        EXPECT_EQ(tx.dacClk_kHz(), c.dacClk_kHz);
        EXPECT_EQ(tx.dacRate_Hz(), std::uint64_t{c.dacClk_kHz} * 1000u);
        EXPECT_EQ(tx.maximumSamplingRate_Hz(), c.maximum_Hz);
        EXPECT_EQ(tx.systemClockFrequency_Hz(), 184320000u);
        EXPECT_EQ(tx.dataPath().serialize(), e);
        const cvn_talvik_TxProfile& r = tx.txProfile;
        EXPECT_EQ(r.txInputRate_Hz, 24000u);
        EXPECT_EQ(r.txPdBiasCurrent, 1);
        EXPECT_EQ(r.txPrePdRealPole_kHz, 1000000u);
        EXPECT_EQ(r.txPostPdRealPole_kHz, 530000u);
        // The power level passed to Initialize replaces the 2 set by the constructor.
        EXPECT_EQ(r.txBbfPower, 1u);
        // The oscillator runs at the maximum sampling rate, not at the channel's 24000 Hz, so it
        // changes with entry 2 as well.
        EXPECT_EQ(r.txDpProfile.txIqdmDuc.iqdmNco.sampleFreq, c.maximum_Hz);
    }
}

// Fixes the order inside Initialize: system clock and data path are stored before the DAC rate is
// checked, so they survive the refusal, while the clock, stage flags and input rate that follow
// stay at 0.
TEST(TxChannelInitialize, UnknownDacRate)
{
    TxChannel tx(24000, 12500);
    std::array<unsigned char, 26> e = TxEntries();
    e[2] = 3;
    const NewMessages messages;
    EXPECT_EQ(tx.Initialize(184320000, DacRate(2), cvn_talvik_ComponentPowerLevel_e(1), MakeTxPath(e)), 255);
    const auto added = messages.get();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(IsEntry(added[0], "ERROR: ", "Unrecognized DAC rate")) << added[0];
    EXPECT_EQ(tx.systemClockFrequency_Hz(), 184320000u);
    EXPECT_EQ(tx.dataPath().serialize(), e);
    EXPECT_EQ(tx.dacClk_kHz(), 0u);
    // Entry 2 is 3 and would switch this stage on, so 0 shows that the path was stored but not yet
    // decoded into the record.
    EXPECT_EQ(tx.txProfile.txDpProfile.txIntTop.interpBy3Blk40En, 0);
    EXPECT_EQ(tx.txProfile.txInputRate_Hz, 0u);
}

TEST(TxChannelInitialize, IqDmDucSettings)
{
    struct Case
    {
        std::uint32_t type;
        bool offsetCorrection;
        std::uint32_t mode, dev, scalar, threshold;
    };
    // Type 1 gives mode 1 and is the one type here with nonzero deviation, scalar and threshold.
    // For types 0 and 2 the mode depends on offset correction: 2 when it is on, 0 when type 0 has
    // it off.
    const Case cases[] = {
        {1, false, 1, 60397, 32767, 131071},
        {0, true, 2, 0, 0, 0},
        {2, true, 2, 0, 0, 0},
        {0, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TxChannel tx(24000, 12500);
        tx.SignalType_Set(cvn_talvik_TxSignalType(c.type), 1000);
        tx.FrequencyOffsetCorrectionEnable_Set(c.offsetCorrection);
        cvn_talvik_TxIqdmDuc& duc = tx.txProfile.txDpProfile.txIqdmDuc;
        // Nonzero leftovers, so the zeros expected below must have been written by Initialize.
        duc.iqdmDevOffset = 5;
        duc.iqdmNco.freq = 5;
        duc.iqdmNco.phase = 5;
        duc.iqdmNco.realOut = 5;
        ASSERT_EQ(tx.Initialize(184320000, DacRate(1), cvn_talvik_ComponentPowerLevel_e(2), MakeTxPath(TxEntries())),
                  0);
        EXPECT_EQ(duc.iqdmDucMode, c.mode) << c.type << " " << c.offsetCorrection;
        EXPECT_EQ(duc.iqdmDev, c.dev);
        EXPECT_EQ(duc.iqdmDevOffset, 0u);
        EXPECT_EQ(duc.iqdmScalar, c.scalar);
        EXPECT_EQ(duc.iqdmThreshold, c.threshold);
        EXPECT_EQ(duc.iqdmNco.freq, 0);
        EXPECT_EQ(duc.iqdmNco.sampleFreq, 46080000u);
        EXPECT_EQ(duc.iqdmNco.phase, 0);
        EXPECT_EQ(duc.iqdmNco.realOut, 0);
    }
}

// Type 1 together with offset correction has no mode and is refused in the final step. The caller
// gets 255 with a channel that is already largely set up, and only the IQ-DM/DUC fields keep their
// old values.
TEST(TxChannelInitialize, IqFmFskWithOffsetCorrectionIsRefusedLast)
{
    TxChannel tx(24000, 12500);
    tx.SignalType_Set(cvn_talvik_TxSignalType(1), 1000);
    tx.FrequencyOffsetCorrectionEnable_Set(true);
    cvn_talvik_TxIqdmDuc& duc = tx.txProfile.txDpProfile.txIqdmDuc;
    // The 7s mark the old content, which must come through untouched because the combination is
    // rejected before any of these fields is written.
    duc.iqdmDucMode = cvn_talvik_TxDpIqDmDucMode(7);
    duc.iqdmDev = 7;
    duc.iqdmNco.sampleFreq = 7;
    std::array<unsigned char, 26> e = TxEntries();
    e[2] = 3;
    const NewMessages messages;
    EXPECT_EQ(tx.Initialize(184320000, DacRate(3), cvn_talvik_ComponentPowerLevel_e(1), MakeTxPath(e)), 255);
    const auto added = messages.get();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(IsEntry(added[0], "ERROR: ",
                        "Signal type of IQ FM/FSK and Frequency offset correction enabled is not a supported "
                        "combination."))
        << added[0];
    EXPECT_EQ(duc.iqdmDucMode, 7u);
    EXPECT_EQ(duc.iqdmDev, 7u);
    EXPECT_EQ(duc.iqdmNco.sampleFreq, 7u);
    // Everything before the IQ-DM/DUC step was stored.
    EXPECT_EQ(tx.dacClk_kHz(), 552960u);
    EXPECT_EQ(tx.txProfile.txDpProfile.txIntTop.interpBy3Blk40En, 1);
    EXPECT_EQ(tx.txProfile.txInputRate_Hz, 24000u);
    EXPECT_EQ(tx.maximumSamplingRate_Hz(), 61440000u);
}

TEST(TxChannelDataPath, StageDecoding)
{
    std::array<unsigned char, 26> e = TxEntries(1, 1);
    // An entry holds the factor of its stage, with 1 for bypass, and alternating factors expose a
    // decoder that is shifted by one. Entry 10 is different: its 4 is kept as a division factor in
    // addition to switching the stage on.
    const unsigned char chain[18] = {3, 2, 3, 2, 1, 2, 1, 2, 1, 2, 4, 2, 1, 2, 1, 2, 3, 1};
    for (int k = 0; k < 18; ++k)
        e[k] = chain[k];
    TxChannel tx(24000, 12500);
    ASSERT_EQ(tx.DataPath_Set(MakeTxPath(e)), 0);
    const cvn_talvik_TxDpProfile& dp = tx.txProfile.txDpProfile;
    EXPECT_EQ(dp.txIntTop.interpBy3Blk44p1En, 0);
    EXPECT_EQ(dp.txIntTop.sinc3Blk44En, 1);
    EXPECT_EQ(dp.txIntTop.sinc2Blk42En, 1);
    EXPECT_EQ(dp.txIntTop.interpBy3Blk40En, 1);
    EXPECT_EQ(dp.txIntTop.interpBy2Blk38En, 1);
    EXPECT_EQ(dp.txIntTop.interpBy2Blk36En, 0);
    EXPECT_EQ(dp.txWbIntTop.txInterpBy2Blk30En, 1);
    EXPECT_EQ(dp.txWbIntTop.txInterpBy2Blk28En, 0);
    EXPECT_EQ(dp.txWbIntTop.txInterpBy2Blk26En, 1);
    EXPECT_EQ(dp.txWbIntTop.txInterpBy2Blk24En, 0);
    EXPECT_EQ(dp.txWbIntTop.txInterpBy2Blk22En, 1);
    EXPECT_EQ(dp.txWbIntTop.txWbLpfBlk22p1En, 0);
    EXPECT_EQ(dp.txNbIntTop.txScicBlk32DivFactor, 4);
    EXPECT_EQ(dp.txNbIntTop.txScicBlk32En, 1);
    // Listed in chain order from entry 11 to entry 17, so index k plus 11 in the failure text
    // names the entry at fault.
    const std::uint8_t nb[7] = {dp.txNbIntTop.txInterpBy2Blk20En, dp.txNbIntTop.txInterpBy2Blk18En,
                                dp.txNbIntTop.txInterpBy2Blk16En, dp.txNbIntTop.txInterpBy2Blk14En,
                                dp.txNbIntTop.txInterpBy2Blk12En, dp.txNbIntTop.txInterpBy3Blk10En,
                                dp.txNbIntTop.txInterpBy2Blk8En};
    const std::uint8_t nbExpected[7] = {1, 0, 1, 0, 1, 1, 0};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(nb[k], nbExpected[k]) << "stage " << 11 + k;
}

TEST(TxChannelDataPath, SelectionCodes)
{
    struct Case
    {
        unsigned char entry0, int3sinc3, entry9, wblpf;
        std::uint8_t int3, sinc3, int22, lpf22;
    };
    // A code counts only when its entry has the matching factor. Entry 0 = 3 with code 2 picks
    // int3 and with code 1 sinc3; entry 9 = 2 with code 1 picks the interpolator and with code 2
    // the low-pass. Other pairs leave both stages off and are still accepted with 0.
    const Case cases[] = {
        {3, 0, 1, 0, 0, 0, 0, 0},  // int3/sinc3 code 0: neither
        {3, 2, 1, 0, 1, 0, 0, 0},  {3, 1, 1, 0, 0, 1, 0, 0}, {1, 2, 1, 0, 0, 0, 0, 0},
        {2, 1, 1, 0, 0, 0, 0, 0},  {1, 0, 2, 2, 0, 0, 0, 1}, {1, 0, 2, 1, 0, 0, 1, 0},
        {1, 0, 2, 3, 0, 0, 0, 0},  {1, 0, 1, 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::array<unsigned char, 26> e = TxEntries(c.int3sinc3, c.wblpf);
        e[0] = c.entry0;
        e[9] = c.entry9;
        TxChannel tx(24000, 12500);
        cvn_talvik_TxDpProfile& dp = tx.txProfile.txDpProfile;
        // 9 is neither on nor off, so a flag that the decoder skips instead of clearing fails the
        // comparison.
        dp.txIntTop.interpBy3Blk44p1En = 9;
        dp.txIntTop.sinc3Blk44En = 9;
        dp.txWbIntTop.txInterpBy2Blk22En = 9;
        dp.txWbIntTop.txWbLpfBlk22p1En = 9;
        EXPECT_EQ(tx.DataPath_Set(MakeTxPath(e)), 0);
        // The bytes are turned into decimal text because streaming an unsigned char would print it
        // as a character.
        const std::string what = std::to_string(c.entry0) + "/" + std::to_string(c.int3sinc3) + " " +
                                 std::to_string(c.entry9) + "/" + std::to_string(c.wblpf);
        EXPECT_EQ(dp.txIntTop.interpBy3Blk44p1En, c.int3) << what;
        EXPECT_EQ(dp.txIntTop.sinc3Blk44En, c.sinc3) << what;
        EXPECT_EQ(dp.txWbIntTop.txInterpBy2Blk22En, c.int22) << what;
        EXPECT_EQ(dp.txWbIntTop.txWbLpfBlk22p1En, c.lpf22) << what;
    }
}
