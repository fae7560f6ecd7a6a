#ifndef SELVO_SEARCH_SINGLESEARCH_H
#define SELVO_SEARCH_SINGLESEARCH_H

// Search of one direction of one channel: the stock profiles first (unless
// skipped), then the modelled candidates of every divider in the window, in
// the object's mode, optionally sweeping the bandwidth.

#include <cstdint>

#include "model/ChainScorer.h"
#include "search/Clocking.h"

namespace selvo {

constexpr double kSearchNoRipple = 1000000.0;
constexpr double kStockRipple = -2.0;
constexpr int kFirstDivider = 3;
constexpr int kLastDivider = 7680;

struct SingleSearchResult {
    double chain[kChainStages] = {};
    double ripple = kStockRipple;   // -2 stock, 1000000 nothing accepted
    std::int8_t codes[kChainStages] = {};
    double bandwidth = 0.0;         // requested, or the widest sweep point met (-1 none)
    bool accepted = false;          // a stock row settled it or a chain was recorded
};

// What a search that accepted nothing reports: no chain, no ripple, no bandwidth.
inline SingleSearchResult nothingAccepted()
{
    SingleSearchResult r;
    r.ripple = kSearchNoRipple;
    r.bandwidth = 0.0;
    return r;
}

void Clocking_CalculateRxClocks(Clocking& c, ChainScorer& scorer, double rate, double bandwidth,
                                SingleSearchResult& out);
void Clocking_CalculateTxClocks(Clocking& c, ChainScorer& scorer, bool isDirectFmFsk, double rate, double bandwidth,
                                SingleSearchResult& out);

// The bandwidth points of a sweep: rate/2 to rate, both ends exact, rounded down.
std::vector<double> sweepBandwidths(double rate, int points);

}  // namespace selvo

#endif
