#include "model/Castf.h"

#include <cmath>
#include <stdexcept>

#include "model/Dft.h"
#include "model/Rounding.h"
#include "model/StageRowCache.h"

namespace selvo {

namespace {

std::size_t requirePoints(const castf& c)
{
    const std::size_t n = pointCountOf(c.pointCount);
    if (n == 0) throw std::invalid_argument("cascade point count must be a whole number of 1 or more");
    return n;
}

void appendTo(castf& c, StageRow row, double rate)
{
    const std::size_t k = castfStages(c);
    c.stageRate_Hz.resize(k);
    c.stageResponse_dB.resize(k);
    c.stageRate_Hz.push_back(rate);
    c.stageResponse_dB.push_back(std::move(row));
    c.stageCount = static_cast<double>(k + 1);
}

void startWith(castf& c, StageRow row, double rate)
{
    c.stageRate_Hz.assign(1, rate);
    c.stageResponse_dB.clear();
    c.stageResponse_dB.push_back(std::move(row));
    c.stageCount = 1.0;
}

// Stage index of frequency f for a row of n points at rate r, or n when the
// position is undefined (NaN frequency, zero or non-finite rate).
inline std::size_t binOf(double f, double rate, std::size_t n)
{
    double x = std::fabs(f) / rate;
    // floor by integer truncation where exact (x >= 0 here), std::floor beyond.
    if (x < 4503599627370496.0)
        x = x - static_cast<double>(static_cast<unsigned long long>(x));
    else
        x = x - std::floor(x);
    if (!(x >= 0.0 && x < 1.0)) return n;
    // Round half away from zero (y >= 0, y <= n).
    const double y = x * static_cast<double>(n);
    std::size_t j = static_cast<std::size_t>(y);
    if (y - static_cast<double>(j) >= 0.5) ++j;
    return j < n - 1 ? j : n - 1;
}

std::size_t strideOf(const castf& c, std::size_t k)
{
    return k < c.stageStride.size() && c.stageStride[k] > 1 ? c.stageStride[k] : 1;
}

// The row holds the values the stage needs: whole, or every g-th bin.
bool rowHolds(const StageRow& rowp, std::size_t points, std::size_t g)
{
    return rowp && points != 0 && points % g == 0 && rowp->size() >= points / g;
}

unsigned log2Of(std::size_t g)
{
    unsigned s = 0;
    while ((std::size_t{1} << s) < g) ++s;
    return s;
}

void addStage(const castf& c, std::size_t k, const double* f, std::size_t n, double* out)
{
    const std::size_t points = pointCountOf(c.pointCount);
    const double rate = c.stageRate_Hz.at(k);
    const StageRow& rowp = c.stageResponse_dB.at(k);
    const std::size_t g = strideOf(c, k);
    if (!rowHolds(rowp, points, g) || !std::isfinite(rate) || rate == 0.0) {
        for (std::size_t i = 0; i < n; ++i) out[i] = NAN;
        return;
    }
    const double* row = rowp->data();
    if (g == 1) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t b = binOf(f[i], rate, points);
            out[i] += (b < points) ? row[b] : NAN;
        }
        return;
    }
    const unsigned shift = log2Of(g);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t b = binOf(f[i], rate, points);
        out[i] += (b < points && (b & (g - 1)) == 0) ? row[b >> shift] : NAN;
    }
}

}  // namespace

RowValues newRow(std::size_t n) { return RowValues(n); }

std::size_t castfStages(const castf& c)
{
    const std::size_t k = clampCount(c.stageCount, c.stageRate_Hz.size());
    return k < c.stageResponse_dB.size() ? k : c.stageResponse_dB.size();
}

castf cast(double pointCount, double rate_Hz)
{
    castf c;
    c.pointCount = pointCount;
    c.stageCount = 0.0;
    c.stageRate_Hz.assign(1, rate_Hz);
    c.stageResponse_dB.push_back(std::make_shared<const RowValues>(1, 0.0));
    return c;
}

StageRow stageRow(const double* taps, std::size_t count, std::size_t n, RealDft* dft)
{
    return stageRowEvery(taps, count, n, 1, dft);
}

StageRow stageRowEvery(const double* taps, std::size_t count, std::size_t n, std::size_t g, RealDft* dft,
                       std::size_t reach)
{
    double s = 0.0;
    for (std::size_t i = 0; i < count; ++i) s += taps[i];
    std::vector<double> norm(taps, taps + count);
    for (double& v : norm) v /= s;
    std::unique_ptr<RealDft> own;
    if (dft == nullptr || dft->size() != n) {
        own = std::make_unique<RealDft>(n);
        dft = own.get();
    }
    if (g < 1 || n % g != 0) throw std::invalid_argument("row stride does not divide the point count");
    if (reach > n / g) reach = n / g;
    auto row = std::make_shared<RowValues>(newRow(reach));
    dft->magnitudeDbEvery(norm.data(), norm.size(), g, row->data(), reach);
    return row;
}

void castfAppendRow(castf& c, StageRow row, double rate_Hz) { appendTo(c, std::move(row), rate_Hz); }

castf castfSingle(double pointCount, double rate_Hz, StageRow row, std::size_t stride)
{
    castf c;
    c.pointCount = pointCount;
    c.stageCount = 1.0;
    c.stageRate_Hz.assign(1, rate_Hz);
    c.stageResponse_dB.assign(1, std::move(row));
    c.stageStride.assign(1, stride);
    return c;
}

void castfappend(castf& c, const double* taps, std::size_t count, double rate_Hz, RealDft* dft)
{
    if (count < 1 || count > 21) throw std::invalid_argument("castfappend takes 1 to 21 taps");
    appendTo(c, stageRow(taps, count, requirePoints(c), dft), rate_Hz);
}

void b_castfappend(castf& c, const double* taps, std::size_t count, double rate_Hz, RealDft* dft)
{
    StageRow row = stageRow(taps, count, requirePoints(c), dft);
    if (c.stageCount == 0.0)
        startWith(c, std::move(row), rate_Hz);
    else
        appendTo(c, std::move(row), rate_Hz);
}

void castfappend(castf& c, const double* taps, std::size_t count, double rate_Hz, StageRowCache& rows)
{
    if (count < 1 || count > 21) throw std::invalid_argument("castfappend takes 1 to 21 taps");
    appendTo(c, rows.filterRow(taps, count, requirePoints(c)), rate_Hz);
}

void b_castfappend(castf& c, const double* taps, std::size_t count, double rate_Hz, StageRowCache& rows)
{
    StageRow row = rows.filterRow(taps, count, requirePoints(c));
    if (c.stageCount == 0.0)
        startWith(c, std::move(row), rate_Hz);
    else
        appendTo(c, std::move(row), rate_Hz);
}

void c_castfappend(castf& c, const FixedTable& taps, double rate_Hz, RealDft* dft)
{
    startWith(c, stageRow(taps.data(), taps.size(), requirePoints(c), dft), rate_Hz);
}

void d_castfappend(castf& c, const FixedTable& taps, double rate_Hz, RealDft* dft)
{
    appendTo(c, stageRow(taps.data(), taps.size(), requirePoints(c), dft), rate_Hz);
}

void e_castfappend(castf& c, const double (&taps)[13], double rate_Hz, RealDft* dft)
{
    b_castfappend(c, taps, 13, rate_Hz, dft);
}

void f_castfappend(castf& c, const double (&taps)[21], double rate_Hz, RealDft* dft)
{
    appendTo(c, stageRow(taps, 21, requirePoints(c), dft), rate_Hz);
}

namespace {

// On an exact grid of `step` with a power-of-two point count N, the whole m
// with rate * m = step * N exactly; false when there is none.
bool exactMultiple(double step, std::size_t points, double rate, std::size_t& m)
{
    const double span = step * static_cast<double>(points);  // exact: N is a power of two
    const double mq = span / rate;
    if (!(mq >= 1.0) || mq > 1.0e9 || std::floor(mq) != mq) return false;
    if (std::fma(mq, rate, -span) != 0.0) return false;  // rate * m must equal span exactly
    m = static_cast<std::size_t>(mq);
    return true;
}

// The largest power of two in m, at most the point count.
std::size_t powerOfTwoIn(std::size_t m, std::size_t points)
{
    std::size_t g = 1;
    while ((m % (2 * g)) == 0 && 2 * g <= points) g *= 2;
    return g;
}

// Entries of a row of every gs-th bin that `count` grid points read at bins
// (i m) mod N: a prefix up to the last one when the bins do not wrap,
// otherwise the whole row.
std::size_t readReach(std::size_t m, std::size_t gs, std::size_t points, std::size_t count)
{
    if (count == 0) return 0;
    const std::size_t last = count - 1;
    if (last > (points - 1) / m) return points / gs;
    return ((last * m) >> log2Of(gs)) + 1;
}

// Step of f when f is exactly 0, s, 2s, ... (every value checked), else 0.
double exactGridStep(const double* f, std::size_t n)
{
    if (n < 2 || f[0] != 0.0) return 0.0;
    const double step = f[1];
    if (!(step > 0.0) || !std::isfinite(step)) return 0.0;
    for (std::size_t i = 0; i < n; ++i)
        if (f[i] != static_cast<double>(i) * step) return 0.0;
    return step;
}

// On an exact grid with a power-of-two point count N, a stage whose rate is
// exactly step * N / m for a whole m reads bin (i m) mod N at point i: the
// general rule gives that same bin with no rounding on the way, so the bin is
// formed with integers. Rows of low-rate stages are read with stride m;
// only every g-th bin is ever read (g the power of two in m), so those bins
// are gathered once into a short row that stays in cache.
bool addStageOnGrid(const castf& c, std::size_t k, double step, std::size_t n, double* out)
{
    const std::size_t points = pointCountOf(c.pointCount);
    if (points == 0 || (points & (points - 1)) != 0) return false;
    const double rate = c.stageRate_Hz.at(k);
    const StageRow& rowp = c.stageResponse_dB.at(k);
    const std::size_t gs = strideOf(c, k);
    if (!std::isfinite(rate) || !(rate > 0.0)) return false;
    std::size_t m = 0;
    if (!exactMultiple(step, points, rate, m)) return false;
    const std::size_t mask = points - 1;
    const std::size_t g = powerOfTwoIn(m, points);
    if (!rowp || points % gs != 0 || g % gs != 0) return false;  // a compact row not made for this read
    const unsigned shift = log2Of(gs);
    // A row computed only as far as its reads go (a design's prefix) must
    // hold every entry this read takes.
    if (rowp->size() < points / gs && rowp->size() < readReach(m, gs, points, n))
        throw std::logic_error("a stage row is read past the entries computed for it");
    const double* row = rowp->data();
    const std::size_t len = points / g, odd = m / g, smask = len - 1;
    // A compact row read at stride g/gs is already the gathered row when gs = g.
    if (gs == g && gs > 1) {
        for (std::size_t i = 0; i < n; ++i) out[i] += row[(i * odd) & smask];
        return true;
    }
    // Gathering pays only when more points are read than gathered (a short
    // window reads the row directly).
    if (m < 8 || n < len) {
        if (gs == 1)
            for (std::size_t i = 0; i < n; ++i) out[i] += row[(i * m) & mask];
        else
            for (std::size_t i = 0; i < n; ++i) out[i] += row[((i * m) & mask) >> shift];
        return true;
    }
    std::vector<double> gathered(len);
    for (std::size_t t = 0; t < len; ++t) gathered[t] = row[(t * g) >> shift];
    for (std::size_t i = 0; i < n; ++i) out[i] += gathered[(i * odd) & smask];
    return true;
}

}  // namespace

void castf_get(const castf& c, const double* f, std::size_t n, double* out) { castfGetPrefix(c, f, n, n, out); }

void castfGetPrefix(const castf& c, const double* f, std::size_t n, std::size_t count, double* out)
{
    if (count > n) count = n;
    for (std::size_t i = 0; i < count; ++i) out[i] = 0.0;
    castfAddPrefix(c, f, n, count, out);
}

Grid gridOf(const double* f, std::size_t n) { return {f, n, exactGridStep(f, n)}; }

void castfAddPrefix(const castf& c, const double* f, std::size_t n, std::size_t count, double* out)
{
    castfAddPrefix(c, gridOf(f, n), count, out);
}

void castfAddPrefix(const castf& c, const Grid& grid, std::size_t count, double* out)
{
    const double* f = grid.f;
    const std::size_t n = grid.n;
    if (count > n) count = n;
    const std::size_t k = castfStages(c);
    if (k == 0) return;
    // Whether the grid is exact is a property of the whole grid, so a prefix
    // is read the way the whole would be.
    const double step = grid.step;
    for (std::size_t s = 0; s < k; ++s)
        if (step == 0.0 || !addStageOnGrid(c, s, step, count, out)) addStage(c, s, f, count, out);
}

std::size_t castfReadStride(double pointCount, double rate, const Grid& grid, bool byRounding)
{
    const double* f = grid.f;
    const std::size_t n = grid.n;
    const std::size_t points = pointCountOf(pointCount);
    if (points == 0 || (points & (points - 1)) != 0 || n == 0) return 1;
    // On an exact grid the bins are (i m) mod N, so the power of two in m.
    const double step = byRounding ? 0.0 : grid.step;
    std::size_t m = 0;
    if (step != 0.0 && std::isfinite(rate) && rate > 0.0 && exactMultiple(step, points, rate, m))
        return n > 1 ? powerOfTwoIn(m, points) : points;
    if (!std::isfinite(rate) || rate == 0.0) return 1;
    std::size_t bits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t b = binOf(f[i], rate, points);
        if (b >= points) return 1;
        bits |= b;
    }
    std::size_t g = 1;
    while (2 * g <= points && (bits & g) == 0) g *= 2;
    return g;
}

std::size_t castfReadReach(double pointCount, double rate, const Grid& grid, std::size_t count, std::size_t g)
{
    const std::size_t points = pointCountOf(pointCount);
    if (points == 0 || g == 0 || points % g != 0) return 0;
    if (count > grid.n) count = grid.n;
    std::size_t m = 0;
    // Reads off an exact grid take the whole row.
    if ((points & (points - 1)) != 0 || grid.step == 0.0 || !std::isfinite(rate) || !(rate > 0.0) ||
        !exactMultiple(grid.step, points, rate, m))
        return points / g;
    if (powerOfTwoIn(m, points) % g != 0) return points / g;
    return readReach(m, g, points, count);
}

bool castfReadsInPlace(double pointCount, double rate, const Grid& grid)
{
    const double* f = grid.f;
    const std::size_t n = grid.n;
    const std::size_t points = pointCountOf(pointCount);
    if (points == 0 || n > points || !std::isfinite(rate) || rate == 0.0) return false;
    const double step = grid.step;
    if (step != 0.0 && (points & (points - 1)) == 0 && rate > 0.0) {
        const double span = step * static_cast<double>(points);
        if (span == rate) return true;  // m = 1: bin (i m) mod N = i
    }
    for (std::size_t i = 0; i < n; ++i)
        if (binOf(f[i], rate, points) != i) return false;
    return true;
}

std::vector<double> castf_get(const castf& c, const std::vector<double>& f)
{
    std::vector<double> out(f.size());
    castf_get(c, f.data(), f.size(), out.data());
    return out;
}

void castf_get_ind(const castf& c, const double* f, std::size_t n, double stage, double* out)
{
    for (std::size_t i = 0; i < n; ++i) out[i] = 0.0;
    const std::size_t k = castfStages(c);
    for (std::size_t s = 0; s < k; ++s)
        if (static_cast<double>(s + 1) == stage) addStage(c, s, f, n, out);
}

std::vector<double> castf_get_ind(const castf& c, const std::vector<double>& f, double stage)
{
    std::vector<double> out(f.size());
    castf_get_ind(c, f.data(), f.size(), stage, out.data());
    return out;
}

castf castfLeading(const castf& c, std::size_t k)
{
    const std::size_t n = castfStages(c);
    if (k > n) k = n;
    castf r;
    r.pointCount = c.pointCount;
    r.stageCount = static_cast<double>(k);
    r.stageRate_Hz.assign(c.stageRate_Hz.begin(), c.stageRate_Hz.begin() + static_cast<std::ptrdiff_t>(k));
    r.stageResponse_dB.assign(c.stageResponse_dB.begin(),
                              c.stageResponse_dB.begin() + static_cast<std::ptrdiff_t>(k));
    return r;
}

}  // namespace selvo
