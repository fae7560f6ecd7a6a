#ifndef SELVO_SEARCH_PATHRESPONSE_H
#define SELVO_SEARCH_PATHRESPONSE_H

// The best chain of one direction at one clock: the candidates of the
// divider in the object's mode, ordered (RSCIC-first heads, then the best
// run), and scored by the candidate loop. Both searches and both directions.

#include "search/CandidateLoop.h"

namespace selvo {

struct PathResponse {
    double count = 0.0;         // candidates found for the divider
    double estimate = -1.0;     // bandwidth mode: widest estimate (0 none); else -1
    LoopResult best;            // meaningful when count > 0
};

// `among` limits the candidates to those rows of the set (the two-channel
// search's rows of one front ratio); null looks at the whole set.
void Clocking_GetBestPathResponse(Clocking& c, Direction dir, ChainScorer& scorer, const PermutationSet& set, double d,
                                  double rate, double bandwidth, const Candidates* among, PathResponse& out);

}  // namespace selvo

#endif
