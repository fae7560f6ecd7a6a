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

void rxtiastf_tf(bool lowPower, bool biquad, const std::vector<double>& f, std::vector<double>& frontEnd,
                 std::vector<double>& adc, double fs, double adcBandwidth, double fc)
{
    const std::size_t n = f.size();
    adc.resize(n);
    frontEnd.resize(n);
    if (lowPower) {
        sincDb(f.data(), n, fs, adc.data());
    } else {
        const AbcdMatrix m = PelFsBW2ABCDc(fs, adcBandwidth);
        std::vector<double> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = f[i] / fs;
        PelABCDc2STFNTF(m, v.data(), n, adc.data(), nullptr);
    }
    if (biquad)
        biquadDb(f.data(), n, fc, frontEnd.data());
    else
        singlePoleDb(f.data(), n, fc, frontEnd.data());
}

void txdacabb_tf(const std::vector<double>& f, std::vector<double>& dac, std::vector<double>& baseband,
                 double fs, double fc)
{
    const std::size_t n = f.size();
    dac.resize(n);
    baseband.resize(n);
    sincDb(f.data(), n, fs, dac.data());
    biquadDb(f.data(), n, fc, baseband.data());
}

}  // namespace selvo
