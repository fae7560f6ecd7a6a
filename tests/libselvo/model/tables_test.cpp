/*
 * Guards the fixed coefficient tables against altered or misplaced taps. One test runs over every
 * table and checks length, sum and symmetry; the other pins individual taps, which catches changes
 * that leave those three intact. For symmetric tables, pinning the first half also fixes the
 * second, as long as the symmetry check passes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/FixedTables.h"

using namespace selvo;

namespace {

// taps is the length up to the last nonzero tap, without the zero padding that follows it, and sum
// is the plain total of the taps.
struct TableCase {
    FixedTableId id;
    const char* name;
    std::size_t taps;
    double sum;
    bool symmetric;
};

// The sums are exact, not nominal: iv41 adds up to 262146, which is 2^18 + 2. The scaled CIC rows
// follow their formula: M = 2 gives 7 taps and 16 * (8 - 3) = 80, M = 10 gives 55 taps and 10000 *
// 197 = 1970000.
const TableCase kTables[] = {
    {FixedTableId::uv, "uv", 21, 1296, true},       {FixedTableId::uv1, "uv1", 16, 1024, true},
    {FixedTableId::uv2, "uv2", 13, 729, true},      {FixedTableId::iv42, "iv42", 11, 243, true},
    {FixedTableId::iv55, "iv55", 7, 64, true},      {FixedTableId::iv56, "iv56", 17, 131071, true},
    {FixedTableId::iv12, "iv12", 7, 8192, true},    {FixedTableId::iv40, "iv40", 23, 262144, true},
    {FixedTableId::iv41, "iv41", 19, 262146, true}, {FixedTableId::iv13, "iv13", 47, 4194303, true},
    {FixedTableId::iv14, "iv14", 23, 1048574, true}, {FixedTableId::iv39, "iv39", 15, 524288, true},
    {FixedTableId::iv15, "iv15", 115, 2097147, true}, {FixedTableId::iv38, "iv38", 19, 524288, true},
    {FixedTableId::iv16, "iv16", 9, 524289, true},  {FixedTableId::iv17, "iv17", 8, 131074, true},
    {FixedTableId::iv18, "iv18", 13, 131072, true}, {FixedTableId::iv19, "iv19", 29, 131073, true},
    {FixedTableId::iv20, "iv20", 61, 131076, true}, {FixedTableId::iv37, "iv37", 53, 2097158, true},
    {FixedTableId::iv22, "iv22", 21, 2097152, true}, {FixedTableId::iv23, "iv23", 13, 2097150, true},
    {FixedTableId::iv24, "iv24", 29, 2097153, true}, {FixedTableId::iv25, "iv25", 22, 2097152, true},
    {FixedTableId::iv26, "iv26", 16, 2097152, true}, {FixedTableId::iv27, "iv27", 29, 2097149, true},
    {FixedTableId::iv28, "iv28", 31, 2097153, true},
    // Scaled CIC, M = 2 .. 10: 6M - 5 taps, sum M^4 (2 M^2 - 3), not symmetric.
    {FixedTableId::iv36, "iv36", 7, 80, false},      {FixedTableId::iv35, "iv35", 13, 1215, false},
    {FixedTableId::iv34, "iv34", 19, 7424, false},   {FixedTableId::iv33, "iv33", 25, 29375, false},
    {FixedTableId::iv32, "iv32", 31, 89424, false},  {FixedTableId::iv31, "iv31", 37, 228095, false},
    {FixedTableId::iv30, "iv30", 43, 512000, false}, {FixedTableId::iv29, "iv29", 49, 1043199, false},
    {FixedTableId::iv21, "iv21", 55, 1970000, false},
};

}  // namespace

TEST(FixedTables, LengthSumAndSymmetryOfEveryTable)
{
    // An id added to the enum before count fails here until it gets a row above.
    EXPECT_EQ(sizeof(kTables) / sizeof(kTables[0]), static_cast<std::size_t>(FixedTableId::count));
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.name);
        const FixedTable& t = fixedTable(c.id);
        // Last tap nonzero, everything after it padding.
        EXPECT_NE(t[c.taps - 1], 0.0);
        for (std::size_t i = c.taps; i < t.size(); ++i) ASSERT_EQ(t[i], 0.0) << i;
        double s = 0.0;
        for (double v : t) s += v;
        // Exact comparison works because whole numbers of this size add up in a double without
        // rounding.
        EXPECT_EQ(s, c.sum);
        bool sym = true;
        // Mirrors around the true length, not t.size(), since the padding would break the match.
        // With 21 taps, index 0 pairs with 20 and index 10 with itself.
        for (std::size_t i = 0; i < c.taps; ++i) sym = sym && t[i] == t[c.taps - 1 - i];
        // Works both ways: a scaled CIC table that turned out symmetric fails as well.
        EXPECT_EQ(sym, c.symmetric);
    }
}

TEST(FixedTables, ListedTapsAtBothEnds)
{
    const FixedTable& scic2 = fixedTable(FixedTableId::iv36);
    // The scaled CIC tables are not symmetric, so both are listed to the last tap. These seven add
    // up to the 80 given above.
    const double m2[] = {-1, 0, 12, 28, 27, 12, 2};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(scic2[i], m2[i]);
    const FixedTable& scic3 = fixedTable(FixedTableId::iv35);
    const double m3[] = {-1, 0, 12, 52, 123, 204, 252, 240, 177, 100, 42, 12, 2};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(scic3[i], m3[i]);

    const FixedTable& hb = fixedTable(FixedTableId::iv15);
    EXPECT_EQ(hb[0], 4);
    EXPECT_EQ(hb[1], 0);
    EXPECT_EQ(hb[2], -12);
    EXPECT_EQ(hb[4], 27);
    EXPECT_EQ(hb[56], 666467);
    // The centre of 115 taps is index 57 and holds about half of the sum 2097147, as in a
    // half-band filter. Taps an even distance from it are zero, such as index 1.
    EXPECT_EQ(hb[57], 1048575);
    EXPECT_EQ(hb[114], 4);

    // These four are running sums applied repeatedly: length 6 four times gives 4 * 5 + 1 = 21
    // taps and the sum 6^4 = 1296. Likewise uv1 is length 4 five times, uv2 length 3 six times and
    // iv42 length 3 five times. Each list stops at the middle.
    const double uv[] = {1, 4, 10, 20, 35, 56, 80, 104, 125, 140, 146};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(fixedTable(FixedTableId::uv)[i], uv[i]);
    const double uv1[] = {1, 5, 15, 35, 65, 101, 135, 155};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(fixedTable(FixedTableId::uv1)[i], uv1[i]);
    const double uv2[] = {1, 6, 21, 50, 90, 126, 141};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(fixedTable(FixedTableId::uv2)[i], uv2[i]);
    const double iv42[] = {1, 5, 15, 30, 45, 51};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fixedTable(FixedTableId::iv42)[i], iv42[i]);
    EXPECT_EQ(fixedTable(FixedTableId::iv56)[8], 34435);
    // With an even length of 8 there is no single centre tap, so the two middle ones are equal.
    EXPECT_EQ(fixedTable(FixedTableId::iv17)[3], 53696);
    EXPECT_EQ(fixedTable(FixedTableId::iv17)[4], 53696);
}
