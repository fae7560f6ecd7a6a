#ifndef TALVIK_MAG_COMP_DESIGNER_H
#define TALVIK_MAG_COMP_DESIGNER_H

// Fills the filter library's path records from a receive or transmit channel
// and runs the design of its 21-tap and 13-tap magnitude-compensation filters.

#include "selvo/filter_designer.h"
#include "talvik/BlueprintEnums.h"
#include "talvik/InitRecords.h"
#include "talvik/export.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Corvane {
namespace Talvik {
namespace Native {

// Used by number, like the blueprint enumerations.
enum AdcBandwidth : std::int32_t {};           // 50 or 100
enum AnalogFilterBandwidth : std::int32_t {};  // 1 or 2
enum HbSelect : std::int32_t {};               // 1, 2, 3
enum SystemClockDivisor : std::int32_t {};     // a channel reports 3 or 4; the design takes 0, 1, 2
// Channel-mask bit of a receive path: 1 Rx1, 2 Rx2, 16 ORx1, 32 ORx2,
// 64 ILB1, 128 ILB2, 256 ELB1, 512 ELB2; 0 while the type is unset.
enum ChannelType : std::uint32_t {};

// Caller-owned response buffer of a channel frequency response (dB).
using FrequencyResponseBuffer = std::shared_ptr<std::array<double, 4194304>>;

class CompensationMemo;
class RxChannel;
class TxChannel;

class TALVIK_API RxFilterDesigner
{
public:
    RxFilterDesigner() = default;

    // Always 0. The record points into the channel's data path afterwards, so
    // the channel must outlive its use.
    std::uint8_t MagnitudeCompensationFilterConfig_Calculate(rx_mag_comp_filter_config& config,
                                                             const RxChannel* channel, HbSelect hbSelect,
                                                             SystemClockDivisor divisor,
                                                             AnalogFilterBandwidth bandwidth,
                                                             std::uint32_t analogFilterCorner_kHz,
                                                             AnalogFilterOrder analogFilterOrder,
                                                             std::uint32_t systemClock_Hz,
                                                             cvn_talvik_AdcType adcType) const;

    // 0, or the library's failure code read as unsigned (255 to 252) with
    // one warning for each of the four known codes. With a memo, a repeated
    // design is answered from it (the warning still follows the code).
    std::uint8_t MagnitudeCompensation_Design(cvn_talvik_PfirMag21Buffer& mag21, cvn_talvik_PfirMag13Buffer_t& mag13,
                                              rx_mag_comp_filter_config& config,
                                              CompensationMemo* memo = nullptr) const;
};

class TALVIK_API TxFilterDesigner
{
public:
    TxFilterDesigner() = default;

    // Always 0; the record points into the channel's data path afterwards.
    std::uint8_t MagnitudeCompensationFilterConfig_Calculate(tx_mag_comp_filter_config& config,
                                                             const TxChannel* channel) const;

    // 0, or 255 after an error message; a memo as for the receive design.
    std::uint8_t MagnitudeCompensation_Design(cvn_talvik_PfirMag21Buffer& mag21, cvn_talvik_PfirMag13Buffer_t& mag13,
                                              tx_mag_comp_filter_config& config,
                                              CompensationMemo* memo = nullptr) const;
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
