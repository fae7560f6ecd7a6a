#ifndef SELVO_MODEL_COMPENSATION_H
#define SELVO_MODEL_COMPENSATION_H

// Magnitude-compensation design: edge estimate of a path response and the
// equiripple design of the 21- or 13-tap filter that flattens it.

#include <cmath>
#include <cstddef>
#include <vector>

#include "model/Quillon.h"

namespace selvo {

struct EdgeEstimate {
    std::vector<double> passbandBin;  // 0 or 1 value: 1-based count of passband bins
    bool hasStopband = false;
    double stopbandBin = 0.0;
};

// Transmit edge estimate on H (dB, record grid) for a filter at rate R.
// Writes estimatedPassbandEdge_Hz.
EdgeEstimate FilterDesigner_estimateTransi(quillon& q, const std::vector<double>& h, double filterRate,
                                           double dacRate, double bandwidth);
EdgeEstimate FilterDesigner_estimateTransi(quillon& q, const double* h, std::size_t n, double filterRate,
                                           double dacRate, double bandwidth);

struct CompensationDesign {
    bool ok = false;            // false: the equiripple design failed
    std::vector<double> taps;   // real taps (numTaps values when ok)
};

// Equiripple design against the inverse of H over bins 0 .. p-1 and zero over
// bins s .. B (B = bin of half the filter rate), frequencies normalised by B.
CompensationDesign designAgainstPath(const quillon& q, const std::vector<double>& h, double filterRate,
                                     double passbandCount, double stopbandStart, std::size_t numTaps,
                                     double gridStep);
// The same on a response of `size` bins of which only those the design reads
// need hold values: the first min(passbandCount, size).
CompensationDesign designAgainstPath(const quillon& q, const double* h, std::size_t size, double filterRate,
                                     double passbandCount, double stopbandStart, std::size_t numTaps,
                                     double gridStep);

// Transmit members: thresholds 0.2 / 15, edge estimate, design. When the
// estimate finds no passband the record's default edges are used.
CompensationDesign FilterDesigner_DesignCompensa(quillon& q, const std::vector<double>& h, double filterRate,
                                                 std::size_t numTaps);
CompensationDesign FilterDesigner_DesignCompensa(quillon& q, const double* h, std::size_t n, double filterRate,
                                                 std::size_t numTaps);
// The same on a row of which only the first `ready` values are computed:
// `readPast` (and no design) when the estimate or the design would read
// further; the record's estimate fields are then to be written again by a
// run on the whole row.
CompensationDesign FilterDesigner_DesignCompensa(quillon& q, const double* h, std::size_t n, double filterRate,
                                                 std::size_t numTaps, std::size_t ready, bool& readPast);
inline CompensationDesign c_FilterDesigner_DesignCompensa(quillon& q, const std::vector<double>& h, double rate)
{
    return FilterDesigner_DesignCompensa(q, h, rate, 21);
}
inline CompensationDesign d_FilterDesigner_DesignCompensa(quillon& q, const std::vector<double>& h, double rate)
{
    return FilterDesigner_DesignCompensa(q, h, rate, 13);
}
inline CompensationDesign e_FilterDesigner_DesignCompensa(quillon& q, const std::vector<double>& h, double rate)
{
    return FilterDesigner_DesignCompensa(q, h, rate, 21);
}
inline CompensationDesign f_FilterDesigner_DesignCompensa(quillon& q, const std::vector<double>& h, double rate)
{
    return FilterDesigner_DesignCompensa(q, h, rate, 13);
}

// The pass test of every designed or checked path: a ripple passes when it
// is a number not above 0.1 dB (NaN, an unmeasurable ripple, fails).
inline bool rippleWithinLimit(double ripple_dB) { return std::isfinite(ripple_dB) && ripple_dB <= 0.1; }

// floor(h * 32768 + 0.5) for every tap.
std::vector<double> quantiseCompensation(const std::vector<double>& taps);

}  // namespace selvo

#endif
