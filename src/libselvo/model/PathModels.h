#ifndef SELVO_MODEL_PATHMODELS_H
#define SELVO_MODEL_PATHMODELS_H

// Whole-path models of a receive and a transmit path as cascades, with their
// magnitude-compensation filters designed into them.

#include <vector>

#include "model/Castf.h"
#include "model/FrontEnd.h"
#include "model/Quillon.h"

namespace selvo {

class RealDft;
class StageRowCache;

// ---- receive ----

struct RxPathResponses {
    castf path;  // front end, ADC, then the fixed stages
    std::vector<double> grid;
    castf cascadeToPosition1;
    castf cascadeToPosition2;
    AnalogPair analog;       // the front-end and ADC rows as functions
    bool analogRows = true;  // false: the path's first two rows are not built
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
// With the stage rows from a call's cache; `analogRows` false leaves the two
// analog rows unbuilt (the design reads only a prefix of them, evaluated
// on demand; Rx_BuildAnalogRows builds them when the whole path is read).
RxPathResponses Rx_GenerateResponsesRx(const quillon& q, StageRowCache& rows, bool analogRows);
void Rx_BuildAnalogRows(const quillon& q, RxPathResponses& r);

// Which compensated cascades the design builds (each costs a row).
enum RxCompensated : unsigned { kRxCompensatedPath = 1u, kRxCompensatedLeading = 2u, kRxCompensatedBoth = 3u };

// What the receive design needs before it reads the path, from the record
// and the grid size n: its rate, the estimated edges (written into q), and
// how many response bins it reads (`prefix`).
struct RxDesignPlan {
    std::size_t leadingPositions = 0;  // 2 or 5; 0: no compensation position
    double rate = -1.0;
    double m = 0.0, sp = 0.0, pp = 0.0;
    std::size_t prefix = 0;
};
RxDesignPlan rxDesignPlan(quillon& q, std::size_t n);
// The design against h (leading cascade plus analog rows; `prefix` values of
// n bins): stop-band estimate into q, taps21 and designOk into out.
void rxDesignAgainst(quillon& q, const RxDesignPlan& plan, const double* h, std::size_t n, RxCompensation& out);

// The fixed 13-tap filter of the record, when enabled: taps13 and rate13.
void fixed13Of(const quillon& q, RxCompensation& out);

// `analogSum` holds every grid point when the analog rows are built, else
// the prefix the design and its ripple window read.
RxCompensation Rx_GenerateFilterInternalRx(quillon& q, const RxPathResponses& r,
                                           unsigned build = kRxCompensatedBoth, StageRowCache* rows = nullptr);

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
TxPathResponses Tx_GenerateResponsesTx(const quillon& q, StageRowCache& rows);
// With `rows`, a filter appended to two cascades is one shared row.
TxFilter Tx_GenerateFilterInternalTx(quillon& q, TxPathResponses& r, StageRowCache* rows = nullptr);
Tx13Filter b_Tx_GenerateFilterInternalTx(quillon& q, castf& whole, const std::vector<double>& grid,
                                         StageRowCache* rows = nullptr);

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
