#ifndef SELVO_SEARCH_CANDIDATELOOP_H
#define SELVO_SEARCH_CANDIDATELOOP_H

// Scores the candidates of one clock in a given order and keeps the lowest
// ripple. One loop serves every layout and both directions.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/ChainScorer.h"
#include "search/Screening.h"

namespace selvo {

constexpr double kLoopNoRipple = 2000000.0;

struct LoopResult {
    double bestRipple = kLoopNoRipple;
    double bestPosition = 0.0;       // 1-based in the order, 0 when none accepted
    std::size_t bestSetRow = 0;      // valid when bestPosition > 0
    double bestChain[kChainStages] = {};
    std::int8_t bestCodes[kChainStages] = {};
};

// What the scorer is told about one candidate: the direction's lead factors,
// the candidate's stages and the stage selections its codes stand for.
ScoredCandidate scoredCandidate(const Clocking& c, Direction dir, double clock, double referenceFrequency,
                                double targetBandwidth, const PermutationSet& set, std::size_t setRow);

// order holds 1-based positions into candidates.rows. The scorer starts a loop
// with the first candidate of the order; the target mode stops at the first
// accepted ripple below the target. Updates c.resumePosition.
void Clocking_LoopOverFilters(Clocking& c, Direction dir, ChainScorer& scorer, double clock, double referenceFrequency,
                              double targetBandwidth, const PermutationSet& set, const Candidates& candidates,
                              const std::vector<std::size_t>& order, LoopResult& out);

// The evaluation order of a candidate list: every row, or with the RSCIC-first
// order the heads of the runs of equal stage-9 factor (row 1 and each row
// whose stage-9 factor differs from the previous row's). heads reports how
// many of the order's entries are heads (0 when the order is every row).
std::vector<std::size_t> evaluationOrder(const PermutationSet& set, const Candidates& candidates, bool rscicFirst,
                                         std::size_t& heads);
// The second pass of the RSCIC-first order: from the best head to the next
// head, or to the last row when the best head is the last.
std::vector<std::size_t> secondPassOrder(const std::vector<std::size_t>& headOrder, std::size_t bestPosition,
                                         std::size_t candidateCount);

}  // namespace selvo

#endif
