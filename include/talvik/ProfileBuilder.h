#ifndef TALVIK_PROFILE_BUILDER_H
#define TALVIK_PROFILE_BUILDER_H

// Assembles a profile from the clocks, LO sources, channels and device system
// that the architect prepares, then completes it from the designed blueprint.
// A failed build leaves the caller's profile untouched.

#include "talvik/Blueprint.h"
#include "talvik/BlueprintEnums.h"
#include "talvik/Clocks.h"
#include "talvik/DeviceSystem.h"
#include "talvik/Profile.h"
#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"
#include "talvik/export.h"

#include <array>
#include <cstdint>

namespace Corvane {
namespace Talvik {
namespace Native {

class TALVIK_API ProfileBuilder
{
public:
    // Every LO source internal (0).
    ProfileBuilder();

    std::uint8_t Clocks_Configure(const Clocks& clocks);
    // Ports 0 (Rx) and 1 (Tx), channels 1 and 2 only; else 255.
    std::uint8_t Lo_Configure(cvn_common_Port port, cvn_common_ChannelNumber channel, LoSource source);
    std::uint8_t LoMapping_Configure(bool allowPllRetuning, bool diversity);
    std::uint8_t RxChannel_Configure(cvn_common_Port port, cvn_common_ChannelNumber channel,
                                     const RxChannel& rxChannel);
    std::uint8_t TxChannel_Configure(cvn_common_ChannelNumber channel, const TxChannel& txChannel);
    std::uint8_t DeviceSystem_Configure(const DeviceSystem& deviceSystem);

    // Completes the profile and copies it into out; 0 or the failing status.
    std::uint8_t Build(Profile& out, const TalvikBlueprint& blueprint);

    // The one system clock of every enabled channel, 150 MHz to 200 MHz.
    std::uint8_t SystemClockFrequency_Hz_Calculate(std::uint32_t& clock_Hz, const TalvikBlueprint& blueprint) const;
    std::uint8_t LoMapping_Calculate(const TalvikBlueprint& blueprint) const;
    std::uint32_t HighSpeedDigitalClockFrequency_kHz_Calculate(std::uint32_t clock_Hz) const;
    static std::uint64_t GCD(std::uint64_t a, std::uint64_t b);

    // For feature hooks, which see the builder before the profile is handed out.
    Profile& profile() { return m_profile; }
    const Profile& profile() const { return m_profile; }
    const std::array<LoSource, 4>& loSources() const { return m_loSources; }

private:
    Profile m_profile;
    std::array<LoSource, 4> m_loSources{};
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
