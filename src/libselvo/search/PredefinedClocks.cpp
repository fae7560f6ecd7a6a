/*
 * Finds a ready-made set of chains by looking up fixed tables instead of scoring candidates. The
 * filter selections choose each path's tables, rate and bandwidth narrow the table rows, and a
 * nested walk takes the first combination in which the enabled paths share front ratio and system
 * clock within the window. The clock test is an exact comparison of doubles. Outputs are cleared
 * first, so a failed lookup leaves only the status to read.
 */
#include "search/PredefinedClocks.h"

#include <cstdio>

#include "search/Convert.h"

namespace selvo {

namespace {

using namespace predefined;

// Chooses the ripple and hb56 tables; the other receive tables are common to all keys. T11 has its
// own ripples but uses the hb56 table of T10.
enum class RxTable { T9, T10, T11 };

struct RxKey {
    double lowIfMode;
    double wblpfSelect;
    RxTable table;
};

// In the order the import tests them.
const RxKey kRxKeys[] = {
    {2, 1, RxTable::T9},  {1, 0, RxTable::T10}, {2, 0, RxTable::T9},
    {0, 1, RxTable::T10}, {0, 2, RxTable::T10}, {1, 1, RxTable::T10},
    {1, 2, RxTable::T10}, {2, 2, RxTable::T9},  {0, 0, RxTable::T11},
};

// Selections 1 and 2 share one group of tables, while 0 has another.
const double kTxKeys[] = {1, 2, 0};

// Turns a table selection into a code: 3 gives 2, 4 gives 3, and any other value gives 1.
std::int8_t hb34Code(std::int8_t selection)
{
    return selection == 3 ? 2 : (selection == 4 ? 3 : 1);
}

std::int8_t hb56Code(std::int8_t selection)
{
    return selection == 5 ? 2 : (selection == 6 ? 3 : 1);
}

// Keeps the table row beside its two products, so the combination walk need not multiply the
// stages again.
struct Candidate {
    int row;
    double front;
    double overall;
};

// Gives receive and transmit tables one shape, so the search needs no separate code for each. The
// pointers refer to the tables and own nothing.
struct PathView {
    const std::int8_t* dec;
    const std::int32_t* bw;
    const double* ripple;
    const double* max;
    const double* min;
    const std::int8_t* hb34;   // receive only
    const std::int8_t* hb56;
};

int listCandidates(const PathView& v, double rate, double bandwidth, Candidate out[kRows])
{
    int n = 0;
    for (int r = 0; r < kRows; ++r) {
        // Both ends of the rate range are included. The negated form also rejects a NaN rate,
        // which fails every comparison.
        if (!(v.min[r] <= rate && rate <= v.max[r])) continue;
        if (!(static_cast<double>(v.bw[r]) >= bandwidth)) continue;
        double front = 1.0;
        double overall = 1.0;
        for (int s = 0; s < kStages; ++s) {
            const double f = v.dec[r + kRows * s];
            // The first three stages form the front ratio: factors 3, 1, 1 give 3, whatever
            // follows them.
            if (s < 3) front *= f;
            overall *= f;
        }
        out[n++] = {r, front, overall};
    }
    return n;
}

}  // namespace

// Returns 0 on a match, or 1 after printing a message, with the output left untouched. The keys
// cover each pairing of the values 0, 1 and 2 once, so their order does not affect the result.
double Clocking_import_rx_config(double lowIfMode, double wblpfSelect, PredefinedRxConfig& out)
{
    for (const RxKey& k : kRxKeys) {
        if (k.lowIfMode != lowIfMode || k.wblpfSelect != wblpfSelect) continue;
        out.lowIfMode = k.lowIfMode;
        out.wblpfSelect = k.wblpfSelect;
        out.rate = kBaseRate;
        out.bw = kRxBandwidth;
        out.dec = kRxDec;
        out.max = kBaseMax;
        out.min = kBaseMin;
        out.hb34 = kRxHb34;
        out.ripple = k.table == RxTable::T9 ? kT9Ripple : (k.table == RxTable::T10 ? kT10Ripple : kT11Ripple);
        out.hb56 = k.table == RxTable::T9 ? kT9Hb56 : kT10Hb56;
        return 0.0;
    }
    std::puts("Unknown WBLPF/HB22 or LIF/VLIF configuration selected");
    std::fflush(stdout);
    return 1.0;
}

double Clocking_import_tx_config(double wblpfSelect, PredefinedTxConfig& out)
{
    for (double k : kTxKeys) {
        if (k != wblpfSelect) continue;
        out.wblpfSelect = k;
        if (k == 0.0) {
            out.rate = kBaseRate;
            out.bw = kT8Bandwidth;
            out.ripple = kT8Ripple;
            out.dec = kT8Dec;
            out.max = kBaseMax;
            out.min = kBaseMin;
        } else {
            out.rate = kT7Rate;
            out.bw = kT7Bandwidth;
            out.ripple = kT7Ripple;
            out.dec = kT7Dec;
            out.max = kT7Max;
            out.min = kT7Min;
        }
        return 0.0;
    }
    std::puts("Unknown TX WBLPF/HB22 configuration selected");
    std::fflush(stdout);
    return 1.0;
}

void Clocking_LookupPredefinedClocks(const Clocking& c, const double rate[kPathCount],
                                     const double bandwidth[kPathCount], const double lowIfMode[2],
                                     const double rxWblpfSelect[2], const double txWblpfSelect[2],
                                     PathChains& out, double ripple[kPathCount], double& status)
{
    clearChains(out);
    for (int p = 0; p < kPathCount; ++p) ripple[p] = -1.0;

    PredefinedRxConfig rxCfg[2];
    PredefinedTxConfig txCfg[2];
    // All four selections are checked, those of disabled paths included, and the first unknown one
    // ends the lookup.
    if (Clocking_import_rx_config(lowIfMode[0], rxWblpfSelect[0], rxCfg[0]) != 0.0 ||
        Clocking_import_rx_config(lowIfMode[1], rxWblpfSelect[1], rxCfg[1]) != 0.0 ||
        Clocking_import_tx_config(txWblpfSelect[0], txCfg[0]) != 0.0 ||
        Clocking_import_tx_config(txWblpfSelect[1], txCfg[1]) != 0.0) {
        status = -7.0;
        return;
    }

    PathView view[kPathCount];
    for (int p = 0; p < kPathCount; ++p) {
        const int ch = channelOf(p);
        if (isRxPath(p)) {
            const PredefinedRxConfig& k = rxCfg[ch];
            view[p] = {k.dec, k.bw, k.ripple, k.max, k.min, k.hb34, k.hb56};
        } else {
            const PredefinedTxConfig& k = txCfg[ch];
            view[p] = {k.dec, k.bw, k.ripple, k.max, k.min, nullptr, nullptr};
        }
    }

    // Loop order: transmit 1 outermost, then receive 1, transmit 2, receive 2.
    // A disabled path is no loop at all: its stale rate must not block or
    // steer the choice.
    static const int kOrder[kPathCount] = {kTx1, kRx1, kTx2, kRx2};
    // Holds the enabled paths in loop order. The walk's indices follow positions in this list,
    // while views and candidates are indexed by path number.
    int active[kPathCount];
    int activeCount = 0;
    for (int p : kOrder) {
        if (!isPathDisabled(c, p)) active[activeCount++] = p;
    }

    Candidate cand[kPathCount][kRows];
    int candCount[kPathCount] = {0, 0, 0, 0};
    bool anyEmpty = false;
    for (int i = 0; i < activeCount; ++i) {
        const int p = active[i];
        candCount[p] = listCandidates(view[p], rate[p], bandwidth[p], cand[p]);
        if (candCount[p] == 0) anyEmpty = true;
    }

    // One enabled path without a usable row rules out every combination, so the walk is skipped
    // with this status.
    status = -2.0;
    if (anyEmpty) return;

    // The first fitting combination wins, not the one of lowest ripple. With every path disabled,
    // the first round succeeds at once and no chain is written.
    int idx[kPathCount] = {0, 0, 0, 0};
    bool chosen = false;
    for (;;) {
        bool sameFront = true;
        bool sameClock = true;
        double clock = 0.0;
        for (int i = 0; i < activeCount; ++i) {
            const int p = active[i];
            const Candidate& k = cand[p][idx[i]];
            // Rates may differ as long as the clocks agree: ratio 12 at rate 10 and ratio 24 at
            // rate 5 both give 120.
            const double pathClock = k.overall * rate[p];
            if (i == 0) {
                clock = pathClock;
            } else {
                const Candidate& first = cand[active[0]][idx[0]];
                if (k.front != first.front) sameFront = false;
                if (pathClock != clock) sameClock = false;
            }
        }
        if (!sameFront) {
            // Each failed combination overwrites the status, so after a fruitless walk it tells
            // why the last one failed, not the nearest miss.
            status = -3.0;
        } else if (!sameClock) {
            status = -4.0;
        } else if (activeCount > 0 && (clock < c.minSystemClock || clock > c.maxSystemClock)) {
            status = -2.0;
        } else {
            chosen = true;
            break;
        }
        // Next combination, the innermost loop fastest.
        int i = activeCount - 1;
        // An exhausted path returns to its first candidate and the path outside it moves on. When
        // i falls below 0, all combinations have been tried.
        while (i >= 0) {
            if (++idx[i] < candCount[active[i]]) break;
            idx[i] = 0;
            --i;
        }
        if (i < 0) break;
    }
    if (!chosen) return;

    status = 0.0;
    for (int i = 0; i < activeCount; ++i) {
        const int p = active[i];
        const PathView& v = view[p];
        const int r = cand[p][idx[i]].row;
        for (int s = 0; s < kStages; ++s) {
            out.chain[p][s] = v.dec[r + kRows * s];
            // The factor itself serves as the code here. Receive paths then replace the second and
            // third codes, so that step must follow this loop.
            out.codes[p][s] = toI8(out.chain[p][s]);
        }
        if (isRxPath(p)) {
            out.codes[p][1] = hb34Code(v.hb34[r]);
            out.codes[p][2] = hb56Code(v.hb56[r]);
        }
        ripple[p] = v.ripple[r];
    }
}

}  // namespace selvo
