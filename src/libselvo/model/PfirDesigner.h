#ifndef SELVO_MODEL_PFIRDESIGNER_H
#define SELVO_MODEL_PFIRDESIGNER_H

// Design of the 128-tap receive programmable FIR against the whole receive
// path: the path's complete response (its 21-tap compensation designed in),
// the inverse of it as the pass-band target, zero over the stop band, an
// equiripple design, Q23 quantisation and the path response with the FIR.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Castf.h"
#include "model/PathModels.h"
#include "model/Quillon.h"

namespace selvo {

class StageRowCache;

// The design record: the receive path and its compensation design in the
// fields of the receive design record, then the FIR request: edges and weights.
struct PFIRDesigner {
    quillon model;
    double pfirPassbandEdge_Hz = 0.0;
    double pfirStopbandEdge_Hz = 0.0;
    double pfirPassbandWeight = 0.0;
    double pfirStopbandWeight = 0.0;
};

// The compensation step on the design record: as Rx_GenerateFilterInternalRx,
// without the 13-tap filter, the analog row sum, the leading cascade or the
// passband edge in hertz (only the bin estimates are written).
RxCompensation b_Rx_GenerateFilterInternalRx(PFIRDesigner& p, const RxPathResponses& r,
                                             StageRowCache* rows = nullptr);

struct RxCompleteResponse {
    bool designOk = false;  // the 21-tap compensation design converged
    castf cascade;          // the compensated path
    std::vector<double> grid;
};

// Path cascade, compensation and the total response, written to `total`
// (numPoints values).
// `rows`, when given, is the call's row cache.
RxCompleteResponse Rx_GenerateCompleteResponseRx(PFIRDesigner& p, double* total, StageRowCache* rows = nullptr);

struct PfirTaps {
    // false: no pass band (under one bin), no design, or taps that are not
    // all finite, do not fit 32 bits or do not sum to a positive number.
    bool ok = false;
    double rate = 0.0;      // output rate: converter rate over all 18 factors
    std::vector<double> q;  // 128 taps, floor(h * 8388608 + 0.5), whole and in the int32 range
};

// The design itself against the path response h (dB, n grid points).
PfirTaps designPfirAgainst(const PFIRDesigner& p, const double* h, std::size_t n);

struct PfirOutputs {
    // Caller buffers of numPoints values each.
    double* withPfir = nullptr;
    double* withoutPfir = nullptr;
    double* frequency = nullptr;
    int32_t coef[128] = {};
    double ripple = 0.0;  // NaN when not measurable
};

// The whole design. A failed design leaves the taps 0, the ripple NaN and
// the with-FIR curve equal to the without-FIR curve; otherwise the curve and
// the ripple are those of the taps written.
void PFIRDesigner_DesignRXPFIR(PFIRDesigner& p, PfirOutputs& out, StageRowCache* rows = nullptr);

}  // namespace selvo

#endif
