#ifndef TALVIK_TX_CHANNEL_H
#define TALVIK_TX_CHANNEL_H

// One transmit channel of a profile (channel 1 or 2): the device's transmit
// profile record together with the design quantities it is derived from
// (rates, clocks, interpolation chain, channel filter, preprocessor state).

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

class TALVIK_API TxChannel
{
public:
    // All zero: record, channel filter and data path included.
    TxChannel();
    // Rate and bandwidth are taken without limits.
    TxChannel(std::uint32_t samplingRate_Hz, std::uint32_t bandwidth_Hz);
    // A loaded record; every other member zero, channel filter and data path empty.
    explicit TxChannel(const cvn_talvik_TxProfile& record);

    // Configuration. Statuses: 0, or 255 after an error message.
    std::uint8_t SignalType_Set(cvn_talvik_TxSignalType type, std::uint32_t frequencyDeviation_Hz);
    std::uint8_t SignalTypeIq_Set();
    std::uint8_t SignalTypeIqFmFsk_Set(std::uint32_t frequencyDeviation_Hz);
    std::uint8_t SignalTypeDirectFmFsk_Set(std::uint32_t frequencyDeviation_Hz);
    // The power is kept in tenths of a dBm, and only with an external loopback.
    std::uint8_t Loopback_Set(ElbType type, std::int16_t peakLoopbackPower_dBm);
    std::uint8_t FrequencyOffsetCorrectionEnable_Set(bool enable);
    std::uint8_t ChannelFilterEnable_Set(bool enable);
    std::uint8_t ChannelFilter_Set(const std::array<std::int32_t, 128>& coefficients,
                                   ChannelFilterInterpolation interpolation);
    // Stores nothing when the combination is refused.
    std::uint8_t Ssi_Configure(cvn_talvik_SsiType type, cvn_talvik_SsiDataFormat format,
                               std::uint32_t interfaceRate_Hz, cvn_talvik_SsiNumLane lanes, SsiDataRate dataRate,
                               cvn_talvik_SsiTxRefClockPin refClockPin, cvn_talvik_SsiStrobeType strobe);
    std::uint8_t Initialize(std::uint32_t systemClock_Hz, DacRate dacRate, cvn_talvik_ComponentPowerLevel_e power,
                            const TxDataPath<unsigned char>& dataPath);
    std::uint8_t iqDmDuc_Configure();
    // Decodes the chain into the record's stage fields. Always 0.
    std::uint8_t DataPath_Set(TxDataPath<unsigned char> dataPath);

    // 3 at 1 MS/s and above, else 1.
    DacRate dacRate() const;
    // 1 or 3; anything else throws.
    void dacRate(DacRate rate);
    cvn_common_ChannelNumber channelNumber() const { return m_channelNumber; }
    // Channel 1 uses banks 0 and 1, channel 2 banks 2 and 3; other numbers
    // leave the banks.
    void channelNumber(cvn_common_ChannelNumber number);
    void preprocessorEnable(bool enable);
    void preprocessorConfiguration(cvn_talvik_TxDpPreProcMode configuration);
    // Getter: the OR of the two preprocessor bytes. Setter: writes the
    // record's mode alone.
    cvn_talvik_TxDpPreProcMode preprocessorMode() const;
    void preprocessorMode(cvn_talvik_TxDpPreProcMode mode);

    // Calculations.
    std::uint64_t dacRate_Hz() const;
    // 1 at 1 MS/s and above, else 2.
    std::uint8_t operationalBandwidth() const;
    // 0, or 255 after an error message. With a memo, a design it has seen is
    // answered from it.
    std::uint8_t MagnitudeCompensation_Design(cvn_talvik_PfirMag21Buffer& mag21, cvn_talvik_PfirMag13Buffer_t& mag13,
                                              CompensationMemo* memo = nullptr) const;
    // Whole-path response in dB into the caller's (non-empty) buffer; start
    // and step of the frequency grid in Hz. 0 once the path is modelled.
    std::uint8_t FrequencyResponse_Get(FrequencyResponseBuffer response, double& startFrequency_Hz,
                                       double& frequencyStep_Hz) const;

    const TxDataPath<unsigned char>& dataPath() const { return m_dataPath; }
    const ChannelFilter& channelFilter() const { return m_channelFilter; }
    void channelFilter(const ChannelFilter& filter) { m_channelFilter = filter; }

    // Members.
    bool enabled() const { return m_enabled; }
    void enabled(bool on) { m_enabled = on; }
    bool frequencyOffsetCorrectionEnable() const { return m_frequencyOffsetCorrectionEnable; }
    void frequencyOffsetCorrectionEnable(bool on) { m_frequencyOffsetCorrectionEnable = on; }
    std::uint32_t samplingRate_Hz() const { return m_samplingRate_Hz; }
    // Also sets the baseband filter corner: 50000 kHz from 1 MS/s, else 33000.
    void samplingRate_Hz(std::uint32_t rate_Hz);
    std::uint32_t systemClockFrequency_Hz() const { return m_systemClockFrequency_Hz; }
    void systemClockFrequency_Hz(std::uint32_t clock_Hz) { m_systemClockFrequency_Hz = clock_Hz; }
    std::uint32_t dacClk_kHz() const { return m_dacClk_kHz; }
    void dacClk_kHz(std::uint32_t clock_kHz) { m_dacClk_kHz = clock_kHz; }
    std::uint32_t maximumSamplingRate_Hz() const { return m_maximumSamplingRate_Hz; }
    void maximumSamplingRate_Hz(std::uint32_t rate_Hz) { m_maximumSamplingRate_Hz = rate_Hz; }

    // Record fields.
    std::uint32_t rfChannelBandwidth_Hz() const { return txProfile.primarySigBandwidth_Hz; }
    void rfChannelBandwidth_Hz(std::uint32_t bandwidth_Hz) { txProfile.primarySigBandwidth_Hz = bandwidth_Hz; }
    std::uint32_t ssiInterfaceRate_Hz() const { return txProfile.txInterfaceSampleRate_Hz; }
    void ssiInterfaceRate_Hz(std::uint32_t rate_Hz) { txProfile.txInterfaceSampleRate_Hz = rate_Hz; }
    cvn_talvik_TxSignalType signalType() const { return txProfile.outputSignaling; }
    void signalType(cvn_talvik_TxSignalType type) { txProfile.outputSignaling = type; }
    void elbType(ElbType type) { txProfile.txExtLoopBackType = static_cast<std::uint8_t>(type); }
    void peakLoopbackPower_dBm(std::int16_t power_dBm)
    {
        txProfile.txPeakLoopBackPower = static_cast<std::int16_t>(power_dBm * 10);
    }
    cvn_talvik_SsiType ssiType() const { return txProfile.txSsiConfig.ssiType; }
    void ssiType(cvn_talvik_SsiType type) { txProfile.txSsiConfig.ssiType = type; }
    cvn_talvik_SsiDataFormat ssiDataFormat() const { return txProfile.txSsiConfig.ssiDataFormatSel; }
    void ssiDataFormat(cvn_talvik_SsiDataFormat format) { txProfile.txSsiConfig.ssiDataFormatSel = format; }
    cvn_talvik_SsiNumLane ssiNumLane() const { return txProfile.txSsiConfig.numLaneSel; }
    void ssiNumLane(cvn_talvik_SsiNumLane lanes) { txProfile.txSsiConfig.numLaneSel = lanes; }
    cvn_talvik_SsiStrobeType ssiStrobeType() const { return txProfile.txSsiConfig.strobeType; }
    void ssiStrobeType(cvn_talvik_SsiStrobeType strobe) { txProfile.txSsiConfig.strobeType = strobe; }
    cvn_talvik_SsiTxRefClockPin ssiRefClockPin() const { return txProfile.txSsiConfig.txRefClockPin; }
    void ssiRefClockPin(cvn_talvik_SsiTxRefClockPin pin) { txProfile.txSsiConfig.txRefClockPin = pin; }
    SsiDataRate ssiDataRate() const { return SsiDataRate(txProfile.txSsiConfig.ddrEn ? 1 : 0); }
    void ssiDataRate(SsiDataRate rate) { txProfile.txSsiConfig.ddrEn = (rate == 1); }

    // The device record of this channel, as it goes into the profile.
    cvn_talvik_TxProfile txProfile;

private:
    void PreprocessorMode_Update();

    TxFilterDesigner m_filterDesigner;
    bool m_enabled;
    cvn_common_ChannelNumber m_channelNumber;
    ChannelFilter m_channelFilter;
    std::uint32_t m_dacClk_kHz;
    TxDataPath<unsigned char> m_dataPath;
    bool m_frequencyOffsetCorrectionEnable;
    std::uint32_t m_maximumSamplingRate_Hz;
    std::uint8_t m_preprocessorConfiguration;
    std::uint8_t m_preprocessorEnable;
    std::uint32_t m_samplingRate_Hz;
    std::uint32_t m_systemClockFrequency_Hz;
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
