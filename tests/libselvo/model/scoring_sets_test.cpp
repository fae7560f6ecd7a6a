#include <gtest/gtest.h>

#include "scoring_fixtures.h"

using namespace scoring;

// Ratio 6 at 184.32 MHz (30.72 MHz): every chain of both directions, in loops
// of five so that loops at one clock share a design their first candidates
// differ on, and the receive later-candidate form meets changed codes.
TEST(ChainScorer, EqualsFreshEvaluationOverWholeSets)
{
    const std::vector<ScoredCandidate> rx = wholeSet(false, 184320000.0, 25000000.0, 6);
    const std::vector<ScoredCandidate> tx = wholeSet(true, 184320000.0, 25000000.0, 6);
    EXPECT_GT(rx.size(), 15u);
    EXPECT_GT(tx.size(), 10u);
    expectEngineEqualsFresh(rx, 5);
    expectEngineEqualsFresh(tx, 5);
}

// Ratio 8 at 184.32 MHz (23.04 MHz, 18 MHz): the RSCIC stage, chains of three
// rate changes and both half-band variants together, in loops of seven.
TEST(ChainScorer, EqualsFreshEvaluationOverRatio8Sets)
{
    expectEngineEqualsFresh(wholeSet(false, 184320000.0, 18000000.0, 8), 7);
    expectEngineEqualsFresh(wholeSet(true, 184320000.0, 18000000.0, 8), 7);
}
