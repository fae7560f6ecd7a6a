/*
 * Keeps the clock, PLL and LO settings in one device record, with the PLL calibration beside it.
 * The constructors fill the record with starting values or take over a finished one; Initialize
 * then overwrites the dividers, the VCO frequency and the LO routing from the system clock, ADC
 * rate and LO mapping. Initialize reads the clock-PLL mode from the record, so the mode has to be
 * set before it runs. It leaves the device clock, power levels and RF inputs alone.
 */
#include "talvik/Clocks.h"

#include "talvik/Decode.h"

#include <cstddef>
#include <type_traits>

namespace Corvane {
namespace Talvik {
namespace Native {

// The record comes first, so that the object starts with it.
static_assert(std::is_standard_layout<Clocks>::value && offsetof(Clocks, clockSettings) == 0, "record must lead");

Clocks::Clocks() : clockSettings{}, pllCalibration_{} {}

// rfInputs must point to at least two entries, which are read without a check. The parameters hide
// the setters of the same names, so the body has to call those through this->.
Clocks::Clocks(std::uint32_t deviceClockInput_kHz, ClockPllMode clockPllMode,
               cvn_talvik_ComponentPowerLevel_e clockPllPower, cvn_talvik_PllCalibration pllCalibration,
               ProcessorClockDivisor processorClockDivisor, const cvn_talvik_RxRfInputSel* rfInputs)
    : clockSettings{}, pllCalibration_{}
{
    this->deviceClockInput_kHz(deviceClockInput_kHz);
    this->clockPllMode(clockPllMode);
    this->clockPllPower(clockPllPower);
    this->pllCalibration(pllCalibration);
    this->processorClockDivisor(processorClockDivisor);

    cvn_talvik_ClockSettings& s = clockSettings;
    // Starting values only: Initialize later replaces the LO dividers and signalling types, the HS
    // divider and the 1105 and ARM divisors.
    s.extLo1Divider = 2;
    s.extLo2Divider = 2;
    s.clkPllHsDiv = cvn_talvik_HsDiv(0);
    s.clk1105Div = cvn_talvik_InternalClock_Divisor(2);
    s.armClkDiv = cvn_talvik_InternalClock_Divisor(6);
    s.refClockOutEnable = true;
    s.auxPllPower = cvn_talvik_ComponentPowerLevel_e(2);
    s.padRefClkDrv = 0;
    s.rx1LoDivMode = cvn_talvik_LoDividerMode(1);
    s.rx2LoDivMode = cvn_talvik_LoDividerMode(1);
    s.tx1LoDivMode = cvn_talvik_LoDividerMode(1);
    s.tx2LoDivMode = cvn_talvik_LoDividerMode(1);
    s.ext1LoType = cvn_talvik_ExtLoType(0);
    s.ext2LoType = cvn_talvik_ExtLoType(0);
    s.extLo1OutFreq_kHz = 0;
    s.extLo2OutFreq_kHz = 0;
    s.rfPllPhaseSyncMode = cvn_talvik_RfPllMcs(0);
    s.loGen1Select = cvn_talvik_LoGenPower(1);
    s.loGen2Select = cvn_talvik_LoGenPower(1);

    s.rx1RfInputSel = rfInputs[0];
    s.rx2RfInputSel = rfInputs[1];
}

// The record carries no PLL calibration, so that starts zeroed and has to be set separately.
Clocks::Clocks(const cvn_talvik_ClockSettings& settings) : clockSettings(settings), pllCalibration_{} {}

void Clocks::Initialize(std::uint32_t systemClock_Hz, AdcRate adcRate,
                        const std::array<LoExternalBlueprint, 2>& loExternal, const LoMapping& loMapping)
{
    cvn_talvik_ClockSettings& s = clockSettings;
    std::uint32_t multiplier;
    std::uint32_t base; // 32-bit on purpose: the accepted system clocks keep it below 2^32
    // Multiplier and base give the same product in both branches, 6 * 8 and 4 * 12, so the ADC
    // rate changes the dividers but not the VCO frequency.
    if (static_cast<std::int32_t>(adcRate) == 2)
    {
        s.clkPllHsDiv = cvn_talvik_HsDiv(1);
        s.clk1105Div = cvn_talvik_InternalClock_Divisor(2);
        s.armClkDiv = cvn_talvik_InternalClock_Divisor(4);
        multiplier = 6;
        base = systemClock_Hz * 8u;
    }
    else
    {
        s.clkPllHsDiv = cvn_talvik_HsDiv(0);
        s.clk1105Div = cvn_talvik_InternalClock_Divisor(2);
        s.armClkDiv = cvn_talvik_InternalClock_Divisor(6);
        multiplier = 4;
        base = systemClock_Hz * 12u;
    }
    // Both multipliers are even, so halving is exact: 3 * 8 and 2 * 12 both give 24.
    if (clockPllMode() == ClockPllMode(1))
        multiplier /= 2;

    // The VCO runs at 48 times the system clock (24 in clock-PLL mode 1).
    const std::uint64_t vco_daHz = static_cast<std::uint64_t>(multiplier) * base / 10u;
    // A system clock of 184320000 Hz gives 4 * 2211840000 / 10 = 884736000 daHz. The product
    // before the division, 8847360000, is why the multiplication is 64-bit; the result fits the
    // 32-bit field again.
    s.clkPllVcoFreq_daHz = static_cast<std::uint32_t>(vco_daHz);

    s.rx1LoSelect = loMapping.rxLo[0];
    s.rx2LoSelect = loMapping.rxLo[1];
    s.tx1LoSelect = loMapping.txLo[0];
    s.tx2LoSelect = loMapping.txLo[1];

    // The divider and signalling type are copied whether or not the LO is
    // external.
    const LoExternalBlueprint& lo1 = loExternal[Decode::LoSelToIndex(cvn_talvik_LoSel(1))];
    s.rfPll1LoMode = cvn_talvik_PllLoMode(loMapping.loIsExternal[0] ? 2 : 0);
    s.extLo1Divider = lo1.loDivisor();
    s.ext1LoType = lo1.loSignalingType();

    const LoExternalBlueprint& lo2 = loExternal[Decode::LoSelToIndex(cvn_talvik_LoSel(2))];
    s.rfPll2LoMode = cvn_talvik_PllLoMode(loMapping.loIsExternal[1] ? 2 : 0);
    s.extLo2Divider = lo2.loDivisor();
    s.ext2LoType = lo2.loSignalingType();
}

std::uint32_t Clocks::deviceClockInput_kHz() const { return clockSettings.deviceClock_kHz; }

void Clocks::deviceClockInput_kHz(std::uint32_t frequency_kHz) { clockSettings.deviceClock_kHz = frequency_kHz; }

ClockPllMode Clocks::clockPllMode() const
{
    // Any nonzero stored mode reads back as 1, which also covers records that did not go through
    // the setter.
    return ClockPllMode(static_cast<std::uint32_t>(clockSettings.clkPllMode) != 0 ? 1 : 0);
}

void Clocks::clockPllMode(ClockPllMode mode)
{
    clockSettings.clkPllMode = cvn_talvik_ClkPllMode(static_cast<std::int32_t>(mode) != 0 ? 1 : 0);
}

void Clocks::clockPllPower(cvn_talvik_ComponentPowerLevel_e power) { clockSettings.clkPllPower = power; }

cvn_talvik_PllCalibration Clocks::pllCalibration() const { return pllCalibration_; }

void Clocks::pllCalibration(cvn_talvik_PllCalibration calibration) { pllCalibration_ = calibration; }

ProcessorClockDivisor Clocks::processorClockDivisor() const
{
    return ProcessorClockDivisor(static_cast<std::int32_t>(clockSettings.armPowerSavingClkDiv));
}

void Clocks::processorClockDivisor(ProcessorClockDivisor divisor)
{
    // Only the low 16 bits are kept, so a divisor of 65536 would be stored as 0.
    clockSettings.armPowerSavingClkDiv = static_cast<std::uint16_t>(static_cast<std::uint32_t>(divisor));
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
