// Integrity of the transcribed stock and predefined tables: the relations the
// tables must satisfy, and the sample rows quoted independently of the full
// row listing.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "search/PredefinedTables.h"
#include "search/StockProfiles.h"

using namespace selvo;
using namespace selvo::predefined;

namespace {

// Checks the predefined rate tables and the stock ratio table against arithmetic relations and
// against rows written out by hand. The predefined rows form two families, 60 MHz and 45 MHz
// divided by the lists below, and grid turns a row number into that exact fraction. Clock checks
// stay in integers, so clocks and rates that are not whole hertz still compare exactly. The t7
// columns hold the same rows with the two families swapped, which is why several tests rotate the
// row index by kFamilyRows.
const int kDiv60[kFamilyRows] = {1,   2,   4,   6,   8,   12,  15,  16,   24,   30,   32,   48,   60,   64,
                                 72,  80,  96,  108, 112, 120, 128, 144,  160,  168,  192,  216,  224,  240,
                                 256, 288, 320, 336, 384, 432, 448, 480,  512,  576,  640,  672,  768,  864,
                                 896, 960, 1024, 1152, 1280, 1344, 1536, 1728, 1792, 1920, 2048, 2304, 2560, 2688};
const int kDiv45[kFamilyRows] = {1,   2,   4,   6,   8,   9,   12,  15,  16,  18,  24,   30,   32,   36,
                                 48,  60,  64,  72,  80,  96,  108, 112, 120, 128, 144,  160,  168,  192,
                                 216, 224, 240, 256, 288, 320, 336, 384, 432, 448, 480,  512,  576,  640,
                                 672, 768, 864, 896, 960, 1024, 1152, 1280, 1344, 1536, 1728, 1792, 1920, 2048};

// Base row r (from 0): its family's base and divisor.
void grid(int r, std::int64_t& base, std::int64_t& div)
{
    base = r < kFamilyRows ? 60000000 : 45000000;
    // The second family restarts at its own first divisor: row 56 gives 45000000 / 1.
    div = r < kFamilyRows ? kDiv60[r] : kDiv45[r - kFamilyRows];
}

// Tables are stored stage by stage, with kRows entries for each stage. With 112 rows, row 1 of
// stage index 2 is element 1 + 112 * 2 = 225.
int factor(const std::int8_t* dec, int row, int stage) { return dec[row + kRows * stage]; }

std::vector<int> chainOf(const std::int8_t* dec, int row)
{
    std::vector<int> v;
    for (int s = 0; s < kStages; ++s) v.push_back(factor(dec, row, s));
    return v;
}

std::int64_t overall(const std::int8_t* dec, int row)
{
    std::int64_t p = 1;
    for (int s = 0; s < kStages; ++s) p *= factor(dec, row, s);
    return p;
}

// System clocks a row may run at, as p / q Hz.
struct Clock {
    // Kept as a fraction because some clocks are not whole hertz: 1200000000 / 7 is about 171.43
    // MHz.
    std::int64_t p, q;
};
const Clock kClocks[] = {{160000000, 1}, {162000000, 1}, {168000000, 1}, {675000000, 4}, {1200000000, 7},
                         {180000000, 1}, {560000000, 3}, {189000000, 1}, {192000000, 1}, {1350000000, 7},
                         {200000000, 1}};

// Tests ratio * base / div == p / q by cross-multiplying, so nothing is rounded. Ratio 320 at
// 60000000 / 112 matches 1200000000 / 7, as both sides come to 134400000000.
bool clockIs(std::int64_t ratio, std::int64_t base, std::int64_t div, const Clock& c)
{
    return ratio * base * c.q == c.p * div;
}

}  // namespace

TEST(PredefinedTables, RateGridAndWindows)
{
    for (int r = 0; r < kRows; ++r) {
        std::int64_t b, d;
        grid(r, b, d);
        SCOPED_TRACE(r + 1);
        // The stored rate is cut to whole hertz: 60000000 / 2688 is 22321.4 and is stored as
        // 22321.
        EXPECT_EQ(kBaseRate[r], b / d);
        // The limits are 10/9 and 8/9 of the unrounded rate. Numerator and denominator are exact
        // integers, so the division rounds once and the table must hold that very double.
        EXPECT_EQ(kBaseMax[r], static_cast<double>(b * 10) / static_cast<double>(9 * d));
        EXPECT_EQ(kBaseMin[r], static_cast<double>(b * 8) / static_cast<double>(9 * d));
        const int t = (r + kFamilyRows) % kRows;  // the same row in t7 order
        EXPECT_EQ(kT7Rate[t], kBaseRate[r]);
        EXPECT_EQ(kT7Max[t], kBaseMax[r]);
        EXPECT_EQ(kT7Min[t], kBaseMin[r]);
    }
    // Literal values, so that a mistake in the divisor lists above cannot hide by agreeing with
    // the same mistake in a table.
    EXPECT_EQ(kBaseRate[55], 22321);
    EXPECT_EQ(kBaseRate[111], 21972);
    EXPECT_EQ(kBaseMin[0], 53333333.333333336);
    EXPECT_EQ(kBaseMax[0], 66666666.666666664);
    EXPECT_EQ(kBaseMin[56], 40000000.0);
    EXPECT_EQ(kBaseMax[56], 50000000.0);
}

TEST(PredefinedTables, ChainsFitTheirRatesAndClocks)
{
    struct Table {
        const char* name;
        const std::int8_t* dec;
        const std::int32_t* bw;
        bool baseOrder;  // rows follow the base columns (else the t7 columns)
        // The exact set of factors that stage 9 must show over the whole table. Receive uses 6 and
        // not 9; the transmit tables use 9 and not 6.
        std::set<int> stage9;
        bool transmit;
    };
    const Table tables[] = {
        {"receive", kRxDec, kRxBandwidth, true, {1, 2, 3, 4, 5, 6, 7, 10}, false},
        {"t8", kT8Dec, kT8Bandwidth, true, {1, 2, 3, 4, 5, 7, 9, 10}, true},
        {"t7", kT7Dec, kT7Bandwidth, false, {1, 2, 3, 4, 5, 7, 9, 10}, true},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        std::set<int> seen9;
        std::int64_t minRatio = 1 << 30, maxRatio = 0;
        for (int r = 0; r < kRows; ++r) {
            SCOPED_TRACE(r + 1);
            // The rotation by half the table is its own inverse, so the same expression leads from
            // a t7 row back to its base row.
            const int baseRow = t.baseOrder ? r : (r + kFamilyRows) % kRows;
            std::int64_t b, d;
            grid(baseRow, b, d);
            const bool family60 = baseRow < kFamilyRows;
            const std::vector<int> front = {factor(t.dec, r, 0), factor(t.dec, r, 1), factor(t.dec, r, 2)};
            // The first three stages multiply to 3 in the 60 MHz family and to 4 in the 45 MHz
            // family.
            EXPECT_EQ(front, family60 ? std::vector<int>({3, 1, 1}) : std::vector<int>({1, 2, 2}));
            for (int s = 3; s < kStages; ++s) {
                const int f = factor(t.dec, r, s);
                // Stage numbers in messages count from 1, so index 8 is stage 9 and index 14 is
                // stage 15. These two may hold factors other than 1 and 2.
                if (s == 8) {
                    seen9.insert(f);
                } else if (s == 14) {
                    EXPECT_TRUE(f == 1 || f == 3) << "stage 15";
                } else {
                    EXPECT_TRUE(f == 1 || f == 2) << "stage " << s + 1;
                }
            }
            const std::int64_t ratio = overall(t.dec, r);
            minRatio = std::min(minRatio, ratio);
            maxRatio = std::max(maxRatio, ratio);
            int matches = 0;
            for (const Clock& c : kClocks) {
                if (clockIs(ratio, b, d, c)) {
                    ++matches;
                    EXPECT_FALSE(!t.transmit && c.p == 168000000) << "168 MHz is a transmit clock";
                }
            }
            // The listed clocks are all different, so a row can match one at most; a failure here
            // means that it matches none.
            EXPECT_EQ(matches, 1) << "ratio " << ratio << " at " << b << "/" << d;
            // Inside the 160..200 MHz window of the system.
            EXPECT_GE(ratio * b, 160000000 * d);
            EXPECT_LE(ratio * b, 200000000 * d);
            // Uses the unrounded rate. Receive row 57 comes close to the upper bound with 40344827
            // / 45000000, about 0.897, and row 60 to the lower one with 3879310 / 7500000, about
            // 0.517.
            const double fraction = t.bw[r] / (static_cast<double>(b) / d);
            EXPECT_GT(fraction, 0.51);
            EXPECT_LT(fraction, 0.90);
        }
        // Set equality works both ways: an unexpected factor fails, and so does a listed factor
        // that no row uses.
        EXPECT_EQ(seen9, t.stage9);
        EXPECT_EQ(minRatio, 3);
        EXPECT_EQ(maxRatio, 7680);
    }
}

TEST(PredefinedTables, ColumnRelations)
{
    int differing = 0;
    for (int r = 0; r < kRows; ++r) {
        SCOPED_TRACE(r + 1);
        const int t = (r + kFamilyRows) % kRows;
        EXPECT_EQ(chainOf(kT7Dec, t), chainOf(kT8Dec, r));
        EXPECT_EQ(kT7Bandwidth[t], kT8Bandwidth[r]);
        // A row counts once, whether its chain, its bandwidth or both differ between receive and
        // t8.
        if (chainOf(kRxDec, r) != chainOf(kT8Dec, r) || kRxBandwidth[r] != kT8Bandwidth[r]) ++differing;

        const bool family60 = r < kFamilyRows;
        EXPECT_EQ(kRxHb34[r], family60 ? 1 : 3);
        EXPECT_EQ(kT10Hb56[r], family60 ? 1 : 5);
        const bool special = r >= 59 && r <= 61;  // rows 60 to 62
        // The three special rows are the 45 MHz family divided by 6, 8 and 9, that is 7.5, 5.625
        // and 5 MHz.
        EXPECT_EQ(kT9Hb56[r], family60 ? 1 : (special ? 6 : 5));

        // Each array is only checked for its range over all rows, so the different order of the t7
        // columns does not matter here.
        for (const double* ripple : {kT9Ripple, kT10Ripple, kT11Ripple, kT7Ripple, kT8Ripple}) {
            EXPECT_GE(ripple[r], 0.0003);
            EXPECT_LE(ripple[r], 0.01);
        }
    }
    // Pins the exact number of differing rows, so a single row that drifts in one table shows up
    // even if it still fits its clock.
    EXPECT_EQ(differing, 60);
}

TEST(PredefinedTables, SampleRows)
{
    struct Row {
        int row;  // from 1
        std::int32_t rate;
        std::int32_t bandwidth;
        std::vector<int> chain;
    };
    // Includes the first and last row of each family: 1, 56, 57 and 112. The factors of row 56
    // multiply to 7680, the largest ratio in the table.
    const Row receive[] = {
        {1, 60000000, 39310344, {3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {2, 30000000, 22241379, {3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}},
        {5, 7500000, 5560344, {3, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}},
        {7, 4000000, 2965517, {3, 1, 1, 2, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}},
        {56, 22321, 15393, {3, 1, 1, 2, 2, 2, 2, 2, 10, 2, 2, 2, 1, 1, 1, 1}},
        {57, 45000000, 40344827, {1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {60, 7500000, 3879310, {1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2}},
        {62, 5000000, 3706896, {1, 2, 2, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}},
        {112, 21972, 15153, {1, 2, 2, 2, 2, 1, 1, 1, 5, 2, 2, 2, 2, 1, 3, 2}},
    };
    for (const Row& e : receive) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(kBaseRate[e.row - 1], e.rate);
        EXPECT_EQ(kRxBandwidth[e.row - 1], e.bandwidth);
        EXPECT_EQ(chainOf(kRxDec, e.row - 1), e.chain);
    }
    // Row numbers follow the t7 order, so row 1 here is base row 57 and row 57 is base row 1. Row
    // 56 reaches 7680 like receive row 112, but with other stages and a smaller bandwidth.
    const Row transmitT7[] = {
        {1, 45000000, 40344827, {1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {4, 7500000, 3879310, {1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2}},
        {56, 21972, 13258, {1, 2, 2, 2, 2, 2, 1, 1, 5, 2, 2, 2, 1, 1, 3, 2}},
        {57, 60000000, 39310344, {3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {58, 30000000, 22241379, {3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}},
        {61, 7500000, 5560344, {3, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}},
        {112, 22321, 15393, {3, 1, 1, 2, 2, 2, 2, 2, 10, 2, 2, 2, 1, 1, 1, 1}},
    };
    for (const Row& e : transmitT7) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(kT7Rate[e.row - 1], e.rate);
        EXPECT_EQ(kT7Bandwidth[e.row - 1], e.bandwidth);
        EXPECT_EQ(chainOf(kT7Dec, e.row - 1), e.chain);
    }
}

TEST(StockTable, FactorsMultiplyToTheirRatioAndFractionsAreExact)
{
    int n = 0;
    const StockRow* rows = stockRows(&n);
    // Stops the test on a wrong count, since the loops below index rows up to n.
    ASSERT_EQ(n, 17);
    for (int i = 0; i < n; ++i) {
        const StockRow& r = rows[i];
        SCOPED_TRACE(r.ratio);
        std::int64_t p = 1;
        for (int s = 0; s < kChainStages; ++s) p *= r.factors[s];
        // The direct FM/FSK row is the exception: its factors multiply to 4, whatever ratio it is
        // listed under.
        EXPECT_EQ(p, r.isDirectFmFsk ? 4 : r.ratio);
        EXPECT_EQ(r.hasRx, !(r.ratio == 16 || r.ratio == 1920));
        if (i > 0) {
            // Equal neighbours are allowed, because two rows may share a ratio.
            EXPECT_LE(rows[i - 1].ratio, r.ratio) << "rows are kept in ascending ratio";
        }
    }
    // Usable fractions by ratio: receive, transmit (0 = carries any bandwidth).
    struct Fractions {
        int ratio;
        double rx, tx;
    };
    // Ratio 640 is the one entry here whose receive and transmit fractions differ. Ratios 16, 192
    // and 1920 are unlimited in both directions.
    const Fractions expected[] = {
        {3, 0.6510416666666666, 0.6510416666666666},   {4, 0.8246527777777778, 0.8246527777777778},
        {6, 0.6510416666666666, 0.6510416666666666},   {8, 0.5859375, 0.5859375},
        {12, 0.6510416666666666, 0.6510416666666666},  {16, 0, 0},
        {24, 0.5859375, 0.5859375},                    {48, 0.703125, 0.703125},
        {96, 0.7291666666666666, 0.7291666666666666},  {192, 0, 0},
        {640, 0.5208333333333334, 0.3472222222222222}, {960, 0.13020833333333334, 0.13020833333333334},
        {1280, 0.3472222222222222, 0.3472222222222222}, {1920, 0, 0},
        {3840, 0.2604166666666667, 0.2604166666666667}, {7680, 0.5208333333333334, 0.5208333333333334},
    };
    for (const Fractions& f : expected) {
        SCOPED_TRACE(f.ratio);
        const StockRow* row = nullptr;
        // The direct FM/FSK row is passed over so that it cannot stand in for an ordinary row of
        // the same ratio.
        for (int i = 0; i < n; ++i)
            if (rows[i].ratio == f.ratio && !rows[i].isDirectFmFsk) row = &rows[i];
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->rxLimited, f.rx != 0);
        EXPECT_EQ(row->txLimited, f.tx != 0);
        // The stored fraction matters only for a limited row, so an unlimited one is not compared.
        if (f.rx != 0) {
            EXPECT_EQ(row->rxFraction, f.rx);
        }
        if (f.tx != 0) {
            EXPECT_EQ(row->txFraction, f.tx);
        }
    }
}
