/*
 * Computes matrix entries from a sample rate and bandwidth, and turns such a matrix into frequency
 * responses in decibels or as power. The constructor does the matrix work once, reducing the loop
 * to four coefficient lists, highest power first: p0_ and p_ in z, num_ and den_ in s. Evaluation
 * then reads these lists and costs a few Horner passes per frequency. Time is counted in sample
 * periods, so frequencies are fractions of the sample rate and both s and z derive from the same
 * value.
 */
#include "model/SigmaDelta.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "model/Kernels.h"

namespace selvo {

namespace {

struct Fit {
    // One-based row and column, as abcdAt takes them.
    int r, c;
    // Coefficients of 1, x and x squared for ratios below 18; hi serves 18 and above.
    double lo[3];
    double hi[3];
};

const Fit kFits[] = {
    {1, 4, {0.009989623946763365, 0.0006042167413899685, 0.05005463737536343},
     {0.009999176514300132, 7.465221717678621e-05, 0.06544208452006173}},
    {2, 1, {0.46796680407805574, -0.39924132282139785, 25.20191505871924},
     {0.46153723038341055, -0.0448519931624923, 23.042012645405592}},
    {2, 3, {-0.008265374386366944, 0.4858330798345938, -27.089826956635147},
     {-0.0004366202261377236, 0.05443899491829846, -23.96873098601261}},
    {3, 2, {1.5500442682930313, -0.3601865405998905, -32.593699249717176},
     {1.5443573171270186, -0.04495672590311738, -42.139504758967554}},
    {1, 5, {-0.009989623946763922, -0.0006042167413668766, -0.05005463737558763},
     {-0.009999176514299603, -7.465221722909455e-05, -0.0654420845187735}},
    {2, 5, {-0.019194964714563792, -0.010810777854866645, 0.8941448467101062},
     {-0.01936831217992337, -0.0012449791086819183, 0.8650215536730658}},
    {3, 5, {-0.061780309517977444, 0.006245197726687706, 1.1271405375648549},
     {-0.06168161798831193, 0.0007747661035578509, 1.370145040026271}},
    {4, 6, {-1.5339036202545095, 0.06160851760794762, 16.42535390716001},
     {-1.5329293512231899, 0.007616422857251958, 19.55379772767091}},
};

using M3 = std::array<double, 9>;  // row-major 3 x 3

// The product is built in a local, so the result may be assigned back to an operand, as the series
// loop does with term.
M3 mul(const M3& a, const M3& b)
{
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += a[static_cast<std::size_t>(3 * i + k)] * b[static_cast<std::size_t>(3 * k + j)];
            r[static_cast<std::size_t>(3 * i + j)] = s;
        }
    return r;
}

// Takes coefficients highest power first; an empty list gives 0.
std::complex<double> horner(const std::vector<double>& p, std::complex<double> x)
{
    std::complex<double> acc(0.0, 0.0);
    for (double c : p) acc = acc * x + c;
    return acc;
}

}  // namespace

std::vector<double> characteristicPolynomial(const double* a, int k)
{
    const std::size_t n = static_cast<std::size_t>(k);
    std::vector<double> c(n + 1, 0.0);
    c[0] = 1.0;
    // mk starts at zero so that the first pass yields M_1 = I.
    std::vector<double> mk(n * n, 0.0), am(n * n, 0.0);
    for (std::size_t step = 1; step <= n; ++step) {
        // M_k = A M_{k-1} + c_{k-1} I, then c_k = -tr(A M_k) / k
        std::vector<double> next(n * n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                double s = 0.0;
                for (std::size_t t = 0; t < n; ++t) s += a[i * n + t] * mk[t * n + j];
                next[i * n + j] = s + (i == j ? c[step - 1] : 0.0);
            }
        mk.swap(next);
        double tr = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t t = 0; t < n; ++t) tr += a[i * n + t] * mk[t * n + i];
        c[step] = -tr / static_cast<double>(step);
    }
    return c;
}

AbcdMatrix PelFsBW2ABCDc(double fs, double bw)
{
    const double ratio = fs / (2.0 * bw);
    // The two fits meet only approximately at 18: entry (4, 6) is about -1.51952 from lo and
    // -1.51763 from hi.
    const bool high = ratio >= 18.0;
    // Outside 7.36 to 30.72 the ratio is held at the nearer end, since a quadratic extrapolates
    // badly. A ratio of 20 gives x = 0.025, and entry (1, 4) becomes about 0.010042.
    const double x = 0.5 / std::min(std::max(ratio, 7.36), 30.72);
    AbcdMatrix m{};
    for (const Fit& f : kFits) {
        const double* c = high ? f.hi : f.lo;
        abcdAt(m, f.r, f.c) = c[0] + c[1] * x + c[2] * (x * x);
    }
    abcdAt(m, 4, 3) = 32.0;
    return m;
}

SdTransfer::SdTransfer(const AbcdMatrix& m)
{
    M3 a{};
    double bu[3], bv[3], bw[3], c[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) a[static_cast<std::size_t>(3 * i + j)] = abcdAt(m, i + 1, j + 1);
        bu[i] = abcdAt(m, i + 1, 4);
        bv[i] = abcdAt(m, i + 1, 5);
        bw[i] = abcdAt(m, i + 1, 6);
        c[i] = abcdAt(m, 4, i + 1);
    }
    const double du = abcdAt(m, 4, 4);
    const double dw = abcdAt(m, 4, 6);

    // Ad = sum A^j / j!, j = 0..100; G = sum A^j / (j+1)!, j = 0..99.
    M3 term{1, 0, 0, 0, 1, 0, 0, 0, 1};  // A^j / j!
    // ad is exp(A), the state transition over one period, and g the integral of exp(At) over that
    // period. Summing g directly avoids inverting A, which is singular for the fitted matrices
    // because their first row has zeros in columns 1 to 3.
    M3 ad{}, g{};
    for (int j = 0; j <= 100; ++j) {
        for (std::size_t e = 0; e < 9; ++e) {
            ad[e] += term[e];
            if (j <= 99) g[e] += term[e] / static_cast<double>(j + 1);
        }
        term = mul(term, a);
        for (double& v : term) v /= static_cast<double>(j + 1);
    }
    double v[3], w[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = 0.0;
        w[i] = 0.0;
        for (int k = 0; k < 3; ++k) {
            v[i] += g[static_cast<std::size_t>(3 * i + k)] * bv[k];
            w[i] += g[static_cast<std::size_t>(3 * i + k)] * bw[k];
        }
    }
    // The fourth state holds the previous loop output, which acts through v for one period. Its
    // row stays zero here because the new output enters through e below.
    double phi0[16] = {0}, phi[16];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) phi0[4 * i + j] = ad[static_cast<std::size_t>(3 * i + j)];
        phi0[4 * i + 3] = v[i];
    }
    // The output kr * state feeds back through e, so phi is the closed loop and phi0 the same
    // system without that path. By the matrix determinant lemma, the response from an error added
    // at the output back to the output is det(zI - phi0) / det(zI - phi), that is p0_ / p_.
    const double e[4] = {w[0], w[1], w[2], 1.0};
    const double kr[4] = {c[0], c[1], c[2], dw};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) phi[4 * i + j] = phi0[4 * i + j] + e[i] * kr[j];
    p0_ = characteristicPolynomial(phi0, 4);
    p_ = characteristicPolynomial(phi, 4);

    den_ = characteristicPolynomial(a.data(), 3);
    M3 abc = a;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) abc[static_cast<std::size_t>(3 * i + j)] -= bu[i] * c[j];
    num_ = characteristicPolynomial(abc.data(), 3);
    // The same lemma gives det(sI - A + bu c) = det(sI - A)(1 + c (sI - A)^-1 bu). Subtracting
    // den_ leaves the numerator of the strictly proper part, and du * den_ adds the direct path.
    // den_ must therefore be complete and still uncancelled here.
    for (std::size_t i = 0; i < num_.size(); ++i) num_[i] = num_[i] - den_[i] + du * den_[i];
    // Cancel a common factor s^m.
    auto trailing = [](const std::vector<double>& q) {
        std::size_t t = 0;
        while (t < q.size() && q[q.size() - 1 - t] == 0.0) ++t;
        return t;
    };
    // Only exact zeros at the end count. For example, {0, 0, 2, 0} over {1, 3, 0, 0} loses one
    // factor and becomes {0, 0, 2} over {1, 3, 0}. den_ keeps its leading 1, so it never becomes
    // empty.
    const std::size_t tm = std::min(trailing(num_), trailing(den_));
    num_.resize(num_.size() - std::min(tm, num_.size()));
    den_.resize(den_.size() - std::min(tm, den_.size()));
}

// Either output pointer may be null to skip that curve.
void SdTransfer::evaluate(const double* f, std::size_t n, double* stfDb, double* ntfDb) const
{
    const double twoPi = 6.283185307179586;
    for (std::size_t i = 0; i < n; ++i) {
        // den_ may still end in zero and vanish at s = 0, so zero frequency is replaced by a tiny
        // one.
        const double fi = (f[i] == 0.0) ? 1e-9 : f[i];
        const double om = twoPi * fi;
        const std::complex<double> s(0.0, om);
        const std::complex<double> z(std::cos(om), std::sin(om));
        const std::complex<double> pz = horner(p_, z);
        const std::complex<double> ntf = onePlusQuotient(horner(p0_, z) - pz, pz);
        const std::complex<double> h = scaledDivide(horner(num_, s), horner(den_, s));
        const std::complex<double> stf(ntf.real() * h.real() - ntf.imag() * h.imag(),
                                       ntf.real() * h.imag() + ntf.imag() * h.real());
        if (stfDb) stfDb[i] = magnitudeDb(stf.real(), stf.imag());
        if (ntfDb) ntfDb[i] = magnitudeDb(ntf.real(), ntf.imag());
    }
}

namespace {

// A polynomial value whose square is below this share of its bound's square
// has lost more than three digits to cancellation.
constexpr double kCancelled = 1e-6;

// |p(z)|^2, |z| = 1.
inline double unitPower(const std::vector<double>& p, double zr, double zi)
{
    double ar = 0.0, ai = 0.0;
    for (double c : p) {
        const double r = ar * zr - ai * zi + c;
        ai = ar * zi + ai * zr;
        ar = r;
    }
    return ar * ar + ai * ai;
}

// Bound of |p(z)| on the unit circle: sum |c|.
double unitBound(const std::vector<double>& p)
{
    double bound = 0.0;
    for (double c : p) bound += std::fabs(c);
    return bound;
}

// |p(j w)|^2, w > 0, and the bound sum |c| w^k of |p(j w)|.
inline double axisPower(const std::vector<double>& p, double w, double& bound)
{
    double ar = 0.0, ai = 0.0;
    bound = 0.0;
    for (double c : p) {
        const double r = -ai * w + c;
        ai = ar * w;
        ar = r;
        bound = bound * w + std::fabs(c);
    }
    return ar * ar + ai * ai;
}

// Passes when |p| is at least a thousandth of its bound: with bound 2 the power must reach 4e-6. A
// NaN on either side fails.
inline bool holds(double power, double bound) { return power >= kCancelled * bound * bound; }

}  // namespace

// Gives |STF|^2, not decibels, using real arithmetic. The caller supplies zr and zi as the cosine
// and sine of 2 pi f[i]; they are not checked against f. A NaN in out marks a point this form
// cannot resolve, so callers must test for it.
void SdTransfer::stfPower(const double* f, const double* zr, const double* zi, std::size_t n, double* out) const
{
    const double twoPi = 6.283185307179586;
    // The direct form takes NTF as 1 + (p0 - p) / p, so p0 must hold against
    // the larger of the two bounds.
    const double bp = unitBound(p_), bp0 = std::max(unitBound(p0_), bp);
    for (std::size_t i = 0; i < n; ++i) {
        // Written negated so that a NaN frequency is refused along with zero and negative ones.
        if (!(f[i] > 0.0)) {
            out[i] = NAN;
            continue;
        }
        double bc, bd;
        const double w = twoPi * f[i];
        const double a = unitPower(p0_, zr[i], zi[i]), b = unitPower(p_, zr[i], zi[i]);
        const double c = axisPower(num_, w, bc), d = axisPower(den_, w, bd);
        // p_ leads with 1, so bp is at least 1 and an accepted b is at least 1e-6.
        const bool ok = holds(a, bp0) && holds(b, bp) && holds(c, bc) && holds(d, bd);
        out[i] = ok ? (a * c) / (b * d) : NAN;
    }
}

// Rebuilds the polynomials on each call; for several frequency sets on one matrix, keeping an
// SdTransfer avoids repeating that work.
void PelABCDc2STFNTF(const AbcdMatrix& m, const double* f, std::size_t n, double* stfDb, double* ntfDb)
{
    SdTransfer(m).evaluate(f, n, stfDb, ntfDb);
}

}  // namespace selvo
