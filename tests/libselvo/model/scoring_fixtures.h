#ifndef TESTS_MODEL_SCORING_FIXTURES_H
#define TESTS_MODEL_SCORING_FIXTURES_H

// Candidates of the clock search for the scoring tests, and the check that
// the engine scores them exactly as a fresh evaluation does.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/ChainScorer.h"
#include "model/ChainScoring.h"
#include "model/Quillon.h"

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
