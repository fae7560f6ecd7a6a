// Each mode's rule across clocks, with ripples that vary by clock and by
// candidate: the single-direction search, the two-channel walk of one
// direction and the paired walk. At 1 MHz the dividers 160, 162, 168, 180 and
// 192 hold chains (front ratios 4; 3; 3 and 4; 3; 3 and 4), every divider and
// front ratio at least six; the walks get one loop per step (RSCIC-first off).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "SearchObjects.h"
#include "StubScorer.h"
#include "search/FullSearch.h"
#include "search/SingleSearch.h"

using namespace selvo;

namespace {

constexpr double kRate = 1000000.0;
constexpr double kBandwidth = 600000.0;

int dividerOf(const ScoredCandidate& k)
{
    return static_cast<int>(std::lround(k.converterRate_Hz / (k.factors[0] * k.factors[1]) / kRate));
}

int frontOf(const ScoredCandidate& k) { return static_cast<int>(stageOf(k, 1) * stageOf(k, 2) * stageOf(k, 3)); }

// Every loop's second candidate scores its base and the others above it, the
// first the least (so a target mode takes it when the base allows).
double offset(std::size_t position) { return position == 2 ? 0.0 : 0.01 + 0.001 * static_cast<double>(position); }

double ratioOf(const double chain[kChainStages])
{
    double p = 1.0;
    for (int s = 0; s < kChainStages; ++s) p *= chain[s];
    return p;
}

// The candidate the stub scored at this divider, front (0 any), direction and loop position.
const ScoredCandidate* scoredAt(const StubScorer& s, int divider, int front, bool transmit, std::size_t position)
{
    for (std::size_t i = 0; i < s.scored.size(); ++i) {
        const ScoredCandidate& k = s.scored[i];
        if (dividerOf(k) == divider && (front == 0 || frontOf(k) == front) && k.transmit == transmit &&
            s.positions[i] == position)
            return &k;
    }
    return nullptr;
}

void expectChainOf(const double chain[kChainStages], const ScoredCandidate* k, const std::string& what)
{
    ASSERT_NE(k, nullptr) << what;
    for (int s = 0; s < kChainStages; ++s) EXPECT_EQ(chain[s], stageOf(*k, s + 1)) << what << " stage " << s + 1;
}

// Clocks are examined in ascending order, and all five unless the search stopped.
void expectClockWalk(const StubScorer& s, bool stops, const std::string& what)
{
    std::set<int> seen;
    int last = 0;
    for (const ScoredCandidate& k : s.scored) {
        EXPECT_GE(dividerOf(k), last) << what;
        last = dividerOf(k);
        seen.insert(last);
    }
    if (!stops) {
        EXPECT_EQ(seen.size(), 5u) << what;
    }
}

// One direction: a base ripple per divider.
struct OneWay {
    const char* name;
    std::uint8_t mode;
    std::map<int, double> base;
    int divider;            // of the chain kept
    std::size_t position;   // of that chain in its loop
    bool stops;             // nothing is scored after it
    double walkStatus;      // of the two-channel walk
};

const OneWay kOneWay[] = {
    {"minimise keeps the lowest clock", 2, {{160, .30}, {162, .20}, {168, .10}, {180, .25}, {192, .35}}, 168, 2,
     false, 0.0},
    {"minimise keeps the first of equals", 2, {{160, .30}, {162, .10}, {168, .20}, {180, .10}, {192, .30}}, 162, 2,
     false, 0.0},
    {"target stops at the first chain below", 1, {{160, .30}, {162, .15}, {168, .05}, {180, .02}, {192, .01}}, 162,
     1, true, 0.0},
    {"target with none below keeps the lowest", 1, {{160, .30}, {162, .25}, {168, .22}, {180, .40}, {192, .22}},
     168, 2, false, -1.0},
    {"maximise stops at the first clock below", 0, {{160, .30}, {162, .25}, {168, .15}, {180, .10}, {192, .50}},
     168, 1, true, 0.0},
    {"maximise with none below keeps the lowest", 0, {{160, .30}, {162, .25}, {168, .22}, {180, .40}, {192, .22}},
     168, 1, false, 0.0},
};

void useRule(StubScorer& s, const std::map<int, double>& base)
{
    const StubScorer* stub = &s;
    s.rule = [stub, base](const ScoredCandidate& k) {
        const auto at = base.find(dividerOf(k));
        return (at == base.end() ? 0.9 : at->second) + offset(stub->position);
    };
}

void expectOneWay(const OneWay& k, const StubScorer& s, bool transmit, const double chain[kChainStages],
                  double ripple, const std::string& what)
{
    EXPECT_EQ(ripple, k.base.at(k.divider) + offset(k.position)) << what;
    EXPECT_EQ(ratioOf(chain), k.divider) << what;
    const ScoredCandidate* kept = scoredAt(s, k.divider, 0, transmit, k.position);
    expectChainOf(chain, kept, what);
    if (k.stops && kept) {
        EXPECT_EQ(kept, &s.scored.back()) << what;
    }
    expectClockWalk(s, k.stops, what);
}

}  // namespace

TEST(ModeRules, SingleDirectionSearch)
{
    for (const OneWay& k : kOneWay) {
        for (Direction dir : {Direction::Receive, Direction::Transmit}) {
            const bool transmit = dir == Direction::Transmit;
            const std::string what = std::string(k.name) + (transmit ? " (transmit)" : " (receive)");
            Clocking c = singleObject(dir, k.mode);
            c.isRscicSearchFirst = false;
            StubScorer s;
            useRule(s, k.base);
            SingleSearchResult r;
            if (transmit) Clocking_CalculateTxClocks(c, s, false, kRate, kBandwidth, r);
            else Clocking_CalculateRxClocks(c, s, kRate, kBandwidth, r);
            expectOneWay(k, s, transmit, r.chain, r.ripple, what);
        }
    }
}

TEST(ModeRules, TwoChannelWalkOfOneDirection)
{
    for (const OneWay& k : kOneWay) {
        for (int path : {kRx1, kTx1}) {
            const bool transmit = path == kTx1;
            const std::string what = std::string(k.name) + (transmit ? " (transmit only)" : " (receive only)");
            Clocking c = twoChannelObject(k.mode);
            c.isRscicSearchFirst = false;
            (transmit ? c.isRx1Disabled : c.isTx1Disabled) = true;
            MimoSearchInput in{};
            in.rate[path] = kRate;
            in.bandwidth[path] = kBandwidth;
            StubScorer s;
            useRule(s, k.base);
            MimoSearchResult out{};
            out.bestMimoRipple = 1000000.0;
            Clocking_FullSearch(c, s, in, out);
            EXPECT_EQ(out.status, k.walkStatus) << what;
            EXPECT_EQ(out.bestMimoRipple, out.ripple[path]) << what;
            EXPECT_EQ(out.ripple[transmit ? kRx1 : kTx1], 1000000.0) << what;
            expectOneWay(k, s, transmit, out.paths.chain[path], out.ripple[path], what);
            for (const ScoredCandidate& sc : s.scored) ASSERT_EQ(sc.transmit, transmit) << what;
        }
    }
}

namespace {

using Key = std::pair<int, int>;            // divider, front ratio
using Ripples = std::pair<double, double>;  // receive, transmit
using Bases = std::map<Key, Ripples>;

// The lowest MIMO ripple at (168, 3), set by the receive side; the lowest of
// either side alone lies elsewhere.
const Bases kLowestInTheMiddle = {{{160, 4}, {.30, .10}}, {{162, 3}, {.05, .25}}, {{168, 3}, {.20, .12}},
                                  {{168, 4}, {.22, .21}}, {{180, 3}, {.02, .40}}, {{192, 3}, {.45, .01}},
                                  {{192, 4}, {.50, .50}}};
// 0.15 at (162, 3), (168, 4) and (180, 3).
const Bases kEqualLowest = {{{160, 4}, {.30, .30}}, {{162, 3}, {.15, .10}}, {{168, 3}, {.20, .20}},
                            {{168, 4}, {.05, .15}}, {{180, 3}, {.15, .15}}, {{192, 3}, {.40, .40}},
                            {{192, 4}, {.30, .30}}};
// Below 0.2 first at (162, 3) (one side below at (160, 4)), lower later.
const Bases kFirstBelow = {{{160, 4}, {.30, .10}}, {{162, 3}, {.15, .18}}, {{168, 3}, {.05, .05}},
                           {{168, 4}, {.01, .01}}, {{180, 3}, {.01, .01}}, {{192, 3}, {.01, .01}},
                           {{192, 4}, {.01, .01}}};
// Nothing below 0.2; the lowest MIMO ripple at (168, 3).
const Bases kNoneBelow = {{{160, 4}, {.40, .30}}, {{162, 3}, {.35, .45}}, {{168, 3}, {.30, .25}},
                          {{168, 4}, {.31, .31}}, {{180, 3}, {.50, .22}}, {{192, 3}, {.60, .21}},
                          {{192, 4}, {.33, .32}}};

}  // namespace

TEST(ModeRules, TwoChannelPairedWalk)
{
    const struct {
        const char* name;
        std::uint8_t mode;
        const Bases& base;
        Key kept;
        std::size_t position;
        bool stops;
        double status;
    } cases[] = {
        {"minimise keeps the lowest MIMO ripple", 2, kLowestInTheMiddle, {168, 3}, 2, false, 0.0},
        {"minimise keeps the first of equals", 2, kEqualLowest, {162, 3}, 2, false, 0.0},
        {"target stops at the first pair below", 1, kFirstBelow, {162, 3}, 1, true, 0.0},
        {"target with none below keeps the lowest", 1, kNoneBelow, {168, 3}, 2, false, -1.0},
        {"maximise stops at the first pair below", 0, kFirstBelow, {162, 3}, 1, true, 0.0},
        {"maximise with none below keeps the lowest", 0, kNoneBelow, {168, 3}, 1, false, 0.0},
    };
    for (const auto& k : cases) {
        Clocking c = twoChannelObject(k.mode);
        c.isRscicSearchFirst = false;
        MimoSearchInput in{};
        for (int p = 0; p < kPathCount; ++p) {
            in.rate[p] = kRate;
            in.bandwidth[p] = kBandwidth;
        }
        StubScorer s;
        const StubScorer* stub = &s;
        const Bases& base = k.base;
        s.rule = [stub, &base](const ScoredCandidate& sc) {
            const auto at = base.find({dividerOf(sc), frontOf(sc)});
            const double b = at == base.end() ? 0.9 : (sc.transmit ? at->second.second : at->second.first);
            return b + offset(stub->position);
        };
        MimoSearchResult out{};
        out.bestMimoRipple = 1000000.0;
        Clocking_FullSearch(c, s, in, out);

        const Ripples& b = k.base.at(k.kept);
        const double rx = b.first + offset(k.position), tx = b.second + offset(k.position);
        EXPECT_EQ(out.status, k.status) << k.name;
        EXPECT_EQ(out.ripple[kRx1], rx) << k.name;
        EXPECT_EQ(out.ripple[kTx1], tx) << k.name;
        EXPECT_EQ(out.bestMimoRipple, rx > tx ? rx : tx) << k.name;
        expectChainOf(out.paths.chain[kRx1], scoredAt(s, k.kept.first, k.kept.second, false, k.position), k.name);
        expectChainOf(out.paths.chain[kTx1], scoredAt(s, k.kept.first, k.kept.second, true, k.position), k.name);
        // The receive side of the kept pair is scored last when the search stops there.
        if (k.stops) {
            EXPECT_EQ(scoredAt(s, k.kept.first, k.kept.second, false, k.position), &s.scored.back()) << k.name;
        }
        expectClockWalk(s, k.stops, k.name);
    }
}
