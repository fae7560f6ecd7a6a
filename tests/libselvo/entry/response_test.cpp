#include <gtest/gtest.h>

#include <vector>

#include "records.h"
#include "selvo/filter_designer.h"

// Whole-path responses on 4194304 points: heavy.

TEST(CompleteResponse, GridsAndStatuses)
{
    std::vector<double> resp(SELVO_RESPONSE_POINTS), freq(SELVO_RESPONSE_POINTS);
    const rx_mag_comp_filter_config rx = rxConfig(40000000, true, 1);
    EXPECT_EQ(selvo_generate_rx_complete_response(&rx, resp.data(), freq.data()), 0);
    const double rxStep = kAdc / SELVO_RESPONSE_POINTS;
    EXPECT_EQ(freq[0], 0.0);
    EXPECT_EQ(freq[1], rxStep);
    EXPECT_EQ(freq.back(), (SELVO_RESPONSE_POINTS - 1) * rxStep);
    EXPECT_NEAR(resp[0], 0.0, 1e-3);
    for (std::size_t k = 0; k * rxStep < 10e6; k += 97) EXPECT_NEAR(resp[k], resp[0], 0.1);

    const tx_mag_comp_filter_config tx = txConfig(20000000, false);
    EXPECT_EQ(selvo_generate_tx_complete_response(&tx, resp.data(), freq.data()), 0);
    const double txStep = kDac / SELVO_RESPONSE_POINTS;
    EXPECT_EQ(freq[0], 0.0);
    EXPECT_EQ(freq[3], 3 * txStep);
    for (std::size_t k = 0; k * txStep < 10e6; k += 97) EXPECT_NEAR(resp[k], resp[0], 0.1);
    EXPECT_EQ(selvo_generate_tx_complete_response(nullptr, resp.data(), freq.data()), -1);
}
