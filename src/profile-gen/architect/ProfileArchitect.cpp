/*
 * Turns a blueprint into a finished profile. Profile_Develop copies the blueprint into the
 * profile, calculates its data paths where needed and hands the result to Profile_Create. That
 * method translates the blueprint channel by channel into settings for a local ProfileBuilder,
 * whose Build must come last because it derives the clocks and writes the profile. Steps report a
 * status byte, and the first nonzero one ends the work and is returned. The design criteria held
 * by the object are a separate state, set through DataPathDesignCriteria_Configure.
 */
#include "talvik/ProfileArchitect.h"

#include "talvik/ProfileBuilder.h"

namespace Corvane {
namespace Talvik {
namespace Native {

ProfileArchitect::ProfileArchitect()
{
    // Gives the criteria defined values before DataPathDesignCriteria_Configure first asks them
    // whether the response is ignored.
    m_criteria.Design_Initialize();
}

ProfileArchitect::~ProfileArchitect() = default;

std::uint8_t ProfileArchitect::DataPathDesignCriteria_Configure(const DesignCriteria& criteria)
{
    // The question goes to the criteria already held, not to the new ones. Once the held criteria
    // ignore the response, later calls change nothing and still return 0.
    if (!m_criteria.isResponseIgnored())
        m_criteria = criteria;
    return 0;
}

std::uint8_t ProfileArchitect::Profile_Develop(Profile& profile, DesignSummary& summary,
                                               const TalvikBlueprint& blueprint, bool force)
{
    (void)summary;
    // The design works on the profile's copy, never on the caller's blueprint.
    profile.m_blueprint = blueprint;
    // A blueprint that is already designed keeps its data paths unless force is set. If the
    // calculation fails, the profile has already received the blueprint copy, while Profile_Create
    // has not run.
    if (!profile.m_blueprint.isDesigned() || force) {
        DesignCriteria criteria;
        criteria.Design_Initialize();
        const std::uint8_t status = DataPaths_Calculate(profile.m_blueprint, criteria, false);
        if (status != 0)
            return status;
    }
    // Build reads a copy, because a successful build replaces the profile's
    // blueprint member.
    const TalvikBlueprint designed = profile.m_blueprint;
    return Profile_Create(profile, designed);
}

// The profile is handed on to Build alone, so a failure in any configuration step before that
// leaves it as it was.
std::uint8_t ProfileArchitect::Profile_Create(Profile& profile, const TalvikBlueprint& blueprint)
{
    ProfileBuilder builder;
    std::uint8_t status;

    const std::vector<cvn_talvik_RxRfInputSel> inputs = blueprint.rfInputs();
    // Fewer than two inputs are allowed; a missing one is replaced by selection 0.
    const cvn_talvik_RxRfInputSel rfInputs[2] = {inputs.size() > 0 ? inputs[0] : cvn_talvik_RxRfInputSel(0),
                                                 inputs.size() > 1 ? inputs[1] : cvn_talvik_RxRfInputSel(0)};
    const Clocks clocks(blueprint.deviceClockInput_kHz(), blueprint.clockPllMode(), blueprint.clockPllPower(),
                        blueprint.pllCalibration(), blueprint.processorClockDivisor(), rfInputs);
    if ((status = builder.Clocks_Configure(clocks)) != 0)
        return status;
    if ((status = builder.LoMapping_Configure(blueprint.allowPllRetuning(), blueprint.diversity())) != 0)
        return status;

    // Type 1 applies to a channel whose receive path is off. The loopback channels further down
    // take their converter type from here, so the receive loop has to run first.
    cvn_talvik_AdcType adcTypes[2] = {cvn_talvik_AdcType(1), cvn_talvik_AdcType(1)};

    // n is the channel number, counted from 1, while the blueprint's lists count from 0.
    for (std::uint32_t n = 1; n <= 2; ++n) {
        const RxChannelBlueprint& bp = blueprint.rxChannels[n - 1];
        if (!bp.enabled())
            continue;
        RxChannel rx(bp.samplingRate_Hz(), bp.rfChannelBandwidth_Hz(), bp.adcType(), bp.analogFilterCorner_kHz(),
                     bp.analogFilterOrder(), bp.gainTableType());
        adcTypes[n - 1] = bp.adcType();
        if ((status = rx.SignalType_Set(bp.channelSignalType(), bp.channelSignalSetup())) != 0)
            return status;
        if ((status = rx.IntermediateFrequency_Set(bp.ncoEnable(), bp.intermediateFrequency_Hz())) != 0)
            return status;
        if ((status = rx.FrequencyOffsetCorrectionEnable_Set(bp.frequencyOffsetCorrectionEnable())) != 0)
            return status;
        (void)rx.ChannelFilterEnable_Set(bp.channelFilterType() != 0);
        // Any nonzero type switches the filter on, but only type 1 hands over the filter held in
        // the blueprint.
        if (bp.channelFilterType() == 1 && (status = rx.ChannelFilter_Set(bp.channelFilter)) != 0)
            return status;
        if ((status = rx.Ssi_Configure(bp.ssiType(), bp.ssiDataFormat(), bp.ssiInterfaceRate_Hz(), bp.ssiNumLane(),
                                       bp.ssiDataRate(), bp.ssiStrobeType())) != 0)
            return status;
        if ((status = builder.Lo_Configure(cvn_common_Port(0), cvn_common_ChannelNumber(n), bp.loSource())) != 0)
            return status;
        // The builder stores a copy, so rx must be completely set up by now; later changes to it
        // would be lost.
        if ((status = builder.RxChannel_Configure(cvn_common_Port(0), cvn_common_ChannelNumber(n), rx)) != 0)
            return status;
    }

    for (std::uint32_t n = 1; n <= 2; ++n) {
        const TxChannelBlueprint& bp = blueprint.txChannels[n - 1];
        if (!bp.enabled())
            continue;
        TxChannel tx(bp.samplingRate_Hz(), bp.rfChannelBandwidth_Hz());
        if ((status = tx.SignalType_Set(bp.channelSignalType(), bp.frequencyDeviation_Hz())) != 0)
            return status;
        if ((status = tx.Loopback_Set(bp.elbType(), bp.peakLoopbackPower_dBm())) != 0)
            return status;
        if ((status = tx.FrequencyOffsetCorrectionEnable_Set(bp.frequencyOffsetCorrectionEnable())) != 0)
            return status;
        if ((status = tx.ChannelFilterEnable_Set(bp.channelFilterType() != 0)) != 0)
            return status;
        // Factor between the channel's sampling rate and the rate of ILB and ELB. It stays 1
        // unless the blueprint supplies its own filter.
        std::uint32_t k = 1;
        if (bp.channelFilterType() == 1) {
            if ((status = tx.ChannelFilter_Set(bp.channelFilter, bp.channelFilterInterpolation())) != 0)
                return status;
            k = static_cast<std::uint32_t>(bp.channelFilterInterpolation());
        }
        if ((status = tx.Ssi_Configure(bp.ssiType(), bp.ssiDataFormat(), bp.ssiInterfaceRate_Hz(), bp.ssiNumLane(),
                                       bp.ssiDataRate(), bp.ssiRefClockPin(), bp.ssiStrobeType())) != 0)
            return status;
        if ((status = builder.Lo_Configure(cvn_common_Port(1), cvn_common_ChannelNumber(n), bp.loSource())) != 0)
            return status;
        if ((status = builder.TxChannel_Configure(cvn_common_ChannelNumber(n), tx)) != 0)
            return status;

        const RxChannelBlueprint lb = bp.loopBackChannel();
        // Without a designed loopback path the transmit channel is still configured, but it gets
        // no ORx, ILB or ELB channel.
        if (!lb.dataPath().isDesigned())
            continue;
        // ORx, ILB, ELB in that order; ILB and ELB run at the rate the channel
        // filter interpolates to.
        const auto loopback = [&](cvn_common_Port port, std::uint32_t rate_Hz, bool withOffsetCorrection) {
            RxChannel rx(rate_Hz, lb.rfChannelBandwidth_Hz(), adcTypes[n - 1], lb.analogFilterCorner_kHz(),
                         lb.analogFilterOrder(), lb.gainTableType());
            std::uint8_t s;
            if ((s = rx.SignalType_Set(cvn_talvik_RxSignalType(0), RxChannelSignalSetup(0))) != 0)
                return s;
            if ((s = rx.IntermediateFrequency_Set(false, 0)) != 0)
                return s;
            // Requested for ORx alone; the other two skip the call and keep the setting of a new
            // RxChannel.
            if (withOffsetCorrection &&
                (s = rx.FrequencyOffsetCorrectionEnable_Set(bp.frequencyOffsetCorrectionEnable())) != 0)
                return s;
            if ((s = rx.Ssi_Configure(bp.ssiType(), cvn_talvik_SsiDataFormat(4), lb.ssiInterfaceRate_Hz(),
                                      bp.ssiNumLane(), bp.ssiDataRate(), bp.ssiStrobeType())) != 0)
                return s;
            return builder.RxChannel_Configure(port, cvn_common_ChannelNumber(n), rx);
        };
        if (bp.orxEnabled() && (status = loopback(cvn_common_Port(2), lb.samplingRate_Hz(), true)) != 0)
            return status;
        // ILB is configured for each transmit channel with a designed loopback path, while ORx and
        // ELB depend on the blueprint. At a loopback rate of 1920000 and an interpolation of 2,
        // ILB and ELB run at 3840000 and ORx at 1920000.
        if ((status = loopback(cvn_common_Port(3), lb.samplingRate_Hz() * k, false)) != 0)
            return status;
        if ((bp.elbType() == 1 || bp.elbType() == 2) &&
            (status = loopback(cvn_common_Port(4), lb.samplingRate_Hz() * k, false)) != 0)
            return status;
    }

    const DeviceSystem deviceSystem(blueprint.duplex(), blueprint.warmBootEnable());
    // Has to precede Build, which writes the monitor converter type into the stored device system;
    // configuring it afterwards would overwrite that value.
    if ((status = builder.DeviceSystem_Configure(deviceSystem)) != 0)
        return status;
    return builder.Build(profile, blueprint);
}

// Lowers the clock ceiling for one narrow case: channel 1 sends and receives at 9.6 MHz with the
// same interface settings, and channel 2 is off. In every other case the criteria stay as they
// are.
void ProfileArchitect::MaxSystemClock_Modify(DesignCriteria& criteria, const TalvikBlueprint& blueprint) const
{
    const RxChannelBlueprint& rx1 = blueprint.rxChannels[0];
    const TxChannelBlueprint& tx1 = blueprint.txChannels[0];
    // Taking the general ChannelBlueprint lets one test serve both directions. The rates must
    // match exactly.
    const auto cmosFourLane = [](const ChannelBlueprint& c) {
        return c.samplingRate_Hz() == 9600000 && c.ssiInterfaceRate_Hz() == 9600000 && c.ssiType() == 1 &&
               c.ssiNumLane() == 2 && c.ssiDataRate() == 0;
    };
    if (rx1.enabled() && tx1.enabled() && cmosFourLane(rx1) && cmosFourLane(tx1) &&
        !blueprint.rxChannels[1].enabled() && !blueprint.txChannels[1].enabled())
        criteria.maxSystemClock(170000000);
}

std::uint8_t ProfileArchitect::ChannelFilter_Configure(cvn_common_ChannelNumber channel,
                                                       const cvn_talvik_PfirWbNbBuffer& settings)
{
    (void)channel;
    (void)settings;
    return 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
