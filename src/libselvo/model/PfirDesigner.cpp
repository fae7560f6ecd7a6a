#include "model/PfirDesigner.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "model/CompleteResponses.h"
#include "model/Kernels.h"
#include "model/Remez.h"
#include "model/Rounding.h"
#include "model/StageRowCache.h"

namespace selvo {

namespace {

constexpr std::size_t kPfirTaps = 128;
constexpr double kQ23 = 8388608.0;

// Taps the 32-bit output holds as they are and whose sum can normalise the
// FIR's row: anything else would make the written taps and the with-FIR
// curve tell different stories (saturated words, a NaN or infinite curve).
bool writableTaps(const std::vector<double>& q)
{
    double sum = 0.0;  // exact: 128 whole numbers under 2^31 each
    for (double v : q) {
        if (!(v >= -2147483648.0 && v <= 2147483647.0)) return false;
        sum += v;
    }
    return sum > 0.0;
}

}  // namespace

RxCompensation b_Rx_GenerateFilterInternalRx(PFIRDesigner& p, const RxPathResponses& r, StageRowCache* rows)
{
    // The plain member with what this record does not carry put back or
    // dropped: the record never asks for the 13-tap filter.
    const std::vector<double> edge = p.model.estimatedPassbandEdge_Hz;
    const double nb = p.model.isMagComp13Enabled;
    p.model.isMagComp13Enabled = 0.0;
    RxCompensation c = Rx_GenerateFilterInternalRx(p.model, r, kRxCompensatedPath, rows);
    p.model.isMagComp13Enabled = nb;
    p.model.estimatedPassbandEdge_Hz = edge;
    std::vector<double>().swap(c.analogSum);
    c.compensatedLeading = castf();
    return c;
}

RxCompleteResponse Rx_GenerateCompleteResponseRx(PFIRDesigner& p, double* total, StageRowCache* rows)
{
    RxCompleteResponse out;
    StageRowCache own(false);
    StageRowCache& cache = rows ? *rows : own;
    RxPathResponses r = Rx_GenerateResponsesRx(p.model, cache, false);
    RxCompensation c = b_Rx_GenerateFilterInternalRx(p, r, &cache);
    r.cascadeToPosition1 = castf();
    r.cascadeToPosition2 = castf();
    Rx_BuildAnalogRows(p.model, r);
    c.compensatedPath.stageResponse_dB.at(0) = r.path.stageResponse_dB.at(0);
    c.compensatedPath.stageResponse_dB.at(1) = r.path.stageResponse_dB.at(1);
    r.path = castf();
    out.designOk = c.designOk;
    const std::size_t n = pointCountOf(p.model.numPoints);
    if (r.grid.size() != n) throw std::invalid_argument("the grid does not hold the model's point count");
    castf_get(c.compensatedPath, r.grid.data(), n, total);
    out.cascade = std::move(c.compensatedPath);
    out.grid = std::move(r.grid);
    return out;
}

PfirTaps designPfirAgainst(const PFIRDesigner& p, const double* h, std::size_t n)
{
    PfirTaps out;
    const quillon& q = p.model;
    const double fs = q.converterRate_Hz;
    double prod = 1.0;
    for (std::size_t i = 0; i < 18 && i < q.stageFactors.size(); ++i) prod *= q.stageFactors[i];
    out.rate = fs / prod;
    const double d = fs / q.numPoints;
    if (n == 0 || !(d > 0.0) || !std::isfinite(d)) return out;
    // Bins beyond the grid have no response to aim at: B, s and p stay on it.
    const double last = static_cast<double>(n - 1);
    const double bNyq = std::min(std::floor((out.rate / 2.0) / d), last);
    if (!(bNyq >= 1.0)) return out;
    const double sRaw = std::ceil(p.pfirStopbandEdge_Hz / d);
    const double s = std::isnan(sRaw) ? 0.0 : std::min(std::max(sRaw, 0.0), last + 1.0);
    const double pRaw = std::min(std::floor(p.pfirPassbandEdge_Hz / d), s - 1.0);
    const double pCount = std::isnan(pRaw) ? 0.0 : std::min(pRaw, static_cast<double>(n));
    if (!(pCount >= 1.0)) return out;
    const bool hasStop = s <= bNyq;

    RemezSpec bands;
    bands.numTaps = kPfirTaps;
    bands.gridStep = 1.0 / (16.0 * 64.0);
    // Pass-band points past bin B lie beyond the design range; one beyond it
    // keeps the interpolation at 1 exact.
    const std::size_t pLast = static_cast<std::size_t>(std::min(pCount - 1.0, bNyq + 1.0));
    for (std::size_t k = 0; k <= pLast; ++k) {
        const double g = std::pow(10.0, h[k] / 20.0);
        bands.pointFreq.push_back(static_cast<double>(k) / bNyq);
        bands.pointDesired.push_back(std::fabs(1.0 / g) * q.passbandGain);
        bands.pointWeight.push_back(p.pfirPassbandWeight);
    }
    bands.bandEdges = {0.0, (pCount - 1.0) / bNyq};
    if (hasStop) {
        for (double k = s; k <= bNyq; k += 1.0) {
            bands.pointFreq.push_back(k / bNyq);
            bands.pointDesired.push_back(q.stopbandLevel * 0.0);
            bands.pointWeight.push_back(p.pfirStopbandWeight);
        }
        bands.bandEdges.push_back(s / bNyq);
        bands.bandEdges.push_back(1.0);
    }
    const RemezResult r = remezDesign(bands);
    if (!r.ok || r.taps.size() != kPfirTaps) return out;
    std::vector<double> taps(kPfirTaps);
    for (std::size_t j = 0; j < kPfirTaps; ++j) taps[j] = std::floor(r.taps[j] * kQ23 + 0.5);
    if (!writableTaps(taps)) return out;
    out.q = std::move(taps);
    out.ok = true;
    return out;
}

namespace {

// Ripple of the with-FIR curve over the FIR's pass band, and the taps.
void finishPfir(const PFIRDesigner& p, const PfirTaps& t, PfirOutputs& out, std::size_t n)
{
    const double d = p.model.converterRate_Hz / p.model.numPoints;
    const std::size_t w = clampCount(std::floor(p.pfirPassbandEdge_Hz / d), n);
    double lo = 0.0, hi = 0.0;
    if (w > 0 && rangeSkippingNaN(out.withPfir, w, lo, hi)) out.ripple = hi - lo;
    for (std::size_t j = 0; j < kPfirTaps; ++j) out.coef[j] = toInt32Sat(t.q[j]);
}

}  // namespace

void PFIRDesigner_DesignRXPFIR(PFIRDesigner& p, PfirOutputs& out, StageRowCache* rows)
{
    const std::size_t n = pointCountOf(p.model.numPoints);
    if (n == 0) throw std::invalid_argument("model point count must be a whole number of 1 or more");
    StageRowCache own(false);
    StageRowCache& cache = rows ? *rows : own;
    // The path straight into the caller's buffers where the grid allows,
    // the FIR's row then added to a copy of it.
    const std::vector<double> edge = p.model.estimatedPassbandEdge_Hz;
    CompleteResponse streamed;
    const bool direct = Rx_CompleteResponseInto(p.model, cache, out.withoutPfir, out.frequency, n, streamed);
    RxCompleteResponse cr;
    if (direct) {
        p.model.estimatedPassbandEdge_Hz = edge;
    } else {
        cr = Rx_GenerateCompleteResponseRx(p, out.withoutPfir, &cache);
        std::memcpy(out.frequency, cr.grid.data(), n * sizeof(double));
        std::vector<double>().swap(cr.grid);  // the caller's copy serves from here on
    }
    p.model.useEstimatedEdges = false;

    for (int32_t& c : out.coef) c = 0;
    out.ripple = std::numeric_limits<double>::quiet_NaN();
    const PfirTaps t = designPfirAgainst(p, out.withoutPfir, n);
    if (!t.ok) {
        std::memcpy(out.withPfir, out.withoutPfir, n * sizeof(double));
        return;
    }
    if (direct) {
        std::memcpy(out.withPfir, out.withoutPfir, n * sizeof(double));
        addFilterResponse(t.q.data(), t.q.size(), t.rate, cache, p.model.numPoints, out.frequency, n,
                          out.withPfir);
    } else {
        b_castfappend(cr.cascade, t.q.data(), t.q.size(), t.rate, cache);
        castf_get(cr.cascade, out.frequency, n, out.withPfir);
    }
    finishPfir(p, t, out, n);
}

}  // namespace selvo
