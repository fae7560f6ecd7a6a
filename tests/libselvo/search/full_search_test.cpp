// The two-channel modelled search through a stub scorer: the per-clock best
// chain, the clock walk, pairing, statuses and what is recorded.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SetFixture.h"
#include "SearchObjects.h"
#include "StubScorer.h"
#include "search/FullSearch.h"
#include "search/PathResponse.h"

using namespace selvo;

namespace {

MimoSearchInput input(double rxRate, double txRate, double bandwidth, std::uint8_t ignored = 0)
{
    MimoSearchInput in{};
    in.isResponseIgnored = ignored;
    for (int ch = 0; ch < 2; ++ch) {
        in.rate[2 * ch] = rxRate;
        in.rate[2 * ch + 1] = txRate;
        in.bandwidth[2 * ch] = bandwidth;
        in.bandwidth[2 * ch + 1] = bandwidth;
        in.rxWblpfSelect[ch] = 2.0;
        in.txWblpfSelect[ch] = 2.0;
    }
    return in;
}

MimoSearchResult fresh()
{
    MimoSearchResult out{};
    out.bestMimoRipple = 1000000.0;
    for (double& r : out.ripple) r = 1000000.0;
    return out;
}

MimoSearchResult fullSearch(Clocking& c, StubScorer& s, const MimoSearchInput& in)
{
    MimoSearchResult out = fresh();
    Clocking_FullSearch(c, s, in, out);
    return out;
}

double clockOf(const ScoredCandidate& k) { return k.converterRate_Hz / (k.factors[0] * k.factors[1]); }

double ratioOf(const ScoredCandidate& k)
{
    double p = 1.0;
    for (int s = 1; s <= 16; ++s) p *= stageOf(k, s);
    return p;
}

}  // namespace

// ---- per-clock best chain ----

TEST(BestPathResponse, NoCandidateGivesTheStartValues)
{
    // Ratio 6 with front 3 at 6 x 30 MHz: 60 MHz after the front end, above the limit.
    const PermutationSet set = makeSet({{{3, 1, 1, 2}}});
    for (std::uint8_t mode : {0, 2, 3}) {
        Clocking c = twoChannelObject(mode);
        c.isDebug = true;
        StubScorer s;
        PathResponse p;
        testing::internal::CaptureStdout();
        Clocking_GetBestPathResponse(c, Direction::Receive, s, set, 6, 30e6 * 1.2, 20e6, nullptr, p);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << int(mode);
        EXPECT_EQ(p.count, 0.0) << int(mode);
        EXPECT_EQ(p.estimate, mode == 0 ? 0.0 : -1.0) << int(mode);
        EXPECT_TRUE(s.scored.empty());
    }
}

TEST(BestPathResponse, BandwidthModeTakesTheFirstWidestRow)
{
    const PermutationSet set = makeSet({
        {{3, 1, 1, 2}, {}, {0.0}},       // estimate 0: never taken
        {{3, 1, 1, 1, 2}, {}, {0.5}},    // first of the widest
        {{3, 1, 1, 1, 1, 2}, {}, {0.5}}, // equal, later
        {{3, 1, 1, 1, 1, 1, 2}, {}, {0.25}},
    });
    Clocking c = twoChannelObject(0);
    StubScorer s;
    PathResponse p;
    Clocking_GetBestPathResponse(c, Direction::Receive, s, set, 6, 30e6, 20e6, nullptr, p);
    EXPECT_EQ(p.count, 1.0);
    EXPECT_EQ(p.estimate, 0.5 * 180e6);
    ASSERT_EQ(s.scored.size(), 1u);
    EXPECT_EQ(stageOf(s.scored[0], 5), 2.0);
    EXPECT_EQ(p.best.bestSetRow, 1u);
}

TEST(BestPathResponse, RscicFirstPasses)
{
    // Twelve candidates whose stage-9 factor changes at rows 4 and 9.
    std::vector<SetRow> rows;
    for (int i = 1; i <= 12; ++i) {
        const double rscic = i < 4 ? 2.0 : (i < 9 ? 3.0 : 4.0);
        rows.push_back({{3, 1, 1, 1, 1, 1, 1, 1, rscic, 1, 1, 1, 1, 1, 1, static_cast<double>(i)}});
    }
    // Every row gets ratio 72 x i; the divider is per row, so screen one row set by hand.
    const PermutationSet set = makeSet(rows);
    const struct {
        const char* name;
        double bestRscic;
        std::vector<double> scored;  // stage-16 values in scoring order
    } cases[] = {
        {"best head 4", 3.0, {1, 4, 9, 4, 5, 6, 7, 8, 9}},
        {"best head 9", 4.0, {1, 4, 9, 9, 10, 11, 12}},
    };
    for (const auto& k : cases) {
        // Make all twelve one divider: give them one ratio.
        PermutationSet same = set;
        for (double& r : same.overallRatios) r = 36.0;
        Clocking c = twoChannelObject(2);
        StubScorer s;
        const double best = k.bestRscic;
        s.rule = [best](const ScoredCandidate& sc) { return stageOf(sc, 9) == best ? 0.1 : 0.5; };
        PathResponse p;
        Clocking_GetBestPathResponse(c, Direction::Receive, s, same, 36, 5e6, 2e6, nullptr, p);
        std::vector<double> order;
        for (const ScoredCandidate& sc : s.scored) order.push_back(stageOf(sc, 16));
        EXPECT_EQ(order, k.scored) << k.name;
        EXPECT_EQ(s.begun.size(), 2u) << k.name;
    }
    // One stage-9 value: a single pass over every row.
    PermutationSet one = makeSet({{{3, 1, 1, 2}}, {{3, 1, 1, 1, 2}}, {{3, 1, 1, 1, 1, 2}}});
    Clocking c = twoChannelObject(2);
    StubScorer s;
    PathResponse p;
    Clocking_GetBestPathResponse(c, Direction::Transmit, s, one, 6, 30e6, 20e6, nullptr, p);
    EXPECT_EQ(s.scored.size(), 3u);
    EXPECT_EQ(s.begun.size(), 1u);
}

// ---- the full search ----

TEST(FullSearch, UnsupportedCasesPrintAlways)
{
    const struct {
        const char* name;
        bool second;
        double lowIf2, rxWblpf2;
        const char* text;
    } cases[] = {
        {"second channel", true, 0, 2, "Arbitrary response verification is not supported for MIMO Mode\n"},
        {"lowIfMode differs", false, 1, 2,
         "Arbitrary response verification is not supported for MIMO Mode with VLIF differences\n"},
        {"receive WBLPF differs", false, 0, 0,
         "Arbitrary response verification is not supported for MIMO Mode with VLIF differences\n"},
    };
    for (const auto& k : cases) {
        Clocking c = twoChannelObject(2);
        c.isSecondChannelUsed = k.second;
        MimoSearchInput in = input(30720000, 30720000, 25e6);
        in.lowIfMode[1] = k.lowIf2;
        in.rxWblpfSelect[1] = k.rxWblpf2;
        StubScorer s;
        testing::internal::CaptureStdout();
        const MimoSearchResult out = fullSearch(c, s, in);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), k.text) << k.name;
        EXPECT_EQ(out.status, -6.0) << k.name;
        EXPECT_TRUE(s.scored.empty()) << k.name;
    }
}

TEST(FullSearch, BandLabelFromTheTransmitRate)
{
    const struct {
        double rxRate, txRate;
        char label;
    } cases[] = {{1250000, 1250000, 'W'}, {1249999, 1249999, 'N'}, {1000000, 2000000, 'W'}};
    for (const auto& k : cases) {
        Clocking c = twoChannelObject(2);
        StubScorer s;
        fullSearch(c, s, input(k.rxRate, k.txRate, k.rxRate / 2));
        EXPECT_EQ(c.bandText[0], k.label) << k.txRate;
        EXPECT_EQ(c.bandText[1], 'B');
        EXPECT_EQ(&Clocking_SelectPermutations(c, Direction::Receive),
                  k.label == 'N' ? &c.rx.sets->narrowbandSet : &c.rx.sets->fullSet);
    }
    // Unbifurcated: the full set whatever the label.
    Clocking c = twoChannelObject(2);
    c.tx.isSearchBifurcated = false;
    StubScorer s;
    fullSearch(c, s, input(1000000, 1000000, 500000));
    EXPECT_EQ(&Clocking_SelectPermutations(c, Direction::Transmit), &c.tx.sets->fullSet);
    EXPECT_EQ(&Clocking_SelectPermutations(c, Direction::Receive), &c.rx.sets->narrowbandSet);
}

TEST(FullSearch, OneCommonClockPairsItsDividers)
{
    // Receive 30.72 MHz, transmit 61.44 MHz, window 150-200 MHz: only 184.32 MHz
    // (transmit divider 3, receive divider 6) is common.
    Clocking c = twoChannelObject(2, 150e6, 200e6);
    StubScorer s;
    const MimoSearchResult out = fullSearch(c, s, input(30720000, 61440000, 20e6));
    ASSERT_FALSE(s.scored.empty());
    for (const ScoredCandidate& k : s.scored) {
        EXPECT_EQ(clockOf(k), 184320000.0);
        EXPECT_EQ(ratioOf(k), k.transmit ? 3.0 : 6.0);
        EXPECT_EQ(stageOf(k, 1) * stageOf(k, 2) * stageOf(k, 3), 3.0);  // the only shared front ratio
    }
    EXPECT_EQ(out.status, 0.0);
    EXPECT_TRUE(out.modelled);
    EXPECT_EQ(out.paths.chain[kTx1][0], 3.0);
}

TEST(FullSearch, StatusesWithoutScoring)
{
    const struct {
        const char* name;
        double rxRate, txRate;
        std::uint8_t ignored, mode;
        double status;
    } cases[] = {
        // 184.32 MHz common; receive ratio 6 (front 3), transmit ratio 8 (front 4): no pair.
        {"no pair, minimise", 30720000, 23040000, 0, 2, -3.0},
        {"no pair, target", 30720000, 23040000, 0, 1, -1.0},
        {"no pair, clocks only", 30720000, 23040000, 2, 2, -3.0},
        {"usable clock, first-clock check", 30720000, 23040000, 1, 2, 0.0},
        // 175 MHz common, but no permutation has ratio 7 or 5.
        {"no usable clock, first-clock check", 25000000, 35000000, 1, 2, -3.0},
        // No common clock at all.
        {"no common clock, minimise", 30720000, 25000000, 0, 2, -2.0},
        {"no common clock, target", 30720000, 25000000, 0, 1, -1.0},
        {"no common clock, first-clock check", 30720000, 25000000, 1, 2, -2.0},
        {"no common clock, clocks only", 30720000, 25000000, 2, 2, -2.0},
        // A pair exists; clocks only: visited, not scored.
        {"pair, clocks only", 30720000, 30720000, 2, 2, 0.0},
        {"pair, first-clock check", 30720000, 30720000, 1, 2, 0.0},
    };
    for (const auto& k : cases) {
        Clocking c = twoChannelObject(k.mode);
        StubScorer s;
        const MimoSearchResult out = fullSearch(c, s, input(k.rxRate, k.txRate, 10e6, k.ignored));
        EXPECT_EQ(out.status, k.status) << k.name;
        if (k.ignored != 0) {
            EXPECT_TRUE(s.scored.empty()) << k.name;
            EXPECT_FALSE(out.modelled) << k.name;
        }
        if (!out.modelled) {
            for (int i = 0; i < kChainStages; ++i) ASSERT_EQ(out.paths.chain[kRx1][i], 0.0) << k.name;
            EXPECT_EQ(out.ripple[kRx1], 1000000.0) << k.name;
            EXPECT_EQ(out.ripple[kTx1], 1000000.0) << k.name;
        }
    }
}

TEST(FullSearch, RecordingPairsAndStopping)
{
    // 7.68 MHz both ways: transmit dividers 21..26 meet receive ones; ratio 24
    // (front 3) is the only one both sets hold.
    const double rate = 7680000;
    {
        // Equal MIMO ripples: the first pair stays. Ripples reported are the pair's own.
        Clocking c = twoChannelObject(2);
        StubScorer s;
        s.rule = [](const ScoredCandidate& k) { return k.transmit ? 0.3 : 0.05; };
        const MimoSearchResult out = fullSearch(c, s, input(rate, rate, 5e6));
        EXPECT_EQ(out.status, 0.0);
        EXPECT_EQ(out.bestMimoRipple, 0.3);
        EXPECT_EQ(out.ripple[kRx1], 0.05);
        EXPECT_EQ(out.ripple[kTx1], 0.3);
    }
    {
        // 1 MHz: several common clocks; equal ripples keep the first pair
        // (smallest transmit divider, 160).
        Clocking c = twoChannelObject(2);
        StubScorer s;
        const MimoSearchResult out = fullSearch(c, s, input(1000000, 1000000, 500000));
        double rx = 1.0, tx = 1.0;
        for (int i = 0; i < kChainStages; ++i) {
            rx *= out.paths.chain[kRx1][i];
            tx *= out.paths.chain[kTx1][i];
        }
        EXPECT_EQ(rx, 160.0);
        EXPECT_EQ(tx, 160.0);
        std::set<double> clocks;
        for (const ScoredCandidate& k : s.scored) clocks.insert(clockOf(k));
        EXPECT_GT(clocks.size(), 1u);  // the minimise mode goes on to later clocks
    }
    {
        // The recorded pair is the lower MIMO ripple, not the lowest receive ripple.
        Clocking c = twoChannelObject(2);
        StubScorer s;
        s.rule = [](const ScoredCandidate& k) {
            const bool hb = stageOf(k, 8) == 2.0 && k.wblpf == 0.0;
            if (k.transmit) return 0.25;
            return hb ? 0.05 : 0.2;
        };
        const MimoSearchResult out = fullSearch(c, s, input(rate, rate, 5e6));
        EXPECT_EQ(out.bestMimoRipple, 0.25);
        EXPECT_EQ(out.ripple[kTx1], 0.25);
        EXPECT_EQ(out.ripple[kRx1], 0.05);  // the receive side of that pair
    }
    {
        // Target 0.2: the first recorded pair below it ends the search.
        Clocking c = twoChannelObject(1);
        c.isDebug = true;
        StubScorer s;
        s.rule = [](const ScoredCandidate&) { return 0.15; };
        testing::internal::CaptureStdout();
        const MimoSearchResult out = fullSearch(c, s, input(rate, rate, 5e6));
        const std::string text = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.status, 0.0);
        EXPECT_EQ(out.bestMimoRipple, 0.15);
        EXPECT_NE(text.find("Ripple 0.150000 (RX) 0.150000 (TX)\nTarget ripple met\n"), std::string::npos);
        EXPECT_EQ(text.find("Ripple", text.find("Target ripple met")), std::string::npos);
    }
    {
        // Target missed: -1 with the pair still recorded.
        Clocking c = twoChannelObject(1);
        StubScorer s;
        s.rule = [](const ScoredCandidate&) { return 0.5; };
        const MimoSearchResult out = fullSearch(c, s, input(rate, rate, 5e6));
        EXPECT_EQ(out.status, -1.0);
        EXPECT_TRUE(out.modelled);
    }
    {
        // Every pair failed: nothing recorded is no success.
        Clocking c = twoChannelObject(2);
        StubScorer s;
        s.rule = [](const ScoredCandidate&) { return 0.0; };
        const MimoSearchResult out = fullSearch(c, s, input(rate, rate, 5e6));
        EXPECT_EQ(out.status, -2.0);
        EXPECT_FALSE(out.modelled);
        EXPECT_EQ(out.ripple[kRx1], 1000000.0);
    }
    {
        // No mode: nothing scored, nothing recorded.
        Clocking c = twoChannelObject(3);
        StubScorer s;
        const MimoSearchResult out = fullSearch(c, s, input(rate, rate, 5e6));
        EXPECT_TRUE(s.scored.empty());
        EXPECT_EQ(out.status, -2.0);
    }
    {
        // The transmit half never offers the wideband low-pass filter.
        Clocking c = twoChannelObject(2);
        StubScorer s;
        fullSearch(c, s, input(rate, rate, 5e6));
        for (const ScoredCandidate& k : s.scored) {
            if (k.transmit) {
                EXPECT_EQ(k.wblpf, 0.0);
            }
        }
    }
}
