/*
 * Ties the clocks, the receive and transmit channels, the device system settings and the filter
 * banks together into one profile. ToInit gathers their records into a single init structure,
 * which Export and Save write as JSON and Load reads back. The other methods work on the same
 * records in place: two calculate PLL wait times, some change LO selectors, power levels or
 * hopping, and others derive the dynamic profiles or a frequency response. The wait calculations
 * use the device clock, mode and hopping settings as they stand, so they have to run after those
 * are set.
 */
#include "talvik/Profile.h"

#include "base/Files.h"
#include "profile/ChannelRecords.h"
#include "talvik/Decode.h"
#include "talvik/ErrorHandler.h"
#include "talvik/JsonTypes.h"
#include "talvik/ProfileJson.h"


namespace Corvane {
namespace Talvik {
namespace Native {

Profile::Profile()
{
    const cvn_talvik_RxRfInputSel rfInputs[2] = {cvn_talvik_RxRfInputSel(0), cvn_talvik_RxRfInputSel(0)};
    m_clocks = Clocks(38400, ClockPllMode(0), cvn_talvik_ComponentPowerLevel_e(2), m_pllCalibration,
                      ProcessorClockDivisor(1), rfInputs);
    // Eight equal receive channels, two per path: indexes 0 and 1 are Rx, 2 and 3 ORx, 4 and 5
    // ILB, 6 and 7 ELB. DynamicProfiles_Get relies on this order.
    m_rxChannels.assign(8, RxChannel(24000, 12500, cvn_talvik_AdcType(1), 40000, AnalogFilterOrder(1),
                                     cvn_talvik_RxGainTableType(0)));
    m_txChannels.assign(2, TxChannel(24000, 12500));
    m_txChannels[0].channelNumber(cvn_common_ChannelNumber(1));
    m_txChannels[1].channelNumber(cvn_common_ChannelNumber(2));
    m_deviceSystem = DeviceSystem(Duplex(0), false);
}

// The wait times are held only in the device system record, so ToInit picks up a change without
// further steps.
std::uint16_t Profile::pllLockWait_us() const
{
    return m_deviceSystem.pllLockTime_us();
}

void Profile::pllLockWait_us(std::uint16_t wait_us)
{
    m_deviceSystem.pllLockTime_us(wait_us);
}

std::uint16_t Profile::pllPhaseSyncWait_us() const
{
    return m_deviceSystem.pllPhaseSyncWait_us();
}

void Profile::pllPhaseSyncWait_us(std::uint16_t wait_us)
{
    m_deviceSystem.pllPhaseSyncWait_us(wait_us);
}

cvn_talvik_Init Profile::ToInit() const
{
    cvn_talvik_Init init{};
    init.clocks = m_clocks.clockSettings;
    init.rx.rxInitChannelMask = m_rxInitChannelMask;
    // Bounded both by the fixed array in the record and by the vector; slots without a channel
    // stay zeroed.
    for (std::size_t k = 0; k < 8 && k < m_rxChannels.size(); ++k)
        init.rx.rxChannelCfg[k].profile = RxRecord(m_rxChannels[k]);
    init.tx.txInitChannelMask = m_txInitChannelMask;
    for (std::size_t k = 0; k < 2 && k < m_txChannels.size(); ++k)
        init.tx.txProfile[k] = TxRecord(m_txChannels[k]);
    init.sysConfig = m_deviceSystem.sysConfig;
    init.pfirBuffer = m_pfir.buffer();
    return init;
}

std::string Profile::Export() const
{
    const OrderedJson j = ToInit();
    // Indents by two spaces. The strict handler makes dump throw on a string that is not valid
    // UTF-8 instead of replacing the bad bytes.
    return j.dump(2, ' ', false, OrderedJson::error_handler_t::strict);
}

void Profile::Save(const std::string& path) const
{
    WriteFile(path, Export());
}

// Restores only what the init structure holds. The PLL calibration inside m_clocks and the duplex
// value inside m_deviceSystem are not part of it and come back value-initialized.
void Profile::Load(const std::string& path)
{
    const SortedJson parsed = ReadJsonFile(path);

    cvn_talvik_Init init{};
    OrderedJson(parsed).get_to(init);

    // Everything that can fail is done; now replace the device records.
    m_clocks = Clocks(init.clocks);
    m_rxInitChannelMask = init.rx.rxInitChannelMask;
    // Built aside and moved in when complete. The result is always eight receive and two transmit
    // channels, which the fixed indexes elsewhere in this class need.
    std::vector<RxChannel> rx;
    rx.reserve(8);
    for (std::size_t k = 0; k < 8; ++k)
        rx.emplace_back(init.rx.rxChannelCfg[k].profile);
    m_txInitChannelMask = init.tx.txInitChannelMask;
    std::vector<TxChannel> tx;
    tx.reserve(2);
    for (std::size_t k = 0; k < 2; ++k)
        tx.emplace_back(init.tx.txProfile[k]);
    m_rxChannels = std::move(rx);
    m_txChannels = std::move(tx);
    m_deviceSystem = DeviceSystem(init.sysConfig);
    m_pfir = Pfir(init.pfirBuffer);
}

// Without calibration the wait is a fixed 750 us; otherwise it comes from a step table over the
// device clock. Returns 0 on every path.
std::uint8_t Profile::PllLockWait_us_Calculate(cvn_talvik_PllCalibration calibration)
{
    if (calibration == 0) {
        pllLockWait_us(750);
        return 0;
    }
    struct Step
    {
        std::uint32_t threshold_kHz;
        std::uint16_t wait_us;
    };
    // Thresholds have to stay in ascending order, because the search stops at the first one above
    // the clock.
    static constexpr Step kSteps[] = {{30000, 91},  {38400, 77},  {50000, 56},  {100000, 27},
                                      {150000, 20}, {200000, 20}, {245760, 17}, {300000, 15}};
    std::uint16_t wait = kSteps[0].wait_us;
    const std::uint32_t deviceClock_kHz = m_clocks.deviceClockInput_kHz();
    // Takes the last step whose threshold the clock has reached: 38400 kHz gives 77 us, 122880 kHz
    // gives 27 us. The search starts at the second step, so clocks below 30000 kHz get the first
    // step's 91 us too.
    for (std::size_t k = 1; k < sizeof(kSteps) / sizeof(kSteps[0]); ++k) {
        if (deviceClock_kHz < kSteps[k].threshold_kHz)
            break;
        wait = kSteps[k].wait_us;
    }
    pllLockWait_us(wait);
    return 0;
}

// Derives the phase sync wait from x and the device clock. Returns 0 on every path; when no wait
// is needed it writes 0, so an earlier value does not linger.
std::uint8_t Profile::PllPhaseSyncWait_us_Calculate(std::uint32_t x)
{
    const bool needed =
        m_deviceSystem.mcsMode() == 2 && (m_deviceSystem.fhModeOn() == 1 || m_allowPllRetuning);
    if (!needed) {
        pllPhaseSyncWait_us(0);
        return 0;
    }
    std::uint16_t c = 1;
    std::uint64_t n = 6500000;
    // Doubles c each time n is halved, until n is no larger than x. For x = 1000000, n runs
    // 3250000, 1625000, 812500 and c ends at 8. After eight rounds c stops at 256, however small x
    // is.
    for (int k = 0; k < 8; ++k) {
        c = static_cast<std::uint16_t>(c * 2);
        n /= 2;
        if (n <= x)
            break;
    }
    // The 32-bit product holds for device clocks up to 4294967 kHz.
    const std::uint32_t deviceClock_Hz = m_clocks.deviceClockInput_kHz() * 1000u;
    // Without a device clock there is no period to wait on; saturate instead
    // of converting infinity to an integer.
    if (deviceClock_Hz == 0) {
        pllPhaseSyncWait_us(65535);
        return 0;
    }
    const double f = static_cast<double>(deviceClock_Hz);
    const double g = 1024.0 / f;
    // In seconds. With a 38400 kHz clock and c = 8, g is about 26.67 us and t about 1413.6 us; the
    // factor 1.1 below adds ten percent, and 1555 us is stored.
    const double t = g + c * g / 2.0 + c * ((4194304.0 / f) / 4095.0 * 6.0);
    const double wait_us = t * 1.1 * 1000000.0;
    // Limited before the cast, since converting a double outside the 16-bit range is undefined.
    // The fraction is cut off, not rounded.
    pllPhaseSyncWait_us(wait_us >= 65535.0 ? std::uint16_t(65535) : static_cast<std::uint16_t>(wait_us));
    return 0;
}

// Derives up to six reduced-rate variants from the stored channels without changing them. Needs
// all eight receive and both transmit channels to be present. Entries from the configured count
// onwards are left as the caller passed them.
std::uint8_t Profile::DynamicProfiles_Get(std::array<cvn_fenmar_DynamicProfile, 6>& profiles) const
{
    const std::uint32_t count = m_deviceSystem.numDynamicProfiles();
    // A count of 0 would otherwise run far past the six entries.
    if (count <= 1) {
        TALVIK_ERROR("Dynamic profile feature is not enabled.");
        return kStatusFailure;
    }
    for (std::uint32_t i = 0; i < count && i < profiles.size(); ++i) {
        // Entry 0 runs at 1/32 of the stored rate and entry 5 at the full rate: 61440000 Hz
        // becomes 1920000 Hz in entry 0 and 30720000 Hz in entry 4. The loop bound of six keeps
        // the shift from going below zero.
        const unsigned s = 5 - i;
        cvn_fenmar_DynamicProfile& p = profiles[i];
        p.profileIndex = cvn_talvik_DynamicProfileIndex(i);
        for (std::size_t j = 0; j < 2; ++j) {
            cvn_fenmar_DynamicChannel& ch = p.channels[j];
            const cvn_talvik_TxProfile& t = TxRecord(m_txChannels[j]);
            ch.tx.samplingRate_Hz = t.txInputRate_Hz >> s;
            ch.tx.bandwidth_Hz = t.primarySigBandwidth_Hz >> s;
            const cvn_talvik_TxWbIntTop te =
                Datapath_Modify(t.txDpProfile.txWbIntTop, cvn_talvik_DynamicProfileIndex(i));
            // The first five bytes follow the stage order in Datapath_Modify; the sixth is the
            // low-pass block, copied as stored.
            const std::uint8_t txEnables[6] = {te.txInterpBy2Blk30En, te.txInterpBy2Blk28En, te.txInterpBy2Blk26En,
                                               te.txInterpBy2Blk24En, te.txInterpBy2Blk22En, te.txWbLpfBlk22p1En};
            std::copy(txEnables, txEnables + 6, ch.tx.stageEnables);

            cvn_fenmar_DynamicPath* rxPaths[4] = {&ch.rx, &ch.orx, &ch.ilb, &ch.elb};
            for (std::size_t r = 0; r < 4; ++r) {
                // Channel pair j of path r: j = 1 and r = 2 gives index 5, the second ILB channel.
                const cvn_talvik_RxProfile& rp = RxRecord(m_rxChannels[j + 2 * r]);
                cvn_fenmar_DynamicPath& path = *rxPaths[r];
                path.samplingRate_Hz = rp.rxOutputRate_Hz >> s;
                path.bandwidth_Hz = rp.primarySigBandwidth_Hz >> s;
                const cvn_talvik_RxWbDecTop re =
                    Datapath_Modify(rp.rxDpProfile.rxWbDecTop, cvn_talvik_DynamicProfileIndex(i));
                const std::uint8_t rxEnables[6] = {re.decBy2Blk25En, re.decBy2Blk27En, re.decBy2Blk29En,
                                                   re.decBy2Blk31En, re.decBy2Blk33En, re.wbLpfBlk33p1En};
                std::copy(rxEnables, rxEnables + 6, path.stageEnables);
            }
        }
    }
    return 0;
}

namespace {

// Enables stages k to 4 of the five by-2 stages; the sixth byte never changes.
void EnableFrom(std::uint8_t* (&bytes)[5], std::uint32_t k)
{
    if (k > 4)
        return;
    for (std::uint32_t b = k; b < 5; ++b)
        *bytes[b] = 1;
}

}  // namespace

// Works on a copy, so the stored data path stays as it is. Index 3 turns on the last two by-2
// stages, matching the shift by 2 that DynamicProfiles_Get applies to the rates; index 5 changes
// nothing.
cvn_talvik_RxWbDecTop Profile::Datapath_Modify(cvn_talvik_RxWbDecTop stages,
                                               cvn_talvik_DynamicProfileIndex index) const
{
    std::uint8_t* bytes[5] = {&stages.decBy2Blk25En, &stages.decBy2Blk27En, &stages.decBy2Blk29En,
                              &stages.decBy2Blk31En, &stages.decBy2Blk33En};
    EnableFrom(bytes, index);
    return stages;
}

cvn_talvik_TxWbIntTop Profile::Datapath_Modify(cvn_talvik_TxWbIntTop stages,
                                               cvn_talvik_DynamicProfileIndex index) const
{
    std::uint8_t* bytes[5] = {&stages.txInterpBy2Blk30En, &stages.txInterpBy2Blk28En, &stages.txInterpBy2Blk26En,
                              &stages.txInterpBy2Blk24En, &stages.txInterpBy2Blk22En};
    EnableFrom(bytes, index);
    return stages;
}

namespace {

// Exchanges 1 and 2 and keeps 3. The swap below passes in only 1 or 2, so it does not reach the
// throw.
cvn_talvik_LoSel TranslateLoSel(cvn_talvik_LoSel sel)
{
    switch (static_cast<std::uint32_t>(sel)) {
    case 1:
        return cvn_talvik_LoSel(2);
    case 2:
        return cvn_talvik_LoSel(1);
    case 3:
        return cvn_talvik_LoSel(3);
    default:
        TALVIK_THROW("Unsupported cvn_talvik_LoSel_e");
    }
}

}  // namespace

void Profile::InternalLoMapping_Swap()
{
    cvn_talvik_ClockSettings& s = m_clocks.clockSettings;
    // Read once: the modes do not follow the selectors being swapped.
    const bool keepLo1 = s.rfPll1LoMode == 2;
    const bool keepLo2 = s.rfPll2LoMode == 3;
    cvn_talvik_LoSel* selectors[4] = {&s.rx1LoSelect, &s.rx2LoSelect, &s.tx1LoSelect, &s.tx2LoSelect};
    for (cvn_talvik_LoSel* sel : selectors) {
        // The else matters: a selector just changed from 1 to 2 must not be changed back in the
        // same pass. With neither LO kept, selectors 1, 2, 1, 2 become 2, 1, 2, 1; values other
        // than 1 and 2 are left alone.
        if (*sel == 1 && !keepLo1)
            *sel = TranslateLoSel(*sel);
        else if (*sel == 2 && !keepLo2)
            *sel = TranslateLoSel(*sel);
    }
}

// Writes straight into the records that ToInit copies. The TIA levels go to every receive channel
// in the list, so ORx, ILB and ELB get them as well as Rx.
void Profile::InternalPowerSettings_Configure(cvn_talvik_ComponentPowerLevel_e auxPll,
                                              cvn_talvik_ComponentPowerLevel_e clockPll,
                                              cvn_talvik_ComponentPowerLevel_e tia,
                                              cvn_talvik_ComponentPowerLevel_e tiaLowPower,
                                              cvn_talvik_ComponentPowerLevel_e txBasebandFilter)
{
    m_clocks.clockSettings.auxPllPower = auxPll;
    m_clocks.clockSettings.clkPllPower = clockPll;
    for (RxChannel& rx : m_rxChannels) {
        cvn_talvik_RxProfile& r = RxRecord(rx);
        r.tiaPower = tia;
        r.tiaPowerLp = tiaLowPower;
    }
    for (TxChannel& tx : m_txChannels)
        TxRecord(tx).txBbfPower = txBasebandFilter;
}

void Profile::FrequencyHoppingEnable(bool enable)
{
    // Stores exactly 1, the value PllPhaseSyncWait_us_Calculate compares with. The wait is not
    // recalculated here, so that method has to be called again after a change.
    m_deviceSystem.fhModeOn(enable ? 1 : 0);
}

std::uint8_t Profile::FrequencyResponse_Get(FrequencyResponseBuffer response, double& startFrequency_Hz,
                                            double& frequencyStep_Hz, cvn_common_Port port,
                                            cvn_common_ChannelNumber channel) const
{
    // An unknown channel number throws here, whereas a wrong port, a disabled channel or an empty
    // buffer is logged and returned as kStatusFailure.
    const std::size_t index = Decode::ChannelNumberToIndex(channel);
    if (port != 0 && port != 1) {
        TALVIK_ERROR("Cannot get frequency respoonse from ORx, ILB, or ELB.");
        return kStatusFailure;
    }
    const std::string name = std::string(port == 0 ? "Rx" : "Tx") + std::to_string(index + 1);
    // Rx channels 1 and 2 sit at indexes 0 and 1 of the receive list, so the same index serves
    // both lists.
    const bool enabled = port == 0 ? m_rxChannels[index].enabled() : m_txChannels[index].enabled();
    if (!enabled) {
        TALVIK_ERROR(name + " is disabled.");
        return kStatusFailure;
    }
    // Handing the channel an empty buffer would write through a null pointer.
    if (!response) {
        TALVIK_ERROR("The frequency response buffer is empty.");
        return kStatusFailure;
    }
    if (port == 0)
        return m_rxChannels[index].FrequencyResponse_Get(response, startFrequency_Hz, frequencyStep_Hz);
    return m_txChannels[index].FrequencyResponse_Get(response, startFrequency_Hz, frequencyStep_Hz);
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
