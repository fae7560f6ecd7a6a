/*
 * Checks how Clocks fills its settings record in two stages. The constructor stores the caller's
 * values and a set of fixed defaults; Initialize then adds what depends on the system clock, the
 * ADC rate, the external LO descriptions and the LO mapping. The tests read the public record as
 * well as the accessors, because a setter or getter may convert a value on its way. Fields that
 * one stage does not own must come through the other unchanged.
 */
#include "talvik/Clocks.h"

#include "talvik/LoMapping.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using namespace Corvane::Talvik::Native;

namespace {

// Only the PLL mode varies between callers, because it changes the VCO frequency that Initialize
// computes later.
Clocks defaultClocks(ClockPllMode mode = ClockPllMode(0))
{
    const cvn_talvik_RxRfInputSel inputs[2] = {cvn_talvik_RxRfInputSel(0), cvn_talvik_RxRfInputSel(0)};
    return Clocks(38400, mode, cvn_talvik_ComponentPowerLevel_e(2), cvn_talvik_PllCalibration(0),
                  ProcessorClockDivisor(1), inputs);
}

// Element 0 ends up in the extLo1 and ext1 fields of the record and element 1 in those of LO 2, so
// the order of the arguments matters.
std::array<LoExternalBlueprint, 2> externalLos(std::uint16_t divisor1, unsigned type1, std::uint16_t divisor2,
                                               unsigned type2)
{
    std::array<LoExternalBlueprint, 2> los;
    los[0].loDivisor(divisor1);
    los[0].loSignalingType(cvn_talvik_ExtLoType(type1));
    los[1].loDivisor(divisor2);
    los[1].loSignalingType(cvn_talvik_ExtLoType(type2));
    return los;
}

TEST(Clocks, MainConstructor)
{
    const Clocks clocks = defaultClocks();
    const cvn_talvik_ClockSettings& s = clocks.clockSettings;
    EXPECT_EQ(s.deviceClock_kHz, 38400u);
    EXPECT_EQ(s.clkPllMode, cvn_talvik_ClkPllMode(0));
    EXPECT_EQ(s.clkPllPower, cvn_talvik_ComponentPowerLevel_e(2));
    EXPECT_EQ(s.armPowerSavingClkDiv, 1);
    // No constructor argument carries the values from here down to the LO generator selects,
    // except the PLL power; they are defaults that Initialize may replace, as it does with these
    // two dividers.
    EXPECT_EQ(s.extLo1Divider, 2);
    EXPECT_EQ(s.extLo2Divider, 2);
    EXPECT_EQ(s.clkPllHsDiv, cvn_talvik_HsDiv(0));
    EXPECT_EQ(s.clk1105Div, cvn_talvik_InternalClock_Divisor(2));
    EXPECT_EQ(s.armClkDiv, cvn_talvik_InternalClock_Divisor(6));
    EXPECT_TRUE(s.refClockOutEnable);
    EXPECT_EQ(s.auxPllPower, cvn_talvik_ComponentPowerLevel_e(2));
    for (auto mode : {s.rx1LoDivMode, s.rx2LoDivMode, s.tx1LoDivMode, s.tx2LoDivMode})
        EXPECT_EQ(mode, cvn_talvik_LoDividerMode(1));
    EXPECT_EQ(s.loGen1Select, cvn_talvik_LoGenPower(1));
    EXPECT_EQ(s.loGen2Select, cvn_talvik_LoGenPower(1));
    // Left for Initialize.
    EXPECT_EQ(s.clkPllVcoFreq_daHz, 0u);
    EXPECT_EQ(s.rx1LoSelect, cvn_talvik_LoSel(0));

    // The two inputs differ so that a swap of receivers 1 and 2 would show. The other arguments
    // differ from those of defaultClocks(), which proves that they are taken from the caller.
    const cvn_talvik_RxRfInputSel inputs[2] = {cvn_talvik_RxRfInputSel(1), cvn_talvik_RxRfInputSel(0)};
    const Clocks other(19200, ClockPllMode(0), cvn_talvik_ComponentPowerLevel_e(1), cvn_talvik_PllCalibration(3),
                       ProcessorClockDivisor(4), inputs);
    EXPECT_EQ(other.clockSettings.rx1RfInputSel, cvn_talvik_RxRfInputSel(1));
    EXPECT_EQ(other.clockSettings.rx2RfInputSel, cvn_talvik_RxRfInputSel(0));
    EXPECT_EQ(other.pllCalibration(), cvn_talvik_PllCalibration(3));
    EXPECT_EQ(other.processorClockDivisor(), ProcessorClockDivisor(4));
    EXPECT_EQ(other.deviceClockInput_kHz(), 19200u);
}

TEST(Clocks, AccessorsNormaliseTheirValues)
{
    Clocks clocks = defaultClocks();
    // The setter converts before it stores: 5 becomes 1 in the record itself, while 0 stays 0.
    clocks.clockPllMode(ClockPllMode(5));
    EXPECT_EQ(clocks.clockSettings.clkPllMode, cvn_talvik_ClkPllMode(1));
    EXPECT_EQ(clocks.clockPllMode(), ClockPllMode(1));
    clocks.clockPllMode(ClockPllMode(0));
    EXPECT_EQ(clocks.clockPllMode(), ClockPllMode(0));

    // The field has 16 bits: 65538 = 65536 + 2, so 2 is what remains.
    clocks.processorClockDivisor(ProcessorClockDivisor(65538));
    EXPECT_EQ(clocks.clockSettings.armPowerSavingClkDiv, 2);
    EXPECT_EQ(clocks.processorClockDivisor(), ProcessorClockDivisor(2));
    // All 16 bits are set here, so a sign-extending read would return -1 instead.
    clocks.processorClockDivisor(ProcessorClockDivisor(65535));
    EXPECT_EQ(clocks.processorClockDivisor(), ProcessorClockDivisor(65535)); // zero-extended

    // A record read from a profile keeps its mode as stored.
    cvn_talvik_ClockSettings settings{};
    // This constructor bypasses the setter, so the conversion happens in the getter: 7 reads as 1
    // while the record still holds 7. Code that needs the raw mode has to read the record.
    settings.clkPllMode = cvn_talvik_ClkPllMode(7);
    settings.deviceClock_kHz = 61440;
    const Clocks loaded(settings);
    EXPECT_EQ(loaded.clockPllMode(), ClockPllMode(1));
    EXPECT_EQ(loaded.clockSettings.clkPllMode, cvn_talvik_ClkPllMode(7));
    EXPECT_EQ(loaded.deviceClockInput_kHz(), 61440u);
    EXPECT_EQ(loaded.pllCalibration(), cvn_talvik_PllCalibration(0));
}

// One run of Initialize: the first three members are inputs, the last three are the values
// expected in the record.
struct VcoCase
{
    std::uint32_t systemClock_Hz;
    int adcRate;
    int pllMode;
    // Both dividers follow the ADC rate: rate 2 gives 1 and 4, rates 1 and 3 give 0 and 6. The PLL
    // mode does not affect them.
    unsigned hsDiv;
    unsigned armClkDiv;
    std::uint32_t vco_daHz; // 48 x the system clock (24 in mode 1), in tens of hertz, truncated
};

TEST(Clocks, InitializeComputesTheVco)
{
    // In the first row 184320000 x 48 = 8847360000 Hz, stored as 884736000 tens of hertz; mode 1
    // halves it to 442368000. The product needs more than 32 bits although the stored result fits,
    // so the multiplication has to be done in a wider type.
    const VcoCase cases[] = {
        {184320000, 3, 0, 0, 6, 884736000},
        {184320000, 2, 0, 1, 4, 884736000},
        {184320000, 3, 1, 0, 6, 442368000},
        {184320000, 2, 1, 1, 4, 442368000},
        {184320000, 1, 0, 0, 6, 884736000},
        {200000000, 3, 0, 0, 6, 960000000},  // 4 x 12 x f exceeds 2^32 before the division
        {150000001, 3, 0, 0, 6, 720000004},  // 7200000048 / 10
        {150000001, 2, 1, 1, 4, 360000002},  // 3 x 1200000008 / 10 = 360000002.4
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.systemClock_Hz << " Hz, ADC rate " << c.adcRate << ", mode "
                                          << c.pllMode);
        Clocks clocks = defaultClocks(ClockPllMode(c.pllMode));
        // The mode is no argument of Initialize. It is read from what the constructor stored, so
        // it must be set before this call.
        clocks.Initialize(c.systemClock_Hz, AdcRate(c.adcRate), externalLos(2, 0, 2, 0), LoMapping{});
        const cvn_talvik_ClockSettings& s = clocks.clockSettings;
        EXPECT_EQ(s.clkPllHsDiv, cvn_talvik_HsDiv(c.hsDiv));
        EXPECT_EQ(s.clk1105Div, cvn_talvik_InternalClock_Divisor(2));
        EXPECT_EQ(s.armClkDiv, cvn_talvik_InternalClock_Divisor(c.armClkDiv));
        EXPECT_EQ(s.clkPllVcoFreq_daHz, c.vco_daHz);
    }
}

TEST(Clocks, InitializeTakesTheLoMapping)
{
    LoMapping mapping;
    // The receive and transmit selects are crossed, so mixing up the directions or the channels
    // changes at least one of the four fields checked below.
    mapping.rxLo = {cvn_talvik_LoSel(2), cvn_talvik_LoSel(1)};
    mapping.txLo = {cvn_talvik_LoSel(1), cvn_talvik_LoSel(2)};
    mapping.loIsExternal = {false, true};

    Clocks clocks = defaultClocks();
    clocks.Initialize(184320000, AdcRate(3), externalLos(4, 1, 8, 2), mapping);
    const cvn_talvik_ClockSettings& s = clocks.clockSettings;
    EXPECT_EQ(s.rx1LoSelect, cvn_talvik_LoSel(2));
    EXPECT_EQ(s.rx2LoSelect, cvn_talvik_LoSel(1));
    EXPECT_EQ(s.tx1LoSelect, cvn_talvik_LoSel(1));
    EXPECT_EQ(s.tx2LoSelect, cvn_talvik_LoSel(2));
    // An internal LO gives mode 0 and an external one mode 2, taken from the flag with the same
    // index.
    EXPECT_EQ(s.rfPll1LoMode, cvn_talvik_PllLoMode(0));
    EXPECT_EQ(s.rfPll2LoMode, cvn_talvik_PllLoMode(2));
    // Both descriptions are copied, external or not.
    EXPECT_EQ(s.extLo1Divider, 4);
    EXPECT_EQ(s.ext1LoType, cvn_talvik_ExtLoType(1));
    EXPECT_EQ(s.extLo2Divider, 8);
    EXPECT_EQ(s.ext2LoType, cvn_talvik_ExtLoType(2));
    // Untouched by Initialize.
    EXPECT_EQ(s.deviceClock_kHz, 38400u);
    EXPECT_EQ(s.tx1LoDivMode, cvn_talvik_LoDividerMode(1));
    EXPECT_TRUE(s.refClockOutEnable);

    // A second call on the same object must replace the earlier results: the external flag moves
    // from LO 2 to LO 1, and the divider of LO 1 goes from 4 to the 0 passed in.
    mapping.loIsExternal = {true, false};
    clocks.Initialize(184320000, AdcRate(3), externalLos(0, 0, 0, 0), mapping);
    EXPECT_EQ(clocks.clockSettings.rfPll1LoMode, cvn_talvik_PllLoMode(2));
    EXPECT_EQ(clocks.clockSettings.rfPll2LoMode, cvn_talvik_PllLoMode(0));
    EXPECT_EQ(clocks.clockSettings.extLo1Divider, 0);
}

} // namespace
