#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/FrontEnd.h"
#include "model/Kernels.h"
#include "model/SigmaDelta.h"

using namespace selvo;

TEST(SigmaDelta, FittedMatrixExamples)
{
    const AbcdMatrix h = PelFsBW2ABCDc(2211840000.0, 20000000.0);
    EXPECT_DOUBLE_EQ(abcdAt(h, 2, 1), 0.4669112662678179);
    EXPECT_DOUBLE_EQ(abcdAt(h, 3, 2), 1.532462443084493);
    EXPECT_DOUBLE_EQ(abcdAt(h, 4, 6), -1.5276253985960024);
    EXPECT_DOUBLE_EQ(abcdAt(h, 1, 4), 0.010017727788902652);
    EXPECT_DOUBLE_EQ(abcdAt(h, 1, 5), -0.010017727788902635);
    EXPECT_EQ(abcdAt(h, 4, 3), 32.0);
    int nonzero = 0;
    for (double v : h) nonzero += v != 0.0;
    EXPECT_EQ(nonzero, 9);
    EXPECT_EQ(abcdAt(h, 4, 5), 0.0);

    const AbcdMatrix l = PelFsBW2ABCDc(491520000.0, 20000000.0);
    EXPECT_DOUBLE_EQ(abcdAt(l, 2, 1), 0.4934480551407744);

    // Set chosen on the unlimited ratio; the ratio limited to [7.36, 30.72].
    const double bw = 1.0;
    const double x18 = 0.5 / 18.0, x17 = 0.5 / 17.999;
    EXPECT_DOUBLE_EQ(abcdAt(PelFsBW2ABCDc(36.0, bw), 2, 1),
                     0.46153723038341055 - 0.0448519931624923 * x18 + 23.042012645405592 * x18 * x18);
    EXPECT_DOUBLE_EQ(abcdAt(PelFsBW2ABCDc(35.998, bw), 2, 1),
                     0.46796680407805574 - 0.39924132282139785 * x17 + 25.20191505871924 * x17 * x17);
    EXPECT_EQ(PelFsBW2ABCDc(2 * 40.0, bw), PelFsBW2ABCDc(2 * 30.72, bw));
    EXPECT_EQ(PelFsBW2ABCDc(2 * 3.0, bw), PelFsBW2ABCDc(2 * 7.36, bw));
}

TEST(SigmaDelta, CharacteristicPolynomialMatchesExpansion)
{
    // [[2,1],[1,3]]: s^2 - 5 s + 5. Triangular 3x3: product of (s - d_i).
    const double a2[] = {2, 1, 1, 3};
    EXPECT_EQ(characteristicPolynomial(a2, 2), (std::vector<double>{1, -5, 5}));
    const double a3[] = {1, 7, -2, 0, 2, 5, 0, 0, 3};
    EXPECT_EQ(characteristicPolynomial(a3, 3), (std::vector<double>{1, -6, 11, -6}));
}

TEST(SigmaDelta, TransferFunctionsMatchIndependentReference)
{
    // fs, f/fs, STF dB, NTF dB from sigma_delta_reference.py (scipy expm and
    // eigenvalue polynomials).
    struct Ref {
        double fs, f, stf, ntf;
    };
    const Ref refs[] = {
#include "sigma_delta_reference.inc"
    };
    for (const Ref& r : refs) {
        const AbcdMatrix m = PelFsBW2ABCDc(r.fs, 20000000.0);
        double stf = 0, ntf = 0;
        PelABCDc2STFNTF(m, &r.f, 1, &stf, &ntf);
        EXPECT_NEAR(stf, r.stf, 1e-7) << r.fs << " " << r.f;
        // At 1e-9 the noise transfer is ~-190 dB: a difference of nearly equal
        // polynomial values, so only a few digits survive in any method.
        EXPECT_NEAR(ntf, r.ntf, r.f < 1e-6 ? 0.5 : 1e-6) << r.fs << " " << r.f;
    }
    // A frequency of 0 is read as 1e-9.
    const AbcdMatrix m = PelFsBW2ABCDc(2211840000.0, 20000000.0);
    const double f0[] = {0.0, 1e-9, 0.01, 1.01};
    double stf[4], ntf[4];
    PelABCDc2STFNTF(m, f0, 4, stf, ntf);
    EXPECT_TRUE(std::isfinite(stf[0]));
    EXPECT_EQ(stf[0], stf[1]);
    EXPECT_EQ(ntf[0], ntf[1]);
    EXPECT_NEAR(ntf[2], ntf[3], 1e-6);  // z is periodic
    EXPECT_GT(std::fabs(stf[2] - stf[3]), 10.0);  // the continuous-time part is not
}

TEST(FrontEnd, ReferenceValues)
{
    const double fs = 1000.0, fc = 100.0;
    const std::vector<double> f = {0.0, fs / 2, fs / 4, fc, 2 * fc};
    std::vector<double> dac, bb;
    txdacabb_tf(f, dac, bb, fs, fc);
    EXPECT_EQ(dac[0], 0.0);
    EXPECT_NEAR(dac[1], 20 * std::log10(2 / M_PI), 1e-12);
    EXPECT_NEAR(dac[1], -3.9224, 1e-4);
    EXPECT_NEAR(dac[2], -0.9121, 1e-4);
    EXPECT_EQ(bb[0], 0.0);
    EXPECT_NEAR(bb[3], 20 * std::log10(0.707), 1e-12);
    EXPECT_NEAR(bb[3], -3.0116, 1e-4);
    EXPECT_NEAR(bb[4], -12.3051, 1e-4);

    std::vector<double> fe, adc;
    rxtiastf_tf(true, false, f, fe, adc, fs, 20e6, fc);
    EXPECT_EQ(adc, dac);
    EXPECT_EQ(fe[0], 0.0);
    EXPECT_NEAR(fe[3], -3.0103, 1e-4);
    EXPECT_NEAR(fe[4], -6.9897, 1e-4);
    rxtiastf_tf(true, true, f, fe, adc, 2 * fs, 20e6, fc);
    EXPECT_EQ(fe, bb);  // the front end does not depend on the ADC clock

    // High-power ADC: the sigma-delta signal transfer at f / fs.
    const double fsAdc = 2211840000.0;
    const std::vector<double> g = {0.0, 0.01 * fsAdc};
    rxtiastf_tf(false, false, g, fe, adc, fsAdc, 20e6, 50e6);
    const AbcdMatrix m = PelFsBW2ABCDc(fsAdc, 20e6);
    const double v[] = {1e-9, 0.01};
    double stf[2];
    PelABCDc2STFNTF(m, v, 2, stf, nullptr);
    EXPECT_EQ(adc[0], stf[0]);
    EXPECT_DOUBLE_EQ(adc[1], stf[1]);

    // An exact multiple of fs is a large finite negative value; an empty row stays empty.
    std::vector<double> one = {fs};
    txdacabb_tf(one, dac, bb, fs, fc);
    EXPECT_TRUE(std::isfinite(dac[0]));
    EXPECT_LT(dac[0], -250.0);
    std::vector<double> none;
    txdacabb_tf(none, dac, bb, fs, fc);
    EXPECT_TRUE(dac.empty() && bb.empty());
}

TEST(FrequencyGrid, Rules)
{
    EXPECT_TRUE(freqvec_get(1000.0, 0).empty());
    EXPECT_TRUE(freqvec_get(0.0, 16).empty());
    EXPECT_EQ(freqvec_get(1000.0, 1), std::vector<double>{0.0});
    const std::vector<double> nan = freqvec_get(NAN, 8);
    ASSERT_EQ(nan.size(), 1u);
    EXPECT_TRUE(std::isnan(nan[0]));

    const std::vector<double> g = freqvec_get(2211840000.0, 16384);
    ASSERT_EQ(g.size(), 16384u);
    EXPECT_EQ(g.back(), 2211705000.0);
    EXPECT_EQ(g[1], 135000.0);

    // Non-whole step: exactly k fs / N at every point for the system's clocks.
    const std::vector<double> big = freqvec_get(2211840000.0, 4194304);
    ASSERT_EQ(big.size(), 4194304u);
    for (std::size_t k = 0; k < big.size(); k += 4099) ASSERT_EQ(big[k], k * 527.34375) << k;
    EXPECT_EQ(big.back(), 4194303 * 527.34375);

    // Odd count with a non-whole step: the middle value is end / 2.
    const std::vector<double> odd = freqvec_get(2.5, 5);  // step 0.5: whole? no -> 0.5 is not whole
    ASSERT_EQ(odd.size(), 5u);
    EXPECT_EQ(odd, (std::vector<double>{0, 0.5, 1.0, 1.5, 2.0}));
    EXPECT_EQ(odd[2], odd[4] / 2);
}

namespace {

// 20 log10 (1 + 1e-12): the one-logarithm sum must stay within 1e-12 relative
// of the two direct rows.
constexpr double kSumGap_dB = 8.7e-12;

double sumGap(const AnalogPair& a, const std::vector<double>& f, std::vector<double>* fast = nullptr)
{
    const std::size_t n = f.size();
    std::vector<double> first(n), second(n), sum(n);
    a.evaluate(f.data(), n, first.data(), second.data());
    a.evaluateSum(f.data(), n, sum.data());
    double worst = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double direct = first[i] + second[i];
        const double d = (direct == sum[i]) ? 0.0 : std::fabs(direct - sum[i]);
        worst = std::isnan(d) ? INFINITY : std::max(worst, d);
    }
    if (fast) *fast = sum;
    return worst;
}

}  // namespace

TEST(AnalogPair, OneLogarithmSumStaysWithinTheDirectRows)
{
    struct Case {
        const char* name;
        AnalogPair pair;
        double rate;
    };
    const Case cases[] = {
        {"sigma-delta, TIA", AnalogPair::rx(false, false, 2211840000.0, 20e6, 40e6), 2211840000.0},
        {"sigma-delta, biquad, wide", AnalogPair::rx(false, true, 2211840000.0, 100e6, 200e6), 2211840000.0},
        {"sigma-delta, narrow", AnalogPair::rx(false, false, 491520000.0, 1e6, 5e6), 491520000.0},
        {"sigma-delta, odd rate", AnalogPair::rx(false, false, 2211840001.0, 20e6, 40e6), 2211840001.0},
        {"low-power sinc, biquad", AnalogPair::rx(true, true, 2211840000.0, 20e6, 40e6), 2211840000.0},
        {"transmit sinc, biquad", AnalogPair::tx(552960000.0, 50e6), 552960000.0},
        {"transmit, whole-hertz step", AnalogPair::tx(1048576.0 * 600.0, 20e6), 1048576.0 * 600.0},
    };
    for (const Case& c : cases) {
        for (double points : {16384.0, 1048576.0}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(points) + " points");
            EXPECT_LE(sumGap(c.pair, freqvec_get(c.rate, points)), kSumGap_dB);
        }
    }
}

TEST(AnalogPair, OneLogarithmSumFallsBackWhereTheRecurrenceCannotHold)
{
    // Off the even spacing, at 0 Hz and next to the sinc zero at the rate:
    // the points take the direct rows' sum to the bit.
    const double fs = 552960000.0;
    std::vector<double> f = freqvec_get(fs, 4096);
    f[100] += 1.0;  // off the grid
    f[101] += 0.25;
    f.back() = fs * (1.0 - 1e-9);  // sine about 3e-9
    for (const AnalogPair& a : {AnalogPair::tx(fs, 50e6), AnalogPair::rx(false, false, fs, 20e6, 40e6)}) {
        std::vector<double> fast;
        EXPECT_LE(sumGap(a, f, &fast), kSumGap_dB);
        std::vector<double> first(f.size()), second(f.size());
        a.evaluate(f.data(), f.size(), first.data(), second.data());
        for (std::size_t i : {std::size_t{0}, std::size_t{100}, std::size_t{101}, f.size() - 1})
            EXPECT_EQ(fast[i], first[i] + second[i]) << "point " << i;
    }
    // A run too short for a recurrence, and an empty one.
    const AnalogPair a = AnalogPair::tx(fs, 50e6);
    double one = 0.0, x = 0.0, y = 0.0;
    const double f1 = 1e6;
    a.evaluateSum(&f1, 1, &one);
    a.evaluate(&f1, 1, &x, &y);
    EXPECT_EQ(one, x + y);
    a.evaluateSum(nullptr, 0, nullptr);
}
