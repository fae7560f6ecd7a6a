#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/Remez.h"

using namespace selvo;

namespace {

struct RefCase {
    std::size_t taps;
    std::vector<double> bands, desired, weight, h;
};

// A(f) of a symmetric filter, f normalised to half the sample rate, summed directly.
double amplitude(const std::vector<double>& h, double f)
{
    const double mid = (static_cast<double>(h.size()) - 1.0) / 2.0;
    double a = 0.0;
    for (std::size_t j = 0; j < h.size(); ++j) a += h[j] * std::cos(M_PI * f * (static_cast<double>(j) - mid));
    return a;
}

}  // namespace

TEST(Remez, AgreesWithScipyOnLowPassSpecifications)
{
    // From remez_reference.py (scipy.signal.remez, grid density 16).
    const RefCase cases[] = {
#include "remez_reference.inc"
    };
    for (const RefCase& c : cases) {
        RemezSpec s;
        s.numTaps = c.taps;
        s.bandEdges = c.bands;
        for (std::size_t b = 0; b < c.desired.size(); ++b) {
            for (int e = 0; e < 2; ++e) {
                s.pointFreq.push_back(c.bands[2 * b + static_cast<std::size_t>(e)]);
                s.pointDesired.push_back(c.desired[b]);
                s.pointWeight.push_back(c.weight[b]);
            }
        }
        const std::size_t r = c.taps % 2 ? (c.taps + 1) / 2 : c.taps / 2;
        s.gridStep = 1.0 / (16.0 * static_cast<double>(r));  // the grid scipy uses
        const RemezResult res = remezDesign(s);
        ASSERT_TRUE(res.ok) << c.taps;
        ASSERT_EQ(res.taps.size(), c.taps);
        for (std::size_t j = 0; j < c.taps; ++j)
            EXPECT_NEAR(res.taps[j], c.h[j], 3.0 / 32768.0) << c.taps << " tap " << j;
    }
}

TEST(Remez, EquirippleOnPointListTarget)
{
    // A rising pass-band target (inverse of a droop) and a zero stop band,
    // weights 1 and 0.5: the weighted error must alternate with equal size
    // at r + 1 = 12 extrema.
    RemezSpec s;
    s.numTaps = 21;
    s.bandEdges = {0.0, 0.35, 0.6, 1.0};
    for (int i = 0; i <= 35; ++i) {
        const double f = i / 100.0;
        s.pointFreq.push_back(f);
        s.pointDesired.push_back(1.0 + 0.8 * f * f);
        s.pointWeight.push_back(1.0);
    }
    s.pointFreq.push_back(0.6);
    s.pointDesired.push_back(0.0);
    s.pointWeight.push_back(0.5);
    s.pointFreq.push_back(1.0);
    s.pointDesired.push_back(0.0);
    s.pointWeight.push_back(0.5);
    s.gridStep = 1.0 / 160.0;
    const RemezResult res = remezDesign(s);
    ASSERT_TRUE(res.ok);
    for (std::size_t j = 0; j < 21; ++j) EXPECT_EQ(res.taps[j], res.taps[20 - j]);

    // Weighted error on a fine grid of our own, from the taps.
    std::vector<double> f, e;
    for (int i = 0; i <= 3500; ++i) f.push_back(0.35 * i / 3500.0);
    for (int i = 0; i <= 4000; ++i) f.push_back(0.6 + 0.4 * i / 4000.0);
    double peak = 0.0;
    for (double x : f) {
        const double d = x <= 0.35 ? 1.0 + 0.8 * x * x : 0.0;
        const double w = x <= 0.35 ? 1.0 : 0.5;
        e.push_back(w * (d - amplitude(res.taps, x)));
        peak = std::max(peak, std::fabs(e.back()));
    }
    // The design grid is coarser than this one: the true peak lies a little above.
    EXPECT_NEAR(peak, res.deviation, 0.02 * res.deviation);
    // Count sign alternations among local extrema that reach the peak level.
    int alternations = 0;
    double lastSign = 0.0;
    for (std::size_t i = 0; i < e.size(); ++i) {
        // Band ends (indices 0, 3500 | 3501, 8501) have one neighbour each.
        const bool first = i == 0 || i == 3501, last = i + 1 == e.size() || i == 3500;
        const bool isExt = (first || std::fabs(e[i]) >= std::fabs(e[i - 1])) &&
                           (last || std::fabs(e[i]) >= std::fabs(e[i + 1]));
        if (!isExt || std::fabs(e[i]) < 0.97 * peak) continue;
        const double sgn = e[i] > 0 ? 1.0 : -1.0;
        if (sgn != lastSign) {
            ++alternations;
            lastSign = sgn;
        }
    }
    EXPECT_GE(alternations, 12) << alternations;
}

TEST(Remez, DegenerateInputFailsInsteadOfHanging)
{
    const auto bands = [](std::vector<double> edges) {
        RemezSpec s;
        s.numTaps = 21;
        s.bandEdges = std::move(edges);
        s.pointFreq = {0.0, 1.0};
        s.pointDesired = {1.0, 0.0};
        s.pointWeight = {1.0, 1.0};
        s.gridStep = 1.0 / 160.0;
        return s;
    };
    EXPECT_FALSE(remezDesign(bands({})).ok);                      // no band at all
    EXPECT_FALSE(remezDesign(bands({0.5, 0.2, 0.9, 0.1})).ok);    // both crossed
    RemezSpec single = bands({0.3, 0.3});
    EXPECT_FALSE(remezDesign(single).ok);                        // one point repeated
    RemezSpec nanw = bands({0.0, 0.3, 0.5, 1.0});
    nanw.pointWeight = {NAN, 1.0};
    EXPECT_FALSE(remezDesign(nanw).ok);
    // One crossed band beside a good one still designs something finite or fails cleanly.
    const RemezResult mixed = remezDesign(bands({0.0, 0.3, 0.9, 0.5}));
    if (mixed.ok) {
        for (double v : mixed.taps) EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(Remez, LongFiltersMeetIndependentDesignsUpToWideTransitions)
{
    // 128 taps, transitions 0.05 to 0.3: past about 0.15 the optimum's error
    // falls towards the precision of double arithmetic and the exchange
    // stalls on rounding noise; the design must still return a good filter.
    // References from remez128_reference.py: scipy's remez where it
    // converges, else a numpy least-squares design (which an equiripple
    // design can only beat). Differences below half a Q23 step (2^-24) are
    // lost when the taps are quantised, so that is the floor of the check.
    struct Ref {
        double pass, stop, wPass, wStop, errPass, errStop;
        int fromRemez;
    };
    const Ref cases[] = {
#include "remez128_reference.inc"
    };
    for (const Ref& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pass << " / " << c.stop << " weights " << c.wPass << ", " << c.wStop);
        RemezSpec s;
        s.numTaps = 128;
        s.bandEdges = {0.0, c.pass, c.stop, 1.0};
        s.pointFreq = {0.0, c.pass, c.stop, 1.0};
        s.pointDesired = {1.0, 1.0, 0.0, 0.0};
        s.pointWeight = {c.wPass, c.wPass, c.wStop, c.wStop};
        s.gridStep = 1.0 / 1024.0;
        const RemezResult res = remezDesign(s);
        ASSERT_TRUE(res.ok);
        ASSERT_EQ(res.taps.size(), 128u);
        for (std::size_t j = 0; j < 64; ++j) EXPECT_EQ(res.taps[j], res.taps[127 - j]);
        double ep = 0.0, es = 0.0;
        for (int i = 0; i <= 20000; ++i) {
            ep = std::max(ep, c.wPass * std::fabs(amplitude(res.taps, c.pass * i / 20000.0) - 1.0));
            es = std::max(es, c.wStop * std::fabs(amplitude(res.taps, c.stop + (1.0 - c.stop) * i / 20000.0)));
        }
        const double bound = std::max(1.1 * std::max(c.errPass, c.errStop), std::ldexp(1.0, -24));
        EXPECT_LE(std::max(ep, es), bound) << "pass " << ep << " stop " << es;
    }
}

TEST(Remez, BandEdgesBeyondTheRangeAreClippedAndFarBandsDropped)
{
    // Edges millions of units above 1 (a path whose rate cannot hold its
    // band): the pass band is cut at 1 and the stop band, wholly outside,
    // goes. A flat target over the whole range is met by the unit impulse.
    RemezSpec s;
    s.numTaps = 21;
    s.bandEdges = {0.0, 3.0e5, 4.0e5, 5.0e6};
    s.pointFreq = {0.0, 3.0e5, 4.0e5, 5.0e6};
    s.pointDesired = {1.0, 1.0, 0.0, 0.0};
    s.pointWeight = {1.0, 1.0, 1.0, 1.0};
    s.gridStep = 1.0 / 160.0;
    const RemezResult res = remezDesign(s);
    ASSERT_TRUE(res.ok);
    for (std::size_t j = 0; j < 21; ++j) EXPECT_NEAR(res.taps[j], j == 10 ? 1.0 : 0.0, 1e-9) << j;
    // Every band outside: nothing to design on.
    s.bandEdges = {-3.0, -1.0, 2.0, 5.0e6};
    EXPECT_FALSE(remezDesign(s).ok);
}
