// The row engine and the on-demand analog rows against the whole-row forms
// they replace: the same values, bit for bit, for less work.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Castf.h"
#include "model/Compensation.h"
#include "model/CompleteResponses.h"
#include "model/Dft.h"
#include "model/FixedTables.h"
#include "model/FrontEnd.h"
#include "model/Kernels.h"
#include "model/PathModels.h"
#include "model/Quillon.h"
#include "model/StageRowCache.h"

using namespace selvo;

namespace {

bool sameBits(const double* a, const double* b, std::size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

// Largest |a - b| over n values; equal infinities and NaN pairs count as 0,
// a NaN on one side only as infinity.
double largestGap(const double* a, const double* b, std::size_t n)
{
    double worst = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))) continue;
        const double d = std::fabs(a[i] - b[i]);
        worst = std::isnan(d) ? INFINITY : std::max(worst, d);
    }
    return worst;
}

// The analog rows of a response come from the one-logarithm evaluation;
// they may differ from the two-row form in their last bits only.
constexpr double kAnalogGap_dB = 1e-10;

quillon rxCase(double position, const char* power, const char* filter, bool estimated)
{
    quillon q = b_quillon_quillon();
    q.converterRate_Hz = 2211840000.0;
    q.analogFilterCorner_Hz = 40e6;
    q.rfChannelBandwidth_Hz = 20e6;
    q.powerMode = power;
    q.filterType = filter;
    q.hb34 = 3;
    q.hb56 = 5;
    q.magCompPosition = position;
    q.isMagComp13Enabled = 1.0;
    q.useEstimatedEdges = estimated;
    q.stageFactors = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1};
    return q;
}

// The transmit benchmark path (DAC 552.96 MHz, 50 MHz corner, 5 MHz
// bandwidth) on the given chain, the 21-tap design on.
quillon txCase(const std::vector<double>& chain)
{
    quillon q = c_quillon_quillon();
    q.converterRate_Hz = 552960000.0;
    q.analogFilterCorner_Hz = 50e6;
    q.rfChannelBandwidth_Hz = 5e6;
    q.int3sinc3Select = 1.0;
    q.isMagComp21Enabled = 1.0;
    q.stageFactors = chain;
    return q;
}

}  // namespace

TEST(AnalogPair, PiecesEqualTheWholeRow)
{
    // Piece lengths straddle the converter model's internal chunking.
    const std::vector<double> grid = freqvec_get(2211840000.0, 16384);
    const std::size_t cuts[] = {0, 1, 511, 512, 513, 1500, 16383, 16384};
    const AnalogPair pairs[] = {AnalogPair::rx(false, false, 2211840000.0, 20e6, 40e6),
                                AnalogPair::rx(true, true, 2211840000.0, 20e6, 40e6),
                                AnalogPair::tx(2211840000.0, 50e6)};
    for (const AnalogPair& a : pairs) {
        std::vector<double> w1(grid.size()), w2(grid.size());
        a.evaluate(grid.data(), grid.size(), w1.data(), w2.data());
        for (std::size_t cut : cuts) {
            std::vector<double> p1(grid.size()), p2(grid.size());
            a.evaluate(grid.data(), cut, p1.data(), p2.data());
            a.evaluate(grid.data() + cut, grid.size() - cut, p1.data() + cut, p2.data() + cut);
            EXPECT_TRUE(sameBits(p1.data(), w1.data(), grid.size())) << "cut " << cut;
            EXPECT_TRUE(sameBits(p2.data(), w2.data(), grid.size())) << "cut " << cut;
        }
    }
}

TEST(RowEngine, DesignOnDemandRowsEqualsDesignOnWholeRows)
{
    struct Case {
        double position;
        const char* power;
        const char* filter;
        bool estimated;
    };
    const Case cases[] = {
        {1, "HighPower", "TIA", true},   {2, "HighPower", "TIA", true},  {1, "HighPower", "Biquad", true},
        {2, "LowPower", "Biquad", true}, {1, "HighPower", "TIA", false}, {2, "LowPower", "TIA", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.power) + " " + c.filter + " position " + std::to_string(int(c.position)));
        quillon whole = rxCase(c.position, c.power, c.filter, c.estimated);
        quillon lazy = whole;
        const RxPathResponses rw = Rx_GenerateResponsesRx(whole);
        const RxCompensation cw = Rx_GenerateFilterInternalRx(whole, rw);
        StageRowCache rows;
        const RxPathResponses rl = Rx_GenerateResponsesRx(lazy, rows, false);
        const RxCompensation cl = Rx_GenerateFilterInternalRx(lazy, rl, kRxCompensatedLeading, &rows);
        EXPECT_EQ(cl.designOk, cw.designOk);
        EXPECT_EQ(cl.taps21, cw.taps21);
        EXPECT_EQ(cl.taps13, cw.taps13);
        EXPECT_EQ(cl.rate, cw.rate);
        EXPECT_EQ(lazy.estimatedStopbandBin, whole.estimatedStopbandBin);
        EXPECT_EQ(lazy.estimatedPassbandEdge_Hz, whole.estimatedPassbandEdge_Hz);
        // The prefix covers the ripple window and holds the whole rows' sums.
        ASSERT_GT(cl.analogSum.size(), static_cast<std::size_t>(lazy.estimatedPassbandBin.at(0)));
        ASSERT_LE(cl.analogSum.size(), cw.analogSum.size());
        EXPECT_TRUE(sameBits(cl.analogSum.data(), cw.analogSum.data(), cl.analogSum.size()));
        // Only the leading cascade was asked for; it reads as the full one.
        EXPECT_EQ(castfStages(cl.compensatedPath), 0u);
        const std::vector<double> a = castf_get(cl.compensatedLeading, rl.grid);
        const std::vector<double> b = castf_get(cw.compensatedLeading, rw.grid);
        EXPECT_TRUE(sameBits(a.data(), b.data(), a.size()));
    }
}

TEST(RowEngine, RowsAreSharedAndPlansBuiltOncePerLength)
{
    StageRowCache kept;
    const FixedTable* t = &fixedTable(FixedTableId::iv13);
    const StageRow a = kept.row(t, 4096);
    EXPECT_EQ(kept.row(t, 4096).get(), a.get());
    EXPECT_NE(kept.row(t, 2048).get(), a.get());
    EXPECT_EQ(&kept.dft(4096), &kept.dft(4096));
    EXPECT_EQ(kept.dft(2048).size(), 2048u);
    EXPECT_EQ(kept.dft(4096).size(), 4096u);
    const std::vector<double> taps{1, -3, 20, -3, 1};
    EXPECT_EQ(kept.filterRow(taps, 4096).get(), kept.filterRow(taps.data(), taps.size(), 4096).get());

    // A cache that does not retain shares a row while it is held and
    // recomputes the same values once it has been let go.
    StageRowCache lean(false);
    StageRow b = lean.row(t, 4096);
    EXPECT_EQ(lean.row(t, 4096).get(), b.get());
    const RowValues values = *b;
    b.reset();
    const StageRow again = lean.row(t, 4096);
    EXPECT_EQ(*again, values);
    EXPECT_EQ(values, *a);
}

TEST(RowEngine, TransmitFilterAppendedToBothCascadesIsOneRow)
{
    quillon q = txCase({3, 1, 1, 2, 2, 2, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1});
    quillon plain = q;
    StageRowCache rows;
    TxPathResponses r = Tx_GenerateResponsesTx(q, rows);
    const TxFilter f = Tx_GenerateFilterInternalTx(q, r, &rows);
    ASSERT_TRUE(f.designOk);
    EXPECT_EQ(r.whole.stageResponse_dB.back().get(), r.post.stageResponse_dB.back().get());
    TxPathResponses rp = Tx_GenerateResponsesTx(plain);
    const TxFilter fp = Tx_GenerateFilterInternalTx(plain, rp);
    EXPECT_EQ(fp.taps, f.taps);
    const std::vector<double> a = castf_get(r.whole, r.grid), b = castf_get(rp.whole, rp.grid);
    EXPECT_TRUE(sameBits(a.data(), b.data(), a.size()));
}

TEST(Castf, PrefixReadsAsTheWholeGridDoes)
{
    // An exact grid and one built from both ends (fs / N not a whole number):
    // a prefix of the latter is exact on its own, the whole is not.
    for (double fs : {2211840000.0, 2211840001.0}) {
        const std::vector<double> grid = freqvec_get(fs, 8192);
        castf c = cast(8192, fs);
        const double taps[] = {1, 4, 6, 4, 1};
        b_castfappend(c, taps, 5, fs / 6);
        castfappend(c, taps, 3, fs / 24);
        const std::vector<double> whole = castf_get(c, grid);
        for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{700}, grid.size()}) {
            std::vector<double> p(count + 1, -1.0);
            castfGetPrefix(c, grid.data(), grid.size(), count, p.data());
            EXPECT_TRUE(sameBits(p.data(), whole.data(), count)) << fs << " " << count;
            EXPECT_EQ(p[count], -1.0);  // nothing past the prefix is written
        }
    }
}

TEST(RowEngine, EveryGthBinEqualsTheWholeRow)
{
    // Power-of-two lengths through the block transform (short and long taps,
    // strides below, at and above the block count), another length summed.
    const double taps7[] = {1, 4, 6, 9, 6, 4, 1};
    std::vector<double> taps40(40);
    for (std::size_t i = 0; i < taps40.size(); ++i) taps40[i] = 1.0 + static_cast<double>((i * 7) % 5);
    struct Case {
        const double* taps;
        std::size_t count, n, g;
    };
    const Case cases[] = {{taps7, 7, 4096, 2},         {taps7, 7, 4096, 512},        {taps7, 7, 4096, 1024},
                          {taps7, 7, 4096, 4096},      {taps40.data(), 40, 16384, 4}, {taps40.data(), 40, 16384, 256},
                          {taps40.data(), 40, 16384, 512}, {taps7, 7, 96, 4},          {taps7, 7, 96, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + " g " + std::to_string(c.g));
        RealDft dft(c.n);
        const StageRow whole = stageRow(c.taps, c.count, c.n, &dft);
        const StageRow every = stageRowEvery(c.taps, c.count, c.n, c.g, &dft);
        ASSERT_EQ(every->size(), c.n / c.g);
        std::vector<double> picked(c.n / c.g);
        for (std::size_t t = 0; t < picked.size(); ++t) picked[t] = (*whole)[t * c.g];
        EXPECT_TRUE(sameBits(picked.data(), every->data(), picked.size()));
        // Only the first entries: the same bits, no more computed.
        const std::size_t len = c.n / c.g;
        for (std::size_t reach : {std::size_t{1}, std::size_t{3}, len / 2 + 1, len - 1}) {
            if (reach == 0 || reach > len) continue;
            const StageRow part = stageRowEvery(c.taps, c.count, c.n, c.g, &dft, reach);
            ASSERT_EQ(part->size(), reach);
            EXPECT_TRUE(sameBits(picked.data(), part->data(), reach)) << "reach " << reach;
        }
    }
    {
        // Rows of the whole grid taken only as far as a prefix, g = 1.
        RealDft dft(16384);
        const StageRow whole = stageRow(taps40.data(), 40, 16384, &dft);
        for (std::size_t reach : {1, 100, 129, 8191, 8193, 16383}) {
            const StageRow part = stageRowEvery(taps40.data(), 40, 16384, 1, &dft, reach);
            ASSERT_EQ(part->size(), reach);
            EXPECT_TRUE(sameBits(whole->data(), part->data(), reach)) << "reach " << reach;
        }
    }
    RealDft dft(4096);
    EXPECT_THROW(stageRowEvery(taps7, 7, 4096, 3, &dft), std::invalid_argument);
}

TEST(RowEngine, ReadStrideIsThePowerOfTwoEveryReadBinShares)
{
    // Exact grid (step 135000 Hz, N 16384): a stage at fs / m reads bins
    // (i m) mod N; a grid from both ends is read by rounding each point.
    const double fs = 2211840000.0;
    const std::vector<double> exact = freqvec_get(fs, 16384);
    struct Case {
        double rate;
        std::size_t expected;
    };
    const Case onExact[] = {{fs, 1}, {fs / 2, 2}, {fs / 6, 2}, {fs / 12, 4}, {fs / 48, 16}, {fs / 3, 1}, {0.0, 1}};
    for (const Case& c : onExact)
        EXPECT_EQ(castfReadStride(16384, c.rate, gridOf(exact.data(), exact.size())), c.expected) << c.rate;
    const std::vector<double> ends = freqvec_get(2211840001.0, 16384);
    EXPECT_EQ(castfReadStride(16384, 2211840001.0 / 4, gridOf(ends.data(), ends.size())), 4u);
    EXPECT_EQ(castfReadStride(16384, 2211840001.0, gridOf(ends.data(), ends.size())), 1u);
    // Not a power of two: whole rows.
    const std::vector<double> g96 = freqvec_get(96.0, 96);
    EXPECT_EQ(castfReadStride(96, 48.0, gridOf(g96.data(), g96.size())), 1u);
    // In place: the analog rows at the converter rate.
    EXPECT_TRUE(castfReadsInPlace(16384, fs, gridOf(exact.data(), exact.size())));
    EXPECT_TRUE(castfReadsInPlace(16384, 2211840001.0, gridOf(ends.data(), ends.size())));
    EXPECT_FALSE(castfReadsInPlace(16384, fs / 2, gridOf(exact.data(), exact.size())));

    // A compact row reads as the whole one through both readers.
    castf whole = cast(16384, fs), compact = whole;
    const double taps[] = {1, 2, 4, 2, 1};
    RealDft dft(16384);
    castfAppendRow(whole, stageRow(taps, 5, 16384, &dft), fs / 12);
    compact = castfSingle(16384, fs / 12, stageRowEvery(taps, 5, 16384, 4, &dft), 4);
    for (const std::vector<double>* g : {&exact, &ends}) {
        const std::vector<double> a = castf_get(whole, *g), b = castf_get(compact, *g);
        EXPECT_TRUE(sameBits(a.data(), b.data(), a.size()));
        const std::vector<double> c = castf_get_ind(whole, *g, 1.0), d = castf_get_ind(compact, *g, 1.0);
        EXPECT_TRUE(sameBits(c.data(), d.data(), c.size()));
    }
}

TEST(RowEngine, RowsComputedAsFarAsTheirReadsReadAsWholeRows)
{
    // Transmit design grid (DAC 552.96 MHz, 16384 points): stages at fs / m
    // read bins (i m) mod N; a prefix of the grid reads a prefix of the row
    // until the bins wrap, then the whole row.
    const double fs = 552960000.0;
    const std::size_t n = 16384;
    const std::vector<double> f = freqvec_get(fs, static_cast<double>(n));
    const Grid grid = gridOf(f.data(), n);
    const FixedTable& table = fixedTable(FixedTableId::iv14);
    RealDft dft(n);
    struct Case {
        double m;
        std::size_t count, reach;  // reach on a row of every g-th bin
    };
    const Case cases[] = {{1, 5462, 5462}, {3, 1483, 4447}, {6, 1483, 4447}, {12, 1483, 4096},
                          {72, 1483, 2048}, {3, 1, 1},      {1, n, n},       {3, 5462, n}};
    for (const Case& c : cases) {
        SCOPED_TRACE("m " + std::to_string(c.m) + " count " + std::to_string(c.count));
        const double rate = fs / c.m;
        const std::size_t g = castfReadStride(static_cast<double>(n), rate, grid);
        const std::size_t reach = castfReadReach(static_cast<double>(n), rate, grid, c.count, g);
        EXPECT_EQ(reach, c.reach);
        const castf part = castfSingle(static_cast<double>(n), rate,
                                       stageRowEvery(table.data(), table.size(), n, g, &dft, reach), g);
        const castf whole =
            castfSingle(static_cast<double>(n), rate, stageRowEvery(table.data(), table.size(), n, g, &dft), g);
        std::vector<double> a(c.count, 0.0), b(c.count, 0.0);
        castfAddPrefix(part, grid, c.count, a.data());
        castfAddPrefix(whole, grid, c.count, b.data());
        EXPECT_TRUE(sameBits(a.data(), b.data(), c.count));
        // Reading past what was computed is a fault, not a quiet NaN.
        if (reach < n / g) {
            std::vector<double> more(n, 0.0);
            EXPECT_THROW(castfAddPrefix(part, grid, n, more.data()), std::logic_error);
        }
    }
    // Off an exact grid every read may land anywhere: whole rows.
    std::vector<double> bent = f;
    bent[5] = std::nextafter(bent[5], 0.0);
    EXPECT_EQ(castfReadReach(static_cast<double>(n), fs / 12, gridOf(bent.data(), n), 10, 4), n / 4);
}

TEST(CompleteResponses, DirectSumsEqualTheCascadeReads)
{
    // Receive: the path read as one compensated cascade.
    for (double adc : {2211840000.0, 2211840001.0}) {
        for (double position : {1.0, 2.0}) {
            SCOPED_TRACE("receive " + std::to_string(adc) + " position " + std::to_string(int(position)));
            quillon q = rxCase(position, "HighPower", "TIA", true);
            q.converterRate_Hz = adc;
            quillon viaCascade = q;
            const RxPathResponses r = Rx_GenerateResponsesRx(viaCascade);
            const RxCompensation c = Rx_GenerateFilterInternalRx(viaCascade, r);
            const std::vector<double> expected = castf_get(c.compensatedPath, r.grid);
            std::vector<double> response(16384, -1.0), frequency(16384, -1.0);
            StageRowCache rows(false);
            CompleteResponse out;
            ASSERT_TRUE(Rx_CompleteResponseInto(q, rows, response.data(), frequency.data(), 16384, out));
            EXPECT_EQ(out.points, 16384u);
            EXPECT_EQ(out.designOk, c.designOk);
            EXPECT_LE(largestGap(response.data(), expected.data(), expected.size()), kAnalogGap_dB);
            EXPECT_TRUE(sameBits(frequency.data(), r.grid.data(), r.grid.size()));
            EXPECT_EQ(q.estimatedStopbandBin, viaCascade.estimatedStopbandBin);
            // Buffers too short: nothing taken on.
            EXPECT_FALSE(Rx_CompleteResponseInto(q, rows, response.data(), frequency.data(), 100, out));
        }
    }
    // Transmit: chains whose narrow-band trail is the whole path or starts
    // later, with and without each design.
    const std::vector<double> chains[] = {{3, 1, 1, 2, 2, 2, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1},
                                          {1, 2, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                          {3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1}};
    for (const std::vector<double>& chain : chains) {
        for (int designs = 0; designs < 4; ++designs) {
            SCOPED_TRACE("transmit designs " + std::to_string(designs));
            quillon q = txCase(chain);
            q.numPoints = 16384;
            q.isMagComp21Enabled = (designs & 1) ? 1.0 : 0.0;
            q.designMagComp13 = (designs & 2) != 0;
            quillon viaCascade = q, designed = q;
            TxPathResponses r = Tx_GenerateResponsesTx(viaCascade);
            const TxFilter f21 = Tx_GenerateFilterInternalTx(viaCascade, r);
            bool ok = f21.designOk;
            Tx13Filter f13;
            const castf* judged = &r.post;
            if (viaCascade.designMagComp13) {
                castf copy = r.whole;
                f13 = b_Tx_GenerateFilterInternalTx(viaCascade, copy, r.grid);
                judged = &f13.post13;
            }
            double e = viaCascade.estimatedPassbandEdge_Hz.empty() ? 0.0 : viaCascade.estimatedPassbandEdge_Hz[0];
            if (e == 0.0) e = 50e6;
            const std::size_t w = static_cast<std::size_t>(std::floor(e / (552960000.0 / 16384)));
            const double ripple = pathRipple(*judged, r.grid, w);
            if (viaCascade.designMagComp13) ok = ok && f13.designOk && rippleWithinLimit(ripple);

            // The design entry's reading: taps exact, the judged ripple to the
            // analog rows' last bits.
            StageRowCache designRows;
            const TxDesignOutcome d = Tx_DesignReading(designed, designRows);
            EXPECT_TRUE(d.direct);
            EXPECT_EQ(d.ok21, f21.designOk);
            EXPECT_EQ(d.taps21, f21.taps);
            EXPECT_NEAR(d.ripple21, ripple, kAnalogGap_dB);
            if (viaCascade.designMagComp13) {
                EXPECT_EQ(d.ok13, f13.designOk);
                EXPECT_EQ(d.taps13, f13.taps);
                EXPECT_NEAR(d.ripple13, ripple, kAnalogGap_dB);
            } else {
                EXPECT_EQ(d.ripple13, -1.0);
            }
            const std::vector<double> expected = castf_get(r.whole, r.grid);
            std::vector<double> response(16384), frequency(16384);
            StageRowCache rows(false);
            CompleteResponse out;
            ASSERT_TRUE(Tx_CompleteResponseInto(q, rows, response.data(), frequency.data(), 16384, out));
            EXPECT_EQ(out.designOk, ok);
            EXPECT_LE(largestGap(response.data(), expected.data(), expected.size()), kAnalogGap_dB);
            EXPECT_EQ(q.estimatedPassbandEdge_Hz, viaCascade.estimatedPassbandEdge_Hz);
        }
    }
}
