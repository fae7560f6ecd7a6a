#include "model/Remez.h"

#include <algorithm>
#include <cmath>

namespace selvo {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kMaxIterations = 250;

struct Grid {
    std::vector<double> f, d, w;  // frequency (normalised), desired, weight
};

Grid denseGrid(const RemezSpec& s, bool evenLength)
{
    Grid g;
    for (std::size_t b = 0; b + 1 < s.bandEdges.size(); b += 2) {
        const double lo = s.bandEdges[b], hi = s.bandEdges[b + 1];
        if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) continue;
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
    if (evenLength && !g.f.empty() && g.f.back() >= 1.0) g.f.back() = 1.0 - s.gridStep;
    g.d.resize(g.f.size());
    g.w.resize(g.f.size());
    for (std::size_t i = 0; i < g.f.size(); ++i) {
        g.d[i] = interpolatePoints(s.pointFreq, s.pointDesired, g.f[i]);
        g.w[i] = interpolatePoints(s.pointFreq, s.pointWeight, g.f[i]);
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

// New extremal set from the error; false when fewer than m extrema exist.
bool search(const std::vector<double>& e, std::size_t m, std::vector<std::size_t>& ext)
{
    const std::size_t n = e.size();
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < n; ++i) {
        const double prev = i > 0 ? e[i - 1] : -INFINITY;
        const double next = i + 1 < n ? e[i + 1] : -INFINITY;
        const double pn = i > 0 ? e[i - 1] : INFINITY;
        const double nn = i + 1 < n ? e[i + 1] : INFINITY;
        if ((e[i] > 0.0 && e[i] >= prev && e[i] > next) || (e[i] < 0.0 && e[i] <= pn && e[i] < nn))
            found.push_back(i);
    }
    // Neighbours of equal sign: keep the larger.
    const auto merge = [&e](std::vector<std::size_t>& v) {
        std::vector<std::size_t> out;
        for (std::size_t idx : v) {
            if (!out.empty() && (e[out.back()] > 0.0) == (e[idx] > 0.0)) {
                if (std::fabs(e[idx]) > std::fabs(e[out.back()])) out.back() = idx;
            } else {
                out.push_back(idx);
            }
        }
        v.swap(out);
    };
    std::vector<std::size_t> alt = found;
    merge(alt);
    // Surplus: one too many drops the smaller end; more drop the smallest
    // extremum anywhere (and re-merge its neighbours).
    while (alt.size() > m) {
        if (alt.size() == m + 1) {
            if (std::fabs(e[alt.front()]) < std::fabs(e[alt.back()]))
                alt.erase(alt.begin());
            else
                alt.pop_back();
        } else {
            std::size_t worst = 0;
            for (std::size_t i = 1; i < alt.size(); ++i)
                if (std::fabs(e[alt[i]]) < std::fabs(e[alt[worst]])) worst = i;
            alt.erase(alt.begin() + static_cast<std::ptrdiff_t>(worst));
            merge(alt);
        }
    }
    if (alt.size() < m) return false;
    ext = alt;
    return true;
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
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(g.d[i]) || !(g.w[i] > 0.0) || !std::isfinite(g.w[i])) return res;

    std::vector<std::size_t> ext(r + 1);
    for (std::size_t i = 0; i <= r; ++i) ext[i] = i * (n - 1) / r;
    Interp p;
    std::vector<double> e(n);
    bool converged = false;
    int it = 0;
    for (; it < kMaxIterations; ++it) {
        if (!solve(g, ext, p)) return res;
        for (std::size_t i = 0; i < n; ++i) e[i] = g.w[i] * (g.d[i] - evalA(p, g.f[i]));
        std::vector<std::size_t> next;
        if (!search(e, r + 1, next)) return res;
        ext = next;
        double lo = INFINITY, hi = 0.0;
        for (std::size_t i : ext) {
            lo = std::min(lo, std::fabs(e[i]));
            hi = std::max(hi, std::fabs(e[i]));
        }
        if (!(hi > 0.0) || (hi - lo) / hi < 1e-4) {
            converged = true;
            ++it;
            break;
        }
    }
    if (!converged) return res;
    if (!solve(g, ext, p)) return res;
    // Taps by frequency sampling of A at 2 pi k / L.
    std::vector<double> a(L / 2 + 1);
    for (std::size_t k = 0; k <= L / 2; ++k) {
        const double f = 2.0 * static_cast<double>(k) / static_cast<double>(L);  // normalised
        double v = evalA(p, f);
        if (even) v *= std::cos(kPi * f / 2.0);
        a[k] = v;
    }
    res.taps.assign(L, 0.0);
    const double mid = (static_cast<double>(L) - 1.0) / 2.0;
    for (std::size_t j = 0; j < L; ++j) {
        double acc = a[0];
        for (std::size_t k = 1; k <= (L - 1) / 2; ++k)
            acc += 2.0 * a[k] * std::cos(2.0 * kPi * static_cast<double>(k) * (static_cast<double>(j) - mid) /
                                         static_cast<double>(L));
        res.taps[j] = acc / static_cast<double>(L);
    }
    // Exact symmetry.
    for (std::size_t j = 0; j < L / 2; ++j) {
        const double v = 0.5 * (res.taps[j] + res.taps[L - 1 - j]);
        res.taps[j] = v;
        res.taps[L - 1 - j] = v;
    }
    res.ok = true;
    res.deviation = std::fabs(p.delta);
    res.iterations = it;
    return res;
}

}  // namespace selvo
