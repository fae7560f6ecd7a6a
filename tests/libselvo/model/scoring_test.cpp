#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "model/ChainScorer.h"
#include "model/ChainScoring.h"
#include "model/Quillon.h"

using namespace selvo;

namespace {

constexpr double kPoints = 524288.0;
constexpr double kCorner = 100000000.0;

// A candidate of the search at `clock`: receive ADC rate 6 x 2 x clock, transmit
// DAC rate 3 x 1 x clock (int3 and no sinc2), as the loop hands them in.
ScoredCandidate candidate(bool tx, double clock, double bandwidth, const std::vector<double>& stages)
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
std::vector<ScoredCandidate> wholeSet(bool tx, double clock, double bandwidth, int ratio)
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
void expectEngineEqualsFresh(const std::vector<ScoredCandidate>& set, std::size_t perLoop)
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

}  // namespace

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

// Two loops at one clock with different bandwidths: the transmit design reads
// the bandwidth, so the second loop must not take the first loop's filter.
TEST(ChainScorer, TransmitDesignFollowsTheBandwidth)
{
    std::vector<ScoredCandidate> set = wholeSet(true, 184320000.0, 25000000.0, 6);
    set.resize(2);
    std::vector<ScoredCandidate> narrow = set;
    for (ScoredCandidate& c : narrow) c.bandwidth_Hz = 10000000.0;
    set.insert(set.end(), narrow.begin(), narrow.end());
    expectEngineEqualsFresh(set, 2);
}

// The stage-8 code alone tells the two candidates apart (wideband low-pass,
// then half-band). A later candidate taken over from the earlier one's rows
// would score 0.0083 dB as well; it must be scored on its own half-band.
TEST(ChainScorer, StageEightCodeIsScoredOnItsOwnTable)
{
    const std::vector<double> stages = {3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    ScoredCandidate wblpf = candidate(false, 184320000.0, 25000000.0, stages);
    wblpf.wblpf = 1.0;
    ScoredCandidate halfBand = wblpf;
    halfBand.wblpf = 0.0;

    std::unique_ptr<ChainScorer> engine = makeModelChainScorer();
    engine->beginLoop(wblpf);
    EXPECT_NEAR(engine->ripple(wblpf), 0.0083, 1e-4);
    EXPECT_NEAR(engine->ripple(halfBand), 0.623, 1e-3);

    quillon q = searchRecordFor(wblpf);
    const RxScore first = Rx_GenerateRxFilter(q);
    const RxScore later = b_Rx_GenerateRxFilter(searchRecordFor(halfBand), first.path, first.key, first.taps, first.rate);
    EXPECT_NEAR(later.ripple, 0.623, 1e-3);
    // Shared: the two lead stages and the decimate-by-3, not the stage-8 row.
    EXPECT_EQ(rxReuseCount(first.key, later.key), 3u);
}

TEST(ChainScoring, RippleWindows)
{
    quillon rx = d_quillon_quillon();
    rx.numPoints = kPoints;
    rx.converterRate_Hz = 2211840000.0;
    struct Case {
        double bandwidth;
        std::size_t rxWindow, txWindow;
    };
    // Receive bin 4218.75 Hz (rounded up); transmit bin 1054.6875 Hz at
    // 552960000 Hz (rounded down); nothing for no bandwidth; clamped to the grid.
    quillon tx = quillon_quillon();
    tx.numPoints = kPoints;
    tx.converterRate_Hz = 552960000.0;
    const Case cases[] = {
        {40000000.0, 4741, 18962},
        {2.0 * 1054.6875, 1, 1},
        {2.0 * 1054.6875 - 1e-6, 1, 0},
        {0.0, 0, 0},
        {-5.0, 0, 0},
        {NAN, 0, 0},
        {1e12, 524288, 524288},
    };
    for (const Case& c : cases) {
        rx.rfChannelBandwidth_Hz = c.bandwidth;
        tx.rfChannelBandwidth_Hz = c.bandwidth;
        EXPECT_EQ(rxRippleWindow(rx), c.rxWindow) << c.bandwidth;
        EXPECT_EQ(txRippleWindow(tx), c.txWindow) << c.bandwidth;
    }
}

// A one-point window has a ripple of exactly 0; an empty one has no score,
// in the engine as in the plain forms.
TEST(ChainScoring, OnePointAndEmptyWindows)
{
    const std::vector<double> stages = {3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    for (bool tx : {false, true}) {
        ScoredCandidate c = candidate(tx, 184320000.0, 25000000.0, stages);
        std::unique_ptr<ChainScorer> engine = makeModelChainScorer();
        engine->beginLoop(c);
        const double bin = c.converterRate_Hz / kPoints;
        c.bandwidth_Hz = tx ? 3.0 * bin : bin;  // window of 1 point either way
        EXPECT_EQ(engine->ripple(c), 0.0) << tx;
        c.bandwidth_Hz = tx ? bin : 0.0;  // window of 0 points
        EXPECT_TRUE(std::isnan(engine->ripple(c))) << tx;
    }
    quillon q = searchRecordFor(candidate(true, 184320000.0, 3.0 * 1054.6875, stages));
    const TxScore s = Tx_GenerateTxFilter(q);
    EXPECT_EQ(s.ripple, 0.0);
    q.rfChannelBandwidth_Hz = 1054.6875;
    double taps[21];
    for (int i = 0; i < 21; ++i) taps[i] = s.taps[static_cast<std::size_t>(i)];
    EXPECT_TRUE(std::isnan(b_Tx_GenerateTxFilter(q, s.rate, taps)));
}

// Later candidates give back the first call's filter whatever their chain, and
// the plain forms rate and round it as the design made it.
TEST(ChainScoring, LaterCallsReturnTheFirstCallsTaps)
{
    const std::vector<double> a = {3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::vector<double> b = {1, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1};
    quillon q = searchRecordFor(candidate(false, 184320000.0, 25000000.0, a));
    const RxScore first = Rx_GenerateRxFilter(q);
    ASSERT_EQ(first.taps.size(), 21u);
    EXPECT_EQ(first.rate, 2211840000.0 / 12.0);
    for (std::size_t i = 0; i < 21; ++i) {
        EXPECT_EQ(first.taps[i], std::floor(first.taps[i]));  // whole numbers on the 32768 scale
        EXPECT_EQ(first.tapsInt[i], static_cast<std::int32_t>(first.taps[i]));
    }
    ScoredCandidate other = candidate(false, 184320000.0, 25000000.0, b);
    other.hb34 = 3.0;
    const RxScore later = b_Rx_GenerateRxFilter(searchRecordFor(other), first.path, first.key, first.taps, first.rate);
    EXPECT_EQ(later.taps, first.taps);
    EXPECT_EQ(later.tapsInt, first.tapsInt);
    EXPECT_EQ(later.rate, first.rate);
    EXPECT_EQ(later.path.stageCount, 2.0 + 2.0 + 2.0);  // analog rows, lead stages, half-band and decimate-by-3

    quillon t = searchRecordFor(candidate(true, 184320000.0, 25000000.0, a));
    const TxScore tx = Tx_GenerateTxFilter(t);
    EXPECT_EQ(tx.rate, 552960000.0 / 3.0);
    ASSERT_EQ(tx.taps.size(), 21u);
}
