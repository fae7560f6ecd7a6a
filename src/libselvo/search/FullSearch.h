#ifndef SELVO_SEARCH_FULLSEARCH_H
#define SELVO_SEARCH_FULLSEARCH_H

// The modelled two-channel search: common system clocks of channel 1's
// receive and transmit rates, receive and transmit permutations paired by
// front ratio, both scored, the pair of lowest MIMO ripple kept. Channel 1
// only; with one of its directions disabled, the other's clocks and chains
// alone.

#include "model/ChainScorer.h"
#include "search/Clocking.h"

namespace selvo {

// The narrowband set when bandText is "NB" (any case) and the half is
// bifurcated, else the full set.
const PermutationSet& Clocking_SelectPermutations(const Clocking& c, Direction dir);

// Writes status, bestMimoRipple, channel 1's ripples, chains and codes, the
// estimates and `modelled` (a pair was recorded).
void Clocking_FullSearch(Clocking& c, ChainScorer& scorer, const MimoSearchInput& in, MimoSearchResult& out);

}  // namespace selvo

#endif
