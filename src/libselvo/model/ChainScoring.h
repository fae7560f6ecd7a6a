#ifndef SELVO_MODEL_CHAINSCORING_H
#define SELVO_MODEL_CHAINSCORING_H

// Scoring of one candidate chain of the clock search, computed from scratch on
// the search layouts of the model record: the path is modelled, compensated
// with the 21-tap filter and scored by the ripple of the compensated path over
// its pass-band window. The first candidate of a loop designs the filter; the
// later ones take it over. These are the plain, uncached forms; the search
// itself scores through the cached engine of ModelChainScorer, which gives the
// same ripples.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Castf.h"
#include "model/ChainScorer.h"
#include "model/PathModels.h"
#include "model/Quillon.h"

namespace selvo {

class RealDft;

// The search-layout record of a candidate (receive or transmit).
quillon searchRecordFor(const ScoredCandidate& c);

// Ripple windows, clamped to the grid: receive ceil((bandwidth / 2) / bin),
// transmit floor((bandwidth / 2) / bin); 0 when below 1 or not a number.
std::size_t rxRippleWindow(const quillon& q);
std::size_t txRippleWindow(const quillon& q);

// ---- receive ----

// What a later candidate compares with the previous one. Every option code is
// part of it, so no stage row is ever taken over from a different table.
struct RxCandidateKey {
    std::vector<double> factors;
    double hb012 = 0.0;
    double hb34 = 0.0;
    double hb56 = 0.0;
    double wblpf = 0.0;
};

RxCandidateKey rxCandidateKey(const quillon& q);

// Present stages the current candidate shares with the previous one: the walk
// stops at the first position whose factor or whose table selector differs
// (hb012 at position 2, hb34 at 4, hb56 at 5, the wideband filter at 10).
std::size_t rxReuseCount(const RxCandidateKey& current, const RxCandidateKey& previous);

struct RxScore {
    double ripple = 0.0;                // NaN: no score (empty window, no filter)
    double rate = -1.0;                 // compensation rate R
    std::vector<double> taps;           // 21 quantised taps, or [0, 0] when none was designed
    std::vector<std::int32_t> tapsInt;  // the same, rounded and saturated
    std::vector<double> analogSum;      // analog row plus ADC row
    castf path;                         // analog rows, ADC row, stages (uncompensated)
    RxCandidateKey key;
    StageRow filterRow;                 // the filter's own row (first candidate only)
};

// First candidate of a loop: model, design, score. Writes the design fields.
RxScore Rx_GenerateRxFilter(quillon& q);
// The design and score on a path already modelled for the record.
RxScore Rx_ScoreModelledPath(quillon& q, const RxPathResponses& r);
// Later candidate: the previous path's analog rows and shared stage rows,
// the carried taps at the carried rate.
RxScore b_Rx_GenerateRxFilter(const quillon& q, const castf& previousPath, const RxCandidateKey& previousKey,
                              const std::vector<double>& taps, double rate);

// ---- transmit ----

// The path responses on a search record (18 factors).
TxPathResponses b_Tx_GenerateResponsesTx(const quillon& q, RealDft* dft = nullptr);

struct TxScore {
    double ripple = 0.0;       // NaN: no score (empty window, failed design)
    double rate = 0.0;         // 0 when no filter was designed
    std::vector<double> taps;  // 21 quantised taps, or [0, 0]
    std::vector<std::int32_t> tapsInt;  // the same, rounded and saturated
    StageRow filterRow;                 // the filter's own row
};

TxScore Tx_GenerateTxFilter(quillon& q);
TxScore Tx_ScoreModelledPath(quillon& q, TxPathResponses& r);
// Later candidate: the given filter at the given rate; a rate of 0 (the first
// candidate designed none) designs one as the first form does.
double b_Tx_GenerateTxFilter(const quillon& q, double rate, const double (&taps)[21]);

}  // namespace selvo

#endif
