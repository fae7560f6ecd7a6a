// The core's side of the compensation design and of the channel responses,
// against a stand-in of the filter library.

#include "ChannelTestSupport.h"
#include "FilterLibraryStandIn.h"

#include "talvik/MagCompDesigner.h"
#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane::Talvik::Native;

namespace {

class MagComp : public ::testing::Test
{
protected:
    void SetUp() override { StandIn::reset(); }
};

// A designed receive path: sinc 6, hb 2, decimate by 3, the rest bypassed,
// with distinct selection codes so each field shows where it came from.
RxChannel DesignedRx(AnalogFilterOrder order = AnalogFilterOrder(1), std::uint32_t corner_kHz = 50000,
                     cvn_talvik_AdcType adcType = cvn_talvik_AdcType(1))
{
    RxChannel rx(61440000, 40000000, adcType, corner_kHz, order, cvn_talvik_RxGainTableType(0));
    // The codes 0, 4, 6 and 2 all differ from the defaults of RxEntries (2, 3, 5, 1), so a record
    // filled from fixed defaults would be noticed.
    std::array<unsigned char, 24> e = RxEntries(0, 4, 6, 2);
    e[0] = 6;
    e[1] = 2;
    e[2] = 3;
    // A factor far down the chain makes a shifted or shortened copy of the 18 factors visible.
    e[10] = 5;
    rx.ChannelType_Set(cvn_common_Port(0), cvn_common_ChannelNumber(1));
    EXPECT_EQ(rx.Initialize(184320000, AdcRate(3), cvn_talvik_ComponentPowerLevel_e(2), MakeRxPath(e)), 0);
    return rx;
}

// Builds a transmit channel whose bandwidth is half its rate. Factors 3, 3 and 2 sit at entries 0,
// 2 and 9, the rest of the 18 are 1, and the two parameters go to the selections at entries 19 and
// 21.
TxChannel DesignedTx(std::uint32_t rate_Hz, unsigned char int3sinc3 = 2, unsigned char wblpf = 2)
{
    TxChannel tx(rate_Hz, rate_Hz / 2);
    std::array<unsigned char, 26> e{};
    for (std::size_t k = 0; k < 18; ++k)
        e[k] = 1;
    e[0] = 3;
    e[2] = 3;
    e[9] = 2;
    e[19] = int3sinc3;
    e[21] = wblpf;
    e[25] = 1;
    EXPECT_EQ(tx.Initialize(184320000, DacRate(3), cvn_talvik_ComponentPowerLevel_e(2), MakeTxPath(e)), 0);
    return tx;
}

}  // namespace

TEST_F(MagComp, ReceiveRecordFromChannel)
{
    const RxChannel rx = DesignedRx();
    rx_mag_comp_filter_config config{};
    const RxFilterDesigner designer;
    EXPECT_EQ(designer.MagnitudeCompensationFilterConfig_Calculate(config, &rx, HbSelect(1), SystemClockDivisor(0),
                                                                   AnalogFilterBandwidth(2), 40000,
                                                                   AnalogFilterOrder(1), 184320000,
                                                                   cvn_talvik_AdcType(1)),
              0);
    // The corner is the argument, 40000 kHz turned into Hz, not the 50000 kHz stored in the
    // channel.
    EXPECT_EQ(config.analogFilterCorner_Hz, 40000000);
    EXPECT_EQ(config.rfChannelBandwidth_Hz, 40000000u);
    // AdcRate(3) stands for 12 times the 184.32 MHz clock.
    EXPECT_EQ(config.adcRate_Hz, 2211840000u);
    EXPECT_TRUE(config.isHighPowerAdc);
    EXPECT_TRUE(config.isTiaFilter);
    EXPECT_EQ(config.decimations, rx.dataPath().decimations());
    EXPECT_EQ(config.hb012, 0);  // the data path's code with bandwidth 2
    EXPECT_EQ(config.hb34, 4);
    EXPECT_EQ(config.hb56, 6);
    // The path holds selection 2 for this filter, which becomes true in the record.
    EXPECT_TRUE(config.isWblpfEnabled);
    EXPECT_EQ(config.magCompPosition, 1);
    EXPECT_FALSE(config.isMagComp13Enabled);

    // The corner wraps in 32 bits as the library reads it (4295000 kHz).
    rx_mag_comp_filter_config wrapped{};
    designer.MagnitudeCompensationFilterConfig_Calculate(wrapped, &rx, HbSelect(1), SystemClockDivisor(0),
                                                         AnalogFilterBandwidth(1), 4295000, AnalogFilterOrder(2),
                                                         0, cvn_talvik_AdcType(0));
    // 4295000 kHz is 4295000000 Hz; less 2^32 (4294967296) that leaves 32704.
    EXPECT_EQ(static_cast<std::uint32_t>(wrapped.analogFilterCorner_Hz), 32704u);
    EXPECT_FALSE(wrapped.isHighPowerAdc);
    // Order 2 clears the flag that order 1 set above.
    EXPECT_FALSE(wrapped.isTiaFilter);
    // With bandwidth 1 the record gets 2, although the path still holds 0.
    EXPECT_EQ(wrapped.hb012, 2);
}

TEST_F(MagComp, ReceiveSelectionsByBandwidthAndDivisor)
{
    struct Case
    {
        std::int32_t bandwidth, divisor;
        std::uint8_t hb012, position;
    };
    // In these cases hb012 follows the bandwidth: 2 takes the path's code, 0 here, while 0 and 1
    // give 2. The position follows the divisor: 1 and 2 give position 2, while 0, 3 and 4 give
    // position 1. HbSelect stays at 2 throughout, so it can't be what moves either field.
    const Case cases[] = {{1, 0, 2, 1}, {2, 0, 0, 1}, {1, 1, 2, 2}, {2, 2, 0, 2}, {2, 3, 0, 1}, {0, 4, 2, 1}};
    const RxChannel rx = DesignedRx();
    const RxFilterDesigner designer;
    for (const Case& c : cases) {
        rx_mag_comp_filter_config config{};
        designer.MagnitudeCompensationFilterConfig_Calculate(config, &rx, HbSelect(2), SystemClockDivisor(c.divisor),
                                                             AnalogFilterBandwidth(c.bandwidth), 1000,
                                                             AnalogFilterOrder(1), 184320000,
                                                             cvn_talvik_AdcType(1));
        EXPECT_EQ(config.hb012, c.hb012) << c.bandwidth << "/" << c.divisor;
        EXPECT_EQ(config.magCompPosition, c.position) << c.bandwidth << "/" << c.divisor;
        EXPECT_FALSE(config.isMagComp13Enabled);
    }
}

TEST_F(MagComp, ChannelDesignHandsOverClampedCorner)
{
    // A stored corner of 50000 kHz is clamped to 40000 at bandwidth 2 (order 1)
    // and replaced by 70710 at bandwidth 1 (order 2).
    const RxChannel tia = DesignedRx(AnalogFilterOrder(1), 50000);
    cvn_talvik_PfirMag21Buffer mag21{};
    cvn_talvik_PfirMag13Buffer_t mag13{};
    // Set beforehand so that the check for 21 further down shows the field was left alone; mag13
    // keeps its 0 in the same way.
    mag21.numCoeff = 21;
    EXPECT_EQ(tia.MagnitudeCompensation_Design(mag21, mag13, HbSelect(3), SystemClockDivisor(1),
                                               AnalogFilterBandwidth(2), cvn_talvik_AdcType(0)),
              0);
    ASSERT_EQ(StandIn::state().rxDesignCalls, 1);
    const rx_mag_comp_filter_config& c = StandIn::state().rx.config;
    EXPECT_EQ(c.analogFilterCorner_Hz, 40000000);
    // Divisor 1 selects position 2, as in the table of the selection test.
    EXPECT_EQ(c.magCompPosition, 2);
    // The ADC type passed to the design counts: the channel was built with type 1, the call hands
    // over 0.
    EXPECT_FALSE(c.isHighPowerAdc);
    EXPECT_TRUE(c.isTiaFilter);
    const std::array<std::uint8_t, 18> chain = {6, 2, 3, 1, 1, 1, 1, 1, 1, 1, 5, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(StandIn::state().rx.decimations, chain);
    // The library writes the taps; the designer leaves numCoeff alone.
    EXPECT_EQ(mag21.coefficients[0], StandIn::kTapMarker);
    EXPECT_EQ(mag13.coefficients[12], StandIn::kTapMarker);
    EXPECT_EQ(mag21.numCoeff, 21);
    EXPECT_EQ(mag13.numCoeff, 0);

    const RxChannel biquad = DesignedRx(AnalogFilterOrder(2), 50000);
    biquad.MagnitudeCompensation_Design(mag21, mag13, HbSelect(1), SystemClockDivisor(0), AnalogFilterBandwidth(1),
                                        cvn_talvik_AdcType(1));
    EXPECT_EQ(StandIn::state().rx.config.analogFilterCorner_Hz, 70710000);
    EXPECT_FALSE(StandIn::state().rx.config.isTiaFilter);
    EXPECT_EQ(StandIn::state().rx.config.magCompPosition, 1);
}

TEST_F(MagComp, ReceiveCodeMapping)
{
    struct Case
    {
        std::int8_t code;
        std::uint8_t status;
        const char* warning;  // nullptr: none
    };
    // The status is the code's low 8 bits: -1 becomes 255, -5 becomes 251 and 3 stays 3. Codes -1
    // to -4 each bring their own warning; -5 and 3 are passed on without one.
    const Case cases[] = {
        {0, 0, nullptr},
        {-1, 255, "filter design failed, where target ripple does not meet 0.1 dB"},
        {-2, 254, "Generated filter has large out of band gain"},
        {-3, 253,
         "When designing the low rate filter(102X), the analog filter bandwidth exceeds 86% sample rate at the low "
         "rate filter position."},
        {-4, 252, "Unsupported mode, Biquad cannot be used when low rate magcomp is enabled"},
        {-5, 251, nullptr},
        {3, 3, nullptr},
    };
    const RxChannel rx = DesignedRx();
    for (const Case& c : cases) {
        StandIn::state().code = c.code;
        cvn_talvik_PfirMag21Buffer mag21{};
        cvn_talvik_PfirMag13Buffer_t mag13{};
        // Taken anew for each case, so messages from building the channel or from earlier cases
        // don't count.
        const NewMessages messages;
        // At bandwidth 1 the first-order corner of 50000 kHz brings no clamping warning, which
        // would otherwise be counted along with the one for the code.
        EXPECT_EQ(rx.MagnitudeCompensation_Design(mag21, mag13, HbSelect(1), SystemClockDivisor(0),
                                                  AnalogFilterBandwidth(1), cvn_talvik_AdcType(1)),
                  c.status)
            << int{c.code};
        const auto added = messages.get();
        if (c.warning == nullptr) {
            EXPECT_TRUE(added.empty()) << int{c.code};
        } else {
            // ASSERT stops the test here, because added[0] is read next and must exist.
            ASSERT_EQ(added.size(), 1u) << int{c.code};
            EXPECT_TRUE(IsEntry(added[0], "WARNING: ", c.warning)) << added[0];
        }
    }
}

TEST_F(MagComp, TransmitRecordFromChannel)
{
    struct Case
    {
        std::uint32_t rate;
        bool mag13;
        std::int32_t corner_Hz;
    };
    // The limit for the 13-tap filter lies at 1000000 Hz: 999999 still enables it, 1000000 no
    // longer does. The corner changes between the same two cases, from 33 MHz to 50 MHz, and stays
    // at 33 MHz down at 24000 Hz.
    const Case cases[] = {{999999, true, 33000000}, {1000000, false, 50000000}, {24000, true, 33000000}};
    for (const Case& c : cases) {
        const TxChannel tx = DesignedTx(c.rate);
        tx_mag_comp_filter_config config{};
        EXPECT_EQ(TxFilterDesigner().MagnitudeCompensationFilterConfig_Calculate(config, &tx), 0);
        EXPECT_EQ(config.isMagComp13Enabled, c.mag13) << c.rate;
        EXPECT_TRUE(config.isMagComp21Enabled);
        EXPECT_EQ(config.analogFilterCorner_Hz, c.corner_Hz);
        // DesignedTx halves the rate in integers as well, so 999999 gives 499999 on both sides.
        EXPECT_EQ(config.rfChannelBandwidth_Hz, c.rate / 2);
        // DacRate(3) on the 184.32 MHz clock: 3 x 184320000.
        EXPECT_EQ(config.dacRate_Hz, 552960000u);
        EXPECT_EQ(config.interpolations, tx.dataPath().interpolations());
        EXPECT_TRUE(config.int3sinc3Select);
        EXPECT_TRUE(config.isWblpfEnabled);
    }
    // Code 5 sets the flag just as 2 does, while 0 and 1 clear it, so a test for equality with 2
    // would not be enough.
    const std::pair<unsigned char, bool> int3sinc3[] = {{0, false}, {1, false}, {2, true}, {5, true}};
    for (const auto& s : int3sinc3) {
        // The last argument is 1 instead of the default 2, which turns the isWblpfEnabled flag off
        // whatever the first selection is.
        const TxChannel tx = DesignedTx(24000, s.first, 1);
        tx_mag_comp_filter_config config{};
        TxFilterDesigner().MagnitudeCompensationFilterConfig_Calculate(config, &tx);
        EXPECT_EQ(config.int3sinc3Select, s.second) << int{s.first};
        EXPECT_FALSE(config.isWblpfEnabled);
    }
}

TEST_F(MagComp, TransmitDesignStatus)
{
    const TxChannel tx = DesignedTx(24000);
    cvn_talvik_PfirMag21Buffer mag21{};
    cvn_talvik_PfirMag13Buffer_t mag13{};
    {
        const NewMessages messages;
        EXPECT_EQ(tx.MagnitudeCompensation_Design(mag21, mag13), 0);
        EXPECT_TRUE(messages.get().empty());
        ASSERT_EQ(StandIn::state().txDesignCalls, 1);
        // Entries 0, 2 and 9 of DesignedTx show up in place, with ones between them.
        const std::array<std::uint8_t, 18> chain = {3, 1, 3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(StandIn::state().tx.interpolations, chain);
        EXPECT_TRUE(StandIn::state().tx.config.isMagComp13Enabled);
        EXPECT_EQ(mag21.coefficients[20], StandIn::kTapMarker);
    }
    // Each of these codes, the positive 1 included, ends as status 255 with the same error text.
    // The receive side differs: there the status still tells the codes apart.
    for (const std::int8_t code : {std::int8_t{-1}, std::int8_t{-3}, std::int8_t{1}}) {
        StandIn::state().code = code;
        const NewMessages messages;
        EXPECT_EQ(tx.MagnitudeCompensation_Design(mag21, mag13), 255);
        const auto added = messages.get();
        ASSERT_EQ(added.size(), 1u);
        EXPECT_TRUE(IsEntry(added[0], "ERROR: ", "Error designing magnitude compensation filter")) << added[0];
    }
}

TEST_F(MagComp, ReceiveResponseModelsWholePathAtHighRatePosition)
{
    // ADC rate 2 on a 184.32 MHz clock: 1474560 kHz, grid step 1474560000 / 2^22.
    for (const std::int32_t order : {1, 2}) {
        // The stored corner of 12345 kHz appears in no expected value: the response takes 100000
        // kHz for order 1 and 70710 kHz for order 2 instead.
        RxChannel rx(30720000, 18000000, cvn_talvik_AdcType(0), 12345, AnalogFilterOrder(order),
                     cvn_talvik_RxGainTableType(0));
        // The path's hb012 code is 0, so the 2 expected in the record can't have come from it.
        std::array<unsigned char, 24> e = RxEntries(0, 3, 5, 1);
        e[0] = 4;
        e[1] = 2;
        rx.ChannelType_Set(cvn_common_Port(0), cvn_common_ChannelNumber(1));
        ASSERT_EQ(rx.Initialize(184320000, AdcRate(2), cvn_talvik_ComponentPowerLevel_e(2), MakeRxPath(e)), 0);
        StandIn::state().code = -1;  // a ripple miss is not passed on
        const FrequencyResponseBuffer response = std::make_shared<std::array<double, 4194304>>();
        double start = -1, step = -1;
        const NewMessages messages;
        EXPECT_EQ(rx.FrequencyResponse_Get(response, start, step), 0);
        EXPECT_TRUE(messages.get().empty());
        EXPECT_EQ(start, 0.0);
        // The division by 2^22 is exact in a double, so plain equality works without a tolerance.
        EXPECT_EQ(step, 351.5625);
        // Checking the last element shows that the buffer was filled to its end.
        EXPECT_EQ((*response)[4194303], StandIn::kResponseMarker);
        ASSERT_EQ(StandIn::state().rxResponseCalls, 1);
        const rx_mag_comp_filter_config& c = StandIn::state().rx.config;
        EXPECT_EQ(c.magCompPosition, 1);
        EXPECT_EQ(c.hb012, 2);  // whatever the data path holds
        EXPECT_EQ(c.analogFilterCorner_Hz, order == 1 ? 100000000 : 70710000);
        EXPECT_EQ(c.isTiaFilter, order == 1);
        EXPECT_FALSE(c.isHighPowerAdc);
        EXPECT_FALSE(c.isMagComp13Enabled);
        EXPECT_EQ(c.adcRate_Hz, 1474560000u);
        // Both orders run inside one test, where SetUp doesn't step in again; without this the
        // second pass would count two response calls.
        StandIn::reset();
    }
}

TEST_F(MagComp, TransmitResponse)
{
    // Just below the 1000000 Hz limit, so the record must have both the 13-tap and the 21-tap
    // filter enabled.
    const TxChannel tx = DesignedTx(999999);
    // As on the receive side, the library's code is not passed on: the status below is still 0.
    StandIn::state().code = -1;
    const FrequencyResponseBuffer response = std::make_shared<std::array<double, 4194304>>();
    double start = -1, step = -1;
    EXPECT_EQ(tx.FrequencyResponse_Get(response, start, step), 0);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(step, 552960000.0 / 4194304.0);
    EXPECT_EQ((*response)[0], StandIn::kResponseMarker);
    ASSERT_EQ(StandIn::state().txResponseCalls, 1);
    EXPECT_TRUE(StandIn::state().tx.config.isMagComp13Enabled);
    EXPECT_TRUE(StandIn::state().tx.config.isMagComp21Enabled);
}

TEST_F(MagComp, EmptyResponseBufferIsRefused)
{
    const RxChannel rx = DesignedRx();
    const TxChannel tx = DesignedTx(24000);
    // Marker values: a refused request must leave both outputs as they were.
    double start = 7, step = 7;
    // Pass 0 asks the receive channel and pass 1 the transmit channel; both must answer a null
    // buffer with 255 and one error.
    for (int direction = 0; direction < 2; ++direction) {
        const NewMessages messages;
        const std::uint8_t status = direction == 0 ? rx.FrequencyResponse_Get(nullptr, start, step)
                                                   : tx.FrequencyResponse_Get(nullptr, start, step);
        EXPECT_EQ(status, 255);
        const auto added = messages.get();
        ASSERT_EQ(added.size(), 1u);
        EXPECT_TRUE(IsEntry(added[0], "ERROR: ", "The frequency response buffer is empty.")) << added[0];
    }
    EXPECT_EQ(start, 7.0);
    EXPECT_EQ(step, 7.0);
    // The counters only rise between resets, so a sum of zero means that neither response function
    // was reached.
    EXPECT_EQ(StandIn::state().rxResponseCalls + StandIn::state().txResponseCalls, 0);
}

TEST_F(MagComp, MissingChannelIsABrokenContract)
{
    rx_mag_comp_filter_config rx{};
    // A null channel raises a runtime error and one exception record, with no entry in the message
    // list. An empty response buffer, by contrast, is reported through the status and an error
    // message.
    ExpectBrokenContract(
        [&] {
            RxFilterDesigner().MagnitudeCompensationFilterConfig_Calculate(
                rx, nullptr, HbSelect(1), SystemClockDivisor(0), AnalogFilterBandwidth(1), 100000,
                AnalogFilterOrder(1), 184320000, cvn_talvik_AdcType(1));
        },
        "No receive channel to configure the magnitude compensation from.");
    tx_mag_comp_filter_config tx{};
    ExpectBrokenContract([&] { TxFilterDesigner().MagnitudeCompensationFilterConfig_Calculate(tx, nullptr); },
                         "No transmit channel to configure the magnitude compensation from.");
}
