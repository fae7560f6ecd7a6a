/*
 * Pins the exact wording of error-handler entries and which list each kind of report goes to.
 * Message and the reporting macros append to messages_, while CacheAndThrowError and TALVIK_THROW
 * record in exceptions_ and throw a runtime_error. Both lists are shared by the whole process, so
 * most tests count from a size taken beforehand or look at the last entry.
 */
#include "talvik/ErrorHandler.h"

#include "MessageParts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Corvane::Talvik::Native;

// ctest runs each test in its own process, so this sees the lists as the
// library's static initialisation left them.
TEST(ErrorHandler, ListsStartEmpty)
{
    EXPECT_TRUE(ErrorHandler::messages_.empty());
    EXPECT_TRUE(ErrorHandler::exceptions_.empty());
}

TEST(ErrorHandler, LevelPrefixes)
{
    struct Case { int level; const char* prefix; };
    // -2, -1 and 0 are the known levels; values outside them, such as 7 and -3, are reported as
    // errors rather than dropped.
    const Case cases[] = {{-2, "ERROR: "}, {-1, "WARNING: "}, {0, "INFO: "}, {7, "ERROR: "}, {-3, "ERROR: "}};
    for (const Case& c : cases) {
        const std::size_t before = ErrorHandler::messages_.size();
        ErrorHandler::Message(static_cast<LogLevel>(c.level), "text", "dir/src.cpp", 100);
        // Fatal on mismatch, so back() below is never called on an empty list.
        ASSERT_EQ(ErrorHandler::messages_.size(), before + 1);
        EXPECT_EQ(ErrorHandler::messages_.back(), std::string(c.prefix) + "In dir/src.cpp on line 100: text")
            << "level " << c.level;
    }
}

TEST(ErrorHandler, LineNumbersAndEmptyText)
{
    ErrorHandler::Message(LogLevel::Warning, "", "a.cpp", 0);
    // Empty text still keeps the separator, so the entry ends in a colon and a space.
    EXPECT_EQ(ErrorHandler::messages_.back(), "WARNING: In a.cpp on line 0: ");
    ErrorHandler::Message(LogLevel::Error, "neg", "a.cpp", -12);
    EXPECT_EQ(ErrorHandler::messages_.back(), "ERROR: In a.cpp on line -12: neg");
}

TEST(ErrorHandler, RepeatedReportsAreKeptInOrder)
{
    const std::size_t before = ErrorHandler::messages_.size();
    ErrorHandler::Message(LogLevel::Error, "same", "f", 1);
    ErrorHandler::Message(LogLevel::Error, "same", "f", 1);
    ErrorHandler::Message(LogLevel::Warning, "other", "f", 2);
    ASSERT_EQ(ErrorHandler::messages_.size(), before + 3);
    // Identical reports are stored twice, not merged.
    EXPECT_EQ(ErrorHandler::messages_[before], ErrorHandler::messages_[before + 1]);
    EXPECT_EQ(splitMessage(ErrorHandler::messages_[before + 2]).text, "other");
}

TEST(ErrorHandler, MacroReportsCallerFileAndLine)
{
    // The + 1 requires the macro call to stay on the very next line; a line inserted between them
    // breaks the check.
    const int line = __LINE__ + 1;
    TALVIK_WARNING("from the macro");
    const MessageParts parts = splitMessage(ErrorHandler::messages_.back());
    ASSERT_TRUE(parts.ok);
    EXPECT_EQ(parts.prefix, "WARNING: ");
    EXPECT_EQ(parts.file, __FILE__);
    EXPECT_EQ(parts.line, line);
    EXPECT_EQ(parts.text, "from the macro");

    TALVIK_MESSAGE(LogLevel::Info, "info");
    EXPECT_EQ(splitMessage(ErrorHandler::messages_.back()).prefix, "INFO: ");
}

TEST(ErrorHandler, BrokenContractRecordsOneExceptionAndNoMessage)
{
    const std::size_t messages = ErrorHandler::messages_.size();
    const std::size_t exceptions = ErrorHandler::exceptions_.size();
    // Declared outside the try block because the handler compares it with the reported line.
    int line = 0;
    try {
        line = __LINE__ + 1;
        TALVIK_THROW("contract broken");
        // Reached only if nothing was thrown; FAIL ends the test there.
        FAIL() << "did not throw";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        // Thrown texts carry no level prefix, so they must begin directly with "In ".
        EXPECT_EQ(what.rfind("In ", 0), 0u) << what;
        const MessageParts parts = splitMessage(what);
        ASSERT_TRUE(parts.ok) << what;
        EXPECT_EQ(parts.prefix, "");
        EXPECT_EQ(parts.file, __FILE__);
        EXPECT_EQ(parts.line, line);
        EXPECT_EQ(parts.text, "contract broken");
    }
    EXPECT_EQ(ErrorHandler::exceptions_.size(), exceptions + 1);
    EXPECT_EQ(ErrorHandler::messages_.size(), messages);
}

TEST(ErrorHandler, ThrownTextIsExact)
{
    try {
        ErrorHandler::CacheAndThrowError("msg", "x/y.cpp", 42);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "In x/y.cpp on line 42: msg");
        // Leaves the test on success, so the FAIL below runs only when no exception came.
        return;
    }
    FAIL() << "did not throw";
}
