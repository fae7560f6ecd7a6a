#ifndef SELVO_MODEL_STAGECASCADES_H
#define SELVO_MODEL_STAGECASCADES_H

// Fixed decimation (receive) and interpolation (transmit) stages of a path as
// cascades, from the 18 stage factors (entry 0 next to the converter).

#include <cstddef>
#include <vector>

#include "model/Castf.h"

namespace selvo {

class StageRowCache;

struct RxCascades {
    castf stages;              // every present position, in position order
    castf cascadeToPosition1;  // present stages among positions 1 and 2
    castf cascadeToPosition2;  // present stages among positions 1 to 5
};

struct TxCascades {
    castf whole;             // every accepted stage, channel input to DAC
    castf postCompensation;  // the stages after the 21-tap filter (next to the DAC)
};

// Receive. `factors` holds 18 values. Positions with a selector code outside
// the listed ones keep their rate step but get an all-zero table (NaN row).
RxCascades casrxtf_init(const double* factors, double fs, double n, double hb012, double hb34, double hb56,
                        double wblpf, RealDft* dft = nullptr);
// The same with the rows taken from (and shared through) a call's row cache.
RxCascades casrxtf_init(const double* factors, double fs, double n, double hb012, double hb34, double hb56,
                        double wblpf, StageRowCache& rows);
RxCascades b_casrxtf_init(const std::vector<double>& factors, double fs, double n, double hb012, double hb34,
                          double hb56, double wblpf, RealDft* dft = nullptr);
// As b_casrxtf_init, taking over the first `reuse` present stages from the
// previous candidate's path (two analog rows/rates first, then its stages).
RxCascades c_casrxtf_init(const std::vector<double>& factors, double fs, double n, double hb012, double hb34,
                          double hb56, double wblpf, std::size_t reuse, const std::vector<StageRow>& prevRows,
                          const std::vector<double>& prevRates, RealDft* dft = nullptr);

// Transmit. `factors` holds 18 values; a growable list must hold at least 18.
TxCascades casiqtxtf_init(const double* factors, double fs, double n, double wblpf, double int3,
                          RealDft* dft = nullptr);
TxCascades casiqtxtf_init(const double* factors, double fs, double n, double wblpf, double int3,
                          StageRowCache& rows);
TxCascades b_casiqtxtf_init(const std::vector<double>& factors, double fs, double n, double wblpf, double int3,
                            RealDft* dft = nullptr);

// Which fixed stages a chain holds, without computing their rows: the table
// (null where the selector code has none, which models as a NaN row), the
// rate step, the rate the cascade gives the stage and, for transmit, its slot
// in signal order (16 and 17 are next to the DAC; receive gives -1). Order and
// rates are exactly those of the cascade builders above.
struct PlannedStage {
    const FixedTable* table;
    double factor;
    double rate_Hz;
    int slot;
};

std::vector<PlannedStage> rxStagePlan(const double* factors, double fs, double hb012, double hb34, double hb56,
                                      double wblpf);
std::vector<PlannedStage> txStagePlan(const double* factors, double fs, double wblpf, double int3);

// Receive: number of present stages among the first `positions` positions.
std::size_t rxPresentAmong(const double* factors, std::size_t positions);

}  // namespace selvo

#endif
