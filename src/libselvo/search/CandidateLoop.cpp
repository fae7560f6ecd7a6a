/*
 * Scores the candidate filter chains of one clock and keeps the lowest acceptable ripple. Each row
 * of the permutation set becomes a ScoredCandidate, which the loop hands to the scorer in the
 * order given. evaluationOrder() can reduce that order to the heads of runs, and secondPassOrder()
 * then spans the run of the best head. Positions are 1-based throughout, with 0 for none.
 */
#include "search/CandidateLoop.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "search/Codes.h"

namespace selvo {

namespace {

double widebandFilter(double selector, std::int8_t stage8Code)
{
    if (selector == 1.0) return 1.0;
    if (selector == 2.0) return stage8Code == 2 ? 0.0 : 1.0;
    return 0.0;
}

void printResult(double ripple, const double factors[18])
{
    std::printf("Results %f [", ripple);
    std::fflush(stdout);
    for (int i = 0; i < 18; ++i) {
        std::printf(" %2.0f", factors[i]);
        std::fflush(stdout);
    }
    std::puts("]");
    std::fflush(stdout);
}

}  // namespace

ScoredCandidate scoredCandidate(const Clocking& c, Direction dir, double clock, double referenceFrequency,
                                double targetBandwidth, const PermutationSet& set, std::size_t row)
{
    const ClockingHalf& h = c.half(dir);
    ScoredCandidate s;
    s.transmit = dir == Direction::Transmit;
    s.numPoints = c.responsePoints;
    // The converter runs at the lead factors times the clock in both directions.
    s.converterRate_Hz = h.leadFactor1 * h.leadFactor2 * clock;
    s.analogCorner_Hz = referenceFrequency;
    s.bandwidth_Hz = targetBandwidth;
    s.factors[0] = h.leadFactor1;
    s.factors[1] = h.leadFactor2;
    for (int st = 0; st < kChainStages; ++st) s.factors[2 + st] = set.factor(row, st);
    s.wblpf = widebandFilter(h.wblpfSelect, set.code(row, 7));
    if (s.transmit) {
        // The scorer's selection starts one lower than the setting: 1 becomes 0 and 2 becomes 1.
        s.int3sinc3Select = h.int3sinc3Select - 1.0;
    } else {
        s.hb012 = h.hb012Select;
        s.hb34 = halfBandFromOptionCode(set.code(row, 1), h.lowIfMode, 3, 4);
        s.hb56 = halfBandFromOptionCode(set.code(row, 2), h.lowIfMode, 5, 6);
    }
    return s;
}

void Clocking_LoopOverFilters(Clocking& c, Direction dir, ChainScorer& scorer, double clock, double referenceFrequency,
                              double targetBandwidth, const PermutationSet& set, const Candidates& candidates,
                              const std::vector<std::size_t>& order, LoopResult& out)
{
    out = LoopResult{};
    const bool targetMode = isSearchModeNoCase(c, "TargetChannelRipple");
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t row = candidates.rows[order[k] - 1];
        const ScoredCandidate s = scoredCandidate(c, dir, clock, referenceFrequency, targetBandwidth, set, row);
        // The scorer has to be told of the first candidate before it is asked for a ripple; an
        // empty order never starts it.
        if (k == 0) scorer.beginLoop(s);
        const double ripple = scorer.ripple(s);
        if (c.isDebug) printResult(ripple, s.factors);
        // NaN fails both tests; a ripple at or below epsilon is a failed model.
        if (!(ripple < out.bestRipple && ripple > DBL_EPSILON)) continue;
        out.bestRipple = ripple;
        out.bestPosition = static_cast<double>(k + 1);
        out.bestSetRow = row;
        for (int st = 0; st < kChainStages; ++st) {
            out.bestChain[st] = set.factor(row, st);
            out.bestCodes[st] = set.code(row, st);
        }
        if (targetMode && ripple < c.targetRipple) break;
    }
    // A later pass counts from the position where the earlier one ended, and both counts start at
    // 1, so one is taken off: 5 followed by 3 gives 7.
    c.resumePosition = c.resumePosition == 0.0 ? out.bestPosition : c.resumePosition + out.bestPosition - 1.0;
}

std::vector<std::size_t> evaluationOrder(const PermutationSet& set, const Candidates& candidates, bool rscicFirst,
                                         std::size_t& heads)
{
    const std::size_t n = candidates.rows.size();
    std::vector<std::size_t> order;
    heads = 0;
    if (rscicFirst) {
        for (std::size_t i = 0; i < n; ++i) {
            // Index 8 is stage 9. Stage-9 factors 4, 4, 5, 5, 5, 6 give the heads 1, 3 and 6.
            if (i == 0 || set.factor(candidates.rows[i], 8) != set.factor(candidates.rows[i - 1], 8))
                order.push_back(i + 1);
        }
        // A single head would score one row and skip the rest of its run, so one run or an empty
        // list falls back to every row with heads at 0.
        if (order.size() > 1) {
            heads = order.size();
            return order;
        }
        order.clear();
    }
    for (std::size_t i = 0; i < n; ++i) order.push_back(i + 1);
    return order;
}

std::vector<std::size_t> secondPassOrder(const std::vector<std::size_t>& headOrder, std::size_t bestPosition,
                                         std::size_t candidateCount)
{
    // bestPosition must be at least 1. Heads {1, 3, 6} with best position 2 give rows 3 to 6, the
    // next head included; with position 3 and 8 candidates they give 6 to 8.
    const std::size_t lo = headOrder[bestPosition - 1];
    const std::size_t hi = bestPosition < headOrder.size() ? headOrder[bestPosition] : candidateCount;
    std::vector<std::size_t> order;
    for (std::size_t r = lo; r <= hi; ++r) order.push_back(r);
    return order;
}

}  // namespace selvo
