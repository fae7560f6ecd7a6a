/*
 * Keeps the system-wide device settings in one record: duplex mode, frequency hopping, PLL moduli
 * and PLL wait times among them. The constructor passes most of its defaults through the setters,
 * which write straight into the record, so the record can be copied out at any time without a sync
 * step. The duplex value is also held beside the record, whose own mode is coarser.
 */
#include "talvik/DeviceSystem.h"

#include "talvik/ErrorHandler.h"

#include <cstddef>
#include <type_traits>

namespace Corvane {
namespace Talvik {
namespace Native {

// The record comes first, so that the object starts with it.
static_assert(std::is_standard_layout<DeviceSystem>::value && offsetof(DeviceSystem, sysConfig) == 0, "record must lead");

namespace {

// PLL modulus of every PLL: 2^23 - 15.
constexpr std::uint32_t kPllModulus = 8388593;

}  // namespace

DeviceSystem::DeviceSystem() : sysConfig{}, duplex_{} {}

DeviceSystem::DeviceSystem(Duplex duplex, bool warmBootEnable) : sysConfig{}, duplex_{}
{
    sysConfig.adcTypeMonitor = cvn_talvik_AdcType(1);
    sysConfig.pllModulus = cvn_talvik_pllModulus{};

    // Throws for a duplex outside 0 to 2, so construction fails for an unknown one.
    this->duplex(duplex);
    fhModeOn(0);
    numDynamicProfiles(cvn_talvik_NumDynamicProfiles(1));
    mcsInterfaceType(cvn_talvik_SsiType(0));
    mcsMode(cvn_talvik_McsMode(0));
    pllLockTime_us(750);
    pllPhaseSyncWait_us(0);

    // Iterates by reference so that the writes land in the record, where the entries are still
    // zero.
    for (auto& modulus : sysConfig.pllModulus.modulus)
        modulus = kPllModulus;
    for (auto& modulus : sysConfig.pllModulus.dmModulus)
        modulus = kPllModulus;

    this->warmBootEnable(warmBootEnable);
}

// duplex_ is left value-initialized: mode 0 in the record stands for two duplex values and cannot
// be mapped back to one.
DeviceSystem::DeviceSystem(const cvn_talvik_DeviceSysConfig& config) : sysConfig(config), duplex_{} {}

void DeviceSystem::duplex(Duplex duplex)
{
    // Keeps the exact value, since 0 and 2 look the same in the record after the switch.
    duplex_ = duplex;
    switch (static_cast<std::int32_t>(duplex))
    {
    case 0: // TDD
    case 2: // TDM_FDD
        sysConfig.duplexMode = cvn_talvik_DuplexMode(0);
        break;
    case 1: // FDD
        sysConfig.duplexMode = cvn_talvik_DuplexMode(1);
        break;
    default:
        TALVIK_THROW("Unrecognized duplex.");
    }
}

void DeviceSystem::fhModeOn(std::uint8_t on) { sysConfig.fhModeOn = on; }

void DeviceSystem::numDynamicProfiles(cvn_talvik_NumDynamicProfiles count) { sysConfig.numDynamicProfiles = count; }

void DeviceSystem::mcsInterfaceType(cvn_talvik_SsiType type) { sysConfig.mcsInterfaceType = type; }

void DeviceSystem::mcsMode(cvn_talvik_McsMode mode) { sysConfig.mcsMode = mode; }

void DeviceSystem::pllLockTime_us(std::uint32_t time_us)
{
    // Narrowed to 16 bits: 65535 us is the longest time stored unchanged, and 65536 would become
    // 0.
    sysConfig.pllLockTime_us = static_cast<std::uint16_t>(time_us);
}

void DeviceSystem::pllPhaseSyncWait_us(std::uint32_t time_us)
{
    sysConfig.pllPhaseSyncWait_us = static_cast<std::uint16_t>(time_us);
}

void DeviceSystem::warmBootEnable(bool enable) { sysConfig.warmBootEnable = enable; }

std::uint8_t DeviceSystem::fhModeOn() const { return sysConfig.fhModeOn; }

cvn_talvik_NumDynamicProfiles DeviceSystem::numDynamicProfiles() const { return sysConfig.numDynamicProfiles; }

cvn_talvik_McsMode DeviceSystem::mcsMode() const { return sysConfig.mcsMode; }

std::uint16_t DeviceSystem::pllLockTime_us() const { return sysConfig.pllLockTime_us; }

std::uint16_t DeviceSystem::pllPhaseSyncWait_us() const { return sysConfig.pllPhaseSyncWait_us; }

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
