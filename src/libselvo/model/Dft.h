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
// of that call (a 4194304-point plan holds 0.5 MiB, plus up to 4 MiB of
// block rotations for the filter length in use).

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
    // cos(2 pi k / n) for 0 <= k <= n/4, from its own angle; sines come from
    // the mirrored cosine, so both stay exact to the last bit near the axes.
    double quarterValue(std::size_t k) const;
    // The same, from the coarse table where it holds the entry.
    double quarter(std::size_t k) const { return (k & coarseMask_) == 0 ? coarse_[k >> coarseShift_] : quarterValue(k); }
    // cos(2 pi k / n) and sin(2 pi k / n) for 0 <= k < n, from the quarter.
    double cosAt(std::size_t k) const
    {
        const std::size_t q = n_ / 4, h = n_ / 2;
        if (k <= q) return quarter(k);
        if (k <= h) return -quarter(h - k);
        if (k <= 3 * q) return -quarter(k - h);
        return quarter(n_ - k);
    }
    double sinAt(std::size_t k) const
    {
        const std::size_t q = n_ / 4, h = n_ / 2;
        if (k <= q) return quarter(q - k);
        if (k <= h) return quarter(k - q);
        if (k <= 3 * q) return -quarter(3 * q - k);
        return -quarter(k - 3 * q);
    }

    std::size_t n_;
    bool pow2_;
    // The quarter table at multiples of 16 only (the block restarts and,
    // for n / L a multiple of 16, the twiddles read no other entry); every
    // entry when n / 4 is not a multiple of 16.
    std::vector<double> coarse_;
    std::size_t coarseMask_ = 0;
    unsigned coarseShift_ = 0;
    // (cos, sin)(2 pi b / n) of the blocks b <= M / 2 of the current length,
    // when that table is not too large to keep.
    std::vector<std::complex<double>> rotation_;
    std::size_t len_ = 0;             // L of the current input
    std::size_t extent_ = 0;          // its taps up to the last nonzero one
    std::vector<std::complex<double>> twiddle_;  // W_L^t, t < L/2
    std::vector<std::size_t> bitrev_;
    std::vector<std::complex<double>> block_;
    std::vector<double> group_;
};

}  // namespace selvo

#endif
