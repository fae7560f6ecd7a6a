/*
 * Lays out frequency grids and supplies the element-wise and complex arithmetic used on response
 * rows. For the grid functions layoutOf first decides the kind, length and end of the grid without
 * touching memory, and fill then writes it. All three public grid functions start from layoutOf,
 * so their lengths agree for the same arguments. The remaining kernels stand alone and differ
 * mainly in how they treat one-element, empty or NaN operands.
 */
#include "model/Kernels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <limits>

namespace selvo {

std::complex<double> scaledDivide(std::complex<double> a, std::complex<double> b)
{
    const double ar = a.real(), ai = a.imag(), br = b.real(), bi = b.imag();
    if (bi == 0.0) {
        // A zero numerator part gives 0 without dividing, so 0 / 0 yields 0 here and not NaN.
        return {ar == 0.0 ? 0.0 : ar / br, ai == 0.0 ? 0.0 : ai / br};
    }
    if (br == 0.0) {
        // Dividing by j bi swaps the parts and flips one sign: (4 + 2j) / 2j = 1 - 2j.
        return {ai == 0.0 ? 0.0 : ai / bi, ar == 0.0 ? 0.0 : -ar / bi};
    }
    const double abr = std::fabs(br), abi = std::fabs(bi);
    if (abr > abi) {
        // The ratio e stays below 1 in magnitude, so no square of b is formed that could overflow.
        // For (1 + 2j) / (4 + 2j), e = 0.5 and d = 5 give 0.4 + 0.3j.
        const double e = bi / br, d = br + e * bi;
        return {(ar + e * ai) / d, (ai - e * ar) / d};
    }
    if (abr == abi) {
        // With equal magnitudes the ratio is just a sign, so halves replace it: 2 / (1 + j) gives
        // 1 - j. Two infinite parts also land here, where a ratio would be NaN.
        const double sr = br > 0.0 ? 0.5 : -0.5;
        const double si = bi > 0.0 ? 0.5 : -0.5;
        return {(ar * sr + ai * si) / abr, (ai * sr - ar * si) / abr};
    }
    const double e = br / bi, d = bi + e * br;
    return {(e * ar + ai) / d, (e * ai - ar) / d};
}

namespace {

// How freqvec_get lays out its grid: a fixed list (NaN or a lone 0), k * step
// for a whole step, or the evenly spaced range built from both ends.
struct GridLayout {
    // The defaults describe an empty grid, so layoutOf can return l unchanged to refuse its input.
    // Only the range kind reads end.
    enum Kind { fixedValue, empty, whole, range } kind = empty;
    double value = 0.0;
    std::size_t count = 0;
    double step = 0.0, end = 0.0;
};

GridLayout layoutOf(double fs, double n)
{
    GridLayout l;
    const double step = fs / n;
    const double last = fs - step;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto fixed = [&](double v) {
        l.kind = GridLayout::fixedValue;
        l.value = v;
        l.count = 1;
        return l;
    };
    if (std::isnan(step) || std::isnan(last)) return fixed(nan);
    // A zero step, or a last point lying against the step's direction, gives an empty grid. For
    // example fs = 8 and n = 0.5 make step 16 and last -8.
    if (step == 0.0 || (last > 0.0 && step < 0.0) || (last < 0.0 && step > 0.0)) return l;
    if (std::isinf(last) && std::isinf(step)) return fixed(nan);
    if (std::isinf(step)) return fixed(0.0);
    l.step = step;
    if (std::floor(step) == step) {
        const double cnt = std::floor(last / step) + 1.0;
        // Written as a negated test so that a NaN count is refused too; counts above 1e9 give an
        // empty grid instead of a huge allocation.
        if (!(cnt >= 1.0) || cnt > 1.0e9) return l;
        l.kind = GridLayout::whole;
        l.count = static_cast<std::size_t>(cnt);
        return l;
    }
    // c is the step number nearest to last, and d is how far c * step overshoots last, positive
    // for either sign of step.
    const double c = std::floor(last / step + 0.5);
    const double a = c * step;
    const double d = step > 0.0 ? a - last : last - a;
    double count, end;
    if (std::fabs(d) < 4.440892098500626e-16 * std::max(0.0, std::fabs(last))) {
        count = c + 1.0;
        end = last;
    } else if (d > 0.0) {
        // The nearest step lies past last, so it is dropped. With step 2.5 and last 6.5, c = 3
        // overshoots at 7.5, leaving 3 points that end at 5.
        count = c;
        end = (c - 1.0) * step;
    } else {
        count = c + 1.0;
        end = a;
    }
    if (!(count > 0.0)) return l;
    if (count > 1.0e9) return l;
    l.kind = GridLayout::range;
    l.count = static_cast<std::size_t>(count);
    l.end = end;
    return l;
}

void fill(const GridLayout& l, double* g)
{
    const std::size_t cnt = l.count;
    const double step = l.step, end = l.end;
    switch (l.kind) {
    // Returns before g is touched, since data() of an empty vector may be null.
    case GridLayout::empty: return;
    case GridLayout::fixedValue: g[0] = l.value; return;
    case GridLayout::whole:
        for (std::size_t k = 0; k < cnt; ++k) g[k] = static_cast<double>(k) * step;
        return;
    case GridLayout::range: break;
    }
    g[0] = 0.0;
    if (cnt >= 2) {
        g[cnt - 1] = end;
        const std::size_t h = (cnt - 1) / 2;
        // Fills inward from both ends, which keeps rounding errors symmetric. For 5 points h = 2,
        // so the loop sets g[1] and g[3] and the middle g[2] becomes end / 2; for 4 points the
        // pair g[1], g[2] is set after the loop.
        for (std::size_t k = 1; k + 1 <= h && k < h; ++k) {
            g[k] = static_cast<double>(k) * step;
            g[cnt - 1 - k] = end - static_cast<double>(k) * step;
        }
        if ((cnt - 1) % 2 == 1) {
            g[h] = static_cast<double>(h) * step;
            g[h + 1] = end - static_cast<double>(h) * step;
        } else {
            g[h] = end / 2.0;
        }
    }
}

}  // namespace

std::vector<double> freqvec_get(double fs, double n)
{
    const GridLayout l = layoutOf(fs, n);
    std::vector<double> g(l.count);
    fill(l, g.data());
    return g;
}

std::size_t freqvecCount(double fs, double n) { return layoutOf(fs, n).count; }

std::size_t freqvecInto(double fs, double n, double* out, std::size_t room)
{
    const GridLayout l = layoutOf(fs, n);
    // The needed length comes back with out untouched, so a caller can compare it with room and
    // retry with a larger buffer.
    if (l.count > room) return l.count;
    fill(l, out);
    return l.count;
}

void g_binary_expand_op(std::vector<double>& out, std::size_t otherLength, const double* x, std::size_t count)
{
    if (count > 1) {
        // x must not point into out, because this resize may move or cut the storage being read.
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) out[i] = 1.0 / x[i];
    } else {
        // With count 0 there is nothing to invert, so otherLength entries of NaN are written.
        out.assign(otherLength, count == 1 ? 1.0 / x[0] : std::numeric_limits<double>::quiet_NaN());
    }
}

void h_binary_expand_op(std::vector<double>& y, const std::vector<double>& m0, const std::vector<double>& m1)
{
    const std::size_t cols = m0.size() < m1.size() ? m0.size() : m1.size();
    // A one-element y is widened to the shorter row's length, which empties it when that length is
    // 0.
    if (y.size() == 1 && cols != 1) {
        const double y0 = y[0];
        y.assign(cols, y0);
    }
    for (std::size_t i = 0; i < y.size(); ++i) {
        const std::size_t j = (cols == 1) ? 0 : i;
        // When y is longer than the rows, its remaining elements keep their values.
        if (j >= cols) break;
        y[i] = y[i] + (m0[j] + m1[j]);
    }
}

std::vector<std::complex<double>> j_binary_expand_op(const std::vector<std::complex<double>>& a,
                                                     const std::vector<std::complex<double>>& b)
{
    if (a.empty() || b.empty() || (a.size() != b.size() && a.size() != 1 && b.size() != 1))
        throw std::invalid_argument("operand lengths do not match");
    // After the check above the lengths are equal or one of them is 1, so this picks the longer:
    // sizes 1 and 4 give 4.
    const std::size_t n = (b.size() == 1) ? a.size() : b.size();
    std::vector<std::complex<double>> r(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::complex<double>& ai = a[a.size() == 1 ? 0 : i];
        const std::complex<double>& bi = b[b.size() == 1 ? 0 : i];
        r[i] = onePlusQuotient(ai, bi);
    }
    return r;
}

bool rangeSkippingNaN(const double* v, std::size_t n, double& lo, double& hi)
{
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::isnan(v[i])) continue;
        if (!any) {
            // The first value that is not NaN seeds both bounds, so lo and hi stay unwritten when
            // the result is false. {NaN, 3, 1} gives lo = 1 and hi = 3.
            lo = hi = v[i];
            any = true;
        } else {
            if (v[i] < lo) lo = v[i];
            if (v[i] > hi) hi = v[i];
        }
    }
    return any;
}

}  // namespace selvo
