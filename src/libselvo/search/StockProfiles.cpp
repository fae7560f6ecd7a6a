/*
 * Searches the stock table for chains that bring the enabled paths of one or two channels to a
 * common system clock inside the configured window. Clocking_LookupStockClocks tries ratios in
 * nested loops, channel 1 first, and stops at the first combination that fits. A candidate goes
 * through a Map function that turns its row into block flags, then through
 * StockProfiles_MapStructToVector, which turns the flags into stage factors and codes. Candidates
 * write straight into the caller's chains, and c.stockVariant must be set for a channel before its
 * paths are mapped. A failed search clears the chains and leaves the reason in status.
 */
#include "search/StockProfiles.h"

#include <cmath>
#include <cstdio>

#include "search/Convert.h"

namespace selvo {

namespace {

constexpr double kNone = 0.0;

// The stage factors of an ordinary row multiply to its ratio: 640 is 2 x 2 x 10 x 2 x 2 x 2 x 2.
// The direct FM/FSK row differs, its factors give 4 although it is looked up under 1920. Rows must
// stay in ascending ratio, because the search accepts the first fit and its status logic expects
// the largest ratio last.
const StockRow kStockRows[] = {
    // ratio, FM/FSK, factors of stages 1-16, receive row, limited, fraction, transmit limited, fraction
    {3, false, {3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, true, true, 125.0 / 192, true, 125.0 / 192},
    {4, false, {1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, true, true, 475.0 / 576, true, 475.0 / 576},
    {6, false, {3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}, true, true, 125.0 / 192, true, 125.0 / 192},
    {8, false, {1, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}, true, true, 75.0 / 128, true, 75.0 / 128},
    {12, false, {3, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}, true, true, 125.0 / 192, true, 125.0 / 192},
    {16, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 2}, false, false, kNone, false, kNone},
    {24, false, {3, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}, true, true, 75.0 / 128, true, 75.0 / 128},
    {48, false, {3, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}, true, true, 45.0 / 64, true, 45.0 / 64},
    {96, false, {3, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}, true, true, 35.0 / 48, true, 35.0 / 48},
    {192, false, {3, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1}, true, false, kNone, false, kNone},
    {640, false, {1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 1, 1, 1, 2}, true, true, 25.0 / 48, true, 25.0 / 72},
    {960, false, {1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 1, 1, 3, 1}, true, true, 25.0 / 192, true, 25.0 / 192},
    {1280, false, {1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 2, 1, 1, 2}, true, true, 25.0 / 72, true, 25.0 / 72},
    {1920, false, {1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 2, 1, 3, 1}, false, false, kNone, false, kNone},
    {1920, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2}, false, false, kNone, false, kNone},
    {3840, false, {1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 2, 1, 3, 2}, true, true, 25.0 / 96, true, 25.0 / 96},
    {7680, false, {1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 2, 2, 3, 2}, true, true, 25.0 / 48, true, 25.0 / 48},
};
constexpr int kStockRowCount = static_cast<int>(sizeof kStockRows / sizeof kStockRows[0]);

// These two must match the smallest and largest ratio of the table. The span functions clamp to
// them, so a row outside them would not be listed.
constexpr int kFirstRatio = 3;
constexpr int kLastRatio = 7680;

// The ratio truncated to an integer; false when it cannot be one.
bool truncatedRatio(double ratio, std::int32_t& out)
{
    // The bounds are exclusive because the cast drops the fraction: 2147483647.9 still becomes
    // 2147483647. NaN fails the comparison and so never reaches the cast, which is undefined for
    // values that do not fit.
    if (!(ratio > -2147483649.0 && ratio < 2147483648.0)) return false;
    out = static_cast<std::int32_t>(ratio);
    return true;
}

// Ratio 1920 occurs twice in the table, so the FM/FSK flag is part of the key. Returns null when
// no row has both.
const StockRow* findRow(std::int32_t ratio, bool directFmFsk)
{
    for (const StockRow& row : kStockRows) {
        if (row.ratio == ratio && row.isDirectFmFsk == directFmFsk) return &row;
    }
    return nullptr;
}

// Tells whether a stage that multiplies by 2 or 3 is on. A factor of 10 gives 0.0 just like 1,
// which is why the maps test stage 9 separately.
double flag(int factor) { return (factor == 2 || factor == 3) ? 1.0 : 0.0; }

// A row carries a request only up to its stored fraction of the rate; a row
// without one up to the rate itself, since no chain carries more bandwidth
// than its complex sampling rate. NaN and infinite fractions (rate 0) fail.
bool carries(bool limited, double storedFraction, double requestedFraction)
{
    return requestedFraction <= (limited ? storedFraction : 1.0);
}

void fillPlaceholders(double* fields, int n)
{
    // A record full of -1.0 marks a ratio without a row. The caller's n has to equal the number of
    // doubles in the record, 21 for both record types, so a field added to either must be counted
    // there too.
    for (int i = 0; i < n; ++i) fields[i] = -1.0;
}

// Product of stages 1 to 3. It is 3 or 4 in every row the receive map has, and 1 in the rows for
// ratio 16 and direct FM/FSK.
double frontRatio(const double chain[kChainStages]) { return chain[0] * chain[1] * chain[2]; }

bool inWindow(const Clocking& c, double clock)
{
    // Both ends belong to the window, and a NaN clock fails.
    return clock >= c.minSystemClock && clock <= c.maxSystemClock;
}

// The ascending range of ratios that can pass a clock test; every ratio
// outside it fails that test. Non-positive or non-finite rates fall back to
// the whole list.
struct RatioSpan {
    // Both ends are inclusive; first greater than last means an empty span.
    int first;
    int last;
};

int clampRatio(double v)
{
    if (!(v >= kFirstRatio)) return kFirstRatio;  // also NaN
    // A lower end beyond the table becomes 7681 and not 7680, so that the span is empty instead of
    // admitting the last ratio.
    if (v > kLastRatio) return kLastRatio + 1;
    return static_cast<int>(v);
}

int clampTop(double v)
{
    // The counterpart for the upper end: anything below 3, and NaN, becomes 2, which again leaves
    // the span empty.
    if (!(v >= kFirstRatio)) return kFirstRatio - 1;
    if (v > kLastRatio) return kLastRatio;
    return static_cast<int>(v);
}

RatioSpan spanForWindow(const Clocking& c, double rate)
{
    if (!(rate > 0.0) || !std::isfinite(rate) || !std::isfinite(c.minSystemClock) ||
        !std::isfinite(c.maxSystemClock)) {
        return {kFirstRatio, kLastRatio};
    }
    // The extra step on each side absorbs rounding in the divisions; the exact decision is left to
    // inWindow. With a window of 150e6 to 200e6 and a rate of 1.92e6 the quotients 78.1 and 104.2
    // give the span 78 to 105, in which the table has just 96.
    return {clampRatio(std::ceil(c.minSystemClock / rate) - 1.0), clampTop(std::floor(c.maxSystemClock / rate) + 1.0)};
}

RatioSpan spanForClock(double rate, double clock)
{
    if (!(rate > 0.0) || !std::isfinite(rate) || !std::isfinite(clock)) return {kFirstRatio, kLastRatio};
    // The quotient may round to just below a whole number, so both neighbours are kept. A clock of
    // 184.32e6 at a rate of 1.92e6 gives 96 and the span 95 to 97; the caller then compares the
    // clocks exactly.
    const double q = std::floor(clock / rate);
    return {clampRatio(q - 1.0), clampTop(q + 1.0)};
}

// Only a ratio with a row in the path's direction can pass its map, and
// nothing about a candidate changes the status before both maps passed; so
// the loops visit only those ratios of a span, in ascending order. A disabled
// path has the single ratio 0.
constexpr int kMaxListed = 16;
// The count test in listRatios would silently drop the last ratios of a longer table; this
// assertion stops the build instead.
static_assert(kStockRowCount - 1 <= kMaxListed, "one direct FM/FSK row, the rest listed");

struct RatioList {
    int ratio[kMaxListed];
    int count;
};

RatioList listRatios(bool enabled, bool receive, RatioSpan span)
{
    RatioList l{{}, 0};
    if (!enabled) {
        // The single entry lets the loop of a disabled path run once, so the paths nested inside
        // it are still tried.
        l.ratio[l.count++] = 0;
        return l;
    }
    // The stock rows are in ascending ratio; the direct FM/FSK row repeats 1920.
    for (const StockRow& row : kStockRows) {
        // The receive side thereby loses ratios 16 and 1920, which have a transmit map only.
        if (row.isDirectFmFsk || (receive && !row.hasRx)) continue;
        if (row.ratio >= span.first && row.ratio <= span.last && l.count < kMaxListed) l.ratio[l.count++] = row.ratio;
    }
    return l;
}

struct StockWorking {
    // c and out are the caller's objects, so mapping a candidate changes them at once. The
    // initializer in Clocking_LookupStockClocks relies on this field order.
    Clocking& c;
    const std::uint8_t* fm;
    const double* rate;
    const double* bandwidth;
    PathChains& out;
    bool enabled[kPathCount];

    // Map and convert one path's candidate ratio; false when the map refuses.
    bool mapPath(int path, int ratio)
    {
        // A rate of 0 makes this infinite or NaN, and both maps refuse such a fraction.
        const double fraction = bandwidth[path] / rate[path];
        if (isRxPath(path)) {
            StockRxRecord rec;
            // A refusal leaves out as it was, possibly holding an earlier candidate's chain. That
            // does no harm as long as the search maps the enabled paths of a channel again before
            // it accepts a pair.
            if (StockProfiles_MapDecimation(c.stockVariant[0], ratio, fraction, rec) < 0.0) return false;
            StockProfiles_MapStructToVector(rec, out.chain[path], out.codes[path]);
        } else {
            StockTxRecord rec;
            if (StockProfiles_MapInterpolation(c.stockVariant[1], ratio, fraction, fm[channelOf(path)], rec) < 0.0)
                return false;
            StockProfiles_MapStructToVector(rec, out.chain[path], out.codes[path]);
        }
        return true;
    }

    // A receive/transmit pairing passes when a path is off, the transmit path
    // is direct FM/FSK, or the front ratios agree.
    bool pairs(int tx, int rx, std::uint8_t fmFlag) const
    {
        // Reads the chains in out, so both enabled paths must have been mapped before. Just the
        // flag value 1 lifts the rule.
        return !enabled[tx] || !enabled[rx] || fmFlag == 1 ||
               frontRatio(out.chain[tx]) == frontRatio(out.chain[rx]);
    }
};

void setVariants(Clocking& c, double rxWblpf, double txWblpf)
{
    // One pair of variants serves both channels in turn: 92 selects the wideband filter for stage
    // 8, 80 the half-band. A NaN selection gives 80.
    c.stockVariant[0] = rxWblpf >= 1.0 ? 92.0 : 80.0;
    c.stockVariant[1] = txWblpf >= 1.0 ? 92.0 : 80.0;
}

}  // namespace

const StockRow* stockRows(int* count)
{
    if (count) *count = kStockRowCount;
    return kStockRows;
}

double StockProfiles_MapDecimation(double stockVariant, double ratio, double requestedFraction,
                                   StockRxRecord& r)
{
    std::int32_t key = 0;
    // A fractional ratio is cut, so 4.7 finds the row for 4.
    const StockRow* row = truncatedRatio(ratio, key) ? findRow(key, false) : nullptr;
    if (!row || !row->hasRx) {
        fillPlaceholders(&r.decBy3Blk15En, 21);
        return -1.0;
    }
    const std::int8_t* f = row->factors;
    // A stage-8 factor of 2 sets exactly one of the two blocks below. Ratio 8 with variant 92
    // gives wbLpfBlk33p1En 1 and decBy2Blk33En 0; either way the vector form has factor 2.
    const bool wideband = stockVariant == 92.0;
    r.decBy3Blk15En = flag(f[0]);
    r.decBy2Hb3Blk17p1En = flag(f[1]);
    r.decBy2Hb4Blk17p2En = 0.0;
    r.decBy2Hb5Blk19p1En = flag(f[2]);
    r.decBy2Hb6Blk19p2En = 0.0;
    r.decBy2Blk25En = flag(f[3]);
    r.decBy2Blk27En = flag(f[4]);
    r.decBy2Blk29En = flag(f[5]);
    r.decBy2Blk31En = flag(f[6]);
    r.decBy2Blk33En = wideband ? 0.0 : flag(f[7]);
    r.wbLpfBlk33p1En = wideband ? flag(f[7]) : 0.0;
    r.scicBlk23En = f[8] == 10 ? 1.0 : 0.0;
    r.scicBlk23DivFactor = f[8] == 10 ? 10.0 : 1.0;
    r.scicBlk23LowRippleEn = 0.0;
    r.decBy2Blk35En = flag(f[9]);
    r.decBy2Blk37En = flag(f[10]);
    r.decBy2Blk39En = flag(f[11]);
    r.decBy2Blk41En = flag(f[12]);
    r.decBy2Blk43En = flag(f[13]);
    r.decBy3Blk45En = flag(f[14]);
    r.decBy2Blk47En = flag(f[15]);
    // The record is already filled at this point, so callers must go by the returned status and
    // not by the contents.
    if (!carries(row->rxLimited, row->rxFraction, requestedFraction)) return -1.0;
    return 0.0;
}

double StockProfiles_MapInterpolation(double stockVariant, double ratio, double requestedFraction,
                                      std::uint8_t isDirectFmFsk, StockTxRecord& r)
{
    std::int32_t key = 0;
    const StockRow* row = nullptr;
    // The direct row needs exactly 1920.0. With the flag set, any other ratio goes through the
    // ordinary rows and their bandwidth limits.
    if (isDirectFmFsk != 0 && ratio == 1920.0) {
        row = findRow(1920, true);
    } else if (truncatedRatio(ratio, key)) {
        row = findRow(key, false);
    }
    if (!row) {
        fillPlaceholders(&r.interpBy3Blk44p1En, 21);
        return -1.0;
    }
    const std::int8_t* f = row->factors;
    const bool wideband = stockVariant == 92.0;
    // The first three fields belong to no stage factor, and the conversion to a vector does not
    // read them.
    const double unused = row->isDirectFmFsk ? 0.0 : -1.0;
    r.interpBy3Blk44p1En = unused;
    r.sinc3Blk44En = unused;
    r.sinc2Blk42En = unused;
    r.txInterpBy2Blk8En = flag(f[15]);
    r.txInterpBy3Blk10En = flag(f[14]);
    r.txInterpBy2Blk12En = flag(f[13]);
    r.txInterpBy2Blk14En = flag(f[12]);
    r.txInterpBy2Blk16En = flag(f[11]);
    r.txInterpBy2Blk18En = flag(f[10]);
    r.txInterpBy2Blk20En = flag(f[9]);
    r.txScicBlk32En = f[8] == 10 ? 1.0 : 0.0;
    r.txScicBlk32DivFactor = f[8] == 10 ? 10.0 : 1.0;
    r.txInterpBy2Blk22En = wideband ? 0.0 : flag(f[7]);
    r.txWbLpfBlk22p1En = wideband ? flag(f[7]) : 0.0;
    r.txInterpBy2Blk24En = flag(f[6]);
    r.txInterpBy2Blk26En = flag(f[5]);
    r.txInterpBy2Blk28En = flag(f[4]);
    r.txInterpBy2Blk30En = flag(f[3]);
    r.interpBy2Blk36En = flag(f[2]);
    r.interpBy2Blk38En = flag(f[1]);
    r.interpBy3Blk40En = flag(f[0]);
    // An FM/FSK signal's RF bandwidth is not bound by its sampling rate, but
    // it needs a rate: a rate of 0 leaves no finite fraction.
    if (row->isDirectFmFsk ? !std::isfinite(requestedFraction)
                           : !carries(row->txLimited, row->txFraction, requestedFraction))
        return -1.0;
    return 0.0;
}

void StockProfiles_MapStructToVector(const StockRxRecord& r, double f[kChainStages],
                                     std::int8_t codes[kChainStages])
{
    // Meant for records whose map returned 0.0. Placeholders of -1.0 would come out as factor 3
    // here and as factor 0 in stage 4.
    f[0] = r.decBy3Blk15En != 0.0 ? 3.0 : 1.0;
    f[1] = (r.decBy2Hb3Blk17p1En != 0.0 || r.decBy2Hb4Blk17p2En != 0.0) ? 2.0 : 1.0;
    f[2] = (r.decBy2Hb5Blk19p1En != 0.0 || r.decBy2Hb6Blk19p2En != 0.0) ? 2.0 : 1.0;
    f[3] = r.decBy2Blk25En + 1.0;
    f[4] = r.decBy2Blk27En + 1.0;
    f[5] = r.decBy2Blk29En + 1.0;
    f[6] = r.decBy2Blk31En + 1.0;
    f[7] = (r.decBy2Blk33En != 0.0 || r.wbLpfBlk33p1En != 0.0) ? 2.0 : 1.0;
    f[8] = r.scicBlk23En != 0.0 ? r.scicBlk23DivFactor : 1.0;
    f[9] = r.decBy2Blk35En + 1.0;
    f[10] = r.decBy2Blk37En + 1.0;
    f[11] = r.decBy2Blk39En + 1.0;
    f[12] = r.decBy2Blk41En + 1.0;
    f[13] = r.decBy2Blk43En + 1.0;
    f[14] = r.decBy3Blk45En != 0.0 ? 3.0 : 1.0;
    f[15] = r.decBy2Blk47En + 1.0;
    for (int s = 0; s < kChainStages; ++s) codes[s] = toI8(f[s]);
    // Stages 2 and 3 carry which half-band variant is chosen.
    codes[1] = r.decBy2Hb3Blk17p1En != 0.0 ? 2 : (r.decBy2Hb4Blk17p2En != 0.0 ? 3 : 1);
    codes[2] = r.decBy2Hb5Blk19p1En != 0.0 ? 2 : (r.decBy2Hb6Blk19p2En != 0.0 ? 3 : 1);
}

void StockProfiles_MapStructToVector(const StockTxRecord& r, double f[kChainStages],
                                     std::int8_t codes[kChainStages])
{
    f[0] = r.interpBy3Blk40En != 0.0 ? 3.0 : 1.0;
    f[1] = r.interpBy2Blk38En + 1.0;
    f[2] = r.interpBy2Blk36En + 1.0;
    f[3] = r.txInterpBy2Blk30En + 1.0;
    f[4] = r.txInterpBy2Blk28En + 1.0;
    f[5] = r.txInterpBy2Blk26En + 1.0;
    f[6] = r.txInterpBy2Blk24En + 1.0;
    f[7] = (r.txInterpBy2Blk22En != 0.0 || r.txWbLpfBlk22p1En != 0.0) ? 2.0 : 1.0;
    f[8] = r.txScicBlk32En != 0.0 ? r.txScicBlk32DivFactor : 1.0;
    f[9] = r.txInterpBy2Blk20En + 1.0;
    f[10] = r.txInterpBy2Blk18En + 1.0;
    f[11] = r.txInterpBy2Blk16En + 1.0;
    f[12] = r.txInterpBy2Blk14En + 1.0;
    f[13] = r.txInterpBy2Blk12En + 1.0;
    f[14] = r.txInterpBy3Blk10En != 0.0 ? 3.0 : 1.0;
    f[15] = r.txInterpBy2Blk8En + 1.0;
    for (int s = 0; s < kChainStages; ++s) codes[s] = toI8(f[s]);
}

void Clocking_LookupStockClocks(Clocking& c, const std::uint8_t isDirectFmFsk[2],
                                const double rate[kPathCount], const double bandwidth[kPathCount],
                                const double rxWblpfSelect[2], const double txWblpfSelect[2],
                                PathChains& out, double& status)
{
    clearChains(out);
    // -2 stays in place if no channel-1 candidate gets as far as the front-ratio test.
    status = -2.0;
    StockWorking w{c, isDirectFmFsk, rate, bandwidth, out, {}};
    for (int p = 0; p < kPathCount; ++p) w.enabled[p] = !isPathDisabled(c, p);
    const bool* en = w.enabled;
    const bool channel1Used = en[kRx1] || en[kTx1];

    bool success = false;
    const RatioList t1List = listRatios(en[kTx1], false, spanForWindow(c, rate[kTx1]));
    for (int i1 = 0; i1 < t1List.count && !success; ++i1) {
        const int t1 = t1List.ratio[i1];
        // Repeated for every ratio, because an attempt at channel 2 further down leaves that
        // channel's variants in c.
        setVariants(c, rxWblpfSelect[0], txWblpfSelect[0]);
        const double cT1 = t1 * rate[kTx1];
        if (en[kTx1] && !inWindow(c, cT1)) continue;

        bool accepted = false;
        double cR1 = 0.0;
        // With Tx1 enabled its clock is fixed already, so Rx1 need only look for ratios that hit
        // it. Otherwise Rx1 searches the whole window.
        const RatioList r1List = listRatios(
            en[kRx1], true, en[kTx1] ? spanForClock(rate[kRx1], cT1) : spanForWindow(c, rate[kRx1]));
        for (int j1 = 0; j1 < r1List.count; ++j1) {
            const int r1 = r1List.ratio[j1];
            cR1 = r1 * rate[kRx1];
            if (en[kRx1] && !inWindow(c, cR1)) continue;
            if (en[kRx1] && en[kTx1] && cR1 != cT1) continue;
            if (en[kRx1] && !w.mapPath(kRx1, r1)) continue;
            if (en[kTx1] && !w.mapPath(kTx1, t1)) continue;
            if (en[kRx1] && en[kTx1] && isDirectFmFsk[0] != 1 &&
                frontRatio(out.chain[kRx1]) != frontRatio(out.chain[kTx1])) {
                // Both maps passed but the front stages differ, say 3 against 4. The status stays
                // -3 unless a later candidate changes it.
                status = -3.0;
                continue;
            }
            status = 0.0;
            accepted = true;
            break;
        }
        if (!accepted) continue;
        // Without a second channel the first accepted pair is the result, and c.stockVariant keeps
        // the variants of channel 1.
        if (!c.isSecondChannelUsed) {
            success = true;
            break;
        }

        setVariants(c, rxWblpfSelect[1], txWblpfSelect[1]);
        // The clock every enabled channel-1 path runs at.
        const double c1 = en[kTx1] ? cT1 : cR1;
        bool found = false;
        const int t2Last = en[kTx2] ? kLastRatio : 0;
        bool t2LastVisited = false;
        const RatioList t2List = listRatios(
            en[kTx2], false, channel1Used ? spanForClock(rate[kTx2], c1) : spanForWindow(c, rate[kTx2]));
        for (int i2 = 0; i2 < t2List.count && !found; ++i2) {
            const int t2 = t2List.ratio[i2];
            if (t2 == t2Last) t2LastVisited = true;
            status = -4.0;
            const double cT2 = t2 * rate[kTx2];
            if (en[kTx2]) {
                if (channel1Used ? cT2 != c1 : !inWindow(c, cT2)) continue;
            }
            RatioSpan r2Span{kFirstRatio, kLastRatio};
            // The clock to hit comes from channel 1 if it has a path, else from Tx2; Rx2 on its
            // own is held to the window alone.
            if (channel1Used) r2Span = spanForClock(rate[kRx2], c1);
            else if (en[kTx2]) r2Span = spanForClock(rate[kRx2], cT2);
            else r2Span = spanForWindow(c, rate[kRx2]);
            const RatioList r2List = listRatios(en[kRx2], true, r2Span);
            for (int j2 = 0; j2 < r2List.count && !found; ++j2) {
                const int r2 = r2List.ratio[j2];
                const double cR2 = r2 * rate[kRx2];
                if (en[kRx2]) {
                    if (channel1Used) {
                        if (cR2 != c1) continue;
                    } else if (!inWindow(c, cR2) || (en[kTx2] && cR2 != cT2)) {
                        continue;
                    }
                }
                if (en[kRx2] && !w.mapPath(kRx2, r2)) continue;
                if (en[kTx2] && !w.mapPath(kTx2, t2)) continue;
                status = -3.0;
                // The Tx1 and Rx1 pair was tested when channel 1 was accepted, so the three
                // pairings that involve channel 2 remain.
                if (w.pairs(kTx1, kRx2, isDirectFmFsk[0]) && w.pairs(kTx2, kRx1, isDirectFmFsk[1]) &&
                    w.pairs(kTx2, kRx2, isDirectFmFsk[1])) {
                    status = 0.0;
                    found = true;
                }
            }
        }
        // Every transmit-2 ratio starts its attempt with -4, also those the
        // list above lets us skip.
        if (!found && !t2LastVisited) status = -4.0;
        if (found) success = true;
    }

    if (!success) {
        // Refused candidates may have left chains behind, so they are removed; status keeps its
        // reason.
        clearChains(out);
        return;
    }
    if (c.isDebug) {
        std::puts("Pre-existing profile found");
        std::fflush(stdout);
    }
}

}  // namespace selvo
