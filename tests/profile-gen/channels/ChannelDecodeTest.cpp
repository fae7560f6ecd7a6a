/*
 * Checks how Decode turns a channel into an array index and a bit mask, by type for receive
 * channels and by number for transmit channels. Valid values run through tables; for invalid ones
 * a helper catches the runtime error and cuts its text down to the message.
 */
#include "talvik/Decode.h"
#include "talvik/ErrorHandler.h"
#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace Corvane::Talvik::Native;

namespace {

// Keeps what follows the first ": ", so "In f: text" gives "text". Text without that separator
// comes back whole, and a call that doesn't throw gives an empty string.
std::string thrownText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        const auto at = what.find(": ");
        return at == std::string::npos ? what : what.substr(at + 2);
    }
    return "";
}

}  // namespace

TEST(ChannelDecode, ReceivePathSlotAndMaskFollowItsType)
{
    // Slots are not bit positions: 4 and 8 are not in the table, so 16 takes slot 2.
    const struct { std::uint32_t type; std::size_t slot; } cases[] = {
        {1, 0}, {2, 1}, {16, 2}, {32, 3}, {64, 4}, {128, 5}, {256, 6}, {512, 7},
    };
    for (const auto& c : cases) {
        RxChannel rx;
        rx.channelType(ChannelType(c.type));
        EXPECT_EQ(Decode::ChannelToIndex(rx), c.slot) << c.type;
        EXPECT_EQ(Decode::ChannelToMask(rx), c.type) << c.type;
    }
}

TEST(ChannelDecode, UnknownReceiveTypeIsABrokenContract)
{
    // Set through the record: the channel's own setter already refuses these.
    for (std::uint32_t type : {0u, 3u, 4u, 1024u}) {
        RxChannel rx;
        rx.rxProfile.channelType = type;
        const auto before = ErrorHandler::messages_.size();
        EXPECT_EQ(thrownText([&] { Decode::ChannelToIndex(rx); }), "Channel type not recognized") << type;
        EXPECT_EQ(ErrorHandler::messages_.size(), before);
        // The mask is the stored type itself, so it comes back even where the index throws.
        EXPECT_EQ(Decode::ChannelToMask(rx), type);
    }
}

TEST(ChannelDecode, TransmitIndexAndMaskFollowItsNumber)
{
    // The index is number - 1 and the mask 1 << (number + 1).
    const struct { std::uint32_t number; std::size_t index; std::uint32_t mask; } cases[] = {
        {1, 0, 4}, {2, 1, 8},
    };
    for (const auto& c : cases) {
        TxChannel tx;
        tx.channelNumber(cvn_common_ChannelNumber(c.number));
        EXPECT_EQ(Decode::ChannelToIndex(tx), c.index);
        EXPECT_EQ(Decode::ChannelToMask(tx), c.mask);
    }
    for (std::uint32_t number : {0u, 3u}) {
        TxChannel tx;
        tx.channelNumber(cvn_common_ChannelNumber(number));
        EXPECT_EQ(thrownText([&] { Decode::ChannelToIndex(tx); }), "Unable to resolve the channel number");
        EXPECT_EQ(thrownText([&] { Decode::ChannelToMask(tx); }), "Unable to resolve the channel number");
    }
}
