// The profile builder's own rules: system clock, LO sources, helpers and the
// failures that must leave the caller's profile alone.

#include "ProfileTestSupport.h"
#include "talvik/DataPath.h"
#include "talvik/ProfileBuilder.h"

#include <gtest/gtest.h>

using namespace Corvane::Talvik::Native;
using profile_test::MessageWatch;

namespace {

// Receive channel 1 and transmit channel 1 "designed" at the given rates
// and rate factors; only the product matters for the system clock.
TalvikBlueprint clocked(std::uint32_t rxClock_Hz, std::uint32_t txClock_Hz)
{
    TalvikBlueprint bp;
    bp.rxChannels[0].enabled(true);
    // The rate is a quarter of the clock and the factor 4 set below restores it: 184320000 / 4 =
    // 46080000. The division is an integer one, so a clock that is no multiple of 4 would come
    // back smaller.
    bp.rxChannels[0].samplingRate_Hz(rxClock_Hz / 4);
    std::array<unsigned char, 24> rx{};
    // Filling comes first, because it would overwrite the 4. The remaining entries stay at 1 and
    // leave the product unchanged.
    rx.fill(1);
    rx[2] = 4;
    bp.rxChannels[0].dataPathDeserialize(rx);
    // A transmit clock of 0 means that the transmit channel stays disabled.
    if (txClock_Hz != 0) {
        bp.txChannels[0].enabled(true);
        bp.txChannels[0].samplingRate_Hz(txClock_Hz / 4);
        std::array<unsigned char, 26> tx{};
        tx.fill(1);
        tx[2] = 4;
        tx[24] = 0;  // not direct FM/FSK
        bp.txChannels[0].dataPathDeserialize(tx);
    }
    return bp;
}

}  // namespace

TEST(BuilderSystemClock, CommonClockWithinRange)
{
    struct Case
    {
        std::uint32_t rx, tx;
        const char* error;
    };
    // An empty error text marks a row that must succeed and return the receive clock; the other
    // rows must fail with exactly that text.
    const Case cases[] = {
        {184320000, 184320000, ""},
        {150000000, 0, ""},
        {200000000, 200000000, ""},
        {149999996, 0, "Systemm clock frequency out of range [160,200] MHz"},
        {200000004, 0, "Systemm clock frequency out of range [160,200] MHz"},
        {184320000, 153600000, "There is no common system clock frequency"},
    };
    const ProfileBuilder builder;
    for (const Case& c : cases) {
        const TalvikBlueprint bp = clocked(c.rx, c.tx);
        // No row yields 7, so finding it again after a failure proves that the output argument was
        // not written.
        std::uint32_t clock = 7;
        MessageWatch w;
        const std::uint8_t status = builder.SystemClockFrequency_Hz_Calculate(clock, bp);
        EXPECT_EQ(w.onlyError(), c.error) << c.rx << "/" << c.tx;
        if (*c.error == '\0') {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(clock, c.rx);
        } else {
            EXPECT_EQ(status, 255);
            EXPECT_EQ(clock, 7u);
        }
    }

    // An empty blueprint is refused with a message of its own, not reported as a clock out of
    // range.
    std::uint32_t clock = 0;
    MessageWatch w;
    EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, TalvikBlueprint()), 255);
    EXPECT_EQ(w.onlyError(), "At least one channel needs to be enabled.");
}

TEST(BuilderLo, OnlyRxAndTxPortsOfChannelsOneAndTwo)
{
    ProfileBuilder builder;
    // The slots are ordered Rx1, Rx2, Tx1, Tx2. Port 1 with channel 2 fills the last slot and port
    // 0 with channel 1 the first, and the calls run in the opposite order to show that the slot
    // does not depend on it.
    EXPECT_EQ(builder.Lo_Configure(cvn_common_Port(1), cvn_common_ChannelNumber(2), LoSource(1)), 0);
    EXPECT_EQ(builder.Lo_Configure(cvn_common_Port(0), cvn_common_ChannelNumber(1), LoSource(1)), 0);
    EXPECT_EQ(builder.loSources(), (std::array<LoSource, 4>{LoSource(1), LoSource(0), LoSource(0), LoSource(1)}));

    const struct
    {
        std::uint32_t port, channel;
        const char* error;
    } refused[] = {
        {2, 1, "Only ports Rx and Tx are supported"},
        {4, 2, "Only ports Rx and Tx are supported"},
        {0, 3, "Only channels 1 and 2 are supported"},
        {1, 0, "Only channels 1 and 2 are supported"},
    };
    for (const auto& r : refused) {
        MessageWatch w;
        EXPECT_EQ(builder.Lo_Configure(cvn_common_Port(r.port), cvn_common_ChannelNumber(r.channel), LoSource(1)),
                  255);
        EXPECT_EQ(w.onlyError(), r.error);
    }
    // The refused calls asked for source 1, so the unchanged zeros show that the arguments are
    // checked before anything is stored.
    EXPECT_EQ(builder.loSources(), (std::array<LoSource, 4>{LoSource(1), LoSource(0), LoSource(0), LoSource(1)}));
}

TEST(BuilderHelpers, GcdAndHighSpeedClock)
{
    EXPECT_EQ(ProfileBuilder::GCD(48, 18), 6u);
    EXPECT_EQ(ProfileBuilder::GCD(18, 48), 6u);
    // A zero argument gives back the other one, and two zeros give 0, so a caller that divides by
    // the result has to rule that out.
    EXPECT_EQ(ProfileBuilder::GCD(0, 7), 7u);
    EXPECT_EQ(ProfileBuilder::GCD(7, 0), 7u);
    EXPECT_EQ(ProfileBuilder::GCD(0, 0), 0u);
    // The two clocks are 6 and 5 times 30720000.
    EXPECT_EQ(ProfileBuilder::GCD(184320000, 153600000), 30720000u);
    const ProfileBuilder builder;
    // The clock is cut to whole kilohertz before it is multiplied: 184320999 Hz becomes 184320
    // kHz, and x 12 gives 2211840. Multiplying first would give 2211851.
    EXPECT_EQ(builder.HighSpeedDigitalClockFrequency_kHz_Calculate(184320999), 2211840u);
}

TEST(BuilderBuild, FailuresLeaveTheCallersProfileUnchanged)
{
    Profile out;
    // A mask that stands out, so that a reset or overwritten profile would show in the exported
    // text.
    out.rxInitChannelMask(0x5A5A);
    const std::string before = out.Export();

    {
        // Each block has its own builder and watch, so neither settings nor messages carry over
        // from one failure to the next.
        ProfileBuilder builder;
        MessageWatch w;
        EXPECT_EQ(builder.Build(out, TalvikBlueprint()), 255);
        EXPECT_EQ(w.onlyError(), "At least one channel needs to be enabled.");
    }
    {
        ProfileBuilder builder;
        MessageWatch w;
        EXPECT_EQ(builder.Build(out, clocked(184320000, 153600000)), 255);
        EXPECT_EQ(w.onlyError(), "There is no common system clock frequency");
    }
    {
        ProfileBuilder builder;
        MessageWatch w;
        EXPECT_EQ(builder.Build(out, clocked(200000004, 200000004)), 255);
        EXPECT_EQ(w.onlyError(), "Systemm clock frequency out of range [160,200] MHz");
    }
    {
        // An ILB receiver of transmit channel 2, whose data path was never designed.
        ProfileBuilder builder;
        // The receive clock is valid here, so Build gets past the clock checks and reaches the one
        // for data paths.
        TalvikBlueprint bp = clocked(184320000, 0);
        RxChannel ilb(1920000, 1400000, cvn_talvik_AdcType(1), 40000, AnalogFilterOrder(1),
                      cvn_talvik_RxGainTableType(0));
        // The extra receiver is registered with the builder and not in the blueprint. Port 3 with
        // channel 2 sets bit 7 of the mask, the 128 checked below.
        EXPECT_EQ(builder.RxChannel_Configure(cvn_common_Port(3), cvn_common_ChannelNumber(2), ilb), 0);
        EXPECT_EQ(builder.profile().rxInitChannelMask(), 128u);
        MessageWatch w;
        EXPECT_EQ(builder.Build(out, bp), 255);
        EXPECT_EQ(w.onlyError(), "ORx/ILB/ELB data path not configured.");
    }
    {
        ProfileBuilder builder;
        // This is a copy, so the changed divisor reaches the builder only through the
        // Clocks_Configure call below.
        Clocks clocks = builder.profile().clocks();
        clocks.processorClockDivisor(ProcessorClockDivisor(0));
        builder.Clocks_Configure(clocks);
        MessageWatch w;
        EXPECT_EQ(builder.Build(out, clocked(184320000, 0)), 255);
        // Only the last recorded message is compared here.
        EXPECT_EQ(w.texts().back(), "The processor clock divisor cannot be 0.");
    }
    // The same profile went through all five failing builds, so this one comparison catches a
    // write by any of them.
    EXPECT_EQ(out.Export(), before);
}
