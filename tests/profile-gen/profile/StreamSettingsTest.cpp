// Stream settings derived from a profile, their JSON and the stream image.

#include "ProfileTestSupport.h"
#include "talvik/Profile.h"

#include "streamgen/TalvikSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using namespace Corvane::Talvik::Native;
using profile_test::TempDir;

namespace {

Profile withProcessorClock(std::uint32_t clock_Hz)
{
    // A fresh profile has a processor clock of 0, so it is set directly here; the short stream
    // delays cannot be computed without it.
    Profile p;
    p.processorClockFrequency_Hz(clock_Hz);
    return p;
}

TxChannel txChannel(std::uint32_t number, bool enabled, std::uint32_t signalType)
{
    // The rate and bandwidth are just a valid narrow-band pair. What the tests vary is the enable
    // flag and the signal type, where 2 stands for direct FM.
    TxChannel t(24000, 12500);
    t.channelNumber(cvn_common_ChannelNumber(number));
    t.enabled(enabled);
    t.signalType(cvn_talvik_TxSignalType(signalType));
    return t;
}

}  // namespace

TEST(StreamDelay, ConvertsNanosecondsToTheDelayFormat)
{
    struct Case
    {
        std::uint32_t ns;
        std::uint16_t word;
    };
    // 184.32 MHz processor clock: 5.425 ns per period.
    const Case cases[] = {{0, 0},          {2, 0},          {3, 1},          {80, 15},
                          {1000, 184},     {9999, 1843},    {10000, 0x800A}, {200000, 0x80C8},
                          {750000, 0x82EE}, {40000000, 0xFFFF}, {32767999, 0xFFFF}, {4294967295u, 0xFFFF}};
    const Profile p = withProcessorClock(184320000);
    for (const Case& c : cases)
        EXPECT_EQ(p.NanoSecondsToStreamDelay(c.ns), c.word) << c.ns << " ns";
}

TEST(StreamDelay, ShortDelaysWithoutProcessorClockAreZero)
{
    // A loaded or unbuilt profile has no processor clock; below 1 kHz there is
    // no period to count in.
    for (std::uint32_t clock_Hz : {0u, 999u}) {
        const Profile p = withProcessorClock(clock_Hz);
        EXPECT_EQ(p.NanoSecondsToStreamDelay(80), 0) << clock_Hz;
        EXPECT_EQ(p.NanoSecondsToStreamDelay(9999), 0) << clock_Hz;
        // The microsecond form does not depend on the clock, so 10 us converts even when the clock
        // is 0.
        EXPECT_EQ(p.NanoSecondsToStreamDelay(10000), 0x800A) << clock_Hz;
    }
    // At 1 kHz a period is 1 ms: 9999 ns rounds to no period at all.
    EXPECT_EQ(withProcessorClock(1000).NanoSecondsToStreamDelay(9999), 0);
}

TEST(StreamSettings, DirectFmSwitchesFollowEnabledChannels)
{
    struct Case
    {
        bool tx1Enabled;
        std::uint32_t tx1Type;
        bool tx2Enabled;
        std::uint32_t tx2Type;
        bool tx1FMDM, tx2FMDM;
    };
    // A switch needs both an enabled channel and signal type 2. The second row has the type
    // without the enable, and the last has enabled channels of another type. The first and third
    // rows show that the two channels are judged separately.
    const Case cases[] = {
        {true, 2, false, 2, true, false},
        {false, 2, false, 2, false, false},
        {true, 0, true, 2, false, true},
        {true, 1, true, 1, false, false},
    };
    for (const Case& c : cases) {
        Profile p = withProcessorClock(184320000);
        p.txChannels({txChannel(1, c.tx1Enabled, c.tx1Type), txChannel(2, c.tx2Enabled, c.tx2Type)});
        const auto s = p.GenerateTalvikStreamSettings();
        EXPECT_EQ(s->tx1FMDM(), c.tx1FMDM);
        EXPECT_EQ(s->tx2FMDM(), c.tx2FMDM);
    }
}

TEST(StreamSettings, LockWaitsRfInputsAndDelays)
{
    Profile p = withProcessorClock(184320000);
    p.pllPhaseSyncWait_us(410);
    const auto internal = p.GenerateTalvikStreamSettings();
    // The default lock wait of 750 us in the stream delay format: 32768 + 750 = 33518.
    EXPECT_EQ(internal->pll1LockWait(), 33518);  // 750 us
    EXPECT_EQ(internal->pll2LockWait(), 33518);
    EXPECT_EQ(internal->pllPhaseSyncWait(), 0x8000 | 410);
    // 32968 is 32768 + 200, a wait of 200 us in the same format.
    EXPECT_EQ(internal->ldoPowerUpWait(), 32968);
    // Short delays are counted in clock periods instead, so these two values change with the
    // processor clock set above.
    EXPECT_EQ(internal->delay_80ns(), 15);
    EXPECT_EQ(internal->delay_1us(), 184);
    EXPECT_TRUE(internal->rx1A());
    EXPECT_TRUE(internal->rx2A());
    // Never built: every LO source is 0, the internal LO.
    EXPECT_TRUE(internal->rx1IntLo() && internal->rx2IntLo() && internal->tx1IntLo() && internal->tx2IntLo());

    Clocks clocks = p.clocks();
    clocks.clockSettings.rfPll1LoMode = cvn_talvik_PllLoMode(2);  // external LO1
    clocks.clockSettings.rx2RfInputSel = cvn_talvik_RxRfInputSel(1);
    p.clocks(clocks);
    const auto external = p.GenerateTalvikStreamSettings();
    // Only the mode of the first RF PLL was changed, yet both lock waits drop to 0.
    EXPECT_EQ(external->pll1LockWait(), 0);
    EXPECT_EQ(external->pll2LockWait(), 0);
    // The input selection is separate for each receiver: changing rx2RfInputSel leaves rx1A true.
    EXPECT_TRUE(external->rx1A());
    EXPECT_FALSE(external->rx2A());

    // The tokens carry the values the stream sources are assembled with.
    const auto dict = internal->tokenReplace()->dict();
    // Numbers become four upper-case hexadecimal digits without a prefix: 33518 is 82EE.
    EXPECT_EQ(dict.at("$Pll1LockWait$"), "82EE");
    EXPECT_EQ(dict.at("$IfRx1A$"), "");
    // A "#" marks a condition that does not hold. Rx1A is true, so its negated token carries the
    // mark; Tx1FMDM is false, so the plain token does.
    EXPECT_EQ(dict.at("$IfNoRx1A$"), "#");
    EXPECT_EQ(dict.at("$IfTx1FMDM$"), "#");
}

TEST(StreamSettings, ExportAndSaveWriteTheSortedSettings)
{
    const Profile p = withProcessorClock(184320000);
    // Keys are sorted by name, the indent is four spaces and a newline ends the text. The phase
    // sync wait is 0 because this profile never had one set.
    const std::string expected = "{\n"
                                 "    \"Delay_1us\": 184,\n"
                                 "    \"Delay_80ns\": 15,\n"
                                 "    \"LdoPowerUpWait\": 32968,\n"
                                 "    \"Pll1LockWait\": 33518,\n"
                                 "    \"Pll2LockWait\": 33518,\n"
                                 "    \"PllPhaseSyncWait\": 0,\n"
                                 "    \"Rx1A\": true,\n"
                                 "    \"Rx1IntLo\": true,\n"
                                 "    \"Rx2A\": true,\n"
                                 "    \"Rx2IntLo\": true,\n"
                                 "    \"Tx1FMDM\": false,\n"
                                 "    \"Tx1IntLo\": true,\n"
                                 "    \"Tx2FMDM\": false,\n"
                                 "    \"Tx2IntLo\": true\n"
                                 "}\n";
    char* text = p.StreamImage_Export();
    // The assertion stops the test here on null, since building a std::string from a null pointer
    // is undefined.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), expected);
    // The caller owns the exported text and releases it with free, not delete.
    std::free(text);

    TempDir dir;
    p.StreamSettings_Save(dir.file("templateSettings.json"));
    EXPECT_EQ(profile_test::readFile(dir.file("templateSettings.json")), expected);
    EXPECT_THROW(p.StreamSettings_Save("/nonexistent-dir/templateSettings.json"), std::runtime_error);
}

TEST(StreamImage, BuiltInSourcesAndSiliconVersions)
{
    const Profile p = withProcessorClock(184320000);
    const std::vector<std::uint8_t> image = p.StreamImage_Get("MEMORY", "c0");
    EXPECT_EQ(image.size(), 32768u);
    // Leaving out the silicon version means c0, and the case of the letter does not matter.
    EXPECT_EQ(p.StreamImage_Get("MEMORY"), image);
    EXPECT_EQ(p.StreamImage_Get("MEMORY", "C0"), image);
    try {
        p.StreamImage_Get("MEMORY", "d0");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Unrecognized Silicon Version");
    }

    TempDir dir;
    p.StreamImage_Save(dir.file("stream_image.bin"), "MEMORY");
    const std::string saved = profile_test::readFile(dir.file("stream_image.bin"));
    // The file is read in binary mode, so it must hold exactly the bytes of the image, with no
    // header or conversion.
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.end()), image);
    EXPECT_THROW(p.StreamImage_Save("/nonexistent-dir/stream_image.bin", "MEMORY"), std::runtime_error);
    // Nothing is written when the image cannot be built.
    EXPECT_THROW(p.StreamImage_Save(dir.file("none.bin"), "MEMORY", "d0"), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.bin")));
}

TEST(StreamImage, SettingsReachTheImage)
{
    // A direct-FM transmit channel switches stream code on, so the image differs.
    Profile plain = withProcessorClock(184320000);
    Profile directFm = withProcessorClock(184320000);
    directFm.txChannels({txChannel(1, true, 2), txChannel(2, false, 0)});
    // Both profiles use the same processor clock, so the delay words agree and the difference
    // comes from the transmit channels.
    EXPECT_NE(plain.StreamImage_Get("MEMORY"), directFm.StreamImage_Get("MEMORY"));
}
