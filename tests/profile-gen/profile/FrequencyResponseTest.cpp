// Channel frequency responses of a developed profile through the real filter
// library: 4194304 points from 0 Hz in steps of the converter rate / 4194304.

#include "ProfileTestSupport.h"
#include "talvik/Profile.h"
#include "talvik/ProfileArchitect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace Corvane::Talvik::Native;
using profile_test::MessageWatch;

namespace {

const Profile& developed()
{
    static const Profile p = [] {
        Profile out;
        ProfileArchitect architect;
        DesignSummary summary;
        const std::uint8_t status =
            architect.Profile_Develop(out, summary, profile_test::defaultUseCase(), false);
        EXPECT_EQ(status, 0);
        return out;
    }();
    return p;
}

}  // namespace

TEST(FrequencyResponse, EnabledReceiveAndTransmitChannels)
{
    const Profile& p = developed();
    auto response = std::make_shared<std::array<double, 4194304>>();

    struct Case
    {
        std::uint32_t port;
        double step_Hz;
    };
    // ADC clock 2211840 kHz (rate 3: 12 x 184.32 MHz); DAC clock 552960 kHz
    // (rate 3: 3 x 184.32 MHz).
    for (const Case& c : {Case{0, 2211840000.0 / 4194304.0}, Case{1, 552960000.0 / 4194304.0}}) {
        response->fill(12345.0);
        double start = -1.0, step = -1.0;
        MessageWatch w;
        EXPECT_EQ(p.FrequencyResponse_Get(response, start, step, cvn_common_Port(c.port), cvn_common_ChannelNumber(1)),
                  0);
        EXPECT_EQ(start, 0.0);
        EXPECT_DOUBLE_EQ(step, c.step_Hz);
        // Unity gain at 0 Hz through every stage, and every point written.
        EXPECT_NEAR((*response)[0], 0.0, 0.5) << c.port;
        EXPECT_NE((*response)[4194303], 12345.0);
        EXPECT_FALSE(std::isnan((*response)[1000]));
    }
}

TEST(FrequencyResponse, RefusedRequestsTouchNothing)
{
    const Profile& p = developed();
    auto response = std::make_shared<std::array<double, 4194304>>();
    (*response)[0] = 7.0;
    const struct
    {
        std::uint32_t port, channel;
        const char* error;
    } cases[] = {
        {0, 2, "Rx2 is disabled."},
        {1, 2, "Tx2 is disabled."},
        {2, 1, "Cannot get frequency respoonse from ORx, ILB, or ELB."},
        {3, 1, "Cannot get frequency respoonse from ORx, ILB, or ELB."},
        {9, 2, "Cannot get frequency respoonse from ORx, ILB, or ELB."},
    };
    for (const auto& c : cases) {
        double start = 3.0, step = 4.0;
        MessageWatch w;
        EXPECT_EQ(p.FrequencyResponse_Get(response, start, step, cvn_common_Port(c.port),
                                          cvn_common_ChannelNumber(c.channel)),
                  255);
        EXPECT_EQ(w.onlyError(), c.error);
        EXPECT_EQ(start, 3.0);
        EXPECT_EQ(step, 4.0);
        EXPECT_EQ((*response)[0], 7.0);
    }

    // An unknown channel number is a broken contract, with no message entry.
    double start = 0, step = 0;
    MessageWatch w;
    EXPECT_THROW(p.FrequencyResponse_Get(response, start, step, cvn_common_Port(0), cvn_common_ChannelNumber(3)),
                 std::runtime_error);
    EXPECT_EQ(w.count(), 0u);

    // An empty buffer is refused instead of written through.
    MessageWatch empty;
    EXPECT_EQ(p.FrequencyResponse_Get(nullptr, start, step, cvn_common_Port(0), cvn_common_ChannelNumber(1)), 255);
    EXPECT_EQ(empty.onlyError(), "The frequency response buffer is empty.");
}
