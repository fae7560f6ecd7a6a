#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "scoring_fixtures.h"

using namespace scoring;

// The first receive chains of ratio 6 at 184.32 MHz: both half-band variants
// of stages 2 and 3 in turn, so later candidates meet changed codes.
TEST(ChainScorer, ReceiveLoopsEqualFreshEvaluation)
{
    std::vector<ScoredCandidate> set = wholeSet(false, 184320000.0, 25000000.0, 6);
    ASSERT_GE(set.size(), 8u);
    set.resize(8);
    expectEngineEqualsFresh(set, 4);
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

// Later receive candidates take over the leading present stages up to the
// first position whose factor or table selector changed; a changed code never
// lets a row of another table through (each code is checked at the position
// whose table it picks, not at an earlier one).
TEST(ChainScoring, ReuseCountStopsAtTheFirstChangedTable)
{
    // Lead 6, 2 (positions 1, 2); stages 2, 3, 8, 9 and 16 present.
    const std::vector<double> f = {6, 2, 1, 2, 2, 1, 1, 1, 1, 2, 4, 1, 1, 1, 1, 1, 1, 2};
    RxCandidateKey base;
    base.factors = f;
    base.hb012 = 1;
    base.hb34 = 3;
    base.hb56 = 5;
    base.wblpf = 0;
    struct Case {
        const char* change;
        std::function<void(RxCandidateKey&)> apply;
        std::size_t reuse;
    };
    const Case cases[] = {
        {"nothing", [](RxCandidateKey&) {}, 7},
        {"hb012", [](RxCandidateKey& k) { k.hb012 = 0; }, 1},
        {"hb34", [](RxCandidateKey& k) { k.hb34 = 4; }, 2},
        {"hb56", [](RxCandidateKey& k) { k.hb56 = 6; }, 3},
        {"wideband filter", [](RxCandidateKey& k) { k.wblpf = 1; }, 4},
        {"stage 9 factor", [](RxCandidateKey& k) { k.factors[10] = 2; }, 5},
        {"last factor", [](RxCandidateKey& k) { k.factors[17] = 1; }, 6},
        {"first factor", [](RxCandidateKey& k) { k.factors[0] = 4; }, 0},
    };
    for (const Case& c : cases) {
        RxCandidateKey k = base;
        c.apply(k);
        EXPECT_EQ(rxReuseCount(k, base), c.reuse) << c.change;
    }
    EXPECT_EQ(rxReuseCount(base, RxCandidateKey{}), 0u);  // no previous candidate
}

// With the compensation switch off no filter is designed or appended: rate 0,
// taps [0, 0], and the ripple of the bare path.
TEST(ChainScoring, TransmitWithoutCompensation)
{
    const std::vector<double> stages = {3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    quillon q = searchRecordFor(candidate(true, 184320000.0, 25000000.0, stages));
    q.isMagComp21Enabled = 0.0;
    const TxScore s = Tx_GenerateTxFilter(q);
    EXPECT_EQ(s.rate, 0.0);
    EXPECT_EQ(s.taps, (std::vector<double>{0.0, 0.0}));
    const TxPathResponses bare = Tx_GenerateResponsesTx(q);
    EXPECT_EQ(bare.whole.stageCount, 5.0);  // int3, stage 1, stage 8, DAC, baseband
    EXPECT_EQ(s.ripple, rowRipple(castf_get(bare.whole, bare.grid), txRippleWindow(q)));
}

// Inputs the engine refuses: a point count it does not model (the entry
// points catch the exception).
TEST(ChainScorer, RefusesPointCountsItDoesNotModel)
{
    const std::vector<double> stages = {3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    for (double n : {0.0, -1.0, 1.5, 1048576.0, static_cast<double>(NAN)}) {
        ScoredCandidate c = candidate(false, 184320000.0, 25000000.0, stages);
        c.numPoints = n;
        std::unique_ptr<ChainScorer> engine = makeModelChainScorer();
        EXPECT_THROW(engine->beginLoop(c), std::invalid_argument) << n;
        EXPECT_THROW(engine->ripple(c), std::invalid_argument) << n;
    }
}

// A converter rate the model cannot grid gives no score, in bounded time,
// whatever the direction.
TEST(ChainScorer, UnusableConverterRateHasNoScore)
{
    const std::vector<double> stages = {3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    for (bool tx : {false, true}) {
        for (double fs : {0.0, -2211840000.0, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
            ScoredCandidate c = candidate(tx, 184320000.0, 25000000.0, stages);
            c.converterRate_Hz = fs;
            std::unique_ptr<ChainScorer> engine = makeModelChainScorer();
            engine->beginLoop(c);
            EXPECT_TRUE(std::isnan(engine->ripple(c))) << tx << " " << fs;
        }
    }
}
