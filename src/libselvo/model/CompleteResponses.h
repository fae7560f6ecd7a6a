#ifndef SELVO_MODEL_COMPLETERESPONSES_H
#define SELVO_MODEL_COMPLETERESPONSES_H

// Whole-path responses written straight into the caller's buffers: the
// cascade sum is accumulated stage by stage, each row made (holding only the
// bins its stage reads), added and let go, so a response costs the two
// buffers, one row and a plan. Values are those of the cascade read.

#include <cmath>
#include <cstddef>
#include <vector>

#include "model/Castf.h"
#include "model/PathModels.h"
#include "model/Quillon.h"

namespace selvo {

class StageRowCache;

struct CompleteResponse {
    bool designOk = false;  // the 21-tap compensation design converged
    std::size_t points = 0;  // values written to each buffer
};

// Receive path with its 21-tap compensation designed in. `response` and
// `frequency` hold `room` values. False (nothing usable written) when the
// grid does not hold the record's point count or the buffers are too
// short: the caller then takes the general cascade.
bool Rx_CompleteResponseInto(quillon& q, StageRowCache& rows, double* response, double* frequency,
                             std::size_t room, CompleteResponse& out);

// The receive compensation design as its entry reads it: the leading
// cascade and the analog rows over the design's prefix, the filter's row
// over the grid for its out-of-band gain, and the ripple of the compensated
// leading path up to the estimated edge.
struct RxDesignReading {
    RxCompensation design;  // taps, rates, designOk (no cascades, no analog sum)
    double outOfBandGain = 0.0;  // NaN when no value was read
    double ripple = 0.0;         // NaN when the window is empty or all NaN
};
RxDesignReading Rx_DesignReading(quillon& q, StageRowCache& rows);

// The transmit compensation designs as their entry reads them.
struct TxDesignOutcome {
    bool direct = true;  // false: the grid does not hold the point count (nothing done)
    bool ok21 = true;    // false: a 21-tap design was attempted and failed
    std::vector<double> taps21{0.0, 0.0};
    bool ok13 = false;
    std::vector<double> taps13;
    double ripple13 = -1.0;  // narrow-band trail with its filter; -1 when not designed
    double ripple21 = NAN;   // the judged path: the narrow-band one when designed
};
TxDesignOutcome Tx_DesignReading(quillon& q, StageRowCache& rows);

// Transmit path with its compensation filters designed in (the 13-tap one
// judged on the narrow-band trail, not part of the response). `designOk`
// here is the entry's verdict: every design converged and the narrow-band
// ripple, when designed, is within the limit.
bool Tx_CompleteResponseInto(quillon& q, StageRowCache& rows, double* response, double* frequency,
                             std::size_t room, CompleteResponse& out);

// out[i] += the response of a filter at `rate` (its row holding only the
// bins read), over the first n points of the grid f.
void addFilterResponse(const double* taps, std::size_t count, double rate, StageRowCache& rows, double pointCount,
                       const double* f, std::size_t n, double* out);
void addFilterResponse(const double* taps, std::size_t count, double rate, StageRowCache& rows, double pointCount,
                       const Grid& grid, double* out);

}  // namespace selvo

#endif
