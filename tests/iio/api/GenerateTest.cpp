/*
 * Runs selvo_generate_profile from record to finished profile and compares the result with the
 * record that went in. The generate helper copies the text and frees both C buffers, so the tests
 * own no raw memory. A result expected to be good goes through expectComplete for its overall
 * form, and parse then turns the JSON back into a cvn_talvik_Init whose fields can be compared.
 */
#include "ReferenceConfig.h"

#include "selvo/selvo_iio.h"
#include "talvik/InitRecords.h"
#include "talvik/JsonTypes.h"
#include "talvik/ProfileJson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using Corvane::Talvik::Native::OrderedJson;

namespace {

struct Generated
{
    // Starts at 1, a value no test here expects, so it cannot pass for a result.
    int32_t code = 1;
    std::string text;
    uint64_t textLength = 0;
    uint64_t imageLength = 0;
    // The buffers are freed before the result is returned, so these flags keep whether each
    // pointer was set.
    bool textStored = false;
    bool imageStored = false;
};

Generated generate(const profile_gen_config& c)
{
    Generated g;
    char* text = nullptr;
    uint8_t* image = nullptr;
    g.code = selvo_generate_profile(&c, &text, &g.textLength, &image, &g.imageLength);
    g.textStored = text != nullptr;
    g.imageStored = image != nullptr;
    // Copied by the reported length and not up to a terminator, so a wrong length shows in the
    // parsed text.
    if (text)
        g.text.assign(text, g.textLength);
    // Both pointers start as null and free accepts null, so a refused record needs no separate
    // path.
    std::free(text);
    std::free(image);
    return g;
}

cvn_talvik_Init parse(const std::string& text)
{
    cvn_talvik_Init init;
    // Fields that the JSON does not fill read as zero instead of leftover stack contents.
    std::memset(&init, 0, sizeof init);
    OrderedJson::parse(text).get_to(init);
    return init;
}

void expectComplete(const Generated& g)
{
    // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
    ASSERT_EQ(g.code, 0);
    ASSERT_TRUE(g.textStored);
    ASSERT_TRUE(g.imageStored);
    // Must come before the call to back, which is undefined on an empty string.
    ASSERT_GT(g.textLength, 0u);
    EXPECT_EQ(g.text.back(), '}');
    EXPECT_EQ(g.imageLength, 32768u);
    const OrderedJson j = OrderedJson::parse(g.text);
    for (const char* key : {"clocks", "rx", "tx", "sysConfig", "pfirBuffer"})
        EXPECT_TRUE(j.contains(key)) << key;
}

}  // namespace

TEST(GenerateProfile, ReferenceUseCase)
{
    const Generated g = generate(referenceConfig());
    expectComplete(g);
    const cvn_talvik_Init init = parse(g.text);
    EXPECT_EQ(init.clocks.deviceClock_kHz, 38400u);
    EXPECT_EQ(init.clocks.clkPllMode, 0u);
    EXPECT_EQ(init.clocks.clkPllPower, 2u);
    EXPECT_EQ(init.clocks.armPowerSavingClkDiv, 1u);
    // Rx1 and Rx2 (masks 1 and 2); Tx1 and Tx2 (4 and 8).
    EXPECT_EQ(init.rx.rxInitChannelMask & 3u, 3u);
    // The transmit mask is compared whole, 4 | 8 = 12, while the receive mask is first cut down to
    // its two lowest bits.
    EXPECT_EQ(init.tx.txInitChannelMask, 4u | 8u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(init.rx.rxChannelCfg[i].profile.rxOutputRate_Hz, 61440000u);
        EXPECT_EQ(init.tx.txProfile[i].txInputRate_Hz, 61440000u);
    }
}

TEST(GenerateProfile, BuiltInTextIsTheReferenceProfile)
{
    // The built-in text is our own profile of the reference use case. When the
    // generator's output changes, refresh it with the C example:
    //   build/examples/c_profile/c-profile --out DIR && cp DIR/iio_profile.json src/iio/api/ref_profile.json
    const Generated g = generate(referenceConfig());
    ASSERT_EQ(g.code, 0);
    EXPECT_EQ(ref_profile_len, g.textLength);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts in full.
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(ref_profile), ref_profile_len) == g.text)
        << "src/iio/api/ref_profile.json is out of step with the generator";
}

TEST(GenerateProfile, RecordSettingsReachTheProfile)
{
    profile_gen_config c = referenceConfig();
    c.clk.dev_clk_khz = 122880;
    c.clk.processor_clk_div = 4;
    // Only Rx1 is moved to port 1; Rx2 staying at 0 shows that the two selections are not mixed
    // up.
    c.rx[0].rf_port = 1;
    const Generated g = generate(c);
    expectComplete(g);
    const cvn_talvik_Init init = parse(g.text);
    EXPECT_EQ(init.clocks.deviceClock_kHz, 122880u);
    EXPECT_EQ(init.clocks.armPowerSavingClkDiv, 4u);
    EXPECT_EQ(init.clocks.rx1RfInputSel, 1u);
    EXPECT_EQ(init.clocks.rx2RfInputSel, 0u);
}

TEST(GenerateProfile, OtherViableUseCases)
{
    // FDD with RX1 and TX2 over LVDS.
    Generated g = generate(fddRx1Tx2Config());
    expectComplete(g);
    cvn_talvik_Init init = parse(g.text);
    EXPECT_EQ(init.rx.rxInitChannelMask & 3u, 1u);
    EXPECT_EQ(init.tx.txInitChannelMask, 8u);
    EXPECT_EQ(init.sysConfig.duplexMode, 1u);

    // Channel 1 at 7.68 MS/s over four CMOS lanes at single data rate.
    g = generate(cmos768Config());
    expectComplete(g);
    init = parse(g.text);
    EXPECT_EQ(init.rx.rxChannelCfg[0].profile.rxOutputRate_Hz, 7680000u);
    EXPECT_EQ(init.tx.txProfile[0].txInputRate_Hz, 7680000u);
}

TEST(GenerateProfile, NothingEnabledDevelopsNoProfile)
{
    profile_gen_config c = referenceConfig();
    for (profile_gen_rx_config& rx : c.rx)
        rx.enabled = 0;
    for (profile_gen_tx_config& tx : c.tx)
        tx.enabled = 0;
    const Generated g = generate(c);
    // The reference is TDD, where the LO mapping check accepts a record with no channel enabled,
    // so this refusal comes from another step.
    EXPECT_EQ(g.code, -132);
    EXPECT_FALSE(g.textStored);
    EXPECT_FALSE(g.imageStored);
}
