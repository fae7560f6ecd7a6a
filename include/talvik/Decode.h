#ifndef TALVIK_DECODE_H
#define TALVIK_DECODE_H

// Conversions between the device interface's port, channel-number and LO
// values and the core's array indexes and receive channel masks, and the
// check of an SSI setting.

#include "talvik/BlueprintEnums.h"
#include "talvik/InitRecords.h"
#include "talvik/export.h"

#include <cstddef>
#include <cstdint>

namespace Corvane {
namespace Talvik {
namespace Native {

class RxChannel;
class TxChannel;

class TALVIK_API Decode
{
public:
    Decode() = delete;

    // Profile receive slot (Rx 0/1, ORx 2/3, ILB 4/5, ELB 6/7); never fails.
    static std::size_t PortChannelToIndex(cvn_common_Port port, cvn_common_ChannelNumber channel);
    // Receive channel mask (1, 2, 16, 32, 64, 128, 256, 512); throws for Tx
    // and unknown ports.
    static std::uint32_t PortChannelToRxChannel(cvn_common_Port port, cvn_common_ChannelNumber channel);
    // Channel 1 -> 0, 2 -> 1; throws otherwise.
    static std::size_t ChannelNumberToIndex(cvn_common_ChannelNumber channel);
    // LO1 -> 0, LO2 -> 1; throws otherwise.
    static std::size_t LoSelToIndex(cvn_talvik_LoSel lo);

    // Profile receive slot of a receive path by its channel type; throws for
    // a type that is not one of the eight path masks.
    static std::size_t ChannelToIndex(const RxChannel& channel);
    // The receive path's channel type, which is its mask.
    static std::uint32_t ChannelToMask(const RxChannel& channel);
    // Transmit channel 1 -> 0, 2 -> 1; throws otherwise.
    static std::size_t ChannelToIndex(const TxChannel& channel);
    // Transmit channel 1 -> 4, 2 -> 8; throws otherwise.
    static std::uint32_t ChannelToMask(const TxChannel& channel);
};

class TALVIK_API Validate
{
public:
    Validate() = delete;

    // 0 when the combination is allowed, else 255 after an error message.
    static std::uint8_t SsiConfiguration(cvn_talvik_SsiType type, cvn_talvik_SsiDataFormat format,
                                         cvn_talvik_SsiNumLane lanes, SsiDataRate rate);
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
