/*
 * Turns channels into array positions and mask bits: receive channels by their single-bit type,
 * which serves as the mask itself, transmit channels by number, with bits 4 and 8 that the
 * recognized receive types leave free.
 */
#include "talvik/Decode.h"

#include "talvik/ErrorHandler.h"
#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"

namespace Corvane {
namespace Talvik {
namespace Native {

std::size_t Decode::ChannelToIndex(const RxChannel& channel)
{
    switch (static_cast<std::uint32_t>(channel.channelType())) {
    case 1: return 0;
    case 2: return 1;
    case 16: return 2;
    case 32: return 3;
    case 64: return 4;
    case 128: return 5;
    case 256: return 6;
    case 512: return 7;
    default: TALVIK_THROW("Channel type not recognized");
    }
}

std::uint32_t Decode::ChannelToMask(const RxChannel& channel)
{
    // Unlike ChannelToIndex, this accepts an unknown type and returns it unchanged; type 0 gives
    // an empty mask.
    return static_cast<std::uint32_t>(channel.channelType());
}

std::size_t Decode::ChannelToIndex(const TxChannel& channel)
{
    return ChannelNumberToIndex(channel.channelNumber());
}

std::uint32_t Decode::ChannelToMask(const TxChannel& channel)
{
    return ChannelToIndex(channel) == 0 ? 4u : 8u;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
