#ifndef SELVO_MODEL_FRONTEND_H
#define SELVO_MODEL_FRONTEND_H

// Analog rows of the path models, in dB on a caller's frequency row (Hz).

#include <cstddef>
#include <vector>

namespace selvo {

// Receive: front end (single-pole TIA or second-order biquad at fc) and ADC
// (sinc for the low-power ADC, else the sigma-delta signal transfer).
void rxtiastf_tf(bool lowPower, bool biquad, const std::vector<double>& f, std::vector<double>& frontEnd,
                 std::vector<double>& adc, double fs, double adcBandwidth, double fc);

// Transmit: DAC zero-order hold and second-order baseband low-pass at fc.
void txdacabb_tf(const std::vector<double>& f, std::vector<double>& dac, std::vector<double>& baseband,
                 double fs, double fc);

// Building blocks, element-wise on n points.
void sincDb(const double* f, std::size_t n, double fs, double* out);
void biquadDb(const double* f, std::size_t n, double fc, double* out);
void singlePoleDb(const double* f, std::size_t n, double fc, double* out);

}  // namespace selvo

#endif
