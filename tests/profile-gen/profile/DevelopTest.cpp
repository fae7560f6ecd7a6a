// End to end with the real clock search, filter design and stream generator:
// blueprint in, profile, profile JSON, stream settings and image out.

#include "ProfileTestSupport.h"
#include "profile_key_tables.h"
#include "talvik/JsonTypes.h"
#include "talvik/Profile.h"
#include "talvik/ProfileArchitect.h"
#include "talvik/ProfileBuilder.h"

#include "streamgen/TalvikSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace Corvane::Talvik::Native;
using profile_test::MessageWatch;
using profile_test::TempDir;

namespace {

struct Developed
{
    std::uint8_t status = 255;
    Profile profile;
    std::string messages;
};

Developed develop(const TalvikBlueprint& bp, bool force = false)
{
    Developed d;
    ProfileArchitect architect;
    DesignSummary summary;
    MessageWatch w;
    d.status = architect.Profile_Develop(d.profile, summary, bp, force);
    for (const std::string& t : w.texts())
        d.messages += t + "\n";
    return d;
}

// The designed default use case, developed once for the tests that only read it.
const Developed& defaultDeveloped()
{
    static const Developed d = develop(profile_test::defaultUseCase());
    return d;
}

// Walks a profile JSON value against the key tables: every record's keys in
// their documented order, arrays at their documented length.
void expectKeys(const OrderedJson& value, const std::string& type, const std::string& where)
{
    static const std::map<std::string, const profile_keys::Record*> byType = [] {
        std::map<std::string, const profile_keys::Record*> m;
        for (const profile_keys::Record& r : profile_keys::records())
            m[r.type] = &r;
        return m;
    }();
    const profile_keys::Record& record = *byType.at(type);
    ASSERT_TRUE(value.is_object()) << where;
    ASSERT_EQ(value.size(), record.keys.size()) << where;
    std::size_t k = 0;
    for (auto it = value.begin(); it != value.end(); ++it, ++k) {
        const profile_keys::Key& key = record.keys[k];
        ASSERT_EQ(it.key(), key.name) << where;
        if (key.count > 0) {
            ASSERT_TRUE(it.value().is_array()) << where << "." << key.name;
            ASSERT_EQ(it.value().size(), static_cast<std::size_t>(key.count)) << where << "." << key.name;
        }
        if (key.kind == profile_keys::RECORD) {
            if (key.count > 0) {
                for (std::size_t e = 0; e < it.value().size(); ++e)
                    expectKeys(it.value()[e], key.record, where + "." + key.name + "[" + std::to_string(e) + "]");
            } else {
                expectKeys(it.value(), key.record, where + "." + key.name);
            }
        }
    }
}

// The product of a chain's factors.
std::uint32_t product(const std::uint8_t* factors, std::size_t count)
{
    std::uint32_t p = 1;
    for (std::size_t i = 0; i < count; ++i)
        p *= factors[i] == 0 ? 1 : factors[i];
    return p;
}

}  // namespace

TEST(DevelopDefault, SucceedsWithTheExpectedClockAndChains)
{
    const Developed& d = defaultDeveloped();
    ASSERT_EQ(d.status, 0) << d.messages;
    const Profile& p = d.profile;
    // 61.44 MS/s decimated and interpolated by 3 from 184.32 MHz.
    EXPECT_EQ(p.systemClockFrequency_Hz(), 184320000u);
    EXPECT_EQ(p.processorClockFrequency_Hz(), 184320000u);
    const RxChannel& rx1 = p.rxChannels()[0];
    const TxChannel& tx1 = p.txChannels()[0];
    ASSERT_TRUE(rx1.enabled());
    ASSERT_TRUE(tx1.enabled());
    EXPECT_FALSE(p.rxChannels()[1].enabled());
    EXPECT_FALSE(p.txChannels()[1].enabled());
    EXPECT_EQ(rx1.dataPath().decimation(), 3u);
    EXPECT_EQ(tx1.dataPath().interpolation(), 3u);

    const cvn_talvik_Init init = p.ToInit();
    // Rx1 and the internal loopback receiver of Tx1 (ORx is off by default).
    EXPECT_EQ(init.rx.rxInitChannelMask, 1u | 64u);
    EXPECT_EQ(init.tx.txInitChannelMask, 4u);
    EXPECT_EQ(init.rx.rxChannelCfg[0].profile.rxOutputRate_Hz, 61440000u);
    EXPECT_EQ(init.rx.rxChannelCfg[0].profile.adcClk_kHz, 2211840u);  // ADC rate 3: 12 x 184.32 MHz
    EXPECT_EQ(init.rx.rxChannelCfg[0].profile.channelType, 1u);
    EXPECT_EQ(init.rx.rxChannelCfg[4].profile.channelType, 64u);
    EXPECT_EQ(init.tx.txProfile[0].txInputRate_Hz, 61440000u);
    EXPECT_EQ(init.tx.txProfile[0].txSsiConfig.ssiType, 2u);
    EXPECT_EQ(init.rx.rxChannelCfg[1].profile.rxSsiConfig.ssiType, 0u);
    EXPECT_EQ(init.clocks.clkPllVcoFreq_daHz, 884736000u);
    EXPECT_EQ(init.clocks.deviceClock_kHz, 38400u);
    EXPECT_EQ(init.sysConfig.pllLockTime_us, 750);
    EXPECT_EQ(init.sysConfig.adcTypeMonitor, 1u);
    // Channel 61.44 MS/s with 40 MHz has no table filter: pass-through in bank A.
    EXPECT_EQ(init.pfirBuffer.pfirRxWbNbChFilterCoeff_A.coefficients[63], 8388608);
    EXPECT_EQ(init.pfirBuffer.pfirRxMagHighTiaHighSRHp[0].numCoeff, 21);
    EXPECT_EQ(init.pfirBuffer.pfirTxMagComp1.numCoeff, 21);
}

TEST(DevelopDefault, JsonKeysPersistenceAndStreamArtefacts)
{
    const Developed& d = defaultDeveloped();
    ASSERT_EQ(d.status, 0) << d.messages;
    const Profile& p = d.profile;

    const std::string text = p.Export();
    const OrderedJson parsed = OrderedJson::parse(text);
    expectKeys(parsed, "cvn_talvik_Init", "profile");

    TempDir dir;
    p.Save(dir.file("profile.json"));
    EXPECT_EQ(profile_test::readFile(dir.file("profile.json")), text);
    Profile loaded;
    loaded.Load(dir.file("profile.json"));
    EXPECT_EQ(loaded.Export(), text);

    EXPECT_EQ(p.StreamImage_Get("MEMORY").size(), 32768u);

    // Derived by hand from the profile: internal LOs, RF input A, 750 us lock
    // wait (bit 15 marks microseconds), no phase-sync wait, 184.32 MHz processor
    // clock for the short delays.
    const auto s = p.GenerateTalvikStreamSettings();
    EXPECT_EQ(s->pll1LockWait(), 0x8000 | 750);
    EXPECT_EQ(s->pll2LockWait(), 0x8000 | 750);
    EXPECT_EQ(s->pllPhaseSyncWait(), 0);
    EXPECT_EQ(s->ldoPowerUpWait(), 0x8000 | 200);
    EXPECT_EQ(s->delay_80ns(), 15);
    EXPECT_EQ(s->delay_1us(), 184);
    EXPECT_TRUE(s->tx1IntLo() && s->tx2IntLo() && s->rx1IntLo() && s->rx2IntLo());
    EXPECT_TRUE(s->rx1A() && s->rx2A());
    EXPECT_FALSE(s->tx1FMDM() || s->tx2FMDM());
}

TEST(DevelopNarrowBand, BothChannelsAtOnePointNineTwo)
{
    const Developed d = develop(profile_test::useCase(1920000, 1400000, {1, 2}));
    ASSERT_EQ(d.status, 0) << d.messages;
    const Profile& p = d.profile;
    const std::uint32_t clock = p.systemClockFrequency_Hz();
    EXPECT_GE(clock, 150000000u);
    EXPECT_LE(clock, 200000000u);
    for (int n = 0; n < 2; ++n) {
        const RxChannel& rx = p.rxChannels()[n];
        const TxChannel& tx = p.txChannels()[n];
        ASSERT_TRUE(rx.enabled() && tx.enabled()) << n;
        // Every chain runs from the one system clock down to 1.92 MS/s.
        EXPECT_EQ(rx.dataPath().decimation() * 1920000u, clock) << n;
        EXPECT_EQ(tx.dataPath().interpolation() * 1920000u, clock) << n;
        EXPECT_EQ(product(rx.dataPath().decimations() + 2, 16), rx.dataPath().decimation());
    }
    EXPECT_EQ(p.ToInit().rx.rxInitChannelMask, 1u | 2u | 64u | 128u);
    EXPECT_EQ(p.ToInit().tx.txInitChannelMask, 4u | 8u);
    EXPECT_EQ(p.StreamImage_Get("MEMORY").size(), 32768u);

    // Dynamic profiles scale the rates by 32, 16 and 8 and leave the rest.
    Profile dynamic = p;
    DeviceSystem ds(Duplex(0), false);
    ds.numDynamicProfiles(cvn_talvik_NumDynamicProfiles(3));
    dynamic.deviceSystem(ds);
    std::array<cvn_fenmar_DynamicProfile, 6> a{};
    a[3].profileIndex = cvn_talvik_DynamicProfileIndex(42);
    ASSERT_EQ(dynamic.DynamicProfiles_Get(a), 0);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i].profileIndex, i);
        EXPECT_EQ(a[i].channels[0].rx.samplingRate_Hz, 1920000u >> (5 - i));
        EXPECT_EQ(a[i].channels[1].tx.samplingRate_Hz, 1920000u >> (5 - i));
        EXPECT_EQ(a[i].channels[1].tx.bandwidth_Hz, 1400000u >> (5 - i));
        EXPECT_EQ(a[i].channels[0].rx.stageEnables[4], 1) << i;  // fifth by-2 stage always on
    }
    EXPECT_EQ(a[3].profileIndex, 42u);

    // More than six dynamic profiles fill the six entries and stop.
    ds.numDynamicProfiles(cvn_talvik_NumDynamicProfiles(9));
    dynamic.deviceSystem(ds);
    ASSERT_EQ(dynamic.DynamicProfiles_Get(a), 0);
    EXPECT_EQ(a[5].profileIndex, 5u);
    EXPECT_EQ(a[5].channels[0].rx.samplingRate_Hz, 1920000u);
}

TEST(DevelopRules, CallersBlueprintAndForce)
{
    const TalvikBlueprint bp = profile_test::defaultUseCase();
    const std::string before = [&] {
        TempDir dir;
        bp.Save(dir.file("bp.json"));
        return profile_test::readFile(dir.file("bp.json"));
    }();
    ProfileArchitect architect;
    DesignSummary summary;
    Profile first;
    ASSERT_EQ(architect.Profile_Develop(first, summary, bp, false), 0);
    TempDir dir;
    bp.Save(dir.file("bp.json"));
    EXPECT_EQ(profile_test::readFile(dir.file("bp.json")), before);
    EXPECT_FALSE(bp.isDesigned());

    // A designed blueprint is built as it stands, or designed again when forced.
    TalvikBlueprint designed = bp;
    ASSERT_EQ(architect.DataPaths_Calculate(designed, DesignCriteria(), false), 0);
    ASSERT_TRUE(designed.isDesigned());
    for (bool force : {false, true}) {
        Profile again;
        ASSERT_EQ(architect.Profile_Develop(again, summary, designed, force), 0);
        EXPECT_EQ(again.Export(), first.Export()) << force;
    }

    // Tampering with the designed chain shows which road was taken: without
    // force the odd chain is used and refused, with force it is replaced.
    TalvikBlueprint tampered = designed;
    auto entries = tampered.rxChannels[0].dataPath().serialize();
    entries[0] = 5;  // no sinc factor of 5 exists
    tampered.rxChannels[0].dataPathDeserialize(entries);
    Profile unchanged;
    const std::string fresh = unchanged.Export();
    {
        MessageWatch w;
        EXPECT_EQ(architect.Profile_Develop(unchanged, summary, tampered, false), 255);
        EXPECT_EQ(w.onlyError(), "Unrecognized sincMux value");
        EXPECT_EQ(unchanged.Export(), fresh);
    }
    Profile forced;
    EXPECT_EQ(architect.Profile_Develop(forced, summary, tampered, true), 0);
}

TEST(DevelopRules, LoopbackReceivers)
{
    // Narrow band keeps the loopback rates within a receive path's range even
    // when the channel filter interpolates by 2.
    TalvikBlueprint bp = profile_test::useCase(1920000, 1400000, {1, 2});
    bp.rxChannels[1].enabled(false);
    bp.rxChannels[0].adcType(cvn_talvik_AdcType(0));
    bp.txChannels[0].orxEnabled(true);
    bp.txChannels[0].elbType(ElbType(1));
    bp.txChannels[0].channelFilterType(ChannelFilterType(1));
    bp.txChannels[0].channelFilterInterpolation(ChannelFilterInterpolation(2));
    bp.txChannels[0].channelFilter[63] = 8388608;
    bp.txChannels[1].elbType(ElbType(3));  // not an external loopback type

    const Developed d = develop(bp);
    ASSERT_EQ(d.status, 0) << d.messages;
    const std::vector<RxChannel>& rx = d.profile.rxChannels();
    // ORx1 at the loopback rate, ILB1 and ELB1 at twice it; channel 2 only ILB.
    EXPECT_EQ(d.profile.rxInitChannelMask(), 1u | 16u | 64u | 256u | 128u);
    EXPECT_EQ(rx[2].samplingRate_Hz(), 1920000u);
    EXPECT_EQ(rx[4].samplingRate_Hz(), 3840000u);
    EXPECT_EQ(rx[6].samplingRate_Hz(), 3840000u);
    EXPECT_EQ(rx[5].samplingRate_Hz(), 1920000u);
    // Loopback receivers take the ADC type of their receive channel, 1 when it is off.
    EXPECT_EQ(rx[2].adcType(), 0u);
    EXPECT_EQ(rx[4].adcType(), 0u);
    EXPECT_EQ(rx[5].adcType(), 1u);
    // Loopback receivers carry data format 4 whatever the transmit channel uses.
    EXPECT_EQ(rx[4].ssiDataFormat(), 4u);
    // Rx2 is off and Tx2 is I/Q: channel 2's banks come from ILB2.
    EXPECT_EQ(d.profile.ToInit().pfirBuffer.pfirRxMagHighTiaHighSRHp[1].numCoeff, 21);

    // Direct FM/FSK has no loopback data path, so no loopback receiver at all.
    // Direct FM/FSK interpolates by 1920 whatever the stages hold: 96 kS/s
    // from 184.32 MHz, built on a designed chain.
    TalvikBlueprint fm = profile_test::defaultUseCase();
    ProfileArchitect architect;
    ASSERT_EQ(architect.DataPaths_Calculate(fm, DesignCriteria(), false), 0);
    fm.rxChannels[0].enabled(false);
    fm.txChannels[0].samplingRate_Hz(96000);
    fm.txChannels[0].channelSignalType(cvn_talvik_TxSignalType(2));
    fm.txChannels[0].orxEnabled(true);
    ASSERT_FALSE(fm.txChannels[0].loopBackChannel().dataPath().isDesigned());
    const Developed f = develop(fm);
    ASSERT_EQ(f.status, 0) << f.messages;
    EXPECT_EQ(f.profile.rxInitChannelMask(), 0u);
    const auto settings = f.profile.GenerateTalvikStreamSettings();
    EXPECT_TRUE(settings->tx1FMDM());
    EXPECT_FALSE(settings->tx2FMDM());
}

TEST(DevelopRules, ReceiveCornersAndAdcSettingsPerSlot)
{
    // Wide band (1 MS/s and more): the Rx slot gets ADC bandwidth 50 and the
    // clamped stored corner; a loopback slot gets ADC bandwidth 100, the fixed
    // bandwidth-1 corner and no NCO. Narrow band: every slot as the Rx slot.
    struct Case
    {
        std::uint32_t rate_Hz, bandwidth_Hz;
        std::size_t slot;
        bool loopbackCorner;
    };
    const Case cases[] = {
        {61440000, 40000000, 0, false},  // Rx1, wide band
        {61440000, 40000000, 4, true},   // ILB1, wide band
        {960000, 800000, 2, false},      // ORx1, narrow band
        {960000, 800000, 4, false},      // ILB1, narrow band
    };
    for (const Case& c : cases) {
        TalvikBlueprint bp = profile_test::useCase(c.rate_Hz, c.bandwidth_Hz);
        bp.rxChannels[0].ncoEnable(true);
        bp.txChannels[0].orxEnabled(true);
        const Developed d = develop(bp);
        ASSERT_EQ(d.status, 0) << d.messages;
        const RxChannel& rx = d.profile.rxChannels()[c.slot];
        ASSERT_TRUE(rx.enabled()) << c.slot;
        const cvn_talvik_RxProfile& r = d.profile.ToInit().rx.rxChannelCfg[c.slot].profile;
        const bool order1 = rx.analogFilterOrder() == 1;
        const std::uint32_t stored_kHz = c.slot == 0 ? bp.rxChannels[0].analogFilterCorner_kHz()
                                                     : bp.txChannels[0].loopBackChannel().analogFilterCorner_kHz();
        const std::uint32_t corner_kHz = c.loopbackCorner ? (order1 ? 100000u : 70710u)
                                                          : std::min(stored_kHz, order1 ? 40000u : 28200u);
        EXPECT_EQ(r.hpAdcCorner, c.loopbackCorner ? 50000000u : 20000000u) << c.slot;
        // ADC bandwidth 100 selects half-band output 2, 50 selects 4.
        EXPECT_EQ(r.rxDpProfile.rxSincHBTop.hbMux, c.loopbackCorner ? 2u : 4u) << c.slot;
        EXPECT_EQ(r.rxCorner3dB_kHz, corner_kHz) << c.slot;
        EXPECT_EQ(r.rxCorner3dBLp_kHz, corner_kHz) << c.slot;
        if (c.slot == 0) {
            EXPECT_TRUE(r.rxNcoEnable);
        } else if (c.loopbackCorner) {
            EXPECT_FALSE(r.rxNcoEnable);
        }
    }
}

TEST(DevelopRules, TransmitLoDividersFollowTheSignalType)
{
    // I/Q FM/FSK on transmit channel 1 turns both transmit LO dividers to 0;
    // plain I/Q leaves the clocks' 1.
    for (const std::uint32_t type : {0u, 1u}) {
        TalvikBlueprint bp = profile_test::useCase(1920000, 1400000);
        bp.txChannels[0].channelSignalType(cvn_talvik_TxSignalType(type));
        bp.txChannels[0].frequencyDeviation_Hz(100000);
        const Developed d = develop(bp);
        ASSERT_EQ(d.status, 0) << type << "\n" << d.messages;
        const cvn_talvik_ClockSettings& clocks = d.profile.clocks().clockSettings;
        const std::uint32_t expected = type == 1 ? 0u : 1u;
        EXPECT_EQ(clocks.tx1LoDivMode, expected) << type;
        EXPECT_EQ(clocks.tx2LoDivMode, expected) << type;
        EXPECT_EQ(clocks.rx1LoDivMode, 1u) << type;
    }
}

TEST(DevelopRules, FailedDesignsReportAndLeaveTheProfile)
{
    Profile p;
    const std::string fresh = p.Export();
    ProfileArchitect architect;
    DesignSummary summary;

    // Two LVDS lanes at single data rate cannot carry 61.44 MS/s.
    TalvikBlueprint slow = profile_test::defaultUseCase();
    slow.rxChannels[0].ssiDataRate(SsiDataRate(0));
    slow.txChannels[0].ssiDataRate(SsiDataRate(0));
    {
        MessageWatch w;
        EXPECT_EQ(architect.Profile_Develop(p, summary, slow, false), 255);
        EXPECT_EQ(w.onlyError(),
                  "SSI configuration requested Rx1 is not fast enough to support the requested sampling rate.");
    }
    EXPECT_EQ(p.Export(), fresh);
    // The profile keeps the working copy of the blueprint it got as far as.
    EXPECT_EQ(p.blueprint().rxChannels[0].samplingRate_Hz(), 61440000u);
    EXPECT_EQ(p.blueprint().rxChannels[0].ssiDataRate(), 0);

    TalvikBlueprint none;
    none.deviceClockInput_kHz(38400);
    MessageWatch w;
    EXPECT_EQ(architect.Profile_Develop(p, summary, none, false), 255);
    EXPECT_EQ(w.onlyError(), "At least one channel needs to be enabled.");
    EXPECT_EQ(p.Export(), fresh);
}

TEST(ArchitectCriteria, ConfigureAndMaxSystemClock)
{
    ProfileArchitect architect;
    DesignCriteria mine;
    mine.searchMode(1);
    mine.maxSystemClock(190000000);
    EXPECT_EQ(architect.DataPathDesignCriteria_Configure(mine), 0);
    EXPECT_EQ(architect.criteria().designRequirements()->maxSystemClock, 190000000u);

    DesignCriteria ignoring;
    ignoring.isResponseIgnored(true);
    architect.DataPathDesignCriteria_Configure(ignoring);
    EXPECT_TRUE(architect.criteria().isResponseIgnored());
    architect.DataPathDesignCriteria_Configure(mine);
    EXPECT_TRUE(architect.criteria().isResponseIgnored());  // stored ones ignore responses: kept

    // 9.6 MS/s over four CMOS lanes at single data rate lowers the ceiling.
    TalvikBlueprint bp;
    ChannelBlueprint* both[] = {&bp.rxChannels[0], &bp.txChannels[0]};
    for (ChannelBlueprint* ch : both) {
        ch->enabled(true);
        ch->samplingRate_Hz(9600000);
        ch->ssiType(cvn_talvik_SsiType(1));
        ch->ssiNumLane(cvn_talvik_SsiNumLane(2));
        ch->ssiDataRate(SsiDataRate(0));
    }
    DesignCriteria c;
    c.maxSystemClock(200000000);
    architect.MaxSystemClock_Modify(c, bp);
    EXPECT_EQ(c.designRequirements()->maxSystemClock, 170000000u);

    bp.rxChannels[1].enabled(true);
    c.maxSystemClock(200000000);
    architect.MaxSystemClock_Modify(c, bp);
    EXPECT_EQ(c.designRequirements()->maxSystemClock, 200000000u);
    bp.rxChannels[1].enabled(false);
    bp.txChannels[0].ssiDataRate(SsiDataRate(1));
    architect.MaxSystemClock_Modify(c, bp);
    EXPECT_EQ(c.designRequirements()->maxSystemClock, 200000000u);
}

namespace {

// Sees the builder at the end of a build: marks the profile, or stops the build.
class BuilderHook : public Feature
{
public:
    explicit BuilderHook(std::uint8_t status) : m_status(status) {}
    std::string name() const override { return "builder-hook"; }
    std::uint8_t ProfileBuilder_Modify(ProfileBuilder& builder) override
    {
        ++calls;
        builder.profile().txInitChannelMask(builder.profile().txInitChannelMask() | 0x100);
        return m_status;
    }
    int calls = 0;

private:
    std::uint8_t m_status;
};

}  // namespace

TEST(DevelopRules, FeatureHooksSeeTheBuilder)
{
    TalvikBlueprint bp = profile_test::defaultUseCase();
    auto marking = std::make_shared<BuilderHook>(0);
    bp.Feature_Add("hook", marking);
    const Developed marked = develop(bp);
    ASSERT_EQ(marked.status, 0) << marked.messages;
    EXPECT_EQ(marking->calls, 1);
    EXPECT_EQ(marked.profile.txInitChannelMask(), 4u | 0x100u);

    auto stopping = std::make_shared<BuilderHook>(9);
    bp.Feature_Add("hook", stopping);
    Profile p;
    const std::string fresh = p.Export();
    ProfileArchitect architect;
    DesignSummary summary;
    EXPECT_EQ(architect.Profile_Develop(p, summary, bp, false), 9);
    EXPECT_EQ(stopping->calls, 1);
    EXPECT_EQ(p.Export(), fresh);
}
