#ifndef TALVIK_RX_CHANNEL_H
#define TALVIK_RX_CHANNEL_H

// One receive path of a profile (Rx1, Rx2, ORx1, ORx2, ILB1, ILB2, ELB1 or
// ELB2): the device's receive profile record together with the design
// quantities it is derived from (rates, clocks, analog corner, signal setup,
// decimation chain, channel and pulse-shaping filters).

#include "talvik/BlueprintEnums.h"
#include "talvik/ChannelFilter.h"
#include "talvik/DataPath.h"
#include "talvik/InitRecords.h"
#include "talvik/MagCompDesigner.h"
#include "talvik/export.h"

#include <array>
#include <cstdint>

namespace Corvane {
namespace Talvik {
namespace Native {

class TALVIK_API RxChannel
{
public:
    // All zero: record, filters and data path included.
    RxChannel();
    // Throws for a sampling rate outside 20834 to 67584000 samples per second.
    RxChannel(std::uint32_t samplingRate_Hz, std::uint32_t bandwidth_Hz, cvn_talvik_AdcType adcType,
              std::uint32_t analogFilterCorner_kHz, AnalogFilterOrder order, cvn_talvik_RxGainTableType gainTable);
    // A loaded record; every other member zero, filters and data path empty.
    explicit RxChannel(const cvn_talvik_RxProfile& record);

    // Configuration. Statuses: 0, or 255 after an error message.
    std::uint8_t SignalType_Set(cvn_talvik_RxSignalType type, RxChannelSignalSetup setup);
    std::uint8_t SignalTypeIq_Set();
    std::uint8_t SignalTypeFrequencyDeviation_Set(RxChannelSignalSetup setup);
    std::uint8_t IntermediateFrequency_Set(bool ncoEnable, std::int32_t intermediateFrequency_Hz);
    std::uint8_t FrequencyOffsetCorrectionEnable_Set(bool enable);
    std::uint8_t ChannelFilterEnable_Set(bool enable);
    std::uint8_t ChannelFilter_Set(const std::array<std::int32_t, 128>& coefficients);
    // Stores nothing when the combination is refused.
    std::uint8_t Ssi_Configure(cvn_talvik_SsiType type, cvn_talvik_SsiDataFormat format,
                               std::uint32_t interfaceRate_Hz, cvn_talvik_SsiNumLane lanes, SsiDataRate dataRate,
                               cvn_talvik_SsiStrobeType strobe);
    // Enables the path and types it from (port, number); an unknown pair
    // disables it instead. Always 0.
    std::uint8_t ChannelType_Set(cvn_common_Port port, cvn_common_ChannelNumber number);
    std::uint8_t Initialize(std::uint32_t systemClock_Hz, AdcRate adcRate, cvn_talvik_ComponentPowerLevel_e power,
                            const RxDataPath<unsigned char>& dataPath);
    // Decodes the chain into the record's stage fields.
    std::uint8_t DataPath_Set(RxDataPath<unsigned char> dataPath);
    // 50 or 100; anything else throws.
    void adcBandwidth(AdcBandwidth bandwidth);

    // Calculations.
    ChannelFilter ChannelFilter_Calculate(std::uint32_t samplingRate_Hz, std::uint32_t bandwidth_Hz) const;
    // Setup 3 and unknown setups throw.
    PulseShapeFilter PulseShapeFilter_Calculate(std::uint32_t samplingRate_Hz, std::uint32_t bandwidth_Hz,
                                                RxChannelSignalSetup setup) const;
    std::uint32_t AnalogFilterCorner_kHz_Calculate(AnalogFilterBandwidth bandwidth) const;
    // 0, or the filter library's code read as unsigned (252 to 255). With a
    // memo, a design it has seen is answered from it.
    std::uint8_t MagnitudeCompensation_Design(cvn_talvik_PfirMag21Buffer& mag21, cvn_talvik_PfirMag13Buffer_t& mag13,
                                              HbSelect hbSelect, SystemClockDivisor divisor,
                                              AnalogFilterBandwidth bandwidth, cvn_talvik_AdcType adcType,
                                              CompensationMemo* memo = nullptr) const;
    // Whole-path response in dB into the caller's (non-empty) buffer; start
    // and step of the frequency grid in Hz. 0 once the path is modelled.
    std::uint8_t FrequencyResponse_Get(FrequencyResponseBuffer response, double& startFrequency_Hz,
                                       double& frequencyStep_Hz) const;

    // Derived from the channel type; an unknown type throws.
    cvn_common_Port port() const;
    cvn_common_ChannelNumber channelNumber() const;
    HbSelect hbSelect() const;
    SystemClockDivisor systemClockDivisor() const;
    // 1 at 1 MS/s and above, else 2.
    std::uint8_t operationalBandwidth() const;
    std::uint64_t adcRate_Hz() const;

    const RxDataPath<unsigned char>& dataPath() const { return m_dataPath; }
    const ChannelFilter& channelFilter() const { return m_channelFilter; }
    void channelFilter(const ChannelFilter& filter) { m_channelFilter = filter; }
    const PulseShapeFilter& pulseShapeFilter() const { return m_pulseShapeFilter; }
    void pulseShapeFilter(const PulseShapeFilter& filter) { m_pulseShapeFilter = filter; }

    // Members.
    bool enabled() const { return m_enabled; }
    void enabled(bool on) { m_enabled = on; }
    bool frequencyOffsetCorrectionEnable() const { return m_frequencyOffsetCorrectionEnable; }
    void frequencyOffsetCorrectionEnable(bool on) { m_frequencyOffsetCorrectionEnable = on; }
    std::uint32_t samplingRate_Hz() const { return m_samplingRate_Hz; }
    void samplingRate_Hz(std::uint32_t rate_Hz) { m_samplingRate_Hz = rate_Hz; }
    RxChannelSignalSetup signalSetup() const { return m_signalSetup; }
    void signalSetup(RxChannelSignalSetup setup) { m_signalSetup = setup; }
    std::uint32_t systemClockFrequency_Hz() const { return m_systemClockFrequency_Hz; }
    void systemClockFrequency_Hz(std::uint32_t clock_Hz) { m_systemClockFrequency_Hz = clock_Hz; }
    AdcRate adcRate() const { return m_adcRate; }
    void adcRate(AdcRate rate) { m_adcRate = rate; }
    std::uint32_t analogFilterCorner_kHz() const { return m_analogFilterCorner_kHz; }
    void analogFilterCorner_kHz(std::uint32_t corner_kHz) { m_analogFilterCorner_kHz = corner_kHz; }

    // Record fields.
    std::uint32_t rfChannelBandwidth_Hz() const { return rxProfile.primarySigBandwidth_Hz; }
    void rfChannelBandwidth_Hz(std::uint32_t bandwidth_Hz) { rxProfile.primarySigBandwidth_Hz = bandwidth_Hz; }
    std::uint32_t ssiInterfaceRate_Hz() const { return rxProfile.rxInterfaceSampleRate_Hz; }
    void ssiInterfaceRate_Hz(std::uint32_t rate_Hz) { rxProfile.rxInterfaceSampleRate_Hz = rate_Hz; }
    // Stored in whole kHz, truncated toward zero.
    void intermediateFrequency_Hz(std::int32_t frequency_Hz) { rxProfile.rxOffsetLo_kHz = frequency_Hz / 1000; }
    void ncoEnable(bool on) { rxProfile.rxNcoEnable = on; }
    cvn_talvik_RxSignalType signalType() const { return rxProfile.outputSignaling; }
    void signalType(cvn_talvik_RxSignalType type) { rxProfile.outputSignaling = type; }
    cvn_talvik_AdcType adcType() const { return rxProfile.adcType; }
    void adcType(cvn_talvik_AdcType type) { rxProfile.adcType = type; }
    void gainTableType(cvn_talvik_RxGainTableType type) { rxProfile.gainTableType = type; }
    ChannelType channelType() const { return ChannelType(rxProfile.channelType); }
    // Also selects the path's programmable-FIR bank; an unknown type is
    // stored and then throws.
    void channelType(ChannelType type);
    AnalogFilterOrder analogFilterOrder() const;
    void analogFilterOrder(AnalogFilterOrder order);
    void analogFilterOrderLp(AnalogFilterOrder order);
    cvn_talvik_SsiType ssiType() const { return rxProfile.rxSsiConfig.ssiType; }
    void ssiType(cvn_talvik_SsiType type) { rxProfile.rxSsiConfig.ssiType = type; }
    cvn_talvik_SsiDataFormat ssiDataFormat() const { return rxProfile.rxSsiConfig.ssiDataFormatSel; }
    void ssiDataFormat(cvn_talvik_SsiDataFormat format) { rxProfile.rxSsiConfig.ssiDataFormatSel = format; }
    cvn_talvik_SsiNumLane ssiNumLane() const { return rxProfile.rxSsiConfig.numLaneSel; }
    void ssiNumLane(cvn_talvik_SsiNumLane lanes) { rxProfile.rxSsiConfig.numLaneSel = lanes; }
    cvn_talvik_SsiStrobeType ssiStrobeType() const { return rxProfile.rxSsiConfig.strobeType; }
    void ssiStrobeType(cvn_talvik_SsiStrobeType strobe) { rxProfile.rxSsiConfig.strobeType = strobe; }
    SsiDataRate ssiDataRate() const { return SsiDataRate(rxProfile.rxSsiConfig.ddrEn ? 1 : 0); }
    void ssiDataRate(SsiDataRate rate) { rxProfile.rxSsiConfig.ddrEn = (rate == 1); }

    // The device record of this path, as it goes into the profile.
    cvn_talvik_RxProfile rxProfile;

private:
    RxFilterDesigner m_filterDesigner;
    AdcRate m_adcRate;
    std::uint32_t m_analogFilterCorner_kHz;
    ChannelFilter m_channelFilter;
    RxDataPath<unsigned char> m_dataPath;
    bool m_enabled;
    bool m_frequencyOffsetCorrectionEnable;
    PulseShapeFilter m_pulseShapeFilter;
    std::uint32_t m_samplingRate_Hz;
    RxChannelSignalSetup m_signalSetup;
    std::uint32_t m_systemClockFrequency_Hz;
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
