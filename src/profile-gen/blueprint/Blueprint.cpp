/*
 * Manages the complete device configuration: its channels, external LOs, clock settings and
 * attached features. Setting the ADC rate fans out to all channels, and Refresh replays the
 * setters whose results depend on one another, so derived data-path values agree again after
 * fields were edited. Loading goes through a temporary blueprint and takes over only stored
 * settings, while copying also carries the runtime state, namely features, LO mapping override and
 * search option.
 */
#include "talvik/Blueprint.h"

#include "base/Files.h"

#include "talvik/BlueprintJson.h"
#include "talvik/ErrorHandler.h"
#include "talvik/JsonTypes.h"

#include <utility>

namespace Corvane {
namespace Talvik {
namespace Native {

TalvikBlueprint::TalvikBlueprint()
{
    Initialize();
}

TalvikBlueprint::TalvikBlueprint(const TalvikBlueprint& other)
{
    *this = other;
}

TalvikBlueprint& TalvikBlueprint::operator=(const TalvikBlueprint& other)
{
    if (this == &other)
        return *this;
    loExternals = other.loExternals;
    rxChannels = other.rxChannels;
    txChannels = other.txChannels;
    // Must follow the channel copies: the setter writes into the channels, and copying them
    // afterwards would undo it.
    adcRate(other.adcRate());
    allowPllRetuning(other.allowPllRetuning());
    clockPllMode(other.clockPllMode());
    clockPllPower(other.clockPllPower());
    deviceClockInput_kHz(other.deviceClockInput_kHz());
    diversity(other.diversity());
    duplex(other.duplex());
    pllCalibration(other.pllCalibration());
    processorClockDivisor(other.processorClockDivisor());
    swapExternalLoMapping(other.swapExternalLoMapping());
    warmBootEnable(other.warmBootEnable());
    m_loMappingOverride = other.m_loMappingOverride;
    m_loMappingOverrideActive = other.m_loMappingOverrideActive;
    m_expandedSearchEnable = other.m_expandedSearchEnable;
    // Both blueprints now share the same feature objects, though adding or removing one later
    // affects only the blueprint it is called on.
    m_features = other.m_features;
    return *this;
}

void TalvikBlueprint::Initialize()
{
    m_loMappingOverride.reset();
    m_loMappingOverrideActive = false;
}

// Maps the rate to the receive sinc selection (1 to 3, 2 to 4, 3 to 6, others to 0) and tells the
// transmit channels which rate their loopback uses. Earlier sincMux and hb012 values are
// overwritten.
void TalvikBlueprint::adcRate(AdcRate rate)
{
    m_adcRate = rate;
    std::uint8_t sinc = 0;
    switch (static_cast<std::int32_t>(rate)) {
    case 1: sinc = 3; break;
    case 2: sinc = 4; break;
    case 3: sinc = 6; break;
    default: sinc = 0; break;
    }
    for (RxChannelBlueprint& rx : rxChannels) {
        rx.mutableDataPath().sincMux(sinc);
        rx.mutableDataPath().hb012(1);
    }
    for (TxChannelBlueprint& tx : txChannels)
        tx.loopBackAdcRate(rate);
}

void TalvikBlueprint::Refresh()
{
    adcRate(adcRate());
    for (std::size_t i = 0; i < 2; ++i) {
        RxChannelBlueprint& rx = rxChannels[i];
        TxChannelBlueprint& tx = txChannels[i];
        rx.widebandFilterSelect(rx.widebandFilterSelect());
        // The corner stays in kHz; the loopback receiver reads it back as kHz.
        tx.loopBackAnalogFilterBandwidth_Hz(rx.analogFilterCorner_kHz());
        tx.loopBackAnalogFilterOrder(rx.analogFilterOrder());
    }
    for (TxChannelBlueprint& tx : txChannels) {
        const bool wide = tx.operationalBandwidth() == 1;
        // A 1,000,000 Hz channel is wide and gets DAC rate 3 with ADC rate 1, but DAC rate 1 with
        // ADC rate 2. Narrow channels get 1.
        tx.dacRate(DacRate(wide && static_cast<std::int32_t>(adcRate()) != 2 ? 3 : 1));
        tx.widebandFilterSelect(tx.widebandFilterSelect());
        tx.channelSignalType(tx.channelSignalType());
        tx.loopBackAdcRate(adcRate());
    }
}

// Stops at the first feature that returns nonzero and passes that status on; changes made by
// earlier features stay. A feature must not remove its own entry during the call, as the loop
// still stands on it.
std::uint8_t TalvikBlueprint::Update()
{
    for (const auto& entry : m_features) {
        const std::uint8_t status = entry.second->Blueprint_Modify(*this);
        if (status != 0)
            return status;
    }
    return 0;
}

// An existing feature of the same name is replaced. The pointer must not be null, because Update
// calls through it unchecked.
void TalvikBlueprint::Feature_Add(const std::string& name, std::shared_ptr<Feature> feature)
{
    m_features[name] = std::move(feature);
}

void TalvikBlueprint::Feature_Remove(const std::string& name)
{
    m_features.erase(name);
}

std::vector<std::shared_ptr<Feature>> TalvikBlueprint::features() const
{
    std::vector<std::shared_ptr<Feature>> list;
    list.reserve(m_features.size());
    for (const auto& entry : m_features)
        list.push_back(entry.second);
    return list;
}

// Disabled channels are skipped, so a blueprint with no enabled channel counts as designed.
bool TalvikBlueprint::isDesigned() const
{
    for (const RxChannelBlueprint& rx : rxChannels) {
        if (rx.enabled() && !rx.dataPath().isDesigned())
            return false;
    }
    for (const TxChannelBlueprint& tx : txChannels) {
        if (tx.enabled() && !tx.dataPath().isDesigned())
            return false;
    }
    return true;
}

std::vector<cvn_talvik_RxRfInputSel> TalvikBlueprint::rfInputs() const
{
    return {rxChannels[0].rfInput(), rxChannels[1].rfInput()};
}

// Features, the LO mapping override and the expanded search option are deliberately not assigned,
// so they outlive a load. A new stored setting has to be added here as well as in the copy
// assignment.
void TalvikBlueprint::takeStoredSettings(const TalvikBlueprint& loaded)
{
    loExternals = loaded.loExternals;
    rxChannels = loaded.rxChannels;
    txChannels = loaded.txChannels;
    adcRate(loaded.adcRate());
    allowPllRetuning(loaded.allowPllRetuning());
    clockPllMode(loaded.clockPllMode());
    clockPllPower(loaded.clockPllPower());
    deviceClockInput_kHz(loaded.deviceClockInput_kHz());
    diversity(loaded.diversity());
    duplex(loaded.duplex());
    pllCalibration(loaded.pllCalibration());
    processorClockDivisor(loaded.processorClockDivisor());
    swapExternalLoMapping(loaded.swapExternalLoMapping());
    warmBootEnable(loaded.warmBootEnable());
}

void TalvikBlueprint::Load(const std::string& path)
{
    const SortedJson parsed = ReadJsonFile(path);

    // Read into a fresh blueprint so that a failed conversion changes nothing.
    TalvikBlueprint loaded;
    from_json(OrderedJson(parsed), loaded);
    takeStoredSettings(loaded);
}

void TalvikBlueprint::LoadRAW(std::string text)
{
    // The last two arguments make malformed text throw and treat comments as errors.
    const SortedJson parsed = SortedJson::parse(text, nullptr, true, false);
    TalvikBlueprint loaded;
    from_json(OrderedJson(parsed), loaded);
    takeStoredSettings(loaded);
}

void TalvikBlueprint::Save(const std::string& path) const
{
    OrderedJson j;
    to_json(j, *this);
    // The text is complete before the file is opened, so invalid UTF-8, which throws under strict
    // handling, leaves the old file intact.
    WriteFile(path, j.dump(4, ' ', false, OrderedJson::error_handler_t::strict));
}

// Keeps a private copy, so later edits to the caller's mapping have no effect.
std::uint8_t TalvikBlueprint::LoMapping_Overwrite(LoMapping& mapping)
{
    m_loMappingOverride = std::make_shared<LoMapping>(mapping);
    m_loMappingOverrideActive = true;
    return 0;
}

std::uint8_t TalvikBlueprint::LoMapping_Clear()
{
    // Only the flag drops; the stored mapping remains until it is overwritten or Initialize runs.
    m_loMappingOverrideActive = false;
    return 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
