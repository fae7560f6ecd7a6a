#ifndef TESTS_MODEL_SCORING_CANDIDATES_H
#define TESTS_MODEL_SCORING_CANDIDATES_H

// Candidates of the clock search as its loops hand them to the scorer, and
// whole candidate sets built independently of the search's own enumeration;
// shared by the scoring tests and the scoring benchmark.

#include <functional>
#include <vector>

#include "model/ChainScorer.h"

namespace scoring {

using namespace selvo;

inline constexpr double kPoints = 524288.0;
inline constexpr double kCorner = 100000000.0;

// A candidate of the search at `clock`: receive ADC rate 6 x 2 x clock, transmit
// DAC rate 3 x 1 x clock (int3 and no sinc2), as the loop hands them in.
inline ScoredCandidate candidate(bool tx, double clock, double bandwidth, const std::vector<double>& stages)
{
    ScoredCandidate c;
    c.transmit = tx;
    c.numPoints = kPoints;
    c.analogCorner_Hz = kCorner;
    c.bandwidth_Hz = bandwidth;
    c.factors[0] = tx ? 3.0 : 6.0;
    c.factors[1] = tx ? 1.0 : 2.0;
    for (std::size_t i = 0; i < 16; ++i) c.factors[i + 2] = stages[i];
    c.converterRate_Hz = c.factors[0] * c.factors[1] * clock;
    c.hb012 = 1.0;
    c.int3sinc3Select = 1.0;
    return c;
}

// Every chain of overall ratio `ratio` at `clock` from the stage option lists
// (stage 1 {1,3}, stage 9 {1..10}, stage 15 {1,3}, the rest {1,2}), with the
// front ratio (stages 1 to 3) keeping clock / front at or below 67584000 Hz.
// Receive stages 2 and 3 come in both half-band variants and stage 8 in both
// filters (half-band, then wideband low-pass), as with selectors above 1.
inline std::vector<ScoredCandidate> wholeSet(bool tx, double clock, double bandwidth, int ratio)
{
    std::vector<ScoredCandidate> out;
    std::vector<double> s(16, 1.0);
    std::function<void(int, int)> walk = [&](int stage, int product) {
        if (stage == 16) {
            if (product != ratio || clock / (s[0] * s[1] * s[2]) > 67584000.0) return;
            const std::vector<int> hb34 = (!tx && s[1] == 2.0) ? std::vector<int>{3, 4} : std::vector<int>{1};
            const std::vector<int> hb56 = (!tx && s[2] == 2.0) ? std::vector<int>{5, 6} : std::vector<int>{1};
            const std::vector<double> wb = s[7] == 2.0 ? std::vector<double>{0.0, 1.0} : std::vector<double>{0.0};
            for (int a : hb34)
                for (int b : hb56)
                    for (double w : wb) {
                        ScoredCandidate c = candidate(tx, clock, bandwidth, s);
                        c.hb34 = a;
                        c.hb56 = b;
                        c.wblpf = w;
                        out.push_back(c);
                    }
            return;
        }
        std::vector<int> options = {1, 2};
        if (stage == 0 || stage == 14) options = {1, 3};
        if (stage == 8) options = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        for (int o : options) {
            if (ratio % (product * o) != 0) continue;
            s[static_cast<std::size_t>(stage)] = o;
            walk(stage + 1, product * o);
        }
        s[static_cast<std::size_t>(stage)] = 1.0;
    };
    walk(0, 1);
    return out;
}

}  // namespace scoring

#endif
