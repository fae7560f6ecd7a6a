/*
 * Finds a filter chain for one direction by walking the integer dividers whose clock, divider
 * times rate, falls inside the window. calculateClocks tries the stock profiles first and goes on
 * to candidateSearch only when none fits. That search builds the permutation sets, asks
 * Clocking_GetBestPathResponse for the best chain of each divider and keeps the lowest ripple. In
 * a sweep the bandwidth target rises each time it is met, and the last met point becomes the
 * result. The Clocking object carries the resume position between those calls.
 */
#include "search/SingleSearch.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "search/Convert.h"
#include "search/PathResponse.h"
#include "search/StageEnumerations.h"
#include "search/StockProfiles.h"

namespace selvo {

namespace {

constexpr double kNarrowbandBelow_Hz = 1250000.0;
constexpr int kMaxSweepPoints = 1000;

bool inWindow(const Clocking& c, double clock) { return clock >= c.minSystemClock && clock <= c.maxSystemClock; }

void debugLine(const Clocking& c, const char* text)
{
    if (!c.isDebug) return;
    std::puts(text);
    std::fflush(stdout);
}

// The stock profiles of the first in-window divider that carries the
// bandwidth; true when one settled the search.
bool stockLookup(Clocking& c, Direction dir, bool isDirectFmFsk, double rate, double bandwidth,
                 SingleSearchResult& out)
{
    // calculateClocks must have set this entry for the direction before the lookup runs.
    const double variant = c.stockVariant[dir == Direction::Receive ? 0 : 1];
    for (int d = kFirstDivider; d <= kLastDivider; ++d) {
        if (!inWindow(c, d * rate)) continue;
        const double fraction = bandwidth / rate;
        if (dir == Direction::Receive) {
            StockRxRecord r;
            // A nonzero return means no profile for this divider, so the next one in the window
            // gets its turn.
            if (StockProfiles_MapDecimation(variant, d, fraction, r) != 0.0) continue;
            StockProfiles_MapStructToVector(r, out.chain, out.codes);
            out.accepted = true;
            debugLine(c, "Pre-existing profile found (RX)");
        } else {
            StockTxRecord r;
            if (StockProfiles_MapInterpolation(variant, d, fraction, isDirectFmFsk ? 1 : 0, r) != 0.0) continue;
            StockProfiles_MapStructToVector(r, out.chain, out.codes);
            out.accepted = true;
            debugLine(c, "Pre-existing profile found (TX)");
        }
        // Only chain, codes and accepted are filled here; the ripple stays at kStockRipple and the
        // bandwidth at the requested value, as calculateClocks set them.
        return true;
    }
    return false;
}

void candidateSearch(Clocking& c, Direction dir, ChainScorer& scorer, double rate, double bandwidth,
                     SingleSearchResult& out)
{
    ClockingHalf& h = c.half(dir);
    // The sets must be rebuilt from the half's current selectors before one of them is chosen
    // below.
    if (dir == Direction::Receive) ClockingRx_RxFilterEnumerations(c);
    else ClockingTx_TxFilterEnumerations(c);
    // Without bifurcation the narrowband set is only a placeholder, so a low rate alone must not
    // select it.
    const bool narrow = rate < kNarrowbandBelow_Hz && h.isSearchBifurcated;
    const PermutationSet& set = narrow ? h.sets->narrowbandSet : h.sets->fullSet;

    out = SingleSearchResult{};
    // Serves as the bar to beat: a first chain is taken only if its ripple is below 1000000.
    out.ripple = kSearchNoRipple;
    out.bandwidth = bandwidth;
    double targetBandwidth = bandwidth;
    // Holds the last sweep point that was met, while out is reused for the next attempt.
    SingleSearchResult sweep;
    sweep.ripple = kSearchNoRipple;
    double maxBandwidthSeen = 0.0;

    int points = 0;
    std::vector<double> bandwidths;
    std::size_t sweepIndex = 0;
    if (c.isBandwidthSweep) {
        // Limits the count to 1 to 1000; a NaN count fails the comparison and also gives 1.
        points = c.sweepPoints >= 1.0 ? static_cast<int>(std::fmin(c.sweepPoints, kMaxSweepPoints)) : 1;
        bandwidths = sweepBandwidths(rate, points);
        targetBandwidth = bandwidths[0];
        // Stays -1 until a sweep point is met.
        out.bandwidth = -1.0;
        c.resumePosition = 0.0;
    }

    const bool stopMode = isSearchModeNoCase(c, "TargetChannelRipple") || isSearchModeNoCase(c, "MaximizeChannelBandwidth");

    bool done = false;
    for (int d = kFirstDivider; d <= kLastDivider && !done; ++d) {
        const double clock = d * rate;
        if (!inWindow(c, clock)) {
            // Each move to the next divider resets the resume position. Only a repeat on the same
            // divider, after a met sweep point, leaves it as it stands.
            c.resumePosition = 0.0;
            continue;
        }
        // A met sweep point examines the same divider again with the next target.
        for (;;) {
            PathResponse path;
            Clocking_GetBestPathResponse(c, dir, scorer, set, d, rate, targetBandwidth, nullptr, path);
            if (path.estimate > maxBandwidthSeen) maxBandwidthSeen = path.estimate;
            if (path.count <= 0.0) {
                c.resumePosition = 0.0;
                break;
            }
            const LoopResult& best = path.best;
            // On equal ripple the smaller divider's chain stays, and a NaN ripple is never taken.
            if (!(best.bestRipple < out.ripple)) {
                c.resumePosition = 0.0;
                break;
            }
            out.ripple = best.bestRipple;
            out.accepted = true;
            for (int s = 0; s < kChainStages; ++s) {
                out.chain[s] = best.bestChain[s];
                out.codes[s] = best.bestCodes[s];
            }
            // Only the two stopping modes end early. In other modes the scan runs through all
            // dividers in the window and keeps the lowest ripple.
            if (!(stopMode && best.bestRipple < c.targetRipple)) {
                c.resumePosition = 0.0;
                break;
            }
            if (!c.isBandwidthSweep) {
                done = true;
                break;
            }
            // Saves the met point, then puts the bar back to no ripple. Otherwise a chain for the
            // next, wider target would have to beat the narrower one's ripple.
            sweep = out;
            out.ripple = kSearchNoRipple;
            out.accepted = false;
            out.bandwidth = bandwidths[sweepIndex];
            if (c.isDebug) {
                std::printf("Valid BW: %d\n", toI32(out.bandwidth));
                std::fflush(stdout);
            }
            if (sweepIndex + 1 == bandwidths.size()) {
                done = true;
                break;
            }
            targetBandwidth = bandwidths[++sweepIndex];
        }
    }

    if (c.isBandwidthSweep) {
        // By now out may hold a chain that missed its target. The last met point replaces it,
        // while out.bandwidth already belongs to that point.
        out.ripple = sweep.ripple;
        out.accepted = sweep.accepted;
        for (int s = 0; s < kChainStages; ++s) {
            out.chain[s] = sweep.chain[s];
            out.codes[s] = sweep.codes[s];
        }
    }
    if (isSearchModeNoCase(c, "MaximizeChannelBandwidth") && c.isDebug) {
        std::printf("Estimated Max Bandwidth: %lld\n", toI64(maxBandwidthSeen));
        std::fflush(stdout);
    }
}

void calculateClocks(Clocking& c, Direction dir, ChainScorer& scorer, bool isDirectFmFsk, double rate,
                     double bandwidth, SingleSearchResult& out)
{
    out = SingleSearchResult{};
    out.ripple = kStockRipple;
    out.bandwidth = bandwidth;
    // Must come before stockLookup, which reads the variant to choose among the profiles.
    c.stockVariant[dir == Direction::Receive ? 0 : 1] = c.half(dir).wblpfSelect >= 1.0 ? 92.0 : 80.0;
    if (!c.skipStockLookup && stockLookup(c, dir, isDirectFmFsk, rate, bandwidth, out)) return;
    // No chain carries more bandwidth than its rate: every candidate would
    // fail, slowly. A sweep scores its own points, all up to the rate.
    if (!c.isBandwidthSweep && bandwidth > rate) {
        out = nothingAccepted();
        return;
    }
    candidateSearch(c, dir, scorer, rate, bandwidth, out);
}

}  // namespace

std::vector<double> sweepBandwidths(double rate, int points)
{
    std::vector<double> list;
    const double lo = rate / 2.0;
    for (int i = 0; i < points; ++i) {
        // A rate of 30 MHz with 4 points gives 15, 20, 25 and 30 MHz. Testing i == 0 first means a
        // single point yields half the rate and never divides by points - 1 = 0.
        const double v = i == 0 ? lo : (i == points - 1 ? rate : lo + i * (lo / (points - 1)));
        list.push_back(std::floor(v));
    }
    return list;
}

void Clocking_CalculateRxClocks(Clocking& c, ChainScorer& scorer, double rate, double bandwidth,
                                SingleSearchResult& out)
{
    calculateClocks(c, Direction::Receive, scorer, false, rate, bandwidth, out);
}

void Clocking_CalculateTxClocks(Clocking& c, ChainScorer& scorer, bool isDirectFmFsk, double rate, double bandwidth,
                                SingleSearchResult& out)
{
    calculateClocks(c, Direction::Transmit, scorer, isDirectFmFsk, rate, bandwidth, out);
}

}  // namespace selvo
