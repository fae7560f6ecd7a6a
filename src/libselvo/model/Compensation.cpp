/*
 * Turns a path response in dB into a filter that flattens it. An estimate first scans the row for
 * the bins where the deviation reaches two thresholds and derives a passband count and a stopband
 * start from them. Those edges, or the record's default ones, then become target points for the
 * equiripple solver. The record carries state between the steps: thresholds are written before the
 * estimate reads them, and the estimated edge stays there for the transmit ripple window. A partly
 * computed row is reported through a flag instead of being read past its end.
 */
#include "model/Compensation.h"

#include <cmath>

#include "model/Remez.h"
#include "model/Rounding.h"

namespace selvo {

namespace {

// First 1-based index i with |h[i-1]| >= threshold; 0 when none.
std::size_t firstAtLeast(const double* h, std::size_t n, double threshold)
{
    // Peaks and dips count alike because the magnitude of the dB value is compared; a NaN fails
    // the comparison and is passed over.
    for (std::size_t i = 0; i < n; ++i)
        if (std::fabs(h[i]) >= threshold) return i + 1;
    return 0;
}

}  // namespace

EdgeEstimate FilterDesigner_estimateTransi(quillon& q, const std::vector<double>& h, double filterRate,
                                           double dacRate, double bandwidth)
{
    return FilterDesigner_estimateTransi(q, h.data(), h.size(), filterRate, dacRate, bandwidth);
}

namespace {

// The estimate on the first `ready` of n values; `past` when its scans would
// have gone on beyond them.
EdgeEstimate estimateWithin(quillon& q, const double* h, std::size_t n, std::size_t ready, double filterRate,
                            double dacRate, double bandwidth, bool& past)
{
    if (ready > n) ready = n;
    const double d = dacRate / q.numPoints;
    const double b = std::floor((filterRate / 2.0) / d);
    const double w = std::floor((bandwidth / 2.0) / d);
    const double l = std::floor(50000000.0 / d);
    const std::size_t pi = firstAtLeast(h, ready, q.passbandThreshold_dB);
    // A miss in a partial row proves nothing about the rest, so it is flagged; the numbers
    // computed below are then provisional.
    if (pi == 0 && ready < n) past = true;
    bool hasP = pi != 0;
    double p = static_cast<double>(pi);
    // The passband covers at least half the channel bandwidth when the filter's half rate lies
    // beyond it. With b = 100, w = 40 and a crossing at 30, p becomes 40.
    if (b > w) {
        p = hasP ? std::max(p, w) : w;
        hasP = true;
    }
    EdgeEstimate e;
    bool hasS = false;
    double s = 0.0;
    if (hasP) {
        // Three quarters of the way from p to b: 40 + floor(180 / 4) = 85. A stopband crossing at
        // 70 would lower it to 70 below.
        s = p + std::floor(3.0 * (b - p) / 4.0);
        hasS = true;
    }
    const std::size_t k = firstAtLeast(h, ready, q.stopbandThreshold_dB);
    if (k == 0 && ready < n) past = true;
    if (k != 0) {
        s = hasS ? std::min(s, static_cast<double>(k)) : static_cast<double>(k);
        hasS = true;
    }
    // Past the 50 MHz bin only the passband count is replaced; s keeps its value.
    if (hasS && s > l) {
        p = l;
        hasP = true;
    }
    if (hasP) e.passbandBin.assign(1, p);
    e.hasStopband = hasS;
    e.stopbandBin = s;
    // Cleared first so no edge of an earlier design survives; an empty list makes the transmit
    // ripple window fall back to 50 MHz.
    q.estimatedPassbandEdge_Hz.clear();
    if (hasP) q.estimatedPassbandEdge_Hz.push_back(p * d);
    return e;
}

}  // namespace

EdgeEstimate FilterDesigner_estimateTransi(quillon& q, const double* h, std::size_t n, double filterRate,
                                           double dacRate, double bandwidth)
{
    bool past = false;
    return estimateWithin(q, h, n, n, filterRate, dacRate, bandwidth, past);
}

CompensationDesign designAgainstPath(const quillon& q, const std::vector<double>& h, double filterRate,
                                     double passbandCount, double stopbandStart, std::size_t numTaps,
                                     double gridStep)
{
    return designAgainstPath(q, h.data(), h.size(), filterRate, passbandCount, stopbandStart, numTaps, gridStep);
}

CompensationDesign designAgainstPath(const quillon& q, const double* h, std::size_t size, double filterRate,
                                     double passbandCount, double stopbandStart, std::size_t numTaps,
                                     double gridStep)
{
    CompensationDesign out;
    const double d = q.converterRate_Hz / q.numPoints;
    const double b = std::floor((filterRate / 2.0) / d);
    // Written as a negation so that a NaN bin also returns, with ok false and no taps.
    if (!(b >= 1.0) || !std::isfinite(b)) return out;
    // Bins past the response row have no target; the lists stop there.
    const std::size_t last = size == 0 ? 0 : size - 1;
    const std::size_t pCount = clampCount(passbandCount, last + 1);
    RemezSpec s;
    s.numTaps = numTaps;
    s.gridStep = gridStep;
    for (std::size_t k = 0; k < pCount; ++k) {
        // The target is the inverse linear gain: -20 dB gives g = 0.1 and a desired value of 10
        // times passbandGain.
        const double g = std::pow(10.0, h[k] / 20.0);
        s.pointFreq.push_back(static_cast<double>(k) / b);
        s.pointDesired.push_back(std::fabs(1.0 / g) * q.passbandGain);
        s.pointWeight.push_back(q.designPassbandWeight);
    }
    // A start of minus infinity would never advance in the loop, so non-finite and negative starts
    // add no stopband points.
    if (stopbandStart >= 0.0 && std::isfinite(stopbandStart)) {
        const double stopEnd = std::min(b, static_cast<double>(last));
        for (double k = stopbandStart; k <= stopEnd; k += 1.0) {
            s.pointFreq.push_back(k / b);
            s.pointDesired.push_back(q.stopbandLevel * 0.0);
            s.pointWeight.push_back(q.designStopbandWeight);
        }
    }
    // On this scale 1.0 is bin b. For b = 100, 40 passband bins and a start at 85, the edges are
    // 0, 0.39, 0.85 and 1.
    s.bandEdges = {0.0, (passbandCount - 1.0) / b, stopbandStart / b, 1.0};
    const RemezResult r = remezDesign(s);
    out.ok = r.ok;
    out.taps = r.taps;
    return out;
}

CompensationDesign FilterDesigner_DesignCompensa(quillon& q, const std::vector<double>& h, double filterRate,
                                                 std::size_t numTaps)
{
    return FilterDesigner_DesignCompensa(q, h.data(), h.size(), filterRate, numTaps);
}

CompensationDesign FilterDesigner_DesignCompensa(quillon& q, const double* h, std::size_t n, double filterRate,
                                                 std::size_t numTaps)
{
    bool past = false;
    return FilterDesigner_DesignCompensa(q, h, n, filterRate, numTaps, n, past);
}

CompensationDesign FilterDesigner_DesignCompensa(quillon& q, const double* h, std::size_t n, double filterRate,
                                                 std::size_t numTaps, std::size_t ready, bool& readPast)
{
    readPast = false;
    // Must precede the estimate, which takes both thresholds from the record.
    q.passbandThreshold_dB = 0.2;
    q.stopbandThreshold_dB = 15.0;
    const EdgeEstimate e =
        estimateWithin(q, h, n, ready, filterRate, q.converterRate_Hz, q.rfChannelBandwidth_Hz, readPast);
    // By now the thresholds and estimatedPassbandEdge_Hz are already overwritten, while the two
    // bin fields still hold their earlier values.
    if (readPast) return {};
    q.estimatedPassbandBin = e.passbandBin;
    q.estimatedStopbandBin = e.hasStopband ? e.stopbandBin : 0.0;
    const double d = q.converterRate_Hz / q.numPoints;
    double s = std::ceil(q.defaultStopbandEdge_Hz / d);
    // Keeps the passband below the stopband: edges at 20.4 and 20.0 bins give s = 20 and p = 19.
    double p = std::min(std::floor(q.defaultPassbandEdge_Hz / d), s - 1.0);
    // Without a passband estimate the default edges stand.
    if (q.useEstimatedEdges && !e.passbandBin.empty() && e.hasStopband) {
        s = e.stopbandBin;
        p = e.passbandBin[0];
    }
    // The design reads the first p values (as many as the row holds).
    if (n > 0 && clampCount(p, n) > ready) {
        readPast = true;
        return {};
    }
    const double step = numTaps == 13 ? 1.0 / 96.0 : 1.0 / 160.0;
    return designAgainstPath(q, h, n, filterRate, p, s, numTaps, step);
}

std::vector<double> quantiseCompensation(const std::vector<double>& taps)
{
    std::vector<double> q(taps.size());
    // Ties round upwards, so -2.5 becomes -2. Nothing saturates here: a tap of 1.0 yields 32768.
    for (std::size_t i = 0; i < taps.size(); ++i) q[i] = std::floor(taps[i] * 32768.0 + 0.5);
    return q;
}

}  // namespace selvo
