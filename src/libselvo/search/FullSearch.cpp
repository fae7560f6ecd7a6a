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

// The first divider whose in-window clock at this rate equals the clock; 0
// when none.
int dividerOf(const Clocking& c, double rate, double clock)
{
    if (rate > 0.0) {
        // d x rate grows with d: only the quotient can match.
        const double q = std::round(clock / rate);
        if (q >= kFirstDivider && q <= kLastDivider && q * rate == clock && inWindow(c, q * rate))
            return static_cast<int>(q);
        return 0;
    }
    for (int d = kFirstDivider; d <= kLastDivider; ++d) {
        const double at = d * rate;
        if (inWindow(c, at) && at == clock) return d;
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

// A direction of channel 1 that takes part in the walk.
struct Side {
    Side(Direction d, int p, double r, double b, const PermutationSet& s)
        : dir(d), path(p), rate(r), bandwidth(b), set(s), index(s)
    {
    }
    Direction dir;
    int path;
    double rate, bandwidth;
    const PermutationSet& set;
    RatioIndex index;
};

// The candidates one scoring step gives each side, in side order.
using Step = std::vector<Candidates>;

// The steps of one clock: with both directions one per front ratio they
// share, ascending; with one direction all its rows of the divider at once,
// since there is nothing to pair them with.
std::vector<Step> stepsOf(const std::vector<Side>& sides, const std::vector<Candidates>& rows)
{
    if (sides.size() == 1) return {rows};
    std::vector<Step> steps;
    const std::vector<double> fronts = distinctFronts(sides[0].set, rows[0]);
    for (double front : distinctFronts(sides[1].set, rows[1])) {
        if (!std::binary_search(fronts.begin(), fronts.end(), front)) continue;
        steps.push_back({withFront(sides[0].set, rows[0], front), withFront(sides[1].set, rows[1], front)});
    }
    return steps;
}

// Scores one step at its clock and records it when its MIMO ripple (the
// largest of the sides' ripples) is below the recorded one; true when that
// meets the target in a mode that stops there.
bool scoreStep(Clocking& c, ChainScorer& scorer, const std::vector<Side>& sides, const std::vector<int>& dividers,
               const Step& step, bool stopMode, MimoSearchResult& out)
{
    PathResponse response[2];
    double ripple[2] = {kNoRipple, kNoRipple};  // receive, transmit
    double mimo = kNoRipple;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const Side& s = sides[i];
        const bool rx = s.dir == Direction::Receive;
        Clocking_GetBestPathResponse(c, s.dir, scorer, s.set, dividers[i], s.rate, s.bandwidth, &step[i], response[i]);
        double& estimate = rx ? out.maxRxEstimate : out.maxTxEstimate;
        if (response[i].estimate > estimate) estimate = response[i].estimate;
        double& r = ripple[rx ? 0 : 1];
        r = rippleOf(response[i]);
        if (i == 0 || r > mimo) mimo = r;
    }
    if (c.isDebug) {
        std::printf("Ripple %f (RX) %f (TX)\n", ripple[0], ripple[1]);
        std::fflush(stdout);
    }
    // Of equal MIMO ripples the first stays; the ripples reported are the
    // recorded step's own.
    if (!(out.bestMimoRipple > mimo)) return false;
    out.bestMimoRipple = mimo;
    for (std::size_t i = 0; i < sides.size(); ++i) record(out, sides[i].path, response[i]);
    out.modelled = true;
    if (!(stopMode && c.targetRipple > mimo)) return false;
    if (c.isDebug) say("Target ripple met");
    return true;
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
    // A disabled direction takes no part in the walk: none of its fields is read here.
    const bool rxTakesPart = !c.isRx1Disabled, txTakesPart = !c.isTx1Disabled;
    if (rxTakesPart) {
        if (in.lowIfMode[0] != in.lowIfMode[1] || in.rxWblpfSelect[0] != in.rxWblpfSelect[1]) {
            out.status = -6.0;
            say("Arbitrary response verification is not supported for MIMO Mode with VLIF differences");
            return;
        }
        c.rx.lowIfMode = in.lowIfMode[0];
        c.rx.wblpfSelect = in.rxWblpfSelect[0];
    }
    if (!rxTakesPart && !txTakesPart) {
        out.status = -2.0;
        return;
    }
    // No chain carries more bandwidth than its rate: a direction asking for
    // more would fail every candidate, slowly. Without scoring (responses
    // ignored) the bandwidth plays no part.
    const bool scores = in.isResponseIgnored != 1 && in.isResponseIgnored != 2;
    if (scores && ((rxTakesPart && in.bandwidth[kRx1] > in.rate[kRx1]) ||
                   (txTakesPart && in.bandwidth[kTx1] > in.rate[kTx1]))) {
        out.status = -2.0;
        return;
    }
    // The walked direction's rate labels the band: the transmit one when both
    // take part, so it then chooses the receive set too.
    const int walked = txTakesPart ? kTx1 : kRx1;
    c.bandText[0] = in.rate[walked] < kNarrowbandBelow_Hz ? 'N' : 'W';
    c.bandText[1] = 'B';

    if (txTakesPart) ClockingTx_TxFilterEnumerations(c);
    if (rxTakesPart) ClockingRx_RxFilterEnumerations(c);
    // The walked direction first: it gives the clocks, and is scored first.
    std::vector<Side> sides;
    sides.reserve(2);
    if (txTakesPart)
        sides.emplace_back(Direction::Transmit, kTx1, in.rate[kTx1], in.bandwidth[kTx1],
                           Clocking_SelectPermutations(c, Direction::Transmit));
    if (rxTakesPart)
        sides.emplace_back(Direction::Receive, kRx1, in.rate[kRx1], in.bandwidth[kRx1],
                           Clocking_SelectPermutations(c, Direction::Receive));

    const bool stopMode = isSearchModeNoCase(c, "TargetChannelRipple") || isSearchModeNoCase(c, "MaximizeChannelBandwidth");
    int total = 0;
    bool paired = false;
    bool usableStop = false;
    std::vector<int> dividers(sides.size());
    std::vector<Candidates> rows(sides.size());
    for (int d = kFirstDivider; d <= kLastDivider && !usableStop; ++d) {
        const double clock = d * sides[0].rate;
        if (!inWindow(c, clock)) continue;
        dividers[0] = d;
        bool common = true;
        for (std::size_t i = 1; i < sides.size(); ++i) {
            dividers[i] = dividerOf(c, sides[i].rate, clock);
            common = common && dividers[i] != 0;
        }
        if (!common) continue;
        ++total;
        bool rowsEach = true;
        for (std::size_t i = 0; i < sides.size(); ++i) {
            rows[i] = sides[i].index.rowsOf(dividers[i]);
            rowsEach = rowsEach && !rows[i].rows.empty();
        }
        if (!rowsEach) continue;
        if (in.isResponseIgnored == 1) {
            usableStop = true;
            break;
        }
        for (const Step& step : stepsOf(sides, rows)) {
            paired = true;
            if (in.isResponseIgnored == 2) continue;
            if (scoreStep(c, scorer, sides, dividers, step, stopMode, out)) {
                out.status = 0.0;
                return;
            }
        }
    }

    if (in.isResponseIgnored == 1) {
        // Success only when a clock with every divider among the ratios was found.
        out.status = usableStop ? 0.0 : (total > 0 ? -3.0 : -2.0);
        return;
    }
    if (!paired) out.status = -3.0;
    if (total == 0) out.status = -2.0;
    // The target mode succeeds only with a recorded ripple that is a number
    // not above the target.
    if (in.isResponseIgnored == 0 && isSearchModeNoCase(c, "TargetChannelRipple") &&
        !(out.modelled && out.bestMimoRipple <= c.targetRipple))
        out.status = -1.0;
    // A run that recorded nothing is no success.
    if (in.isResponseIgnored == 0 && !out.modelled && out.status == 0.0) out.status = -2.0;
}

}  // namespace selvo
