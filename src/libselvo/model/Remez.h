#ifndef SELVO_MODEL_REMEZ_H
#define SELVO_MODEL_REMEZ_H

// Parks-McClellan equiripple design of even-symmetric FIR filters of odd or
// even length. The desired response and the weight are given as point lists
// (normalised frequency, 1 = half the filter rate) interpolated linearly onto
// a dense grid built band by band.
//
// Conventions of the classic program where the method leaves a choice:
//  - a band [lo, hi] gets round((hi - lo) / step) points from lo in steps of
//    `step`, the last one moved onto hi; a band that would get fewer than 11
//    points gets 11 evenly spaced ones instead; a crossed band (lo > hi) gets
//    none;
//  - for an even length the response is zero at 1, so a grid point at 1 is
//    moved to 1 - step;
//  - the initial extremal set is r + 1 points spread evenly over the grid
//    indices (r = number of cosine coefficients);
//  - the exchange stops when the extremal errors agree within 1e-4 of the
//    largest, and gives up after 250 iterations;
//  - surplus extrema: neighbours of equal sign keep the larger, then the
//    smaller end is dropped until r + 1 remain.

#include <cstddef>
#include <vector>

namespace selvo {

struct RemezSpec {
    std::size_t numTaps = 0;
    std::vector<double> bandEdges;  // pairs (lo, hi), normalised to [0, 1]
    std::vector<double> pointFreq;  // increasing
    std::vector<double> pointDesired;
    std::vector<double> pointWeight;
    double gridStep = 0.0;  // dense-grid step, normalised
};

struct RemezResult {
    bool ok = false;  // false: degenerate bands or no convergence
    std::vector<double> taps;
    double deviation = 0.0;  // final weighted error level
    int iterations = 0;
};

RemezResult remezDesign(const RemezSpec& bands);

// Linear interpolation of a point list at x, held constant beyond its ends.
double interpolatePoints(const std::vector<double>& xs, const std::vector<double>& ys, double x);

}  // namespace selvo

#endif
