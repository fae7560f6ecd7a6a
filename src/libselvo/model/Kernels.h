#ifndef SELVO_MODEL_KERNELS_H
#define SELVO_MODEL_KERNELS_H

// Frequency grid and element-wise kernels shared by the path models.

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace selvo {

// Scaled complex division a / b (the larger part of b divided out first).
std::complex<double> scaledDivide(std::complex<double> a, std::complex<double> b);
// 1 + a / b with the scaled division.
inline std::complex<double> onePlusQuotient(std::complex<double> a, std::complex<double> b)
{
    const std::complex<double> q = scaledDivide(a, b);
    return {1.0 + q.real(), q.imag()};
}

// 20 log10 |a + jb|: from the squared magnitude where that cannot overflow
// or underflow, else from the overflow-safe hypotenuse.
inline double magnitudeDb(double a, double b)
{
    const double p = a * a + b * b;
    if (p > 1e-290 && p < 1e290) return 4.3429448190325182 * std::log(p);  // 10 / ln 10
    return 20.0 * std::log10(std::hypot(a, b));
}

// Grid 0, fs/N, ... fs - fs/N, built as an evenly spaced range.
std::vector<double> freqvec_get(double fs, double n);
// The same grid written into out; returns its length, and writes nothing
// when that is more than `room`.
std::size_t freqvecInto(double fs, double n, double* out, std::size_t room);
std::size_t freqvecCount(double fs, double n);

// out = 1 / x[0 .. count-1]; count 1 repeats 1 / x[0] over `otherLength`.
void g_binary_expand_op(std::vector<double>& out, std::size_t otherLength, const double* x, std::size_t count);

// y[i] += m0[i] + m1[i]; a one-element operand applies to every element.
void h_binary_expand_op(std::vector<double>& y, const std::vector<double>& m0, const std::vector<double>& m1);

// 1 + a / b element-wise; a one-element operand applies to every element.
std::vector<std::complex<double>> j_binary_expand_op(const std::vector<std::complex<double>>& a,
                                                     const std::vector<std::complex<double>>& b);

// Largest and smallest value of v[0 .. n-1], NaN skipped. False when no
// finite-or-infinite value was seen (empty window or all NaN).
bool rangeSkippingNaN(const double* v, std::size_t n, double& lo, double& hi);

}  // namespace selvo

#endif
