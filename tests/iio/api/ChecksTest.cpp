/*
 * Feeds edited copies of a valid record to the checks behind selvo_generate_profile and compares
 * the codes and the blueprint they fill. The table tests go through expectCases, which asks
 * ConfigureBlueprint for the verdict and, where a refusal is expected, repeats the record through
 * the C entry, which must give the same code and leave its outputs alone. The LO mapping tests
 * call handle_lo_mapping directly and therefore set the duplex mode on the blueprint themselves.
 */
#include "ReferenceConfig.h"

#include "api/Generate.h"
#include "selvo/selvo_iio.h"
#include "talvik/Blueprint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Corvane::SelvoIio::ConfigureBlueprint;
using namespace Corvane::Talvik::Native;

namespace {

using Edit = std::function<void(profile_gen_config&)>;

// One row of a table: edit turns a valid reference record into the case, code is the expected
// result with 0 for accepted, and name labels a mismatch.
struct Case
{
    const char* name;
    Edit edit;
    int32_t code;
};

// Runs the checks alone; the profile development after them is not needed
// for a verdict on the record.
int32_t checks(const profile_gen_config& c)
{
    // Each call fills a blueprint of its own and drops it, so no case sees values from the one
    // before.
    TalvikBlueprint bp;
    return ConfigureBlueprint(c, bp);
}

// Runs the whole C entry, frees what the code says was stored, and checks on a refusal that the
// four outputs kept their start values.
int32_t generate(const profile_gen_config& c)
{
    // Address 1 and length 7 are neither null nor zero, so a refusal that cleared the outputs
    // would be noticed as well as one that filled them.
    char* text = reinterpret_cast<char*>(1);
    uint8_t* image = reinterpret_cast<uint8_t*>(1);
    uint64_t textLength = 7;
    uint64_t imageLength = 7;
    const int32_t code = selvo_generate_profile(&c, &text, &textLength, &image, &imageLength);
    // The text is stored for two codes, the image only for 0, so the two are freed under different
    // conditions. Freeing on any other code would pass the marker address 1 to free.
    if (code == 0 || code == SELVO_IIO_EMPTY_STREAM_IMAGE)
        std::free(text);
    if (code == 0)
        std::free(image);
    if (code != 0 && code != SELVO_IIO_EMPTY_STREAM_IMAGE) {
        // A refused record stores nothing.
        EXPECT_EQ(text, reinterpret_cast<char*>(1));
        // EXPECT is used here because the ASSERT macros need a function that returns void, and
        // this one returns the code.
        EXPECT_EQ(textLength, 7u);
        EXPECT_EQ(image, reinterpret_cast<uint8_t*>(1));
        EXPECT_EQ(imageLength, 7u);
    }
    return code;
}

// Takes the range from begin up to but not including end.
void expectCases(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        // Built anew for each row, so the edits do not add up and a row lists only what differs
        // from the reference.
        profile_gen_config config = referenceConfig();
        c->edit(config);
        EXPECT_EQ(checks(config), c->code) << c->name;
        // An accepted record would go on to the profile development, so only refusals are repeated
        // through the C entry.
        if (c->code != 0) {
            EXPECT_EQ(generate(config), c->code) << c->name;
        }
    }
}

}  // namespace

TEST(GenerateChecks, RangesAndTheirCodes)
{
    // The reference is LVDS with two lanes, and each row changes only what it names. Clearing
    // ssi_lvds alone therefore gives CMOS with two lanes and -137, while setting four lanes alone
    // gives LVDS with four and -138. Three lanes give -136 with either type, as the count is
    // judged before it is matched to the type.
    const Case cases[] = {
        {"reference record", [](profile_gen_config&) {}, 0},
        {"clock PLL power 3", [](profile_gen_config& c) { c.clk.clk_pll_power = 3; }, -133},
        {"clock PLL power 0", [](profile_gen_config& c) { c.clk.clk_pll_power = 0; }, 0},
        {"divisor 0", [](profile_gen_config& c) { c.clk.processor_clk_div = 0; }, -134},
        {"divisor 3", [](profile_gen_config& c) { c.clk.processor_clk_div = 3; }, -134},
        {"divisor 96", [](profile_gen_config& c) { c.clk.processor_clk_div = 96; }, -134},
        {"divisor 255", [](profile_gen_config& c) { c.clk.processor_clk_div = 255; }, -134},
        {"divisor 128", [](profile_gen_config& c) { c.clk.processor_clk_div = 128; }, 0},
        {"divisor 2", [](profile_gen_config& c) { c.clk.processor_clk_div = 2; }, 0},
        {"ADC rate 0", [](profile_gen_config& c) { c.adc_rate = 0; }, -135},
        {"ADC rate 4", [](profile_gen_config& c) { c.adc_rate = 4; }, -135},
        {"ADC rate 1", [](profile_gen_config& c) { c.adc_rate = 1; }, 0},
        {"3 lanes LVDS", [](profile_gen_config& c) { c.ssi_lanes = 3; }, -136},
        {"3 lanes CMOS", [](profile_gen_config& c) { c.ssi_lanes = 3, c.ssi_lvds = 0; }, -136},
        {"0 lanes", [](profile_gen_config& c) { c.ssi_lanes = 0; }, -136},
        {"CMOS 2 lanes", [](profile_gen_config& c) { c.ssi_lvds = 0; }, -137},
        {"CMOS 1 lane", [](profile_gen_config& c) { c.ssi_lvds = 0, c.ssi_lanes = 1; }, 0},
        {"CMOS 4 lanes", [](profile_gen_config& c) { c.ssi_lvds = 0, c.ssi_lanes = 4; }, 0},
        {"LVDS 1 lane", [](profile_gen_config& c) { c.ssi_lanes = 1; }, -138},
        {"LVDS 4 lanes", [](profile_gen_config& c) { c.ssi_lanes = 4; }, -138},
        {"Rx1 LPF power 3", [](profile_gen_config& c) { c.rx[0].lpf_power = 3; }, -139},
        {"Rx2 LPF power 3", [](profile_gen_config& c) { c.rx[1].lpf_power = 3; }, -139},
        {"Tx1 LPF power 3", [](profile_gen_config& c) { c.tx[0].lpf_power = 3; }, -139},
        {"Tx2 LPF power 200", [](profile_gen_config& c) { c.tx[1].lpf_power = 200; }, -139},
        {"Rx1 RF port 2", [](profile_gen_config& c) { c.rx[0].rf_port = 2; }, -140},
        {"Rx2 RF port 1", [](profile_gen_config& c) { c.rx[1].rf_port = 1; }, 0},
        {"RF port 2 on a disabled channel",
         [](profile_gen_config& c) {
             // Switching a channel off does not exempt its fields: the RF port and, in the next
             // row, the LPF power are refused with the same codes as on an enabled channel.
             c.rx[1].enabled = 0;
             c.rx[1].rf_port = 2;
         },
         -140},
        {"LPF power 3 on a disabled channel",
         [](profile_gen_config& c) {
             c.tx[1].enabled = 0;
             c.tx[1].lpf_power = 3;
         },
         -139},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST(GenerateChecks, SeveralFaultsReturnTheFirstInStepOrder)
{
    // Each row plants at least two faults and expects the code of the one checked first. The order
    // is clock PLL power, divisor, ADC rate, lane count, lanes against type, then the channels
    // Rx1, Rx2, Tx1, Tx2, and the FDD checks last. Within a receiver the LPF power comes before
    // the RF port. The first row holds faults for -133, -134 and -135 and must return -133.
    const Case cases[] = {
        {"power before divisor",
         [](profile_gen_config& c) { c.clk.clk_pll_power = 3, c.clk.processor_clk_div = 3, c.adc_rate = 0; }, -133},
        {"divisor before ADC rate", [](profile_gen_config& c) { c.clk.processor_clk_div = 3, c.adc_rate = 0; }, -134},
        {"ADC rate before lanes", [](profile_gen_config& c) { c.adc_rate = 9, c.ssi_lanes = 3; }, -135},
        {"lane count before channels", [](profile_gen_config& c) { c.ssi_lanes = 3, c.rx[0].lpf_power = 3; }, -136},
        {"lanes against type before channels", [](profile_gen_config& c) { c.ssi_lanes = 4, c.rx[0].rf_port = 2; },
         -138},
        {"Rx1 power before its RF port", [](profile_gen_config& c) { c.rx[0].lpf_power = 3, c.rx[0].rf_port = 2; },
         -139},
        {"Rx1 RF port before Rx2 power", [](profile_gen_config& c) { c.rx[0].rf_port = 2, c.rx[1].lpf_power = 3; },
         -140},
        {"Rx2 RF port before Tx1 power", [](profile_gen_config& c) { c.rx[1].rf_port = 2, c.tx[0].lpf_power = 3; },
         -140},
        {"Tx2 power before the FDD checks",
         [](profile_gen_config& c) {
             // FDD without a receiver would give -141 by itself; the LPF power of the last channel
             // has to be reported before it.
             c.fdd = 1;
             c.rx[0].enabled = c.rx[1].enabled = 0;
             c.tx[1].lpf_power = 3;
         },
         -139},
        {"channel faults before the FDD checks",
         [](profile_gen_config& c) {
             c.fdd = 1;
             // FDD with receivers but no transmitter would give -142 by itself; the RF port fault
             // comes first.
             c.tx[0].enabled = c.tx[1].enabled = 0;
             c.rx[1].rf_port = 5;
         },
         -140},
    };
    expectCases(std::begin(cases), std::end(cases));
}

TEST(GenerateChecks, NullArgumentsAreRefused)
{
    const profile_gen_config c = referenceConfig();
    char* text = nullptr;
    uint8_t* image = nullptr;
    uint64_t textLength = 0, imageLength = 0;
    // Each call leaves out one argument and keeps the other four valid, so the code can only come
    // from the missing one.
    EXPECT_EQ(selvo_generate_profile(nullptr, &text, &textLength, &image, &imageLength), -132);
    EXPECT_EQ(selvo_generate_profile(&c, nullptr, &textLength, &image, &imageLength), -132);
    EXPECT_EQ(selvo_generate_profile(&c, &text, nullptr, &image, &imageLength), -132);
    EXPECT_EQ(selvo_generate_profile(&c, &text, &textLength, nullptr, &imageLength), -132);
    EXPECT_EQ(selvo_generate_profile(&c, &text, &textLength, &image, nullptr), -132);
    // None of the five calls may have stored a buffer, not even those where both output pointers
    // were given.
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(image, nullptr);
}

TEST(GenerateChecks, RecordFieldsReachTheBlueprint)
{
    profile_gen_config c = referenceConfig();
    c.ssi_lvds = 0;
    c.ssi_lanes = 4;
    c.ssi_ddr = 0;
    c.ssi_strobe = 0;
    c.adc_rate = 2;
    c.fdd = 7;  // any nonzero value is on
    // The rows are filled by position, so a change in the field order of the record moves these
    // values to other fields. The channels of a pair get different values, which shows up a swap
    // between them.
    c.rx[0] = {1, 0, 1, 0, 9, {}, 20000000, 30720000, 1, -1500000, 1};
    c.rx[1] = {0, 5, 0, 1, 0, {}, 10000000, 15360000, 0, 250000, 0};
    c.tx[0] = {1, 30720000, 1, 1, 18000000, 1, 2};
    c.tx[1] = {0, 7680000, 0, 0, 5000000, 0, 1};
    c.clk.dev_clk_khz = 122880;
    // The blueprint numbers the modes differently from the record: 0 here is expected as
    // clockPllMode 1 below.
    c.clk.clk_pll_mode_sel = 0;
    c.clk.clk_pll_power = 1;
    c.clk.processor_clk_div = 4;

    TalvikBlueprint bp;
    // Stops the test on a refusal, since a blueprint that was not filled to the end would only add
    // misleading mismatches.
    ASSERT_EQ(ConfigureBlueprint(c, bp), 0);

    EXPECT_FALSE(bp.allowPllRetuning());
    EXPECT_TRUE(bp.diversity());
    EXPECT_EQ(bp.pllCalibration(), 0u);
    EXPECT_EQ(bp.clockPllMode(), 1);
    EXPECT_EQ(bp.clockPllPower(), 1u);
    EXPECT_EQ(bp.deviceClockInput_kHz(), 122880u);
    EXPECT_EQ(bp.processorClockDivisor(), 4);
    // The 7 in fdd arrives as 1: the value is reduced to on or off and not copied.
    EXPECT_EQ(bp.duplex(), 1);
    EXPECT_EQ(bp.adcRate(), 2);
    for (const LoExternalBlueprint& lo : bp.loExternals) {
        EXPECT_EQ(lo.loDivisor(), 2u);
        EXPECT_EQ(lo.loSignalingType(), 0u);
    }

    const RxChannelBlueprint& r1 = bp.rxChannels[0];
    EXPECT_TRUE(r1.enabled());
    EXPECT_EQ(r1.adcType(), 0u);
    EXPECT_TRUE(r1.frequencyOffsetCorrectionEnable());
    EXPECT_EQ(r1.lowPassFilterPower(), 0u);
    EXPECT_EQ(r1.analogFilterOrder(), 2);
    EXPECT_EQ(r1.rfChannelBandwidth_Hz(), 20000000u);
    EXPECT_EQ(r1.samplingRate_Hz(), 30720000u);
    // The record row carries a single rate, 30720000, and both the sampling rate and the interface
    // rate must report it.
    EXPECT_EQ(r1.ssiInterfaceRate_Hz(), 30720000u);
    EXPECT_TRUE(r1.ncoEnable());
    EXPECT_EQ(r1.intermediateFrequency_Hz(), -1500000);
    EXPECT_EQ(r1.rfInput(), 1u);
    EXPECT_EQ(r1.channelSignalType(), 0u);
    const RxChannelBlueprint& r2 = bp.rxChannels[1];
    // This channel is off, yet its settings still have to be carried over, as the following lines
    // check.
    EXPECT_FALSE(r2.enabled());
    EXPECT_EQ(r2.adcType(), 5u);
    EXPECT_FALSE(r2.frequencyOffsetCorrectionEnable());
    EXPECT_EQ(r2.lowPassFilterPower(), 1u);
    EXPECT_EQ(r2.analogFilterOrder(), 1);
    EXPECT_EQ(r2.samplingRate_Hz(), 15360000u);
    EXPECT_EQ(r2.intermediateFrequency_Hz(), 250000);
    EXPECT_EQ(r2.rfInput(), 0u);

    const TxChannelBlueprint& t1 = bp.txChannels[0];
    EXPECT_TRUE(t1.enabled());
    EXPECT_EQ(t1.samplingRate_Hz(), 30720000u);
    EXPECT_EQ(t1.ssiInterfaceRate_Hz(), 30720000u);
    EXPECT_TRUE(t1.frequencyOffsetCorrectionEnable());
    EXPECT_EQ(t1.lowPassFilterPower(), 1u);
    EXPECT_EQ(t1.rfChannelBandwidth_Hz(), 18000000u);
    EXPECT_TRUE(t1.orxEnabled());
    EXPECT_EQ(t1.elbType(), 2);
    EXPECT_EQ(t1.channelSignalType(), 0u);
    const TxChannelBlueprint& t2 = bp.txChannels[1];
    EXPECT_FALSE(t2.enabled());
    EXPECT_FALSE(t2.orxEnabled());
    EXPECT_EQ(t2.elbType(), 1);
    EXPECT_EQ(t2.samplingRate_Hz(), 7680000u);

    // CMOS, four lanes (code 2), single data rate, strobe type 1 on all four.
    const ChannelBlueprint* all[] = {&bp.rxChannels[0], &bp.rxChannels[1], &bp.txChannels[0], &bp.txChannels[1]};
    // The record holds the SSI settings once for the whole device, so they must reach all four
    // channels, including Rx2 and Tx2, which are disabled here. Pointers to the common base let
    // one loop read both channel types.
    for (const ChannelBlueprint* ch : all) {
        EXPECT_EQ(ch->ssiType(), 1u);
        EXPECT_EQ(ch->ssiNumLane(), 2u);
        EXPECT_EQ(ch->ssiDataRate(), 0);
        EXPECT_EQ(ch->ssiStrobeType(), 1u);
    }
}

TEST(GenerateChecks, SharedSsiFlagsOfTheReference)
{
    // LVDS, two lanes (code 1), double data rate, strobe type 0; PLL mode 0.
    TalvikBlueprint bp;
    ASSERT_EQ(ConfigureBlueprint(referenceConfig(), bp), 0);
    EXPECT_EQ(bp.clockPllMode(), 0);
    EXPECT_EQ(bp.duplex(), 0);
    // The casts give both elements the same pointer type, without which the list type cannot be
    // deduced.
    for (const ChannelBlueprint* ch : {static_cast<const ChannelBlueprint*>(&bp.rxChannels[1]),
                                       static_cast<const ChannelBlueprint*>(&bp.txChannels[1])}) {
        // LVDS is type 2 and CMOS, in the test above, type 1, so the value is not the ssi_lvds
        // flag itself.
        EXPECT_EQ(ch->ssiType(), 2u);
        EXPECT_EQ(ch->ssiNumLane(), 1u);
        EXPECT_EQ(ch->ssiDataRate(), 1);
        EXPECT_EQ(ch->ssiStrobeType(), 0u);
    }
}

TEST(LoMappingCheck, FddEnableCombinations)
{
    // Enables in the order RX1, RX2, TX1, TX2.
    const struct
    {
        bool rx1, rx2, tx1, tx2;
        // In FDD, no receiver gives -141, a receiver without a transmitter -142, and three enabled
        // channels -143. One receiver with one transmitter passes, crossed or not, and so do all
        // four. RX1 with both transmitters, for example, is three channels and gives -143. TDD
        // accepts all sixteen combinations, even the one with nothing enabled.
        int32_t fdd, tdd;
    } table[] = {
        {0, 0, 0, 0, -141, 0}, {0, 0, 0, 1, -141, 0}, {0, 0, 1, 0, -141, 0}, {0, 0, 1, 1, -141, 0},
        {1, 0, 0, 0, -142, 0}, {0, 1, 0, 0, -142, 0}, {1, 1, 0, 0, -142, 0},
        {1, 0, 1, 0, 0, 0},    {0, 1, 0, 1, 0, 0},    {1, 0, 0, 1, 0, 0},    {0, 1, 1, 0, 0, 0},
        {1, 1, 1, 0, -143, 0}, {1, 1, 0, 1, -143, 0}, {1, 0, 1, 1, -143, 0}, {0, 1, 1, 1, -143, 0},
        {1, 1, 1, 1, 0, 0},
    };
    for (const auto& row : table) {
        for (uint8_t fdd : {uint8_t(1), uint8_t(0)}) {
            profile_gen_config c = referenceConfig();
            c.fdd = fdd;
            c.rx[0].enabled = row.rx1;
            c.rx[1].enabled = row.rx2;
            c.tx[0].enabled = row.tx1;
            c.tx[1].enabled = row.tx2;
            TalvikBlueprint bp;
            // ConfigureBlueprint does not run before this call, so the duplex mode is put into the
            // blueprint by hand, in step with the fdd field.
            bp.duplex(Duplex(fdd ? 1 : 0));
            const std::string name = std::string(fdd ? "FDD " : "TDD ") + (row.rx1 ? "RX1 " : "") +
                                     (row.rx2 ? "RX2 " : "") + (row.tx1 ? "TX1 " : "") + (row.tx2 ? "TX2" : "");
            EXPECT_EQ(handle_lo_mapping(&c, bp), fdd ? row.fdd : row.tdd) << name;
            // Through the whole road of checks as well, when the checks refuse.
            if (fdd && row.fdd != 0) {
                EXPECT_EQ(generate(c), row.fdd) << name;
            }
        }
    }
}

TEST(LoMappingCheck, ResetsTheExternalLoInputs)
{
    TalvikBlueprint bp;
    for (LoExternalBlueprint& lo : bp.loExternals) {
        // The start values 7 and 3 differ from the expected 2 and 0, so a match proves that the
        // call wrote them.
        lo.loDivisor(7);
        lo.loSignalingType(cvn_talvik_ExtLoType(3));
    }
    const profile_gen_config c = referenceConfig();
    ASSERT_EQ(handle_lo_mapping(&c, bp), 0);
    for (const LoExternalBlueprint& lo : bp.loExternals) {
        EXPECT_EQ(lo.loDivisor(), 2u);
        EXPECT_EQ(lo.loSignalingType(), 0u);
    }
}

TEST(LoMappingCheck, AMappingTheBlueprintRefusesGives132)
{
    // An unknown duplex value has no LO mapping.
    TalvikBlueprint bp;
    // The cast makes a value outside the two modes used elsewhere, 0 and 1. The record stays
    // valid, so the refusal comes from the blueprint.
    bp.duplex(Duplex(3));
    const profile_gen_config c = referenceConfig();
    EXPECT_EQ(handle_lo_mapping(&c, bp), -132);
    // A null record gets the same code as a refused mapping, so -132 alone does not tell the two
    // apart.
    EXPECT_EQ(handle_lo_mapping(nullptr, bp), -132);
}
