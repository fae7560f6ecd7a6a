#include "search/FullSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "search/PathResponse.h"
#include "search/StageEnumerations.h"

namespace selvo {

namespace {

constexpr double kNoRipple = 1000000.0;
constexpr double kNarrowbandBelow_Hz = 1250000.0;
constexpr int kFirstDivider = 3;
constexpr int kLastDivider = 7680;

bool inWindow(const Clocking& c, double clock) { return clock >= c.minSystemClock && clock <= c.maxSystemClock; }

void say(const char* text)
{
    std::puts(text);
    std::fflush(stdout);
}

// The rows of a set by overall ratio, so each divider finds its rows at once.
class RatioIndex {
public:
    explicit RatioIndex(const PermutationSet& set) : set_(set)
    {
        if (set.columns != static_cast<std::size_t>(kChainStages)) return;
        rows_.resize(set.size());
        for (std::size_t r = 0; r < rows_.size(); ++r) rows_[r] = r;
        std::stable_sort(rows_.begin(), rows_.end(),
                         [&](std::size_t a, std::size_t b) { return set.overallRatios[a] < set.overallRatios[b]; });
    }
    // Rows of ratio d, ascending.
    Candidates rowsOf(double d) const
    {
        auto lo = std::lower_bound(rows_.begin(), rows_.end(), d,
                                   [&](std::size_t r, double v) { return set_.overallRatios[r] < v; });
        auto hi = std::upper_bound(rows_.begin(), rows_.end(), d,
                                   [&](double v, std::size_t r) { return v < set_.overallRatios[r]; });
        Candidates k;
        k.rows.assign(lo, hi);
        return k;
    }

private:
    const PermutationSet& set_;
    std::vector<std::size_t> rows_;
};

std::vector<double> distinctFronts(const PermutationSet& set, const Candidates& rows)
{
    std::vector<double> f;
    for (std::size_t r : rows.rows) f.push_back(frontRatio(set, r));
    std::sort(f.begin(), f.end());
    f.erase(std::unique(f.begin(), f.end()), f.end());
    return f;
}

Candidates withFront(const PermutationSet& set, const Candidates& rows, double front)
{
    Candidates k;
    for (std::size_t r : rows.rows)
        if (frontRatio(set, r) == front) k.rows.push_back(r);
    return k;
}

// The first receive divider whose in-window clock equals the transmit clock;
// 0 when none.
int receiveDivider(const Clocking& c, double rxRate, double clock)
{
    if (rxRate > 0.0) {
        // d x rate grows with d: only the quotient can match.
        const double q = std::round(clock / rxRate);
        if (q >= kFirstDivider && q <= kLastDivider && q * rxRate == clock && inWindow(c, q * rxRate))
            return static_cast<int>(q);
        return 0;
    }
    for (int d = kFirstDivider; d <= kLastDivider; ++d) {
        const double rxClock = d * rxRate;
        if (inWindow(c, rxClock) && rxClock == clock) return d;
    }
    return 0;
}

double rippleOf(const PathResponse& p) { return p.count > 0.0 ? p.best.bestRipple : kNoRipple; }

void record(MimoSearchResult& out, int path, const PathResponse& p)
{
    for (int s = 0; s < kChainStages; ++s) {
        out.paths.chain[path][s] = p.best.bestChain[s];
        out.paths.codes[path][s] = p.best.bestCodes[s];
    }
    out.ripple[path] = p.best.bestRipple;
}

}  // namespace

const PermutationSet& Clocking_SelectPermutations(const Clocking& c, Direction dir)
{
    const ClockingHalf& h = c.half(dir);
    const bool nb = (c.bandText[0] == 'N' || c.bandText[0] == 'n') && (c.bandText[1] == 'B' || c.bandText[1] == 'b');
    return nb && h.isSearchBifurcated ? h.sets->narrowbandSet : h.sets->fullSet;
}

void Clocking_FullSearch(Clocking& c, ChainScorer& scorer, const MimoSearchInput& in, MimoSearchResult& out)
{
    out.status = 0.0;
    out.modelled = false;
    out.ripple[kRx1] = kNoRipple;
    out.ripple[kTx1] = kNoRipple;
    for (int path : {kRx1, kTx1}) {
        for (int s = 0; s < kChainStages; ++s) {
            out.paths.chain[path][s] = 0.0;
            out.paths.codes[path][s] = 0;
        }
    }
    if (c.isSecondChannelUsed) {
        out.status = -6.0;
        say("Arbitrary response verification is not supported for MIMO Mode");
        return;
    }
    if (in.lowIfMode[0] != in.lowIfMode[1] || in.rxWblpfSelect[0] != in.rxWblpfSelect[1]) {
        out.status = -6.0;
        say("Arbitrary response verification is not supported for MIMO Mode with VLIF differences");
        return;
    }
    c.rx.lowIfMode = in.lowIfMode[0];
    c.rx.wblpfSelect = in.rxWblpfSelect[0];
    // Channel 1's transmit rate labels both directions.
    const double txRate = in.rate[kTx1], rxRate = in.rate[kRx1];
    const bool narrow = txRate < kNarrowbandBelow_Hz;
    c.bandText[0] = narrow ? 'N' : 'W';
    c.bandText[1] = 'B';

    ClockingTx_TxFilterEnumerations(c);
    ClockingRx_RxFilterEnumerations(c);
    const PermutationSet& rxSet = Clocking_SelectPermutations(c, Direction::Receive);
    const PermutationSet& txSet = Clocking_SelectPermutations(c, Direction::Transmit);
    const RatioIndex rxIndex(rxSet), txIndex(txSet);

    const bool stopMode = isSearchModeNoCase(c, "TargetChannelRipple") || isSearchModeNoCase(c, "MaximizeChannelBandwidth");
    int total = 0;
    bool paired = false;
    bool usableStop = false;
    for (int dTx = kFirstDivider; dTx <= kLastDivider && !usableStop; ++dTx) {
        const double clock = dTx * txRate;
        if (!inWindow(c, clock)) continue;
        const int dRx = receiveDivider(c, rxRate, clock);
        if (dRx == 0) continue;
        ++total;
        const Candidates txRows = txIndex.rowsOf(dTx);
        const Candidates rxRows = rxIndex.rowsOf(dRx);
        if (txRows.rows.empty() || rxRows.rows.empty()) continue;
        if (in.isResponseIgnored == 1) {
            usableStop = true;
            break;
        }
        const std::vector<double> txFronts = distinctFronts(txSet, txRows);
        for (double front : distinctFronts(rxSet, rxRows)) {
            if (!std::binary_search(txFronts.begin(), txFronts.end(), front)) continue;
            paired = true;
            if (in.isResponseIgnored == 2) continue;
            const Candidates txCands = withFront(txSet, txRows, front);
            const Candidates rxCands = withFront(rxSet, rxRows, front);
            PathResponse tx, rx;
            Clocking_GetBestPathResponse(c, Direction::Transmit, scorer, txSet, dTx, txRate, in.bandwidth[kTx1],
                                         &txCands, tx);
            Clocking_GetBestPathResponse(c, Direction::Receive, scorer, rxSet, dRx, rxRate, in.bandwidth[kRx1],
                                         &rxCands, rx);
            if (tx.estimate > out.maxTxEstimate) out.maxTxEstimate = tx.estimate;
            if (rx.estimate > out.maxRxEstimate) out.maxRxEstimate = rx.estimate;
            const double rxRipple = rippleOf(rx), txRipple = rippleOf(tx);
            if (c.isDebug) {
                std::printf("Ripple %f (RX) %f (TX)\n", rxRipple, txRipple);
                std::fflush(stdout);
            }
            const double mimo = rxRipple > txRipple ? rxRipple : txRipple;
            // Of equal MIMO ripples the first pair stays; the ripples reported
            // are the recorded pair's own.
            if (!(out.bestMimoRipple > mimo)) continue;
            out.bestMimoRipple = mimo;
            record(out, kRx1, rx);
            record(out, kTx1, tx);
            out.modelled = true;
            if (stopMode && c.targetRipple > mimo) {
                if (c.isDebug) say("Target ripple met");
                out.status = 0.0;
                return;
            }
        }
    }

    if (in.isResponseIgnored == 1) {
        // Success only when a clock with both dividers among the ratios was found.
        out.status = usableStop ? 0.0 : (total > 0 ? -3.0 : -2.0);
        return;
    }
    if (!paired) out.status = -3.0;
    if (total == 0) out.status = -2.0;
    if (in.isResponseIgnored == 0 && isSearchModeNoCase(c, "TargetChannelRipple") && out.bestMimoRipple > c.targetRipple)
        out.status = -1.0;
    // A run that recorded nothing is no success.
    if (in.isResponseIgnored == 0 && !out.modelled && out.status == 0.0) out.status = -2.0;
}

}  // namespace selvo
