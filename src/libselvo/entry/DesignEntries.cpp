// C boundary of the compensation design and the whole-path responses. No
// exception crosses it: every entry catches everything (bad_alloc included)
// and reports a failing status with the documented default buffers.

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "model/Castf.h"
#include "model/Dft.h"
#include "model/Kernels.h"
#include "model/PathModels.h"
#include "model/PfirDesigner.h"
#include "model/Compensation.h"
#include "model/CompleteResponses.h"
#include "model/Quillon.h"
#include "model/Rounding.h"
#include "model/StageRowCache.h"
#include "selvo/filter_designer.h"

using namespace selvo;

namespace {

// Grid size of the transmit validation when searchGrid is 0. The two response entries use
// kResponsePoints instead, and the compensation designs keep the numPoints their record is built
// with.
constexpr std::size_t kDesignPoints = 16384;
constexpr std::size_t kResponsePoints = SELVO_RESPONSE_POINTS;
// The status is an int8_t, so a caller reads 255 as -1, 254 as -2, 253 as -3 and 252 as -4; 0
// means success.
constexpr int8_t kRippleFail = static_cast<int8_t>(255);
constexpr int8_t kGainFail = static_cast<int8_t>(254);
constexpr int8_t kCornerFail = static_cast<int8_t>(253);
constexpr int8_t kBiquadFail = static_cast<int8_t>(252);

// Reads exactly 18 factors and does not test the pointer, so callers rule out null first. The
// factors are used as divisors: a zero would turn a rate into infinity, which would then pass
// rateHoldsBand.
bool anyZero(const uint8_t* f)
{
    for (int i = 0; i < 18; ++i)
        if (f[i] == 0) return true;
    return false;
}

// Builds the receive record from the defaults of b_quillon_quillon and overwrites only what the
// caller supplies. A position other than 1 or 2 leaves the default position and 13-tap flag in
// place; the entries here reject such positions before they call this. The pointer d must be
// non-null and hold 18 factors.
quillon rxRecord(uint32_t corner, uint32_t bw, uint32_t adc, uint8_t highPower, uint8_t tia, const uint8_t* d,
                 uint8_t hb012, uint8_t hb34, uint8_t hb56, uint8_t wblpf, uint8_t position, uint8_t nb)
{
    quillon q = b_quillon_quillon();
    q.rfChannelBandwidth_Hz = bw;
    q.analogFilterCorner_Hz = corner;
    q.converterRate_Hz = adc;
    q.powerMode = highPower ? "HighPower" : "LowPower";
    q.filterType = tia ? "TIA" : "Biquad";
    q.hb012 = hb012;
    q.hb34 = hb34;
    q.hb56 = hb56;
    q.isWblpfEnabled = wblpf;
    if (position == 1 || position == 2) {
        q.magCompPosition = position;
        q.isMagComp13Enabled = nb;
    }
    for (int i = 0; i < 18; ++i) q.stageFactors[static_cast<std::size_t>(i)] = d[i];
    return q;
}

// Low-rate tests of position 2: 253 corner, 252 biquad, 0 neither.
int8_t lowRateStatus(uint32_t corner, uint32_t adc, uint8_t tia, const uint8_t* d, uint8_t position)
{
    // This runs before the zero-factor test of its callers, so it has to cope with zeros itself:
    // the division is done in double, where a zero factor gives infinity or NaN, and the corner
    // comparison is then false.
    if (position != 2) return 0;
    // The cast on the first factor keeps the product in 32-bit unsigned arithmetic. The largest
    // case, 255 to the fourth power, is 4228250625, which fits there but would overflow a signed
    // int.
    const uint32_t first4 = static_cast<uint32_t>(d[0]) * d[1] * d[2] * d[3];  // unsigned, as the device does
    // Rate after the first five stages. With an 800 MHz converter and factors 2, 2, 2, 1, 1 it is
    // 100 MHz, so the limit below is 87 MHz and a 90 MHz corner gives 253.
    const double rate = static_cast<double>(adc) / (static_cast<double>(d[4]) * static_cast<double>(first4));
    if (static_cast<double>(corner) > rate * 0.87) return kCornerFail;
    // At position 2 a record with tia 0 ends here whatever its rate. The corner test comes first,
    // so a biquad with too high a corner reports 253, not 252.
    if (!tia) return kBiquadFail;
    return 0;
}

std::size_t windowOf(double edge, double bin, std::size_t n, bool ceilRule)
{
    const double v = ceilRule ? std::ceil(edge / bin) : std::floor(edge / bin);
    return clampCount(v, n);
}

bool within(double ripple) { return rippleWithinLimit(ripple); }

// A compensation filter shapes the path only up to half its own rate: when
// the converter rate, divided down the chain to where the filter runs, is
// below the channel bandwidth, the record is inconsistent and the design is
// not attempted (its band edges would lie far beyond that half rate).
bool rateHoldsBand(double converterRate, const uint8_t* f, std::size_t stages, double bandwidth)
{
    // A 1 GHz converter with leading factors 2 and 2 leaves 250 MHz, which holds a 200 MHz channel
    // but not a 300 MHz one; equality passes. Callers test for zero factors first, because
    // dividing by zero here would yield infinity.
    double rate = converterRate;
    for (std::size_t i = 0; i < stages; ++i) rate /= f[i];
    return rate >= bandwidth;
}

// Writes at most room taps and leaves the rest of out as it was, so entries fill their default
// taps beforehand. The size pair becomes 1 by the number of taps actually written, which is 0 for
// an empty design.
void writeTaps(const std::vector<double>& taps, int32_t* out, std::size_t room, int32_t* size)
{
    const std::size_t n = taps.size() < room ? taps.size() : room;
    for (std::size_t i = 0; i < n; ++i) out[i] = toInt32Sat(taps[i]);
    if (size) {
        size[0] = 1;
        size[1] = static_cast<int32_t>(n);
    }
}

}  // namespace

extern "C" {

// Both are empty and hold no state, so calls may be left out, repeated or nested. The config-based
// entries below still bracket their work with the pair.
TALVIK_API void filterdesigner_initialize(void) {}
TALVIK_API void filterdesigner_terminate(void) {}

// Sets the outputs to defaults, then refuses a bad record or reads the design once and grades it.
// The status keeps its initial 255 unless a branch replaces it, so a refused position, rate or
// factor needs no code of its own. The taps, sizes, ripple, gain and status are each optional to
// receive, except that a null coef21 or coef13 makes the call fail.
TALVIK_API void selvo_design_filter_rx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t adcRate_Hz,
                                       uint8_t isHighPower, uint8_t isTia, const uint8_t* decimation,
                                       uint8_t hb012, uint8_t hb34, uint8_t hb56, uint8_t wblpf,
                                       uint8_t compensationPosition, uint8_t nbCompensationEnable,
                                       int32_t* coef21, int32_t* coef21Size, int32_t* coef13,
                                       int32_t* coef13Size, int8_t* status, double* passbandRipple_dB,
                                       double* outOfBandGain_dB)
{
    int8_t st = kRippleFail;
    if (passbandRipple_dB) *passbandRipple_dB = 0.0;
    if (outOfBandGain_dB) *outOfBandGain_dB = 0.0;
    if (coef21) {
        for (int i = 0; i < 21; ++i) coef21[i] = 0;
        // A lone centre tap among 21 has a flat magnitude response, so a failed call leaves a
        // filter that does not shape the path. The designed taps replace it only when the status
        // is 0.
        coef21[10] = 8388608;
    }
    if (coef21Size) coef21Size[0] = 1, coef21Size[1] = 21;
    if (coef13) std::memset(coef13, 0, 13 * sizeof(int32_t));
    if (coef13Size) coef13Size[0] = 1, coef13Size[1] = 13;
    try {
        // Thrown only to reach the handler below, which reports 255. It must come before
        // lowRateStatus, which reads the factors without a null test.
        if (decimation == nullptr || coef21 == nullptr || coef13 == nullptr) throw std::invalid_argument("null");
        const int8_t low = lowRateStatus(analogCorner_Hz, adcRate_Hz, isTia, decimation, compensationPosition);
        // A low-rate status wins over the remaining tests: with position 2, a converter rate of 0
        // and nonzero factors, any nonzero corner reports 253 rather than 255.
        if (low != 0) {
            st = low;
        } else if ((compensationPosition == 1 || compensationPosition == 2) && adcRate_Hz != 0 &&
                   !anyZero(decimation) &&
                   rateHoldsBand(adcRate_Hz, decimation, compensationPosition == 1 ? 2 : 5, rfBandwidth_Hz)) {
            // By now the position is 1 or 2, the rate and factors are nonzero, and the rate after
            // 2 stages (position 1) or 5 stages (position 2) holds the channel bandwidth.
            quillon q = rxRecord(analogCorner_Hz, rfBandwidth_Hz, adcRate_Hz, isHighPower, isTia, decimation, hb012,
                                 hb34, hb56, wblpf, compensationPosition, nbCompensationEnable);
            // Only the compensated leading path is read, the analog rows
            // only over the design's prefix. Each row is read once: it goes
            // when added, so the call's memory stays small.
            StageRowCache rows(false);
            const RxDesignReading reading = Rx_DesignReading(q, rows);
            const RxCompensation& c = reading.design;
            // The 13 taps are delivered before the grading, so they are returned for a design that
            // fails it too, unlike the 21 taps.
            writeTaps(c.taps13, coef13, 13, coef13Size);
            const double oob = reading.outOfBandGain;
            if (outOfBandGain_dB) *outOfBandGain_dB = oob;
            // Failing the gain limit is only provisional, and a NaN or infinite gain counts as
            // failing. A gain exactly at the limit passes.
            const int8_t provisional = (std::isfinite(oob) && oob <= q.outOfBandLimit_dB) ? 0 : kGainFail;
            const double ripple = reading.ripple;
            if (passbandRipple_dB) *passbandRipple_dB = ripple;
            // The ripple verdict outranks the gain verdict: a design that misses both limits
            // reports 255, and 254 means that the design and its ripple were fine and only the
            // gain was not.
            st = (!c.designOk || !within(ripple)) ? kRippleFail : provisional;
            if (st == 0) writeTaps(c.taps21, coef21, 21, coef21Size);
        }
    } catch (...) {
        st = kRippleFail;
    }
    if (status) *status = st;
}

// Computes the receive path including its compensation on a grid of kResponsePoints, then judges
// the ripple inside half the channel bandwidth. Unlike the design entry it has no rateHoldsBand
// test, so a record refused there on that ground can still get a curve here. Both buffers must
// have room for kResponsePoints values, since they are cleared in full before anything is checked.
TALVIK_API void selvo_complete_response_rx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t adcRate_Hz,
                                           uint8_t isHighPower, uint8_t isTia, const uint8_t* decimation,
                                           uint8_t hb012, uint8_t hb34, uint8_t hb56, uint8_t wblpf,
                                           uint8_t compensationPosition, uint8_t nbCompensationEnable,
                                           int8_t* status, double* frequency, double* response)
{
    int8_t st = kRippleFail;
    if (frequency) std::memset(frequency, 0, kResponsePoints * sizeof(double));
    if (response) std::memset(response, 0, kResponsePoints * sizeof(double));
    try {
        if (decimation == nullptr || frequency == nullptr || response == nullptr) throw std::invalid_argument("null");
        const int8_t low = lowRateStatus(analogCorner_Hz, adcRate_Hz, isTia, decimation, compensationPosition);
        if (low != 0) {
            st = low;
        } else if ((compensationPosition == 1 || compensationPosition == 2) && adcRate_Hz != 0 &&
                   !anyZero(decimation)) {
            quillon q = rxRecord(analogCorner_Hz, rfBandwidth_Hz, adcRate_Hz, isHighPower, isTia, decimation, hb012,
                                 hb34, hb56, wblpf, compensationPosition, nbCompensationEnable);
            // The grid size must be set before the record is used: it fixes the bin width below
            // and keeps the grid in step with the caller's buffers.
            q.numPoints = static_cast<double>(kResponsePoints);
            // Rows live while a cascade holds them; the design reads the
            // analog rows over its prefix before the whole rows are built.
            StageRowCache rows(false);
            CompleteResponse c;
            std::size_t n = 0;
            // The direct route is tried first and works on the caller's buffers. When it returns
            // false, the branch below produces the same outputs, the curve, its grid, n and
            // designOk, through whole cascades.
            if (Rx_CompleteResponseInto(q, rows, response, frequency, kResponsePoints, c)) {
                n = c.points;
            } else {
                RxPathResponses r = Rx_GenerateResponsesRx(q, rows, false);
                // The design needs the two cascades to the compensation positions, so it has to
                // run before they are emptied below.
                RxCompensation comp = Rx_GenerateFilterInternalRx(q, r, 0, &rows);
                // Swapping with an empty vector gives the memory back, which clear() would not
                // promise. This sum and the two cascades are dropped before the analog rows are
                // built, so that they do not occupy memory at the same time.
                std::vector<double>().swap(comp.analogSum);
                r.cascadeToPosition1 = castf();
                r.cascadeToPosition2 = castf();
                Rx_BuildAnalogRows(q, r);
                castf& path = r.path;
                // The path from the generator lacks the compensation; appending the 21 taps at the
                // rate they were designed for completes it.
                castfappend(path, comp.taps21.data(), comp.taps21.size(), comp.rate, rows);
                // Never more than the caller's buffers hold. If the grid is shorter, the tail
                // keeps the zeros written at the start.
                n = r.grid.size() < kResponsePoints ? r.grid.size() : kResponsePoints;
                castf_get(path, r.grid.data(), n, response);
                std::memcpy(frequency, r.grid.data(), n * sizeof(double));
                c.designOk = comp.designOk;
            }
            // Width of one grid step in Hz, the unit in which windowOf counts.
            const double bin = q.converterRate_Hz / q.numPoints;
            double lo = 0.0, hi = 0.0;
            const std::size_t w = windowOf(rfBandwidth_Hz / 2.0, bin, n, true);
            // Ripple is the spread of the curve over the first w points: a range from -0.05 to
            // 0.12 gives 0.17. An empty window, or one in which rangeSkippingNaN finds no range,
            // gives NaN instead of a misleading 0.
            const double ripple = (w > 0 && rangeSkippingNaN(response, w, lo, hi)) ? hi - lo : NAN;
            st = (c.designOk && within(ripple)) ? 0 : kRippleFail;
        }
    } catch (...) {
        st = kRippleFail;
        // The curve may be partly written when something throws, so it is cleared again and the
        // caller never gets half a response with a failing status.
        if (frequency) std::memset(frequency, 0, kResponsePoints * sizeof(double));
        if (response) std::memset(response, 0, kResponsePoints * sizeof(double));
    }
    if (status) *status = st;
}

}  // extern "C"

namespace {

// Transmit counterpart of rxRecord, starting from the defaults of c_quillon_quillon. It tests
// neither the pointer nor the factors, so callers have ruled out null and zeros before they get
// here.
quillon txRecord(uint32_t corner, uint32_t bw, uint32_t dac, const uint8_t* f, uint8_t int3, uint8_t wblpf,
                 uint8_t design21, uint8_t design13)
{
    quillon q = c_quillon_quillon();
    q.rfChannelBandwidth_Hz = bw;
    q.analogFilterCorner_Hz = static_cast<double>(corner);
    q.converterRate_Hz = dac;
    // Taken as given: the stage tables pick int3 / wideband only on exactly 1.
    q.int3sinc3Select = int3;
    q.isWblpfEnabled = wblpf;
    // Any nonzero flag becomes exactly 1.0, so an argument of 2 still switches the design on. The
    // validation entry relies on this when it compares the field with 1.0.
    q.isMagComp21Enabled = design21 ? 1.0 : 0.0;
    q.designMagComp13 = design13 != 0;
    for (int i = 0; i < 18; ++i) q.stageFactors[static_cast<std::size_t>(i)] = f[i];
    return q;
}

// The ripple window of the transmit designs: the last design's passband
// edge, or 50 MHz when no edge was estimated.
std::size_t txWindow(const quillon& q, std::size_t n)
{
    // The edge comes from the record, which the designs update, so this must be called after the
    // design whose ripple is wanted. Without an edge, a 1.6 GHz converter on 16384 points has bins
    // of 97656.25 Hz, and 50 MHz gives a window of 512 points.
    double e = firstOr(q.estimatedPassbandEdge_Hz, 0.0);
    if (e == 0.0) e = 50000000.0;
    return windowOf(e, q.converterRate_Hz / q.numPoints, n, false);
}

// The transmit designs through whole cascades, for grids the direct sums
// do not take.
TxDesignOutcome txDesignThroughCascades(quillon& q, StageRowCache& rows)
{
    TxDesignOutcome d;
    TxPathResponses r = Tx_GenerateResponsesTx(q, rows);
    // The 21-tap design comes first because the 13-tap design below starts from r.whole, the path
    // as this step leaves it.
    const TxFilter f21 = Tx_GenerateFilterInternalTx(q, r, &rows);
    d.ok21 = f21.designOk;
    d.taps21 = f21.taps;
    // Points at the path to be judged: the 21-tap one, or the 13-tap one once that design has run.
    // Both f13 and r live to the end of the function, so the pointer stays valid.
    const castf* post = &r.post;
    Tx13Filter f13;
    if (q.designMagComp13) {
        f13 = b_Tx_GenerateFilterInternalTx(q, r.whole, r.grid, &rows);
        d.ok13 = f13.designOk;
        d.taps13 = f13.taps;
        post = &f13.post13;
        d.ripple13 = pathRipple(f13.post13, r.grid, txWindow(q, r.grid.size()));
    }
    // With a 13-tap design this reads the same cascade over the same window as ripple13, so the
    // two values agree; without one it is the ripple after the 21 taps.
    d.ripple21 = pathRipple(*post, r.grid, txWindow(q, r.grid.size()));
    return d;
}

// The transmit response through whole cascades, for grids the direct sum
// does not take; true when the designs and the narrow-band ripple pass.
bool txResponseThroughCascades(quillon& q, StageRowCache& rows, double* response, double* frequency)
{
    TxPathResponses r = Tx_GenerateResponsesTx(q, rows);
    const TxFilter f21 = Tx_GenerateFilterInternalTx(q, r, &rows);
    bool ok = f21.designOk;
    bool rippleOk = true;
    if (q.designMagComp13) {
        // The 13-tap design gets a cascade of its own, because r.whole is still to be evaluated
        // below as the response handed to the caller.
        castf copy = r.whole;  // rows are shared, not copied
        const Tx13Filter f13 = b_Tx_GenerateFilterInternalTx(q, copy, r.grid, &rows);
        ok = ok && f13.designOk;
        // Evaluated after the 13-tap design, so the window follows the edge which that design
        // estimated.
        rippleOk = within(pathRipple(f13.post13, r.grid, txWindow(q, r.grid.size())));
    }
    // The caller has cleared both buffers, so points beyond a shorter grid read as 0.
    const std::size_t n = r.grid.size() < kResponsePoints ? r.grid.size() : kResponsePoints;
    castf_get(r.whole, r.grid.data(), n, response);
    std::memcpy(frequency, r.grid.data(), n * sizeof(double));
    return ok && rippleOk;
}

}  // namespace

extern "C" {

// Designs the 21 transmit taps and, on request, the 13 narrow-band taps after them. The 21 taps
// are delivered even when the status is failing, unlike in the receive entry, so callers have to
// look at the status before they use them.
TALVIK_API void selvo_design_filter_tx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t dacRate_Hz,
                                       const uint8_t* interpolation, uint8_t int3sinc3, uint8_t wblpf,
                                       uint8_t design21, uint8_t design13, int32_t* coef21, int32_t* coef21Size,
                                       int32_t* coef13, int32_t* coef13Size, int8_t* status,
                                       double* ripple21_dB, double* ripple13_dB)
{
    int8_t st = kRippleFail;
    // A ripple of -1 means that no 13-tap result exists; it stays so unless design13 is set and
    // the design completes. The 21-tap ripple uses NaN for the same purpose.
    if (ripple13_dB) *ripple13_dB = -1.0;
    if (ripple21_dB) *ripple21_dB = NAN;
    if (coef13) std::memset(coef13, 0, 13 * sizeof(int32_t));
    if (coef13Size) coef13Size[0] = 1, coef13Size[1] = 13;
    if (coef21) std::memset(coef21, 0, 21 * sizeof(int32_t));
    if (coef21Size) coef21Size[0] = 1, coef21Size[1] = 2;
    try {
        if (interpolation == nullptr || coef21 == nullptr || coef13 == nullptr) throw std::invalid_argument("null");
        // Two stages are divided out because the 21-tap filter runs at the converter rate divided
        // by the first two factors. The zero test stands before the division for that reason.
        if (dacRate_Hz != 0 && !anyZero(interpolation) && rateHoldsBand(dacRate_Hz, interpolation, 2, rfBandwidth_Hz)) {
            quillon q = txRecord(analogCorner_Hz, rfBandwidth_Hz, dacRate_Hz, interpolation, int3sinc3, wblpf,
                                 design21, design13);
            // Rows go once added (each is read once), as above.
            StageRowCache rows(false);
            // When the direct sums do not take this grid, the direct flag is false and the whole
            // outcome is replaced by the cascade route, so nothing from the first attempt is mixed
            // in.
            TxDesignOutcome d = Tx_DesignReading(q, rows);
            if (!d.direct) d = txDesignThroughCascades(q, rows);
            const bool ok = d.ok21 && (!q.designMagComp13 || d.ok13);
            if (q.designMagComp13) {
                // A failed 13-tap design leaves the zeros and the 1 by 13 size from the start,
                // while its ripple is still reported.
                if (d.ok13) writeTaps(d.taps13, coef13, 13, coef13Size);
                if (ripple13_dB) *ripple13_dB = d.ripple13;
            }
            writeTaps(d.taps21, coef21, 21, coef21Size);
            if (ripple21_dB) *ripple21_dB = d.ripple21;
            // Only the last filter of the chain is judged: with a 13-tap design a poor 21-tap
            // ripple does not fail the call, although both designs must have succeeded.
            const double judged = q.designMagComp13 ? d.ripple13 : d.ripple21;
            st = (ok && within(judged)) ? 0 : kRippleFail;
        }
    } catch (...) {
        st = kRippleFail;
    }
    if (status) *status = st;
}

// Transmit counterpart of the receive response. The ripple is not computed here: the verdict comes
// complete from whichever of the two routes delivers the curve.
TALVIK_API void selvo_complete_response_tx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t dacRate_Hz,
                                           const uint8_t* interpolation, uint8_t int3sinc3, uint8_t wblpf,
                                           uint8_t design21, uint8_t design13, int8_t* status, double* frequency,
                                           double* response)
{
    int8_t st = kRippleFail;
    try {
        // The null test precedes the clearing, so with one buffer missing the other is cleared in
        // the handler, which tests each pointer separately.
        if (interpolation == nullptr || frequency == nullptr || response == nullptr) throw std::invalid_argument("null");
        std::memset(frequency, 0, kResponsePoints * sizeof(double));
        std::memset(response, 0, kResponsePoints * sizeof(double));
        if (dacRate_Hz != 0 && !anyZero(interpolation)) {
            quillon q = txRecord(analogCorner_Hz, rfBandwidth_Hz, dacRate_Hz, interpolation, int3sinc3, wblpf,
                                 design21, design13);
            q.numPoints = static_cast<double>(kResponsePoints);
            StageRowCache rows(false);
            CompleteResponse direct;
            // The direct route reports through its last argument; if it declines, the cascade
            // route fills the same two buffers and returns the verdict itself.
            const bool ok = Tx_CompleteResponseInto(q, rows, response, frequency, kResponsePoints, direct)
                                ? direct.designOk
                                : txResponseThroughCascades(q, rows, response, frequency);
            st = ok ? 0 : kRippleFail;
        }
    } catch (...) {
        st = kRippleFail;
        if (frequency) std::memset(frequency, 0, kResponsePoints * sizeof(double));
        if (response) std::memset(response, 0, kResponsePoints * sizeof(double));
    }
    if (status) *status = st;
}

// Config-based form of the receive design. Only the status and the taps reach the caller; the
// sizes, ripple and gain go into locals and are dropped.
TALVIK_API int8_t selvo_generate_rx_compmag_filter(const rx_mag_comp_filter_config* c, int32_t* coef21,
                                                   int32_t* coef13)
{
    filterdesigner_initialize();
    int8_t st = kRippleFail;
    int32_t size21[2], size13[2];
    double ripple = 0.0, gain = 0.0;
    // A null config returns 255 (-1) without touching the tap arrays, so they keep whatever the
    // caller had in them. The default taps are written only once the inner entry is reached.
    if (c != nullptr) {
        selvo_design_filter_rx(static_cast<uint32_t>(c->analogFilterCorner_Hz), c->rfChannelBandwidth_Hz,
                               static_cast<uint32_t>(c->adcRate_Hz), c->isHighPowerAdc, c->isTiaFilter,
                               c->decimations, c->hb012, c->hb34, c->hb56, c->isWblpfEnabled, c->magCompPosition,
                               c->isMagComp13Enabled, coef21, size21, coef13, size13, &st, &ripple, &gain);
    }
    filterdesigner_terminate();
    return st;
}

// As the receive form above: the sizes and both ripples are dropped, and a null config leaves the
// tap arrays untouched.
TALVIK_API int8_t selvo_generate_tx_compmag_filter(const tx_mag_comp_filter_config* c, int32_t* coef21,
                                                   int32_t* coef13)
{
    filterdesigner_initialize();
    int8_t st = kRippleFail;
    int32_t size21[2], size13[2];
    double r21 = 0.0, r13 = 0.0;
    if (c != nullptr) {
        // The select flag is reduced to 0 or 1 because the stage tables react to exactly 1; the
        // inner entry would pass a 2 through unchanged.
        selvo_design_filter_tx(static_cast<uint32_t>(c->analogFilterCorner_Hz), c->rfChannelBandwidth_Hz,
                               static_cast<uint32_t>(c->dacRate_Hz),
                               c->interpolations, c->int3sinc3Select ? 1 : 0, c->isWblpfEnabled,
                               c->isMagComp21Enabled, c->isMagComp13Enabled, coef21, size21, coef13, size13, &st,
                               &r21, &r13);
    }
    filterdesigner_terminate();
    return st;
}

// Mind the order of the buffers: here the response comes before the frequency, while the inner
// entry takes the frequency first. Both are double pointers, so the compiler would not notice a
// swap.
TALVIK_API int8_t selvo_generate_rx_complete_response(const rx_mag_comp_filter_config* c, double* response,
                                                      double* frequency)
{
    filterdesigner_initialize();
    int8_t st = kRippleFail;
    if (c != nullptr) {
        selvo_complete_response_rx(static_cast<uint32_t>(c->analogFilterCorner_Hz), c->rfChannelBandwidth_Hz,
                                   static_cast<uint32_t>(c->adcRate_Hz), c->isHighPowerAdc, c->isTiaFilter,
                                   c->decimations, c->hb012, c->hb34, c->hb56, c->isWblpfEnabled,
                                   c->magCompPosition, c->isMagComp13Enabled, &st, frequency, response);
    }
    filterdesigner_terminate();
    return st;
}

// The buffers are in the same order as in the receive form, response first, and are exchanged in
// the inner call. A null config leaves both untouched.
TALVIK_API int8_t selvo_generate_tx_complete_response(const tx_mag_comp_filter_config* c, double* response,
                                                      double* frequency)
{
    filterdesigner_initialize();
    int8_t st = kRippleFail;
    if (c != nullptr) {
        selvo_complete_response_tx(static_cast<uint32_t>(c->analogFilterCorner_Hz), c->rfChannelBandwidth_Hz,
                                   static_cast<uint32_t>(c->dacRate_Hz), c->interpolations,
                                   c->int3sinc3Select ? 1 : 0, c->isWblpfEnabled, c->isMagComp21Enabled,
                                   c->isMagComp13Enabled, &st, frequency, response);
    }
    filterdesigner_terminate();
    return st;
}

}  // extern "C"

// ---- receive programmable FIR ----

namespace {

// Analog corner used for the programmable FIR model in place of the caller's value.
constexpr double kPfirCorner_Hz = 38000000.0;

// The outputs of an unusable call: taps and curves 0, ripple NaN.
void pfirUnusable(int32_t* coef, double* ripple, double* withPfir, double* withoutPfir, double* frequency)
{
    // Each pointer is tested because this also runs when one of them being null is the very reason
    // for the call. Non-null buffers must hold 128 taps or kResponsePoints values.
    if (coef) std::memset(coef, 0, 128 * sizeof(int32_t));
    if (ripple) *ripple = NAN;
    for (double* b : {withPfir, withoutPfir, frequency})
        if (b) std::memset(b, 0, kResponsePoints * sizeof(double));
}

// NaN fails the comparison and infinity the second test, so only usable weights pass.
bool positiveNumber(double v) { return v > 0.0 && std::isfinite(v); }

// Double to single precision as the hardware rounds, without the undefined
// cast of a finite value beyond the float range: those become FLT_MAX or
// infinity by the same round-to-nearest rule.
float narrow(double v)
{
    const double top = std::numeric_limits<float>::max();             // 2^128 - 2^104
    const double overflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);  // halfway to 2^128: infinity
    // Infinities and NaN skip this branch, since float can represent them and the plain cast below
    // is defined for them.
    if (std::fabs(v) > top && std::isfinite(v)) {
        // The tie itself goes to infinity, as round-to-nearest-even does. A value just above the
        // float maximum stays at the maximum, while 1e39 lies past the halfway point and becomes
        // infinity.
        const float mag = std::fabs(v) >= overflow ? HUGE_VALF : std::numeric_limits<float>::max();
        return v < 0.0 ? -mag : mag;
    }
    return static_cast<float>(v);
}

}  // namespace

extern "C" {

// Designs the 128 receive taps and returns the curves with and without them. The status here is 0
// or 1, not the 252 to 255 codes of the compensation entries, and every output pointer except
// status is required.
TALVIK_API void selvo_design_filter_pfir_rx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t adcRate_Hz,
                                            uint8_t isHighPower, uint8_t isTia, const uint8_t* decimation,
                                            float pfirPassband_Hz, float pfirStopband_Hz, float reserved1,
                                            float reserved2, float pfirPassbandWeight, float pfirStopbandWeight,
                                            uint8_t hb012, uint8_t hb34, uint8_t hb56, uint8_t wblpf,
                                            uint8_t compensationPosition, uint8_t* status, int32_t coef[128],
                                            double* passbandRipple_dB, double* withPfir_dB,
                                            double* withoutPfir_dB, double* frequency_Hz)
{
    // The model's corner and wideband setting are fixed; these arguments and
    // the reserved values do not enter.
    (void)analogCorner_Hz;
    (void)reserved1;
    (void)reserved2;
    (void)wblpf;
    uint8_t st = 1;
    try {
        const double wPass = pfirPassbandWeight, wStop = pfirStopbandWeight;
        // The null test on the factors has to stand before anyZero in this chain, which reads
        // them. Any hit resets the outputs that exist and leaves the status at 1.
        if (decimation == nullptr || coef == nullptr || passbandRipple_dB == nullptr || withPfir_dB == nullptr ||
            withoutPfir_dB == nullptr || frequency_Hz == nullptr || adcRate_Hz == 0 || anyZero(decimation) ||
            (compensationPosition != 1 && compensationPosition != 2) || !positiveNumber(wPass) ||
            !positiveNumber(wStop)) {
            pfirUnusable(coef, passbandRipple_dB, withPfir_dB, withoutPfir_dB, frequency_Hz);
        } else {
            PFIRDesigner p;
            // The wideband flag and the 13-tap flag are passed as 0, so the model ignores the
            // caller's wideband setting and never includes the narrow-band compensation.
            p.model = rxRecord(static_cast<uint32_t>(kPfirCorner_Hz), rfBandwidth_Hz, adcRate_Hz, isHighPower,
                               isTia, decimation, hb012, hb34, hb56, 0, compensationPosition, 0);
            // These fields replace the defaults of the record and must be set before the designer
            // runs on it.
            p.model.numPoints = static_cast<double>(kResponsePoints);
            p.model.outOfBandLimit_dB = 0.0;
            p.model.stopbandThreshold_dB = 10.0;
            p.pfirPassbandEdge_Hz = pfirPassband_Hz;
            p.pfirStopbandEdge_Hz = pfirStopband_Hz;
            p.pfirPassbandWeight = wPass;
            p.pfirStopbandWeight = wStop;
            // The three curves go straight into the caller's buffers, whereas the taps and the
            // ripple stay in out until the designer has returned.
            PfirOutputs out;
            out.withPfir = withPfir_dB;
            out.withoutPfir = withoutPfir_dB;
            out.frequency = frequency_Hz;
            StageRowCache rows(false);
            PFIRDesigner_DesignRXPFIR(p, out, &rows);
            std::memcpy(coef, out.coef, sizeof out.coef);
            *passbandRipple_dB = out.ripple;
            // The taps and curves are delivered either way; a status of 1 with a finite ripple
            // means that the design ran but missed the ripple limit.
            st = within(out.ripple) ? 0 : 1;
        }
    } catch (...) {
        st = 1;
        // Wipes curves the designer may have begun to write, so an exception looks to the caller
        // just like unusable arguments.
        pfirUnusable(coef, passbandRipple_dB, withPfir_dB, withoutPfir_dB, frequency_Hz);
    }
    if (status) *status = st;
}

// Config-based form of the FIR design. The spec's values pass through narrow because the inner
// entry takes floats, and a plain cast of a value like 1e39 would be undefined.
TALVIK_API int8_t selvo_design_rx_pfir(const rx_mag_comp_filter_config* c, const rx_pfir_design_spec* pfir,
                                       int32_t coef[128], double* passbandRipple_dB, double* withPfir_dB,
                                       double* withoutPfir_dB, double* frequency_Hz)
{
    filterdesigner_initialize();
    uint8_t st = 1;
    if (c != nullptr && pfir != nullptr) {
        selvo_design_filter_pfir_rx(static_cast<uint32_t>(c->analogFilterCorner_Hz), c->rfChannelBandwidth_Hz,
                                    static_cast<uint32_t>(c->adcRate_Hz), c->isHighPowerAdc, c->isTiaFilter,
                                    c->decimations, narrow(pfir->passbandEdge_Hz), narrow(pfir->stopbandEdge_Hz),
                                    narrow(pfir->reserved1), narrow(pfir->reserved2), narrow(pfir->passbandWeight),
                                    narrow(pfir->stopbandWeight), c->hb012, c->hb34, c->hb56,
                                    c->isWblpfEnabled, c->magCompPosition, &st, coef, passbandRipple_dB,
                                    withPfir_dB, withoutPfir_dB, frequency_Hz);
    } else {
        // The inner entry is not reached without both structures, so the outputs are reset here;
        // the compensation forms above leave theirs alone in that case.
        pfirUnusable(coef, passbandRipple_dB, withPfir_dB, withoutPfir_dB, frequency_Hz);
    }
    filterdesigner_terminate();
    // Maps the 0 or 1 of the inner entry to the 0 or -1 of this interface.
    return st == 0 ? 0 : -1;
}

// ---- transmit validation ----

TALVIK_API void selvo_validate_path_tx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t dacRate_Hz,
                                       const uint8_t* interpolation, uint8_t int3sinc3, uint8_t wblpf,
                                       uint8_t compensationEnable, uint8_t isNarrowband, const int32_t coef21[21],
                                       const int32_t coef13[13], uint8_t searchGrid, double* passbandRipple_dB,
                                       double* nbPassbandRipple_dB, uint8_t* status)
{
    uint8_t st = 1;
    // The narrow-band ripple is -1 when it was not asked for and NaN when it was asked for but
    // could not be computed.
    double ripple = NAN, nbRipple = isNarrowband ? NAN : -1.0;
    try {
        if (interpolation != nullptr && coef21 != nullptr && coef13 != nullptr && passbandRipple_dB != nullptr &&
            nbPassbandRipple_dB != nullptr && dacRate_Hz != 0 && !anyZero(interpolation)) {
            // The isNarrowband argument takes the place of design13, so it decides below whether
            // the 13 taps are applied and judged.
            quillon q = txRecord(analogCorner_Hz, rfBandwidth_Hz, dacRate_Hz, interpolation, int3sinc3, wblpf,
                                 compensationEnable, isNarrowband);
            // The search grid is 32 times finer: at 1.6 GHz its bins are about 3052 Hz wide
            // instead of 97656.25 Hz.
            q.numPoints = static_cast<double>(searchGrid ? 524288 : kDesignPoints);
            StageRowCache rows;
            TxPathResponses r = Tx_GenerateResponsesTx(q, rows);
            const std::size_t n = r.grid.size();
            if (q.isMagComp21Enabled == 1.0) {
                double t21[21];
                // The given integers are used as they are, without scaling, as the b_castfappend
                // calls below expect them in a double array.
                for (int i = 0; i < 21; ++i) t21[i] = coef21[i];
                // Rate at which the 21 taps run: 1.6 GHz with leading factors 2 and 4 gives 200
                // MHz.
                const double rate = static_cast<double>(dacRate_Hz) /
                                    static_cast<double>(static_cast<uint32_t>(interpolation[0]) * interpolation[1]);
                // The taps go onto both cascades, since r.whole feeds the narrow-band trail and
                // the search-grid ripple, and r.post the ordinary ripple. This must precede the
                // trail below, or the narrow-band path would lack the 21 taps.
                b_castfappend(r.whole, t21, 21, rate, rows);
                b_castfappend(r.post, t21, 21, rate, rows);
            }
            const castf* judged = &r.post;
            // Declared outside the branch because judged may point to it afterwards. Within this
            // block the name hides the function narrow.
            castf narrow;
            if (q.designMagComp13) {
                double rate13 = 0.0;
                // Also returns, through rate13, the rate at which the 13 taps run; both the edge
                // estimate and the append below need it.
                narrow = Tx_NarrowbandTrail(q, r.whole, rate13);
                q.passbandThreshold_dB = 0.2;
                q.stopbandThreshold_dB = 15.0;
                // The edges are estimated on the path before the 13 taps are added, with the
                // thresholds set just above, so the append has to stay after this call.
                const EdgeEstimate e = FilterDesigner_estimateTransi(q, castf_get(narrow, r.grid), rate13,
                                                                     q.converterRate_Hz, q.rfChannelBandwidth_Hz);
                q.estimatedPassbandBin = e.passbandBin;
                // Bin 0 stands for a path in which no stopband was found.
                q.estimatedStopbandBin = e.hasStopband ? e.stopbandBin : 0.0;
                double t13[13];
                for (int i = 0; i < 13; ++i) t13[i] = coef13[i];
                b_castfappend(narrow, t13, 13, rate13, rows);
                nbRipple = pathRipple(narrow, r.grid, txWindow(q, n));
                judged = &narrow;
            }
            if (searchGrid) {
                const double bin = q.converterRate_Hz / q.numPoints;
                // On the search grid the ripple is taken over half the channel bandwidth of
                // r.whole, not over the estimated passband, and judged is not used.
                ripple = pathRipple(r.whole, r.grid, windowOf(q.rfChannelBandwidth_Hz / 2.0, bin, n, false));
            } else {
                ripple = pathRipple(*judged, r.grid, txWindow(q, n));
            }
            // With the narrow-band stage on, only its ripple decides; the other ripple is reported
            // but does not affect the status.
            st = within(q.designMagComp13 ? nbRipple : ripple) ? 0 : 1;
        }
    } catch (...) {
        st = 1;
        // Restores the starting values, so a ripple computed before the exception is not handed
        // out with a failing status.
        ripple = NAN;
        nbRipple = isNarrowband ? NAN : -1.0;
    }
    if (passbandRipple_dB) *passbandRipple_dB = ripple;
    if (nbPassbandRipple_dB) *nbPassbandRipple_dB = nbRipple;
    if (status) *status = st;
}

// Config-based form of the transmit validation. It passes searchGrid as 1, so callers get the
// 524288-point grid and the ripple over half the channel bandwidth.
TALVIK_API int8_t selvo_validate_design_tx(const tx_mag_comp_filter_config* c, const int32_t coef21[21],
                                           const int32_t coef13[13], double* ripple21_dB, double* ripple13_dB)
{
    filterdesigner_initialize();
    uint8_t st = 1;
    if (c != nullptr) {
        selvo_validate_path_tx(static_cast<uint32_t>(c->analogFilterCorner_Hz), c->rfChannelBandwidth_Hz,
                               static_cast<uint32_t>(c->dacRate_Hz), c->interpolations, c->int3sinc3Select ? 1 : 0,
                               c->isWblpfEnabled, c->isMagComp21Enabled, c->isMagComp13Enabled, coef21, coef13, 1,
                               ripple21_dB, ripple13_dB, &st);
    } else {
        // With no config the narrow-band flag is unknown, so the 13-tap ripple reads -1, as if
        // that stage had not been requested.
        if (ripple21_dB) *ripple21_dB = NAN;
        if (ripple13_dB) *ripple13_dB = -1.0;
    }
    filterdesigner_terminate();
    return st == 0 ? 0 : -1;
}

}  // extern "C"
