#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/Castf.h"
#include "model/Dft.h"
#include "model/FixedTables.h"
#include "model/Kernels.h"

using namespace selvo;

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// 20 log10 |sum h_n e^{-j 2 pi k n / N}| with h normalised by its sum, as a
// plain sum of cosines and sines.
double directDb(const FixedTable& t, std::size_t k, std::size_t n)
{
    double s = 0.0;
    for (double v : t) s += v;
    long double re = 0.0L, im = 0.0L;
    const long double twoPi = 6.283185307179586476925286766559L;
    for (std::size_t j = 0; j < t.size(); ++j) {
        const unsigned long long idx = (static_cast<unsigned long long>(k) * j) % n;
        const long double a = twoPi * static_cast<long double>(idx) / static_cast<long double>(n);
        re += (t[j] / s) * std::cos(a);
        im -= (t[j] / s) * std::sin(a);
    }
    return static_cast<double>(20.0L * std::log10(std::sqrt(re * re + im * im)));
}

}  // namespace

TEST(Cascade, EmptyCascadeReadsZeros)
{
    const castf c = cast(8, 1000.0);
    EXPECT_EQ(c.stageCount, 0.0);
    ASSERT_EQ(c.stageRate_Hz.size(), 1u);
    EXPECT_EQ(c.stageRate_Hz[0], 1000.0);
    const std::vector<double> out = castf_get(c, {0.0, 1.0, 250.0, -3.0});
    EXPECT_EQ(out, std::vector<double>(4, 0.0));
}

TEST(Cascade, RowsOfSmallFilters)
{
    castf c = cast(4, 100.0);
    const double one[] = {5.0};
    b_castfappend(c, one, 1, 100.0);
    EXPECT_EQ(c.stageCount, 1.0);
    ASSERT_EQ(c.stageRate_Hz.size(), 1u);  // placeholder replaced
    for (double v : *c.stageResponse_dB[0]) EXPECT_NEAR(v, 0.0, 1e-15);

    castf d = cast(4, 100.0);
    const double pair[] = {1.0, 1.0};
    b_castfappend(d, pair, 2, 100.0);
    const RowValues& row = *d.stageResponse_dB[0];
    EXPECT_NEAR(row[0], 0.0, 1e-12);
    EXPECT_NEAR(row[1], -3.0103, 1e-4);
    EXPECT_EQ(row[2], -kInf);
    EXPECT_NEAR(row[3], -3.0103, 1e-4);

    // Taps longer than N: normalised by the sum of all taps, then cut.
    castf e = cast(2, 10.0);
    const double longer[] = {1.0, 0.0, 1.0, 1.0};
    b_castfappend(e, longer, 4, 10.0);
    // Normalised by 3, cut to [1/3, 0]: both bins at |1/3|.
    EXPECT_NEAR((*e.stageResponse_dB[0])[0], 20 * std::log10(1.0 / 3.0), 1e-12);
    EXPECT_NEAR((*e.stageResponse_dB[0])[1], 20 * std::log10(1.0 / 3.0), 1e-12);
}

TEST(Cascade, NearestBinAndFolding)
{
    // Hand-made 4-point row so every bin is recognisable.
    castf c = cast(4, 100.0);
    castfAppendRow(c, std::make_shared<const RowValues>(RowValues{10, 20, 30, 40}), 100.0);
    struct Case {
        double f;
        double expect;
    };
    const Case cases[] = {
        {90.0, 40},  // 3.6 rounds to 4, read as the last bin, not bin 0
        {80.0, 40},  // 3.2 -> 3
        {10.0, 10},  // 0.4 -> 0
        {12.5, 20},  // 0.5 -> 1 (half away from zero)
        {100.0, 10}, {300.0, 10},  // multiples of the rate read bin 0
        {-12.5, 20}, {-90.0, 40},  // negative frequencies read at their magnitude
        {150.0, 30},
    };
    for (const Case& k : cases) {
        const std::vector<double> out = castf_get(c, {k.f});
        EXPECT_EQ(out[0], k.expect) << k.f;
    }
}

TEST(Cascade, SumAndSingleStage)
{
    castf c = cast(8, 800.0);
    castfAppendRow(c, std::make_shared<const RowValues>(RowValues{0, 1, 2, 3, 4, 5, 6, 7}), 800.0);
    castfAppendRow(c, std::make_shared<const RowValues>(RowValues{0, -10, -20, -30, -40, -50, -60, -70}),
                   400.0);
    // 100 Hz: bin 1 of stage 1, bin 2 of stage 2. 450 Hz: bin 4.5 -> 5; 50 Hz -> bin 1.
    const std::vector<double> f = {100.0, 450.0};
    EXPECT_EQ(castf_get(c, f), (std::vector<double>{1 - 20, 5 - 10}));
    EXPECT_EQ(castf_get_ind(c, f, 1.0), (std::vector<double>{1, 5}));
    EXPECT_EQ(castf_get_ind(c, f, 2.0), (std::vector<double>{-20, -10}));
    EXPECT_EQ(castf_get_ind(c, f, 0.0), (std::vector<double>{0, 0}));
    EXPECT_EQ(castf_get_ind(c, f, 3.0), (std::vector<double>{0, 0}));
    EXPECT_EQ(castf_get_ind(c, f, 1.5), (std::vector<double>{0, 0}));
}

TEST(Cascade, StartingMembersReplaceOrDiscard)
{
    castf c = cast(4, 100.0);
    const double t[] = {1.0, 1.0};
    b_castfappend(c, t, 2, 50.0);
    b_castfappend(c, t, 2, 25.0);
    EXPECT_EQ(c.stageCount, 2.0);
    EXPECT_EQ(c.stageRate_Hz, (std::vector<double>{50.0, 25.0}));
    c_castfappend(c, fixedTable(FixedTableId::iv55), 10.0);
    EXPECT_EQ(c.stageCount, 1.0);
    EXPECT_EQ(c.stageRate_Hz, (std::vector<double>{10.0}));
    d_castfappend(c, fixedTable(FixedTableId::iv55), 20.0);
    EXPECT_EQ(c.stageCount, 2.0);
    const double t13[13] = {1};
    e_castfappend(c, t13, 30.0);
    EXPECT_EQ(c.stageCount, 3.0);
    const double t21[21] = {1};
    f_castfappend(c, t21, 40.0);
    EXPECT_EQ(c.stageRate_Hz, (std::vector<double>{10.0, 20.0, 30.0, 40.0}));

    castf bad = cast(0, 100.0);
    EXPECT_THROW(b_castfappend(bad, t, 2, 1.0), std::invalid_argument);
    castf empty = cast(4, 1.0);
    EXPECT_THROW(castfappend(empty, t, 0, 1.0), std::invalid_argument);
}

TEST(Cascade, UndefinedStagesGiveNaNNotAValue)
{
    // A zero tap sum or a zero rate has no response; it must not read as one.
    castf c = cast(4, 100.0);
    const double zero[] = {1.0, -1.0};
    b_castfappend(c, zero, 2, 100.0);
    EXPECT_TRUE(std::isnan(castf_get(c, {10.0})[0]));

    castf r = cast(4, 100.0);
    const double t[] = {1.0, 1.0};
    b_castfappend(r, t, 2, 0.0);
    EXPECT_TRUE(std::isnan(castf_get(r, {10.0})[0]));
    castf inf = cast(4, 100.0);
    b_castfappend(inf, t, 2, kInf);
    EXPECT_TRUE(std::isnan(castf_get(inf, {10.0})[0]));
    castf ok = cast(4, 100.0);
    b_castfappend(ok, t, 2, 100.0);
    EXPECT_TRUE(std::isnan(castf_get(ok, {NAN})[0]));
}

TEST(Cascade, StageRowAgreesWithDirectSum)
{
    // A 16384-point row in full and a 4194304-point row at spread bins.
    struct Case {
        FixedTableId id;
        std::size_t n;
        std::size_t step;
    };
    const Case cases[] = {{FixedTableId::iv20, 16384, 1}, {FixedTableId::iv15, 16384, 7},
                          {FixedTableId::iv36, 4194304, 2099}, {FixedTableId::iv13, 4194304, 1021}};
    for (const Case& k : cases) {
        RealDft dft(k.n);
        const FixedTable& t = fixedTable(k.id);
        const StageRow row = stageRow(t.data(), t.size(), k.n, &dft);
        ASSERT_EQ(row->size(), k.n);
        for (std::size_t b = 0; b < k.n; b += k.step) {
            const double ref = directDb(t, b, k.n);
            // Deep stop-band nulls sit at the rounding floor of any method:
            // there the magnitudes agree in absolute terms.
            if (ref > -100.0)
                ASSERT_NEAR((*row)[b], ref, 1e-9) << static_cast<int>(k.id) << " bin " << b;
            else
                ASSERT_NEAR(std::pow(10.0, (*row)[b] / 20), std::pow(10.0, ref / 20), 1e-13) << b;
        }
    }
}

TEST(Cascade, NonPowerOfTwoLengthIsTheExactTransform)
{
    RealDft dft(6);
    const double x[] = {1.0, 2.0, 3.0};
    std::complex<double> out[6];
    dft.transform(x, 3, out);
    for (int k = 0; k < 6; ++k) {
        std::complex<double> ref = 0.0;
        for (int j = 0; j < 3; ++j) ref += x[j] * std::polar(1.0, -2.0 * M_PI * k * j / 6.0);
        EXPECT_NEAR(out[k].real(), ref.real(), 1e-12);
        EXPECT_NEAR(out[k].imag(), ref.imag(), 1e-12);
    }
    RealDft p2(8);
    std::complex<double> o8[8];
    p2.transform(x, 3, o8);
    for (int k = 0; k < 8; ++k) {
        std::complex<double> ref = 0.0;
        for (int j = 0; j < 3; ++j) ref += x[j] * std::polar(1.0, -2.0 * M_PI * k * j / 8.0);
        EXPECT_NEAR(o8[k].real(), ref.real(), 1e-12) << k;
        EXPECT_NEAR(o8[k].imag(), ref.imag(), 1e-12) << k;
    }
}

TEST(Cascade, GridReadMatchesPointByPointRead)
{
    // A whole grid is read with integer bins; single frequencies go through
    // the folding rule. Both must pick the same bins.
    const double fs = 2211840000.0;
    const std::size_t n = 1 << 16;
    castf c = cast(static_cast<double>(n), fs);
    for (double m : {1.0, 3.0, 6.0, 48.0, 4608.0, 7.5}) {
        std::vector<double> row(n);
        for (std::size_t j = 0; j < n; ++j) row[j] = static_cast<double>(j) * 1e-3 + m;
        castfAppendRow(c, std::make_shared<const RowValues>(row.begin(), row.end()), fs / m);
    }
    const std::vector<double> grid = freqvec_get(fs, static_cast<double>(n));
    const std::vector<double> all = castf_get(c, grid);
    for (std::size_t i = 0; i < n; i += 13) {
        const std::vector<double> one = castf_get(c, std::vector<double>{grid[i]});
        ASSERT_EQ(all[i], one[0]) << i;
    }
    // A grid that does not start at 0 takes the general rule throughout.
    std::vector<double> shifted(grid.begin() + 1, grid.end());
    const std::vector<double> s = castf_get(c, shifted);
    EXPECT_EQ(s[0], all[1]);
}
