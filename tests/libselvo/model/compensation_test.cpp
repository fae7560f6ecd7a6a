#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/Compensation.h"
#include "model/PathModels.h"
#include "model/Quillon.h"

using namespace selvo;

namespace {

// Transmit design record on a 1000-point grid of 1 MHz bins (50 MHz = bin 50).
quillon txRecord(double bandwidth)
{
    quillon q = c_quillon_quillon();
    q.numPoints = 1000;
    q.converterRate_Hz = 1000e6;
    q.rfChannelBandwidth_Hz = bandwidth;
    q.passbandThreshold_dB = 0.2;
    q.stopbandThreshold_dB = 15.0;
    return q;
}

}  // namespace

TEST(EdgeEstimate, PassbandAndStopbandRules)
{
    struct Case {
        const char* what;
        double rate, bandwidth;
        int from;       // 0-based first bin of the change, -1 none, -2 a ramp
        double level;   // dB from there on, or dB per bin of the ramp
        bool hasP;
        double p, s;
    };
    const Case cases[] = {
        {"flat: P = W, S = W + 3/4 (B - W)", 100e6, 20e6, -1, 0, true, 10, 40},
        {"droop below W still gives W", 100e6, 20e6, 4, -0.3, true, 10, 40},
        {"droop with B <= W keeps its own index", 100e6, 200e6, 4, -0.3, true, 5, 38},
        {"a +0.2 dB peak ends the passband too", 100e6, 200e6, 6, 0.2, true, 7, 39},
        // The fall also ends the passband there: P = 20, P + T = 42, K = 20.
        {"a 15 dB fall starts the stopband early", 100e6, 20e6, 19, -20, true, 20, 20},
        // -0.5 dB per bin: 0.2 dB at bin 1 (P = W = 10), 15 dB at bin 30 (K = 31 < P + T = 40).
        {"a ramp reaches 15 dB before P + T", 100e6, 20e6, -2, -0.5, true, 10, 31},
        {"stopband past 50 MHz moves the passband", 300e6, 20e6, -1, 0, true, 50, 115},
        {"no passband found", 100e6, 200e6, -1, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        quillon q = txRecord(c.bandwidth);
        std::vector<double> h(1000, 0.0);
        if (c.from >= 0)
            for (std::size_t i = static_cast<std::size_t>(c.from); i < h.size(); ++i) h[i] = c.level;
        if (c.from == -2)
            for (std::size_t i = 0; i < h.size(); ++i) h[i] = c.level * static_cast<double>(i);
        const EdgeEstimate e = FilterDesigner_estimateTransi(q, h, c.rate, q.converterRate_Hz, c.bandwidth);
        ASSERT_EQ(!e.passbandBin.empty(), c.hasP) << c.what;
        if (c.hasP) {
            EXPECT_EQ(e.passbandBin[0], c.p) << c.what;
            EXPECT_EQ(e.stopbandBin, c.s) << c.what;
            EXPECT_EQ(q.estimatedPassbandEdge_Hz, std::vector<double>{c.p * 1e6}) << c.what;
        } else {
            EXPECT_TRUE(q.estimatedPassbandEdge_Hz.empty());
        }
    }
}

TEST(EdgeEstimate, DesignWithoutPassbandFallsBackToDefaults)
{
    // No passband estimate: the default 19.6 / 27 MHz edges are designed
    // instead of reading an empty list.
    quillon q = txRecord(200e6);
    const std::vector<double> flat(1000, 0.0);
    const CompensationDesign d = c_FilterDesigner_DesignCompensa(q, flat, 100e6);
    EXPECT_TRUE(q.estimatedPassbandBin.empty());
    EXPECT_EQ(q.passbandThreshold_dB, 0.2);
    EXPECT_EQ(q.stopbandThreshold_dB, 15.0);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.taps.size(), 21u);
    double sum = 0.0;
    for (double v : d.taps) sum += v;
    EXPECT_NEAR(sum, 1.0, 0.01);  // a flat target: unity gain at 0 Hz

    // stopbandLevel does not enter the design.
    quillon r = txRecord(20e6);
    quillon s = r;
    s.stopbandLevel = 1234.0;
    EXPECT_EQ(c_FilterDesigner_DesignCompensa(r, flat, 100e6).taps, c_FilterDesigner_DesignCompensa(s, flat, 100e6).taps);
    EXPECT_EQ(quantiseCompensation({0.5 / 32768, -0.5 / 32768, 1.0}), (std::vector<double>{1.0, 0.0, 32768.0}));
}

TEST(EdgeEstimate, DesignOnAPrefixReadsNoFurtherThanItWasGiven)
{
    // -0.05 dB per bin: 0.2 dB at bin 4 (P = W = 10), 15 dB at bin 300
    // (K = 301 > P + T = 40). The design reads bins 0 .. 9; the scans stop
    // at bins 5 and 301. Fewer ready bins than that must be reported, and
    // enough must give the design of the whole row.
    std::vector<double> h(1000);
    for (std::size_t i = 0; i < h.size(); ++i) h[i] = -0.05 * static_cast<double>(i);
    quillon whole = txRecord(20e6);
    const CompensationDesign all = FilterDesigner_DesignCompensa(whole, h.data(), h.size(), 100e6, 21);
    ASSERT_TRUE(all.ok);
    struct Row {
        std::size_t ready;
        bool past;
    };
    for (const Row r : {Row{1000, false}, Row{301, false}, Row{300, true}, Row{10, true}, Row{4, true}, Row{0, true}}) {
        quillon q = txRecord(20e6);
        // Values past the ready ones are not to be read: NaN would show.
        std::vector<double> part(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(r.ready));
        part.resize(h.size(), NAN);
        bool past = !r.past;
        const CompensationDesign d = FilterDesigner_DesignCompensa(q, part.data(), part.size(), 100e6, 21, r.ready, past);
        EXPECT_EQ(past, r.past) << r.ready;
        if (!r.past) {
            EXPECT_EQ(d.taps, all.taps) << r.ready;
            EXPECT_EQ(q.estimatedPassbandEdge_Hz, whole.estimatedPassbandEdge_Hz) << r.ready;
        } else {
            EXPECT_FALSE(d.ok) << r.ready;
        }
    }
}

TEST(RxCompensationEdges, PassbandCountFromTheAnalogCorner)
{
    struct Case {
        double position;
        const char* filter;
        double p;
    };
    // ADC 2211840000, N 16384: bin 135000 Hz; corner 40 MHz.
    const Case cases[] = {
        {1, "TIA", 149},     // 20 MHz
        {1, "tia", 149},     // case ignored
        {1, "Biquad", 297},  // 40 MHz
        {2, "TIA", 149},     // capped at 20 MHz
        {2, "Biquad", 210},  // capped at 28284271.247461904 Hz
        {1, "TIA ", 297},    // not the TIA here, though the analog model takes it as one
    };
    for (const Case& c : cases) {
        quillon q = b_quillon_quillon();
        q.converterRate_Hz = 2211840000.0;
        q.analogFilterCorner_Hz = 40e6;
        q.rfChannelBandwidth_Hz = 20e6;
        q.powerMode = "HighPower";
        q.filterType = c.filter;
        q.hb34 = 3;
        q.hb56 = 5;
        q.magCompPosition = c.position;
        q.stageFactors = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        const RxPathResponses r = Rx_GenerateResponsesRx(q);
        const RxCompensation comp = Rx_GenerateFilterInternalRx(q, r);
        EXPECT_EQ(q.estimatedPassbandBin, std::vector<double>{c.p}) << c.filter << " " << c.position;
        EXPECT_EQ(q.estimatedPassbandEdge_Hz, std::vector<double>{c.p * 135000.0});
        EXPECT_EQ(q.stopbandThreshold_dB, 15.0);
        EXPECT_EQ(comp.rate, c.position == 1 ? 2211840000.0 / 12 : 2211840000.0 / 48);
        EXPECT_EQ(castfStages(comp.compensatedPath), castfStages(r.path) + 1);
    }
}
