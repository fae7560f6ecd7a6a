/*
 * Pins down the texts the interface hands to its callers: those for error codes, those for status
 * bytes, the version string and the driver's log line. An error code is looked up with its sign
 * dropped, first among the interface's own texts, then in the C library, and ends in a numbered
 * fallback. Error texts arrive in heap buffers that the caller frees, while the status and version
 * texts are compared in place. The printing cases capture a stream around the calls and compare
 * all of it, so stray output fails too.
 */
#include "api/Log.h"
#include "selvo/selvo_iio.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::string message(int32_t code)
{
    // The buffer is released with free, not delete, and the text is copied out before that
    // happens.
    std::unique_ptr<char, decltype(&std::free)> text(get_message_from_error_code(code), &std::free);
    EXPECT_NE(text.get(), nullptr);
    // A null result is already recorded as a failure; the empty string avoids building a
    // std::string from null, which is undefined.
    return text ? std::string(text.get()) : std::string();
}

struct CodeText
{
    int32_t code;
    const char* text;
};

}  // namespace

TEST(ErrorMessage, InterfaceCodesHaveTheirOwnTexts)
{
    // 132 and 133 also have C library texts on this platform; ours win.
    const CodeText table[] = {
        {-132, "Invalid configuration"},
        {-133, "Invalid clock PLL power mode. Valid values are 0, 1, 2"},
        {-134, "Invalid processor clock divider. Valid values are 1, 2, 4, 8, 16, 32, 64, 128, 256"},
        {-135, "Invalid ADC rate mode. Valid values are 1, 2, 3"},
        {-136, "Invalid SSI lanes. Valid values are 1, 2, 4"},
        {-137, "Invalid SSI lanes. For CMOS valid values are 1, 4"},
        {-138, "Invalid SSI lanes. For LVDS valid values are 2"},
        {-139, "Invalid analog filter power. Valid values are 0, 1, 2"},
        {-140, "Invalid RX RF port. Valid values are 0, 1"},
        {-141, "Invalid configuration, at least 1 RX must be enabled"},
        {-142, "Invalid configuration, at least 1 TX must be enabled"},
        {-143, "Invalid TX RX status configuration"},
        {-144, "EXT_PROFILE not set"},
        {-145, "EXT_PROFILE not found"},
        {-146, "Invalid API. Expected v68.8.1"},
        {-147, "Empty stream image"},
        {-200, "Invalid SSI interface found"},
        {-201, "IIO property not found"},
        // The sign is ignored.
        {134, "Invalid processor clock divider. Valid values are 1, 2, 4, 8, 16, 32, 64, 128, 256"},
        {146, "Invalid API. Expected v68.8.1"},
        // Numbers neither table knows.
        {-150, "Undefined error code 150"},
        {300, "Undefined error code 300"},
        {-199, "Undefined error code 199"},
        {INT32_MIN, "Undefined error code -2147483648"},
    };
    // INT32_MIN has no positive counterpart in 32 bits, so its row expects the minus sign where
    // -150 expects plain 150.
    for (const CodeText& row : table)
        EXPECT_EQ(message(row.code), row.text) << "code " << row.code;
}

TEST(ErrorMessage, OtherNumbersTakeTheCLibraryText)
{
    // -131 lies just outside the interface's own block, which starts at 132, so it guards that
    // lower edge.
    const int32_t codes[] = {0, -22, 22, -2, -131};
    for (int32_t code : codes)
        EXPECT_EQ(message(code), std::strerror(code < 0 ? -code : code)) << "code " << code;
}

TEST(ErrorMessage, EachCallMakesANewBuffer)
{
    char* a = get_message_from_error_code(-132);
    char* b = get_message_from_error_code(-132);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both buffers are still alive here. Freeing the first before the second call could let the
    // heap return the same address again.
    EXPECT_NE(a, b);
    std::free(a);
    std::free(b);
}

TEST(StatusMessage, TextsOfTheStatuses)
{
    const struct
    {
        uint8_t status;
        const char* text;
    } table[] = {{0, "Success"}, {1, "Invalid parameter"}, {2, "Unknown error"}, {255, "Unknown error"}};
    // The status is cast to int because a uint8_t would be streamed as a character.
    for (const auto& row : table)
        EXPECT_STREQ(selvo_error_msg(row.status), row.text) << int(row.status);
}

TEST(StatusMessage, PrintWritesPrefixAndTextWithoutLineEnd)
{
    testing::internal::CaptureStderr();
    // Two prints in a row show the missing line end: the second prefix must follow the first text
    // directly.
    selvo_error_print("init", 1);
    selvo_error_print("next", 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "init: Invalid parameternext: Unknown error");
}

TEST(ApiVersion, IsTheFixedText)
{
    EXPECT_STREQ(get_api_version(), "v68.8.1");
}

TEST(DriverLog, SilentUnlessSwitchedOn)
{
    using Corvane::SelvoIio::Log;
    testing::internal::CaptureStdout();
    // The temporary is destroyed at the end of this statement, so its output is complete before
    // the capture is read.
    Log("selvo_generate_profile") << "Is viable2: " << "true";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    Log("selvo_generate_profile", true) << "Is viable2: " << "false";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "LOG: selvo_generate_profile: Is viable2: false [end of message]\n");
}
