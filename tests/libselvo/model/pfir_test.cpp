#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/Compensation.h"
#include "model/PfirDesigner.h"
#include "model/Quillon.h"

using namespace selvo;

namespace {

// A receive design record at ADC 2211840000 Hz on 4194304 points, factors
// 6, 2, 3: output rate 61.44 MHz, bin 527.34375 Hz.
PFIRDesigner designer(double pass, double stop)
{
    PFIRDesigner p;
    p.model = b_quillon_quillon();
    p.model.numPoints = 4194304.0;
    p.model.converterRate_Hz = 2211840000.0;
    p.model.stageFactors.assign(18, 1.0);
    p.model.stageFactors[0] = 6.0;
    p.model.stageFactors[1] = 2.0;
    p.model.stageFactors[2] = 3.0;
    p.pfirPassbandEdge_Hz = pass;
    p.pfirStopbandEdge_Hz = stop;
    p.pfirPassbandWeight = 1.0;
    p.pfirStopbandWeight = 1.0;
    return p;
}

const double kBin = 2211840000.0 / 4194304.0;

}  // namespace

TEST(PfirDesign, FlatPathGivesUnityGainSymmetricTaps)
{
    const std::vector<double> flat(4194304, 0.0);
    // Unity gain at 0 Hz in Q23, off by the design's error there and by the
    // rounding of 128 taps (at most 64 units). At 20 / 23 MHz (0.651 / 0.749
    // of half the output rate) the equiripple error is 7.1e-6 (scipy's
    // remez, remez128_reference.inc): 60 units; the wider transitions design
    // to 1e-12 and less.
    struct Case {
        double pass, stop, units;
    };
    const Case cases[] = {{20e6, 23e6, 60.0 + 64.0}, {20e6, 28e6, 64.0}, {10e6, 25e6, 64.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pass << " / " << c.stop);
        const PfirTaps t = designPfirAgainst(designer(c.pass, c.stop), flat.data(), flat.size());
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(t.rate, 61440000.0);
        ASSERT_EQ(t.q.size(), 128u);
        double sum = 0.0;
        for (std::size_t j = 0; j < 128; ++j) {
            EXPECT_EQ(t.q[j], t.q[127 - j]);
            EXPECT_EQ(t.q[j], std::floor(t.q[j]));
            sum += t.q[j];
        }
        EXPECT_NEAR(sum, 8388608.0, c.units);
    }
}

TEST(PfirDesign, BandEdgeRules)
{
    const std::vector<double> flat(4194304, 0.0);
    const auto taps = [&](double pass, double stop) {
        return designPfirAgainst(designer(pass, stop), flat.data(), flat.size());
    };
    // A pass edge at or past the stop bin s = ceil(23e6 / bin) = 43615 is cut
    // to s - 1 = 43614 pass-band points: the design an edge in bin 43614 gives.
    const PfirTaps cut = taps(25e6, 23e6);
    const PfirTaps own = taps(43614.5 * kBin, 23e6);
    ASSERT_TRUE(cut.ok && own.ok);
    EXPECT_EQ(cut.q, own.q);
    const PfirTaps atStop = taps(43615 * kBin, 23e6);
    ASSERT_TRUE(atStop.ok);
    EXPECT_EQ(atStop.q, own.q);

    // A stop edge past half the output rate (30.72 MHz, bin 58254) leaves no
    // stop band: any such edge gives the same pass-band-only design.
    const PfirTaps beyond = taps(20e6, 31e6), farBeyond = taps(20e6, 1e12);
    ASSERT_TRUE(beyond.ok && farBeyond.ok);
    EXPECT_EQ(beyond.q, farBeyond.q);
    EXPECT_NE(beyond.q, taps(20e6, 30e6).q);

    // Under one pass-band bin, or no stop edge above bin 1: no design.
    EXPECT_FALSE(taps(0.9 * kBin, 23e6).ok);
    EXPECT_FALSE(taps(20e6, 0.5 * kBin).ok);
    EXPECT_FALSE(taps(std::numeric_limits<double>::quiet_NaN(), 23e6).ok);
    EXPECT_FALSE(taps(20e6, std::numeric_limits<double>::quiet_NaN()).ok);
}

TEST(PfirDesign, RippleLimitPassesExactlyPointOne)
{
    struct Case {
        double ripple;
        bool pass;
    };
    const Case cases[] = {{0.0, true},
                          {0.1, true},
                          {0.1000000000001, false},
                          {std::numeric_limits<double>::quiet_NaN(), false},
                          {std::numeric_limits<double>::infinity(), false}};
    for (const Case& c : cases) EXPECT_EQ(rippleWithinLimit(c.ripple), c.pass) << c.ripple;
}

TEST(PfirDesign, TapsTheOutputCannotHoldAreNoDesign)
{
    // Each case breaks one condition for writing the taps; the control designs.
    struct Case {
        const char* what;
        double pathDb, passWeight, gain;
        bool ok;
    };
    const Case cases[] = {
        {"control: flat path", 0.0, 1.0, 1.0, true},
        // A pass weight of 1e-20 gives every tap 0: nothing to normalise by.
        {"tap sum 0", 0.0, 1e-20, 1.0, false},
        // A pass-band gain of 1e303 overflows the Q23 scaling to infinities.
        {"taps not finite", 0.0, 1.0, 1e303, false},
        // A path 60 dB down asks for a gain of 1000: the centre taps are
        // about 1000 x 0.65 x 2^23, beyond 2^31.
        {"taps beyond 32 bits", -60.0, 1.0, 1.0, false},
        // A negative pass-band gain designs the negated filter: tap sum < 0.
        {"tap sum negative", 0.0, 1.0, -1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> path(4194304, c.pathDb);
        PFIRDesigner p = designer(20e6, 28e6);
        p.pfirPassbandWeight = c.passWeight;
        p.model.passbandGain = c.gain;
        const PfirTaps t = designPfirAgainst(p, path.data(), path.size());
        EXPECT_EQ(t.ok, c.ok);
        if (c.ok) {
            ASSERT_EQ(t.q.size(), 128u);
            double sum = 0.0;
            for (double v : t.q) sum += v;
            EXPECT_GT(sum, 0.0);
        }
    }
}
