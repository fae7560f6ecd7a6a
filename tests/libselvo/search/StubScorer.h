#ifndef TESTS_SEARCH_STUBSCORER_H
#define TESTS_SEARCH_STUBSCORER_H

// A scorer whose ripples come from a rule of the test; it records what the
// loops asked of it.

#include <functional>
#include <vector>

#include "model/ChainScorer.h"

struct StubScorer : selvo::ChainScorer {
    std::function<double(const selvo::ScoredCandidate&)> rule = [](const selvo::ScoredCandidate&) { return 0.5; };
    std::vector<selvo::ScoredCandidate> begun;
    std::vector<selvo::ScoredCandidate> scored;
    std::vector<std::size_t> positions;  // of each scored candidate
    std::size_t position = 0;  // 1-based position of the candidate in its loop

    void beginLoop(const selvo::ScoredCandidate& first) override
    {
        begun.push_back(first);
        position = 0;
    }
    double ripple(const selvo::ScoredCandidate& c) override
    {
        scored.push_back(c);
        positions.push_back(++position);
        return rule(c);
    }
};

// Stage s (1-based) of a scored candidate.
inline double stageOf(const selvo::ScoredCandidate& c, int s) { return c.factors[1 + s]; }

#endif
