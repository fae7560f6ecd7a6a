// The single-direction search through a stub scorer: set choice, modes, the
// RSCIC-first passes, the sweep, the forced front ratio and its debug lines.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "SearchObjects.h"
#include "StubScorer.h"
#include "search/Convert.h"
#include "search/SingleSearch.h"

using namespace selvo;

namespace {

// Passes the object by reference, so a test can look afterwards at what the search left in it,
// such as the candidate sets. Transmit always goes in with the direct FM/FSK flag false; a test
// that needs the flag calls the transmit function itself.
SingleSearchResult search(Clocking& c, Direction dir, StubScorer& s, double rate, double bandwidth)
{
    SingleSearchResult r;
    if (dir == Direction::Receive) Clocking_CalculateRxClocks(c, s, rate, bandwidth, r);
    else Clocking_CalculateTxClocks(c, s, false, rate, bandwidth, r);
    return r;
}

// Both ends are included and stages count from 1, so stage 9 here is index 8 of a result's chain.
// For the chain 3, 1, 1, 1, 1, 1, 2 stages 1 to 3 give 3 and stages 4 to 8 give 2.
double product(const ScoredCandidate& k, int from, int to)
{
    double p = 1.0;
    for (int s = from; s <= to; ++s) p *= stageOf(k, s);
    return p;
}

// The converter rate is the clock times the first two factors, so dividing them out gives back the
// clock that the 160 to 200 MHz window bounds. At 1 MHz and divider 160 this is 160 MHz.
double clockOf(const ScoredCandidate& k) { return k.converterRate_Hz / (k.factors[0] * k.factors[1]); }

}  // namespace

TEST(SingleSearch, StockSettlesWithoutBuildingSets)
{
    // The third argument is the skip flag. Left out, the lookup is skipped: the tests below model
    // 600 kHz in 1 MHz, which has a stock row.
    Clocking c = singleObject(Direction::Receive, 2, false);
    StubScorer s;
    const SingleSearchResult r = search(c, Direction::Receive, s, 61440000, 40000000);
    // -2.0 marks a stock answer and is no modelled ripple.
    EXPECT_EQ(r.ripple, -2.0);
    EXPECT_EQ(r.chain[0], 3.0);
    EXPECT_EQ(r.bandwidth, 40000000.0);
    // The sets are still unbuilt and the stub was never asked, so the lookup has to come before
    // both steps.
    EXPECT_FALSE(c.rx.sets);
    EXPECT_TRUE(s.scored.empty());
    // Skipped: the same request is modelled.
    Clocking skip = singleObject(Direction::Receive, 2, true);
    // The stub is shared with the first search, but its list was empty until now, so whatever it
    // holds afterwards comes from this search. 0.5 is its score when no rule is set.
    const SingleSearchResult m = search(skip, Direction::Receive, s, 61440000, 40000000);
    EXPECT_EQ(m.ripple, 0.5);
    EXPECT_FALSE(s.scored.empty());
}

// The edge itself belongs to the wideband side: 1250000 uses stages 4 to 8, one hertz less uses
// stages 9 to 16. Without bifurcation the rate does not choose, and both groups of stages turn up.
TEST(SingleSearch, NarrowbandSetBelowTheBandEdge)
{
    const struct {
        const char* name;
        double rate;
        bool bifurcated;
        bool wideStages, narrowStages;  // what the scored chains use
    } cases[] = {
        {"just below, bifurcated", 1249999, true, false, true},
        {"exactly at the edge", 1250000, true, true, false},
        {"unbifurcated below", 1249999, false, true, true},
    };
    for (const auto& k : cases) {
        Clocking c = singleObject(Direction::Receive, 2);
        c.rx.isSearchBifurcated = k.bifurcated;
        StubScorer s;
        search(c, Direction::Receive, s, k.rate, k.rate / 2);
        // An empty list would leave both flags false and so satisfy each "not used" expectation
        // without testing anything.
        ASSERT_FALSE(s.scored.empty()) << k.name;
        bool wide = false, narrow = false;
        // The flags gather over all scored chains, so the unbifurcated case does not ask for one
        // chain that uses both groups.
        for (const ScoredCandidate& sc : s.scored) {
            wide = wide || product(sc, 4, 8) > 1.0;
            narrow = narrow || product(sc, 9, 16) > 1.0;
        }
        EXPECT_EQ(wide, k.wideStages) << k.name;
        EXPECT_EQ(narrow, k.narrowStages) << k.name;
    }
}

TEST(SingleSearch, NoClockInTheWindowOrNoMode)
{
    for (std::uint8_t mode : {2, 3}) {
        Clocking c = singleObject(Direction::Receive, mode);
        StubScorer s;
        // Each mode gets the rate that isolates its cause. 66.7 MHz has no divider, as 2 gives
        // 133.4 MHz and 3 gives 200.1 MHz. 7.68 MHz has one, 24 for 184.32 MHz, so there only mode
        // 3 can be why nothing is scored.
        const double rate = mode == 2 ? 66700000.0 : 7680000.0;
        const SingleSearchResult r = search(c, Direction::Receive, s, rate, 5e6);
        EXPECT_EQ(r.ripple, 1000000.0);
        EXPECT_TRUE(s.scored.empty());
        for (int i = 0; i < kChainStages; ++i) ASSERT_TRUE(r.chain[i] == 0.0 && r.codes[i] == 0);
    }
}

TEST(SingleSearch, ModesDecideHowFarTheSearchGoes)
{
    // 1 MHz: 221 narrowband candidates over the dividers 160 to 200 (counted
    // independently); every candidate scores the same, so only the order decides.
    const double rate = 1000000;
    {
        Clocking c = singleObject(Direction::Receive, 2);
        // With the RSCIC-first order off each divider is one plain pass, so the number of scores
        // equals the number of candidates. Two passes would score some rows twice and miss others.
        c.isRscicSearchFirst = false;
        StubScorer s;
        const SingleSearchResult r = search(c, Direction::Receive, s, rate, 600000);
        std::set<double> clocks;
        for (const ScoredCandidate& sc : s.scored) clocks.insert(clockOf(sc));
        EXPECT_EQ(s.scored.size(), 221u);
        EXPECT_EQ(clocks.size(), 5u);
        // Equal ripples: the first divider's first candidate stays.
        double p = 1.0;
        // The product of the stages is the divider. 160 is the lowest of the five, so a later
        // candidate has to be strictly better to replace the one held.
        for (double f : r.chain) p *= f;
        EXPECT_EQ(p, 160.0);
        EXPECT_EQ(r.ripple, 0.5);
    }
    {
        // Target mode stops at the first divider below the target, and each
        // pass of it at its first candidate below the target.
        Clocking c = singleObject(Direction::Receive, 1);
        StubScorer s;
        // 0.1 meets the target at once, so each pass ends after a single score.
        s.rule = [](const ScoredCandidate&) { return 0.1; };
        search(c, Direction::Receive, s, rate, 600000);
        ASSERT_EQ(s.scored.size(), 2u);  // the first head, then the first row of its run
        EXPECT_EQ(clockOf(s.scored[0]), 160 * rate);
        EXPECT_EQ(clockOf(s.scored[1]), 160 * rate);
    }
    {
        // Maximise: one candidate per divider, none below the target here.
        Clocking c = singleObject(Direction::Receive, 0);
        StubScorer s;
        search(c, Direction::Receive, s, rate, 600000);
        std::set<double> clocks;
        for (const ScoredCandidate& sc : s.scored) clocks.insert(clockOf(sc));
        EXPECT_EQ(s.scored.size(), 5u);
        EXPECT_EQ(clocks.size(), 5u);
    }
}

// A head is the first row of a run with equal RSCIC. The first pass scores the heads alone; the
// second starts at the best head and goes on to the next one.
TEST(SingleSearch, RscicFirstSecondPass)
{
    // Unbifurcated at 30.72 MHz, divider 6 only: the candidates of ratio 6
    // hold one RSCIC-2 row between rows of RSCIC 1, so three heads.
    Clocking c = singleObject(Direction::Receive, 2);
    c.rx.isSearchBifurcated = false;
    StubScorer s;
    // Makes the middle head the best, so the second pass has to start somewhere other than the
    // first row.
    s.rule = [](const ScoredCandidate& k) { return stageOf(k, 9) == 2.0 ? 0.3 : 0.5; };
    const SingleSearchResult r = search(c, Direction::Receive, s, 30720000, 20e6);
    // The stub notes the candidate each scoring loop begins with, so two entries mean two passes
    // over the one divider.
    ASSERT_EQ(s.begun.size(), 2u);
    ASSERT_EQ(s.scored.size(), 5u);  // three heads, then head 2 to head 3
    EXPECT_EQ(stageOf(s.scored[0], 9), 1.0);
    EXPECT_EQ(stageOf(s.scored[1], 9), 2.0);
    EXPECT_EQ(stageOf(s.scored[2], 9), 1.0);
    EXPECT_EQ(stageOf(s.begun[1], 9), 2.0);
    EXPECT_EQ(r.chain[8], 2.0);
    EXPECT_EQ(r.ripple, 0.3);
}

TEST(SingleSearch, ForcedFrontRatio)
{
    // Returns the front ratio, stages 1 to 3, of each scored candidate: 3 x 1 x 1 or 1 x 2 x 2. A
    // multiset keeps duplicates, so comparing two of them also compares how many candidates were
    // scored. A forced ratio of 0 means none is forced.
    auto fronts = [](std::uint8_t mode, double forced) {
        Clocking c = singleObject(Direction::Receive, mode);
        c.forcedFrontRatio = forced;
        StubScorer s;
        search(c, Direction::Receive, s, 1000000, 600000);
        std::multiset<double> f;
        for (const ScoredCandidate& sc : s.scored) f.insert(product(sc, 1, 3));
        return f;
    };
    for (std::uint8_t mode : {1, 2}) {
        const std::multiset<double> forced = fronts(mode, 4.0);
        EXPECT_FALSE(forced.empty());
        EXPECT_EQ(forced.count(3.0), 0u);
        // Shows that ratio 3 is there to be removed; otherwise the zero count above would prove
        // nothing.
        EXPECT_GT(fronts(mode, 0.0).count(3.0), 0u);
    }
    // The maximise mode does not apply it.
    EXPECT_EQ(fronts(0, 4.0), fronts(0, 0.0));
    EXPECT_GT(fronts(0, 4.0).count(3.0), 0u);
}

// A sweep walks the points upwards and keeps the last one that met the target. If none did, the
// bandwidth is -1 and the ripple stays at 1000000.0.
TEST(SingleSearch, BandwidthSweep)
{
    const double rate = 30720000;
    const std::vector<double> points = sweepBandwidths(rate, 30);
    ASSERT_EQ(points.size(), 30u);
    EXPECT_EQ(points.front(), 15360000.0);
    EXPECT_EQ(points.back(), rate);
    // The 30 points leave 29 steps of about 529655.17 Hz, and each point is rounded down: the
    // second is 15889655. The last has to be the rate exactly.
    EXPECT_EQ(points[1], std::floor(15360000.0 + 15360000.0 / 29.0));

    const struct {
        const char* name;
        std::uint8_t mode;
        int lastMet;  // 1-based, 0 none
        double bandwidth, ripple;
    } cases[] = {
        {"points 1 to 5", 1, 5, points[4], 0.1},
        {"all points", 1, 30, rate, 0.1},
        {"none", 1, 0, -1.0, 1000000.0},
        {"minimise never stops", 2, 30, -1.0, 1000000.0},
    };
    for (const auto& k : cases) {
        Clocking c = singleObject(Direction::Receive, k.mode);
        c.isBandwidthSweep = true;
        StubScorer s;
        // A limit of 0 lies below every point, so the "none" case scores 0.5 throughout. The
        // minimise case scores 0.1 throughout and still reports no met point, since only stopping
        // early counts as meeting one.
        const double limit = k.lastMet > 0 ? points[k.lastMet - 1] : 0.0;
        s.rule = [limit](const ScoredCandidate& sc) { return sc.bandwidth_Hz <= limit ? 0.1 : 0.5; };
        const SingleSearchResult r = search(c, Direction::Receive, s, rate, 20e6);
        EXPECT_EQ(r.bandwidth, k.bandwidth) << k.name;
        EXPECT_EQ(r.ripple, k.ripple) << k.name;
        EXPECT_EQ(r.chain[0], k.ripple < 1.0 ? 3.0 : 0.0) << k.name;
    }
}

TEST(SingleSearch, SweepResumesAtTheAcceptedRow)
{
    // Without the RSCIC-first order a met point resumes at the accepted row.
    Clocking c = singleObject(Direction::Receive, 1);
    c.isRscicSearchFirst = false;
    c.isBandwidthSweep = true;
    StubScorer s;
    const double firstPoint = 15360000;
    // The rule is stored in the stub and reads the stub's own position, which changes with each
    // score, so it needs a pointer to the live object and not a copied value.
    StubScorer* stub = &s;
    s.rule = [stub, firstPoint](const ScoredCandidate& k) {
        // Past the first point nothing meets the target, which ends the sweep after two loops.
        if (k.bandwidth_Hz > firstPoint) return 0.5;
        return stub->position == 3 ? 0.1 : 0.3;
    };
    search(c, Direction::Receive, s, 30720000, 20e6);
    ASSERT_EQ(s.begun.size(), 2u);
    ASSERT_GE(s.scored.size(), 4u);
    // The second loop starts with the first loop's third candidate.
    for (int i = 0; i < 18; ++i) EXPECT_EQ(s.begun[1].factors[i], s.scored[2].factors[i]);
    EXPECT_EQ(s.scored.size(), 3u + 4u);  // rows 3 to 6 of six
}

TEST(SingleSearch, DebugLines)
{
    Clocking c = singleObject(Direction::Receive, 0);
    c.isDebug = true;
    c.isBandwidthSweep = true;
    StubScorer s;
    // Only the first of the 30 points is met. The second is tried and fails, which is why "Dec 6"
    // appears twice below with one "Valid BW" line between.
    s.rule = [](const ScoredCandidate& k) { return k.bandwidth_Hz <= 15360000 ? 0.1 : 0.5; };
    testing::internal::CaptureStdout();
    search(c, Direction::Receive, s, 30720000, 20e6);
    std::string out = testing::internal::GetCapturedStdout();
    // Drop the per-candidate lines, checked with the loop.
    std::string kept;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at + 1);
        // The newline stays part of each line, so the kept text can be compared as it stands. The
        // loop relies on the output's last line ending in a newline too.
        if (line.rfind("Results ", 0) != 0) kept += line;
        at = end + 1;
    }
    // Widest estimate at 184.32 MHz: 0.314453125 x 0.49609375 x 184320000.
    EXPECT_EQ(kept,
              "Possible Ints/Decs Overall 96\n"
              "Possible Ints/Decs Overall 2560\n"
              "Dec 6\n"
              "Valid BW: 15360000\n"
              "Dec 6\n"
              "Estimated Max Bandwidth: 28753594\n");
    // The debug flag is left alone here; the sweep is the same, so the flag alone decides whether
    // lines are printed.
    Clocking quiet = singleObject(Direction::Receive, 0);
    quiet.isBandwidthSweep = true;
    testing::internal::CaptureStdout();
    search(quiet, Direction::Receive, s, 30720000, 20e6);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(SingleSearch, TransmitCountsTheWidebandFilterAsTwo)
{
    // 30.72 MHz, divider 6: the WBLPF candidate (code 3) is ratio 6, not 9.
    Clocking c = singleObject(Direction::Transmit, 2);
    StubScorer s;
    // Only the filter candidate gets the low score, so it wins only if the search admits it. Read
    // as a factor of 3 its clock would be 9 x 30.72 = 276.48 MHz, outside the window.
    s.rule = [](const ScoredCandidate& k) { return k.wblpf == 1.0 && stageOf(k, 8) == 2.0 ? 0.01 : 0.6; };
    const SingleSearchResult r = search(c, Direction::Transmit, s, 30720000, 25e6);
    EXPECT_EQ(r.ripple, 0.01);
    // The chain holds the rate change, 2, while the codes keep the mark, 3, that the caller's row
    // carries.
    EXPECT_EQ(r.chain[7], 2.0);
    EXPECT_EQ(r.codes[7], 3);
    for (const ScoredCandidate& k : s.scored) EXPECT_EQ(k.converterRate_Hz, 3 * 184320000.0);
}

// The target itself still passes, and a NaN on either side fails because each comparison with it
// is false.
TEST(SingleSearch, SuccessNeedsANumberNotAboveTheTarget)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(meetsTarget(0.2, 0.2));
    EXPECT_TRUE(meetsTarget(-2.0, 0.2));
    EXPECT_FALSE(meetsTarget(0.2000001, 0.2));
    EXPECT_FALSE(meetsTarget(nan, 0.2));
    EXPECT_FALSE(meetsTarget(0.1, nan));
}

TEST(SingleSearch, BandwidthAboveTheRateScoresNoCandidate)
{
    // 7.68 MHz: no stock profile carries the rate itself, so a request up to
    // the rate is modelled; above it, no chain can carry it.
    const double rate = 7680000;
    const struct {
        const char* name;
        Direction dir;
        bool fm;
    } paths[] = {
        {"receive", Direction::Receive, false},
        {"transmit", Direction::Transmit, false},
        {"direct FM/FSK transmit", Direction::Transmit, true},
    };
    for (const auto& p : paths) {
        for (bool skipStock : {false, true}) {
            for (std::uint8_t mode : {0, 1, 2}) {
                // Builds a fresh object for every run, so no sets or results carry over from one
                // bandwidth to the next. The caller supplies the stub to inspect what was scored.
                auto run = [&](double bandwidth, bool sweep, StubScorer& s) {
                    Clocking c = singleObject(p.dir, mode, skipStock);
                    c.isBandwidthSweep = sweep;
                    SingleSearchResult r;
                    if (p.dir == Direction::Receive) Clocking_CalculateRxClocks(c, s, rate, bandwidth, r);
                    else Clocking_CalculateTxClocks(c, s, p.fm, rate, bandwidth, r);
                    return r;
                };
                const std::string base = std::string(p.name) + (skipStock ? ", stock skipped" : "") + ", mode " +
                                         std::to_string(mode);
                StubScorer atRate;
                const SingleSearchResult served = run(rate, false, atRate);
                EXPECT_FALSE(atRate.scored.empty()) << base;
                // Accepted means that a chain was taken, not that it met the target: the stub's
                // 0.5 counts as a miss in the sweeps above, yet the chain is accepted here.
                EXPECT_TRUE(served.accepted) << base;
                StubScorer sweptAtRate;
                const SingleSearchResult sweptServed = run(rate, true, sweptAtRate);
                // One hertz over the rate tests the edge of the bound, and the last value is the
                // largest a 32-bit bandwidth can hold.
                for (double bandwidth : {rate + 1, 2 * rate, 4294967295.0}) {
                    const std::string what = base + ", bandwidth " + std::to_string(bandwidth);
                    StubScorer s;
                    const SingleSearchResult r = run(bandwidth, false, s);
                    EXPECT_TRUE(s.scored.empty()) << what;
                    EXPECT_FALSE(r.accepted) << what;
                    EXPECT_EQ(r.ripple, 1000000.0) << what;
                    // A refused request reports bandwidth 0, unlike a sweep that met no point,
                    // which reports -1.
                    EXPECT_EQ(r.bandwidth, 0.0) << what;
                    for (int st = 0; st < 16; ++st) EXPECT_EQ(r.chain[st], 0.0) << what;
                    // A sweep scores its own points, rate/2 to the rate, whatever was asked.
                    StubScorer swept;
                    const SingleSearchResult w = run(bandwidth, true, swept);
                    // The sweep asked for the rate itself is the reference; equal counts and
                    // results show that the requested bandwidth has no influence on a sweep.
                    EXPECT_EQ(swept.scored.size(), sweptAtRate.scored.size()) << what;
                    EXPECT_EQ(w.ripple, sweptServed.ripple) << what;
                    EXPECT_EQ(w.bandwidth, sweptServed.bandwidth) << what;
                    EXPECT_EQ(w.accepted, sweptServed.accepted) << what;
                }
            }
        }
    }
    // Where its clock is in the window, the direct FM/FSK stock row still
    // carries any bandwidth: 1920 x 100 kHz is 192 MHz.
    Clocking c = singleObject(Direction::Transmit, 2, false);
    StubScorer s;
    SingleSearchResult r;
    Clocking_CalculateTxClocks(c, s, true, 100000, 4294967295.0, r);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.ripple, -2.0);
    EXPECT_EQ(r.chain[13], 2.0);
    EXPECT_EQ(r.chain[15], 2.0);
    EXPECT_TRUE(s.scored.empty());
}
