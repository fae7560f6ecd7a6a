/*
 * Evaluates the analog rows of the receive and transmit paths in dB, with each path held as two
 * shapes in an AnalogPair. The factories pick the shapes and their rates. From there evaluate runs
 * each shape separately through one, while evaluateSum multiplies the squared magnitudes from
 * power and takes a single logarithm. Points where that product is NaN or out of range go back
 * through evaluateSumDirect. The two free row functions size their output vectors and then call
 * evaluate.
 */
#include "model/FrontEnd.h"

#include <cmath>

#include "model/Kernels.h"
#include "model/SigmaDelta.h"

namespace selvo {

namespace {

constexpr double kPi = 3.141592653589793;

// s = j f / fc, keeping an exactly zero part zero.
inline void laplace(double f, double fc, double& re, double& im)
{
    // Zero for finite f but NaN for infinite or NaN f, and the test below lets that NaN through.
    // Skipping the division for zero parts keeps f = 0 at s = 0 even when fc = 0, where 0 / 0
    // would give NaN.
    re = 0.0 * f;
    if (re != 0.0 || std::isnan(re)) re = re / fc;
    im = f;
    if (im != 0.0) im = im / fc;
}

inline double div0707(double v) { return v == 0.0 ? v : v / 0.707; }

}  // namespace

void sincDb(const double* f, std::size_t n, double fs, double* out)
{
    for (std::size_t i = 0; i < n; ++i) {
        const double x = f[i] / fs;
        double h = 1.0;
        // At f = 0 the quotient would be 0 / 0, so h keeps its limit 1, which is 0 dB. At f = fs /
        // 2, y = pi / 2 gives h = 0.637, or -3.92 dB.
        if (x != 0.0) {
            const double y = kPi * x;
            h = std::sin(y) / y;
        }
        out[i] = 20.0 * std::log10(std::fabs(h));
    }
}

void biquadDb(const double* f, std::size_t n, double fc, double* out)
{
    for (std::size_t i = 0; i < n; ++i) {
        double re, im;
        laplace(f[i], fc, re, im);
        const double s2r = re * re - im * im, s2i = 2.0 * re * im;
        // The denominator is s^2 + s / 0.707 + 1, and its dB value is negated instead of inverting
        // it. At f = fc, s = j leaves a real part of 0 and an imaginary part of 1.414, so the row
        // reads about -3.01 dB.
        const double dr = s2r + div0707(re) + 1.0;
        const double di = s2i + div0707(im);
        out[i] = -magnitudeDb(dr, di);
    }
}

void singlePoleDb(const double* f, std::size_t n, double fc, double* out)
{
    for (std::size_t i = 0; i < n; ++i) {
        double re, im;
        laplace(f[i], fc, re, im);
        out[i] = -magnitudeDb(1.0 + re, im);
    }
}

AnalogPair AnalogPair::rx(bool lowPower, bool biquad, double fs, double adcBandwidth, double fc)
{
    AnalogPair a;
    a.first_ = biquad ? Shape::biquad : Shape::singlePole;
    a.second_ = lowPower ? Shape::sinc : Shape::sigmaDelta;
    a.fs_ = fs;
    a.fc_ = fc;
    // Only the sigma-delta shape reads sd_, so it stays null for the low-power ADC and must be set
    // whenever second_ is sigmaDelta. Copies of the pair share the one const transfer.
    if (!lowPower) a.sd_ = std::make_shared<const SdTransfer>(PelFsBW2ABCDc(fs, adcBandwidth));
    return a;
}

AnalogPair AnalogPair::tx(double fs, double fc)
{
    AnalogPair a;
    a.first_ = Shape::sinc;
    a.second_ = Shape::biquad;
    a.fs_ = fs;
    a.fc_ = fc;
    return a;
}

void AnalogPair::one(Shape s, const double* f, std::size_t n, double* out) const
{
    switch (s) {
    case Shape::sinc: sincDb(f, n, fs_, out); break;
    case Shape::biquad: biquadDb(f, n, fc_, out); break;
    case Shape::singlePole: singlePoleDb(f, n, fc_, out); break;
    case Shape::sigmaDelta: {
        // The transfer functions take frequencies as fractions of the rate.
        constexpr std::size_t kChunk = 512;
        double v[kChunk];
        // Scaled frequencies go through a fixed stack buffer, so a long row needs no allocation
        // here; n = 1000 runs as 512 and then 488 points.
        for (std::size_t i = 0; i < n; i += kChunk) {
            const std::size_t m = n - i < kChunk ? n - i : kChunk;
            for (std::size_t j = 0; j < m; ++j) v[j] = f[i + j] / fs_;
            sd_->evaluate(v, m, out + i, nullptr);
        }
        break;
    }
    }
}

void AnalogPair::power(Shape s, const double* f, const double* zr, const double* zi, std::size_t n,
                       double* out) const
{
    switch (s) {
    case Shape::sinc:
        for (std::size_t i = 0; i < n; ++i) {
            // Near a zero of the sine the recurrence's absolute error is no
            // longer small against the value.
            const double y = kPi * (f[i] / fs_);
            const double h = zi[i] / y;
            // False for f <= 0, for a small sine and for the NaN that marks an unevenly spaced
            // point. The NaN stored then makes evaluateSum take the direct value.
            out[i] = (f[i] > 0.0 && std::fabs(zi[i]) >= 1e-3) ? h * h : NAN;
        }
        break;
    case Shape::biquad:
        for (std::size_t i = 0; i < n; ++i) {
            const double x = f[i] / fc_;
            // Same denominator as biquadDb with s = jx. At x = 1, dr = 0 and di = 1.414, so the
            // power is about 0.5.
            const double dr = 1.0 - x * x, di = x / 0.707;
            out[i] = 1.0 / (dr * dr + di * di);
        }
        break;
    case Shape::singlePole:
        for (std::size_t i = 0; i < n; ++i) {
            const double x = f[i] / fc_;
            out[i] = 1.0 / (1.0 + x * x);
        }
        break;
    case Shape::sigmaDelta: {
        double v[64];
        for (std::size_t i = 0; i < n; i += 64) {
            const std::size_t m = n - i < 64 ? n - i : 64;
            for (std::size_t j = 0; j < m; ++j) v[j] = f[i + j] / fs_;
            sd_->stfPower(v, zr + i, zi + i, m, out + i);
        }
        break;
    }
    }
}

void AnalogPair::evaluateSum(const double* f, std::size_t n, double* sum) const
{
    // The rotating factor of the pair: the converter's z, or the DAC's sine
    // (shapes that do not rotate ignore it).
    const double theta = (second_ == Shape::sigmaDelta ? 2.0 * kPi : kPi) / fs_;
    const double step = n > 1 ? (f[n - 1] - f[0]) / static_cast<double>(n - 1) : 0.0;
    // A single point has no spacing, and a zero rate or an infinite end frequency gives no finite
    // angle step, so these cases skip the recurrence.
    if (n < 2 || !std::isfinite(theta) || !std::isfinite(step)) {
        evaluateSumDirect(f, n, sum);
        return;
    }
    // z at an anchor from its own angle, then times exp(j theta k step),
    // each factor from its own angle: no error builds up within a run.
    constexpr std::size_t kRun = 32;
    double wr[kRun], wi[kRun];
    for (std::size_t k = 0; k < kRun; ++k) {
        const double a = theta * (static_cast<double>(k) * step);
        wr[k] = std::cos(a);
        wi[k] = std::sin(a);
    }
    // A point off the even spacing by more than this phase (radians) is
    // evaluated directly.
    const double offBy = 4e-15 / theta;
    double zr[kRun], zi[kRun], p1[kRun], p2[kRun];
    for (std::size_t i0 = 0; i0 < n; i0 += kRun) {
        const std::size_t m = n - i0 < kRun ? n - i0 : kRun;
        const double a = f[i0];
        const double ar = std::cos(theta * a), ai = std::sin(theta * a);
        for (std::size_t k = 0; k < m; ++k) {
            // offBy is in Hz: with theta = 2 pi / fs_ and fs_ = 1e8 it is about 6.4e-8. The test
            // compares against the anchor f[i0], not the start of the row, so spacing errors do
            // not add up across runs.
            const bool even = std::fabs(f[i0 + k] - (a + static_cast<double>(k) * step)) <= offBy;
            // Angle-sum formulas: ar and ai belong to the anchor, wr and wi to k steps past it.
            zr[k] = even ? ar * wr[k] - ai * wi[k] : NAN;
            zi[k] = even ? ar * wi[k] + ai * wr[k] : NAN;
        }
        power(first_, f + i0, zr, zi, m, p1);
        power(second_, f + i0, zr, zi, m, p2);
        for (std::size_t k = 0; k < m; ++k) {
            const double p = p1[k] * p2[k];
            // Both comparisons are false for NaN, so rejected points land in the else branch along
            // with zero and extreme products. Powers 0.5 and 0.5 give p = 0.25, or -6.02 dB, the
            // sum of two -3.01 dB rows.
            if (p > 1e-290 && p < 1e290)
                sum[i0 + k] = 4.3429448190325182 * std::log(p);  // 10 / ln 10
            else
                evaluateSumDirect(f + i0 + k, 1, sum + i0 + k);
        }
    }
}

void AnalogPair::evaluate(const double* f, std::size_t n, double* first, double* second) const
{
    if (first) one(first_, f, n, first);
    if (second) one(second_, f, n, second);
}

void AnalogPair::evaluateSumDirect(const double* f, std::size_t n, double* sum) const
{
    double a[64], b[64];
    // Each block of up to 64 points is evaluated into both stack buffers before its sums are
    // written.
    for (std::size_t i = 0; i < n; i += 64) {
        const std::size_t m = n - i < 64 ? n - i : 64;
        evaluate(f + i, m, a, b);
        for (std::size_t j = 0; j < m; ++j) sum[i + j] = a[j] + b[j];
    }
}

void rxtiastf_tf(bool lowPower, bool biquad, const std::vector<double>& f, std::vector<double>& frontEnd,
                 std::vector<double>& adc, double fs, double adcBandwidth, double fc)
{
    const std::size_t n = f.size();
    // Both outputs are sized before their data() pointers are taken, since resize may move the
    // storage and evaluate does not grow anything.
    adc.resize(n);
    frontEnd.resize(n);
    AnalogPair::rx(lowPower, biquad, fs, adcBandwidth, fc).evaluate(f.data(), n, frontEnd.data(), adc.data());
}

void txdacabb_tf(const std::vector<double>& f, std::vector<double>& dac, std::vector<double>& baseband,
                 double fs, double fc)
{
    const std::size_t n = f.size();
    dac.resize(n);
    baseband.resize(n);
    AnalogPair::tx(fs, fc).evaluate(f.data(), n, dac.data(), baseband.data());
}

}  // namespace selvo
