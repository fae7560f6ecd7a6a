#ifndef TALVIK_CHANNEL_BLUEPRINT_H
#define TALVIK_CHANNEL_BLUEPRINT_H

// Caller's description of one receive or transmit channel of a use case.
// Setters store values unchecked; the few with side effects keep dependent
// fields (SSI interface rate, data-path selections) consistent.

#include "talvik/BlueprintEnums.h"
#include "talvik/DataPath.h"
#include "talvik/InitRecords.h"
#include "talvik/export.h"

#include <array>
#include <cstdint>

namespace Corvane {
namespace Talvik {
namespace Native {

// Getter and setter pair over a member m_<name>, without side effects.
#define TALVIK_BP_FIELD(Type, name)                 \
public:                                             \
    Type name() const { return m_##name; }          \
    void name(Type value) { m_##name = value; }     \
                                                    \
private:                                            \
    Type m_##name

class TALVIK_API ChannelBlueprint
{
public:
    ChannelBlueprint() = default;
    ChannelBlueprint(const ChannelBlueprint&) = default;
    ChannelBlueprint& operator=(const ChannelBlueprint&) = default;
    // Held by value only, never deleted through a base pointer.
    ~ChannelBlueprint() = default;

    // Caller-supplied channel filter taps, used when channelFilterType is 1.
    std::array<std::int32_t, 128> channelFilter{};

    // Forwards the wideband filter choice into the data path of a derived
    // blueprint; the base has none.
    virtual void wblpfEnum(WidebandFilterSelect) {}

    TALVIK_BP_FIELD(ChannelFilterType, channelFilterType){0};
    TALVIK_BP_FIELD(bool, enabled){false};
    TALVIK_BP_FIELD(bool, frequencyOffsetCorrectionEnable){false};
    TALVIK_BP_FIELD(LoSource, loSource){0};
    TALVIK_BP_FIELD(cvn_talvik_ComponentPowerLevel_e, lowPassFilterPower){2};
    TALVIK_BP_FIELD(std::uint32_t, rfChannelBandwidth_Hz){0};

public:
    std::uint32_t samplingRate_Hz() const { return m_samplingRate_Hz; }
    // Also sets the SSI interface rate until that has been set on its own.
    void samplingRate_Hz(std::uint32_t rate);

private:
    std::uint32_t m_samplingRate_Hz{0};

    TALVIK_BP_FIELD(cvn_talvik_SsiDataFormat, ssiDataFormat){4};
    TALVIK_BP_FIELD(SsiDataRate, ssiDataRate){0};

public:
    std::uint32_t ssiInterfaceRate_Hz() const { return m_ssiInterfaceRate_Hz; }
    // Detaches the interface rate from the sampling rate for good.
    void ssiInterfaceRate_Hz(std::uint32_t rate);

private:
    std::uint32_t m_ssiInterfaceRate_Hz{0};

    TALVIK_BP_FIELD(cvn_talvik_SsiNumLane, ssiNumLane){0};
    TALVIK_BP_FIELD(cvn_talvik_SsiStrobeType, ssiStrobeType){0};
    TALVIK_BP_FIELD(cvn_talvik_SsiType, ssiType){0};

public:
    WidebandFilterSelect widebandFilterSelect() const { return m_widebandFilterSelect; }
    // Stores the choice and pushes it into the data path.
    void widebandFilterSelect(WidebandFilterSelect select);

    // 1 (wide) above 999999 Hz of RF bandwidth, else 2 (narrow).
    std::uint8_t operationalBandwidth() const;

    // SSI clock frequency. Computed in 64 bits so that large rates cannot
    // wrap past the interface limits; throws on an unknown data format or a
    // lane code above 2.
    std::uint64_t ssiFrequency_SPS() const;

private:
    WidebandFilterSelect m_widebandFilterSelect{1};
    bool m_ssiRateFollowsSamplingRate{true};
};

template <typename P>
class DataPathAdapter : public ChannelBlueprint
{
public:
    void wblpfEnum(WidebandFilterSelect select) override { m_dataPath.wblpfEnum(select); }

    const P& dataPath() const { return m_dataPath; }

    // Replaces all entries and clears the dirty flag.
    template <typename A>
    void dataPathDeserialize(const A& entries)
    {
        m_dataPath.deserialize(entries);
    }

    // Direct write access, for the device blueprint's ADC-rate selections.
    P& mutableDataPath() { return m_dataPath; }

private:
    P m_dataPath{};
};

class TALVIK_API RxChannelBlueprint : public DataPathAdapter<RxDataPath<unsigned char>>
{
public:
    RxChannelBlueprint();

    TALVIK_BP_FIELD(cvn_talvik_AdcType, adcType){1};
    TALVIK_BP_FIELD(std::uint32_t, analogFilterCorner_kHz){40000};
    TALVIK_BP_FIELD(AnalogFilterOrder, analogFilterOrder){1};
    TALVIK_BP_FIELD(cvn_talvik_RxSignalType, channelSignalType){0};
    TALVIK_BP_FIELD(RxChannelSignalSetup, channelSignalSetup){0};
    TALVIK_BP_FIELD(std::uint32_t, frequencyDeviation_Hz){0};
    TALVIK_BP_FIELD(cvn_talvik_RxGainTableType, gainTableType){0};
    TALVIK_BP_FIELD(std::int32_t, intermediateFrequency_Hz){0};

public:
    // Write-only: nothing reads the choice back.
    void intermediateFrequencyFilterSelect(IntermediateFrequencyFilterSelect select)
    {
        m_intermediateFrequencyFilterSelect = select;
    }

    // Decimation times sampling rate, unsigned 32-bit.
    std::uint32_t systemClockFrequency_Hz() const;

private:
    IntermediateFrequencyFilterSelect m_intermediateFrequencyFilterSelect{1};

    TALVIK_BP_FIELD(bool, ncoEnable){false};
    TALVIK_BP_FIELD(cvn_talvik_RxRfInputSel, rfInput){0};
};

class TALVIK_API TxChannelBlueprint : public DataPathAdapter<TxDataPath<unsigned char>>
{
public:
    TxChannelBlueprint();

    TALVIK_BP_FIELD(ChannelFilterInterpolation, channelFilterInterpolation){1};

public:
    cvn_talvik_TxSignalType channelSignalType() const { return m_channelSignalType; }
    // Also sets the data path's direct FM/FSK flag (signal type 2).
    void channelSignalType(cvn_talvik_TxSignalType type);

    DacRate dacRate() const { return m_dacRate; }
    // Also selects the int3/sinc3 form (2 for DAC rate 3, else 0) and clears sinc2.
    void dacRate(DacRate rate);

private:
    cvn_talvik_TxSignalType m_channelSignalType{0};
    DacRate m_dacRate{3};

    TALVIK_BP_FIELD(ElbType, elbType){0};
    TALVIK_BP_FIELD(std::uint32_t, frequencyDeviation_Hz){0};
    TALVIK_BP_FIELD(AdcRate, loopBackAdcRate){3};
    // Holds the paired receive channel's corner in kHz, despite the name.
    TALVIK_BP_FIELD(std::uint32_t, loopBackAnalogFilterBandwidth_Hz){0};
    TALVIK_BP_FIELD(AnalogFilterOrder, loopBackAnalogFilterOrder){1};
    TALVIK_BP_FIELD(bool, orxEnabled){false};
    TALVIK_BP_FIELD(std::int16_t, peakLoopbackPower_dBm){0};
    TALVIK_BP_FIELD(cvn_talvik_SsiTxRefClockPin, ssiRefClockPin){1};

public:
    // Interpolation times sampling rate, unsigned 32-bit.
    std::uint32_t systemClockFrequency_Hz() const;
    ChannelFilterInterpolation preprocessorInterpolation() const;
    // Receive blueprint of this channel's loopback receivers.
    RxChannelBlueprint loopBackChannel() const;
};

#undef TALVIK_BP_FIELD

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
