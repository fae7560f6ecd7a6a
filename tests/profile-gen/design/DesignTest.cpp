/*
 * Drives FilterDesigner against a scripted clock search and checks what lands in the clock
 * summaries, the blueprint and the error messages. A test fills g_fakeSearch with rows and scalars
 * for argument positions A and B, builds a TalvikBlueprint, then either runs
 * ChannelConfigs_Intialize followed by Clocks_Calculate, or goes through DataPaths_Calculate or
 * isViable. Inputs recorded by the fake show which channel was handed over first and at what rate.
 * The fake is global state, so the fixture resets it before each test, and the table-driven loops
 * call SetUp again for each case.
 */
#include "DesignTestSupport.h"
#include "FakeSearch.h"
#include "talvik/Feature.h"
#include "talvik/FilterDesigner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Corvane::Talvik::Native;

namespace {

using Row = std::array<std::uint8_t, 18>;

// Distinct bytes, so that any displaced or overridden entry shows.
Row markerRow(std::uint8_t base)
{
    Row r{};
    // The bases used here run from 10 to 110, so the largest byte is 110 + 17 = 127 and nothing
    // wraps. Bases within one test lie 30 apart and a row spans 18 values, so no two rows share a
    // byte.
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<std::uint8_t>(base + i);
    return r;
}

// Works for receive and transmit paths alike. Only the first 18 serialized entries are taken, the
// span a search row covers, so differences in later entries go unnoticed.
template <typename Path>
Row firstBytes(const Path& p)
{
    Row r{};
    const auto e = p.serialize();
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = e[i];
    return r;
}

// Takes the row by value, so the caller's row stays as scripted. Each pair is {byte index, new
// value}, and the index must lie in 0 to 17 because the access is unchecked.
Row withOverrides(Row r, std::initializer_list<std::pair<int, int>> list)
{
    for (const auto& o : list)
        r[o.first] = static_cast<std::uint8_t>(o.second);
    return r;
}

// Bytes a 96 kHz or 144 kHz path is expected to have replaced after the search. On a marker row
// with base 20, k96k turns byte 5 from 25 to 1, byte 10 from 30 to 10, byte 14 from 34 to 1 and
// byte 17 from 37 to 2; all other bytes must survive.
const std::initializer_list<std::pair<int, int>> k96k = {{5, 1}, {10, 10}, {14, 1}, {17, 2}};
const std::initializer_list<std::pair<int, int>> k144k = {{5, 1}, {10, 10}, {14, 2}, {16, 1}};

class Design : public ::testing::Test
{
protected:
    // Also called by hand inside the table loops. Without that, the call count would add up over
    // the cases and one case's script would leak into the next.
    void SetUp() override
    {
        g_fakeSearch = FakeSearch{};
        // Tests that script no ripple of their own run with these values instead of the struct's
        // 0.0.
        for (int k = 0; k < 2; ++k) {
            g_fakeSearch.out[k].rxRipple = 0.05;
            g_fakeSearch.out[k].txRipple = 0.06;
        }
    }
};

// Makes the blueprint update end with a status the test chooses, and counts how often it was
// asked.
struct StopFeature : Feature
{
    explicit StopFeature(std::uint8_t s) : status(s) {}
    std::string name() const override { return "stop"; }
    std::uint8_t Blueprint_Modify(TalvikBlueprint&) override
    {
        ++calls;
        return status;
    }
    std::uint8_t status;
    int calls = 0;
};

}  // namespace

TEST_F(Design, EnabledChannelGoesFirstAndResultsLandByChannel)
{
    // Channel index 0 goes first as soon as its receive or its transmit side is enabled. Otherwise
    // index 1 does, even when nothing is enabled, as the last row shows.
    const struct
    {
        std::array<bool, 4> enabled;  // rx1, tx1, rx2, tx2
        std::size_t first;            // channel index handed over as A
    } cases[] = {
        {{true, true, false, false}, 0},
        {{false, true, false, false}, 0},
        {{true, false, true, true}, 0},
        {{false, false, true, true}, 1},
        {{false, false, false, true}, 1},
        {{false, false, false, false}, 1},
    };
    for (const auto& k : cases) {
        SetUp();
        // a and b are argument positions, not channels. With only rx2 and tx2 enabled, first is 1,
        // so the values in a must turn up in s[1]. Each scalar differs between a and b, and the
        // wblpf values also differ between receive and transmit, so a crossed assignment fails a
        // check.
        FakeSearchOutput& a = g_fakeSearch.out[0];
        FakeSearchOutput& b = g_fakeSearch.out[1];
        a.rxRow = markerRow(10);
        a.txRow = markerRow(40);
        a.rxRipple = 0.11;
        a.txRipple = 0.12;
        a.hb34 = 3;
        a.hb56 = 5;
        a.rxWblpf = 1;
        a.txWblpf = 2;
        b.rxRow = markerRow(70);
        b.txRow = markerRow(100);
        b.rxRipple = 0.21;
        b.txRipple = 0.22;
        b.hb34 = 4;
        b.hb56 = 6;
        b.rxWblpf = 2;
        b.txWblpf = 1;

        TalvikBlueprint bp;
        // The two rates serve as channel labels: the fake records them, which tells whose
        // configuration arrived at A and whose at B.
        bp.rxChannels[0].samplingRate_Hz(10000000);
        bp.rxChannels[1].samplingRate_Hz(20000000);
        bp.rxChannels[0].enabled(k.enabled[0]);
        bp.txChannels[0].enabled(k.enabled[1]);
        bp.rxChannels[1].enabled(k.enabled[2]);
        bp.txChannels[1].enabled(k.enabled[3]);

        FilterDesigner d;
        DesignCriteria criteria;
        criteria.targetRipple(0.4);
        std::array<ChannelConfig, 2> configs;
        std::array<ClockSummary, 2> s;
        // Has to come before Clocks_Calculate, which takes the configs filled here.
        ASSERT_EQ(d.ChannelConfigs_Intialize(configs, bp), 0);
        MessageWatch w;
        ASSERT_EQ(d.Clocks_Calculate(s, configs, criteria), 0);
        EXPECT_EQ(w.onlyError(), "");
        EXPECT_EQ(g_fakeSearch.calls, 1);
        // Exact comparison of doubles works because the ripple only has to be passed through, not
        // computed.
        EXPECT_EQ(g_fakeSearch.seenCriteria.targetRipple, 0.4);

        const std::size_t first = k.first;
        const std::size_t second = 1 - k.first;
        EXPECT_EQ(g_fakeSearch.seen[0].rxSamplingRate_Hz, first == 0 ? 10000000u : 20000000u);
        EXPECT_EQ(g_fakeSearch.seen[1].rxSamplingRate_Hz, second == 0 ? 10000000u : 20000000u);
        // The summaries are indexed by channel while the script is indexed by position, so first
        // and second translate between the two.
        EXPECT_EQ(firstBytes(s[first].rxDataPath()), a.rxRow);
        EXPECT_EQ(firstBytes(s[first].txDataPath()), a.txRow);
        EXPECT_EQ(firstBytes(s[second].rxDataPath()), b.rxRow);
        EXPECT_EQ(firstBytes(s[second].txDataPath()), b.txRow);
        EXPECT_EQ(s[first].ripple_rx(), 0.11);
        EXPECT_EQ(s[first].ripple_tx(), 0.12);
        EXPECT_EQ(s[second].ripple_rx(), 0.21);
        EXPECT_EQ(s[second].ripple_tx(), 0.22);
        // The search yields one hb34 and one hb56 per channel, and they are checked on the receive
        // path only; wblpf comes separately for each direction.
        EXPECT_EQ(s[first].rxDataPath().hb34(), 3);
        EXPECT_EQ(s[first].rxDataPath().hb56(), 5);
        EXPECT_EQ(s[first].rxDataPath().wblpf(), 1);
        EXPECT_EQ(s[first].txDataPath().wblpf(), 2);
        EXPECT_EQ(s[second].rxDataPath().hb34(), 4);
        EXPECT_EQ(s[second].rxDataPath().hb56(), 6);
        EXPECT_EQ(s[second].rxDataPath().wblpf(), 2);
        EXPECT_EQ(s[second].txDataPath().wblpf(), 1);
        // No channel filter: the preprocessor takes factor 1.
        EXPECT_EQ(s[first].txDataPath().preprocessorInterpolation(), 1);
        EXPECT_EQ(s[second].txDataPath().preprocessorInterpolation(), 1);
    }
}

TEST_F(Design, SearchStatusMessages)
{
    // Each of these non-zero statuses must turn into a return value of 255 with exactly one
    // message. Values without a text of their own, positive ones included, share the generic
    // message.
    const struct
    {
        std::int8_t status;
        const char* message;
    } cases[] = {
        {-1, "Target ripple not met"},
        {-2, "Sampling rate not possible"},
        {-3, "Sampling rate not possible due to algorithm constraints"},
        {-4, "Sample rates between Rx1 <-> Rx2, and Tx1 <-> Tx2 are not the same"},
        {-5, "VLIF not avaible due to modes selected (Stock profiles do not support VLIF)"},
        {-6, "Arbitrary response verification not available in MIMO mode"},
        {-7, "LIF/VLIF or HB22/WBLPF variation not available (Known case: hb22_wblpf_rx1=1, lif_vlif_rxX=2)"},
        {-8, "Unknown error."},
        {1, "Unknown error."},
        {-128, "Unknown error."},
    };
    for (const auto& k : cases) {
        SetUp();
        g_fakeSearch.status = k.status;
        g_fakeSearch.writeOutputs = k.status == -1;  // -1 still writes its chains
        TalvikBlueprint bp;
        bp.rxChannels[0].enabled(true);
        FilterDesigner d;
        MessageWatch w;
        // The status is widened to int for the failure text, since an int8_t would be streamed as
        // a character.
        EXPECT_EQ(d.DataPaths_Calculate(bp, DesignCriteria(), false), 255) << int(k.status);
        EXPECT_EQ(w.onlyError(), k.message) << int(k.status);
        // Holds for -1 too, where the search did deliver rows: a result that misses the ripple
        // target must not reach the blueprint.
        EXPECT_FALSE(bp.rxChannels[0].dataPath().isDesigned());
    }
}

TEST_F(Design, LowRateLoweringRestoringAndOverrides)
{
    // Names the override list a path should receive: none, k96k or k144k.
    enum Expect { None, O96, O144 };
    struct Case
    {
        const char* name;
        std::array<std::uint32_t, 4> rate;  // rx1, rx2, tx1, tx2
        std::array<bool, 4> enabled;
        // Sets byte 16 of that path's scripted row to 1. A 96 kHz path whose row already has this
        // is expected to come back without overrides.
        std::array<bool, 4> byte16IsOne;
        bool lowRate;
        // Rates the search should be given, which may be lower than those the blueprint holds.
        std::array<std::uint32_t, 4> searched;
        std::array<Expect, 4> overrides;
    };
    // Fills the slots that should not count as low rate, so isLowRate() depends on the remaining
    // ones.
    const std::uint32_t M = 30720000;
    // Within one direction, a 96000/144000 pair is searched as 96000/96000, provided the 144000
    // side is enabled. Next to 30720000, 144000 is searched unchanged. The override list follows
    // the blueprint's rate and not the searched one: in the first case rx2 is searched at 96000
    // but still gets the 144k list. A disabled path gets no overrides, even if its rate caused the
    // lowering.
    const Case cases[] = {
        {"rx 96k + 144k", {96000, 144000, M, M}, {true, true, false, false}, {false, false, false, false}, true,
         {96000, 96000, M, M}, {O96, O144, None, None}},
        {"rx 96k chain already ends at stage 16", {96000, 144000, M, M}, {true, true, false, false},
         {true, false, false, false}, true, {96000, 96000, M, M}, {None, O144, None, None}},
        {"rx 144k partner disabled", {96000, 144000, M, M}, {true, false, false, false},
         {false, false, false, false}, false, {96000, 144000, M, M}, {None, None, None, None}},
        {"rx 96k disabled lowers an enabled 144k partner", {96000, 144000, M, M}, {false, true, false, false},
         {false, false, false, false}, true, {96000, 96000, M, M}, {None, O144, None, None}},
        {"24k has no list", {24000, M, M, M}, {true, false, false, false}, {false, false, false, false}, true,
         {24000, M, M, M}, {None, None, None, None}},
        {"48k has no list", {M, 48000, M, M}, {false, false, false, false}, {false, false, false, false}, false,
         {M, 48000, M, M}, {None, None, None, None}},
        {"48k enabled", {M, M, 48000, M}, {false, false, true, false}, {false, false, false, false}, true,
         {M, M, 48000, M}, {None, None, None, None}},
        {"144k alone", {M, 144000, M, M}, {false, true, false, false}, {false, false, false, false}, true,
         {M, 144000, M, M}, {None, O144, None, None}},
        {"tx 144k + 96k", {M, M, 144000, 96000}, {false, false, true, true}, {false, false, false, false}, true,
         {M, M, 96000, 96000}, {None, None, O144, O96}},
        {"tx 96k chain already ends at stage 16", {M, M, 144000, 96000}, {false, false, true, true},
         {false, false, false, true}, true, {M, M, 96000, 96000}, {None, None, O144, None}},
        {"rx and tx lowered together", {144000, 96000, 96000, 144000}, {true, true, true, true},
         {false, false, false, false}, true, {96000, 96000, 96000, 96000}, {O144, O96, O96, O144}},
    };
    for (const Case& k : cases) {
        SetUp();
        TalvikBlueprint bp;
        // The arrays are ordered rx1, rx2, tx1, tx2 here, so transmit entries sit at 2 + i. The
        // enabled array of the channel order test above uses rx1, tx1, rx2, tx2 instead.
        for (std::size_t i = 0; i < 2; ++i) {
            bp.rxChannels[i].samplingRate_Hz(k.rate[i]);
            bp.rxChannels[i].enabled(k.enabled[i]);
            bp.txChannels[i].samplingRate_Hz(k.rate[2 + i]);
            bp.txChannels[i].enabled(k.enabled[2 + i]);
        }
        // Channel 1 is always handed over first here unless it is idle.
        const bool swapped = !k.enabled[0] && !k.enabled[2];
        Row rows[4];  // by channel: rx1, rx2, tx1, tx2
        for (std::size_t p = 0; p < 4; ++p) {
            // Gives bases 20, 50, 80 and 110, so byte 16 is 36, 66, 96 or 126 and equals 1 only
            // where the case asks for it.
            rows[p] = markerRow(static_cast<std::uint8_t>(20 + 30 * p));
            if (k.byte16IsOne[p])
                rows[p][16] = 1;
        }
        // With rx1 and tx1 both idle, channel 2 is handed over as A, so its rows must be scripted
        // in out[0] and those of channel 1 in out[1]. Otherwise each row would come back on the
        // wrong channel.
        const std::size_t posOf[2] = {swapped ? 1u : 0u, swapped ? 0u : 1u};  // channel -> A/B
        for (std::size_t ch = 0; ch < 2; ++ch) {
            g_fakeSearch.out[posOf[ch]].rxRow = rows[ch];
            g_fakeSearch.out[posOf[ch]].txRow = rows[2 + ch];
        }

        FilterDesigner d;
        std::array<ChannelConfig, 2> configs;
        std::array<ClockSummary, 2> s;
        ASSERT_EQ(d.ChannelConfigs_Intialize(configs, bp), 0) << k.name;
        // The flag is already settled here, before the search has run.
        EXPECT_EQ(d.isLowRate(), k.lowRate) << k.name;
        for (std::size_t i = 0; i < 2; ++i) {
            // The lowered rate lives on in the configs, while the blueprint must show the original
            // rate again once the call returns.
            EXPECT_EQ(configs[i].channelConfig()->rxSamplingRate_Hz, k.searched[i]) << k.name;
            EXPECT_EQ(configs[i].channelConfig()->txSamplingRate_Hz, k.searched[2 + i]) << k.name;
            // The caller's rates (and the interface rates that follow them) are back.
            EXPECT_EQ(bp.rxChannels[i].samplingRate_Hz(), k.rate[i]) << k.name;
            EXPECT_EQ(bp.rxChannels[i].ssiInterfaceRate_Hz(), k.rate[i]) << k.name;
            EXPECT_EQ(bp.txChannels[i].samplingRate_Hz(), k.rate[2 + i]) << k.name;
            EXPECT_EQ(bp.txChannels[i].ssiInterfaceRate_Hz(), k.rate[2 + i]) << k.name;
        }

        MessageWatch w;
        ASSERT_EQ(d.Clocks_Calculate(s, configs, DesignCriteria()), 0) << k.name;
        EXPECT_EQ(w.onlyError(), "") << k.name;
        for (std::size_t p = 0; p < 4; ++p) {
            // Example: path 1 of the first case starts from base 50 and takes k144k, so bytes 5,
            // 10, 14 and 16 change from 55, 60, 64 and 66 to 1, 10, 2 and 1.
            const Row expected = k.overrides[p] == O96    ? withOverrides(rows[p], k96k)
                                 : k.overrides[p] == O144 ? withOverrides(rows[p], k144k)
                                                          : rows[p];
            const Row got = p < 2 ? firstBytes(s[p].rxDataPath()) : firstBytes(s[p - 2].txDataPath());
            EXPECT_EQ(got, expected) << k.name << " path " << p;
        }
    }
}

TEST_F(Design, NineSixMegaRejection)
{
    struct Case
    {
        const char* name;
        std::size_t channel;
        // A plain function pointer is enough because the lambdas capture nothing. It runs after
        // the common setup, so it changes just the settings it names and leaves the rest of the
        // rejected combination in place.
        void (*tweak)(TalvikBlueprint&);
        bool rejected;
    };
    // The untouched setup is rejected on either channel. Each later row breaks one condition, and
    // the design must then go through, which shows that the rejection needs all of these
    // conditions together.
    const Case cases[] = {
        {"channel 1", 0, [](TalvikBlueprint&) {}, true},
        {"channel 2", 1, [](TalvikBlueprint&) {}, true},
        {"tx double data rate", 0, [](TalvikBlueprint& b) { b.txChannels[0].ssiDataRate(SsiDataRate(1)); }, false},
        {"rx two lanes", 0, [](TalvikBlueprint& b) { b.rxChannels[0].ssiNumLane(cvn_talvik_SsiNumLane(1)); }, false},
        {"tx LVDS", 0, [](TalvikBlueprint& b) { b.txChannels[0].ssiType(cvn_talvik_SsiType(2)); }, false},
        {"tx disabled", 0, [](TalvikBlueprint& b) { b.txChannels[0].enabled(false); }, false},
        {"rx interface rate 19.2 MHz", 0, [](TalvikBlueprint& b) { b.rxChannels[0].ssiInterfaceRate_Hz(19200000); },
         false},
        {"tx at 9.6 MHz, rx at 4.8 MHz", 0,
         [](TalvikBlueprint& b) {
             // The order matters: setting the sampling rate moves the interface rate along with
             // it, so the interface rate has to be put back to 9.6 MHz afterwards. The case shows
             // that a matching interface rate alone does not cause the rejection.
             b.rxChannels[0].samplingRate_Hz(4800000);
             b.rxChannels[0].ssiInterfaceRate_Hz(9600000);
         },
         false},
        // A low-rate channel elsewhere skips the check.
        {"with a 24k channel", 0,
         [](TalvikBlueprint& b) {
             b.rxChannels[1].enabled(true);
             b.rxChannels[1].samplingRate_Hz(24000);
         },
         false},
    };
    for (const Case& k : cases) {
        SetUp();
        TalvikBlueprint bp;
        // The casts give the braced list a single element type, so one loop can set up the receive
        // and the transmit channel.
        for (ChannelBlueprint* ch : {static_cast<ChannelBlueprint*>(&bp.rxChannels[k.channel]),
                                     static_cast<ChannelBlueprint*>(&bp.txChannels[k.channel])}) {
            ch->enabled(true);
            ch->samplingRate_Hz(9600000);
            ch->ssiType(cvn_talvik_SsiType(1));
            ch->ssiNumLane(cvn_talvik_SsiNumLane(2));
            ch->ssiDataRate(SsiDataRate(0));
        }
        k.tweak(bp);
        FilterDesigner d;
        MessageWatch w;
        // Passing true asks for the clocks only, so this rejection applies even when no paths are
        // to be written.
        EXPECT_EQ(d.DataPaths_Calculate(bp, DesignCriteria(), true), k.rejected ? 255 : 0) << k.name;
        EXPECT_EQ(w.onlyError(), k.rejected ? "Unable to create profile." : "") << k.name;
        // Holds for the rejected cases as well: the rejection does not spare the search call.
        EXPECT_EQ(g_fakeSearch.calls, 1) << k.name;
    }
}

// A low-rate channel skips the 9.6 MHz rejection, so a flag left over from the first design would
// let the second one pass.
TEST_F(Design, ReusedDesignerForgetsEarlierLowRate)
{
    TalvikBlueprint lowRate;
    lowRate.rxChannels[0].enabled(true);
    lowRate.rxChannels[0].samplingRate_Hz(48000);

    // The same combination as in the rejection test, except that the data rate is left at its
    // default.
    TalvikBlueprint nineSix;
    for (ChannelBlueprint* ch : {static_cast<ChannelBlueprint*>(&nineSix.rxChannels[0]),
                                 static_cast<ChannelBlueprint*>(&nineSix.txChannels[0])}) {
        ch->enabled(true);
        ch->samplingRate_Hz(9600000);
        ch->ssiType(cvn_talvik_SsiType(1));
        ch->ssiNumLane(cvn_talvik_SsiNumLane(2));
    }

    FilterDesigner d;
    ASSERT_EQ(d.DataPaths_Calculate(lowRate, DesignCriteria(), true), 0);
    EXPECT_TRUE(d.isLowRate());
    // Created after the first design, so that the check below concerns the second one.
    MessageWatch w;
    EXPECT_EQ(d.DataPaths_Calculate(nineSix, DesignCriteria(), true), 255);
    EXPECT_FALSE(d.isLowRate());
    EXPECT_EQ(w.onlyError(), "Unable to create profile.");
}

namespace {

// Receive and transmit channel 1 at 61.44 MS/s, designed by the fake with a
// factor of 3 on each path: system clock 184.32 MHz.
TalvikBlueprint sixtyOneBlueprint()
{
    TalvikBlueprint bp;
    bp.rxChannels[0].enabled(true);
    bp.rxChannels[0].samplingRate_Hz(61440000);
    bp.rxChannels[0].rfChannelBandwidth_Hz(40000000);
    bp.txChannels[0].enabled(true);
    bp.txChannels[0].samplingRate_Hz(61440000);
    bp.txChannels[0].rfChannelBandwidth_Hz(40000000);
    return bp;
}

// Has to follow SetUp, which would wipe the script. searchRow(6, 2, {3}) yields the bytes 6, 2, 3
// and then fifteen ones, so the stage factors multiply to 3.
void scriptFactorThree()
{
    g_fakeSearch.out[0].rxRow = searchRow(6, 2, {3});
    g_fakeSearch.out[0].txRow = searchRow(3, 1, {3});
    g_fakeSearch.out[0].hb34 = 4;
    g_fakeSearch.out[0].hb56 = 6;
    // Differs on purpose from the 1 that the full design test expects at the end, which makes the
    // final refresh visible.
    g_fakeSearch.out[0].rxWblpf = 2;
    g_fakeSearch.out[0].txWblpf = 2;
    // Position B keeps all-zero rows and gets huge ripples. Designs scripted this way are still
    // expected to succeed, so B's ripple must not fail them.
    g_fakeSearch.out[1].rxRipple = 1000000.0;
    g_fakeSearch.out[1].txRipple = 1000000.0;
}

}  // namespace

TEST_F(Design, FullDesignWritesEnabledPathsAndRefreshes)
{
    scriptFactorThree();
    TalvikBlueprint bp = sixtyOneBlueprint();
    // A disabled channel keeps whatever path it had.
    RxDataPath<unsigned char>::Entries marker{};
    // Position B's scripted row is all zero, so a design that wrote to this disabled channel would
    // turn the 9 into 0.
    marker[2] = 9;
    bp.rxChannels[1].dataPathDeserialize(marker);

    FilterDesigner d;
    MessageWatch w;
    ASSERT_EQ(d.DataPaths_Calculate(bp, DesignCriteria(), false), 0);
    EXPECT_EQ(w.onlyError(), "");
    EXPECT_TRUE(bp.isDesigned());

    const RxDataPath<unsigned char>& rx = bp.rxChannels[0].dataPath();
    EXPECT_EQ(firstBytes(rx), searchRow(6, 2, {3}));
    EXPECT_EQ(rx.decimation(), 3u);
    // Unlike wblpf, hb34 and hb56 keep the values the search delivered.
    EXPECT_EQ(rx.hb34(), 4);
    EXPECT_EQ(rx.hb56(), 6);
    // Re-derived from the blueprint's own settings by the final refresh.
    EXPECT_EQ(rx.sincMux(), 6);
    EXPECT_EQ(rx.hb012(), 1);
    // The search delivered 2, so a 1 here comes from the refresh.
    EXPECT_EQ(rx.wblpf(), 1);
    EXPECT_EQ(bp.rxChannels[0].systemClockFrequency_Hz(), 184320000u);

    const TxDataPath<unsigned char>& tx = bp.txChannels[0].dataPath();
    EXPECT_EQ(firstBytes(tx), searchRow(3, 1, {3}));
    EXPECT_EQ(tx.interpolation(), 3u);
    EXPECT_EQ(tx.preprocessorInterpolation(), 1);
    EXPECT_EQ(tx.int3sinc3(), 2);  // wide band at ADC rate 3: DAC rate 3
    EXPECT_EQ(tx.wblpf(), 1);
    EXPECT_FALSE(tx.dirty());
    // Must equal the receive side: 61.44 MHz times 3 on both paths gives one common system clock.
    EXPECT_EQ(bp.txChannels[0].systemClockFrequency_Hz(), 184320000u);

    EXPECT_EQ(bp.rxChannels[1].dataPath().serialize()[2], 9);
    EXPECT_FALSE(bp.txChannels[1].dataPath().isDesigned());
}

TEST_F(Design, FullDesignFailuresAfterTheSearch)
{
    struct Case
    {
        const char* name;
        void (*tweak)(TalvikBlueprint&);
        std::string message;
    };
    // The search succeeds in each case and a later step fails. At 30.72 MHz the transmit side
    // needs 92.16 MHz against 184.32 MHz on receive. An interface rate of 92.16 MHz is 1.5 times
    // the sampling rate. A preprocessor factor of 2 cannot be taken from a chain whose only factor
    // is 3.
    const Case cases[] = {
        {"no common clock", [](TalvikBlueprint& b) { b.txChannels[0].samplingRate_Hz(30720000); },
         "No common system clock can be found"},
        {"ssi", [](TalvikBlueprint& b) { b.rxChannels[0].ssiInterfaceRate_Hz(92160000); },
         "SSI interface rate and sampling rate specified for Rx1 must have an integer ratio."},
        {"preprocessor factor not in the chain",
         [](TalvikBlueprint& b) {
             b.txChannels[0].channelFilterType(ChannelFilterType(1));
             b.txChannels[0].channelFilterInterpolation(ChannelFilterInterpolation(2));
         },
         "Current configuration does not support a preprocessor interpolation of 2."},
        {"processor clock divisor 0",
         [](TalvikBlueprint& b) { b.processorClockDivisor(ProcessorClockDivisor(0)); },
         "Processor clock divisor 0 not supported: the processor clock cannot be derived from the system clock."},
    };
    for (const Case& k : cases) {
        SetUp();
        scriptFactorThree();
        TalvikBlueprint bp = sixtyOneBlueprint();
        k.tweak(bp);
        FilterDesigner d;
        MessageWatch w;
        EXPECT_EQ(d.DataPaths_Calculate(bp, DesignCriteria(), false), 255) << k.name;
        EXPECT_EQ(w.onlyError(), k.message) << k.name;
        // A failure at this stage must leave neither path written, even if only one direction
        // caused it.
        EXPECT_FALSE(bp.rxChannels[0].dataPath().isDesigned()) << k.name;
        EXPECT_FALSE(bp.txChannels[0].dataPath().isDesigned()) << k.name;
    }
}

TEST_F(Design, UpdateStatusIsPassedOn)
{
    scriptFactorThree();
    TalvikBlueprint bp = sixtyOneBlueprint();
    // Shared ownership lets the test read the call count after the blueprint has been given the
    // feature.
    auto feature = std::make_shared<StopFeature>(9);
    bp.Feature_Add("stop", feature);
    FilterDesigner d;
    // The feature's own status comes back unchanged instead of being folded into 255.
    EXPECT_EQ(d.DataPaths_Calculate(bp, DesignCriteria(), false), 9);
    EXPECT_EQ(feature->calls, 1);
    // The paths were written before the update ran.
    EXPECT_TRUE(bp.rxChannels[0].dataPath().isDesigned());
}

TEST_F(Design, ClocksOnlyWritesNoPathsAndSkipsClockChecks)
{
    scriptFactorThree();
    TalvikBlueprint bp = sixtyOneBlueprint();
    bp.txChannels[0].samplingRate_Hz(30720000);  // would have no common clock
    FilterDesigner d;
    MessageWatch w;
    // With false as the last argument the same rates fail with 255, as the failure table above
    // shows. Clocks-only mode accepts them.
    EXPECT_EQ(d.DataPaths_Calculate(bp, DesignCriteria(), true), 0);
    EXPECT_EQ(w.onlyError(), "");
    EXPECT_FALSE(bp.rxChannels[0].dataPath().isDesigned());
    EXPECT_FALSE(bp.txChannels[0].dataPath().isDesigned());
}

TEST_F(Design, ViabilityLeavesTheBlueprintAlone)
{
    // A low-rate pair, so that the design would lower and restore a rate.
    // Built twice: a copy would already re-derive the receive selections.
    auto fill = [](TalvikBlueprint& b) {
        b.rxChannels[0].enabled(true);
        b.rxChannels[0].samplingRate_Hz(96000);
        b.rxChannels[1].enabled(true);
        b.rxChannels[1].samplingRate_Hz(144000);
        // Gives the comparison a DAC rate set by the test, so a design that rewrote it on the
        // caller's blueprint would show.
        b.txChannels[0].dacRate(DacRate(1));
    };
    TalvikBlueprint bp;
    fill(bp);
    TalvikBlueprint before;
    fill(before);

    // Compares just the state a design could disturb here: paths, receive rates and DAC rates. A
    // change to any other setting would not be noticed.
    auto sameAs = [&](const TalvikBlueprint& b) {
        for (std::size_t i = 0; i < 2; ++i) {
            if (b.rxChannels[i].dataPath().serialize() != before.rxChannels[i].dataPath().serialize() ||
                b.txChannels[i].dataPath().serialize() != before.txChannels[i].dataPath().serialize() ||
                b.rxChannels[i].samplingRate_Hz() != before.rxChannels[i].samplingRate_Hz() ||
                b.rxChannels[i].ssiInterfaceRate_Hz() != before.rxChannels[i].ssiInterfaceRate_Hz() ||
                b.txChannels[i].dacRate() != before.txChannels[i].dacRate())
                return false;
        }
        return true;
    };

    scriptFactorThree();
    EXPECT_TRUE(bp.isViable());
    EXPECT_EQ(g_fakeSearch.seenCriteria.isResponseIgnored, 2);
    // rx1 is enabled, so channel 1 is A and seen[1] belongs to channel 2, whose 144000 reached the
    // search as 96000.
    EXPECT_EQ(g_fakeSearch.seen[1].rxSamplingRate_Hz, 96000u);  // the copy was lowered
    EXPECT_TRUE(sameAs(bp));

    // Drops the factor 3 script, so the second half starts from a clean fake and covers the
    // failing search.
    SetUp();
    g_fakeSearch.status = -2;
    g_fakeSearch.writeOutputs = false;
    MessageWatch w;
    EXPECT_FALSE(bp.isViable());
    EXPECT_EQ(w.onlyError(), "Sampling rate not possible");
    // A failed search must restore or spare the caller's rates just as a successful one does.
    EXPECT_TRUE(sameAs(bp));
}
