#ifndef SELVO_SEARCH_STAGEENUMERATIONS_H
#define SELVO_SEARCH_STAGEENUMERATIONS_H

// Per-stage option lists of the receive and transmit chains, and the
// permutation sets built from them into a search object's half.

#include "search/Clocking.h"

namespace selvo {

// Option lists (factors and bandwidth fractions) before bifurcation.
struct StageOptions {
    StageOptionLists factors;
    StageOptionLists fractions;
};
StageOptions rxStageOptions(const ClockingHalf& h);
StageOptions txStageOptions(const ClockingHalf& h);

// Builds c.rx's (c.tx's) full set and, when that half is bifurcated, its
// narrowband set; otherwise the narrowband set is the placeholder.
void ClockingRx_RxFilterEnumerations(Clocking& c);
void ClockingTx_TxFilterEnumerations(Clocking& c);

}  // namespace selvo

#endif
