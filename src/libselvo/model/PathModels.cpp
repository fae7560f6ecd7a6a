/*
 * Turns a path record into cascades of per-stage dB responses over a frequency grid, then designs
 * FIR filters against those cascades and appends them. On receive, Rx_GenerateResponsesRx builds
 * the grid and cascades, and Rx_GenerateFilterInternalRx designs from that result. On transmit,
 * Tx_GenerateResponsesTx comes first, then Tx_GenerateFilterInternalTx, then
 * b_Tx_GenerateFilterInternalTx, because the last one counts rows back from the end of the cascade
 * the earlier steps extended. The receive design also writes its edge and bin estimates back into
 * the record, which is why it takes it by non-const reference.
 */
#include "model/PathModels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "model/Compensation.h"
#include "model/Dft.h"
#include "model/FrontEnd.h"
#include "model/Kernels.h"
#include "model/Rounding.h"
#include "model/StageCascades.h"
#include "model/StageRowCache.h"

namespace selvo {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns a copy that the caller keeps in a local, so the raw pointer handed to the cascade
// builders stays valid for the whole call.
std::vector<double> factorsOf(const quillon& q)
{
    if (q.stageFactors.size() < 18) throw std::invalid_argument("a path needs 18 stage factors");
    return q.stageFactors;
}

// Freezes a row as shared const data, so several cascades can refer to one row and none can alter
// it for the others.
StageRow share(RowValues&& v) { return std::make_shared<const RowValues>(std::move(v)); }

// Rows of the 13-tap table: taps 1 to 7 for M = 2 .. 10, mirrored.
const double kFixed13[9][7] = {
    {-25, -492, 2666, -2963, -7250, 19328, 43009},  {-320, 640, 2010, -5122, -5816, 20661, 41430},
    {-353, 736, 2087, -5449, -6180, 20889, 42075},  {-375, 806, 2101, -5633, -6307, 21016, 42320},
    {-387, 846, 2109, -5739, -6381, 21089, 42462},  {-395, 871, 2114, -5804, -6431, 21135, 42555},
    {-400, 887, 2119, -5848, -6466, 21166, 42620},  {-404, 898, 2122, -5878, -6492, 21187, 42667},
    {-406, 907, 2125, -5900, -6511, 21202, 42701},
};

std::size_t points(const quillon& q)
{
    const std::size_t n = pointCountOf(q.numPoints);
    if (n == 0) throw std::invalid_argument("model point count must be a whole number of 1 or more");
    return n;
}

}  // namespace

bool fixed13TapFilter(double m, double (&taps)[13])
{
    for (int k = 2; k <= 10; ++k) {
        // The match is exact: 2.5 or 11 returns false and leaves taps as the caller had it.
        if (m == static_cast<double>(k)) {
            for (int i = 0; i < 7; ++i) {
                taps[i] = kFixed13[k - 2][i];
                // At i = 6 both writes hit taps[6], the centre. For m = 2 the ends, taps[0] and
                // taps[12], are -25 and the centre is 43009.
                taps[12 - i] = kFixed13[k - 2][i];
            }
            return true;
        }
    }
    return false;
}

double rowRipple(const std::vector<double>& v, std::size_t count)
{
    // A window longer than the row shrinks to the row, so the scan cannot run past its end.
    if (count > v.size()) count = v.size();
    double lo = 0.0, hi = 0.0;
    if (count == 0 || !rangeSkippingNaN(v.data(), count, lo, hi)) return kNaN;
    return hi - lo;
}

double pathRipple(const castf& c, const std::vector<double>& grid, std::size_t count)
{
    if (count > grid.size()) count = grid.size();
    std::vector<double> out(count);
    castf_get(c, grid.data(), count, out.data());
    return rowRipple(out, count);
}

namespace {

// Analog rows, NaN past a grid shorter than N (a bad rate leaves no usable row).
void analogRowsOf(const quillon& q, const RxPathResponses& r, StageRow& fe, StageRow& adc)
{
    const std::size_t n = points(q);
    RowValues a(r.grid.size()), b(r.grid.size());
    r.analog.evaluate(r.grid.data(), r.grid.size(), a.data(), b.data());
    a.resize(n, kNaN);
    b.resize(n, kNaN);
    fe = share(std::move(a));
    adc = share(std::move(b));
}

// Lays the receive path out with the front end at entry 0, the ADC at entry 1 and the fixed stages
// after them. Other code addresses the analog rows by these two positions, so the order must hold.
RxPathResponses assembleRx(const quillon& q, RxCascades c, bool analogRows)
{
    const double fs = q.converterRate_Hz;
    RxPathResponses r;
    r.grid = freqvec_get(fs, q.numPoints);
    r.analog = AnalogPair::rx(isLowPower(q), isBiquad(q), fs, q.adcModelBandwidth_Hz, q.analogFilterCorner_Hz);
    r.analogRows = analogRows;
    // Without analogRows these stay null but still take entries 0 and 1, which Rx_BuildAnalogRows
    // fills later.
    StageRow fe, adc;
    if (analogRows) analogRowsOf(q, r, fe, adc);
    const std::size_t stages = castfStages(c.stages);
    // With no stage the analog rows run at the ADC rate.
    const double analogRate = stages > 0 ? c.stages.stageRate_Hz[0] : fs;
    r.path.pointCount = q.numPoints;
    r.path.stageRate_Hz = {analogRate, analogRate};
    r.path.stageResponse_dB = {std::move(fe), std::move(adc)};
    for (std::size_t k = 0; k < stages; ++k) {
        r.path.stageRate_Hz.push_back(c.stages.stageRate_Hz[k]);
        r.path.stageResponse_dB.push_back(c.stages.stageResponse_dB[k]);
    }
    // Must equal the length of both vectors: five fixed stages give 7 with the two analog rows.
    r.path.stageCount = static_cast<double>(stages + 2);
    r.cascadeToPosition1 = std::move(c.cascadeToPosition1);
    r.cascadeToPosition2 = std::move(c.cascadeToPosition2);
    return r;
}

// The cache may be null. Of the calls in this file, only the one for the compensated receive path
// passes fromEmpty as false.
void appendFilter(castf& c, const std::vector<double>& taps, double rate, StageRowCache* rows, bool fromEmpty)
{
    if (rows && fromEmpty) b_castfappend(c, taps.data(), taps.size(), rate, *rows);
    else if (rows) castfappend(c, taps.data(), taps.size(), rate, *rows);
    else if (fromEmpty) b_castfappend(c, taps.data(), taps.size(), rate);
    else castfappend(c, taps.data(), taps.size(), rate);
}

}  // namespace

RxPathResponses Rx_GenerateResponsesRx(const quillon& q, RealDft* dft)
{
    // Called only for its exception, so a bad point count stops the build before any stage is
    // computed.
    points(q);
    const std::vector<double> f = factorsOf(q);
    return assembleRx(q, casrxtf_init(f.data(), q.converterRate_Hz, q.numPoints, q.hb012, q.hb34, q.hb56,
                                      q.isWblpfEnabled, dft),
                      true);
}

// With analogRows false the first two rows of the path are null, so call Rx_BuildAnalogRows before
// evaluating the path as a whole.
RxPathResponses Rx_GenerateResponsesRx(const quillon& q, StageRowCache& rows, bool analogRows)
{
    points(q);
    const std::vector<double> f = factorsOf(q);
    return assembleRx(q, casrxtf_init(f.data(), q.converterRate_Hz, q.numPoints, q.hb012, q.hb34, q.hb56,
                                      q.isWblpfEnabled, rows),
                      analogRows);
}

// Does nothing when the rows exist. It replaces the pointers in r.path only: a cascade copied from
// the path earlier keeps its null entries and needs the new rows assigned to it.
void Rx_BuildAnalogRows(const quillon& q, RxPathResponses& r)
{
    if (r.analogRows) return;
    analogRowsOf(q, r, r.path.stageResponse_dB.at(0), r.path.stageResponse_dB.at(1));
    r.analogRows = true;
}

// Works out rates and bins before any response is evaluated, so the caller knows how few grid
// points it needs. Factors 0 to 4 are read directly and must be present. A position other than 1
// or 2 returns the initial plan and leaves q unchanged.
RxDesignPlan rxDesignPlan(quillon& q, std::size_t n)
{
    RxDesignPlan plan;
    const std::vector<double>& f = q.stageFactors;
    const double fs = q.converterRate_Hz;
    const double d = fs / q.numPoints;
    double cap = 0.0;
    if (q.magCompPosition == 1.0) {
        plan.rate = fs / (f[0] * f[1]);
        plan.leadingPositions = 2;
        cap = 50000000.0;
    } else if (q.magCompPosition == 2.0) {
        plan.rate = fs / (f[0] * f[1] * f[2] * f[3] * f[4]);
        plan.leadingPositions = 5;
        cap = 20000000.0;
    } else {
        return plan;
    }
    q.stopbandThreshold_dB = 15.0;
    double lambda;
    // A TIA filter uses half the corner, limited to cap; other types use the full corner, limited
    // to cap times the square root of 2.
    if (isTia(q)) {
        lambda = std::min(q.analogFilterCorner_Hz / 2.0, cap);
    } else {
        lambda = std::min(q.analogFilterCorner_Hz, cap == 50000000.0 ? 70710678.11865476 : 28284271.247461904);
    }
    // Rounding up puts the edge on a grid point. With a 491.52 MHz converter and 16384 points d is
    // 30 kHz, so a lambda of 10 MHz gives bin 334 and an edge of 10.02 MHz.
    const double p = std::ceil(lambda / d);
    q.estimatedPassbandBin.assign(1, p);
    q.estimatedPassbandEdge_Hz.assign(1, p * d);
    // b is the last whole bin within half the filter rate, and m lies midway between p and b.
    // Continuing the example with f[0] * f[1] = 4, the rate is 122.88 MHz, b = 2048 and m = 334 +
    // 857 = 1191.
    const double b = std::floor((plan.rate / 2.0) / d);
    plan.m = p + std::floor(2.0 * (b - p) / 4.0);
    plan.sp = plan.m;
    plan.pp = p;
    if (!q.useEstimatedEdges) {
        plan.sp = std::ceil(q.defaultStopbandEdge_Hz / d);
        // The pass band is kept at least one bin below the stop band. At 30 kHz per bin, edges of
        // 19.6 and 23 MHz give pp = 653 and sp = 767.
        plan.pp = std::min(std::floor(q.defaultPassbandEdge_Hz / d), plan.sp - 1.0);
    }
    // The design reads the response up to the end of the stop-band scan and
    // the pass-band count; its ripple is taken up to the estimated edge.
    const std::size_t window = clampCount(std::ceil(q.estimatedPassbandEdge_Hz[0] / (fs / q.numPoints)), n);
    const std::size_t reads = std::max(std::max(clampCount(plan.m, n), clampCount(plan.pp, n)), window);
    plan.prefix = std::min(reads + 1, n);
    return plan;
}

void rxDesignAgainst(quillon& q, const RxDesignPlan& plan, const double* h, std::size_t n, RxCompensation& out)
{
    // A level at or past the threshold beyond bin m leaves s at m.
    double s = plan.m;
    const std::size_t scan = clampCount(plan.m, n);
    for (std::size_t i = 0; i < scan; ++i) {
        // The magnitude is compared, so a rise of 15 dB ends the scan just as a drop does. A NaN
        // level compares false and is passed over.
        if (std::fabs(h[i]) >= q.stopbandThreshold_dB) {
            // Turns the zero-based index into a count: a first crossing at i = 899 gives s = 900.
            s = std::min(plan.m, static_cast<double>(i + 1));
            break;
        }
    }
    q.estimatedStopbandBin = s;
    // The scanned bin is recorded in q either way, but it steers the design only when estimated
    // edges are in use.
    const double sp = q.useEstimatedEdges ? s : plan.sp;
    const CompensationDesign design = designAgainstPath(q, h, n, plan.rate, plan.pp, sp, 21, 1.0 / 160.0);
    out.designOk = design.ok;
    // A failed design keeps the initial two zero taps, so callers must check designOk.
    if (design.ok) out.taps21 = quantiseCompensation(design.taps);
}

// Looks the filter up instead of designing it. Unless the switch is on and factor 10 is a whole
// number from 2 to 10, rate13 stays 0 and taps13 keeps its two zeros.
void fixed13Of(const quillon& q, RxCompensation& out)
{
    const std::vector<double>& f = q.stageFactors;
    if (q.isMagComp13Enabled == 1.0 && f.size() > 10 && f[10] > 1.0) {
        double t13[13];
        if (fixed13TapFilter(f[10], t13)) {
            double prod = 1.0;
            // The filter runs after factors 0 to 10, so its rate is the converter rate over their
            // product.
            for (int i = 0; i < 11; ++i) prod *= f[static_cast<std::size_t>(i)];
            out.rate13 = q.converterRate_Hz / prod;
            out.taps13.assign(t13, t13 + 13);
            for (double& v : out.taps13) v *= 32768.0;
        }
    }
}

RxCompensation Rx_GenerateFilterInternalRx(quillon& q, const RxPathResponses& r, unsigned build, StageRowCache* rows)
{
    RxCompensation out;
    const std::size_t n = r.grid.size();
    // Also stores the pass-band estimates and the threshold in q, so it has to run before
    // rxDesignAgainst reads them.
    const RxDesignPlan plan = rxDesignPlan(q, n);
    out.rate = plan.rate;
    const castf* lead = plan.leadingPositions == 2 ? &r.cascadeToPosition1
                        : plan.leadingPositions == 5 ? &r.cascadeToPosition2
                                                     : nullptr;
    const std::size_t prefix = plan.prefix;
    // Existing rows are summed over the full grid; otherwise only the bins the design reads are
    // evaluated. The length of analogSum is therefore n or plan.prefix.
    if (r.analogRows) {
        const RowValues& fe = *r.path.stageResponse_dB.at(0);
        const RowValues& adc = *r.path.stageResponse_dB.at(1);
        out.analogSum.resize(n);
        for (std::size_t i = 0; i < n; ++i) out.analogSum[i] = fe[i] + adc[i];
    } else {
        out.analogSum.resize(prefix);
        r.analog.evaluateSumDirect(r.grid.data(), prefix, out.analogSum.data());
    }
    castf leading;
    if (lead != nullptr) {
        // Works on a copy because r is const and the filter may be appended to this cascade below.
        leading = *lead;
        std::vector<double> h(prefix);
        castfGetPrefix(leading, r.grid.data(), n, prefix, h.data());
        // Levels are in dB, so adding the analog sum multiplies the gains.
        for (std::size_t i = 0; i < prefix; ++i) h[i] += out.analogSum[i];
        rxDesignAgainst(q, plan, h.data(), n, out);
    }
    fixed13Of(q, out);
    if (build & kRxCompensatedPath) {
        // Null analog rows are copied as null, so a caller that skipped them must fill entries 0
        // and 1 here as well.
        out.compensatedPath = r.path;
        appendFilter(out.compensatedPath, out.taps21, out.rate, rows, false);
    }
    if (build & kRxCompensatedLeading) {
        out.compensatedLeading = std::move(leading);
        if (lead != nullptr) appendFilter(out.compensatedLeading, out.taps21, out.rate, rows, true);
    }
    return out;
}

namespace {

// Puts DAC and baseband after the fixed stages in both cascades. Compensation filters are appended
// behind them, an order Tx_NarrowbandTrail depends on.
TxPathResponses assembleTx(const quillon& q, TxCascades c, std::vector<double> grid)
{
    const std::size_t n = points(q);
    const double fs = q.converterRate_Hz;
    TxPathResponses r;
    r.grid = std::move(grid);
    RowValues dac(r.grid.size()), bb(r.grid.size());
    AnalogPair::tx(fs, q.analogFilterCorner_Hz).evaluate(r.grid.data(), r.grid.size(), dac.data(), bb.data());
    dac.resize(n, kNaN);
    bb.resize(n, kNaN);
    const std::size_t stages = castfStages(c.whole);
    // Both analog rows take the rate of the last fixed stage, or the converter rate when there is
    // none.
    const double rate = stages > 0 ? c.whole.stageRate_Hz[stages - 1] : fs;
    const StageRow dacRow = share(std::move(dac));
    const StageRow bbRow = share(std::move(bb));
    r.whole = castfLeading(c.whole, stages);
    castfAppendRow(r.whole, dacRow, rate);
    castfAppendRow(r.whole, bbRow, rate);
    r.post = castfLeading(c.postCompensation, castfStages(c.postCompensation));
    castfAppendRow(r.post, dacRow, rate);
    castfAppendRow(r.post, bbRow, rate);
    return r;
}

// `stages(factors)` builds the fixed-stage cascades.
template <typename Stages>
TxPathResponses txPath(const quillon& q, Stages stages)
{
    points(q);
    std::vector<double> grid = freqvec_get(q.converterRate_Hz, q.numPoints);
    // Must outlive the stages call, which receives a bare pointer into it.
    const std::vector<double> f = factorsOf(q);
    return assembleTx(q, stages(f.data()), std::move(grid));
}

}  // namespace

TxPathResponses Tx_GenerateResponsesTx(const quillon& q, RealDft* dft)
{
    // txPath calls the lambda before it returns, so capturing by reference leaves nothing
    // dangling.
    return txPath(q, [&](const double* f) {
        return casiqtxtf_init(f, q.converterRate_Hz, q.numPoints, q.isWblpfEnabled, q.int3sinc3Select, dft);
    });
}

TxPathResponses Tx_GenerateResponsesTx(const quillon& q, StageRowCache& rows)
{
    return txPath(q, [&](const double* f) {
        return casiqtxtf_init(f, q.converterRate_Hz, q.numPoints, q.isWblpfEnabled, q.int3sinc3Select, rows);
    });
}

TxFilter Tx_GenerateFilterInternalTx(quillon& q, TxPathResponses& r, StageRowCache* rows)
{
    TxFilter out;
    // A disabled filter is not a failure: designOk stays true, the rate is 0 and both cascades are
    // left alone.
    if (q.isMagComp21Enabled != 1.0) return out;
    const std::vector<double>& f = q.stageFactors;
    out.rate = q.converterRate_Hz / (f[1] * f[0]);
    // Taken before the filter is appended; otherwise the target would already contain the filter's
    // own response.
    const std::vector<double> h = castf_get(r.post, r.grid);
    const CompensationDesign design = c_FilterDesigner_DesignCompensa(q, h, out.rate);
    if (!design.ok) {
        out.designOk = false;
        return out;
    }
    out.taps = quantiseCompensation(design.taps);
    // Both cascades change only after a successful design, so a failed one leaves r as it was.
    appendFilter(r.whole, out.taps, out.rate, rows, true);
    appendFilter(r.post, out.taps, out.rate, rows, true);
    return out;
}

Tx13Filter b_Tx_GenerateFilterInternalTx(quillon& q, castf& whole, const std::vector<double>& grid,
                                         StageRowCache* rows)
{
    Tx13Filter out;
    // This call also sets out.rate, which the design and both appends below rely on.
    const castf sub = Tx_NarrowbandTrail(q, whole, out.rate);
    const std::vector<double> h = castf_get(sub, grid);
    const CompensationDesign design = d_FilterDesigner_DesignCompensa(q, h, out.rate);
    out.designOk = design.ok;
    // Stored before the check, so a failed design still returns the trail, without a filter.
    out.post13 = sub;
    if (!design.ok) return out;
    out.taps = quantiseCompensation(design.taps);
    // The iterator range below would run past the end of a shorter list. Throwing here also leaves
    // whole untouched.
    if (out.taps.size() < 13) throw std::invalid_argument("a narrow-band design gives 13 taps");
    const std::vector<double> t13(out.taps.begin(), out.taps.begin() + 13);
    appendFilter(whole, t13, out.rate, rows, true);
    appendFilter(out.post13, out.taps, out.rate, rows, true);
    return out;
}

// Counts rows from the back, so it must see the cascade before the 13-tap filter is appended to
// it. The first twelve factors must be present.
castf Tx_NarrowbandTrail(const quillon& q, const castf& whole, double& rate)
{
    const std::vector<double>& f = q.stageFactors;
    double prod = 1.0;
    std::size_t c = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        prod *= f[i];
        // A factor of exactly 1 counts as an absent stage that has no row in the cascade.
        if (f[i] != 1.0) ++c;
    }
    rate = q.converterRate_Hz / prod;
    const std::size_t k = q.isMagComp21Enabled == 1.0 ? 1 : 0;
    const std::size_t total = castfStages(whole);
    // With three active factors and the 21-tap switch on this takes 3 + 1 + 2 = 6 rows; from a
    // total of 9 those are rows 3 to 8. The limit keeps total - take from wrapping below zero.
    const std::size_t take = std::min(total, c + k + 2);
    castf sub;
    sub.pointCount = whole.pointCount;
    sub.stageCount = static_cast<double>(take);
    sub.stageRate_Hz.assign(whole.stageRate_Hz.begin() + static_cast<std::ptrdiff_t>(total - take),
                            whole.stageRate_Hz.begin() + static_cast<std::ptrdiff_t>(total));
    // Rates and responses are parallel lists, so both must be cut at the same offset.
    sub.stageResponse_dB.assign(whole.stageResponse_dB.begin() + static_cast<std::ptrdiff_t>(total - take),
                                whole.stageResponse_dB.begin() + static_cast<std::ptrdiff_t>(total));
    return sub;
}

}  // namespace selvo
