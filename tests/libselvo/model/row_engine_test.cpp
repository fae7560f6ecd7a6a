// The row engine and the on-demand analog rows against the whole-row forms
// they replace: the same values, bit for bit, for less work.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/Castf.h"
#include "model/FixedTables.h"
#include "model/FrontEnd.h"
#include "model/Kernels.h"
#include "model/PathModels.h"
#include "model/Quillon.h"
#include "model/StageRowCache.h"

using namespace selvo;

namespace {

bool sameBits(const double* a, const double* b, std::size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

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
    const std::vector<double> values = *b;
    b.reset();
    const StageRow again = lean.row(t, 4096);
    EXPECT_EQ(*again, values);
    EXPECT_EQ(values, *a);
}

TEST(RowEngine, TransmitFilterAppendedToBothCascadesIsOneRow)
{
    quillon q = c_quillon_quillon();
    q.converterRate_Hz = 552960000.0;
    q.analogFilterCorner_Hz = 50e6;
    q.rfChannelBandwidth_Hz = 5e6;
    q.int3sinc3Select = 1.0;
    q.isMagComp21Enabled = 1.0;
    q.stageFactors = {3, 1, 1, 2, 2, 2, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1};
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
