#ifndef SELVO_MODEL_PATHMODELS_H
#define SELVO_MODEL_PATHMODELS_H

// Whole-path models of a receive and a transmit path as cascades, with their
// magnitude-compensation filters designed into them.

#include <vector>

#include "model/Castf.h"
#include "model/Quillon.h"

namespace selvo {

class RealDft;

// ---- receive ----

struct RxPathResponses {
    castf path;  // front end, ADC, then the fixed stages
    std::vector<double> grid;
    castf cascadeToPosition1;
    castf cascadeToPosition2;
};

struct RxCompensation {
    bool designOk = false;     // the equiripple design converged
    castf compensatedPath;     // path + 21-tap filter at `rate`
    castf compensatedLeading;  // leading cascade + 21-tap filter
    double rate = -1.0;
    std::vector<double> taps21{0.0, 0.0};
    std::vector<double> analogSum;
    double rate13 = 0.0;
    std::vector<double> taps13{0.0, 0.0};
};

RxPathResponses Rx_GenerateResponsesRx(const quillon& q, RealDft* dft = nullptr);
RxCompensation Rx_GenerateFilterInternalRx(quillon& q, const RxPathResponses& r);

// The fixed 13-tap compensation filter for SCIC factor m (2 .. 10), listed
// integers (each filter sums to about 65536).
bool fixed13TapFilter(double m, double (&taps)[13]);

// ---- transmit ----

struct TxPathResponses {
    castf whole;  // fixed stages, DAC, baseband (then the compensation filters)
    std::vector<double> grid;
    castf post;  // stages after the 21-tap filter, DAC, baseband
};

struct TxFilter {
    bool designOk = true;  // false: a design was attempted and failed
    double rate = 0.0;
    std::vector<double> taps{0.0, 0.0};
};

struct Tx13Filter {
    bool designOk = false;
    castf post13;
    double rate = 0.0;
    std::vector<double> taps;
};

TxPathResponses Tx_GenerateResponsesTx(const quillon& q, RealDft* dft = nullptr);
TxFilter Tx_GenerateFilterInternalTx(quillon& q, TxPathResponses& r);
Tx13Filter b_Tx_GenerateFilterInternalTx(quillon& q, castf& whole, const std::vector<double>& grid);

// Largest minus smallest of the cascade's response over the first `count`
// grid points (NaN skipped); NaN when the window is empty or all NaN.
double pathRipple(const castf& c, const std::vector<double>& grid, std::size_t count);
double rowRipple(const std::vector<double>& v, std::size_t count);

// The trailing stages of the whole transmit cascade that the narrow-band
// 13-tap filter works against: the present stages among the first twelve
// positions, the 21-tap filter when designed, DAC and baseband (k stages,
// at most all of them). `rate` receives the narrow-band rate.
castf Tx_NarrowbandTrail(const quillon& q, const castf& whole, double& rate);

}  // namespace selvo

#endif
