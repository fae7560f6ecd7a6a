/*
 * Reads profile text back into a configuration record and checks both the values taken and the
 * bytes left alone. Each record starts with one fill byte throughout, so a write outside the
 * expected fields shows up in a byte comparison. Text that can't be read must leave the whole
 * record as it was.
 */
#include "selvo/selvo_iio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr unsigned char kFill = 0xA5;

profile_gen_config filled()
{
    profile_gen_config c;
    std::memset(&c, kFill, sizeof c);
    return c;
}

// Every byte outside the six written fields still holds the fill.
void expectOnlySixFieldsWritten(const profile_gen_config& c)
{
    // Starts from the fill and copies over just the six fields, so the comparison covers the rest
    // of the record, including arrays and other members.
    profile_gen_config expected = filled();
    expected.adc_rate = c.adc_rate;
    expected.fdd = c.fdd;
    expected.clk.dev_clk_khz = c.clk.dev_clk_khz;
    expected.clk.clk_pll_mode_sel = c.clk.clk_pll_mode_sel;
    expected.clk.clk_pll_power = c.clk.clk_pll_power;
    expected.clk.processor_clk_div = c.clk.processor_clk_div;
    EXPECT_EQ(std::memcmp(&expected, &c, sizeof c), 0);
}

}  // namespace

TEST(ProfileToStruct, ReferenceProfileGivesTheBlueprintDefaults)
{
    profile_gen_config c = filled();
    // The record held 0xA5 bytes before, so the zeros expected below must have been written by the
    // call.
    EXPECT_EQ(selvo_profile_to_struct(reinterpret_cast<const char*>(ref_profile), ref_profile_len, &c), 0);
    EXPECT_EQ(c.clk.clk_pll_mode_sel, 1);
    EXPECT_EQ(c.clk.clk_pll_power, 2);
    EXPECT_EQ(c.clk.dev_clk_khz, 0u);
    EXPECT_EQ(c.clk.processor_clk_div, 1);
    EXPECT_EQ(c.fdd, 0);
    EXPECT_EQ(c.adc_rate, 3);
    expectOnlySixFieldsWritten(c);
}

TEST(ProfileToStruct, BlueprintSettingsAreTakenOver)
{
    // Only the first `length` bytes count: what follows is not read.
    const std::string text = R"({"adcRate": 1, "clockPllMode": 1, "clockPllPower": 0, "deviceClockInput_kHz": 245760,)"
                             R"( "duplex": 1, "processorClockDivisor": 16}trailing garbage)";
    // find gives a zero-based index; adding 1 keeps the closing brace and cuts off the garbage
    // after it.
    const std::size_t length = text.find('}') + 1;
    profile_gen_config c = filled();
    EXPECT_EQ(selvo_profile_to_struct(text.data(), length, &c), 0);
    // The mode is not copied through: 1 in the text becomes selector 0 here, while the reference
    // profile gives 1.
    EXPECT_EQ(c.clk.clk_pll_mode_sel, 0);
    EXPECT_EQ(c.clk.clk_pll_power, 0);
    EXPECT_EQ(c.clk.dev_clk_khz, 245760u);
    EXPECT_EQ(c.clk.processor_clk_div, 16);
    EXPECT_EQ(c.fdd, 1);
    EXPECT_EQ(c.adc_rate, 1);
    expectOnlySixFieldsWritten(c);

    // Duplex 2 (TDM FDD) is not FDD.
    const std::string tdm = R"({"duplex": 2})";
    EXPECT_EQ(selvo_profile_to_struct(tdm.data(), tdm.size(), &c), 0);
    EXPECT_EQ(c.fdd, 0);
}

TEST(ProfileToStruct, UnreadableTextChangesNothing)
{
    // In order: a missing brace, plain words, no text, a value of the wrong type, and a second
    // object after a complete one.
    const char* texts[] = {"{\"adcRate\": 1", "not json", "", "{\"adcRate\": \"two\"}", "{} {}"};
    for (const char* text : texts) {
        profile_gen_config c = filled();
        EXPECT_EQ(selvo_profile_to_struct(text, std::strlen(text), &c), -1) << text;
        const profile_gen_config untouched = filled();
        EXPECT_EQ(std::memcmp(&untouched, &c, sizeof c), 0) << text;
    }
    profile_gen_config c = filled();
    EXPECT_EQ(selvo_profile_to_struct(nullptr, 4, &c), -1);
    // The text is valid here, so the null record alone must cause the failure.
    EXPECT_EQ(selvo_profile_to_struct("{}", 2, nullptr), -1);
}
