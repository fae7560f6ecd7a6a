#ifndef TALVIK_CALIBRATION_MASKS_H
#define TALVIK_CALIBRATION_MASKS_H

// Calibration records of the device interface, filled by the blueprint's
// calibration queries. Index 0 of each channel array is channel 1.

#include <cstdint>

struct cvn_talvik_InitCals
{
    std::uint32_t systemInitCalMask;
    std::uint32_t channelInitCalMask[2];
    std::uint32_t initCalMode;  // 1: two-stage initial calibration
};

struct cvn_talvik_TrackingCals
{
    std::uint32_t channelTrackingCalMask[2];
};

namespace Corvane {
namespace Talvik {
namespace Native {
namespace CalMask {

constexpr std::uint32_t kInitRxEnabled = 0x10000;
constexpr std::uint32_t kInitChannelActive = 0x1AE400;
constexpr std::uint32_t kInitRxExternalLo = 0x1000;
constexpr std::uint32_t kInitTxActive = 0x21F7;
constexpr std::uint32_t kInitTxExternalLo = 0x8;
constexpr std::uint32_t kTrackTx = 0x380000;
constexpr std::uint32_t kTrackTxExternalLoopback = 0x10;
constexpr std::uint32_t kTrackTxWideband = 0x3;
constexpr std::uint32_t kTrackRxEnabled = 0xF80000;
constexpr std::uint32_t kTrackRxWideband = 0x1200;
constexpr std::uint32_t kTrackRxNarrowband = 0x100;
// Kept when the processor clock is divided.
constexpr std::uint32_t kTrackDividedClockKeep = 0xFFFFECE0;

}  // namespace CalMask
}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
