// The profile model: defaults and their JSON, persistence, PLL waits, dynamic
// profiles and the adjustment operations.

#include "ProfileTestSupport.h"
#include "talvik/JsonTypes.h"
#include "talvik/Profile.h"
#include "talvik/ProfileJson.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Corvane::Talvik::Native;
using profile_test::MessageWatch;
using profile_test::TempDir;

namespace {

// The record a fresh profile must convert to, written out field by field from
// the documented defaults of clocks, channels, device system and FIR banks.
cvn_talvik_Init expectedDefaultInit()
{
    // Value-initialisation zeroes the record, so only the non-zero defaults are assigned below. A
    // field without an assignment here is expected to be exported as zero, and a new non-zero
    // default has to be added by hand.
    cvn_talvik_Init e{};
    cvn_talvik_ClockSettings& c = e.clocks;
    c.deviceClock_kHz = 38400;
    c.clk1105Div = cvn_talvik_InternalClock_Divisor(2);
    c.armClkDiv = cvn_talvik_InternalClock_Divisor(6);
    c.armPowerSavingClkDiv = 1;
    c.refClockOutEnable = true;
    c.auxPllPower = cvn_talvik_ComponentPowerLevel_e(2);
    c.clkPllPower = cvn_talvik_ComponentPowerLevel_e(2);
    c.extLo1Divider = 2;
    c.extLo2Divider = 2;
    c.rx1LoDivMode = c.rx2LoDivMode = c.tx1LoDivMode = c.tx2LoDivMode = cvn_talvik_LoDividerMode(1);
    c.loGen1Select = c.loGen2Select = cvn_talvik_LoGenPower(1);

    for (cvn_talvik_RxChannelCfg& cfg : e.rx.rxChannelCfg) {
        cvn_talvik_RxProfile& r = cfg.profile;
        r.primarySigBandwidth_Hz = 12500;
        r.filterOrder = 1;
        r.filterOrderLp = 1;
        r.tiaPower = r.tiaPowerLp = cvn_talvik_ComponentPowerLevel_e(2);
        r.adcType = cvn_talvik_AdcType(1);
        r.rxDpProfile.rxSincHBTop.sincGainMux = cvn_talvik_RxSincGainMuxOutput(1);
        r.rxDpProfile.rxSincHBTop.hbMux = cvn_talvik_RxHBMuxOutput(4);  // 24 kS/s is narrow band
        for (std::int16_t& g : r.rxDpProfile.rxSincHBTop.gainComp9GainI)
            g = 16384;
        r.rxDpProfile.rxNbDem.gsOutMuxSel = cvn_talvik_RxGsOutMuxSel(1);
    }

    for (int k = 0; k < 2; ++k) {
        cvn_talvik_TxProfile& t = e.tx.txProfile[k];
        t.primarySigBandwidth_Hz = 12500;
        t.txBbf3dBCorner_kHz = 33000;
        t.txBbfPower = cvn_talvik_ComponentPowerLevel_e(2);
        t.txDpProfile.txPreProc.txPreProcSymMapDivFactor = 1;
        t.txDpProfile.txPreProc.txPreProcMode = cvn_talvik_TxDpPreProcMode(1);
        t.txDpProfile.txPreProc.txPreProcWbNbPfirIBankSel = cvn_talvik_PfirBank(k == 0 ? 0 : 2);
        t.txDpProfile.txPreProc.txPreProcWbNbPfirQBankSel = cvn_talvik_PfirBank(k == 0 ? 1 : 3);
        t.txDpProfile.txIntTopFreqDevMap.txRoundEn = 1;
    }

    cvn_talvik_DeviceSysConfig& s = e.sysConfig;
    s.numDynamicProfiles = cvn_talvik_NumDynamicProfiles(1);
    s.adcTypeMonitor = cvn_talvik_AdcType(1);
    s.pllLockTime_us = 750;
    for (std::uint32_t& m : s.pllModulus.modulus)
        m = 8388593;
    for (std::uint32_t& m : s.pllModulus.dmModulus)
        m = 8388593;

    cvn_talvik_PfirWbNbBuffer passThrough{};
    passThrough.numCoeff = 128;
    passThrough.tapsSel = cvn_talvik_PfirNumTaps(3);
    passThrough.gainSel = cvn_talvik_PfirGain(2);
    // One non-zero tap among 128 makes the filter an impulse: it shapes nothing and only delays
    // the signal by 63 samples. The tap value 8388608 is 2^23.
    passThrough.coefficients[63] = 8388608;
    e.pfirBuffer.pfirRxWbNbChFilterCoeff_A = passThrough;
    e.pfirBuffer.pfirRxWbNbChFilterCoeff_B = passThrough;
    e.pfirBuffer.pfirRxWbNbChFilterCoeff_C = passThrough;
    e.pfirBuffer.pfirRxWbNbChFilterCoeff_D = passThrough;
    return e;
}

std::string dump(const cvn_talvik_Init& init)
{
    // The conversion goes through the record's JSON hook and keeps the order in which the keys are
    // written. The indent of two spaces has to match what Export writes, because the texts are
    // compared byte for byte. The strict handler throws on invalid UTF-8 instead of replacing it.
    const OrderedJson j = init;
    return j.dump(2, ' ', false, OrderedJson::error_handler_t::strict);
}

Profile withDeviceClock(std::uint32_t clock_kHz)
{
    Profile p;
    // The clocks are edited in a local copy, so the change takes effect only when the copy is
    // handed back to the profile.
    Clocks c = p.clocks();
    c.deviceClockInput_kHz(clock_kHz);
    p.clocks(c);
    return p;
}

}  // namespace

TEST(ProfileDefaults, ExportMatchesTheDocumentedDefaults)
{
    const Profile p;
    const std::string text = p.Export();
    // Comparing the full text covers key order, number formatting and indentation as well as the
    // values.
    EXPECT_EQ(text, dump(expectedDefaultInit()));
    // With a start position of 0, rfind can match only at the beginning, which makes this a
    // starts-with check.
    EXPECT_EQ(text.rfind("{\n  \"clocks\": {", 0), 0u);
    // The export ends at the closing brace, without a final newline, unlike the stream settings
    // text.
    EXPECT_EQ(text.back(), '}');
    EXPECT_EQ(p.rxChannels().size(), 8u);
    EXPECT_EQ(p.txChannels().size(), 2u);
    EXPECT_EQ(p.systemClockFrequency_Hz(), 0u);
    EXPECT_EQ(p.processorClockFrequency_Hz(), 0u);
}

TEST(ProfilePersistence, SaveLoadAndExportAgree)
{
    TempDir dir;
    Profile original;
    // The five levels differ from one another and from the default level 2, so a swapped or
    // ignored argument shows up in the checks below. In order they must reach auxPllPower,
    // clkPllPower, tiaPower, tiaPowerLp and txBbfPower.
    original.InternalPowerSettings_Configure(cvn_talvik_ComponentPowerLevel_e(0), cvn_talvik_ComponentPowerLevel_e(1),
                                             cvn_talvik_ComponentPowerLevel_e(3), cvn_talvik_ComponentPowerLevel_e(4),
                                             cvn_talvik_ComponentPowerLevel_e(5));
    original.FrequencyHoppingEnable(true);
    original.rxInitChannelMask(0x41);
    original.Save(dir.file("p.json"));
    const std::string saved = profile_test::readFile(dir.file("p.json"));
    EXPECT_EQ(saved, original.Export());
    EXPECT_EQ(saved.back(), '}');

    Profile loaded;
    loaded.Load(dir.file("p.json"));
    // The second profile starts from the defaults, so equal exports prove that the changed
    // settings travelled through the file.
    EXPECT_EQ(loaded.Export(), saved);
    const cvn_talvik_Init init = loaded.ToInit();
    EXPECT_EQ(init.clocks.auxPllPower, 0u);
    EXPECT_EQ(init.clocks.clkPllPower, 1u);
    // The last receive and transmit entries are read, to show that one call reaches beyond the
    // first channel.
    EXPECT_EQ(init.rx.rxChannelCfg[7].profile.tiaPower, 3u);
    EXPECT_EQ(init.rx.rxChannelCfg[7].profile.tiaPowerLp, 4u);
    EXPECT_EQ(init.tx.txProfile[1].txBbfPower, 5u);
    EXPECT_EQ(init.sysConfig.fhModeOn, 1u);
    EXPECT_EQ(init.rx.rxInitChannelMask, 0x41u);
}

TEST(ProfilePersistence, LoadFailuresChangeNothing)
{
    TempDir dir;
    Profile p;
    // A mask other than the default 0 makes it visible if a failed load resets the profile to its
    // defaults.
    p.rxInitChannelMask(3);
    const std::string before = p.Export();
    try {
        p.Load(dir.file("missing.json"));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(splitMessage(e.what()).text, "Error: File not found.");
    }
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load opens the file.
        std::ofstream(dir.file("bad.json")) << "{\"clocks\": ";
    }
    EXPECT_THROW(p.Load(dir.file("bad.json")), nlohmann::json::parse_error);
    {
        // This text is valid JSON and fails only when the string meets a numeric field. That is
        // later than the parse error above, at a point where a load working directly on the
        // profile could already have changed it.
        std::ofstream(dir.file("type.json")) << R"({"rx": {"rxInitChannelMask": "one"}})";
    }
    EXPECT_THROW(p.Load(dir.file("type.json")), nlohmann::json::type_error);
    EXPECT_EQ(p.Export(), before);
}

TEST(ProfilePersistence, SaveToAnUnwritablePathThrows)
{
    const Profile p;
    try {
        // The directory does not exist, so opening the file fails, and the message has to end with
        // the path that was asked for.
        p.Save("/nonexistent-dir/profile.json");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(splitMessage(e.what()).text, "Error: Unable to open file for writing: /nonexistent-dir/profile.json");
    }
}

TEST(ProfilePllWaits, LockWaitFollowsTheDeviceClockTable)
{
    struct Case
    {
        std::uint32_t clock_kHz;
        std::uint32_t calibration;
        std::uint16_t wait_us;
    };
    // Calibration 0 gives 750 us even at 500 MHz, where mode 1 gives 15. The neighbouring clocks
    // pin the steps of the table: 38399 kHz still gives 91 and 38400 gives 77, 49999 gives 77 and
    // 50000 gives 56, 299999 gives 17 and 300000 gives 15. The lower limit of a step therefore
    // belongs to that step.
    const Case cases[] = {{500000, 0, 750}, {25000, 1, 91},   {30000, 1, 91},   {38399, 1, 91},
                          {38400, 1, 77},   {49999, 1, 77},   {50000, 1, 56},   {100000, 1, 27},
                          {150000, 1, 20},  {245760, 1, 17},  {299999, 1, 17},  {300000, 1, 15},
                          {500000, 1, 15},  {38400, 2, 77}};
    for (const Case& c : cases) {
        Profile p = withDeviceClock(c.clock_kHz);
        // The planted value 1 is no expected result, so a calculation that stores nothing fails in
        // every row.
        p.pllLockWait_us(1);
        EXPECT_EQ(p.PllLockWait_us_Calculate(cvn_talvik_PllCalibration(c.calibration)), 0);
        EXPECT_EQ(p.pllLockWait_us(), c.wait_us) << c.clock_kHz << " kHz, mode " << c.calibration;
    }
}

TEST(ProfilePllWaits, PhaseSyncWait)
{
    struct Case
    {
        std::uint32_t x;
        std::uint16_t wait_us;
    };
    // MCS mode 2 with frequency hopping on, 38.4 MHz device clock.
    for (const Case& c : {Case{3250000, 410}, Case{50781, 24440}, Case{0, 48851}}) {
        // The wait shrinks as the argument grows: 0 gives 48851 us, 50781 gives 24440 and 3250000
        // gives 410. Even the longest of these fits the 16-bit field without saturating.
        Profile p = withDeviceClock(38400);
        DeviceSystem ds(Duplex(0), false);
        ds.mcsMode(cvn_talvik_McsMode(2));
        p.deviceSystem(ds);
        // Hopping is switched on after the new device system is in place, so replacing the system
        // cannot undo it.
        p.FrequencyHoppingEnable(true);
        EXPECT_EQ(p.PllPhaseSyncWait_us_Calculate(c.x), 0);
        EXPECT_EQ(p.pllPhaseSyncWait_us(), c.wait_us) << c.x;
    }

    // PLL retuning also asks for the wait; MCS mode 0 never does.
    Profile retune = withDeviceClock(38400);
    DeviceSystem ds2(Duplex(0), false);
    ds2.mcsMode(cvn_talvik_McsMode(2));
    retune.deviceSystem(ds2);
    retune.allowPllRetuning(true);
    retune.PllPhaseSyncWait_us_Calculate(0);
    EXPECT_EQ(retune.pllPhaseSyncWait_us(), 48851);

    Profile off = withDeviceClock(38400);
    off.FrequencyHoppingEnable(true);
    // The planted 5 shows that the calculation writes 0 when no wait is needed, rather than
    // leaving an older value behind.
    off.pllPhaseSyncWait_us(5);
    off.PllPhaseSyncWait_us_Calculate(0);
    EXPECT_EQ(off.pllPhaseSyncWait_us(), 0);
}

TEST(ProfilePllWaits, PhaseSyncWaitWithoutDeviceClockSaturates)
{
    // 1 kHz gives a wait far beyond 16 bits; 0 kHz has no period at all.
    for (std::uint32_t clock_kHz : {0u, 1u}) {
        Profile p = withDeviceClock(clock_kHz);
        DeviceSystem ds(Duplex(0), false);
        ds.mcsMode(cvn_talvik_McsMode(2));
        p.deviceSystem(ds);
        p.FrequencyHoppingEnable(true);
        // Saturation is not reported as a failure: the call still returns 0 and the wait is the
        // 16-bit maximum, 65535. For 0 kHz this also shows that no division by the clock goes
        // wrong.
        EXPECT_EQ(p.PllPhaseSyncWait_us_Calculate(0), 0);
        EXPECT_EQ(p.pllPhaseSyncWait_us(), 65535) << clock_kHz;
    }
}

TEST(ProfileDynamic, DatapathModifyEnablesFromTheIndexOn)
{
    const Profile p;
    // Counted from zero in the order listed, the blocks before index 2 (25 and 27) stay 0, and
    // those from index 2 on (29, 31 and 33) become 1. The low-pass enable is not part of the
    // sequence and keeps its input value.
    const cvn_talvik_RxWbDecTop rx = p.Datapath_Modify(cvn_talvik_RxWbDecTop{}, cvn_talvik_DynamicProfileIndex(2));
    EXPECT_EQ((std::vector<int>{rx.decBy2Blk25En, rx.decBy2Blk27En, rx.decBy2Blk29En, rx.decBy2Blk31En,
                                rx.decBy2Blk33En, rx.wbLpfBlk33p1En}),
              (std::vector<int>{0, 0, 1, 1, 1, 0}));
    cvn_talvik_TxWbIntTop seven{};
    // The values 7 and 9 cannot be produced by enabling a block, which writes 1, so they tell an
    // untouched field from a written one.
    seven.txInterpBy2Blk30En = 7;
    seven.txWbLpfBlk22p1En = 9;
    // Index 7 lies past the five half-band blocks, so nothing is enabled and the 7 survives. Index
    // 0 below covers all five and replaces the 7 with 1, while the low-pass value 9 passes through
    // both calls.
    const cvn_talvik_TxWbIntTop tx7 = p.Datapath_Modify(seven, cvn_talvik_DynamicProfileIndex(7));
    EXPECT_EQ(tx7.txInterpBy2Blk30En, 7);
    EXPECT_EQ(tx7.txInterpBy2Blk28En, 0);
    EXPECT_EQ(tx7.txWbLpfBlk22p1En, 9);
    const cvn_talvik_TxWbIntTop tx0 = p.Datapath_Modify(seven, cvn_talvik_DynamicProfileIndex(0));
    EXPECT_EQ((std::vector<int>{tx0.txInterpBy2Blk30En, tx0.txInterpBy2Blk28En, tx0.txInterpBy2Blk26En,
                                tx0.txInterpBy2Blk24En, tx0.txInterpBy2Blk22En, tx0.txWbLpfBlk22p1En}),
              (std::vector<int>{1, 1, 1, 1, 1, 9}));
}

TEST(ProfileDynamic, DisabledOrZeroCountReportsAndLeavesTheArray)
{
    // A count of 1 is the default and means the feature is off, just as 0 does.
    for (std::uint32_t count : {1u, 0u}) {
        Profile p;
        DeviceSystem ds(Duplex(0), false);
        ds.numDynamicProfiles(cvn_talvik_NumDynamicProfiles(count));
        p.deviceSystem(ds);
        std::array<cvn_fenmar_DynamicProfile, 6> a{};
        // The marker 99 must still be there after the call, which proves that the array is not
        // cleared or partly filled before the count is checked.
        a[0].profileIndex = cvn_talvik_DynamicProfileIndex(99);
        MessageWatch w;
        EXPECT_EQ(p.DynamicProfiles_Get(a), 255);
        EXPECT_EQ(w.onlyError(), "Dynamic profile feature is not enabled.");
        EXPECT_EQ(a[0].profileIndex, 99u);
    }
}

TEST(ProfileAdjust, LoMappingSwapRules)
{
    struct Case
    {
        std::uint32_t selector, lo1Mode, lo2Mode, expected;
    };
    // Selectors 1 and 2 trade places unless the mode of their own LO forbids it. The forbidding
    // mode differs: 2 for LO1, but 3 for LO2, where mode 2 still swaps. Selectors 0 and 3 stay as
    // they are.
    const Case cases[] = {
        {1, 0, 0, 2}, {1, 2, 0, 1}, {2, 0, 2, 1}, {2, 0, 3, 2}, {3, 0, 0, 3}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Profile p;
        Clocks clocks = p.clocks();
        cvn_talvik_ClockSettings& s = clocks.clockSettings;
        s.rfPll1LoMode = cvn_talvik_PllLoMode(c.lo1Mode);
        s.rfPll2LoMode = cvn_talvik_PllLoMode(c.lo2Mode);
        s.rx1LoSelect = s.rx2LoSelect = s.tx1LoSelect = s.tx2LoSelect = cvn_talvik_LoSel(c.selector);
        p.clocks(clocks);
        p.InternalLoMapping_Swap();
        const cvn_talvik_ClockSettings& r = p.clocks().clockSettings;
        // The four paths are given the same selector, so the same result is expected four times;
        // comparing them as one vector prints them together on failure.
        EXPECT_EQ((std::vector<std::uint32_t>{r.rx1LoSelect, r.rx2LoSelect, r.tx1LoSelect, r.tx2LoSelect}),
                  std::vector<std::uint32_t>(4, c.expected))
            << "selector " << c.selector << ", modes " << c.lo1Mode << "/" << c.lo2Mode;
    }

    // Mixed selectors swap independently: an LO1 path and an LO2 path trade places.
    Profile mixed;
    Clocks clocks = mixed.clocks();
    clocks.clockSettings.rx1LoSelect = cvn_talvik_LoSel(1);
    clocks.clockSettings.rx2LoSelect = cvn_talvik_LoSel(2);
    mixed.clocks(clocks);
    // Each new selector has to come from the old one. Turning 1 into 2 first and then 2 into 1
    // across the channels would leave both at 1 instead of 2 and 1.
    mixed.InternalLoMapping_Swap();
    EXPECT_EQ(mixed.clocks().clockSettings.rx1LoSelect, 2u);
    EXPECT_EQ(mixed.clocks().clockSettings.rx2LoSelect, 1u);
}
