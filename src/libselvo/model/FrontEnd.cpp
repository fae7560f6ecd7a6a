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
        for (std::size_t i = 0; i < n; i += kChunk) {
            const std::size_t m = n - i < kChunk ? n - i : kChunk;
            for (std::size_t j = 0; j < m; ++j) v[j] = f[i + j] / fs_;
            sd_->evaluate(v, m, out + i, nullptr);
        }
        break;
    }
    }
}

void AnalogPair::evaluate(const double* f, std::size_t n, double* first, double* second) const
{
    if (first) one(first_, f, n, first);
    if (second) one(second_, f, n, second);
}

void rxtiastf_tf(bool lowPower, bool biquad, const std::vector<double>& f, std::vector<double>& frontEnd,
                 std::vector<double>& adc, double fs, double adcBandwidth, double fc)
{
    const std::size_t n = f.size();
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
