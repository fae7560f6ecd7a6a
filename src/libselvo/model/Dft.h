#ifndef SELVO_MODEL_DFT_H
#define SELVO_MODEL_DFT_H

// Discrete Fourier transform of short real tap vectors, zero-padded (or cut)
// to the transform length n.
//
// For a power-of-two n the input occupies only the first L (a power of two
// covering the taps) of n samples, so the transform splits into n / L
// interleaved L-point FFTs: with M = n / L and k = b + M a,
//   X[b + M a] = sum_{j<L} (x[j] W_n^{j b}) W_L^{j a}.
// Each block stays in cache and the work is about n (1 + log2 L) operations.
// Other lengths are summed directly, which is cheap for short filters.
//
// A RealDft holds its tables; build one per call and reuse it for every stage
// of that call (a 4194304-point plan holds about 8 MiB).

#include <complex>
#include <cstddef>
#include <vector>

namespace selvo {

class RealDft {
public:
    explicit RealDft(std::size_t n);

    std::size_t size() const { return n_; }

    // out[k], k = 0 .. n-1: the n-point transform of x[0 .. count-1].
    void transform(const double* x, std::size_t count, std::complex<double>* out);

    // outDb[k] = 20 log10 |X[k]| for k = 0 .. n-1 (no floor).
    void magnitudeDb(const double* x, std::size_t count, double* outDb);
    // outDb[t] = 20 log10 |X[t g]| for t = 0 .. reach - 1 (at most n/g), g a
    // power of two dividing n: the bins a stage at a rate of n/g times the
    // grid step or lower reads, as far as it is read. Only the blocks holding
    // them are transformed; each value equals magnitudeDb's to the bit.
    void magnitudeDbEvery(const double* x, std::size_t count, std::size_t g, double* outDb,
                          std::size_t reach = static_cast<std::size_t>(-1));

private:
    void directBin(const double* x, std::size_t count, std::size_t k, std::complex<double>& out) const;
    // Transform of block b into block_ (L values, a = 0 .. L-1).
    void block(const double* x, std::size_t b);
    void prepare(const double* x, std::size_t count);
    void fillQuarter(std::size_t k);
    // Table entries a block length L reads: the rotations of the n / L =
    // `blocks` blocks and the twiddles at multiples of n / L.
    void needQuarter(std::size_t blocks);
    // cos(2 pi k / n) and sin(2 pi k / n) for 0 <= k < n, from the quarter table.
    double cosAt(std::size_t k) const
    {
        const std::size_t q = n_ / 4, h = n_ / 2;
        if (k <= q) return cosQuarter_[k];
        if (k <= h) return -cosQuarter_[h - k];
        if (k <= 3 * q) return -cosQuarter_[k - h];
        return cosQuarter_[n_ - k];
    }
    double sinAt(std::size_t k) const
    {
        const std::size_t q = n_ / 4, h = n_ / 2;
        if (k <= q) return cosQuarter_[q - k];
        if (k <= h) return cosQuarter_[k - q];
        if (k <= 3 * q) return -cosQuarter_[3 * q - k];
        return -cosQuarter_[k - 3 * q];
    }

    std::size_t n_;
    bool pow2_;
    std::vector<double> cosQuarter_;  // cos(2 pi k / n), k = 0 .. n/4, as far as computed
    std::size_t ends_ = 0;            // entries k and n/4 - k are computed for every k below
    std::size_t len_ = 0;             // L of the current input
    std::size_t extent_ = 0;          // its taps up to the last nonzero one
    std::vector<std::complex<double>> twiddle_;  // W_L^t, t < L/2
    std::vector<std::size_t> bitrev_;
    std::vector<std::complex<double>> block_;
    std::vector<double> group_;
};

}  // namespace selvo

#endif
