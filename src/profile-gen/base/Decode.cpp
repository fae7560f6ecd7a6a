/*
 * Translates port, channel and LO enumerations into array indexes and channel masks, and checks
 * whether an SSI type, format and lane count may be combined. The lookups either throw or fall
 * back on unknown input, depending on the method, whereas the check reports an error and returns a
 * status.
 */
#include "talvik/Decode.h"

#include "talvik/ErrorHandler.h"

namespace Corvane {
namespace Talvik {
namespace Native {

// Each port takes two consecutive slots, so port 3 with channel 2 gives 4 + 1 = 5. Nothing is
// rejected: an unlisted port uses slots 0 and 1, and a channel other than 1 counts as the second.
std::size_t Decode::PortChannelToIndex(cvn_common_Port port, cvn_common_ChannelNumber channel)
{
    const std::size_t second = static_cast<std::uint32_t>(channel) == 1 ? 0 : 1;
    switch (static_cast<std::uint32_t>(port)) {
    case 2: return 2 + second;
    case 3: return 4 + second;
    case 4: return 6 + second;
    default: return second;
    }
}

// Results are single-bit values, so they can be combined as a mask. Unlike PortChannelToIndex, an
// unlisted port throws.
std::uint32_t Decode::PortChannelToRxChannel(cvn_common_Port port, cvn_common_ChannelNumber channel)
{
    const bool first = static_cast<std::uint32_t>(channel) == 1;
    switch (static_cast<std::uint32_t>(port)) {
    case 0: return first ? 1u : 2u;
    case 2: return first ? 16u : 32u;
    case 3: return first ? 64u : 128u;
    case 4: return first ? 256u : 512u;
    default: TALVIK_THROW("Cannot convert given port and channelNumber to an RxChannel type");
    }
}

std::size_t Decode::ChannelNumberToIndex(cvn_common_ChannelNumber channel)
{
    switch (static_cast<std::uint32_t>(channel)) {
    case 1: return 0;
    case 2: return 1;
    default: TALVIK_THROW("Unable to resolve the channel number");
    }
}

std::size_t Decode::LoSelToIndex(cvn_talvik_LoSel lo)
{
    switch (static_cast<std::uint32_t>(lo)) {
    case 1: return 0;
    case 2: return 1;
    default: TALVIK_THROW("Unsupported cvn_talvik_LoSel_e");
    }
}

// The first broken rule decides the result, and types other than 1 and 2 pass without checks. The
// data rate has no influence.
std::uint8_t Validate::SsiConfiguration(cvn_talvik_SsiType type, cvn_talvik_SsiDataFormat format,
                                        cvn_talvik_SsiNumLane lanes, SsiDataRate /*rate*/)
{
    const std::uint32_t t = static_cast<std::uint32_t>(type);
    const std::uint32_t f = static_cast<std::uint32_t>(format);
    const std::uint32_t l = static_cast<std::uint32_t>(lanes);

    if (t == 2) {
        if (f != 3 && f != 4 && f != 5 && f != 6) {
            TALVIK_ERROR("LVDS must have a data format of 16-bit or 12-bit I/Q data.");
            return kStatusFailure;
        }
        // Lane codes are not lane counts: code 1 stands for two lanes.
        if (l != 1) {
            TALVIK_ERROR("LVDS must have number of lanes set to 2.");
            return kStatusFailure;
        }
    } else if (t == 1) {
        if (f == 3) {
            TALVIK_ERROR("CMOS cannot have a data format of 12-bit I/Q data.");
            return kStatusFailure;
        }
        if (l == 1) {
            TALVIK_ERROR("CMOS cannot have number of lanes set to 2.");
            return kStatusFailure;
        }
        // Code 1 was refused above, so this test catches format 2 with code 2 or higher.
        if (f == 2 && l != 0) {
            TALVIK_ERROR("CMOS must have number of lanes set to 1 if data format is 16-bit I only data.");
            return kStatusFailure;
        }
    }
    return 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
