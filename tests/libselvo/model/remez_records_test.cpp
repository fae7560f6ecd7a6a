#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/Dft.h"
#include "model/PathModels.h"
#include "model/Quillon.h"

using namespace selvo;

// The records that hung the design entries or took gigabytes, taken to the
// path models directly (past the entries' rate check): the design's band
// edges lie millions of units above half the filter rate. Clipped to the
// design range they leave a dense grid of a few hundred points, so each
// design returns; a hang here shows as the test's timeout.
TEST(RemezOnPathRecords, BandEdgesFarAboveTheFilterRateStayBounded)
{
    const double six[18] = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const double tens[18] = {10, 10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    struct RxCase {
        const char* what;
        double adc, corner;
        const char* filter;
        const double* factors;
    };
    const RxCase rx[] = {
        {"ADC 32765 Hz, decimations 10 and 10", 32765, 40e6, "TIA", tens},
        {"ADC 4096 Hz", 4096, 40e6, "TIA", six},
        {"ADC 4096 Hz, corner 4294966817 Hz, biquad", 4096, 4294966817.0, "Biquad", six},
    };
    RealDft dft(16384);
    for (const RxCase& c : rx) {
        SCOPED_TRACE(c.what);
        quillon q = b_quillon_quillon();
        q.rfChannelBandwidth_Hz = 20e6;
        q.converterRate_Hz = c.adc;
        q.analogFilterCorner_Hz = c.corner;
        q.powerMode = "HighPower";
        q.filterType = c.filter;
        q.hb34 = 3;
        q.hb56 = 5;
        q.magCompPosition = 1;
        q.stageFactors.assign(c.factors, c.factors + 18);
        const RxPathResponses r = Rx_GenerateResponsesRx(q, &dft);
        const RxCompensation comp = Rx_GenerateFilterInternalRx(q, r);
        ASSERT_EQ(comp.taps21.size(), comp.designOk ? 21u : 2u);
        for (double t : comp.taps21) EXPECT_TRUE(std::isfinite(t));
    }
    const double fours[18] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 1, 1, 1};
    quillon q = c_quillon_quillon();
    q.rfChannelBandwidth_Hz = 20e6;
    q.analogFilterCorner_Hz = 50e6;
    q.converterRate_Hz = 12032;
    q.isMagComp21Enabled = 1.0;
    q.stageFactors.assign(fours, fours + 18);
    TxPathResponses r = Tx_GenerateResponsesTx(q, &dft);
    const TxFilter f = Tx_GenerateFilterInternalTx(q, r);
    ASSERT_EQ(f.taps.size(), f.designOk ? 21u : 2u);
    for (double t : f.taps) EXPECT_TRUE(std::isfinite(t));
}
