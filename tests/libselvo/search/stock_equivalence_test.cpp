// The stock lookup against its literal form: every ratio of every list,
// tested in order. The lookup skips ratios that cannot pass; both must give
// the same status, chains and codes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "search/Clocking.h"
#include "search/StockProfiles.h"

using namespace selvo;

namespace {

// Draws 400 pseudo-random setups of rates, bandwidths and flags and runs each through the library
// lookup and a brute-force search kept here. The Clocking object carries the 160 to 200 MHz window
// and the enable flags in the order receive 1, transmit 1, receive 2, transmit 2, the order that
// also indexes rates and bandwidths. The brute-force search settles channel 1 first, then looks
// for channel 2 ratios on the same clock. It writes stockVariant into the object as it goes, so
// each search gets its own copy.
Clocking makeObject(const bool en[4])
{
    Clocking c{};
    Clocking_Clocking(c);
    c.minSystemClock = 160000000.0;
    c.maxSystemClock = 200000000.0;
    c.isRx1Disabled = !en[0];
    c.isTx1Disabled = !en[1];
    c.isRx2Disabled = !en[2];
    c.isTx2Disabled = !en[3];
    c.isSecondChannelUsed = en[2] || en[3];
    return c;
}

}  // namespace

namespace {

// Transmit is the outer loop and receive the inner one on both channels, so the first acceptable
// combination in that order wins. Status ends as 0 on success, -2 when channel 1 finds no clock,
// -3 when front stages disagree and -4 when channel 2 finds no fit. On failure the chains are
// cleared.
void referenceStockLookup(Clocking& c, const std::uint8_t fm[2], const double rate[4], const double bw[4],
                          const double rxW[2], const double txW[2], PathChains& out, double& status)
{
    bool en[4];
    for (int p = 0; p < 4; ++p) en[p] = !isPathDisabled(c, p);
    static const std::vector<int> kAll = [] {
        std::vector<int> v;
        for (int r = 3; r <= 7680; ++r) v.push_back(r);
        return v;
    }();
    // A disabled path gets this single dummy ratio so that its loop still runs once; an empty list
    // would skip the paths nested inside it.
    static const std::vector<int> kOff = {0};
    auto list = [](bool on) -> const std::vector<int>& { return on ? kAll : kOff; };
    auto inWin = [&c](double clk) { return clk >= c.minSystemClock && clk <= c.maxSystemClock; };
    auto front = [](const double* ch) { return ch[0] * ch[1] * ch[2]; };
    // Fills the chain and codes of path p in the output, overwriting an earlier candidate's; false
    // means the ratio does not suit this variant or bandwidth fraction.
    auto map = [&](int p, int ratio) {
        const double fraction = bw[p] / rate[p];
        if (isRxPath(p)) {
            StockRxRecord rec;
            if (StockProfiles_MapDecimation(c.stockVariant[0], ratio, fraction, rec) < 0) return false;
            StockProfiles_MapStructToVector(rec, out.chain[p], out.codes[p]);
        } else {
            StockTxRecord rec;
            if (StockProfiles_MapInterpolation(c.stockVariant[1], ratio, fraction, fm[channelOf(p)], rec) < 0)
                return false;
            StockProfiles_MapStructToVector(rec, out.chain[p], out.codes[p]);
        }
        return true;
    };
    // A pair passes when either path is off, when the flag is 1, or when the products of the first
    // three stages are equal.
    auto pairs = [&](int tx, int rx, std::uint8_t flag) {
        return !en[tx] || !en[rx] || flag == 1 || front(out.chain[tx]) == front(out.chain[rx]);
    };
    clearChains(out);
    status = -2;
    const bool ch1 = en[kRx1] || en[kTx1];
    for (int t1 : list(en[kTx1])) {
        // Set again for each candidate, because a failed channel 2 attempt leaves its own variants
        // behind.
        c.stockVariant[0] = rxW[0] >= 1 ? 92 : 80;
        c.stockVariant[1] = txW[0] >= 1 ? 92 : 80;
        const double cT1 = t1 * rate[kTx1];
        if (en[kTx1] && !inWin(cT1)) continue;
        bool accepted = false;
        double cR1 = 0;
        for (int r1 : list(en[kRx1])) {
            cR1 = r1 * rate[kRx1];
            // Both channel 1 paths must reach exactly the same clock: 3 * 61440000 and 6 *
            // 30720000 both give 184320000.
            if ((en[kRx1] && !inWin(cR1)) || (en[kRx1] && en[kTx1] && cR1 != cT1)) continue;
            if (en[kRx1] && !map(kRx1, r1)) continue;
            if (en[kTx1] && !map(kTx1, t1)) continue;
            if (en[kRx1] && en[kTx1] && fm[0] != 1 && front(out.chain[kRx1]) != front(out.chain[kTx1])) {
                // The search goes on, but this status remains if no later candidate replaces it.
                status = -3;
                continue;
            }
            status = 0;
            accepted = true;
            break;
        }
        if (!accepted) continue;
        if (!c.isSecondChannelUsed) return;
        c.stockVariant[0] = rxW[1] >= 1 ? 92 : 80;
        c.stockVariant[1] = txW[1] >= 1 ? 92 : 80;
        // A disabled channel 1 path puts no condition on the clock. With channel 1 wholly off this
        // would accept anything, so the callers test the window instead.
        auto matchesChannel1 = [&](double clk) {
            return (!en[kTx1] || clk == cT1) && (!en[kRx1] || clk == cR1);
        };
        bool found = false;
        for (int t2 : list(en[kTx2])) {
            if (found) break;
            // Reset for each transmit ratio, so a -3 from an earlier ratio is overwritten once the
            // loop moves on.
            status = -4;
            const double cT2 = t2 * rate[kTx2];
            if (en[kTx2] && !(ch1 ? matchesChannel1(cT2) : inWin(cT2))) continue;
            for (int r2 : list(en[kRx2])) {
                if (found) break;
                const double cR2 = r2 * rate[kRx2];
                if (en[kRx2] && !(ch1 ? matchesChannel1(cR2) : inWin(cR2) && (!en[kTx2] || cR2 == cT2))) continue;
                if (en[kRx2] && !map(kRx2, r2)) continue;
                if (en[kTx2] && !map(kTx2, t2)) continue;
                status = -3;
                // These are the three pairings that involve channel 2; the flag used belongs to
                // the transmit path's channel.
                if (pairs(kTx1, kRx2, fm[0]) && pairs(kTx2, kRx1, fm[1]) && pairs(kTx2, kRx2, fm[1])) {
                    status = 0;
                    found = true;
                }
            }
        }
        if (found) return;
    }
    // Rejected candidates have left partial chains behind, and the caller compares whole
    // structures.
    clearChains(out);
}

}  // namespace

TEST(StockLookup, AgreesWithTheLiteralLoops)
{
    // Rates on and off the stock clocks; bandwidths at and around the usable
    // fractions.
    const double rates[] = {61440000, 46080000, 30720000, 15360000, 1920000, 960000,
                            96000,    24000,    1000000,  5000000,  25000,   184320000.0 / 7680};
    const double fractions[] = {0.1, 0.52, 0.5859375, 0.6510416666666666, 0.7, 0.83};
    // The fixed seed makes the cases the same in each run. The low 8 bits are dropped because they
    // repeat quickly in such a generator.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // The first row selects variant 92 on both channels, the second 80 on channel 1 and 92 on
    // channel 2.
    const double w[2][2] = {{2, 2}, {0, 1}};
    int agreed = 0;
    for (int i = 0; i < 400; ++i) {
        // The mask runs from 1 to 15, so at least one path is enabled.
        const int mask = 1 + static_cast<int>(next(15));
        const bool en[4] = {(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};
        Clocking c = makeObject(en);
        if (next(4) == 0) c.minSystemClock = 150000000.0;
        double rate[4], bw[4];
        for (int p = 0; p < 4; ++p) {
            // Channel 2 often shares channel 1's rate, so that it can pair.
            rate[p] = (p >= 2 && next(2)) ? rate[p - 2] : rates[next(12)];
            bw[p] = std::floor(rate[p] * fractions[next(6)]);
        }
        const std::uint8_t fm[2] = {static_cast<std::uint8_t>(next(3) == 0), static_cast<std::uint8_t>(next(3) == 0)};
        const double* rxW = w[next(2)];
        const double* txW = w[next(2)];
        PathChains got, want;
        // The reference never reports 1, so a lookup that leaves the status untouched fails the
        // comparison.
        double gotStatus = 1, wantStatus = 1;
        Clocking a = c, b = c;
        Clocking_LookupStockClocks(a, fm, rate, bw, rxW, txW, got, gotStatus);
        referenceStockLookup(b, fm, rate, bw, rxW, txW, want, wantStatus);
        SCOPED_TRACE(i);
        ASSERT_EQ(gotStatus, wantStatus);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0);
        if (gotStatus == 0) ++agreed;
    }
    // The sample must reach the successful road too, not only failures.
    EXPECT_GT(agreed, 40);
}
