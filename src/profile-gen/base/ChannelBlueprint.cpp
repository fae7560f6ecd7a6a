/*
 * Holds what receive and transmit channels share, and derives the values that follow from it: SSI
 * bit rate, system clock, bandwidth class and data-path selections. Several setters do more than
 * store, pushing their choice into the data path or a dependent rate, so copying a field is not
 * the same as calling its setter. A transmit channel can also produce the receive channel that
 * observes it in loopback, using the loopback settings placed on it beforehand.
 */
#include "talvik/ChannelBlueprint.h"

#include "talvik/ErrorHandler.h"

#include <string>

namespace Corvane {
namespace Talvik {
namespace Native {

// The interface rate tracks the sampling rate until ssiInterfaceRate_Hz is called once; from then
// on the two are independent, even if they were given equal values.
void ChannelBlueprint::samplingRate_Hz(std::uint32_t rate)
{
    m_samplingRate_Hz = rate;
    if (m_ssiRateFollowsSamplingRate)
        m_ssiInterfaceRate_Hz = rate;
}

void ChannelBlueprint::ssiInterfaceRate_Hz(std::uint32_t rate)
{
    m_ssiInterfaceRate_Hz = rate;
    m_ssiRateFollowsSamplingRate = false;
}

void ChannelBlueprint::widebandFilterSelect(WidebandFilterSelect select)
{
    m_widebandFilterSelect = select;
    wblpfEnum(select);
}

std::uint8_t ChannelBlueprint::operationalBandwidth() const
{
    // The wide class 1 starts at exactly 1,000,000 Hz; 999,999 Hz still gives 2.
    return m_rfChannelBandwidth_Hz > 999999u ? 1 : 2;
}

std::uint64_t ChannelBlueprint::ssiFrequency_SPS() const
{
    const std::uint32_t laneCode = static_cast<std::uint32_t>(m_ssiNumLane);
    if (laneCode > 2)
        TALVIK_THROW("Unrecognized SSI number of lanes: " + std::to_string(laneCode) + ".");
    // The lane code is an exponent: 0, 1 and 2 mean 1, 2 and 4 lanes.
    const std::uint64_t lanes = std::uint64_t{1} << laneCode;

    std::uint64_t bits = 0;
    switch (static_cast<std::uint32_t>(m_ssiDataFormat)) {
    case 0: bits = 2; break;
    case 1: bits = 8; break;
    case 2: bits = 16; break;
    case 3: bits = 24; break;
    case 4: bits = 32; break;
    case 5: bits = 32; break;
    case 6: bits = 64; break;
    default: TALVIK_THROW("Unrecognized SSI data format.");
    }

    // Widening comes before the product because 80,000,000 Hz times 64 bits exceeds 32 bits.
    // Format 6 at 1,000,000 Hz on two lanes gives 64,000,000 / 2 = 32,000,000.
    std::uint64_t f = (static_cast<std::uint64_t>(m_ssiInterfaceRate_Hz) * bits) / lanes;
    if (static_cast<std::uint32_t>(m_ssiType) == 1 && static_cast<std::int32_t>(m_ssiDataRate) == 1)
        f /= 2;
    return f;
}

RxChannelBlueprint::RxChannelBlueprint()
{
    channelFilterType(ChannelFilterType(2));
}

std::uint32_t RxChannelBlueprint::systemClockFrequency_Hz() const
{
    return dataPath().decimation() * samplingRate_Hz();
}

TxChannelBlueprint::TxChannelBlueprint()
{
    channelFilterType(ChannelFilterType(0));
}

void TxChannelBlueprint::channelSignalType(cvn_talvik_TxSignalType type)
{
    m_channelSignalType = type;
    mutableDataPath().isDirectFmFsk(static_cast<std::uint32_t>(type) == 2);
}

void TxChannelBlueprint::dacRate(DacRate rate)
{
    m_dacRate = rate;
    // Only rate 3 selects 2 here; other rates select 0. Both filter selections are rewritten on
    // each call, replacing whatever the data path held.
    mutableDataPath().int3sinc3Enum(TxInt3Sinc3(static_cast<std::int32_t>(rate) == 3 ? 2 : 0));
    mutableDataPath().sinc2Enum(TxSinc2(0));
}

std::uint32_t TxChannelBlueprint::systemClockFrequency_Hz() const
{
    return dataPath().interpolation() * samplingRate_Hz();
}

ChannelFilterInterpolation TxChannelBlueprint::preprocessorInterpolation() const
{
    // With filter type 0 the stored interpolation is ignored and a factor code of 1 is reported.
    if (static_cast<std::int32_t>(channelFilterType()) != 0)
        return channelFilterInterpolation();
    return ChannelFilterInterpolation(1);
}

RxChannelBlueprint TxChannelBlueprint::loopBackChannel() const
{
    RxChannelBlueprint rx;
    // Every common field as it is, flags and taps included, without setters.
    static_cast<ChannelBlueprint&>(rx) = static_cast<const ChannelBlueprint&>(*this);
    // The overrides must follow the common assignment, which would otherwise put the transmit
    // channel's filter type back.
    rx.adcType(cvn_talvik_AdcType(1));
    rx.analogFilterCorner_kHz(loopBackAnalogFilterBandwidth_Hz());
    rx.analogFilterOrder(loopBackAnalogFilterOrder());
    rx.channelFilterType(ChannelFilterType(0));
    rx.channelSignalType(cvn_talvik_RxSignalType(0));
    rx.channelSignalSetup(RxChannelSignalSetup(0));
    rx.frequencyDeviation_Hz(0);
    rx.gainTableType(cvn_talvik_RxGainTableType(0));
    rx.intermediateFrequency_Hz(0);
    rx.intermediateFrequencyFilterSelect(IntermediateFrequencyFilterSelect(0));
    rx.ncoEnable(false);
    rx.rfInput(cvn_talvik_RxRfInputSel(0));
    rx.dataPathDeserialize(dataPath().loopBackDataPath(loopBackAdcRate()).serialize());
    return rx;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
