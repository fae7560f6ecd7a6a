/*
 * Table-driven checks of the decoding helpers and of the SSI configuration validator. The two
 * sides report failure differently, and the tests follow that split: a Decode call that cannot map
 * its input throws a runtime_error, which thrownText reduces to its bare text, while
 * Validate::SsiConfiguration returns a status byte and appends an entry to
 * ErrorHandler::messages_. The error lists are process-wide, so their sizes are read just before a
 * call and compared as differences after it.
 */
#include "talvik/Decode.h"
#include "talvik/ErrorHandler.h"

#include "MessageParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace Corvane::Talvik::Native;

namespace {

// Gives the text after "on line N: " of the runtime_error that f throws, so expectations do not
// depend on source path or line. A normal return yields a marker that equals none of the expected
// texts; an exception of another type passes through and fails the test.
std::string thrownText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::runtime_error& e) {
        return splitMessage(e.what()).text;
    }
    return "<no exception>";
}

cvn_common_Port port(unsigned p) { return cvn_common_Port(p); }
cvn_common_ChannelNumber ch(unsigned c) { return cvn_common_ChannelNumber(c); }

}  // namespace

TEST(Decode, PortChannelToIndex)
{
    // Ports 2 to 4 follow 2 * port - 2 + (channel - 1), so port 3 channel 2 gives 4 + 1 = 5. Ports
    // 0, 1 and 9 share indices 0 and 1. On the shared ports any listed channel other than 1, even
    // 0 or 7, counts as the second.
    const struct { unsigned port, channel; std::size_t index; } cases[] = {
        {0, 1, 0}, {0, 2, 1}, {0, 7, 1}, {1, 1, 0}, {1, 2, 1}, {2, 1, 2}, {2, 2, 3},
        {3, 1, 4}, {3, 2, 5}, {4, 1, 6}, {4, 2, 7}, {9, 1, 0}, {9, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode::PortChannelToIndex(port(c.port), ch(c.channel)), c.index) << c.port << "/" << c.channel;
}

TEST(Decode, PortChannelToRxChannel)
{
    // Each mask is one bit, 1 << (2 * port + channel - 1): port 3 channel 2 gives 1 << 7 = 128.
    // Channel 5 on port 4 lands on the same bit as channel 2.
    const struct { unsigned port, channel; std::uint32_t mask; } cases[] = {
        {0, 1, 1}, {0, 2, 2}, {2, 1, 16}, {2, 2, 32}, {3, 1, 64}, {3, 2, 128}, {4, 1, 256}, {4, 2, 512}, {4, 5, 512},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode::PortChannelToRxChannel(port(c.port), ch(c.channel)), c.mask) << c.port << "/" << c.channel;

    // Port 1 is refused here although PortChannelToIndex maps it. A refusal adds one entry to the
    // exception list and leaves the message list alone.
    for (unsigned bad : {1u, 5u, 100u}) {
        const std::size_t exceptions = ErrorHandler::exceptions_.size();
        const std::size_t messages = ErrorHandler::messages_.size();
        EXPECT_EQ(thrownText([&] { Decode::PortChannelToRxChannel(port(bad), ch(1)); }),
                  "Cannot convert given port and channelNumber to an RxChannel type");
        EXPECT_EQ(ErrorHandler::exceptions_.size(), exceptions + 1);
        EXPECT_EQ(ErrorHandler::messages_.size(), messages);
    }
}

TEST(Decode, ChannelNumberAndLoSelection)
{
    EXPECT_EQ(Decode::ChannelNumberToIndex(ch(1)), 0u);
    EXPECT_EQ(Decode::ChannelNumberToIndex(ch(2)), 1u);
    EXPECT_EQ(Decode::LoSelToIndex(cvn_talvik_LoSel(1)), 0u);
    EXPECT_EQ(Decode::LoSelToIndex(cvn_talvik_LoSel(2)), 1u);
    // 0 and 3 lie just outside the accepted range of 1 to 2.
    for (unsigned bad : {0u, 3u}) {
        EXPECT_EQ(thrownText([&] { Decode::ChannelNumberToIndex(ch(bad)); }), "Unable to resolve the channel number");
        EXPECT_EQ(thrownText([&] { Decode::LoSelToIndex(cvn_talvik_LoSel(bad)); }), "Unsupported cvn_talvik_LoSel_e");
    }
}

TEST(Validate, SsiConfiguration)
{
    // Format is checked before lanes: type 2 with format 2 and lane code 0 breaks both rules and
    // reports the format text. Lane values are codes, not counts; code 1 is the one the LVDS rule
    // accepts as two lanes. Types 0 and 3 pass with whatever format and lanes the table gives
    // them.
    const char* lvdsFormat = "LVDS must have a data format of 16-bit or 12-bit I/Q data.";
    const char* lvdsLanes = "LVDS must have number of lanes set to 2.";
    const char* cmos12 = "CMOS cannot have a data format of 12-bit I/Q data.";
    const char* cmosLanes = "CMOS cannot have number of lanes set to 2.";
    const char* cmos16 = "CMOS must have number of lanes set to 1 if data format is 16-bit I only data.";
    // type, format, lane code, expected message (nullptr: allowed)
    const struct { unsigned type, format, lanes; const char* error; } cases[] = {
        {2, 4, 1, nullptr}, {2, 3, 1, nullptr}, {2, 5, 1, nullptr}, {2, 6, 1, nullptr},
        {2, 2, 1, lvdsFormat}, {2, 2, 0, lvdsFormat}, {2, 0, 1, lvdsFormat},
        {2, 4, 0, lvdsLanes}, {2, 4, 2, lvdsLanes},
        {1, 3, 1, cmos12}, {1, 3, 0, cmos12},
        {1, 4, 1, cmosLanes}, {1, 2, 1, cmosLanes},
        {1, 2, 2, cmos16}, {1, 2, 0, nullptr}, {1, 4, 2, nullptr}, {1, 0, 0, nullptr},
        {0, 3, 1, nullptr}, {0, 9, 7, nullptr}, {3, 2, 2, nullptr},
    };
    for (const auto& c : cases) {
        // The outcome must be the same for both data rates.
        for (int rate : {0, 1}) {
            const std::size_t messages = ErrorHandler::messages_.size();
            const std::uint8_t status = Validate::SsiConfiguration(
                cvn_talvik_SsiType(c.type), cvn_talvik_SsiDataFormat(c.format), cvn_talvik_SsiNumLane(c.lanes),
                SsiDataRate(rate));
            const std::string what = std::to_string(c.type) + "/" + std::to_string(c.format) + "/" + std::to_string(c.lanes);
            if (c.error == nullptr) {
                EXPECT_EQ(status, 0) << what;
                EXPECT_EQ(ErrorHandler::messages_.size(), messages) << what;
            } else {
                EXPECT_EQ(status, 255) << what;
                ASSERT_EQ(ErrorHandler::messages_.size(), messages + 1) << what;
                const MessageParts parts = splitMessage(ErrorHandler::messages_.back());
                EXPECT_EQ(parts.prefix, "ERROR: ") << what;
                EXPECT_EQ(parts.text, c.error) << what;
            }
        }
    }
}
