#ifndef SELVO_MODEL_FRONTEND_H
#define SELVO_MODEL_FRONTEND_H

// Analog rows of the path models, in dB on a caller's frequency row (Hz).

#include <cstddef>
#include <memory>
#include <vector>

namespace selvo {

// Receive: front end (single-pole TIA or second-order biquad at fc) and ADC
// (sinc for the low-power ADC, else the sigma-delta signal transfer).
void rxtiastf_tf(bool lowPower, bool biquad, const std::vector<double>& f, std::vector<double>& frontEnd,
                 std::vector<double>& adc, double fs, double adcBandwidth, double fc);

// Transmit: DAC zero-order hold and second-order baseband low-pass at fc.
void txdacabb_tf(const std::vector<double>& f, std::vector<double>& dac, std::vector<double>& baseband,
                 double fs, double fc);

class SdTransfer;

// The two analog rows of a path (receive: front end, ADC; transmit: DAC,
// baseband), evaluated at any run of frequencies, so a result that reads only
// part of a row pays only for that part. Values equal the row functions'.
class AnalogPair {
public:
    static AnalogPair rx(bool lowPower, bool biquad, double fs, double adcBandwidth, double fc);
    static AnalogPair tx(double fs, double fc);
    // first[i], second[i] at f[i], i < n; a null output is skipped.
    void evaluate(const double* f, std::size_t n, double* first, double* second) const;
    // sum[i] = first + second at f[i], for long evenly spaced runs: the
    // rotating factor (sigma-delta or sinc) by a recurrence re-anchored every
    // few points, both rows in one logarithm. Within about 1e-12 relative of
    // evaluate(); points where that cannot be promised take evaluate()'s value.
    void evaluateSum(const double* f, std::size_t n, double* sum) const;
    // sum[i] = first[i] + second[i] of evaluate(), to the bit.
    void evaluateSumDirect(const double* f, std::size_t n, double* sum) const;

private:
    enum class Shape { sinc, biquad, singlePole, sigmaDelta };
    void one(Shape s, const double* f, std::size_t n, double* out) const;
    // Squared magnitude of one shape at f[i] (z[i] = exp(j theta f[i]) for the
    // rotating shapes); NaN where the squared form does not hold.
    void power(Shape s, const double* f, const double* zr, const double* zi, std::size_t n, double* out) const;
    Shape first_ = Shape::sinc, second_ = Shape::sinc;
    double fs_ = 0.0, fc_ = 0.0;
    std::shared_ptr<const SdTransfer> sd_;
};

// Building blocks, element-wise on n points.
void sincDb(const double* f, std::size_t n, double fs, double* out);
void biquadDb(const double* f, std::size_t n, double fc, double* out);
void singlePoleDb(const double* f, std::size_t n, double fc, double* out);

}  // namespace selvo

#endif
