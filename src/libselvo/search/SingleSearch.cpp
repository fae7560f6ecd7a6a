#include "search/SingleSearch.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "search/CandidateLoop.h"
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

long long toI64(double v)
{
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= 9223372036854775808.0) return 9223372036854775807LL;
    if (r <= -9223372036854775808.0) return -9223372036854775807LL - 1;
    return static_cast<long long>(r);
}

int toI32(double v)
{
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(r);
}

// The stock profiles of the first in-window divider that carries the
// bandwidth; true when one settled the search.
bool stockLookup(Clocking& c, Direction dir, bool isDirectFmFsk, double rate, double bandwidth,
                 SingleSearchResult& out)
{
    const double variant = c.stockVariant[dir == Direction::Receive ? 0 : 1];
    for (int d = kFirstDivider; d <= kLastDivider; ++d) {
        if (!inWindow(c, d * rate)) continue;
        const double fraction = bandwidth / rate;
        if (dir == Direction::Receive) {
            StockRxRecord r;
            if (StockProfiles_MapDecimation(variant, d, fraction, r) != 0.0) continue;
            StockProfiles_MapStructToVector(r, out.chain, out.codes);
            debugLine(c, "Pre-existing profile found (RX)");
        } else {
            StockTxRecord r;
            if (StockProfiles_MapInterpolation(variant, d, fraction, isDirectFmFsk ? 1 : 0, r) != 0.0) continue;
            StockProfiles_MapStructToVector(r, out.chain, out.codes);
            debugLine(c, "Pre-existing profile found (TX)");
        }
        return true;
    }
    return false;
}

// The best candidate of one divider for one target bandwidth (both passes of
// the RSCIC-first order).
LoopResult bestOfDivider(Clocking& c, Direction dir, ChainScorer& scorer, const PermutationSet& set,
                         Candidates& candidates, double clock, double targetBandwidth)
{
    const ClockingHalf& h = c.half(dir);
    std::size_t heads = 0;
    if (!c.isRscicSearchFirst && c.isBandwidthSweep && c.resumePosition > 1.0) {
        const double drop = c.resumePosition - 1.0;
        const std::size_t n = candidates.rows.size();
        const std::size_t k = drop >= static_cast<double>(n) ? n : static_cast<std::size_t>(drop);
        candidates.rows.erase(candidates.rows.begin(), candidates.rows.begin() + static_cast<std::ptrdiff_t>(k));
    }
    std::vector<std::size_t> order = evaluationOrder(set, candidates, c.isRscicSearchFirst, heads);
    LoopResult best;
    Clocking_LoopOverFilters(c, dir, scorer, clock, h.referenceFrequency_Hz, targetBandwidth, set, candidates, order,
                             best);
    if (heads > 1 && best.bestPosition >= 1.0) {
        order = secondPassOrder(order, static_cast<std::size_t>(best.bestPosition), candidates.rows.size());
        Clocking_LoopOverFilters(c, dir, scorer, clock, h.referenceFrequency_Hz, targetBandwidth, set, candidates,
                                 order, best);
    }
    return best;
}

void candidateSearch(Clocking& c, Direction dir, ChainScorer& scorer, double rate, double bandwidth,
                     SingleSearchResult& out)
{
    ClockingHalf& h = c.half(dir);
    if (dir == Direction::Receive) ClockingRx_RxFilterEnumerations(c);
    else ClockingTx_TxFilterEnumerations(c);
    const bool narrow = rate < kNarrowbandBelow_Hz && h.isSearchBifurcated;
    const PermutationSet& set = narrow ? h.narrowbandSet : h.fullSet;

    out = SingleSearchResult{};
    out.ripple = kSearchNoRipple;
    out.bandwidth = bandwidth;
    double targetBandwidth = bandwidth;
    SingleSearchResult sweep;
    sweep.ripple = kSearchNoRipple;
    double maxBandwidthSeen = 0.0;

    int points = 0;
    std::vector<double> bandwidths;
    std::size_t sweepIndex = 0;
    if (c.isBandwidthSweep) {
        points = c.sweepPoints >= 1.0 ? static_cast<int>(std::fmin(c.sweepPoints, kMaxSweepPoints)) : 1;
        bandwidths = sweepBandwidths(rate, points);
        targetBandwidth = bandwidths[0];
        out.bandwidth = -1.0;
        c.resumePosition = 0.0;
    }

    const bool channelCheck = isSearchModeExact(c, "MinimizeChannelRipple") || isSearchModeExact(c, "TargetChannelRipple");
    const bool maxCheck = isSearchModeExact(c, "MaximizeChannelBandwidth");
    const bool stopMode = isSearchModeNoCase(c, "TargetChannelRipple") || isSearchModeNoCase(c, "MaximizeChannelBandwidth");

    Candidates candidates;
    bool done = false;
    for (int d = kFirstDivider; d <= kLastDivider && !done; ++d) {
        const double clock = d * rate;
        if (!inWindow(c, clock)) {
            c.resumePosition = 0.0;
            continue;
        }
        // A met sweep point examines the same divider again with the next target.
        for (;;) {
            candidates.rows.clear();
            if (channelCheck) {
                Clocking_checkChannelBandwidt(c, h, set, d, rate, targetBandwidth, candidates);
            } else if (maxCheck) {
                const MaxBandwidth m = Clocking_checkMaxBandwidth(set, d, rate);
                if (m.count > 0.0) candidates.rows.push_back(m.bestRow);
                if (m.bestBandwidth > maxBandwidthSeen) maxBandwidthSeen = m.bestBandwidth;
            }
            if (candidates.rows.empty()) {
                c.resumePosition = 0.0;
                break;
            }
            if (c.isDebug) {
                std::printf("Dec %d\n", d);
                std::fflush(stdout);
            }
            const LoopResult best = bestOfDivider(c, dir, scorer, set, candidates, clock, targetBandwidth);
            if (!(best.bestRipple < out.ripple)) {
                c.resumePosition = 0.0;
                break;
            }
            out.ripple = best.bestRipple;
            for (int s = 0; s < kChainStages; ++s) {
                out.chain[s] = best.bestChain[s];
                out.codes[s] = best.bestCodes[s];
            }
            if (!(stopMode && best.bestRipple < c.targetRipple)) {
                c.resumePosition = 0.0;
                break;
            }
            if (!c.isBandwidthSweep) {
                done = true;
                break;
            }
            sweep = out;
            out.ripple = kSearchNoRipple;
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
        out.ripple = sweep.ripple;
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
    c.stockVariant[dir == Direction::Receive ? 0 : 1] = c.half(dir).wblpfSelect >= 1.0 ? 92.0 : 80.0;
    if (!c.skipStockLookup && stockLookup(c, dir, isDirectFmFsk, rate, bandwidth, out)) return;
    candidateSearch(c, dir, scorer, rate, bandwidth, out);
}

}  // namespace

std::vector<double> sweepBandwidths(double rate, int points)
{
    std::vector<double> list;
    const double lo = rate / 2.0;
    for (int i = 0; i < points; ++i) {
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
