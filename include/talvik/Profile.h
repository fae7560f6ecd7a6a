#ifndef TALVIK_PROFILE_H
#define TALVIK_PROFILE_H

// The in-memory device profile of one use case: clocks, eight receive paths,
// two transmit channels, device system settings and programmable-FIR banks,
// with the clock rates and LO sources the builder worked out. It converts to
// the device initialisation record, saves, exports and loads itself as profile
// JSON, and yields its stream settings, stream image and channel responses.

#include "talvik/Blueprint.h"
#include "talvik/BlueprintEnums.h"
#include "talvik/Clocks.h"
#include "talvik/DeviceSystem.h"
#include "talvik/InitRecords.h"
#include "talvik/MagCompDesigner.h"
#include "talvik/Pfir.h"
#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"
#include "talvik/export.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane {
namespace StreamGen {
class TalvikSettings;
}
}  // namespace Corvane

// One path of a dynamic profile: rate and bandwidth scaled for the profile,
// and the six wideband stage enables in their record's field order.
struct cvn_fenmar_DynamicPath
{
    std::uint32_t samplingRate_Hz;
    std::uint32_t bandwidth_Hz;
    std::uint8_t stageEnables[6];
};

// The five paths of one channel number.
struct cvn_fenmar_DynamicChannel
{
    cvn_fenmar_DynamicPath tx;
    cvn_fenmar_DynamicPath rx;
    cvn_fenmar_DynamicPath orx;
    cvn_fenmar_DynamicPath ilb;
    cvn_fenmar_DynamicPath elb;
};

struct cvn_fenmar_DynamicProfile
{
    cvn_talvik_DynamicProfileIndex profileIndex;
    cvn_fenmar_DynamicChannel channels[2];  // channel 1, channel 2
};

namespace Corvane {
namespace Talvik {
namespace Native {

class ProfileArchitect;
class ProfileBuilder;

class TALVIK_API Profile
{
public:
    Profile();
    Profile(const Profile&) = default;
    Profile& operator=(const Profile&) = default;
    ~Profile() = default;

    const Clocks& clocks() const { return m_clocks; }
    void clocks(const Clocks& clocks) { m_clocks = clocks; }
    const std::vector<RxChannel>& rxChannels() const { return m_rxChannels; }
    void rxChannels(std::vector<RxChannel> channels) { m_rxChannels = std::move(channels); }
    const std::vector<TxChannel>& txChannels() const { return m_txChannels; }
    void txChannels(const std::vector<TxChannel>& channels) { m_txChannels = channels; }
    std::uint32_t rxInitChannelMask() const { return m_rxInitChannelMask; }
    void rxInitChannelMask(std::uint32_t mask) { m_rxInitChannelMask = mask; }
    std::uint32_t txInitChannelMask() const { return m_txInitChannelMask; }
    void txInitChannelMask(std::uint32_t mask) { m_txInitChannelMask = mask; }
    const DeviceSystem& deviceSystem() const { return m_deviceSystem; }
    void deviceSystem(const DeviceSystem& system) { m_deviceSystem = system; }
    const Pfir& pfir() const { return m_pfir; }
    void pfir(const Pfir& pfir) { m_pfir = pfir; }
    const std::array<LoSource, 4>& loSources() const { return m_loSources; }
    std::uint32_t systemClockFrequency_Hz() const { return m_systemClockFrequency_Hz; }
    void systemClockFrequency_Hz(std::uint32_t clock_Hz) { m_systemClockFrequency_Hz = clock_Hz; }
    std::uint32_t processorClockFrequency_Hz() const { return m_processorClockFrequency_Hz; }
    void processorClockFrequency_Hz(std::uint32_t clock_Hz) { m_processorClockFrequency_Hz = clock_Hz; }
    std::uint16_t pllLockWait_us() const;
    void pllLockWait_us(std::uint16_t wait_us);
    std::uint16_t pllPhaseSyncWait_us() const;
    void pllPhaseSyncWait_us(std::uint16_t wait_us);
    bool allowPllRetuning() const { return m_allowPllRetuning; }
    void allowPllRetuning(bool on) { m_allowPllRetuning = on; }
    bool diversity() const { return m_diversity; }
    const TalvikBlueprint& blueprint() const { return m_blueprint; }

    cvn_talvik_Init ToInit() const;
    // Profile JSON, indent 2, no trailing newline. Save throws when the file
    // cannot be written; Load throws "Error: File not found." for a missing
    // file and passes the JSON library's errors on, changing nothing then.
    void Save(const std::string& path) const;
    std::string Export() const;
    void Load(const std::string& path);

    std::uint8_t PllLockWait_us_Calculate(cvn_talvik_PllCalibration calibration);
    std::uint8_t PllPhaseSyncWait_us_Calculate(std::uint32_t x);

    // Fills one entry per dynamic profile, never more than six.
    std::uint8_t DynamicProfiles_Get(std::array<cvn_fenmar_DynamicProfile, 6>& profiles) const;
    cvn_talvik_RxWbDecTop Datapath_Modify(cvn_talvik_RxWbDecTop stages, cvn_talvik_DynamicProfileIndex index) const;
    cvn_talvik_TxWbIntTop Datapath_Modify(cvn_talvik_TxWbIntTop stages, cvn_talvik_DynamicProfileIndex index) const;

    void InternalLoMapping_Swap();
    void InternalPowerSettings_Configure(cvn_talvik_ComponentPowerLevel_e auxPll,
                                         cvn_talvik_ComponentPowerLevel_e clockPll,
                                         cvn_talvik_ComponentPowerLevel_e tia,
                                         cvn_talvik_ComponentPowerLevel_e tiaLowPower,
                                         cvn_talvik_ComponentPowerLevel_e txBasebandFilter);
    void FrequencyHoppingEnable(bool enable);

    // Stream settings and image.
    std::shared_ptr<StreamGen::TalvikSettings> GenerateTalvikStreamSettings() const;
    std::uint16_t NanoSecondsToStreamDelay(std::uint32_t duration_ns) const;
    std::vector<std::uint8_t> StreamImage_Get(const std::string& resourceLocation,
                                              const std::string& siliconVersion) const;
    std::vector<std::uint8_t> StreamImage_Get(const std::string& resourceLocation) const;
    void StreamImage_Save(const std::string& path, const std::string& resourceLocation,
                          const std::string& siliconVersion) const;
    void StreamImage_Save(const std::string& path, const std::string& resourceLocation) const;
    // The stream settings as JSON text, malloc'd and NUL-terminated (free it).
    char* StreamImage_Export() const;
    void StreamSettings_Save(const std::string& path) const;

    // Response of Rx1/Rx2 (port 0) or Tx1/Tx2 (port 1) in dB into the caller's
    // buffer; start and step of the frequency grid in Hz.
    std::uint8_t FrequencyResponse_Get(FrequencyResponseBuffer response, double& startFrequency_Hz,
                                       double& frequencyStep_Hz, cvn_common_Port port,
                                       cvn_common_ChannelNumber channel) const;

private:
    friend class ProfileArchitect;
    friend class ProfileBuilder;

    Clocks m_clocks;
    std::vector<RxChannel> m_rxChannels;
    std::vector<TxChannel> m_txChannels;
    DeviceSystem m_deviceSystem;
    Pfir m_pfir;
    std::uint32_t m_rxInitChannelMask{0};
    std::uint32_t m_txInitChannelMask{0};
    std::uint32_t m_systemClockFrequency_Hz{0};
    std::uint32_t m_processorClockFrequency_Hz{0};
    cvn_talvik_PllCalibration m_pllCalibration{0};
    std::array<LoSource, 4> m_loSources{};
    bool m_allowPllRetuning{false};
    bool m_diversity{false};
    TalvikBlueprint m_blueprint;
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
