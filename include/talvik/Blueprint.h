#ifndef TALVIK_BLUEPRINT_H
#define TALVIK_BLUEPRINT_H

// The device-level use case: external LO inputs, two receive and two transmit
// channel blueprints and the device-wide choices. It keeps derived channel
// fields consistent (Refresh), yields the LO mapping and calibration masks,
// and loads and saves itself as blueprint JSON.

#include "talvik/BlueprintEnums.h"
#include "talvik/CalibrationMasks.h"
#include "talvik/ChannelBlueprint.h"
#include "talvik/Feature.h"
#include "talvik/InitRecords.h"
#include "talvik/LoMapping.h"
#include "talvik/export.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane {
namespace Talvik {
namespace Native {

class TALVIK_API TalvikBlueprint
{
public:
    TalvikBlueprint();
    TalvikBlueprint(const TalvikBlueprint& other);
    // Copies the channels, then applies the device settings through their
    // setters (so the ADC-rate selections are re-derived in the copy), then
    // shares the LO-mapping override and the features.
    TalvikBlueprint& operator=(const TalvikBlueprint& other);
    ~TalvikBlueprint() = default;

    // Index 0 is LO1 / channel 1.
    std::array<LoExternalBlueprint, 2> loExternals;
    std::array<RxChannelBlueprint, 2> rxChannels;
    std::array<TxChannelBlueprint, 2> txChannels;

    // Drops the LO-mapping override.
    void Initialize();

    AdcRate adcRate() const { return m_adcRate; }
    // Also sets every receive data path's sinc selection from the rate (3, 4
    // or 6; 0 for an unknown rate) with hb012 1, and every transmit channel's
    // loopback ADC rate.
    void adcRate(AdcRate rate);
    bool allowPllRetuning() const { return m_allowPllRetuning; }
    void allowPllRetuning(bool on) { m_allowPllRetuning = on; }
    ClockPllMode clockPllMode() const { return m_clockPllMode; }
    void clockPllMode(ClockPllMode mode) { m_clockPllMode = mode; }
    cvn_talvik_ComponentPowerLevel_e clockPllPower() const { return m_clockPllPower; }
    void clockPllPower(cvn_talvik_ComponentPowerLevel_e power) { m_clockPllPower = power; }
    std::uint32_t deviceClockInput_kHz() const { return m_deviceClockInput_kHz; }
    void deviceClockInput_kHz(std::uint32_t clock_kHz) { m_deviceClockInput_kHz = clock_kHz; }
    bool diversity() const { return m_diversity; }
    void diversity(bool on) { m_diversity = on; }
    Duplex duplex() const { return m_duplex; }
    void duplex(Duplex mode) { m_duplex = mode; }
    cvn_talvik_PllCalibration pllCalibration() const { return m_pllCalibration; }
    void pllCalibration(cvn_talvik_PllCalibration mode) { m_pllCalibration = mode; }
    ProcessorClockDivisor processorClockDivisor() const { return m_processorClockDivisor; }
    void processorClockDivisor(ProcessorClockDivisor divisor) { m_processorClockDivisor = divisor; }
    bool swapExternalLoMapping() const { return m_swapExternalLoMapping; }
    void swapExternalLoMapping(bool on) { m_swapExternalLoMapping = on; }
    bool warmBootEnable() const { return m_warmBootEnable; }
    void warmBootEnable(bool on) { m_warmBootEnable = on; }
    // Nothing sets it; it changes only by copying another blueprint.
    bool expandedSearchEnable() const { return m_expandedSearchEnable; }

    // Re-derives the channel fields that follow other settings.
    void Refresh();
    // Runs every feature's Blueprint_Modify; the first nonzero status wins.
    std::uint8_t Update();

    // Attaches a feature under a name, replacing one of the same name; copies
    // of the blueprint share it.
    void Feature_Add(const std::string& name, std::shared_ptr<Feature> feature);
    void Feature_Remove(const std::string& name);
    std::vector<std::shared_ptr<Feature>> features() const;

    // True when every enabled channel carries a designed data path.
    bool isDesigned() const;
    // Whether the use case can be clocked.
    bool isViable() const;
    std::vector<cvn_talvik_RxRfInputSel> rfInputs() const;

    // Replace the stored settings from blueprint JSON; the override, the
    // features and expandedSearchEnable stay. A failed load changes nothing.
    void Load(const std::string& path);
    void LoadRAW(std::string text);
    void Save(const std::string& path) const;

    std::uint8_t LoMapping_Get(LoMapping& out) const;
    std::uint8_t LoMapping_Overwrite(LoMapping& mapping);
    std::uint8_t LoMapping_Clear();

    std::uint8_t SupportedInitCalMask_Get(cvn_talvik_InitCals& cals) const;
    std::uint8_t SupportedTrackingCalMask_Get(cvn_talvik_TrackingCals& cals) const;
    std::uint8_t RequiresTwoStageInitCal_Get(bool& twoStage) const;

private:
    // Takes over the stored settings of a freshly loaded blueprint.
    void takeStoredSettings(const TalvikBlueprint& loaded);

    std::shared_ptr<LoMapping> m_loMappingOverride;
    bool m_loMappingOverrideActive{false};
    AdcRate m_adcRate{3};
    bool m_allowPllRetuning{false};
    ClockPllMode m_clockPllMode{0};
    cvn_talvik_ComponentPowerLevel_e m_clockPllPower{2};
    std::uint32_t m_deviceClockInput_kHz{0};
    bool m_diversity{false};
    Duplex m_duplex{0};
    cvn_talvik_PllCalibration m_pllCalibration{0};
    ProcessorClockDivisor m_processorClockDivisor{1};
    bool m_swapExternalLoMapping{false};
    bool m_warmBootEnable{false};
    bool m_expandedSearchEnable{false};
    std::unordered_map<std::string, std::shared_ptr<Feature>> m_features;
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
