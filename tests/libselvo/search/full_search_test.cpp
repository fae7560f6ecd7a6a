// The two-channel modelled search through a stub scorer: the per-clock best
// chain, the clock walk, pairing, statuses and what is recorded.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "SetFixture.h"
#include "SearchObjects.h"
#include "StubScorer.h"
#include "search/FullSearch.h"
#include "search/PathResponse.h"

using namespace selvo;

namespace {

// Both channels get the same settings, with receive values at index 2 * ch and transmit values at
// 2 * ch + 1. Value initialisation leaves lowIfMode and isDirectFmFsk at 0. Equal channels matter:
// a channel 2 whose lowIfMode or rxWblpfSelect differs is refused with status -6 before anything
// is scored.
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

// The caller supplies the start values of the result. 1000000.0 stands for no candidate yet, and
// the tests compare against it to see that nothing was recorded. The chains start at 0.
MimoSearchResult fresh()
{
    MimoSearchResult out{};
    out.bestMimoRipple = 1000000.0;
    for (double& r : out.ripple) r = 1000000.0;
    return out;
}

// The object is taken by reference so that a test can inspect what the search left in it, such as
// bandText and the permutation sets, while the result starts afresh on each call.
MimoSearchResult fullSearch(Clocking& c, StubScorer& s, const MimoSearchInput& in)
{
    MimoSearchResult out = fresh();
    Clocking_FullSearch(c, s, in, out);
    return out;
}

// The converter rate is the clock times the two leading factors, so dividing by them gives back
// the clock that the rates and dividers are checked against.
double clockOf(const ScoredCandidate& k) { return k.converterRate_Hz / (k.factors[0] * k.factors[1]); }

// An unwritten chain holds zeros and so multiplies to 0, which the tests use as the sign that
// nothing was recorded. Stages that are not used in a written chain hold 1 and leave the product
// alone.
double ratioOfChain(const double chain[kChainStages])
{
    double p = 1.0;
    for (int s = 0; s < kChainStages; ++s) p *= chain[s];
    return p;
}

// stageOf counts stages from 1, unlike the chain arrays, which ratioOfChain indexes from 0.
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
    // Mode 0 starts its estimate from 0, while modes 2 and 3 leave it at -1. The count of 0 is
    // what tells in each of them that no row was taken.
    for (std::uint8_t mode : {0, 2, 3}) {
        Clocking c = twoChannelObject(mode);
        c.isDebug = true;
        StubScorer s;
        PathResponse p;
        testing::internal::CaptureStdout();
        // The rate passed is 36 MHz, so divider 6 puts the clock at 216 MHz and the front 3 leaves
        // 72 MHz. The next tests run front-3 rows of ratio 6 at 30 MHz, which leaves 60 MHz, and
        // there they are scored.
        Clocking_GetBestPathResponse(c, Direction::Receive, s, set, 6, 30e6 * 1.2, 20e6, nullptr, p);
        // Debug output is on, so an empty capture shows that the rejected row is dropped without a
        // message.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << int(mode);
        EXPECT_EQ(p.count, 0.0) << int(mode);
        EXPECT_EQ(p.estimate, mode == 0 ? 0.0 : -1.0) << int(mode);
        EXPECT_TRUE(s.scored.empty());
    }
}

// Mode 0 ranks the rows by estimate and hands just the winner to the scorer, which is why one
// candidate is scored out of four rows. A later row has to be strictly wider to replace the
// current one.
TEST(BestPathResponse, BandwidthModeTakesTheFirstWidestRow)
{
    // The third member of each row holds its bandwidth as a fraction of the clock: 0.5 at 6 x 30
    // MHz gives 90 MHz. The four chains multiply to 6 and differ in the stage that holds the 2,
    // which identifies the row taken.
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
    // The second row has its 2 at stage 5, the equally wide third row at stage 6. bestSetRow
    // counts from 0, so the second row is 1.
    EXPECT_EQ(stageOf(s.scored[0], 5), 2.0);
    EXPECT_EQ(p.best.bestSetRow, 1u);
}

// With more than one stage-9 value the search makes two passes. The first scores the head of each
// run of equal stage-9 values, here rows 1, 4 and 9. The second scores the best head's run,
// starting with the head again. When another run follows, its head is scored as well: with head 4
// best, the second pass covers rows 4 to 9.
TEST(BestPathResponse, RscicFirstPasses)
{
    // Twelve candidates whose stage-9 factor changes at rows 4 and 9.
    std::vector<SetRow> rows;
    // Stage 16 carries the row number, so the scoring order can be read back from the candidates.
    // Stage 9 is 2 for rows 1 to 3, 3 for rows 4 to 8 and 4 for rows 9 to 12.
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
        // Rows are matched by the stored ratio and not by multiplying the chain. Row 1 multiplies
        // to 3 x 2 x 1 = 6 and row 12 to 3 x 4 x 12 = 144, yet with 36 stored they share one
        // divider, which at 5 MHz gives a 180 MHz clock.
        for (double& r : same.overallRatios) r = 36.0;
        Clocking c = twoChannelObject(2);
        StubScorer s;
        const double best = k.bestRscic;
        // Mode 2 looks for the lowest ripple, so 0.1 makes the run with the wanted stage-9 value
        // win over the 0.5 of the others.
        s.rule = [best](const ScoredCandidate& sc) { return stageOf(sc, 9) == best ? 0.1 : 0.5; };
        PathResponse p;
        Clocking_GetBestPathResponse(c, Direction::Receive, s, same, 36, 5e6, 2e6, nullptr, p);
        std::vector<double> order;
        for (const ScoredCandidate& sc : s.scored) order.push_back(stageOf(sc, 16));
        EXPECT_EQ(order, k.scored) << k.name;
        // The stub notes one beginning for each pass: two here, and one in the single-value case
        // below.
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
    // The first case leaves the channels' settings equal, so the flag alone causes the refusal.
    // The other two leave channel 2 unused and still expect a refusal, since the selectors of both
    // channels are compared whether or not the second one is in use.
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
    // A bandwidth above the rate too: a case the search does not handle is
    // reported as such before the bandwidth refusal.
    for (const auto& k : cases) {
        // At a rate of 30.72 MHz a bandwidth of 25 MHz is within the rate and 40 MHz is above it.
        // Expecting -6 and the same text for both pins the order of the two checks.
        for (double bandwidth : {25e6, 40e6}) {
            const std::string what = std::string(k.name) + ", bandwidth " + std::to_string(bandwidth);
            Clocking c = twoChannelObject(2);
            c.isSecondChannelUsed = k.second;
            MimoSearchInput in = input(30720000, 30720000, bandwidth);
            in.lowIfMode[1] = k.lowIf2;
            in.rxWblpfSelect[1] = k.rxWblpf2;
            StubScorer s;
            testing::internal::CaptureStdout();
            const MimoSearchResult out = fullSearch(c, s, in);
            // The comparison is with the whole output, so it also shows that the message is
            // printed once and that nothing else accompanies it.
            EXPECT_EQ(testing::internal::GetCapturedStdout(), k.text) << what;
            EXPECT_EQ(out.status, -6.0) << what;
            EXPECT_TRUE(s.scored.empty()) << what;
        }
    }
}

// 1.25 MHz is the lowest rate labelled 'W', and one hertz less gives 'N'. The third case has a
// receive rate below that limit and a transmit rate above it, and the receive set follows the
// transmit rate.
TEST(FullSearch, BandLabelFromTheTransmitRate)
{
    const struct {
        double rxRate, txRate;
        char label;
    } cases[] = {{1250000, 1250000, 'W'}, {1249999, 1249999, 'N'}, {1000000, 2000000, 'W'}};
    for (const auto& k : cases) {
        Clocking c = twoChannelObject(2);
        StubScorer s;
        // Half the receive rate is below both rates in each case, so the search gets past the
        // bandwidth refusal and reaches the point where the label is chosen.
        fullSearch(c, s, input(k.rxRate, k.txRate, k.rxRate / 2));
        EXPECT_EQ(c.bandText[0], k.label) << k.txRate;
        EXPECT_EQ(c.bandText[1], 'B');
        // Comparing addresses checks that a reference to the object's own set comes back and not
        // an equal copy. The sets are built during the search, so this has to follow fullSearch.
        EXPECT_EQ(&Clocking_SelectPermutations(c, Direction::Receive),
                  k.label == 'N' ? &c.rx.sets->narrowbandSet : &c.rx.sets->fullSet);
    }
    // Unbifurcated: the full set whatever the label.
    Clocking c = twoChannelObject(2);
    // Bifurcation is a setting of each half. After one search at 1 MHz the transmit half therefore
    // uses its full set while the receive half still takes the narrowband one.
    c.tx.isSearchBifurcated = false;
    StubScorer s;
    fullSearch(c, s, input(1000000, 1000000, 500000));
    EXPECT_EQ(&Clocking_SelectPermutations(c, Direction::Transmit), &c.tx.sets->fullSet);
    EXPECT_EQ(&Clocking_SelectPermutations(c, Direction::Receive), &c.rx.sets->narrowbandSet);
}

// The transmit rate has a single multiple in the window, since 2 x 61.44 = 122.88 MHz lies below
// it and 4 x 61.44 = 245.76 MHz above. The receive rate has a second one, 5 x 30.72 = 153.6 MHz,
// but no transmit divider reaches that clock.
TEST(FullSearch, OneCommonClockPairsItsDividers)
{
    // Receive 30.72 MHz, transmit 61.44 MHz, window 150-200 MHz: only 184.32 MHz
    // (transmit divider 3, receive divider 6) is common.
    Clocking c = twoChannelObject(2, 150e6, 200e6);
    StubScorer s;
    const MimoSearchResult out = fullSearch(c, s, input(30720000, 61440000, 20e6));
    ASSERT_FALSE(s.scored.empty());
    // The scored list mixes the two directions, so the transmit flag decides which divider a
    // candidate must multiply to.
    for (const ScoredCandidate& k : s.scored) {
        EXPECT_EQ(clockOf(k), 184320000.0);
        EXPECT_EQ(ratioOf(k), k.transmit ? 3.0 : 6.0);
        EXPECT_EQ(stageOf(k, 1) * stageOf(k, 2) * stageOf(k, 3), 3.0);  // the only shared front ratio
    }
    EXPECT_EQ(out.status, 0.0);
    EXPECT_TRUE(out.modelled);
    EXPECT_EQ(out.paths.chain[kTx1][0], 3.0);
}

// Status -2 means that the clock walk found no common clock, and -3 that it found one which no
// chains could serve. Mode 1 reports -1 in either case, so in target mode the status does not tell
// the cause.
TEST(FullSearch, StatusesWithoutScoring)
{
    // With ignored at 1 the search asks whether each side has chains for a common clock and does
    // not look at the front ratios. That is why 30.72 and 23.04 MHz give 0 there, although 6 x
    // 30.72 = 8 x 23.04 = 184.32 MHz yields no pair. With ignored at 2 the pairing counts, and the
    // same rates give -3.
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
        // 10 MHz is below the lowest rate in the table, 23.04 MHz, so the bandwidth refusal cannot
        // supply the status in place of the clock walk.
        const MimoSearchResult out = fullSearch(c, s, input(k.rxRate, k.txRate, 10e6, k.ignored));
        EXPECT_EQ(out.status, k.status) << k.name;
        if (k.ignored != 0) {
            EXPECT_TRUE(s.scored.empty()) << k.name;
            EXPECT_FALSE(out.modelled) << k.name;
        }
        // Status 0 does not promise a chain: the checks that skip scoring return 0 with modelled
        // false and leave the start values in place. A caller has to look at modelled before using
        // the paths.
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
        // The ripple of a pair is the higher of its two sides, so 0.05 and 0.3 give 0.3, while the
        // ripple array keeps the two values apart.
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
        // At 1 MHz the divider equals the clock in MHz, so the expected ratio of 160 is a clock at
        // the lower end of the window, which counts as inside.
        const MimoSearchResult out = fullSearch(c, s, input(1000000, 1000000, 500000));
        double rx = 1.0, tx = 1.0;
        for (int i = 0; i < kChainStages; ++i) {
            rx *= out.paths.chain[kRx1][i];
            tx *= out.paths.chain[kTx1][i];
        }
        EXPECT_EQ(rx, 160.0);
        EXPECT_EQ(tx, 160.0);
        // The set drops repeated clocks, so its size shows that the walk went past the first
        // common one. The recorded pair cannot show that, because it comes from the first clock.
        std::set<double> clocks;
        for (const ScoredCandidate& k : s.scored) clocks.insert(clockOf(k));
        EXPECT_GT(clocks.size(), 1u);  // the minimise mode goes on to later clocks
    }
    {
        // The recorded pair is the lower MIMO ripple, not the lowest receive ripple.
        Clocking c = twoChannelObject(2);
        StubScorer s;
        // Transmit is flat at 0.25 and above both receive values, so it sets the ripple of the
        // pair whichever receive chain is chosen. The receive side still has to report its own
        // lowest value, 0.05, which goes to chains with a 2 at stage 8 and no wideband low-pass
        // filter.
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
        // The second find starts at the target line itself, whose "ripple" is lower case and does
        // not match. A further pair would print a line with a capital R, so finding none shows
        // that the walk ended.
        EXPECT_EQ(text.find("Ripple", text.find("Target ripple met")), std::string::npos);
    }
    {
        // Target missed: -1 with the pair still recorded.
        Clocking c = twoChannelObject(1);
        StubScorer s;
        s.rule = [](const ScoredCandidate&) { return 0.5; };
        const MimoSearchResult out = fullSearch(c, s, input(rate, rate, 5e6));
        // Status -1 is also what target mode gives when nothing was recorded, so modelled is
        // needed to tell a missed target with a usable chain from no chain at all.
        EXPECT_EQ(out.status, -1.0);
        EXPECT_TRUE(out.modelled);
    }
    {
        // Every pair failed: nothing recorded is no success.
        Clocking c = twoChannelObject(2);
        StubScorer s;
        // A score of 0 marks a failed candidate and not a perfect one. Compared like an ordinary
        // number it would be the lowest ripple and win.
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
        // input() sets txWblpfSelect to 2, so the 0 is the doing of the search and not of the
        // request. Receive candidates are skipped because they may use the filter.
        for (const ScoredCandidate& k : s.scored) {
            if (k.transmit) {
                EXPECT_EQ(k.wblpf, 0.0);
            }
        }
    }
}

// ---- one direction of channel 1 disabled ----

namespace {

// A request for one direction alone; the other's fields hold what a walk
// could never pair with.
MimoSearchInput oneDirection(int path, double rate, double bandwidth, std::uint8_t ignored = 0)
{
    // The zeros also clear channel 2, so the path set here holds the one non-zero rate. path
    // indexes rate and bandwidth directly.
    MimoSearchInput in = input(0, 0, 0, ignored);
    in.rate[path] = rate;
    in.bandwidth[path] = bandwidth;
    return in;
}

// The conditional yields the member itself and not a copy, because both flags are lvalues of one
// type, so the assignment reaches the object. A path other than kRx1 counts as transmit.
void disable(Clocking& c, int path) { (path == kRx1 ? c.isRx1Disabled : c.isTx1Disabled) = true; }

// The comparison is exact, since two runs of the same arithmetic must give identical values and a
// tolerance could hide an influence of the disabled direction. A NaN in a compared field would
// make even identical candidates differ.
bool sameCandidate(const ScoredCandidate& a, const ScoredCandidate& b)
{
    // The 18 entries include the two leading factors that clockOf divides out, so a change in
    // either of them shows up here too.
    for (int i = 0; i < 18; ++i)
        if (a.factors[i] != b.factors[i]) return false;
    return a.transmit == b.transmit && a.converterRate_Hz == b.converterRate_Hz &&
           a.analogCorner_Hz == b.analogCorner_Hz && a.bandwidth_Hz == b.bandwidth_Hz && a.hb012 == b.hb012 &&
           a.hb34 == b.hb34 && a.hb56 == b.hb56 && a.wblpf == b.wblpf && a.int3sinc3Select == b.int3sinc3Select;
}

}  // namespace

// Without a partner there is no pairing to fail, so the first-clock check and the clocks-only run
// agree for each rate. 70 MHz gives 140 and 210 MHz, on either side of the window. 26 MHz gives
// 156, 182 and 208 MHz, of which one is inside.
TEST(FullSearch, OneDirectionStatuses)
{
    const struct {
        const char* name;
        double rate;
        std::uint8_t ignored, mode;
        double status;
    } cases[] = {
        // 70 MHz: no divider's clock is in the window.
        {"no clock, minimise", 70e6, 0, 2, -2.0},
        {"no clock, target", 70e6, 0, 1, -1.0},
        {"no clock, first-clock check", 70e6, 1, 2, -2.0},
        {"no clock, clocks only", 70e6, 2, 2, -2.0},
        // 26 MHz: 182 MHz is the only clock, and no chain has ratio 7.
        {"no chain of the ratio, minimise", 26e6, 0, 2, -3.0},
        {"no chain of the ratio, target", 26e6, 0, 1, -1.0},
        {"no chain of the ratio, first-clock check", 26e6, 1, 2, -3.0},
        {"no chain of the ratio, clocks only", 26e6, 2, 2, -3.0},
        {"servable, minimise", 30720000, 0, 2, 0.0},
        {"servable, target", 30720000, 0, 1, 0.0},
        {"servable, maximise", 30720000, 0, 0, 0.0},
        {"servable, first-clock check", 30720000, 1, 2, 0.0},
        {"servable, clocks only", 30720000, 2, 2, 0.0},
    };
    for (const auto& k : cases) {
        for (int path : {kRx1, kTx1}) {
            const std::string what = std::string(k.name) + (path == kRx1 ? " (receive only)" : " (transmit only)");
            Clocking c = twoChannelObject(k.mode);
            disable(c, path == kRx1 ? kTx1 : kRx1);
            StubScorer s;
            // 0.1 lies below the target, so a -1 in mode 1 can come only from the missing clock or
            // ratio and not from a missed target.
            s.rule = [](const ScoredCandidate&) { return 0.1; };
            const MimoSearchResult out = fullSearch(c, s, oneDirection(path, k.rate, 20e6, k.ignored));
            EXPECT_EQ(out.status, k.status) << what;
            EXPECT_EQ(out.modelled, k.status == 0.0 && k.ignored == 0) << what;
            if (k.ignored != 0) {
                EXPECT_TRUE(s.scored.empty()) << what;
            }
            if (out.modelled) {
                const double clock = ratioOfChain(out.paths.chain[path]) * k.rate;
                // The recorded ratio times the rate must land in the window, both ends included:
                // 30.72 MHz with ratio 6 gives 184.32 MHz.
                EXPECT_TRUE(clock >= 160e6 && clock <= 200e6) << what;
                EXPECT_EQ(out.ripple[path], 0.1) << what;
            } else {
                EXPECT_EQ(ratioOfChain(out.paths.chain[path]), 0.0) << what;
                EXPECT_EQ(out.ripple[path], 1000000.0) << what;
            }
        }
    }
}

// A baseline run with the other direction at rate 0 is compared with runs that change the disabled
// direction's fields. An influence on the result or on the scored candidates and their order makes
// a comparison fail.
TEST(FullSearch, DisabledDirectionTakesNoPart)
{
    struct Variant {
        const char* name;
        // A plain function pointer accepts only lambdas without captures, so the object, the
        // request and the index of the disabled path are passed in.
        void (*change)(Clocking&, MimoSearchInput&, int other);
    };
    const Variant variants[] = {
        {"rate 0", [](Clocking&, MimoSearchInput&, int) {}},
        // Its bandwidth takes no part in the refusal of one above the rate.
        {"rate 0 and a bandwidth above it", [](Clocking&, MimoSearchInput& in, int o) { in.bandwidth[o] = 20e6; }},
        {"the same rate", [](Clocking&, MimoSearchInput& in, int o) { in.rate[o] = 1e6; }},
        {"a wideband rate and bandwidth",
         [](Clocking&, MimoSearchInput& in, int o) {
             in.rate[o] = 30720000;
             in.bandwidth[o] = 20e6;
         }},
        {"its own settings",
         [](Clocking& c, MimoSearchInput& in, int o) {
             in.rate[o] = 1e6;
             ClockingHalf& h = c.half(o == kRx1 ? Direction::Receive : Direction::Transmit);
             h.leadFactor1 = 1.0;
             h.leadFactor2 = 2.0;
             h.hb012Select = 0.0;
             h.int3sinc3Select = 0.0;
             h.referenceFrequency_Hz = 5e7;
             h.isSearchBifurcated = false;
             if (o == kRx1) {
                 // A disabled receive direction's selectors take no part in the channel check either.
                 in.lowIfMode[0] = 2.0;
                 in.rxWblpfSelect[0] = 0.0;
             } else {
                 in.txWblpfSelect[0] = 1.0;
                 in.isDirectFmFsk[0] = 1;
             }
         }},
    };
    for (int path : {kRx1, kTx1}) {
        const int other = path == kRx1 ? kTx1 : kRx1;
        const Direction dir = path == kRx1 ? Direction::Receive : Direction::Transmit;
        const Direction otherDir = path == kRx1 ? Direction::Transmit : Direction::Receive;
        // 1 MHz with every ripple different: the narrowband set of the direction's own rate.
        auto rule = [](const ScoredCandidate& k) { return 0.3 + 1e-4 * (stageOf(k, 9) + k.converterRate_Hz / 1e9); };
        Clocking base = twoChannelObject(2);
        disable(base, other);
        StubScorer first;
        // The ripple depends on stage 9 and on the converter rate, so another choice of chain or
        // clock shows in the numbers: a 2 at stage 9 and a converter at 180 MHz would give
        // 0.300218.
        first.rule = rule;
        const MimoSearchResult want = fullSearch(base, first, oneDirection(path, 1e6, 600000));
        EXPECT_EQ(want.status, 0.0);
        // The wideband variant below puts 30.72 MHz on the disabled path, which would turn this
        // label into 'W' if that rate were used.
        EXPECT_EQ(base.bandText[0], 'N');
        EXPECT_EQ(&Clocking_SelectPermutations(base, dir), &base.half(dir).sets->narrowbandSet);
        ASSERT_FALSE(first.scored.empty());
        for (const auto& v : variants) {
            const std::string what = std::string(v.name) + (path == kRx1 ? " (receive only)" : " (transmit only)");
            Clocking c = twoChannelObject(2);
            disable(c, other);
            MimoSearchInput in = oneDirection(path, 1e6, 600000);
            v.change(c, in, other);
            StubScorer s;
            s.rule = rule;
            const MimoSearchResult out = fullSearch(c, s, in);
            EXPECT_FALSE(c.half(otherDir).sets) << what;  // never enumerated
            EXPECT_EQ(out.status, want.status) << what;
            EXPECT_EQ(out.bestMimoRipple, want.bestMimoRipple) << what;
            EXPECT_EQ(out.maxRxEstimate, want.maxRxEstimate) << what;
            EXPECT_EQ(out.maxTxEstimate, want.maxTxEstimate) << what;
            for (int p : {kRx1, kTx1}) {
                EXPECT_EQ(out.ripple[p], want.ripple[p]) << what;
                for (int i = 0; i < kChainStages; ++i) {
                    EXPECT_EQ(out.paths.chain[p][i], want.paths.chain[p][i]) << what;
                    EXPECT_EQ(out.paths.codes[p][i], want.paths.codes[p][i]) << what;
                }
            }
            // The sizes must agree before the loop indexes both lists, so a mismatch ends the test
            // here and not with a read past the shorter list.
            ASSERT_EQ(s.scored.size(), first.scored.size()) << what;
            for (std::size_t i = 0; i < s.scored.size(); ++i)
                ASSERT_TRUE(sameCandidate(s.scored[i], first.scored[i])) << what << " candidate " << i;
        }
    }
}

TEST(FullSearch, OneDirectionBandFollowsItsOwnRate)
{
    // With one direction off, the 1.25 MHz limit applies to the rate of the enabled one, receive
    // or transmit. The last case is below the limit but not bifurcated, so it uses the full set.
    const struct {
        double rate;
        bool bifurcated;
        bool narrow;
    } cases[] = {{1249999, true, true}, {1250000, true, false}, {1000000, false, false}};
    for (const auto& k : cases) {
        for (int path : {kRx1, kTx1}) {
            const Direction dir = path == kRx1 ? Direction::Receive : Direction::Transmit;
            Clocking c = twoChannelObject(2);
            c.half(dir).isSearchBifurcated = k.bifurcated;
            disable(c, path == kRx1 ? kTx1 : kRx1);
            StubScorer s;
            // The other direction's rate would choose the other set.
            MimoSearchInput in = oneDirection(path, k.rate, k.rate / 2);
            in.rate[path == kRx1 ? kTx1 : kRx1] = k.rate < 1250000 ? 30720000 : 1000000;
            fullSearch(c, s, in);
            const PermutationSet& used = Clocking_SelectPermutations(c, dir);
            EXPECT_EQ(&used, k.narrow ? &c.half(dir).sets->narrowbandSet : &c.half(dir).sets->fullSet) << k.rate;
            EXPECT_FALSE(s.scored.empty()) << k.rate;
        }
    }
}

TEST(FullSearch, SentinelRipplesAreNeverRecorded)
{
    // Ripples at or above the no-candidate value, or no score at all, beside a
    // good other side: nothing is recorded, even when the target lets every
    // number through.
    const double nan = std::nan("");
    // NaN compares false with every number, so a rejection written as ripple >= 1000000 would let
    // it through, while an acceptance written as ripple < 1000000 keeps it out.
    const struct {
        const char* name;
        double rx, tx;
    } rules[] = {
        {"no score either side", nan, nan},
        {"no receive score", nan, 0.1},
        {"receive at the no-candidate value", 1000000.0, 0.1},
        {"transmit above it", 0.1, 2000000.0},
    };
    for (const auto& r : rules) {
        // Both targets lie above the no-candidate value, so a test against the target alone would
        // accept 1000000.0.
        for (double target : {1000001.0, HUGE_VAL}) {
            for (std::uint8_t mode : {0, 1, 2}) {
                const std::string what = std::string(r.name) + ", mode " + std::to_string(mode);
                Clocking c = twoChannelObject(mode);
                c.targetRipple = target;
                StubScorer s;
                const double rx = r.rx, tx = r.tx;
                s.rule = [rx, tx](const ScoredCandidate& k) { return k.transmit ? tx : rx; };
                const MimoSearchResult out = fullSearch(c, s, input(7680000, 7680000, 5e6));
                // Candidates must have been scored, otherwise an unrecorded result would merely
                // show that the walk found nothing.
                EXPECT_FALSE(s.scored.empty()) << what;
                EXPECT_FALSE(out.modelled) << what;
                EXPECT_EQ(out.status, mode == 1 ? -1.0 : -2.0) << what;
                EXPECT_EQ(ratioOfChain(out.paths.chain[kRx1]), 0.0) << what;
            }
        }
    }
}

namespace {

// A refusal costs nothing: no band chosen, no permutation set built.
void expectRefusedBeforeTheSets(const Clocking& c, const std::string& what)
{
    // The object has to be new for the search under test, because bandText and the sets stay
    // filled after a search that got further.
    EXPECT_EQ(c.bandText[0], '\0') << what;
    EXPECT_FALSE(c.rx.sets) << what;
    EXPECT_FALSE(c.tx.sets) << what;
}

}  // namespace

TEST(FullSearch, BandwidthAboveTheRateIsScoredNowhere)
{
    // No chain carries more bandwidth than its rate: such a direction is
    // refused before its first candidate, in every mode that scores.
    const double rate = 7680000;  // divider 24 holds chains
    const struct {
        const char* name;
        int over;          // the path asking for too much
        int disabled;      // -1: both directions take part
        std::uint8_t fm;
    } requests[] = {
        {"receive alone", kRx1, kTx1, 0},
        {"transmit alone", kTx1, kRx1, 0},
        {"transmit alone, direct FM/FSK", kTx1, kRx1, 1},
        {"both, receive over", kRx1, -1, 0},
        {"both, transmit over", kTx1, -1, 0},
    };
    for (const auto& q : requests) {
        // The values 0 and 3 score and 1 and 2 do not, so the refusal must act on the first two
        // and leave the status of the others as it was.
        for (std::uint8_t ignored : {0, 1, 2, 3}) {
            for (std::uint8_t mode : {0, 1, 2}) {
                // A whole new object is assigned to c, so nothing carries over from an earlier
                // run. The bandwidth of the path under test is set after input() has given each
                // path 5 MHz, which keeps the other direction within its rate.
                auto run = [&](double bandwidth, StubScorer& s, Clocking& c) {
                    c = twoChannelObject(mode);
                    if (q.disabled >= 0) disable(c, q.disabled);
                    MimoSearchInput in = input(rate, rate, 5e6, ignored);
                    // Direct FM/FSK brings no exemption here, unlike in the stock lookup, where
                    // its own row has no bandwidth limit.
                    in.isDirectFmFsk[0] = q.fm;
                    in.bandwidth[q.over] = bandwidth;
                    s.rule = [](const ScoredCandidate&) { return 0.1; };
                    return fullSearch(c, s, in);
                };
                // A bandwidth equal to the rate is still served. This run also supplies the status
                // that the non-scoring values must keep when the bandwidth grows.
                StubScorer atRate;
                Clocking servedBy;
                const MimoSearchResult served = run(rate, atRate, servedBy);
                const std::string base = std::string(q.name) + ", ignored " + std::to_string(ignored) + ", mode " +
                                         std::to_string(mode);
                EXPECT_EQ(served.status, 0.0) << base;
                EXPECT_EQ(atRate.scored.empty(), ignored == 1 || ignored == 2) << base;
                // One hertz over tests the edge, and 4294967295 is the largest unsigned 32-bit
                // value.
                for (double bandwidth : {rate + 1, 2 * rate, 4294967295.0}) {
                    const std::string what = base + ", bandwidth " + std::to_string(bandwidth);
                    StubScorer s;
                    Clocking c;
                    const MimoSearchResult out = run(bandwidth, s, c);
                    EXPECT_TRUE(s.scored.empty()) << what;
                    EXPECT_TRUE(s.begun.empty()) << what;
                    if (ignored == 1 || ignored == 2) {
                        // Nothing is scored: the bandwidth plays no part.
                        EXPECT_EQ(out.status, served.status) << what;
                        continue;
                    }
                    // The refusal gives -2 in target mode too, where a failed clock walk gives -1.
                    EXPECT_EQ(out.status, -2.0) << what;
                    EXPECT_FALSE(out.modelled) << what;
                    expectRefusedBeforeTheSets(c, what);
                    for (int p : {kRx1, kTx1}) {
                        EXPECT_EQ(ratioOfChain(out.paths.chain[p]), 0.0) << what;
                        EXPECT_EQ(out.ripple[p], 1000000.0) << what;
                    }
                }
            }
        }
    }
}

TEST(FullSearch, BandwidthRefusalComesBeforeTheWidestSets)
{
    // The widest sets there are (unbifurcated, receive lowIfMode 2) at 100 kHz
    // in 0-200 MHz: a refusal after their enumeration would cost 0.2 s and
    // 106 MiB for nothing.
    for (std::uint8_t mode : {0, 1, 2}) {
        const std::string what = "100 kHz, widest, mode " + std::to_string(mode);
        // With a window that starts at 0, a rate of 100 kHz allows dividers up to 200 MHz / 100
        // kHz = 2000.
        Clocking c = twoChannelObject(mode, 0.0, 200e6);
        c.rx.isSearchBifurcated = false;
        c.tx.isSearchBifurcated = false;
        MimoSearchInput in = input(100000, 100000, 4294967295.0);
        // Both channels must change together. A lowIfMode of 2 on channel 1 alone would be refused
        // with -6 for differing channels, and the bandwidth check would not be reached.
        in.lowIfMode[0] = in.lowIfMode[1] = 2.0;
        StubScorer s;
        const MimoSearchResult out = fullSearch(c, s, in);
        EXPECT_EQ(out.status, -2.0) << what;
        EXPECT_TRUE(s.begun.empty()) << what;
        expectRefusedBeforeTheSets(c, what);
    }
}
