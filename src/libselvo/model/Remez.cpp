#include "model/Remez.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace selvo {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kMaxIterations = 250;
// An iterate whose weighted error stays below this everywhere on the grid
// (relative to the largest weighted target) is as good as double precision
// resolves: the exchange would only chase rounding noise.
constexpr double kDeviationFloor = 1e-12;

struct Grid {
    std::vector<double> f, d, w;  // frequency (normalised), desired, weight
    std::vector<double> d0, w0;   // desired and weight of A itself (even length: before the cos factor)
};

Grid denseGrid(const RemezSpec& s, bool evenLength)
{
    Grid g;
    for (std::size_t b = 0; b + 1 < s.bandEdges.size(); b += 2) {
        // Edges outside [0, 1] are clipped; a band left empty or crossed is dropped.
        const double lo = std::max(s.bandEdges[b], 0.0), hi = std::min(s.bandEdges[b + 1], 1.0);
        if (!(lo <= hi)) continue;
        std::size_t k = 0;
        const double q = (hi - lo) / s.gridStep + 0.5;
        if (q > 0.0 && q < 1e8) k = static_cast<std::size_t>(q);
        if (k < 11) {
            for (int i = 0; i <= 10; ++i) g.f.push_back(lo + (hi - lo) * i / 10.0);
        } else {
            for (std::size_t i = 0; i < k; ++i) g.f.push_back(lo + static_cast<double>(i) * s.gridStep);
            g.f.back() = hi;
        }
    }
    // An even length has a zero at 1: points there move to 1 - step. The
    // exchange needs strictly increasing points, so repeats are dropped.
    std::vector<double> f;
    f.reserve(g.f.size());
    for (double x : g.f) {
        if (evenLength && x >= 1.0) x = 1.0 - s.gridStep;
        if (f.empty() || x > f.back()) f.push_back(x);
    }
    g.f.swap(f);
    g.d.resize(g.f.size());
    g.w.resize(g.f.size());
    for (std::size_t i = 0; i < g.f.size(); ++i) {
        g.d[i] = interpolatePoints(s.pointFreq, s.pointDesired, g.f[i]);
        g.w[i] = interpolatePoints(s.pointFreq, s.pointWeight, g.f[i]);
    }
    g.d0 = g.d;
    g.w0 = g.w;
    for (std::size_t i = 0; i < g.f.size(); ++i) {
        if (evenLength) {
            // A(w) = cos(w/2) P(w): design P against D / cos and W cos.
            const double c = std::cos(kPi * g.f[i] / 2.0);
            g.d[i] /= c;
            g.w[i] *= c;
        }
    }
    return g;
}

struct Interp {
    std::vector<double> x, y, ad;
    double delta = 0.0;
};

bool solve(const Grid& g, const std::vector<std::size_t>& ext, Interp& p)
{
    const std::size_t m = ext.size();  // r + 1
    p.x.resize(m);
    p.y.resize(m);
    p.ad.resize(m);
    for (std::size_t i = 0; i < m; ++i) p.x[i] = std::cos(kPi * g.f[ext[i]]);
    // Barycentric weights; the stride through the points keeps the products
    // from running out of range.
    const std::size_t ld = (m - 2) / 15 + 1;
    for (std::size_t i = 0; i < m; ++i) {
        double denom = 1.0;
        for (std::size_t j = 0; j < ld; ++j)
            for (std::size_t k = j; k < m; k += ld)
                if (k != i) denom *= 2.0 * (p.x[i] - p.x[k]);
        if (std::fabs(denom) < 1e-300) return false;
        p.ad[i] = 1.0 / denom;
    }
    double num = 0.0, den = 0.0, sign = 1.0;
    for (std::size_t i = 0; i < m; ++i) {
        num += p.ad[i] * g.d[ext[i]];
        den += sign * p.ad[i] / g.w[ext[i]];
        sign = -sign;
    }
    if (den == 0.0 || !std::isfinite(num / den)) return false;
    p.delta = num / den;
    sign = 1.0;
    for (std::size_t i = 0; i < m; ++i) {
        p.y[i] = g.d[ext[i]] - sign * p.delta / g.w[ext[i]];
        sign = -sign;
    }
    return true;
}

double evalA(const Interp& p, double f)
{
    const double xc = std::cos(kPi * f);
    double num = 0.0, den = 0.0;
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        double c = xc - p.x[i];
        if (std::fabs(c) < 1e-14) return p.y[i];
        c = p.ad[i] / c;
        den += c;
        num += c * p.y[i];
    }
    return num / den;
}

// Weighted error of p on the grid; returns its largest magnitude (infinite
// when any value is not a number).
double gridError(const Grid& g, const Interp& p, std::vector<double>& e)
{
    double peak = 0.0;
    for (std::size_t i = 0; i < g.f.size(); ++i) {
        e[i] = g.w[i] * (g.d[i] - evalA(p, g.f[i]));
        const double a = std::fabs(e[i]);
        if (!(a <= peak)) peak = std::isnan(a) ? INFINITY : a;
    }
    return peak;
}

// Keeps m of the alternating extrema `alt` in one pass over them, smallest
// first: an end extremum simply goes; an inner one goes together with the
// smaller of its two neighbours, which would otherwise meet with equal sign.
// With one surplus the smaller end goes.
void dropSurplus(const std::vector<double>& e, std::vector<std::size_t>& alt, std::size_t m)
{
    const std::size_t k = alt.size();
    if (k <= m) return;
    std::vector<std::size_t> prev(k), next(k);
    std::vector<char> gone(k, 0);
    for (std::size_t i = 0; i < k; ++i) {
        prev[i] = i == 0 ? k : i - 1;
        next[i] = i + 1 == k ? k : i + 1;
    }
    std::size_t head = 0, tail = k - 1, left = k;
    const auto mag = [&](std::size_t i) { return std::fabs(e[alt[i]]); };
    const auto unlink = [&](std::size_t i) {
        gone[i] = 1;
        --left;
        if (prev[i] != k) next[prev[i]] = next[i]; else head = next[i];
        if (next[i] != k) prev[next[i]] = prev[i]; else tail = prev[i];
    };
    using Item = std::pair<double, std::size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    for (std::size_t i = 0; i < k; ++i) heap.push({mag(i), i});
    while (left > m) {
        if (left == m + 1) {
            unlink(mag(head) < mag(tail) ? head : tail);
            break;
        }
        const std::size_t i = heap.top().second;
        heap.pop();
        if (gone[i]) continue;
        if (i == head || i == tail) {
            unlink(i);
            continue;
        }
        const std::size_t a = prev[i], b = next[i];
        unlink(i);
        unlink(mag(a) < mag(b) ? a : b);
    }
    std::vector<std::size_t> out;
    out.reserve(m);
    for (std::size_t i = head; i != k; i = next[i]) out.push_back(alt[i]);
    alt.swap(out);
}

// New extremal set from the error; false when fewer than m extrema exist.
bool search(const std::vector<double>& e, std::size_t m, std::vector<std::size_t>& ext)
{
    const std::size_t n = e.size();
    std::vector<std::size_t> alt;
    for (std::size_t i = 0; i < n; ++i) {
        const double prev = i > 0 ? e[i - 1] : -INFINITY;
        const double next = i + 1 < n ? e[i + 1] : -INFINITY;
        const double pn = i > 0 ? e[i - 1] : INFINITY;
        const double nn = i + 1 < n ? e[i + 1] : INFINITY;
        if (!((e[i] > 0.0 && e[i] >= prev && e[i] > next) || (e[i] < 0.0 && e[i] <= pn && e[i] < nn))) continue;
        // Neighbours of equal sign: keep the larger.
        if (!alt.empty() && (e[alt.back()] > 0.0) == (e[i] > 0.0)) {
            if (std::fabs(e[i]) > std::fabs(e[alt.back()])) alt.back() = i;
        } else {
            alt.push_back(i);
        }
    }
    if (alt.size() < m) return false;
    dropSurplus(e, alt, m);
    ext.swap(alt);
    return true;
}

// Taps of the symmetric filter of length L whose amplitude at f = 2k/L is
// a[k] (k = 0 .. L/2): the inverse of the frequency sampling.
std::vector<double> tapsFromSamples(const std::vector<double>& a, std::size_t L)
{
    std::vector<double> taps(L, 0.0);
    const double mid = (static_cast<double>(L) - 1.0) / 2.0;
    for (std::size_t j = 0; j < L; ++j) {
        double acc = a[0];
        for (std::size_t k = 1; k <= (L - 1) / 2; ++k)
            acc += 2.0 * a[k] * std::cos(2.0 * kPi * static_cast<double>(k) * (static_cast<double>(j) - mid) /
                                         static_cast<double>(L));
        taps[j] = acc / static_cast<double>(L);
    }
    // Exact symmetry.
    for (std::size_t j = 0; j < L / 2; ++j) {
        const double v = 0.5 * (taps[j] + taps[L - 1 - j]);
        taps[j] = v;
        taps[L - 1 - j] = v;
    }
    return taps;
}

// Largest weighted error of the taps themselves on the grid (summed
// directly); infinite when a value is not a number.
double tapError(const Grid& g, const std::vector<double>& h)
{
    const std::size_t L = h.size();
    const double mid = (static_cast<double>(L) - 1.0) / 2.0;
    double peak = 0.0;
    for (std::size_t i = 0; i < g.f.size(); ++i) {
        double a = 0.0;
        for (std::size_t j = 0; j < L / 2; ++j) a += 2.0 * h[j] * std::cos(kPi * g.f[i] * (static_cast<double>(j) - mid));
        if (L % 2 == 1) a += h[L / 2];
        const double e = std::fabs(g.w0[i] * (g.d0[i] - a));
        if (!(e <= peak)) peak = std::isnan(e) ? INFINITY : e;
    }
    return peak;
}

// Weighted least-squares fit of P = sum c_j cos(j pi f), j < r, over the grid
// by Householder QR, with a faint ridge so that directions the bands do not
// see stay small. The fallback when the exchange stalls: well-conditioned
// where the exchange is not, and never worse than a plain window design.
bool leastSquares(const Grid& g, std::size_t r, std::vector<double>& c)
{
    const std::size_t n = g.f.size(), rows = n + r;
    std::vector<double> m(rows * r, 0.0), b(rows, 0.0);  // column-major
    double frob = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < r; ++j) {
            const double v = g.w[i] * std::cos(kPi * static_cast<double>(j) * g.f[i]);
            m[j * rows + i] = v;
            frob += v * v;
        }
        b[i] = g.w[i] * g.d[i];
    }
    const double ridge = 1e-13 * std::sqrt(frob / static_cast<double>(r));
    for (std::size_t j = 0; j < r; ++j) m[j * rows + n + j] = ridge;
    for (std::size_t j = 0; j < r; ++j) {
        double* col = &m[j * rows];
        double norm = 0.0;
        for (std::size_t i = j; i < rows; ++i) norm += col[i] * col[i];
        norm = std::sqrt(norm);
        if (!(norm > 0.0) || !std::isfinite(norm)) return false;
        const double alpha = col[j] > 0.0 ? -norm : norm;
        col[j] -= alpha;  // v = x - alpha e1, stored in place
        double vnorm = 0.0;
        for (std::size_t i = j; i < rows; ++i) vnorm += col[i] * col[i];
        if (!(vnorm > 0.0)) return false;
        for (std::size_t k = j + 1; k < r; ++k) {
            double* ck = &m[k * rows];
            double dot = 0.0;
            for (std::size_t i = j; i < rows; ++i) dot += col[i] * ck[i];
            const double t = 2.0 * dot / vnorm;
            for (std::size_t i = j; i < rows; ++i) ck[i] -= t * col[i];
        }
        double dot = 0.0;
        for (std::size_t i = j; i < rows; ++i) dot += col[i] * b[i];
        const double t = 2.0 * dot / vnorm;
        for (std::size_t i = j; i < rows; ++i) b[i] -= t * col[i];
        col[j] = alpha;  // R's diagonal
    }
    c.assign(r, 0.0);
    for (std::size_t jj = r; jj-- > 0;) {
        double acc = b[jj];
        for (std::size_t k = jj + 1; k < r; ++k) acc -= m[k * rows + jj] * c[k];
        c[jj] = acc / m[jj * rows + jj];
        if (!std::isfinite(c[jj])) return false;
    }
    return true;
}

// Amplitude samples at f = 2k/L of the cosine series c (times cos(pi f / 2)
// for an even length).
std::vector<double> seriesSamples(const std::vector<double>& c, std::size_t L, bool even)
{
    std::vector<double> a(L / 2 + 1);
    for (std::size_t k = 0; k <= L / 2; ++k) {
        const double f = 2.0 * static_cast<double>(k) / static_cast<double>(L);
        double v = 0.0;
        for (std::size_t j = 0; j < c.size(); ++j) v += c[j] * std::cos(kPi * static_cast<double>(j) * f);
        if (even) v *= std::cos(kPi * f / 2.0);
        a[k] = v;
    }
    return a;
}

}  // namespace

double interpolatePoints(const std::vector<double>& xs, const std::vector<double>& ys, double x)
{
    if (xs.empty()) return 0.0;
    if (x <= xs.front()) return ys.front();
    if (x >= xs.back()) return ys.back();
    const std::size_t hi = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
    const std::size_t lo = hi - 1;
    const double span = xs[hi] - xs[lo];
    if (!(span > 0.0)) return ys[hi];
    const double t = (x - xs[lo]) / span;
    return ys[lo] + t * (ys[hi] - ys[lo]);
}

namespace {

struct Exchange {
    RemezStop stop = RemezStop::Singular;
    Interp best;
    double bestError = INFINITY;  // on the grid, through the barycentric form
    int iterations = 0;
};

// The exchange from the set `ext`: until the extremal errors agree, or it
// stalls (floor, no new set, singular set, iteration cap).
Exchange exchange(const Grid& g, std::vector<std::size_t> ext, double floor)
{
    Exchange x;
    const std::size_t m = ext.size();
    Interp p;
    std::vector<double> e(g.f.size());
    x.stop = RemezStop::IterationCap;
    for (; x.iterations < kMaxIterations; ++x.iterations) {
        if (!solve(g, ext, p)) {
            x.stop = RemezStop::Singular;
            break;
        }
        const double peak = gridError(g, p, e);
        // At the set itself the error is +-delta by construction; rounding in
        // the evaluation must not hide that alternation when delta is tiny.
        for (std::size_t i = 0; i < m; ++i) e[ext[i]] = (i % 2 == 0) ? p.delta : -p.delta;
        if (peak < x.bestError) {
            x.bestError = peak;
            x.best = p;
        }
        if (peak <= floor) {
            x.stop = RemezStop::Floor;
            ++x.iterations;
            break;
        }
        std::vector<std::size_t> next;
        if (!search(e, m, next)) {
            x.stop = RemezStop::NoNewSet;
            ++x.iterations;
            break;
        }
        if (next == ext) {
            // The largest errors sit on the set itself: equiripple on this grid.
            x.stop = RemezStop::Converged;
            ++x.iterations;
            x.bestError = peak;
            x.best = p;
            break;
        }
        ext.swap(next);
        double lo = INFINITY, hi = 0.0;
        for (std::size_t i : ext) {
            lo = std::min(lo, std::fabs(e[i]));
            hi = std::max(hi, std::fabs(e[i]));
        }
        if (!(hi > 0.0) || (hi - lo) / hi < 1e-4) {
            // Converged: the final set's own solution is the answer.
            ++x.iterations;
            if (solve(g, ext, p)) {
                x.stop = RemezStop::Converged;
                x.bestError = gridError(g, p, e);
                x.best = p;
            }
            break;
        }
    }
    return x;
}

std::vector<double> tapsOf(const Interp& p, std::size_t L, bool even)
{
    // Frequency sampling of A at 2 pi k / L.
    std::vector<double> a(L / 2 + 1);
    for (std::size_t k = 0; k <= L / 2; ++k) {
        const double f = 2.0 * static_cast<double>(k) / static_cast<double>(L);  // normalised
        double v = evalA(p, f);
        if (even) v *= std::cos(kPi * f / 2.0);
        a[k] = v;
    }
    return tapsFromSamples(a, L);
}

}  // namespace

RemezResult remezDesign(const RemezSpec& s)
{
    RemezResult res;
    const std::size_t L = s.numTaps;
    if (L < 2 || !(s.gridStep > 0.0) || s.pointFreq.empty() || s.pointFreq.size() != s.pointDesired.size() ||
        s.pointFreq.size() != s.pointWeight.size())
        return res;
    const bool even = (L % 2) == 0;
    const std::size_t r = even ? L / 2 : (L + 1) / 2;
    const Grid g = denseGrid(s, even);
    const std::size_t n = g.f.size();
    if (n < r + 1) return res;
    double scale = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(g.d[i]) || !(g.w[i] > 0.0) || !std::isfinite(g.w[i])) return res;
        scale = std::max(scale, std::fabs(g.d[i]) * g.w[i]);
    }
    const double floor = kDeviationFloor * std::max(scale, 1.0);

    std::vector<std::size_t> ext(r + 1);
    for (std::size_t i = 0; i <= r; ++i) ext[i] = i * (n - 1) / r;
    Exchange x = exchange(g, ext, floor);
    res.iterations = x.iterations;
    if (x.stop == RemezStop::Converged) {
        res.taps = tapsOf(x.best, L, even);
        res.maxError = x.bestError;
    } else {
        // Stalled: the evenly spread start was too far from the optimum for
        // double precision. The least-squares design is well-conditioned and
        // its error alternates nearly where the optimum's does, so its
        // extrema restart the exchange. Every candidate is judged by its own
        // taps on the grid.
        double bestError = INFINITY, bestDelta = 0.0;
        RemezStop bestStop = x.stop;
        const auto consider = [&](std::vector<double>&& taps, RemezStop why, double delta) {
            const double err = tapError(g, taps);
            if (err < bestError) {
                bestError = err;
                bestStop = why;
                bestDelta = delta;
                res.taps = std::move(taps);
            }
        };
        if (std::isfinite(x.bestError)) consider(tapsOf(x.best, L, even), x.stop, x.best.delta);
        std::vector<double> c;
        if (leastSquares(g, r, c)) {
            std::vector<double> e(n);
            for (std::size_t i = 0; i < n; ++i) {
                double v = 0.0;
                for (std::size_t j = 0; j < r; ++j) v += c[j] * std::cos(kPi * static_cast<double>(j) * g.f[i]);
                e[i] = g.w[i] * (g.d[i] - v);
            }
            std::vector<std::size_t> restart;
            if (search(e, r + 1, restart)) {
                const Exchange y = exchange(g, restart, floor);
                res.iterations += y.iterations;
                if (std::isfinite(y.bestError)) consider(tapsOf(y.best, L, even), y.stop, y.best.delta);
            }
            consider(tapsFromSamples(seriesSamples(c, L, even), L), x.stop, 0.0);
        }
        x.stop = bestStop;
        x.best.delta = bestDelta;
        if (!std::isfinite(bestError)) return res;
        res.maxError = bestError;
    }
    res.ok = true;
    res.stop = x.stop;
    res.deviation = std::fabs(x.best.delta);
    return res;
}

}  // namespace selvo
