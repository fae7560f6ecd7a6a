// The exact integers of the built-in coefficient sets: nonzero span, mirror
// symmetry, sum, centre and end taps.

#include "FilterSetTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace filter_sets;

namespace {

// The suite runs once for each row of kSets, with the row as its parameter.
class FilterSet : public ::testing::TestWithParam<SetProps> {};

TEST_P(FilterSet, ExactIntegers)
{
    const SetProps& p = GetParam();
    const std::vector<int> h = Taps(p);
    // A fatal check, because the loops below index positions 0 to 127.
    ASSERT_EQ(h.size(), 128u);

    for (int i = 0; i < 128; ++i) {
        // The span must be exact: for pulse0, with span 3 to 123, positions 0 to 2 and 124 to 127
        // are zero and no tap between them is.
        if (i < p.first || i > p.last) {
            EXPECT_EQ(h[i], 0) << "position " << i;
        } else {
            EXPECT_NE(h[i], 0) << "position " << i;
        }
    }
    for (int i = 0; i < 128; ++i) {
        switch (p.mirror) {
        case Mirror::Odd:
            // Position 127 has no partner, as 126 - 127 is negative.
            if (i <= 126) {
                EXPECT_EQ(h[i], h[126 - i]) << "position " << i;
            }
            break;
        case Mirror::Even:
            EXPECT_EQ(h[i], h[127 - i]) << "position " << i;
            break;
        case Mirror::Lead:
            // Positions 0 and 127 would be partners, but only position 0 holds a tap, so both are
            // left out.
            if (i >= 1 && i <= 126) {
                EXPECT_EQ(h[i], h[127 - i]) << "position " << i;
            }
            break;
        }
    }
    long long sum = 0;
    for (int v : h)
        sum += v;
    EXPECT_EQ(sum, p.sum);
    EXPECT_EQ(h[63], p.centre);
    // With the other two kinds, position 63 pairs with 127 - 63 = 64, so both hold the centre
    // value.
    if (p.mirror != Mirror::Odd) {
        EXPECT_EQ(h[64], p.centre);
    }
    EXPECT_EQ(h[p.first], p.endFirst);
    EXPECT_EQ(h[p.last], p.endLast);
}

INSTANTIATE_TEST_SUITE_P(Stored, FilterSet, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<SetProps>& i) { return std::string(i.param.name); });

}  // namespace
