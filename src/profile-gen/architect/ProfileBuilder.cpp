/*
 * Collects the parts of a profile and completes them into a consistent whole. The Configure
 * methods store clocks, LO sources, channels and device system in the builder, mostly inside
 * m_profile. Build then finds the common system clock, initializes clocks and enabled channels
 * from it, designs the filters, lets the blueprint's features make changes and finally copies
 * m_profile out. Because these steps change m_profile in place and the channel masks only gain
 * bits, one builder suits one profile. A failed Build leaves the caller's profile as it was.
 */
#include "talvik/ProfileBuilder.h"

#include "profile/ChannelRecords.h"
#include "talvik/CompensationMemo.h"
#include "talvik/Decode.h"
#include "talvik/ErrorHandler.h"
#include "talvik/LoMapping.h"

#include <algorithm>
#include <vector>

namespace Corvane {
namespace Talvik {
namespace Native {

ProfileBuilder::ProfileBuilder()
{
    // Every port and channel starts with source 0, so a channel that is never configured still has
    // a defined LO source.
    Lo_Configure(cvn_common_Port(0), cvn_common_ChannelNumber(1), LoSource(0));
    Lo_Configure(cvn_common_Port(0), cvn_common_ChannelNumber(2), LoSource(0));
    Lo_Configure(cvn_common_Port(1), cvn_common_ChannelNumber(1), LoSource(0));
    Lo_Configure(cvn_common_Port(1), cvn_common_ChannelNumber(2), LoSource(0));
}

std::uint8_t ProfileBuilder::Clocks_Configure(const Clocks& clocks)
{
    m_profile.m_clocks = clocks;
    return 0;
}

std::uint8_t ProfileBuilder::Lo_Configure(cvn_common_Port port, cvn_common_ChannelNumber channel, LoSource source)
{
    if (port != 0 && port != 1) {
        TALVIK_ERROR("Only ports Rx and Tx are supported");
        return kStatusFailure;
    }
    // The index is port x 2 + channel - 1: any other channel would land outside.
    if (channel != 1 && channel != 2) {
        TALVIK_ERROR("Only channels 1 and 2 are supported");
        return kStatusFailure;
    }
    // Kept in the builder itself; Build copies the array into the profile, so a call after Build
    // does not reach a profile already written.
    m_loSources[port * 2 + channel - 1] = source;
    return 0;
}

std::uint8_t ProfileBuilder::LoMapping_Configure(bool allowPllRetuning, bool diversity)
{
    m_profile.m_allowPllRetuning = allowPllRetuning;
    m_profile.m_diversity = diversity;
    return 0;
}

std::uint8_t ProfileBuilder::RxChannel_Configure(cvn_common_Port port, cvn_common_ChannelNumber channel,
                                                 const RxChannel& rxChannel)
{
    // Receive, ORx, ILB and ELB channels share one list, and the port decides the place.
    // Configuring the same port and channel again replaces the earlier entry.
    const std::size_t slot = Decode::PortChannelToIndex(port, channel);
    RxChannel& stored = m_profile.m_rxChannels.at(slot);
    stored = rxChannel;
    stored.ChannelType_Set(port, channel);
    // The mask is taken from the stored copy, so port and channel have to be set on it first.
    m_profile.m_rxInitChannelMask |= Decode::ChannelToMask(stored);
    return 0;
}

std::uint8_t ProfileBuilder::TxChannel_Configure(cvn_common_ChannelNumber channel, const TxChannel& txChannel)
{
    const std::size_t index = Decode::ChannelNumberToIndex(channel);
    TxChannel& stored = m_profile.m_txChannels.at(index);
    stored = txChannel;
    stored.SignalType_Set(stored.signalType(), TxRecord(stored).frequencyDeviation_Hz);
    stored.channelNumber(channel);
    // Build passes over slots that are not enabled; without this the channel would be in the mask
    // but would not be initialized.
    stored.enabled(true);
    m_profile.m_txInitChannelMask |= Decode::ChannelToMask(stored);
    return 0;
}

std::uint8_t ProfileBuilder::DeviceSystem_Configure(const DeviceSystem& deviceSystem)
{
    m_profile.m_deviceSystem = deviceSystem;
    return 0;
}

// Every enabled receive and transmit blueprint must name the same clock. clock_Hz is written on
// success alone.
std::uint8_t ProfileBuilder::SystemClockFrequency_Hz_Calculate(std::uint32_t& clock_Hz,
                                                               const TalvikBlueprint& blueprint) const
{
    std::vector<std::uint32_t> clocks;
    for (const RxChannelBlueprint& rx : blueprint.rxChannels)
        if (rx.enabled())
            clocks.push_back(rx.systemClockFrequency_Hz());
    for (const TxChannelBlueprint& tx : blueprint.txChannels)
        if (tx.enabled())
            clocks.push_back(tx.systemClockFrequency_Hz());
    if (clocks.empty()) {
        TALVIK_ERROR("At least one channel needs to be enabled.");
        return kStatusFailure;
    }
    const auto range = std::minmax_element(clocks.begin(), clocks.end());
    // Equal extremes mean that all entries are equal. A receive path at 184320000 and a transmit
    // path at 153600000 fail here, since one clock has to serve both.
    if (*range.first != *range.second) {
        TALVIK_ERROR("There is no common system clock frequency");
        return kStatusFailure;
    }
    const std::uint32_t common = *range.first;
    if (common < 150000000u || common > 200000000u) {
        TALVIK_ERROR("Systemm clock frequency out of range [160,200] MHz");
        return kStatusFailure;
    }
    clock_Hz = common;
    return 0;
}

std::uint8_t ProfileBuilder::LoMapping_Calculate(const TalvikBlueprint& blueprint) const
{
    LoMapping mapping;
    (void)blueprint.LoMapping_Get(mapping);
    return 0;
}

std::uint32_t ProfileBuilder::HighSpeedDigitalClockFrequency_kHz_Calculate(std::uint32_t clock_Hz) const
{
    // Dividing first drops the part below 1 kHz and keeps the product within 32 bits for any
    // input: 184320000 Hz gives 184320 x 12 = 2211840 kHz.
    return (clock_Hz / 1000) * 12;
}

std::uint64_t ProfileBuilder::GCD(std::uint64_t a, std::uint64_t b)
{
    // Euclid's method, reducing the larger number until one is 0. From 48 and 36 it goes to 12 and
    // 36, then to 12 and 0, and returns 12. If one argument is 0 the other is returned, and two
    // zeros give 0.
    while (a != 0 && b != 0) {
        if (a > b)
            a %= b;
        else
            b %= a;
    }
    return a != 0 ? a : b;
}

std::uint8_t ProfileBuilder::Build(Profile& out, const TalvikBlueprint& blueprint)
{
    // The clock comes first, as the clocks and each channel are initialized from it.
    std::uint32_t clock_Hz = 0;
    std::uint8_t status = SystemClockFrequency_Hz_Calculate(clock_Hz, blueprint);
    if (status != 0)
        return status;

    LoMapping mapping;
    status = blueprint.LoMapping_Get(mapping);
    if (status != 0)
        return status;

    // The compensation designs of this build: channels that repeat a path
    // are answered from the first design.
    CompensationMemo memo;
    // A reference, so the initialization and the later divider settings act on the profile being
    // built.
    Clocks& clocks = m_profile.m_clocks;
    clocks.Initialize(clock_Hz, blueprint.adcRate(), blueprint.loExternals, mapping);
    status = m_profile.PllLockWait_us_Calculate(clocks.pllCalibration());
    if (status != 0)
        return status;

    bool highPerformanceAdc = false;
    for (RxChannel& slot : m_profile.m_rxChannels) {
        cvn_talvik_RxProfile& record = RxRecord(slot);
        if (!slot.enabled()) {
            // A slot that is not enabled stays in the list, with its interface type set to 0.
            record.rxSsiConfig.ssiType = cvn_talvik_SsiType(0);
            continue;
        }
        const cvn_common_Port port = slot.port();
        const std::size_t i = Decode::ChannelNumberToIndex(slot.channelNumber());
        // A receive channel finds its data path in the receive blueprint; ORx, ILB and ELB take
        // theirs from the loopback part of the transmit blueprint with the same channel number.
        if (port == 0) {
            const RxChannelBlueprint& rx = blueprint.rxChannels[i];
            status = slot.Initialize(clock_Hz, blueprint.adcRate(), rx.lowPassFilterPower(), rx.dataPath());
        } else {
            const TxChannelBlueprint& tx = blueprint.txChannels[i % 2];
            if (!tx.dataPath().isDesigned()) {
                TALVIK_ERROR("ORx/ILB/ELB data path not configured.");
                return kStatusFailure;
            }
            status = slot.Initialize(clock_Hz, blueprint.adcRate(), tx.lowPassFilterPower(),
                                     tx.loopBackChannel().dataPath());
        }
        if (status != 0)
            return status;
        // One enabled channel with converter type 1 is enough to make that the monitor's type
        // after the loop.
        if (record.adcType == 1)
            highPerformanceAdc = true;
        if (port == 0)
            record.rxNcoEnable = blueprint.rxChannels[i].ncoEnable();

        const bool narrowBand = slot.operationalBandwidth() == 2;
        std::uint32_t corner_kHz;
        // Receive channels on port 0 get the narrow settings whatever their bandwidth. The wide
        // ones, with a 50 MHz converter corner instead of 20 MHz, are left to loopback channels
        // that are not narrow-band.
        if (narrowBand || port == 0) {
            corner_kHz = slot.AnalogFilterCorner_kHz_Calculate(AnalogFilterBandwidth(2));
            slot.adcBandwidth(AdcBandwidth(50));
            record.hpAdcCorner = 20000000;
        } else {
            record.rxNcoEnable = false;
            corner_kHz = slot.AnalogFilterCorner_kHz_Calculate(AnalogFilterBandwidth(1));
            slot.adcBandwidth(AdcBandwidth(100));
            record.hpAdcCorner = 50000000;
        }
        record.rxCorner3dB_kHz = corner_kHz;
        record.rxCorner3dBLp_kHz = corner_kHz;
    }
    m_profile.m_deviceSystem.sysConfig.adcTypeMonitor = cvn_talvik_AdcType(highPerformanceAdc ? 1 : 0);

    for (std::size_t j = 0; j < m_profile.m_txChannels.size(); ++j) {
        TxChannel& slot = m_profile.m_txChannels[j];
        if (!slot.enabled()) {
            TxRecord(slot).txSsiConfig.ssiType = cvn_talvik_SsiType(0);
            continue;
        }
        const TxChannelBlueprint& tx = blueprint.txChannels[j];
        // Each transmit slot must be initialized before its filter is designed from it in the next
        // step.
        status = slot.Initialize(clock_Hz, slot.dacRate(), tx.lowPassFilterPower(), tx.dataPath());
        if (status != 0)
            return status;
        status = m_profile.m_pfir.Initialize(slot, &memo);
        if (status != 0)
            return status;
    }

    const std::vector<TxChannel>& txSlots = m_profile.m_txChannels;
    const bool anyTx = txSlots[0].enabled() || txSlots[1].enabled();
    if (anyTx && (txSlots[0].signalType() == 1 || txSlots[1].signalType() == 2)) {
        clocks.clockSettings.tx1LoDivMode = cvn_talvik_LoDividerMode(0);
        clocks.clockSettings.tx2LoDivMode = cvn_talvik_LoDividerMode(0);
    }

    m_profile.m_loSources = m_loSources;

    for (std::size_t n = 0; n < 2; ++n) {
        const RxChannel& rx = m_profile.m_rxChannels[n];
        const TxChannel& tx = m_profile.m_txChannels[n];
        // The receive filter of a channel is designed from its receive path if that is enabled. A
        // channel that just transmits uses its ILB slot instead, except with signal type 2, which
        // needs no design here. Both slot loops must be finished by then.
        if (rx.enabled())
            status = m_profile.m_pfir.Initialize(rx, &memo);
        else if (tx.enabled() && tx.signalType() != 2)
            status = m_profile.m_pfir.Initialize(m_profile.m_rxChannels[4 + n], &memo);  // ILB of channel n
        else
            status = 0;
        if (status != 0)
            return status;
    }

    const std::uint32_t divisor = static_cast<std::uint32_t>(clocks.processorClockDivisor());
    // Tested before the division below, which would be undefined for 0.
    if (divisor == 0) {
        TALVIK_ERROR("The processor clock divisor cannot be 0.");
        return kStatusFailure;
    }
    m_profile.m_systemClockFrequency_Hz = clock_Hz;
    // A whole-number division that drops any remainder: 184320000 Hz with a divisor of 4 gives
    // 46080000 Hz.
    m_profile.m_processorClockFrequency_Hz = clock_Hz / divisor;

    for (const std::shared_ptr<Feature>& feature : blueprint.features()) {
        if (!feature)
            continue;
        // Features come after all derived values are in place, so they can adjust them, and run in
        // the order of the list. An error ends the build before anything is copied out.
        status = feature->ProfileBuilder_Modify(*this);
        if (status != 0)
            return status;
    }

    // The single write to the caller's profile. It replaces the whole object, including whatever
    // the profile held before.
    out = m_profile;
    return 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
