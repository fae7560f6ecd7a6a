#include "model/CompleteResponses.h"

#include "model/Compensation.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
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

// Points of a row evaluated (analog rows) or read (a gain) at a time.
constexpr std::size_t kChunk = 4096;

struct Target {
    double* out;
    std::size_t count;  // points added, from the first
};

// The two analog stages added, in that order, into each target; `sum`, when
// given, receives first + second over its first `sumCount` points.
void addAnalogPair(const AnalogPair& a, double pointCount, double rate, const Grid& grid,
                   std::initializer_list<Target> targets, double* sum, std::size_t sumCount)
{
    const double* f = grid.f;
    const std::size_t n = grid.n;
    if (castfReadsInPlace(pointCount, rate, grid)) {
        // Only the points some target reads are evaluated: those summed for
        // a design directly, as the design reads them, the rest in one
        // logarithm per point.
        std::size_t reach = std::min(sumCount, n);
        for (const Target& t : targets) reach = std::max(reach, std::min(t.count, n));
        // `second` is read only for the points summed directly.
        RowValues first(std::min(kChunk, std::max<std::size_t>(reach, 1))),
            second(sumCount > 0 ? kChunk : 0);
        for (std::size_t i = 0; i < reach; i += kChunk) {
            const std::size_t m = reach - i < kChunk ? reach - i : kChunk;
            const std::size_t exact = sumCount > i ? std::min(m, sumCount - i) : 0;
            if (exact > 0) a.evaluate(f + i, exact, first.data(), second.data());
            if (exact < m) a.evaluateSum(f + i + exact, m - exact, first.data() + exact);
            for (const Target& t : targets) {
                const std::size_t end = t.count < i ? 0 : std::min(m, t.count - i);
                const std::size_t split = std::min(end, exact);
                for (std::size_t j = 0; j < split; ++j) {
                    t.out[i + j] += first[j];
                    t.out[i + j] += second[j];
                }
                for (std::size_t j = split; j < end; ++j) t.out[i + j] += first[j];
            }
            for (std::size_t j = 0; j < exact; ++j) sum[i + j] = first[j] + second[j];
        }
        return;
    }
    // Rows read elsewhere than in place: built whole and read as the cascade does.
    const std::size_t points = pointCountOf(pointCount);
    RowValues first(n), second(n);
    a.evaluate(f, n, first.data(), second.data());
    for (std::size_t i = 0; i < sumCount; ++i) sum[i] = first[i] + second[i];
    first.resize(points, NAN);
    second.resize(points, NAN);
    castf pair;
    pair.pointCount = pointCount;
    pair.stageCount = 2.0;
    pair.stageRate_Hz.assign(2, rate);
    pair.stageResponse_dB = {std::make_shared<const RowValues>(std::move(first)),
                             std::make_shared<const RowValues>(std::move(second))};
    for (const Target& t : targets) castfAddPrefix(pair, grid, t.count, t.out);
}

// The record's grid into the caller's frequency buffer; false when it does
// not hold the point count or the buffer is too short.
bool gridInto(const quillon& q, double* frequency, std::size_t room, std::size_t& points)
{
    points = pointCountOf(q.numPoints);
    if (points == 0 || points > room || q.stageFactors.size() < 18) return false;
    if (freqvecCount(q.converterRate_Hz, q.numPoints) != points) return false;
    return freqvecInto(q.converterRate_Hz, q.numPoints, frequency, points) == points;
}

// The transmit ripple window: the last design's pass-band edge, or 50 MHz
// when none was estimated.
std::size_t rippleWindow(const quillon& q, std::size_t n)
{
    double e = q.estimatedPassbandEdge_Hz.empty() ? 0.0 : q.estimatedPassbandEdge_Hz[0];
    if (e == 0.0) e = 50000000.0;
    return clampCount(std::floor(e / (q.converterRate_Hz / q.numPoints)), n);
}

// Largest minus smallest of v[0 .. n-1], NaN skipped; NaN when none is left.
double rangeOf(const double* v, std::size_t n)
{
    double lo = 0.0, hi = 0.0;
    return (n > 0 && rangeSkippingNaN(v, n, lo, hi)) ? hi - lo : NAN;
}

}  // namespace

bool Rx_CompleteResponseInto(quillon& q, StageRowCache& rows, double* response, double* frequency,
                             std::size_t room, CompleteResponse& out)
{
    std::size_t points = 0;
    if (!gridInto(q, frequency, room, points)) return false;
    const double fs = q.converterRate_Hz;
    // From here the caller's frequency buffer is the grid.
    const double* f = frequency;
    const std::size_t n = points;
    const Grid grid = gridOf(f, n);
    const double* factors = q.stageFactors.data();
    const std::vector<PlannedStage> stages = rxStagePlan(factors, fs, q.hb012, q.hb34, q.hb56, q.isWblpfEnabled);
    const RxDesignPlan plan = rxDesignPlan(q, n);
    const std::size_t leading = plan.leadingPositions ? rxPresentAmong(factors, plan.leadingPositions) : 0;
    const std::size_t prefix = plan.leadingPositions ? plan.prefix : 0;

    // With no stage the analog rows run at the ADC rate.
    const double analogRate = stages.empty() ? fs : stages[0].rate_Hz;
    const AnalogPair analog =
        AnalogPair::rx(isLowPower(q), isBiquad(q), fs, q.adcModelBandwidth_Hz, q.analogFilterCorner_Hz);
    std::vector<double> h(prefix);
    for (std::size_t i = 0; i < n; ++i) response[i] = 0.0;
    addAnalogPair(analog, q.numPoints, analogRate, grid, {{response, n}}, h.data(), prefix);

    // The leading stages are summed for the design in their own order, then
    // the analog rows added, as the leading cascade reads.
    std::vector<double> lead(prefix, 0.0);
    for (std::size_t k = 0; k < stages.size(); ++k) {
        const std::size_t g = castfReadStride(q.numPoints, stages[k].rate_Hz, grid);
        const castf one = castfSingle(q.numPoints, stages[k].rate_Hz, rows.row(stages[k].table, points, g), g);
        castfAddPrefix(one, grid, n, response);
        if (k < leading) castfAddPrefix(one, grid, prefix, lead.data());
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
    addFilterResponse(taps.data(), taps.size(), design.rate, rows, q.numPoints, grid, response);
    out.designOk = design.designOk;
    out.points = n;
    return true;
}

RxDesignReading Rx_DesignReading(quillon& q, StageRowCache& rows)
{
    RxDesignReading out;
    const std::size_t points = pointCountOf(q.numPoints);
    if (points == 0) throw std::invalid_argument("model point count must be a whole number of 1 or more");
    if (q.stageFactors.size() < 18) throw std::invalid_argument("a path needs 18 stage factors");
    const double fs = q.converterRate_Hz;
    const std::vector<double> gridRow = freqvec_get(fs, q.numPoints);
    const double* f = gridRow.data();
    const std::size_t n = gridRow.size();
    const Grid grid = gridOf(f, n);
    const double* factors = q.stageFactors.data();
    const std::vector<PlannedStage> stages = rxStagePlan(factors, fs, q.hb012, q.hb34, q.hb56, q.isWblpfEnabled);
    const RxDesignPlan plan = rxDesignPlan(q, n);
    RxCompensation& design = out.design;
    design.rate = plan.rate;
    if (plan.leadingPositions) {
        const std::size_t leading = rxPresentAmong(factors, plan.leadingPositions);
        const std::size_t prefix = plan.prefix;
        const std::size_t window =
            std::min(clampCount(std::ceil(q.estimatedPassbandEdge_Hz.at(0) / (fs / q.numPoints)), n), prefix);
        std::vector<double> analog(prefix);
        AnalogPair::rx(isLowPower(q), isBiquad(q), fs, q.adcModelBandwidth_Hz, q.analogFilterCorner_Hz)
            .evaluateSumDirect(f, prefix, analog.data());
        // The leading stages alone (the compensated leading path adds the
        // filter to them), then with the analog rows for the design.
        std::vector<double> lead(prefix, 0.0);
        for (std::size_t k = 0; k < leading && k < stages.size(); ++k) {
            const std::size_t g = castfReadStride(q.numPoints, stages[k].rate_Hz, grid);
            const std::size_t reach = castfReadReach(q.numPoints, stages[k].rate_Hz, grid, prefix, g);
            const StageRow row = rows.row(stages[k].table, points, g, reach);
            castfAddPrefix(castfSingle(q.numPoints, stages[k].rate_Hz, row, g), grid, prefix, lead.data());
        }
        std::vector<double> h(prefix);
        for (std::size_t i = 0; i < prefix; ++i) h[i] = lead[i] + analog[i];
        rxDesignAgainst(q, plan, h.data(), n, design);

        const std::vector<double>& taps = design.taps21;
        const std::size_t g = std::min(castfReadStride(q.numPoints, design.rate, grid),
                                       castfReadStride(q.numPoints, design.rate, grid, true));
        const castf filter = castfSingle(q.numPoints, design.rate, rows.filterRow(taps, points, nullptr, g), g);
        // The largest gain over the grid, read a piece at a time.
        double lo = 0.0, hi = 0.0, top = NAN;
        {
            std::vector<double> gain(std::min<std::size_t>(n, kChunk));
            for (std::size_t i = 0; i < n; i += gain.size()) {
                const std::size_t m = std::min(gain.size(), n - i);
                castf_get_ind(filter, f + i, m, 1.0, gain.data());
                if (rangeSkippingNaN(gain.data(), m, lo, hi) && !(hi <= top)) top = hi;
            }
        }
        out.outOfBandGain = top;
        castfAddPrefix(filter, grid, window, lead.data());
        for (std::size_t i = 0; i < window; ++i) lead[i] += analog[i];
        out.ripple = (window > 0 && rangeSkippingNaN(lead.data(), window, lo, hi)) ? hi - lo : NAN;
    }
    fixed13Of(q, design);
    return out;
}

namespace {

// Rates of the transmit compensation filters: the 21-tap one after the first
// two entries, the 13-tap one after the first twelve.
double rate21Of(const quillon& q) { return q.converterRate_Hz / (q.stageFactors[1] * q.stageFactors[0]); }
double rate13Of(const quillon& q)
{
    double prod = 1.0;
    for (std::size_t i = 0; i < 12; ++i) prod *= q.stageFactors[i];
    return q.converterRate_Hz / prod;
}

// The transmit path summed into `response` (n points of the grid f, the
// record's point count), both designs on the way. Only the first `limit`
// points of the path after the 21-tap filter are summed, and the first
// `limit13` of the paths the 13-tap design reads (the whole one among them).
// `postRipple`: also the ripple of the path after the 21-tap filter when no
// 13-tap one is designed. False, with `out` incomplete, when a design or a
// ripple would read past what was summed: the run is then to be made on all n.
bool txRun(quillon& q, StageRowCache& rows, const double* f, std::size_t n, std::size_t limit, std::size_t limit13,
           double* response, bool postRipple, TxDesignOutcome& out)
{
    if (limit > n) limit = n;
    if (limit13 > n) limit13 = n;
    const std::size_t points = n;
    const Grid grid = gridOf(f, n);
    const double fs = q.converterRate_Hz;
    const std::vector<double>& factors = q.stageFactors;
    const std::vector<PlannedStage> stages = txStagePlan(factors.data(), fs, q.isWblpfEnabled, q.int3sinc3Select);
    const std::size_t count = stages.size();
    const double analogRate = count > 0 ? stages[count - 1].rate_Hz : fs;

    // The cascade after the 21-tap filter: the stages next to the DAC (a lone
    // one read at the DAC rate), DAC, baseband.
    std::vector<double> postRate(count, 0.0);
    std::size_t posts = 0;
    for (const PlannedStage& st : stages) posts += st.slot >= 16;
    for (std::size_t k = 0; k < count; ++k)
        if (stages[k].slot >= 16) postRate[k] = posts == 1 ? fs : stages[k].rate_Hz;
    const bool design21 = q.isMagComp21Enabled == 1.0;
    const bool design13 = q.designMagComp13;
    const bool keepPost = design21 || (postRipple && !design13);
    std::vector<double> post(keepPost ? limit : 0, 0.0);

    // The narrow-band trail: the last entries of stages, DAC, baseband and
    // the 21-tap filter when it is designed. Which ones depends on that
    // design, so both counts are followed until it is known.
    std::size_t c = 0;
    for (std::size_t i = 0; i < 12; ++i)
        if (factors[i] != 1.0) ++c;
    const double rate13 = rate13Of(q);
    const std::size_t take = c + (design21 ? 1 : 0) + 2;
    // Entries: count stages, DAC, baseband, then the filter when appended.
    auto trailStart = [&](bool with21) {
        const std::size_t total = count + 2 + (with21 ? 1 : 0);
        return total - std::min(total, take);
    };
    // The trail with the filter equals the whole sum when it starts at 0.
    const bool trailIsWhole = design21 ? trailStart(true) == 0 : trailStart(false) == 0;
    std::vector<double> trail13(design13 && !trailIsWhole ? limit13 : 0, 0.0);
    std::vector<double> trailNo21;  // the trail should the filter fail, when it starts elsewhere
    const bool splitTrail = design13 && design21 && trailStart(false) != trailStart(true);
    if (splitTrail) trailNo21.assign(limit13, 0.0);
    const std::size_t start21 = trailStart(true), start0 = trailStart(false);
    const std::size_t trailFrom = design21 ? start21 : start0;
    // The whole path is read by the caller of a response, or by a 13-tap
    // design whose trail is all of it; otherwise it is not summed at all.
    const bool wholeRead = !postRipple || (design13 && (start21 == 0 || start0 == 0));
    const std::size_t wholeCount = wholeRead ? (postRipple ? limit13 : n) : 0;

    for (std::size_t i = 0; i < wholeCount; ++i) response[i] = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        const bool inTrail = !trail13.empty() && k >= trailFrom, inSplit = splitTrail && k >= start0;
        const bool inPost = postRate[k] != 0.0 && keepPost;
        if (!wholeRead && !inTrail && !inSplit && !inPost) continue;  // a row nothing reads
        std::size_t g = castfReadStride(q.numPoints, stages[k].rate_Hz, grid);
        if (inPost) g = std::min(g, castfReadStride(q.numPoints, postRate[k], grid));
        // The row is computed as far as its furthest read.
        const std::size_t along = std::max(wholeCount, inTrail || inSplit ? limit13 : std::size_t{0});
        std::size_t reach = castfReadReach(q.numPoints, stages[k].rate_Hz, grid, along, g);
        if (inPost) reach = std::max(reach, castfReadReach(q.numPoints, postRate[k], grid, limit, g));
        const StageRow row = rows.row(stages[k].table, points, g, reach);
        const castf one = castfSingle(q.numPoints, stages[k].rate_Hz, row, g);
        castfAddPrefix(one, grid, wholeCount, response);
        if (inTrail) castfAddPrefix(one, grid, limit13, trail13.data());
        if (inSplit) castfAddPrefix(one, grid, limit13, trailNo21.data());
        if (inPost)
            castfAddPrefix(castfSingle(q.numPoints, postRate[k], row, g), grid, limit, post.data());
    }
    const AnalogPair analog = AnalogPair::tx(fs, q.analogFilterCorner_Hz);
    {
        std::vector<Target> t{{response, wholeCount}};
        if (keepPost) t.push_back({post.data(), limit});
        // DAC and baseband are always within the trail (it takes two or more).
        if (!trail13.empty()) t.push_back({trail13.data(), limit13});
        if (splitTrail) t.push_back({trailNo21.data(), limit13});
        // At most four targets; the list form keeps one loop for them.
        switch (t.size()) {
        case 1: addAnalogPair(analog, q.numPoints, analogRate, grid, {t[0]}, nullptr, 0); break;
        case 2: addAnalogPair(analog, q.numPoints, analogRate, grid, {t[0], t[1]}, nullptr, 0); break;
        case 3: addAnalogPair(analog, q.numPoints, analogRate, grid, {t[0], t[1], t[2]}, nullptr, 0); break;
        default: addAnalogPair(analog, q.numPoints, analogRate, grid, {t[0], t[1], t[2], t[3]}, nullptr, 0);
        }
    }

    bool appended = false;
    double rate21 = 0.0;
    if (design21) {
        rate21 = rate21Of(q);
        bool past = false;
        const CompensationDesign d = FilterDesigner_DesignCompensa(q, post.data(), n, rate21, 21, limit, past);
        if (past) return false;
        if (!postRipple) std::vector<double>().swap(post);
        if (!d.ok) {
            out.ok21 = false;
        } else {
            out.taps21 = quantiseCompensation(d.taps);
            if (wholeRead || !trail13.empty()) {
                const std::size_t g = castfReadStride(q.numPoints, rate21, grid);
                const std::size_t reach = castfReadReach(q.numPoints, rate21, grid,
                                                         std::max(wholeCount, trail13.empty() ? 0 : limit13), g);
                const castf one =
                    castfSingle(q.numPoints, rate21, rows.filterRow(out.taps21, points, nullptr, g, reach), g);
                castfAddPrefix(one, grid, wholeCount, response);
                if (!trail13.empty()) castfAddPrefix(one, grid, limit13, trail13.data());
            }
            appended = true;
        }
    }
    if (design13) {
        // The trail as the filter's outcome left it.
        const bool whole = (appended ? start21 : start0) == 0;
        const double* h = whole ? response : (appended || !splitTrail ? trail13.data() : trailNo21.data());
        bool past = false;
        const std::size_t ready = whole ? wholeCount : limit13;
        const CompensationDesign d = FilterDesigner_DesignCompensa(q, h, n, rate13, 13, ready, past);
        const std::size_t w = rippleWindow(q, n);
        if (past || w > ready) return false;
        std::vector<double> judged(h, h + w);
        out.ok13 = d.ok;
        if (d.ok) {
            out.taps13 = quantiseCompensation(d.taps);
            addFilterResponse(out.taps13.data(), out.taps13.size(), rate13, rows, q.numPoints, gridOf(f, w),
                              judged.data());
        }
        out.ripple13 = rangeOf(judged.data(), w);
        out.ripple21 = out.ripple13;
    } else if (postRipple) {
        // The path after the 21-tap filter: its stages, DAC, baseband, the filter.
        const std::size_t w = rippleWindow(q, n);
        if (w > limit) return false;
        post.resize(w);
        if (appended)
            addFilterResponse(out.taps21.data(), out.taps21.size(), rate21, rows, q.numPoints, gridOf(f, w),
                              post.data());
        out.ripple21 = rangeOf(post.data(), w);
    }
    return true;
}

}  // namespace

TxDesignOutcome Tx_DesignReading(quillon& q, StageRowCache& rows)
{
    TxDesignOutcome out;
    const std::size_t points = pointCountOf(q.numPoints);
    if (points == 0) throw std::invalid_argument("model point count must be a whole number of 1 or more");
    if (q.stageFactors.size() < 18) throw std::invalid_argument("a path needs 18 stage factors");
    const std::vector<double> grid = freqvec_get(q.converterRate_Hz, q.numPoints);
    if (grid.size() != points) {
        out.direct = false;
        return out;
    }
    // Each design reads its path up to about its filter's stop band (or the
    // 50 MHz window): the paths are summed that far first, and over every
    // point only when a design or ripple reads further.
    const double d = q.converterRate_Hz / q.numPoints;
    auto reach = [&](double rate) {
        return clampCount(std::max(2.0 * std::floor((rate / 2.0) / d), std::floor(50000000.0 / d)) + 2.0, points);
    };
    const std::size_t first = reach(rate21Of(q)), first13 = reach(rate13Of(q));
    std::vector<double> response(std::max(first, first13));
    if (txRun(q, rows, grid.data(), points, first, first13, response.data(), true, out)) return out;
    out = TxDesignOutcome{};
    response.resize(points);
    txRun(q, rows, grid.data(), points, points, points, response.data(), true, out);
    return out;
}

bool Tx_CompleteResponseInto(quillon& q, StageRowCache& rows, double* response, double* frequency,
                             std::size_t room, CompleteResponse& out)
{
    std::size_t points = 0;
    if (!gridInto(q, frequency, room, points)) return false;
    TxDesignOutcome run;
    txRun(q, rows, frequency, points, points, points, response, false, run);
    out.designOk = run.ok21 && (!q.designMagComp13 || run.ok13) && (!q.designMagComp13 || rippleWithinLimit(run.ripple13));
    out.points = points;
    return true;
}



void addFilterResponse(const double* taps, std::size_t count, double rate, StageRowCache& rows, double pointCount,
                       const double* f, std::size_t n, double* out)
{
    addFilterResponse(taps, count, rate, rows, pointCount, gridOf(f, n), out);
}

void addFilterResponse(const double* taps, std::size_t count, double rate, StageRowCache& rows, double pointCount,
                       const Grid& grid, double* out)
{
    const std::size_t points = pointCountOf(pointCount);
    if (points == 0) throw std::invalid_argument("cascade point count must be a whole number of 1 or more");
    const std::size_t g = castfReadStride(pointCount, rate, grid);
    const std::size_t reach = castfReadReach(pointCount, rate, grid, grid.n, g);
    castfAddPrefix(castfSingle(pointCount, rate, rows.filterRow(taps, count, points, g, reach), g), grid, grid.n,
                   out);
}

}  // namespace selvo
