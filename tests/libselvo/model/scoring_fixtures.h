#ifndef TESTS_MODEL_SCORING_FIXTURES_H
#define TESTS_MODEL_SCORING_FIXTURES_H

// The check that the engine scores candidates exactly as a fresh evaluation
// does.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/ChainScorer.h"
#include "model/ChainScoring.h"
#include "model/Quillon.h"
#include "scoring_candidates.h"

namespace scoring {

using namespace selvo;

// Scores the candidates as loops of `perLoop` through the engine and checks
// each against a fresh evaluation: the loop's filter designed from scratch for
// its first candidate, then every candidate modelled from scratch with it.
// Receive also runs the later-candidate form with the previous path handed on.
inline void expectEngineEqualsFresh(const std::vector<ScoredCandidate>& set, std::size_t perLoop)
{
    ASSERT_FALSE(set.empty());
    std::unique_ptr<ChainScorer> engine = makeModelChainScorer();
    for (std::size_t start = 0; start < set.size(); start += perLoop) {
        const std::size_t end = std::min(set.size(), start + perLoop);
        engine->beginLoop(set[start]);
        quillon first = searchRecordFor(set[start]);
        if (set[start].transmit) {
            const TxScore design = Tx_GenerateTxFilter(first);
            ASSERT_EQ(design.taps.size(), 21u);
            double taps[21];
            for (int i = 0; i < 21; ++i) taps[i] = design.taps[static_cast<std::size_t>(i)];
            EXPECT_EQ(engine->ripple(set[start]), design.ripple) << "loop at " << start;
            for (std::size_t k = start; k < end; ++k) {
                const double fresh = b_Tx_GenerateTxFilter(searchRecordFor(set[k]), design.rate, taps);
                EXPECT_EQ(engine->ripple(set[k]), fresh) << "candidate " << k;
            }
        } else {
            const RxScore design = Rx_GenerateRxFilter(first);
            ASSERT_EQ(design.taps.size(), 21u);
            EXPECT_EQ(engine->ripple(set[start]), design.ripple) << "loop at " << start;
            RxScore previous = design;
            for (std::size_t k = start; k < end; ++k) {
                const quillon q = searchRecordFor(set[k]);
                const RxScore fresh = b_Rx_GenerateRxFilter(q, design.path, RxCandidateKey{}, design.taps, design.rate);
                const RxScore reused = b_Rx_GenerateRxFilter(q, previous.path, previous.key, design.taps, design.rate);
                const double r = engine->ripple(set[k]);
                EXPECT_EQ(r, fresh.ripple) << "candidate " << k;
                EXPECT_EQ(r, reused.ripple) << "candidate " << k;
                previous = reused;
            }
        }
    }
}

}  // namespace scoring

#endif
