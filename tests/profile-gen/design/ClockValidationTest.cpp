/*
 * Exercises the three clock steps of FilterDesigner: deriving one system clock from the designed
 * data paths, deriving the VCO frequency from that clock, and checking the serial interface
 * settings against both. The tests build a blueprint and, for the first step, a pair of summaries
 * with hand-made stage factors, then compare status, output value and reported message. Status 0
 * means success and 255 a refused configuration, whose text is read through a MessageWatch created
 * before the call. A summary without ripples is treated differently: it ends in an exception
 * instead of a status.
 */
#include "DesignTestSupport.h"
#include "talvik/FilterDesigner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane::Talvik::Native;

namespace {

// A receive path whose stage factors 2..17 multiply to the given values.
RxDataPath<unsigned char>::Entries rxEntries(std::vector<unsigned char> stages)
{
    // Unused stages must be 1, not 0, because the factors are multiplied and a single 0 would wipe
    // out the product. The given stages start at index 2, so at most 16 fit before they run past
    // the entries that take part as stages.
    RxDataPath<unsigned char>::Entries e{};
    for (std::size_t i = 0; i < 18; ++i)
        e[i] = 1;
    for (std::size_t i = 0; i < stages.size(); ++i)
        e[2 + i] = stages[i];
    return e;
}

TxDataPath<unsigned char>::Entries txEntries(std::vector<unsigned char> stages, unsigned char preprocessor = 1)
{
    TxDataPath<unsigned char>::Entries e{};
    for (std::size_t i = 0; i < 18; ++i)
        e[i] = 1;
    for (std::size_t i = 0; i < stages.size(); ++i)
        e[2 + i] = stages[i];
    // Entry 25 lies outside the stage range but multiplies the interpolation as well: stages 3, 1,
    // 1, 2 with a preprocessor of 2 give 12.
    e[25] = preprocessor;
    return e;
}

std::array<ClockSummary, 2> validSummaries()
{
    std::array<ClockSummary, 2> s;
    // Any ripple other than zero makes a summary valid, and the size used here has no further
    // meaning. The data paths remain undesigned until a test deserializes entries into them.
    for (ClockSummary& c : s) {
        c.ripple_rx(1000000.0);
        c.ripple_tx(1000000.0);
    }
    return s;
}

}  // namespace

TEST(SystemClock, CommonClockOfAllDesignedPaths)
{
    // 12 x 15360000 on both paths of channel 1.
    TalvikBlueprint bp;
    bp.rxChannels[0].enabled(true);
    bp.rxChannels[0].samplingRate_Hz(15360000);
    bp.txChannels[0].enabled(true);
    bp.txChannels[0].samplingRate_Hz(15360000);
    auto s = validSummaries();
    // Both products are 12, receive as 3 x 2 x 2 and transmit as 3 x 2 x 2 with the last factor
    // from the preprocessor, so both paths ask for 184320000 Hz.
    s[0].rxDataPath().deserialize(rxEntries({3, 2, 2}));
    s[0].txDataPath().deserialize(txEntries({3, 1, 1, 2}, 2));

    FilterDesigner d;
    std::uint32_t clock = 0;
    MessageWatch w;
    ASSERT_EQ(d.SystemClockFrequency_Calculate(bp, s, clock), 0);
    EXPECT_EQ(clock, 184320000u);
    EXPECT_EQ(w.onlyError(), "");

    // Direct FM/FSK interpolates by 1920 whatever the stages hold.
    bp.txChannels[0].samplingRate_Hz(96000);
    // The stages still multiply to 12, which would give only 1152000 Hz at 96000 Hz. The fixed
    // factor gives 96000 x 1920 = 184320000 and matches receive again. The clock is cleared first
    // so that the earlier result cannot satisfy the check.
    s[0].txDataPath().isDirectFmFsk(true);
    clock = 0;
    ASSERT_EQ(d.SystemClockFrequency_Calculate(bp, s, clock), 0);
    EXPECT_EQ(clock, 184320000u);
}

TEST(SystemClock, Failures)
{
    struct Case
    {
        const char* name;
        // enabled rx1, tx1, rx2, tx2
        std::array<bool, 4> enabled;
        // designed factor per path (0 = not designed), at 10 MHz each
        std::array<std::vector<unsigned char>, 4> stages;
        std::string expected;
    };
    // Channels are examined in the order Rx1, Tx1, Rx2, Tx2, and the first enabled one without a
    // usable design is named. With products 12 and 6 at 10 MHz the paths want 120 MHz and 60 MHz,
    // so each is usable alone but they share no clock. A product of 0 counts as designed and fails
    // only at the search for a common clock.
    const Case cases[] = {
        {"products differ", {true, true, false, false}, {{{12}, {6}, {}, {}}}, "No common system clock can be found"},
        {"enabled Tx2 not designed", {true, true, false, true}, {{{12}, {12}, {}, {}}},
         "Interface rate for Tx2 not supported"},
        {"Rx1 before Tx1", {true, true, false, false}, {{{}, {}, {}, {}}}, "Interface rate for Rx1 not supported"},
        {"Tx1 before Rx2", {false, true, true, false}, {{{}, {}, {}, {}}}, "Interface rate for Tx1 not supported"},
        {"nothing enabled or designed", {false, false, false, false}, {{{}, {}, {}, {}}}, "No channels are enabled"},
        {"a zero stage makes every candidate 0", {true, false, false, false}, {{{12, 0}, {}, {}, {}}},
         "No common system clock can be found"},
        // 16^4 x 10 MHz is far above 32 bits.
        {"candidate above 32 bits", {true, false, false, false}, {{{16, 16, 16, 16}, {}, {}, {}}},
         "Interface rate for Rx1 not supported"},
    };
    for (const Case& k : cases) {
        TalvikBlueprint bp;
        auto s = validSummaries();
        for (std::size_t i = 0; i < 2; ++i) {
            // Even positions of the case arrays hold receive and odd ones transmit, so i = 1 reads
            // positions 2 and 3. An empty stage list skips deserialize, which is what leaves that
            // path undesigned.
            bp.rxChannels[i].enabled(k.enabled[2 * i]);
            bp.rxChannels[i].samplingRate_Hz(10000000);
            bp.txChannels[i].enabled(k.enabled[2 * i + 1]);
            bp.txChannels[i].samplingRate_Hz(10000000);
            if (!k.stages[2 * i].empty())
                s[i].rxDataPath().deserialize(rxEntries(k.stages[2 * i]));
            if (!k.stages[2 * i + 1].empty())
                s[i].txDataPath().deserialize(txEntries(k.stages[2 * i + 1]));
        }
        FilterDesigner d;
        // A recognisable start value shows that a failed calculation leaves the caller's clock
        // untouched.
        std::uint32_t clock = 77;
        MessageWatch w;
        EXPECT_EQ(d.SystemClockFrequency_Calculate(bp, s, clock), 255) << k.name;
        EXPECT_EQ(w.onlyError(), k.expected) << k.name;
        EXPECT_EQ(clock, 77u) << k.name;
    }
}

TEST(SystemClock, WrappedProductsDoNotCoincide)
{
    // In 32 bits 65536 x 65537 wraps to 65536, the clock of transmit channel 1.
    TalvikBlueprint bp;
    bp.rxChannels[0].enabled(true);
    bp.rxChannels[0].samplingRate_Hz(65537);
    bp.txChannels[0].enabled(true);
    bp.txChannels[0].samplingRate_Hz(65536);
    auto s = validSummaries();
    // The receive product is 16 x 16 x 16 x 16 = 65536, giving 4295032832 Hz, just above the
    // 32-bit maximum of 4294967295. The transmit product is 1. If the multiplication wrapped, both
    // paths would agree on 65536 Hz and the call would succeed, so the error has to name Rx1's
    // rate.
    s[0].rxDataPath().deserialize(rxEntries({16, 16, 16, 16}));
    s[0].txDataPath().deserialize(txEntries({1}));

    FilterDesigner d;
    std::uint32_t clock = 0;
    MessageWatch w;
    EXPECT_EQ(d.SystemClockFrequency_Calculate(bp, s, clock), 255);
    EXPECT_EQ(w.onlyError(), "Interface rate for Rx1 not supported");
    EXPECT_EQ(clock, 0u);
}

TEST(SystemClock, SummaryThatNeverRanIsABrokenContract)
{
    TalvikBlueprint bp;
    bp.rxChannels[0].enabled(true);
    bp.rxChannels[0].samplingRate_Hz(10000000);
    // Rate and stages are fine here, 12 x 10 MHz, which leaves the zero ripples as the only reason
    // for the exception.
    std::array<ClockSummary, 2> s;  // ripples 0
    s[0].rxDataPath().deserialize(rxEntries({12}));

    FilterDesigner d;
    std::uint32_t clock = 0;
    // The exception list is static and may already hold entries from other tests, so only its
    // growth by one is checked.
    const std::size_t exceptionsBefore = ErrorHandler::exceptions_.size();
    MessageWatch w;
    try {
        d.SystemClockFrequency_Calculate(bp, s, clock);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(splitMessage(e.what()).text, "Unknown error calculating system clock");
        EXPECT_EQ(splitMessage(e.what()).prefix, "");
    }
    EXPECT_EQ(ErrorHandler::exceptions_.size(), exceptionsBefore + 1);
    // This failure travels by exception alone; no error message may be reported next to it.
    EXPECT_EQ(w.onlyError(), "");
}

TEST(VcoFrequency, MustBeWholeTensOfHertz)
{
    // The VCO runs at 48 times the clock, or 24 times in PLL mode 1, and must be a multiple of 10
    // Hz. A clock ending in 1 gives 184320001 x 48 = 8847360048 and is refused, while one ending
    // in 5 gives 8847360240 and passes.
    const struct
    {
        std::uint32_t clock;
        int pllMode;
        std::uint64_t vco;
        std::uint8_t status;
    } cases[] = {
        {184320000u, 0, 8847360000ull, 0},
        {184320000u, 1, 4423680000ull, 0},
        {184320001u, 0, 8847360048ull, 255},
        {184320005u, 0, 8847360240ull, 0},
        {184320005u, 1, 4423680120ull, 0},
        {1u, 1, 24ull, 255},
        {4294967295u, 0, 206158430160ull, 0},  // no wrap in 64 bits
        {184320000u, 2, 8847360000ull, 0},     // only mode 1 halves
    };
    for (const auto& k : cases) {
        TalvikBlueprint bp;
        bp.clockPllMode(ClockPllMode(k.pllMode));
        FilterDesigner d;
        std::uint64_t vco = 0;
        MessageWatch w;
        EXPECT_EQ(d.VcoFrequency_Validate(bp, k.clock, vco), k.status) << k.clock;
        // The frequency is written even when the status is 255, so a caller must look at the
        // status before using it.
        EXPECT_EQ(vco, k.vco) << k.clock;
        EXPECT_EQ(w.onlyError(), k.status ? "VCO frequency resolution unattainable." : "") << k.clock;
    }
}

namespace {

// One row of the interface table. The SSI clock follows from the row as interface rate x bits /
// lanes; format 4 on one lane at 61440000 Hz gives 61440000 x 32 = 1966080000 Hz.
struct SsiCase
{
    const char* name;
    bool tx;
    std::size_t index;
    int type;        // 1 CMOS, 2 LVDS
    int format;      // bits: 0 -> 2, 1 -> 8, 2 -> 16, 4/5 -> 32, 6 -> 64
    int laneCode;    // 0, 1, 2 for 1, 2, 4 lanes
    int dataRate;    // 0 single, else double
    std::uint32_t samplingRate;
    std::uint32_t interfaceRate;
    std::uint32_t clock;
    int dacRate;
    std::string expected;  // "" = passes
};

template <typename Channel>
void configure(Channel& ch, const SsiCase& k)
{
    // Disabled channels are skipped by the validation, so without this every row would pass. The
    // DAC rate is set by the caller because only transmit rows use it.
    ch.enabled(true);
    ch.ssiType(cvn_talvik_SsiType(k.type));
    ch.ssiDataFormat(cvn_talvik_SsiDataFormat(k.format));
    ch.ssiNumLane(cvn_talvik_SsiNumLane(k.laneCode));
    ch.ssiDataRate(SsiDataRate(k.dataRate));
    ch.samplingRate_Hz(k.samplingRate);
    ch.ssiInterfaceRate_Hz(k.interfaceRate);
}

// A multiple of 15360000, 30720000 and 61440000 but not of 7000000, which is the rate for rows
// where no SSI clock can be found. Changing it means recalculating the tables below.
constexpr std::uint32_t kClk = 184320000u;

}  // namespace

// Format 0 on two lanes makes the SSI clock equal to the interface rate.
TEST(SsiClocks, MessageCatalogue)
{
    // Rows are built so that the expected rule is the one reported. The CMOS limit rows use a 200
    // MHz clock because twice that is 5 x 80000000, so the row at the limit also passes the clock
    // rule. Type 0 is neither CMOS nor LVDS and reaches the format and ratio rules without clock
    // checks. The ratio may go either way: 2 and 1/2 pass, 1.5 does not. Sampling 30720001 against
    // interface 30720000 breaks the ratio too, yet the LVDS speed message must come first. DAC
    // rate 3 gives 552960000 = 10 x 55296000, while rate 1 leaves a remainder.
    const SsiCase cases[] = {
        // Receive CMOS
        {"Rx CMOS at the limit", false, 0, 1, 0, 1, 0, 80000000, 80000000, 200000000, 3, ""},
        {"Rx CMOS above the limit", false, 0, 1, 0, 1, 0, 80000001, 80000001, 200000000, 3,
         "CMOS SSI interface requested for Rx1 cannot exceed 80000000."},
        {"Rx CMOS clock", false, 0, 1, 0, 1, 0, 7000000, 7000000, kClk, 3,
         "SSI clock cannot be generated for the requested Rx1 interface rate."},
        // 1920000 x 64 / 4 = 30720000 divides 2 x 184320000.
        {"Rx CMOS 64-bit on four lanes", false, 1, 1, 6, 2, 0, 1920000, 1920000, kClk, 3,
         "The SSI data format requested for Rx2does not support 4-lane interface."},
        {"Rx CMOS 64-bit on two lanes", false, 1, 1, 6, 1, 0, 960000, 960000, kClk, 3, ""},
        // Receive LVDS
        {"Rx LVDS above the limit", false, 0, 2, 4, 0, 0, 61440000, 61440000, kClk, 3,
         "LVDS SSI interface requested for Rx1 cannot exceed 1000000000."},
        {"Rx LVDS clock", false, 0, 2, 0, 1, 0, 7000000, 7000000, kClk, 3,
         "SSI clock cannot be generated for the requested Rx1 interface rate."},
        {"Rx LVDS SDR at its limit", false, 0, 2, 0, 1, 0, 30720000, 30720000, kClk, 3, ""},
        {"Rx LVDS SDR sampling too fast", false, 0, 2, 0, 1, 0, 30720001, 30720000, kClk, 3,
         "SSI configuration requested Rx1 is not fast enough to support the requested sampling rate."},
        {"Rx LVDS SDR interface too fast", false, 0, 2, 0, 1, 0, 15360000, 61440000, kClk, 3,
         "SSI configuration requested Rx1 is not fast enough to support the requested interface rate."},
        {"Rx LVDS DDR", false, 0, 2, 0, 1, 1, 15360000, 61440000, kClk, 3, ""},
        // Ratio rule, any type
        {"Rx ratio 2", false, 0, 0, 4, 0, 0, 10000000, 20000000, kClk, 3, ""},
        {"Rx ratio 1/2", false, 0, 0, 4, 0, 0, 20000000, 10000000, kClk, 3, ""},
        {"Rx ratio 1.5", false, 1, 0, 4, 0, 0, 10000000, 15000000, kClk, 3,
         "SSI interface rate and sampling rate specified for Rx2 must have an integer ratio."},
        {"Rx format 5 is fine", false, 0, 0, 5, 0, 0, 10000000, 10000000, kClk, 3, ""},
        // Transmit CMOS: the clock x DAC rate must be a multiple.
        {"Tx CMOS above the limit", true, 0, 1, 0, 1, 0, 80000001, 80000001, 200000000, 3,
         "CMOS SSI interface requested for Tx1 cannot exceed 80000000."},
        {"Tx CMOS DAC rate 3", true, 0, 1, 0, 1, 0, 55296000, 55296000, kClk, 3, ""},
        {"Tx CMOS DAC rate 1", true, 0, 1, 0, 1, 0, 55296000, 55296000, kClk, 1,
         "SSI clock cannot be generated for the requested Tx1 interface rate."},
        // Transmit LVDS
        {"Tx LVDS above the limit", true, 1, 2, 4, 0, 0, 61440000, 61440000, kClk, 3,
         "LVDS SSI interface requested for Tx2 cannot exceed 1000000000."},
        {"Tx LVDS clock", true, 1, 2, 0, 1, 0, 7000000, 7000000, kClk, 3,
         "SSI clock cannot be generated for the requested Tx2 interface rate."},
        {"Tx LVDS SDR sampling too fast", true, 0, 2, 0, 1, 0, 30720001, 30720000, kClk, 3,
         "SSI configuration requested Tx1 is not fast enough to support the requested sampling rate."},
        {"Tx LVDS SDR interface too fast", true, 0, 2, 0, 1, 0, 15360000, 61440000, kClk, 3,
         "SSI configuration requested Tx1 is not fast enough to support the requested interface rate."},
        {"Tx LVDS DDR", true, 0, 2, 0, 1, 1, 15360000, 61440000, kClk, 3, ""},
        // Transmit formats and ratio
        {"Tx format 5 with good clocks", true, 0, 2, 5, 1, 0, 1920000, 1920000, kClk, 3,
         "The SSI data format requested for Tx1is only valid for Rx channels."},
        {"Tx format 6", true, 1, 0, 6, 0, 0, 10000000, 10000000, kClk, 3,
         "The SSI data format requested for Tx2is only valid for Rx channels."},
        {"Tx ratio 1.5", true, 0, 0, 4, 0, 0, 10000000, 15000000, kClk, 3,
         "SSI interface rate and sampling rate specified for Tx1 must have an integer ratio."},
        // A zero SSI clock or rate is refused before anything divides by it.
        {"Rx CMOS zero interface", false, 0, 1, 4, 0, 0, 10000000, 0, kClk, 3,
         "SSI clock cannot be generated for the requested Rx1 interface rate: the SSI clock is 0 (interface rate 0)."},
        {"Rx LVDS zero interface", false, 1, 2, 4, 0, 0, 10000000, 0, kClk, 3,
         "SSI clock cannot be generated for the requested Rx2 interface rate: the SSI clock is 0 (interface rate 0)."},
        {"Tx CMOS zero interface", true, 0, 1, 4, 0, 0, 10000000, 0, kClk, 3,
         "SSI clock cannot be generated for the requested Tx1 interface rate: the SSI clock is 0 (interface rate 0)."},
        {"Tx LVDS zero interface", true, 1, 2, 4, 0, 0, 10000000, 0, kClk, 3,
         "SSI clock cannot be generated for the requested Tx2 interface rate: the SSI clock is 0 (interface rate 0)."},
        {"Rx zero interface, other type", false, 0, 0, 4, 0, 0, 10000000, 0, kClk, 3,
         "SSI interface rate and sampling rate specified for Rx1 must both be non-zero (interface rate 0, sampling "
         "rate 10000000)."},
        {"Tx zero sampling, other type", true, 1, 0, 4, 0, 0, 0, 10000000, kClk, 3,
         "SSI interface rate and sampling rate specified for Tx2 must both be non-zero (interface rate 10000000, "
         "sampling rate 0)."},
        {"both zero is an integer ratio", false, 0, 0, 4, 0, 0, 0, 0, kClk, 3, ""},
    };
    for (const SsiCase& k : cases) {
        TalvikBlueprint bp;
        if (k.tx) {
            configure(bp.txChannels[k.index], k);
            bp.txChannels[k.index].dacRate(DacRate(k.dacRate));
        } else {
            configure(bp.rxChannels[k.index], k);
        }
        FilterDesigner d;
        MessageWatch w;
        // The cast comes before the multiplication because 184320000 x 48 = 8847360000 does not
        // fit in 32 bits.
        const std::uint64_t vco = static_cast<std::uint64_t>(k.clock) * 48u;
        EXPECT_EQ(d.SsiClocks_Validate(bp, k.clock, vco), k.expected.empty() ? 0 : 255) << k.name;
        EXPECT_EQ(w.onlyError(), k.expected) << k.name;
    }
}

TEST(SsiClocks, ChannelOrderAndDisabledChannels)
{
    // Receive 1 and transmit 1 both break the ratio rule: receive is reported.
    TalvikBlueprint bp;
    // The casts to the common base let one loop set up receive and transmit channels alike. 15 MHz
    // over 10 MHz is 1.5, so each of the three would fail if it were looked at.
    for (ChannelBlueprint* ch : {static_cast<ChannelBlueprint*>(&bp.rxChannels[0]),
                                 static_cast<ChannelBlueprint*>(&bp.txChannels[0]),
                                 static_cast<ChannelBlueprint*>(&bp.rxChannels[1])}) {
        ch->enabled(true);
        ch->samplingRate_Hz(10000000);
        ch->ssiInterfaceRate_Hz(15000000);
    }
    FilterDesigner d;
    {
        // A watch per block keeps the message of one call apart from that of the next.
        MessageWatch w;
        EXPECT_EQ(d.SsiClocks_Validate(bp, kClk, kClk * 48ull), 255);
        EXPECT_EQ(w.onlyError(), "SSI interface rate and sampling rate specified for Rx1 must have an integer ratio.");
    }
    // Transmit 1 comes before receive 2.
    bp.rxChannels[0].enabled(false);
    {
        MessageWatch w;
        EXPECT_EQ(d.SsiClocks_Validate(bp, kClk, kClk * 48ull), 255);
        EXPECT_EQ(w.onlyError(), "SSI interface rate and sampling rate specified for Tx1 must have an integer ratio.");
    }
    // Disabled channels are not looked at, even with a format that throws.
    for (ChannelBlueprint* ch : {static_cast<ChannelBlueprint*>(&bp.rxChannels[0]),
                                 static_cast<ChannelBlueprint*>(&bp.txChannels[0]),
                                 static_cast<ChannelBlueprint*>(&bp.rxChannels[1])}) {
        // The 1.5 ratio from above is still in place as well, so status 0 is possible only if the
        // enabled flag is tested before anything else is read from the channel.
        ch->enabled(false);
        ch->ssiType(cvn_talvik_SsiType(1));
        ch->ssiDataFormat(cvn_talvik_SsiDataFormat(9));
    }
    MessageWatch w;
    EXPECT_EQ(d.SsiClocks_Validate(bp, kClk, kClk * 48ull), 0);
    EXPECT_EQ(w.onlyError(), "");
}
