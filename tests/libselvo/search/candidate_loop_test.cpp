// The candidate loop through a stub scorer: acceptance, stopping, the resume
// position, what the scorer is told, and the evaluation orders.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "SetFixture.h"
#include "StubScorer.h"
#include "search/CandidateLoop.h"

using namespace selvo;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A search object with just the settings the loop tests need. The receive lead factors multiply to
// 12 and the transmit ones to 3, which is where the expected converter rates come from.
Clocking object(std::uint8_t mode)
{
    Clocking c;
    c.responsePoints = 524288.0;
    c.targetRipple = 0.2;
    c.resumePosition = 0.0;
    Clocking_SetSearchModeText(c, mode);
    c.rx.leadFactor1 = 6.0;
    c.rx.leadFactor2 = 2.0;
    c.rx.hb012Select = 1.0;
    c.rx.wblpfSelect = 2.0;
    c.tx.leadFactor1 = 3.0;
    c.tx.leadFactor2 = 1.0;
    c.tx.int3sinc3Select = 2.0;
    c.tx.wblpfSelect = 2.0;
    return c;
}

// Five candidates of ratio 12 told apart by their stage-5 factor position.
PermutationSet fiveRows()
{
    std::vector<SetRow> rows;
    // The factors are the same in each row, 3 * 2 * 2 = 12; what differs is the stage-16 code, 1
    // to 5. A test that wants the scorer to see the row must also set the stage-16 factor.
    for (int i = 0; i < 5; ++i) rows.push_back({{3, 1, 1, 2, 2}, {2, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, static_cast<int>(i + 1)}});
    return makeSet(rows);
}

// Candidate rows count from 0, as indexes into the set, whereas the orders made by upTo() count
// from 1, as positions in the candidate list.
Candidates allRows(std::size_t n)
{
    Candidates k;
    for (std::size_t i = 0; i < n; ++i) k.rows.push_back(i);
    return k;
}

std::vector<std::size_t> upTo(std::size_t n)
{
    std::vector<std::size_t> o;
    for (std::size_t i = 1; i <= n; ++i) o.push_back(i);
    return o;
}

// Ripples by candidate: the stage-16 code of the scored row tells which.
StubScorer ripples(std::vector<double> byRow)
{
    StubScorer s;
    // factors holds the two lead factors before the 16 stages, so index 17 is stage 16. Its value
    // counts from 1: a factor of 4 picks byRow[3]. The list is captured by copy because the rule
    // outlives this function.
    s.rule = [byRow](const ScoredCandidate& c) { return byRow[static_cast<std::size_t>(c.factors[17]) - 1]; };
    return s;
}

}  // namespace

TEST(CandidateLoop, AcceptanceStopAndResumePosition)
{
    const PermutationSet base = fiveRows();
    // The candidate's index goes to the scorer through stage 16's factor.
    PermutationSet set = base;
    // Only the stage factor changes here. The overall ratios were computed in makeSet() and stay
    // 12, so the five candidates remain alike in ratio.
    for (std::size_t r = 0; r < 5; ++r) set.stageFactors[r + 5 * 15] = static_cast<double>(r + 1);
    // A best ripple of 2000000 with position 0 means that nothing was accepted; a ripple of 2e-16
    // counts as zero and is passed over. In mode 1 the stop needs a ripple strictly below the
    // target: 0.2 goes on, 0.19 stops at the third candidate.
    const struct {
        const char* name;
        std::uint8_t mode;
        std::vector<double> ripple;
        std::size_t orderLength;
        double resumeBefore;
        double bestRipple, bestPosition;
        std::size_t scored;
        double resumeAfter;
    } cases[] = {
        {"empty order", 2, {0.5, 0.5, 0.5, 0.5, 0.5}, 0, 0.0, 2000000.0, 0, 0, 0.0},
        {"lowest kept, ties keep the first", 2, {0.5, 0.3, 0.4, 0.3, 0.6}, 5, 0.0, 0.3, 2, 5, 2.0},
        {"zero and NaN never accepted", 2, {0.0, kNaN, 2e-16, 0.7, 0.9}, 5, 0.0, 0.7, 4, 5, 4.0},
        {"nothing acceptable", 2, {kNaN, 0.0, kNaN, 0.0, kNaN}, 5, 0.0, 2000000.0, 0, 5, 0.0},
        {"target stops below 0.2", 1, {0.5, 0.2, 0.19, 0.1, 0.05}, 5, 0.0, 0.19, 3, 3, 3.0},
        {"target not reached: all scored", 1, {0.5, 0.4, 0.3, 0.25, 0.2}, 5, 0.0, 0.2, 5, 5, 5.0},
        {"maximise mode does not stop", 0, {0.5, 0.1, 0.3, 0.05, 0.2}, 5, 0.0, 0.05, 4, 5, 4.0},
        {"resume 0 and best at 3", 2, {0.5, 0.4, 0.3, 0.35, 0.6}, 5, 0.0, 0.3, 3, 5, 3.0},
        {"resume 4 and best at 3", 2, {0.5, 0.4, 0.3, 0.35, 0.6}, 5, 4.0, 0.3, 3, 5, 6.0},
    };
    for (const auto& k : cases) {
        Clocking c = object(k.mode);
        c.resumePosition = k.resumeBefore;
        StubScorer s = ripples(k.ripple);
        LoopResult r;
        Clocking_LoopOverFilters(c, Direction::Receive, s, 184320000.0, 1e8, 25e6, set, allRows(5), upTo(k.orderLength), r);
        EXPECT_EQ(r.bestRipple, k.bestRipple) << k.name;
        EXPECT_EQ(r.bestPosition, k.bestPosition) << k.name;
        EXPECT_EQ(s.scored.size(), k.scored) << k.name;
        EXPECT_EQ(s.begun.size(), k.orderLength > 0 ? 1u : 0u) << k.name;
        // Starting from 0, the best position is stored as it is. Starting from 4, a best at 3
        // gives 4 + 3 - 1 = 6, since the loop's first candidate is itself number 4. With nothing
        // accepted the value stays as it was.
        EXPECT_EQ(c.resumePosition, k.resumeAfter) << k.name;
        if (k.bestPosition > 0) {
            // bestChain has no lead factors, so stage 16 is index 15 here, not 17. It equals the
            // position only because the order is 1, 2, 3 and so on.
            EXPECT_EQ(r.bestChain[15], k.bestPosition) << k.name;
            EXPECT_EQ(r.bestCodes[15], k.bestPosition) << k.name;
        }
    }
}

TEST(CandidateLoop, OrderPicksItsOwnRows)
{
    PermutationSet set = fiveRows();
    for (std::size_t r = 0; r < 5; ++r) set.stageFactors[r + 5 * 15] = static_cast<double>(r + 1);
    Clocking c = object(2);
    StubScorer s = ripples({0.5, 0.4, 0.3, 0.2, 0.1});
    LoopResult r;
    // The order {4, 2} scores the fourth candidate (ripple 0.2) and then the second (0.4). The
    // best is therefore at position 1 of the order, while bestSetRow names it by its index in the
    // set, 3.
    Clocking_LoopOverFilters(c, Direction::Receive, s, 184320000.0, 1e8, 25e6, set, allRows(5), {4, 2}, r);
    ASSERT_EQ(s.scored.size(), 2u);
    EXPECT_EQ(s.begun[0].factors[17], 4.0);  // the loop starts with its first candidate
    EXPECT_EQ(s.scored[1].factors[17], 2.0);
    EXPECT_EQ(r.bestRipple, 0.2);
    EXPECT_EQ(r.bestPosition, 1.0);
    EXPECT_EQ(r.bestSetRow, 3u);
}

TEST(CandidateLoop, WhatTheScorerIsTold)
{
    // Rows: stage-2/3 codes 2, codes 3, stage-8 half-band (code 2), stage-8 WBLPF (code 3).
    const PermutationSet set = makeSet({
        {{1, 2, 2}, {1, 2, 2}},
        {{1, 2, 2}, {1, 3, 3}},
        {{3, 1, 1, 1, 1, 1, 1, 2}, {2, 1, 1, 1, 1, 1, 1, 2}},
        {{3, 1, 1, 1, 1, 1, 1, 2}, {2, 1, 1, 1, 1, 1, 1, 3}},
    });
    // With selector 2 the stage-8 code decides the WBLPF flag: 2 gives 0, while 3, or 1 for an
    // unused stage, gives 1. Selectors 1 and 0 fix the flag whatever the code. The half-band codes
    // follow stages 2 and 3, and lowIfMode matters where their code is 2: 3 and 5 for mode 0, 4
    // and 6 for mode 1.
    const struct {
        const char* name;
        Direction dir;
        double sincMux, lowIfMode, wblpfSelect;
        std::size_t row;
        double rate, hb34, hb56, wblpf;
    } cases[] = {
        // The converter rate is the lead factors times the clock: 12 x clock
        // with sincMux 6, 6 x clock with sincMux 3.
        {"rx lowIf 0 code 2", Direction::Receive, 6, 0, 2, 0, 12 * 184320000.0, 3, 5, 1},
        {"rx lowIf 1 code 2", Direction::Receive, 6, 1, 2, 0, 12 * 184320000.0, 4, 6, 1},
        {"rx code 3", Direction::Receive, 3, 2, 2, 1, 6 * 184320000.0, 4, 6, 1},
        {"rx stage 8 half-band", Direction::Receive, 4, 0, 2, 2, 8 * 184320000.0, 1, 1, 0},
        {"rx stage 8 WBLPF", Direction::Receive, 6, 0, 2, 3, 12 * 184320000.0, 1, 1, 1},
        {"rx selector 1", Direction::Receive, 6, 0, 1, 2, 12 * 184320000.0, 1, 1, 1},
        {"rx selector 0", Direction::Receive, 6, 0, 0, 3, 12 * 184320000.0, 1, 1, 0},
        {"tx stage 8 WBLPF", Direction::Transmit, 0, 0, 2, 3, 3 * 184320000.0, 1, 1, 1},
        {"tx stage 8 half-band", Direction::Transmit, 0, 0, 2, 2, 3 * 184320000.0, 1, 1, 0},
        {"tx two-channel half", Direction::Transmit, 0, 0, 0, 3, 3 * 184320000.0, 1, 1, 0},
    };
    for (const auto& k : cases) {
        Clocking c = object(2);
        // This touches the receive half alone, so the 0 in the transmit cases has no effect on
        // their rate of 3 times the clock.
        c.rx.leadFactor1 = k.sincMux;
        c.rx.lowIfMode = k.lowIfMode;
        c.half(k.dir).wblpfSelect = k.wblpfSelect;
        StubScorer s;
        LoopResult r;
        Candidates one;
        one.rows = {k.row};
        Clocking_LoopOverFilters(c, k.dir, s, 184320000.0, 1e8, 25e6, set, one, {1}, r);
        ASSERT_EQ(s.scored.size(), 1u);
        const ScoredCandidate& sc = s.scored[0];
        EXPECT_EQ(sc.transmit, k.dir == Direction::Transmit) << k.name;
        EXPECT_EQ(sc.converterRate_Hz, k.rate) << k.name;
        EXPECT_EQ(sc.numPoints, 524288.0) << k.name;
        EXPECT_EQ(sc.analogCorner_Hz, 1e8) << k.name;
        EXPECT_EQ(sc.bandwidth_Hz, 25e6) << k.name;
        EXPECT_EQ(sc.wblpf, k.wblpf) << k.name;
        if (k.dir == Direction::Receive) {
            EXPECT_EQ(sc.hb34, k.hb34) << k.name;
            EXPECT_EQ(sc.hb56, k.hb56) << k.name;
            EXPECT_EQ(sc.hb012, 1.0) << k.name;
            EXPECT_EQ(sc.factors[0], k.sincMux) << k.name;
            EXPECT_EQ(sc.factors[1], 2.0) << k.name;
        } else {
            // The object stores selector 2 but the scorer is told 1: the loop converts the value
            // and does not pass it through.
            EXPECT_EQ(sc.int3sinc3Select, 1.0) << k.name;
            EXPECT_EQ(sc.factors[0], 3.0) << k.name;
            EXPECT_EQ(sc.factors[1], 1.0) << k.name;
            // The wideband low-pass filter changes the rate by 2, not 3.
            EXPECT_EQ(stageOf(sc, 8), 2.0) << k.name;
        }
    }
}

TEST(CandidateLoop, DebugLinesOnlyWithTheSwitch)
{
    const PermutationSet set = makeSet({{{3, 1, 1, 2}}});
    Candidates one;
    one.rows = {0};
    for (bool debug : {false, true}) {
        Clocking c = object(2);
        c.isDebug = debug;
        StubScorer s;
        s.rule = [](const ScoredCandidate&) { return 0.125; };
        LoopResult r;
        testing::internal::CaptureStdout();
        Clocking_LoopOverFilters(c, Direction::Receive, s, 184320000.0, 1e8, 25e6, set, one, {1}, r);
        const std::string out = testing::internal::GetCapturedStdout();
        // The line prints the two lead factors, 6 and 2, ahead of the 16 stages, which makes 18
        // numbers. A ripple of 0.125 is exact in binary, so the text does not depend on rounding.
        EXPECT_EQ(out, debug ? "Results 0.125000 [  6  2  3  1  1  2  1  1  1  1  1  1  1  1  1  1  1  1]\n" : "");
    }
}

TEST(EvaluationOrder, HeadsAndSecondPass)
{
    // Twelve candidates whose stage-9 factor changes at rows 4 and 9.
    std::vector<SetRow> rows;
    for (int i = 1; i <= 12; ++i) rows.push_back({{3, 1, 1, 1, 1, 1, 1, 1, i < 4 ? 1.0 : (i < 9 ? 2.0 : 3.0)}});
    const PermutationSet set = makeSet(rows);
    const Candidates all = allRows(12);
    std::size_t heads = 0;
    const std::vector<std::size_t> h = evaluationOrder(set, all, true, heads);
    // A head is the first position of each run with an equal stage-9 factor, counted from 1.
    // Scoring the heads first tries each stage-9 value once.
    EXPECT_EQ(h, (std::vector<std::size_t>{1, 4, 9}));
    EXPECT_EQ(heads, 3u);
    // The second pass runs from the chosen head up to and including the next one, so head 9
    // appears again after 4 to 8. The last head has no successor and runs to the final candidate,
    // 12.
    EXPECT_EQ(secondPassOrder(h, 2, 12), (std::vector<std::size_t>{4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(secondPassOrder(h, 3, 12), (std::vector<std::size_t>{9, 10, 11, 12}));
    EXPECT_EQ(secondPassOrder(h, 1, 12), (std::vector<std::size_t>{1, 2, 3, 4}));
    // Without the RSCIC-first order, or with one stage-9 value: every row.
    EXPECT_EQ(evaluationOrder(set, all, false, heads), upTo(12));
    // The count must be written even when there are no heads, or the 3 from the call above would
    // remain and suggest a second pass.
    EXPECT_EQ(heads, 0u);
    Candidates same;
    same.rows = {0, 1, 2};
    EXPECT_EQ(evaluationOrder(set, same, true, heads), upTo(3));
    EXPECT_EQ(heads, 0u);
}
