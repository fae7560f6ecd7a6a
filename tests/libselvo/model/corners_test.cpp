/*
 * Checks the corner of a stage table, the normalised frequency where its response falls to a
 * reference level, from the single-table search up to the records that gather corners by stage
 * position. The table test pins the numbers, and the later tests expect them back from the calc3db
 * functions and from the receive and transmit records, whose selectors set the length of some
 * rows. Corners are compared with exact equality, so even a reordering of the arithmetic that
 * moves the last bit can fail a test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/Corners.h"

using namespace selvo;

TEST(Corners, CornerOfEveryStageTable)
{
    struct Case {
        FixedTableId id;
        double corner;
    };
    // Apart from last-bit rounding these lie on a grid of 1/512: 0.314453125 is 161/512 and
    // 0.0546875 is 28/512. 0.20312500000000003 is 104/512 = 0.203125 plus such rounding; tidying
    // it would break the exact comparison.
    const Case cases[] = {
        {FixedTableId::iv13, 0.314453125}, {FixedTableId::iv14, 0.5},        {FixedTableId::iv39, 0.5},
        {FixedTableId::iv15, 0.5},         {FixedTableId::iv38, 0.5},        {FixedTableId::iv16, 0.4296875},
        {FixedTableId::iv17, 0.458984375}, {FixedTableId::iv18, 0.451171875}, {FixedTableId::iv19, 0.484375},
        {FixedTableId::iv37, 0.453125},    {FixedTableId::iv20, 0.49609375}, {FixedTableId::iv36, 0.373046875},
        {FixedTableId::iv35, 0.20312500000000003}, {FixedTableId::iv34, 0.142578125},
        {FixedTableId::iv33, 0.111328125}, {FixedTableId::iv32, 0.091796875}, {FixedTableId::iv31, 0.078125},
        {FixedTableId::iv30, 0.068359375}, {FixedTableId::iv29, 0.060546875}, {FixedTableId::iv21, 0.0546875},
        {FixedTableId::iv22, 0.46484375},  {FixedTableId::iv23, 0.451171875},
        {FixedTableId::iv24, 0.47070312500000006}, {FixedTableId::iv25, 0.462890625},
        {FixedTableId::iv26, 0.4609375},   {FixedTableId::iv27, 0.23437499999999997},
        {FixedTableId::iv28, 0.40625000000000006},
    };
    for (const Case& c : cases) {
        double corner = -1.0;
        ASSERT_TRUE(tableCorner(fixedTable(c.id), corner)) << static_cast<int>(c.id);
        EXPECT_EQ(corner, c.corner) << static_cast<int>(c.id);
        // Scaling a table moves its reference level with it.
        FixedTable scaled = fixedTable(c.id);
        // 7.5 is not a power of two, so the scaled entries may round differently, yet the corner
        // must match bit for bit.
        for (double& v : scaled) v *= 7.5;
        double corner2 = -1.0;
        ASSERT_TRUE(tableCorner(scaled, corner2));
        EXPECT_EQ(corner2, c.corner);
    }
}

TEST(Corners, ResponseBinZeroIsTheDcGain)
{
    // Bin 0 of a Fourier transform is the plain sum of its inputs, so a real table gives a real
    // value there. The second call overwrites the same buffer.
    std::complex<double> h[1024];
    fixedTableTransform(FixedTableId::iv15, h);
    EXPECT_EQ(h[0].real(), 2097147.0);
    EXPECT_EQ(h[0].imag(), 0.0);
    fixedTableTransform(FixedTableId::iv36, h);
    EXPECT_EQ(h[0].real(), 80.0);
}

TEST(Corners, MembersAndPointerForm)
{
    EXPECT_EQ(calc3db(), 0.5);
    EXPECT_EQ(b_calc3db(), 0.5);
    EXPECT_EQ(c_calc3db(), 0.453125);
    EXPECT_EQ(d_calc3db(), 0.49609375);
    // Starting from -1, which is neither a corner nor a found flag of 1, shows that the call wrote
    // both outputs.
    double c = -1;
    std::int32_t found = -1;
    e_calc3db(&c, &found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(c, 0.453125);
    f_calc3db(&c, &found);
    EXPECT_EQ(c, 0.49609375);
    g_calc3db(&c, &found);
    EXPECT_EQ(c, 0.40625000000000006);

    // An all-pass table has no corner: the pointer form leaves it untouched.
    FixedTable delta{};
    // A single nonzero entry has the same magnitude at every frequency, so the response never
    // falls to the level searched for.
    delta[0] = 1.0;
    double untouched = 42.0;
    EXPECT_FALSE(tableCorner(delta, untouched));
    EXPECT_EQ(untouched, 42.0);
}

TEST(Corners, ReceiveRecordBySelectors)
{
    RxStageCorners r{};
    // The first selector sizes position4 and the second position10. A 0 gives two entries, 1.0 and
    // one corner; a 2 gives three.
    calcCornersRx(r, 0, 2);
    EXPECT_EQ(r.position3[0], 1.0);
    EXPECT_EQ(r.position3[1], 0.314453125);
    EXPECT_EQ(r.position4.size[0], 1);
    EXPECT_EQ(r.position4.size[1], 2);
    EXPECT_EQ(r.position4.values[1], 0.5);
    EXPECT_EQ(r.position5.values[1], 0.5);
    EXPECT_EQ(r.position10.size[1], 3);
    EXPECT_EQ(r.position10.values[0], 1.0);
    EXPECT_EQ(r.position10.values[1], 0.453125);
    EXPECT_EQ(r.position10.values[2], 0.49609375);
    // After the leading 1.0 come the corners of iv36 down to iv29, then iv21, so the order of the
    // tables matters here.
    const double p11[] = {1.0,         0.373046875, 0.20312500000000003, 0.142578125, 0.111328125,
                          0.091796875, 0.078125,    0.068359375,         0.060546875, 0.0546875};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.position11[i], p11[i]) << i;
    EXPECT_EQ(r.position6[1], 0.4296875);
    EXPECT_EQ(r.position9[1], 0.484375);
    EXPECT_EQ(r.position12[1], 0.46484375);
    EXPECT_EQ(r.position17[1], 0.23437499999999997);
    EXPECT_EQ(r.position18[1], 0.40625000000000006);

    RxStageCorners s{};
    s.position10.values[2] = 77.0;  // beyond the size: left as it was
    calcCornersRx(s, 1, 0);
    EXPECT_EQ(s.position4.size[1], 2);
    EXPECT_EQ(s.position4.values[1], 0.5);
    EXPECT_EQ(s.position5.values[1], 0.5);
    EXPECT_EQ(s.position10.size[1], 2);
    EXPECT_EQ(s.position10.values[1], 0.453125);
    EXPECT_EQ(s.position10.values[2], 77.0);

    // Selectors are matched exactly: 0.5 is neither rounded nor truncated to 0 or 1, and NaN
    // equals nothing, so these values take the three-entry form.
    for (double sel : {2.0, 0.5, std::nan("")}) {
        RxStageCorners t{};
        calcCornersRx(t, sel, sel);
        EXPECT_EQ(t.position4.size[1], 3);
        EXPECT_EQ(t.position4.values[2], 0.5);
        EXPECT_EQ(t.position10.size[1], 3);
    }
}

TEST(Corners, TransmitRecordBySelector)
{
    // One record passes through three calls, so the size has to be rewritten each time: 2, then 3,
    // then back to 2. Selector 1 picks the corner of iv20, 0 that of iv37, and 2 holds both.
    TxStageCorners r{};
    calcCorners(r, 1);
    EXPECT_EQ(r.position10.size[1], 2);
    EXPECT_EQ(r.position10.values[1], 0.49609375);
    EXPECT_EQ(r.position18[0], 1.0);
    EXPECT_EQ(r.position18[1], 0.40625000000000006);
    EXPECT_EQ(r.position4[1], 0.5);
    EXPECT_EQ(r.position5[1], 0.5);
    calcCorners(r, 2);
    EXPECT_EQ(r.position10.size[1], 3);
    EXPECT_EQ(r.position10.values[1], 0.453125);
    EXPECT_EQ(r.position10.values[2], 0.49609375);
    calcCorners(r, 0);
    EXPECT_EQ(r.position10.size[1], 2);
    EXPECT_EQ(r.position10.values[1], 0.453125);
}
