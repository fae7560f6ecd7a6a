#include "model/CompleteResponses.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "model/Castf.h"
#include "model/FrontEnd.h"
#include "model/Kernels.h"
#include "model/PathModels.h"
#include "model/Rounding.h"
#include "model/StageCascades.h"
#include "model/StageRowCache.h"

namespace selvo {

namespace {

// Points of analog rows evaluated at a time.
constexpr std::size_t kAnalogChunk = 4096;

// The two analog stages, first in the cascade: out = (0 + first) + second,
// and the sum first + second over the first `prefix` points.
void addAnalogPair(const AnalogPair& a, double pointCount, double rate, const double* f, std::size_t n,
                   double* out, std::vector<double>& sum, std::size_t prefix)
{
    sum.assign(prefix, 0.0);
    if (castfReadsInPlace(pointCount, rate, f, n)) {
        std::vector<double> first(kAnalogChunk), second(kAnalogChunk);
        for (std::size_t i = 0; i < n; i += kAnalogChunk) {
            const std::size_t m = n - i < kAnalogChunk ? n - i : kAnalogChunk;
            a.evaluate(f + i, m, first.data(), second.data());
            for (std::size_t j = 0; j < m; ++j) {
                out[i + j] = 0.0 + first[j];
                out[i + j] += second[j];
                if (i + j < prefix) sum[i + j] = first[j] + second[j];
            }
        }
        return;
    }
    // Rows read elsewhere than in place: built whole and read as the cascade does.
    const std::size_t points = pointCountOf(pointCount);
    std::vector<double> first(n), second(n);
    a.evaluate(f, n, first.data(), second.data());
    for (std::size_t i = 0; i < prefix; ++i) sum[i] = first[i] + second[i];
    first.resize(points, NAN);
    second.resize(points, NAN);
    for (std::size_t i = 0; i < n; ++i) out[i] = 0.0;
    castf pair;
    pair.pointCount = pointCount;
    pair.stageCount = 2.0;
    pair.stageRate_Hz.assign(2, rate);
    pair.stageResponse_dB = {std::make_shared<const std::vector<double>>(std::move(first)),
                             std::make_shared<const std::vector<double>>(std::move(second))};
    castfAddPrefix(pair, f, n, n, out);
}

}  // namespace

bool Rx_CompleteResponseInto(quillon& q, StageRowCache& rows, double* response, double* frequency,
                             std::size_t room, CompleteResponse& out)
{
    const std::size_t points = pointCountOf(q.numPoints);
    if (points == 0 || points > room || q.stageFactors.size() < 18) return false;
    const double fs = q.converterRate_Hz;
    {
        const std::vector<double> grid = freqvec_get(fs, q.numPoints);
        if (grid.size() != points) return false;
        std::memcpy(frequency, grid.data(), points * sizeof(double));
    }
    // From here the caller's frequency buffer is the grid.
    const double* f = frequency;
    const std::size_t n = points;
    const double* factors = q.stageFactors.data();
    const std::vector<PlannedStage> stages = rxStagePlan(factors, fs, q.hb012, q.hb34, q.hb56, q.isWblpfEnabled);
    const RxDesignPlan plan = rxDesignPlan(q, n);
    const std::size_t leading = plan.leadingPositions ? rxPresentAmong(factors, plan.leadingPositions) : 0;
    const std::size_t prefix = plan.leadingPositions ? plan.prefix : 0;

    // With no stage the analog rows run at the ADC rate.
    const double analogRate = stages.empty() ? fs : stages[0].rate_Hz;
    const AnalogPair analog =
        AnalogPair::rx(isLowPower(q), isBiquad(q), fs, q.adcModelBandwidth_Hz, q.analogFilterCorner_Hz);
    std::vector<double> h;
    addAnalogPair(analog, q.numPoints, analogRate, f, n, response, h, prefix);

    // The leading stages are summed for the design in their own order, then
    // the analog rows added, as the leading cascade reads.
    std::vector<double> lead(prefix, 0.0);
    for (std::size_t k = 0; k < stages.size(); ++k) {
        const std::size_t g = castfReadStride(q.numPoints, stages[k].rate_Hz, f, n);
        const castf one = castfSingle(q.numPoints, stages[k].rate_Hz, rows.row(stages[k].table, points, g), g);
        castfAddPrefix(one, f, n, n, response);
        if (k < leading) castfAddPrefix(one, f, n, prefix, lead.data());
    }
    RxCompensation design;
    design.rate = plan.rate;
    if (plan.leadingPositions) {
        for (std::size_t i = 0; i < prefix; ++i) lead[i] += h[i];
        rxDesignAgainst(q, plan, lead.data(), n, design);
    }
    std::vector<double>().swap(lead);
    std::vector<double>().swap(h);

    const std::vector<double>& taps = design.taps21;
    if (taps.empty() || taps.size() > 21) throw std::invalid_argument("castfappend takes 1 to 21 taps");
    addFilterResponse(taps.data(), taps.size(), design.rate, rows, q.numPoints, f, n, response);
    out.designOk = design.designOk;
    out.points = n;
    return true;
}

void addFilterResponse(const double* taps, std::size_t count, double rate, StageRowCache& rows, double pointCount,
                       const double* f, std::size_t n, double* out)
{
    const std::size_t points = pointCountOf(pointCount);
    if (points == 0) throw std::invalid_argument("cascade point count must be a whole number of 1 or more");
    const std::size_t g = castfReadStride(pointCount, rate, f, n);
    castfAddPrefix(castfSingle(pointCount, rate, rows.filterRow(taps, count, points, g), g), f, n, n, out);
}

}  // namespace selvo
