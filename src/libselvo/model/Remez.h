#ifndef SELVO_MODEL_REMEZ_H
#define SELVO_MODEL_REMEZ_H

// Parks-McClellan equiripple design of even-symmetric FIR filters of odd or
// even length. The desired response and the weight are given as point lists
// (normalised frequency, 1 = half the filter rate) interpolated linearly onto
// a dense grid built band by band.
//
// Conventions of the classic program where the method leaves a choice:
//  - band edges are clipped to [0, 1]; a band left empty or crossed (lo > hi)
//    gets no points, so the grid never holds more than a few points per step;
//  - a band [lo, hi] gets round((hi - lo) / step) points from lo in steps of
//    `step`, the last one moved onto hi; a band that would get fewer than 11
//    points gets 11 evenly spaced ones instead; repeated points are dropped;
//  - for an even length the response is zero at 1, so grid points at 1 are
//    moved to 1 - step;
//  - the initial extremal set is r + 1 points spread evenly over the grid
//    indices (r = number of cosine coefficients);
//  - the exchange stops when the extremal errors agree within 1e-4 of the
//    largest (the final set's solution is the result). It also stops when the
//    largest weighted error falls below a numerical floor (1e-12 of the
//    largest weighted target), when the exchange finds no new alternating
//    set, or after 250 iterations. Long filters with wide transitions reach
//    errors near the precision of the barycentric form, where the exchange
//    stalls on rounding noise long before the 1e-4 test holds. A stalled
//    design is restarted from the extrema of a weighted least-squares design
//    (well-conditioned, its error alternating nearly where the optimum's
//    does); the result is the best of the two runs' best iterates and the
//    least-squares design, judged by the largest weighted error of their
//    taps on the dense grid;
//  - surplus extrema: neighbours of equal sign keep the larger; then, smallest
//    first, an end extremum is dropped, an inner one together with the
//    smaller of its neighbours; with one surplus the smaller end goes.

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

enum class RemezStop { Converged, Floor, NoNewSet, Singular, IterationCap };

struct RemezResult {
    bool ok = false;  // false: degenerate bands (no usable grid) or no solvable set
    std::vector<double> taps;
    RemezStop stop = RemezStop::Singular;
    double deviation = 0.0;  // weighted error level of the returned iterate's set
    double maxError = 0.0;   // its largest weighted error on the dense grid
    int iterations = 0;
};

RemezResult remezDesign(const RemezSpec& bands);

// Linear interpolation of a point list at x, held constant beyond its ends.
double interpolatePoints(const std::vector<double>& xs, const std::vector<double>& ys, double x);

}  // namespace selvo

#endif
