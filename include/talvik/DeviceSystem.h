#ifndef TALVIK_DEVICE_SYSTEM_H
#define TALVIK_DEVICE_SYSTEM_H

// Device-wide system settings of a profile: the device system configuration
// record and the blueprint's duplex choice.

#include "talvik/BlueprintEnums.h"
#include "talvik/InitRecords.h"
#include "talvik/export.h"

#include <cstdint>

namespace Corvane {
namespace Talvik {
namespace Native {

class TALVIK_API DeviceSystem
{
public:
    // All zero; a profile assigns a fully built DeviceSystem over it.
    DeviceSystem();
    // Device defaults for the given duplex and warm-boot choice; throws
    // "Unrecognized duplex." for a duplex other than 0, 1, 2.
    DeviceSystem(Duplex duplex, bool warmBootEnable);
    // Takes the record over as it is (after loading a profile); the duplex
    // choice is not part of the record and is left 0.
    explicit DeviceSystem(const cvn_talvik_DeviceSysConfig& config);

    // Stores the choice, then the record's duplex mode (1 for FDD, else 0);
    // an unknown value keeps the previous mode and throws.
    void duplex(Duplex duplex);
    void fhModeOn(std::uint8_t on);
    void numDynamicProfiles(cvn_talvik_NumDynamicProfiles count);
    void mcsInterfaceType(cvn_talvik_SsiType type);
    void mcsMode(cvn_talvik_McsMode mode);
    // The 16-bit fields keep the low 16 bits of the value.
    void pllLockTime_us(std::uint32_t time_us);
    void pllPhaseSyncWait_us(std::uint32_t time_us);
    void warmBootEnable(bool enable);

    std::uint8_t fhModeOn() const;
    cvn_talvik_NumDynamicProfiles numDynamicProfiles() const;
    cvn_talvik_McsMode mcsMode() const;
    std::uint16_t pllLockTime_us() const;
    std::uint16_t pllPhaseSyncWait_us() const;

    // First member: copied as such into the device initialisation record.
    cvn_talvik_DeviceSysConfig sysConfig;
    // The duplex choice as passed in (0 TDD, 1 FDD, 2 TDM_FDD).
    Duplex duplex_;
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
