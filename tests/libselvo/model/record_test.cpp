/*
 * Pins the ground the design code stands on: the defaults of the four design records, the text
 * tests on their power mode and filter type, saturating conversion from double, and the small
 * array kernels. The groups share no state, and each builds its own inputs. Much of the checking
 * is at the edges, such as NaN, values beyond the integer range, signed zero and operands of
 * unequal length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/Kernels.h"
#include "model/Quillon.h"
#include "model/Rounding.h"

using namespace selvo;

TEST(Quillon, LayoutDefaults)
{
    const quillon tx = c_quillon_quillon();
    EXPECT_EQ(tx.numPoints, 16384.0);
    EXPECT_EQ(tx.defaultStopbandEdge_Hz, 27000000.0);
    EXPECT_EQ(tx.estimatedPassbandEdge_Hz, std::vector<double>{0.0});
    EXPECT_EQ(tx.isMagComp21Enabled, 0.0);
    EXPECT_EQ(tx.stageFactors.size(), 18u);

    // Unlike the record above, this one starts with no points and an empty edge list rather than a
    // list holding one 0.0, so code reading element 0 must check the size first.
    const quillon txs = quillon_quillon();
    EXPECT_EQ(txs.numPoints, 0.0);
    EXPECT_TRUE(txs.estimatedPassbandEdge_Hz.empty());
    EXPECT_FALSE(txs.designMagComp13);

    const quillon rx = b_quillon_quillon();
    EXPECT_EQ(rx.numPoints, 16384.0);
    EXPECT_EQ(rx.outOfBandLimit_dB, 13.0);
    EXPECT_EQ(rx.adcModelBandwidth_Hz, 20000000.0);
    EXPECT_EQ(rx.defaultStopbandEdge_Hz, 23000000.0);
    EXPECT_EQ(rx.magCompPosition, 0.0);

    const quillon rxs = d_quillon_quillon();
    EXPECT_EQ(rxs.adcModelBandwidth_Hz, 20000000.0);
    EXPECT_EQ(rxs.defaultStopbandEdge_Hz, 23000000.0);

    // These defaults are common to the four records; the stop-band edge is left out because it is
    // 27 MHz in the transmit record above and 23 MHz in the receive ones.
    for (const quillon* q : {&tx, &txs, &rx, &rxs}) {
        EXPECT_EQ(q->defaultPassbandEdge_Hz, 19600000.0);
        EXPECT_EQ(q->passbandGain, 1.0);
        EXPECT_EQ(q->stopbandLevel, 20.0);
        EXPECT_EQ(q->designPassbandWeight, 1.0);
        EXPECT_EQ(q->designStopbandWeight, 0.0001);
        EXPECT_TRUE(q->useEstimatedEdges);
    }
}

TEST(Quillon, TextsCompareWholeIgnoringCase)
{
    struct Case {
        const char* text;
        bool lowPower;
    };
    // An inner space or one extra trailing letter is enough to fail, so neither a prefix match nor
    // a space-skipping match would pass.
    const Case cases[] = {{"LowPower", true},   {"lowpower", true}, {"LOWPOWER", true},
                          {"Low Power", false}, {"LowPowerX", false}, {"HighPower", false}, {"", false}};
    for (const Case& c : cases) {
        quillon q = b_quillon_quillon();
        q.powerMode = c.text;
        EXPECT_EQ(isLowPower(q), c.lowPower) << c.text;
    }
    quillon q = b_quillon_quillon();
    q.filterType = "biquad";
    EXPECT_TRUE(isBiquad(q));
    EXPECT_FALSE(isTia(q));
    // An unknown type is neither filter, so a false isBiquad must not be read as meaning TIA.
    q.filterType = "Other";
    EXPECT_FALSE(isBiquad(q));
    EXPECT_FALSE(isTia(q));
    q.filterType = "tia";
    EXPECT_TRUE(isTia(q));
}

TEST(Rounding, HalvesAwayAndSaturation)
{
    struct Case {
        double in;
        std::int32_t out;
    };
    // Rounding comes before the range check matters: 2147483647.4 rounds into range, while
    // 2147483648.0 is one too large and saturates. The minimum is spelled -2147483647 - 1 because
    // the literal 2147483648 does not fit a 32-bit int.
    const Case cases[] = {
        {0.5, 1},
        {-0.5, -1},
        {2.4999, 2},
        {-2.5, -3},
        {2147483647.4, 2147483647},
        {2147483648.0, 2147483647},
        {1e300, 2147483647},
        {-2147483648.0, -2147483647 - 1},
        {-2147483649.0, -2147483647 - 1},
        {-std::numeric_limits<double>::infinity(), -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(toInt32Sat(c.in), c.out) << c.in;
    // Converting a NaN, negative or oversized double straight to an unsigned count is undefined in
    // C++, so the limits must apply before the cast.
    EXPECT_EQ(clampCount(NAN, 10), 0u);
    EXPECT_EQ(clampCount(1e30, 10), 10u);
    EXPECT_EQ(clampCount(-3, 10), 0u);
}

TEST(Kernels, ScaledDivisionAndBroadcasting)
{
    using C = std::complex<double>;
    struct Case {
        C a, b, q;
    };
    // Quotients follow a * conj(b) / |b|^2: (1+2i)(3-4i) = 11+2i, over 25. The rows cover either
    // part of the divisor being larger, equal parts, and a part that is zero.
    const Case cases[] = {
        {C(1, 2), C(3, 4), C(11.0 / 25, 2.0 / 25)},  // |Im b| > |Re b|
        {C(1, 2), C(4, 3), C(10.0 / 25, 5.0 / 25)},  // |Re b| > |Im b|
        {C(1, 2), C(2, 2), C(0.75, 0.25)},           // equal magnitudes
        {C(1, 2), C(-2, 2), C(0.25, -0.75)},
        {C(0, 3), C(2, 0), C(0, 1.5)},               // real divisor keeps the zero part
        {C(3, 0), C(0, 2), C(0, -1.5)},              // imaginary divisor
    };
    for (const Case& c : cases) {
        const C q = scaledDivide(c.a, c.b);
        EXPECT_NEAR(q.real(), c.q.real(), 1e-15);
        EXPECT_NEAR(q.imag(), c.q.imag(), 1e-15);
    }
    // Plain 0 / -2 gives -0, which compares equal to 0, so the sign bit has to be tested directly.
    EXPECT_EQ(std::signbit(scaledDivide(C(0, 3), C(-2, 0)).real()), false);

    // The lone first operand is used against both divisors: 1 + 1/2 = 1.5 and 1 + 1/4 = 1.25.
    // Lengths 2 and 3, with neither equal to 1, cannot be matched and throw.
    const auto r = j_binary_expand_op({C(1, 0)}, {C(2, 0), C(4, 0)});
    EXPECT_EQ(r, (std::vector<C>{C(1.5, 0), C(1.25, 0)}));
    EXPECT_THROW(j_binary_expand_op({C(1, 0), C(1, 0)}, {C(1, 0), C(1, 0), C(1, 0)}), std::invalid_argument);

    std::vector<double> out;
    const double x[] = {2.0, 4.0};
    // Two inputs give two reciprocals despite the count of 3; a single input is repeated to fill
    // that count. The output vector is resized either way.
    g_binary_expand_op(out, 3, x, 2);
    EXPECT_EQ(out, (std::vector<double>{0.5, 0.25}));
    g_binary_expand_op(out, 3, x, 1);
    EXPECT_EQ(out, (std::vector<double>{0.5, 0.5, 0.5}));

    std::vector<double> y = {1.0};
    // The sum is made in place and a one-element target grows to fit: 1+1+10 = 12 and 1+2+20 = 23.
    h_binary_expand_op(y, {1, 2}, {10, 20});
    EXPECT_EQ(y, (std::vector<double>{12, 23}));
    std::vector<double> z = {1.0, 2.0};
    h_binary_expand_op(z, {1, 2}, {10, 20});
    EXPECT_EQ(z, (std::vector<double>{12, 24}));

    double lo = 0, hi = 0;
    const double v[] = {NAN, 3.0, -1.0, NAN};
    EXPECT_TRUE(rangeSkippingNaN(v, 4, lo, hi));
    EXPECT_EQ(lo, -1.0);
    EXPECT_EQ(hi, 3.0);
    // With a length of 1 the range holds just the leading NaN, so it has no minimum or maximum,
    // the same as an empty one.
    EXPECT_FALSE(rangeSkippingNaN(v, 1, lo, hi));
    EXPECT_FALSE(rangeSkippingNaN(v, 0, lo, hi));
}
