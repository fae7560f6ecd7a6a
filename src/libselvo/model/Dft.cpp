#include "model/Dft.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace selvo {

namespace {
constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr std::size_t kSparseStep = 16;

bool isPow2(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

// 20 log10 |v|: from the squared magnitude where that is safely in range,
// from the overflow-safe hypotenuse otherwise.
inline double magnitudeDbOf(const std::complex<double>& v)
{
    const double p = v.real() * v.real() + v.imag() * v.imag();
    if (p > 1e-290 && p < 1e290) return 4.3429448190325182 * std::log(p);  // 10 / ln 10
    return 20.0 * std::log10(std::hypot(v.real(), v.imag()));
}
}  // namespace

RealDft::RealDft(std::size_t n) : n_(n), pow2_(isPow2(n) && n >= 4)
{
    if (n == 0) throw std::invalid_argument("transform length 0");
    if (pow2_) {
        const std::size_t q = n / 4;
        if (q % kSparseStep == 0) {
            coarseMask_ = kSparseStep - 1;
            coarseShift_ = 4;
        }
        coarse_.resize((q >> coarseShift_) + 1);
        for (std::size_t i = 0; i < coarse_.size(); ++i) coarse_[i] = quarterValue(i << coarseShift_);
    }
}

double RealDft::quarterValue(std::size_t k) const
{
    const std::size_t q = n_ / 4;
    if (2 * k <= q) return std::cos(kTwoPi * static_cast<double>(k) / static_cast<double>(n_));
    return std::sin(kTwoPi * static_cast<double>(q - k) / static_cast<double>(n_));
}

void RealDft::directBin(const double* x, std::size_t count, std::size_t k, std::complex<double>& out) const
{
    double re = 0.0, im = 0.0;
    const std::size_t m = count < n_ ? count : n_;
    for (std::size_t j = 0; j < m; ++j) {
        if (x[j] == 0.0) continue;
        // Reduce k*j modulo n exactly before forming the angle.
        const unsigned long long idx =
            (static_cast<unsigned long long>(k) * static_cast<unsigned long long>(j)) % n_;
        const double a = kTwoPi * static_cast<double>(idx) / static_cast<double>(n_);
        re += x[j] * std::cos(a);
        im -= x[j] * std::sin(a);
    }
    out = {re, im};
}

void RealDft::prepare(const double* x, std::size_t count)
{
    std::size_t m = count < n_ ? count : n_;
    // Trailing zero taps (padded tables) are structural zeros of the blocks.
    extent_ = m;
    while (extent_ > 0 && x[extent_ - 1] == 0.0) --extent_;
    std::size_t len = 1;
    while (len < m) len <<= 1;
    if (len < 2) len = 2 <= n_ ? 2 : 1;
    if (len == len_) return;
    len_ = len;
    // Block rotations of the blocks a magnitude reads, kept up to 4 MiB
    // (short filters on long grids have very many blocks).
    const std::size_t rotations = n_ / len / 2 + 1;
    rotation_.clear();
    if (rotations <= (std::size_t{1} << 18)) {
        rotation_.resize(rotations);
        for (std::size_t b = 0; b < rotations; ++b) rotation_[b] = {cosAt(b), sinAt(b)};
    }
    unsigned bits = 0;
    while ((std::size_t{1} << bits) < len) ++bits;
    twiddle_.resize(len / 2);
    for (std::size_t t = 0; t < len / 2; ++t) {
        const std::size_t idx = t * (n_ / len);
        twiddle_[t] = {cosAt(idx), -sinAt(idx)};
    }
    bitrev_.resize(len);
    for (std::size_t i = 0; i < len; ++i) {
        std::size_t r = 0, v = i;
        for (unsigned b = 0; b < bits; ++b) { r = (r << 1) | (v & 1); v >>= 1; }
        bitrev_[i] = r;
    }
    block_.resize(len);
}

void RealDft::block(const double* x, std::size_t b)
{
    const std::size_t len = len_;
    const std::size_t m = extent_;  // x[j] = 0 from here on
    // Pre-twiddle by W_n^{j b}: a running product restarted from the exact
    // table every 16 taps keeps the error near 16 ulp.
    const bool kept = b < rotation_.size();
    const double wbr = kept ? rotation_[b].real() : cosAt(b), wbi = kept ? -rotation_[b].imag() : -sinAt(b);
    double tr = 1.0, ti = 0.0;
    for (std::size_t j = 0; j < m; ++j) {
        if ((j & 15) == 0) {
            const std::size_t idx = (j * b) & (n_ - 1);
            tr = cosAt(idx);
            ti = -sinAt(idx);
        }
        block_[bitrev_[j]] = {x[j] * tr, x[j] * ti};
        const double nr = tr * wbr - ti * wbi;
        ti = tr * wbi + ti * wbr;
        tr = nr;
    }
    for (std::size_t j = m; j < len; ++j) block_[bitrev_[j]] = {0.0, 0.0};
    // L-point radix-2 FFT; W_L^t = W_n^{t n / L}. Before the stage of span s
    // the run of s values at P transforms x[r], x[r + L/s], ... with
    // r = bitrev(P): all zero when r >= m. A butterfly with a zero second
    // half leaves both halves equal to the first (up to the sign of zeros,
    // which no magnitude sees), so it is a copy, and two zero halves stay zero.
    for (std::size_t span = 1; span < len; span <<= 1) {
        const std::size_t stride = len / (2 * span);
        for (std::size_t start = 0; start < len; start += 2 * span) {
            std::complex<double>* a = &block_[start];
            std::complex<double>* c = a + span;
            if (bitrev_[start + span] >= m) {
                if (bitrev_[start] < m)
                    for (std::size_t k = 0; k < span; ++k) c[k] = a[k];
                continue;
            }
            for (std::size_t k = 0; k < span; ++k) {
                const double wr = twiddle_[k * stride].real(), wi = twiddle_[k * stride].imag();
                const double br = c[k].real() * wr - c[k].imag() * wi;
                const double bi = c[k].real() * wi + c[k].imag() * wr;
                c[k] = {a[k].real() - br, a[k].imag() - bi};
                a[k] = {a[k].real() + br, a[k].imag() + bi};
            }
        }
    }
}

void RealDft::transform(const double* x, std::size_t count, std::complex<double>* out)
{
    if (!pow2_) {
        for (std::size_t k = 0; k < n_; ++k) directBin(x, count, k, out[k]);
        return;
    }
    prepare(x, count);
    const std::size_t blocks = n_ / len_;
    for (std::size_t b = 0; b < blocks; ++b) {
        block(x, b);
        for (std::size_t a = 0; a < len_; ++a) out[b + blocks * a] = block_[a];
    }
}

void RealDft::magnitudeDb(const double* x, std::size_t count, double* outDb)
{
    if (!pow2_) {
        std::complex<double> v;
        for (std::size_t k = 0; k < n_; ++k) {
            directBin(x, count, k, v);
            outDb[k] = magnitudeDbOf(v);
        }
        return;
    }
    prepare(x, count);
    const std::size_t blocks = n_ / len_;
    // A real input has X[n - k] = conj X[k]: block M - b mirrors block b.
    // Blocks are done in groups so that the interleaved writes land in
    // contiguous runs rather than one page per value.
    const std::size_t last = blocks / 2;
    // Rows that fit in cache need only short runs: a smaller buffer.
    const std::size_t kGroup = n_ > (std::size_t{1} << 18) ? 64 : 16;
    group_.resize(kGroup * len_);
    for (std::size_t b0 = 0; b0 <= last; b0 += kGroup) {
        const std::size_t g = (last + 1 - b0) < kGroup ? (last + 1 - b0) : kGroup;
        for (std::size_t i = 0; i < g; ++i) {
            block(x, b0 + i);
            for (std::size_t a = 0; a < len_; ++a) group_[a * kGroup + i] = magnitudeDbOf(block_[a]);
        }
        for (std::size_t a = 0; a < len_; ++a) {
            const double* src = &group_[a * kGroup];
            double* dst = outDb + blocks * a + b0;
            for (std::size_t i = 0; i < g; ++i) dst[i] = src[i];
            // Mirror: bin (M - b) + M (L - 1 - a) for b = b0 + i, skipping b = 0 and b = M/2.
            double* mir = outDb + blocks * (len_ - 1 - a) + blocks;
            for (std::size_t i = 0; i < g; ++i) {
                const std::size_t b = b0 + i;
                if (b != 0 && 2 * b != blocks) *(mir - b) = src[i];
            }
        }
    }
}

void RealDft::magnitudeDbEvery(const double* x, std::size_t count, std::size_t g, double* outDb, std::size_t reach)
{
    if (g == 0) g = 1;
    if (n_ % g != 0) throw std::invalid_argument("stride does not divide the transform length");
    const std::size_t len = n_ / g;
    if (reach > len) reach = len;
    if (reach == len && g == 1) {
        magnitudeDb(x, count, outDb);
        return;
    }
    if (!pow2_) {
        std::complex<double> v;
        for (std::size_t t = 0; t < reach; ++t) {
            directBin(x, count, t * g, v);
            outDb[t] = magnitudeDbOf(v);
        }
        return;
    }
    if (reach == 0) return;
    prepare(x, count);
    const std::size_t blocks = n_ / len_;
    // Bin b + M a is a multiple of g only in blocks b that are multiples of
    // min(g, M); the mirrored block M - b then is one too. Only bins below
    // K = reach g are wanted: block b holds b + M a and, mirrored,
    // n - b - M a, so it is needed when b or M - b is below K.
    const std::size_t step = g < blocks ? g : blocks;
    const std::size_t want = reach * g;
    // Past block 0 (g < M) every bin of the block is a multiple of g; in
    // block 0 alone (g >= M) every (g / M)-th one is.
    const std::size_t astep = g > blocks ? g / blocks : 1;
    unsigned shift = 0;
    while ((std::size_t{1} << shift) < g) ++shift;
    for (std::size_t b = 0; 2 * b <= blocks; b += step) {
        const bool mirrored = b != 0 && 2 * b != blocks;
        if (b >= want && !(mirrored && blocks - b < want)) continue;
        block(x, b);
        // Bins k = b + M a below K, each with its mirror n - k when that is
        // below K too; then the mirrors alone, from the first k > n - K.
        std::size_t a = 0;
        for (; a < len_; a += astep) {
            const std::size_t k = b + blocks * a;
            if (k >= want) break;
            const double v = magnitudeDbOf(block_[a]);
            outDb[k >> shift] = v;
            if (mirrored && n_ - k < want) outDb[(n_ - k) >> shift] = v;
        }
        if (!mirrored) continue;
        if (n_ - want >= b) a = std::max(a, (n_ - want - b) / blocks + 1);
        for (; a < len_; ++a) {
            const std::size_t k = b + blocks * a;
            outDb[(n_ - k) >> shift] = magnitudeDbOf(block_[a]);
        }
    }
}

}  // namespace selvo
