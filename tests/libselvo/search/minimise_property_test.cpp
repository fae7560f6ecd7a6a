// In the minimise mode no candidate of any in-window divider scores lower than
// the chain the search returns, and in the two-channel search no pair of equal
// front ratio at a common clock has a lower MIMO ripple than the recorded one.
// The candidates are enumerated here on their own (bifurcated wideband chains,
// rates of 1.25 MHz and above) and scored by a fresh scorer per loop.
// With one direction of the two-channel search disabled, the walk keeps what
// the per-clock routine gives for all of each divider's rows at once, whatever
// their front ratios.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "SearchObjects.h"
#include "search/FullSearch.h"
#include "search/PathResponse.h"
#include "search/SingleSearch.h"
#include "search/StageEnumerations.h"

using namespace selvo;

namespace {

struct Chain {
    double f[16];
    int code[16];
};

// Stage 1-3 fronts 3,1,1 or 1,2,2; stages 4-7 bypassed or 2; stage 8
// bypassed, half-band (code 2) or wideband low-pass (code 3), both a rate
// change of 2; stages 9-16 bypassed.
std::vector<Chain> candidates(double d, double rate, bool wblpfOffered = true)
{
    std::vector<Chain> out;
    for (int front = 0; front < 2; ++front) {
        for (int mask = 0; mask < 16; ++mask) {
            for (int s8 = 1; s8 <= (wblpfOffered ? 3 : 2); ++s8) {
                Chain c;
                for (int s = 0; s < 16; ++s) {
                    c.f[s] = 1.0;
                    c.code[s] = 1;
                }
                if (front == 0) {
                    c.f[0] = 3.0;
                    c.code[0] = 2;
                } else {
                    c.f[1] = c.f[2] = 2.0;
                    c.code[1] = c.code[2] = 2;
                }
                for (int s = 0; s < 4; ++s)
                    if (mask & (1 << s)) {
                        c.f[3 + s] = 2.0;
                        c.code[3 + s] = 2;
                    }
                c.f[7] = s8 == 1 ? 1.0 : 2.0;
                c.code[7] = s8;
                double ratio = 1.0;
                for (double f : c.f) ratio *= f;
                if (ratio != d) continue;
                if (d * rate / (c.f[0] * c.f[1] * c.f[2]) > 67584000.0) continue;
                out.push_back(c);
            }
        }
    }
    return out;
}

// What the model is asked for this chain, with the default channel
// (sincMux 6, int3sinc3 2, sinc2 0, lowIfMode 0, WBLPF selectors 2; the
// two-channel layout's transmit selector is 0, which never takes the filter).
ScoredCandidate told(const Chain& c, bool transmit, double clock, double bandwidth, double wblpfSelect = 2.0)
{
    ScoredCandidate k;
    k.transmit = transmit;
    k.numPoints = 524288.0;
    k.converterRate_Hz = (transmit ? 3.0 : 12.0) * clock;
    k.analogCorner_Hz = 1e8;
    k.bandwidth_Hz = bandwidth;
    k.factors[0] = transmit ? 3.0 : 6.0;
    k.factors[1] = transmit ? 1.0 : 2.0;
    for (int s = 0; s < 16; ++s) k.factors[2 + s] = c.f[s];
    k.wblpf = wblpfSelect == 0.0 || c.code[7] == 2 ? 0.0 : 1.0;
    if (transmit) {
        k.int3sinc3Select = 1.0;
    } else {
        k.hb012 = 1.0;
        k.hb34 = c.code[1] == 2 ? 3.0 : 1.0;
        k.hb56 = c.code[2] == 2 ? 5.0 : 1.0;
    }
    return k;
}

struct Scored {
    Chain chain;
    double ripple;
};

// Every in-window divider's candidates, a fresh loop per divider.
std::vector<Scored> scoreAll(bool transmit, double rate, double bandwidth, double minClock = 160e6,
                             double maxClock = 200e6, bool wblpfOffered = true)
{
    std::vector<Scored> all;
    const double select = wblpfOffered ? 2.0 : 0.0;
    for (int d = 3; d <= 7680; ++d) {
        const double clock = d * rate;
        if (clock < minClock || clock > maxClock) continue;
        const std::vector<Chain> cands = candidates(d, rate, wblpfOffered);
        if (cands.empty()) continue;
        std::unique_ptr<ChainScorer> fresh = makeModelChainScorer();
        fresh->beginLoop(told(cands[0], transmit, clock, bandwidth, select));
        for (const Chain& c : cands) all.push_back({c, fresh->ripple(told(c, transmit, clock, bandwidth, select))});
    }
    return all;
}

double ratioOf(const double f[16])
{
    double p = 1.0;
    for (int s = 0; s < 16; ++s) p *= f[s];
    return p;
}

}  // namespace

TEST(MinimiseProperty, NoCandidateScoresLower)
{
    const struct {
        bool transmit;
        double rate, bandwidth;
    } cases[] = {{false, 7680000, 5000000}, {false, 30720000, 25000000}, {true, 30720000, 25000000}};
    for (const auto& k : cases) {
        Clocking c = singleObject(k.transmit ? Direction::Transmit : Direction::Receive, 2);
        std::unique_ptr<ChainScorer> scorer = makeModelChainScorer();
        SingleSearchResult r;
        if (k.transmit) Clocking_CalculateTxClocks(c, *scorer, false, k.rate, k.bandwidth, r);
        else Clocking_CalculateRxClocks(c, *scorer, k.rate, k.bandwidth, r);

        const std::vector<Scored> all = scoreAll(k.transmit, k.rate, k.bandwidth);
        ASSERT_FALSE(all.empty());
        const Scored* best = &all[0];
        for (const Scored& s : all) {
            EXPECT_GE(s.ripple, r.ripple) << k.rate;
            if (s.ripple < best->ripple) best = &s;
        }
        EXPECT_EQ(r.ripple, best->ripple) << k.rate;
        for (int s = 0; s < 16; ++s) {
            EXPECT_EQ(r.chain[s], best->chain.f[s]) << k.rate << " stage " << s + 1;
            EXPECT_EQ(r.codes[s], best->chain.code[s]) << k.rate << " stage " << s + 1;
        }
    }
}

TEST(MinimiseProperty, EveryCandidateIsScoredOnItsOwnStages)
{
    // At 184.32 MHz the ratio-6 receive candidates that differ only in the
    // stage-8 filter score apart: the half-band is not the WBLPF.
    const std::vector<Scored> all = scoreAll(false, 30720000, 25000000);
    ASSERT_EQ(all.size(), 6u);
    for (const Scored& s : all) {
        if (s.chain.code[7] == 3) {
            EXPECT_NEAR(s.ripple, 0.0083, 1e-4);
        } else if (s.chain.code[7] == 2) {
            EXPECT_NEAR(s.ripple, 0.623, 5e-4);
        }
    }
}

namespace {

double front(const Chain& c) { return c.f[0] * c.f[1] * c.f[2]; }

// Lowest ripple of one direction's candidates of one front ratio, one loop.
double bestOf(const std::vector<Chain>& all, double f, bool transmit, double clock, double bandwidth, Chain& chain)
{
    std::unique_ptr<ChainScorer> fresh = makeModelChainScorer();
    bool begun = false;
    double best = 1e9;
    for (const Chain& c : all) {
        if (front(c) != f) continue;
        const ScoredCandidate k = told(c, transmit, clock, bandwidth);
        if (!begun) fresh->beginLoop(k);
        begun = true;
        const double r = fresh->ripple(k);
        if (r < best) {
            best = r;
            chain = c;
        }
    }
    return best;
}

}  // namespace

TEST(MinimiseProperty, NoPairHasALowerMimoRipple)
{
    // Requests no stock profile carries.
    const struct {
        double rate, bandwidth;
    } cases[] = {{30720000, 25000000}, {7680000, 5000000}};
    for (const auto& k : cases) {
        const double rate = k.rate, bandwidth = k.bandwidth;
        Clocking c = twoChannelObject(2);
        MimoSearchInput in{};
        for (int p = 0; p < kPathCount; ++p) {
            in.rate[p] = rate;
            in.bandwidth[p] = bandwidth;
        }
        in.rxWblpfSelect[0] = in.rxWblpfSelect[1] = 2.0;
        in.txWblpfSelect[0] = in.txWblpfSelect[1] = 2.0;
        std::unique_ptr<ChainScorer> scorer = makeModelChainScorer();
        MimoSearchResult out;
        Clocking_CalculateClocksMIMO(c, in, out, *scorer);
        ASSERT_EQ(out.status, 0.0) << rate;
        ASSERT_TRUE(out.modelled) << rate;

        // Equal rates: every in-window divider is a common clock of itself.
        double lowest = 1e9;
        Chain bestRx{}, bestTx{};
        for (int d = 3; d <= 7680; ++d) {
            const double clock = d * rate;
            if (clock < 160e6 || clock > 200e6) continue;
            const std::vector<Chain> rx = candidates(d, rate, true);
            const std::vector<Chain> tx = candidates(d, rate, false);
            for (double f : {3.0, 4.0}) {
                Chain r{}, t{};
                const double rr = bestOf(rx, f, false, clock, bandwidth, r);
                const double tr = bestOf(tx, f, true, clock, bandwidth, t);
                if (rr > 1e8 || tr > 1e8) continue;  // no candidate of this front on one side
                const double mimo = rr > tr ? rr : tr;
                EXPECT_GE(mimo, out.bestMimoRipple) << rate << " divider " << d;
                if (mimo < lowest) {
                    lowest = mimo;
                    bestRx = r;
                    bestTx = t;
                }
            }
        }
        EXPECT_EQ(out.bestMimoRipple, lowest) << rate;
        // The MIMO ripple is set by one direction; that direction's chain is the lowest of its side.
        const bool rxDecides = out.ripple[kRx1] > out.ripple[kTx1];
        for (int s = 0; s < 16; ++s) {
            const double got = rxDecides ? out.paths.chain[kRx1][s] : out.paths.chain[kTx1][s];
            EXPECT_EQ(got, rxDecides ? bestRx.f[s] : bestTx.f[s]) << rate;
        }
    }
}

TEST(MinimiseProperty, OneDirectionOfTheTwoChannelSearch)
{
    // 7.68 MHz / 5 MHz in a 120-200 MHz window: dividers 16 and 24 hold
    // chains. The disabled direction's rate is 0. The transmit half of the
    // two-channel layout never offers the wideband filter.
    const double rate = 7680000, bandwidth = 5000000;
    for (int path : {kRx1, kTx1}) {
        const bool transmit = path == kTx1;
        const std::vector<Scored> all = scoreAll(transmit, rate, bandwidth, 120e6, 200e6, !transmit);
        ASSERT_FALSE(all.empty());
        ASSERT_NE(ratioOf(all.front().chain.f), ratioOf(all.back().chain.f));  // two clocks to choose from
        for (std::uint8_t mode : {2, 1}) {
            Clocking c = twoChannelObject(mode, 120e6, 200e6);
            (transmit ? c.isRx1Disabled : c.isTx1Disabled) = true;
            MimoSearchInput in{};
            in.rate[path] = rate;
            in.bandwidth[path] = bandwidth;
            in.rxWblpfSelect[0] = in.rxWblpfSelect[1] = 2.0;
            std::unique_ptr<ChainScorer> scorer = makeModelChainScorer();
            MimoSearchResult out{};
            out.bestMimoRipple = 1000000.0;
            Clocking_FullSearch(c, *scorer, in, out);
            ASSERT_EQ(out.status, 0.0) << path << " mode " << int(mode);
            const double* chain = out.paths.chain[path];
            const double clock = ratioOf(chain) * rate;
            EXPECT_TRUE(clock >= 120e6 && clock <= 200e6) << path;

            // The kept chain as scored on its own.
            const Scored* kept = nullptr;
            for (const Scored& s : all)
                if (std::equal(s.chain.f, s.chain.f + 16, chain)) kept = &s;
            ASSERT_NE(kept, nullptr) << path << " mode " << int(mode);
            EXPECT_EQ(out.ripple[path], kept->ripple) << path << " mode " << int(mode);
            if (mode == 2) {
                for (const Scored& s : all) EXPECT_GE(s.ripple, kept->ripple) << path;
            } else {
                // The first divider with a chain below the target, and a chain below it.
                double first = 0.0;
                for (const Scored& s : all)
                    if (s.ripple < 0.2 && first == 0.0) first = ratioOf(s.chain.f);
                EXPECT_EQ(ratioOf(chain), first) << path;
                EXPECT_LT(kept->ripple, 0.2) << path;
            }
        }
    }
}

namespace {

struct Walked {
    double ripple = 1000000.0;
    double chain[16] = {};
    std::int8_t codes[16] = {};
};

// The one-direction walk by hand on a fresh object: every in-window divider's
// rows go to one per-clock call (or one call per front ratio with `byFront`),
// each with a fresh scorer, and the mode's rule picks across the calls.
Walked walkByHand(std::uint8_t mode, bool transmit, double rate, double bandwidth, bool byFront)
{
    Clocking c = twoChannelObject(mode);
    const Direction dir = transmit ? Direction::Transmit : Direction::Receive;
    (transmit ? c.isRx1Disabled : c.isTx1Disabled) = true;
    c.bandText[0] = rate < 1250000.0 ? 'N' : 'W';
    c.bandText[1] = 'B';
    if (transmit) {
        ClockingTx_TxFilterEnumerations(c);
    } else {
        c.rx.lowIfMode = 0.0;
        c.rx.wblpfSelect = 2.0;
        ClockingRx_RxFilterEnumerations(c);
    }
    const PermutationSet& set = Clocking_SelectPermutations(c, dir);
    const bool stopMode = mode != 2;
    Walked kept;
    for (int d = 3; d <= 7680; ++d) {
        const double clock = d * rate;
        if (clock < c.minSystemClock || clock > c.maxSystemClock) continue;
        std::vector<double> groups;
        for (std::size_t r = 0; r < set.size(); ++r)
            if (set.overallRatios[r] == d) groups.push_back(byFront ? frontRatio(set, r) : 0.0);
        std::sort(groups.begin(), groups.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
        for (double g : groups) {
            Candidates rows;
            for (std::size_t r = 0; r < set.size(); ++r)
                if (set.overallRatios[r] == d && (!byFront || frontRatio(set, r) == g)) rows.rows.push_back(r);
            std::unique_ptr<ChainScorer> fresh = makeModelChainScorer();
            PathResponse p;
            Clocking_GetBestPathResponse(c, dir, *fresh, set, d, rate, bandwidth, &rows, p);
            const double ripple = p.count > 0.0 ? p.best.bestRipple : 1000000.0;
            if (!(kept.ripple > ripple)) continue;
            kept.ripple = ripple;
            std::copy(p.best.bestChain, p.best.bestChain + 16, kept.chain);
            std::copy(p.best.bestCodes, p.best.bestCodes + 16, kept.codes);
            if (stopMode && c.targetRipple > ripple) return kept;
        }
    }
    return kept;
}

}  // namespace

TEST(MinimiseProperty, OneDirectionScoresEachDividerAsOneLoop)
{
    // Requests where scoring a divider's chains apart by front ratio keeps
    // another chain: the RSCIC-first order picks its runs per loop, and the
    // maximise mode scores the widest chain of each loop. No ripple reaches
    // the 0.2 dB target, so every clock of 160-200 MHz counts.
    const struct {
        const char* name;
        bool transmit;
        double rate, bandwidth;
        std::uint8_t mode;
    } cases[] = {
        {"transmit alone, minimise", true, 1200000, 1000000, 2},
        {"receive alone, maximise", false, 250000, 200000, 0},
    };
    for (const auto& k : cases) {
        const int path = k.transmit ? kTx1 : kRx1;
        Clocking c = twoChannelObject(k.mode);
        (k.transmit ? c.isRx1Disabled : c.isTx1Disabled) = true;
        MimoSearchInput in{};
        in.rate[path] = k.rate;
        in.bandwidth[path] = k.bandwidth;
        in.rxWblpfSelect[0] = in.rxWblpfSelect[1] = 2.0;
        std::unique_ptr<ChainScorer> scorer = makeModelChainScorer();
        MimoSearchResult out{};
        out.bestMimoRipple = 1000000.0;
        Clocking_FullSearch(c, *scorer, in, out);
        ASSERT_EQ(out.status, 0.0) << k.name;
        ASSERT_TRUE(out.modelled) << k.name;

        const Walked one = walkByHand(k.mode, k.transmit, k.rate, k.bandwidth, false);
        const Walked split = walkByHand(k.mode, k.transmit, k.rate, k.bandwidth, true);
        // Otherwise the case could not tell the two walks apart.
        ASSERT_NE(one.ripple, split.ripple) << k.name;
        ASSERT_LT(one.ripple, 1000.0) << k.name;

        EXPECT_EQ(out.ripple[path], one.ripple) << k.name << ", split would give " << split.ripple;
        EXPECT_EQ(out.bestMimoRipple, one.ripple) << k.name;
        for (int s = 0; s < 16; ++s) {
            EXPECT_EQ(out.paths.chain[path][s], one.chain[s]) << k.name << " stage " << s + 1;
            EXPECT_EQ(int(out.paths.codes[path][s]), int(one.codes[s])) << k.name << " stage " << s + 1;
        }
    }
}
