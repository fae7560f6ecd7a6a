/*
 * Picks one direction's candidate rows according to the search mode, puts them in evaluation order
 * and has the candidate loop score them into the caller's result. The bandwidth mode brings
 * forward at most one row, while the two ripple modes take what the bandwidth check lists. A mode
 * that matches none of the three names leaves the count at zero, and nothing is scored.
 */
#include "search/PathResponse.h"

#include <cstdio>

#include "search/Convert.h"

namespace selvo {

void Clocking_GetBestPathResponse(Clocking& c, Direction dir, ChainScorer& scorer, const PermutationSet& set, double d,
                                  double rate, double bandwidth, const Candidates* among, PathResponse& out)
{
    out = PathResponse{};
    const ClockingHalf& h = c.half(dir);
    Candidates candidates;
    if (isSearchModeExact(c, "MinimizeChannelRipple") || isSearchModeExact(c, "TargetChannelRipple")) {
        Clocking_checkChannelBandwidt(c, h, set, d, rate, bandwidth, candidates, among);
    } else if (isSearchModeExact(c, "MaximizeChannelBandwidth")) {
        const MaxBandwidth m = Clocking_checkMaxBandwidth(set, d, rate, among);
        out.estimate = m.bestBandwidth;
        if (m.count > 0.0) candidates.rows.push_back(m.bestRow);
    }
    // Taken before a sweep drops rows, so the count still covers every candidate found for the
    // divider.
    out.count = candidates.count();
    if (candidates.rows.empty()) return;
    if (c.isDebug) {
        std::printf("Dec %d\n", toI32(d));
        std::fflush(stdout);
    }

    // A sweep resumes at the row it last accepted (only without the RSCIC-first order).
    if (!c.isRscicSearchFirst && c.isBandwidthSweep && c.resumePosition > 1.0) {
        // The resume position is 1-based: 4.0 drops three rows. The cap at n keeps the erase
        // inside the vector.
        const double drop = c.resumePosition - 1.0;
        const std::size_t n = candidates.rows.size();
        const std::size_t k = drop >= static_cast<double>(n) ? n : static_cast<std::size_t>(drop);
        candidates.rows.erase(candidates.rows.begin(), candidates.rows.begin() + static_cast<std::ptrdiff_t>(k));
    }
    const double clock = d * rate;
    std::size_t heads = 0;
    std::vector<std::size_t> order = evaluationOrder(set, candidates, c.isRscicSearchFirst, heads);
    Clocking_LoopOverFilters(c, dir, scorer, clock, h.referenceFrequency_Hz, bandwidth, set, candidates, order,
                             out.best);
    // The second pass is ordered around the first one's best position, so it needs a position of
    // at least 1.
    if (heads > 1 && out.best.bestPosition >= 1.0) {
        order = secondPassOrder(order, static_cast<std::size_t>(out.best.bestPosition), candidates.rows.size());
        Clocking_LoopOverFilters(c, dir, scorer, clock, h.referenceFrequency_Hz, bandwidth, set, candidates, order,
                                 out.best);
    }
}

}  // namespace selvo
