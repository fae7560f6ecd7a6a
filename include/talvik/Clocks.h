#ifndef TALVIK_CLOCKS_H
#define TALVIK_CLOCKS_H

// Clock tree and LO selection of a profile: the clock settings record and the
// blueprint's PLL calibration mode.

#include "talvik/BlueprintEnums.h"
#include "talvik/InitRecords.h"
#include "talvik/LoMapping.h"
#include "talvik/export.h"

#include <array>
#include <cstdint>

namespace Corvane {
namespace Talvik {
namespace Native {

class TALVIK_API Clocks
{
public:
    // All zero; a profile assigns a fully built Clocks over it.
    Clocks();
    // The blueprint's clock choices and the RF inputs of receive channels 1
    // and 2 (rfInputs points at two values). The VCO frequency, the RF PLL
    // LO modes and the LO selects stay 0 until Initialize.
    Clocks(std::uint32_t deviceClockInput_kHz, ClockPllMode clockPllMode, cvn_talvik_ComponentPowerLevel_e clockPllPower,
           cvn_talvik_PllCalibration pllCalibration, ProcessorClockDivisor processorClockDivisor,
           const cvn_talvik_RxRfInputSel* rfInputs);
    // Takes the record over as it is (after loading a profile); the PLL
    // calibration mode is not part of the record and is left 0.
    explicit Clocks(const cvn_talvik_ClockSettings& settings);

    // Completes the record once the system clock, the ADC rate, the external
    // LO descriptions (LO1, LO2) and the LO mapping are known.
    void Initialize(std::uint32_t systemClock_Hz, AdcRate adcRate,
                    const std::array<LoExternalBlueprint, 2>& loExternal, const LoMapping& loMapping);

    std::uint32_t deviceClockInput_kHz() const;
    void deviceClockInput_kHz(std::uint32_t frequency_kHz);
    // 1 when the mode is non-zero, else 0, both ways.
    ClockPllMode clockPllMode() const;
    void clockPllMode(ClockPllMode mode);
    void clockPllPower(cvn_talvik_ComponentPowerLevel_e power);
    cvn_talvik_PllCalibration pllCalibration() const;
    void pllCalibration(cvn_talvik_PllCalibration calibration);
    // Held in the 16-bit armPowerSavingClkDiv: the setter keeps the low 16
    // bits, the getter zero-extends.
    ProcessorClockDivisor processorClockDivisor() const;
    void processorClockDivisor(ProcessorClockDivisor divisor);

    // First member: copied as such into the device initialisation record.
    cvn_talvik_ClockSettings clockSettings;
    cvn_talvik_PllCalibration pllCalibration_;
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
