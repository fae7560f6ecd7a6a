/*
 * Works out which initial and tracking calibrations the two channels support, from their settings,
 * the duplex mode and the LO mapping. The init mask getter asks RequiresTwoStageInitCal_Get for
 * the two-stage decision and stores it as the calibration mode. Each getter fills its result from
 * the channels, then lets the features adjust it through a hook; the first nonzero status ends the
 * call. Results are written in place, so a failing hook can leave them partly adjusted.
 */
#include "talvik/Blueprint.h"
#include "talvik/CalibrationMasks.h"
#include "talvik/Decode.h"

namespace Corvane {
namespace Talvik {
namespace Native {

namespace {

constexpr cvn_common_ChannelNumber kChannels[2] = {cvn_common_ChannelNumber(1), cvn_common_ChannelNumber(2)};

bool isWide(const ChannelBlueprint& channel) { return channel.operationalBandwidth() == 1; }
bool isExternalLo(const ChannelBlueprint& channel) { return static_cast<std::int32_t>(channel.loSource()) == 1; }

}  // namespace

std::uint8_t TalvikBlueprint::RequiresTwoStageInitCal_Get(bool& twoStage) const
{
    LoMapping mapping;
    const std::uint8_t status = LoMapping_Get(mapping);
    // A failed mapping returns before twoStage is written, so the caller's value survives.
    if (status != 0)
        return status;

    twoStage = false;
    const std::int32_t mode = static_cast<std::int32_t>(duplex());
    for (const cvn_common_ChannelNumber c : kChannels) {
        const std::size_t i = Decode::ChannelNumberToIndex(c);
        const RxChannelBlueprint& rx = rxChannels[i];
        const TxChannelBlueprint& tx = txChannels[i];
        // Two stages come into question when receiver and transmitter of the same channel are
        // enabled and share one external LO. Mode 0 also needs the receive NCO on; in mode 2 the
        // sharing is enough.
        if (rx.enabled() && tx.enabled() && mapping.txLo[i] == mapping.rxLo[i] && isExternalLo(tx)) {
            if (mode == 0 && rx.ncoEnable())
                twoStage = true;
            if (mode == 2)
                twoStage = true;
        }
    }

    // Hooks get the finished decision and can turn it either way.
    for (const auto& entry : m_features) {
        const std::uint8_t hook = entry.second->TwoStageInitCal_Modify(twoStage);
        if (hook != 0)
            return hook;
    }
    return 0;
}

std::uint8_t TalvikBlueprint::SupportedInitCalMask_Get(cvn_talvik_InitCals& cals) const
{
    LoMapping mapping;
    std::uint8_t status = LoMapping_Get(mapping);
    if (status != 0)
        return status;

    cals.systemInitCalMask = 0;
    bool twoStage = false;
    status = RequiresTwoStageInitCal_Get(twoStage);
    if (status != 0)
        return status;
    cals.initCalMode = twoStage ? 1 : 0;

    for (const cvn_common_ChannelNumber c : kChannels) {
        const std::size_t i = Decode::ChannelNumberToIndex(c);
        const RxChannelBlueprint& rx = rxChannels[i];
        const TxChannelBlueprint& tx = txChannels[i];
        // Direct FM/FSK transmitters get no transmit calibrations.
        const bool txActive = tx.enabled() && static_cast<std::uint32_t>(tx.channelSignalType()) != 2;
        std::uint32_t mask = 0;
        if (rx.enabled())
            mask |= CalMask::kInitRxEnabled;
        // With the receiver off and an FM/FSK transmitter on, neither operand holds and the
        // channel's mask stays 0.
        if (rx.enabled() || txActive) {
            mask |= CalMask::kInitChannelActive;
            if (isExternalLo(rx))
                mask |= CalMask::kInitRxExternalLo;
        }
        if (txActive) {
            mask |= CalMask::kInitTxActive;
            if (isExternalLo(tx))
                mask |= CalMask::kInitTxExternalLo;
        }
        cals.channelInitCalMask[i] = mask;
    }

    for (const auto& entry : m_features) {
        const std::uint8_t hook = entry.second->InitCals_Modify(cals);
        if (hook != 0)
            return hook;
    }
    return 0;
}

std::uint8_t TalvikBlueprint::SupportedTrackingCalMask_Get(cvn_talvik_TrackingCals& cals) const
{
    const std::int32_t mode = static_cast<std::int32_t>(duplex());
    bool allRx = true;
    for (const cvn_common_ChannelNumber c : kChannels) {
        const std::size_t i = Decode::ChannelNumberToIndex(c);
        const RxChannelBlueprint& rx = rxChannels[i];
        const TxChannelBlueprint& tx = txChannels[i];
        // Modes 0 and 2 track an enabled transmitter; mode 1 does so if the receiver of the same
        // channel is off.
        const bool txTracked = tx.enabled() && (mode == 0 || mode == 2 || (mode == 1 && !rx.enabled()));
        std::uint32_t mask = 0;
        if (txTracked) {
            mask |= CalMask::kTrackTx;
            const std::uint32_t signal = static_cast<std::uint32_t>(tx.channelSignalType());
            if (signal == 0 && static_cast<std::int32_t>(tx.elbType()) == 2)
                mask |= CalMask::kTrackTxExternalLoopback;
            if (signal != 2 && isWide(tx))
                mask |= CalMask::kTrackTxWideband;
        }
        allRx = allRx && rx.enabled();
        if (rx.enabled())
            mask |= CalMask::kTrackRxEnabled | (isWide(rx) ? CalMask::kTrackRxWideband : CalMask::kTrackRxNarrowband);
        cals.channelTrackingCalMask[i] = mask;
    }

    // Channel 1 decides for both here: if it is wide and channel 2 narrow, channel 2 ends up with
    // the narrowband and the wideband bit.
    if (allRx && isWide(rxChannels[0])) {
        cals.channelTrackingCalMask[0] |= CalMask::kTrackRxWideband;
        cals.channelTrackingCalMask[1] |= CalMask::kTrackRxWideband;
    }
    // Must follow the steps that set bits, since it strips what the keep mask lacks. Hooks run
    // later and can add bits again.
    if (static_cast<std::int32_t>(processorClockDivisor()) != 1) {
        cals.channelTrackingCalMask[0] &= CalMask::kTrackDividedClockKeep;
        cals.channelTrackingCalMask[1] &= CalMask::kTrackDividedClockKeep;
    }

    for (const auto& entry : m_features) {
        const std::uint8_t hook = entry.second->TrackingCals_Modify(cals);
        if (hook != 0)
            return hook;
    }
    return 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
