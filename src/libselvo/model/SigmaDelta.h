#ifndef SELVO_MODEL_SIGMADELTA_H
#define SELVO_MODEL_SIGMADELTA_H

// Third-order continuous-time sigma-delta ADC: ABCD matrix from fitted
// formulas, and its signal and noise transfer functions in dB.

#include <array>
#include <cstddef>
#include <vector>

namespace selvo {

// 4 x 6, column by column: element (r, c), 1-based, at 4 (c - 1) + (r - 1).
using AbcdMatrix = std::array<double, 24>;

inline double& abcdAt(AbcdMatrix& m, int r, int c) { return m[static_cast<std::size_t>(4 * (c - 1) + (r - 1))]; }
inline double abcdAt(const AbcdMatrix& m, int r, int c) { return m[static_cast<std::size_t>(4 * (c - 1) + (r - 1))]; }

AbcdMatrix PelFsBW2ABCDc(double fs, double bw);

// f: frequencies as fractions of the sample rate (not changed; a 0 is read
// as 1e-9). stfDb and ntfDb receive n values each; either may be null.
void PelABCDc2STFNTF(const AbcdMatrix& m, const double* f, std::size_t n, double* stfDb, double* ntfDb);

// The same transfer functions with the matrix work done once, so that a row
// can be evaluated piece by piece (only the points a result reads).
class SdTransfer {
public:
    explicit SdTransfer(const AbcdMatrix& m);
    void evaluate(const double* f, std::size_t n, double* stfDb, double* ntfDb) const;
    // |STF|^2 at f[i] with z = zr[i] + j zi[i] = exp(j 2 pi f[i]) supplied by
    // the caller (a recurrence on a grid), as products of squared magnitudes.
    // NaN where a polynomial sum cancels so far that this form could stray
    // from evaluate() by more than about 1e-12 relative: such points are
    // for evaluate().
    void stfPower(const double* f, const double* zr, const double* zi, std::size_t n, double* out) const;

private:
    std::vector<double> p0_, p_, num_, den_;
};

// Characteristic polynomial of a k x k matrix (row-major), highest power first
// (k + 1 coefficients, leading 1), by the Faddeev-LeVerrier recursion.
std::vector<double> characteristicPolynomial(const double* a, int k);

}  // namespace selvo

#endif
