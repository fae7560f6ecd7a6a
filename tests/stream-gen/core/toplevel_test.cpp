/*
 * Parses top-level descriptions, from memory and from a file, and checks the version IDs, the
 * debug flag and the options of each processor line. The six IDs have to be given before the first
 * processor line, so most texts here are the shared ID block with something appended. Numbers are
 * read leniently, with wrapping and ignored trailing characters, while unknown options and missing
 * IDs are refused with a fixed message. The file test writes a description to a temporary
 * directory and removes it at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "streamgen/TopLevelInfo.h"

using namespace Corvane::StreamGen;

namespace {

// The built-in description, line by line, CR LF at every line end.
std::string builtInText()
{
    const char* lines[] = {
        "ProductID: 7310",
        "ProfileID: 5",
        "MajorVersionID: 0",
        "MinorVersionID: 8",
        "MaintVersionID: 5",
        "BuildVersionID: 0",
        "Debug: false",
        "#syntax for each processor (no spaces in the optional parameters):",
        "#<name> <input filename/abs path> [optional <size=0:65535> <binaryBase=00000000> <numStreams=0:255> "
        "<imageOffset=0000>]",
        "main stream_image_main.txt",
        "tx1 stream_image_tx1.txt",
        "tx2 stream_image_tx2.txt",
        "rx1 stream_image_rx1.txt",
        "rx2 stream_image_rx2.txt",
    };
    std::string t;
    for (const char* l : lines)
        t += std::string(l) + "\r\n";
    return t;
}

const char* const ids = "ProductID: 1\nProfileID: 2\nMajorVersionID: 3\nMinorVersionID: 4\nMaintVersionID: 5\n"
                        "BuildVersionID: 6\n";

std::shared_ptr<TopLevelInfo> parse(const std::string& text, const std::string& path = "MEMORY", bool dir = false)
{
    std::stringstream ss(text);
    return TopLevelInfo::readTopLevelTxtFile(ss, path, dir);
}

} // namespace

TEST(TopLevelInfo, BuiltInText)
{
    const std::string text = builtInText();
    // Pins the text to its byte count, line ends included, so that an accidental edit of the table
    // above is noticed.
    EXPECT_EQ(text.size(), 442u);
    auto info = parse(text);
    EXPECT_EQ(info->productId(), 7310u);
    EXPECT_EQ(info->profileId(), 5u);
    EXPECT_EQ(info->majorVersionId(), 0);
    EXPECT_EQ(info->minorVersionId(), 8);
    EXPECT_EQ(info->maintVersionId(), 5);
    EXPECT_EQ(info->buildVersionId(), 0);
    EXPECT_FALSE(info->debugMode());
    EXPECT_EQ(info->topLevelDirectory(), "");
    auto dict = info->processorInfoDict();
    ASSERT_EQ(dict.size(), 5u);
    for (const char* name : {"main", "tx1", "tx2", "rx1", "rx2"}) {
        // Stops before at() can throw, and names the processor that is missing.
        ASSERT_EQ(dict.count(name), 1u) << name;
        const auto& p = *dict.at(name);
        EXPECT_EQ(p.filename(), std::string("stream_image_") + name + ".txt");
        // Options left out of a processor line read as 0.
        EXPECT_EQ(p.size(), 0);
        EXPECT_EQ(p.binaryBase(), 0u);
        EXPECT_EQ(p.numStreams(), 0);
        EXPECT_EQ(p.imageOffset(), 0);
    }
}

TEST(TopLevelInfo, ValuesAndOptions)
{
    // Numbers wrap to the width of their field: 4294967297 is 2^32 + 1 and gives 1, and 65537 is
    // 2^16 + 1 and also gives 1. Reading stops at the first character that is not a digit, so 5x
    // gives 5 and 1:2 gives 1. Option names match in either case, and extra spaces between options
    // are accepted.
    auto info = parse(std::string("Debug: True\nProductID: 4294967297\nProfileID: 5x\n") +
                      "MajorVersionID: 65537\nMinorVersionID:  +7 \nMaintVersionID: 1:2\nBuildVersionID: 9\n"
                      "main a.txt SIZE=4096 binaryBase=0x20044000 imageOffset=0x4000 numStreams=32 # c\n"
                      "tx1 b.txt binaryBase=20044000  size=8\n"
                      "tx2 c.txt imageoffset=010 numstreams=255\n"
                      "main second.txt\n");
    // "True" with a capital does not switch debug mode on; the lower-case "true" at the end of
    // this test does.
    EXPECT_FALSE(info->debugMode());
    EXPECT_EQ(info->productId(), 1u);
    EXPECT_EQ(info->profileId(), 5u);
    EXPECT_EQ(info->majorVersionId(), 1);
    EXPECT_EQ(info->minorVersionId(), 7);
    EXPECT_EQ(info->maintVersionId(), 1);
    auto d = info->processorInfoDict();
    ASSERT_EQ(d.size(), 3u);
    // The second main line is ignored, so the first definition of a processor wins.
    EXPECT_EQ(d.at("main")->filename(), "a.txt");
    EXPECT_EQ(d.at("main")->size(), 4096);
    // The prefix decides the base: 0x20044000 is 537149440, while the same digits without 0x, as
    // on the tx1 line, are read as decimal 20044000.
    EXPECT_EQ(d.at("main")->binaryBase(), 537149440u);
    EXPECT_EQ(d.at("main")->imageOffset(), 16384);
    EXPECT_EQ(d.at("main")->numStreams(), 32);
    EXPECT_EQ(d.at("tx1")->binaryBase(), 20044000u);
    EXPECT_EQ(d.at("tx1")->size(), 8);
    EXPECT_EQ(d.at("tx2")->imageOffset(), 8); // leading 0: octal
    EXPECT_EQ(d.at("tx2")->numStreams(), 255);
    EXPECT_TRUE(parse(std::string(ids) + "Debug: true\n")->debugMode());
}

TEST(TopLevelInfo, BadLines)
{
    const std::string req = "top_level.txt required to provide: ProductID, ProfileID, MajorVersionID, MinorVersionID, "
                            "MaintVersionID, & BuildVersionID";
    // Line numbers start at 1 and include blank and comment lines. A number too large to convert
    // at all is a syntax error, unlike one that merely wraps. The last two rows show that an ID
    // given after a processor line comes too late, even if it completes the set.
    const struct {
        std::string text, message;
    } table[] = {
        {"ProductID: 1\nProfileID: x5\n", "Syntax error: 2\n"},
        {"\n#c\nMajorVersionID:\n", "Syntax error: 3\n"},
        {"ProductID: 99999999999999999999\n", "Syntax error: 1\n"},
        {"ProductID: -\n", "Syntax error: 1\n"},
        {std::string(ids) + "main\n", "Must specify at least processor name at filepath."},
        {std::string(ids) + "main  stream.txt\n", "Unrecognized option in top_level.txt line 7"},
        {std::string(ids) + "\nmain s.txt colour=red\n", "Unrecognized option in top_level.txt line 8"},
        {"ProductID: 1\nmain s.txt\nProfileID: 2\n", req},
        {"ProductID: 1\nProfileID: 2\nMajorVersionID: 3\nMinorVersionID: 4\nMaintVersionID: 5\nmain s.txt\n"
         "BuildVersionID: 6\n",
         req},
    };
    for (const auto& row : table) {
        try {
            parse(row.text);
            // ADD_FAILURE records the miss and goes on, so the remaining rows are still checked.
            ADD_FAILURE() << "no error for: " << row.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), row.message) << row.text;
        }
    }
    // Option values that cannot be read pass the conversion's own error on.
    EXPECT_THROW(parse(std::string(ids) + "main s.txt size=big\n"), std::invalid_argument);
    // 0x80000000 is 2147483648, one more than a signed 32-bit integer holds, so bases from there
    // upwards are refused.
    EXPECT_THROW(parse(std::string(ids) + "main s.txt binaryBase=0x80000000\n"), std::out_of_range);
    // Choices where no value could be read or kept: a clear error each.
    EXPECT_THROW(parse(std::string(ids) + "main s.txt size\n"), std::invalid_argument);
    // One above 255, the largest count that ValuesAndOptions accepts.
    EXPECT_THROW(parse(std::string(ids) + "main s.txt numStreams=256\n"), std::invalid_argument);
    EXPECT_THROW(parse(std::string(ids) + "main s.txt numStreams=x\n"), std::invalid_argument);
    // No processor line is no error.
    EXPECT_TRUE(parse(ids)->processorInfoDict().empty());
}

TEST(TopLevelInfo, FileForm)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("sg_top_" + std::to_string(::getpid())) / "top_level";
    fs::create_directories(dir);
    std::string path = (dir / "top_level.txt").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Binary mode keeps the CR LF line ends as they are.
    std::ofstream(path, std::ios::binary) << builtInText();
    auto info = TopLevelInfo::readTopLevelTxtFile(path, true);
    EXPECT_EQ(info->topLevelDirectory(), dir.generic_string());
    EXPECT_EQ(info->processorInfoDict().size(), 5u);
    // Without the flag the directory stays empty, although the path contains one.
    EXPECT_EQ(TopLevelInfo::readTopLevelTxtFile(path, false)->topLevelDirectory(), "");
    try {
        TopLevelInfo::readTopLevelTxtFile(path + ".missing", true);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Can't open top level text file, check the path: " + path + ".missing");
    }
    // An empty path is not treated as a file that cannot be opened: it yields a description
    // without processors.
    EXPECT_TRUE(TopLevelInfo::readTopLevelTxtFile("", true)->processorInfoDict().empty());
    // The parent is removed, so the directory named after the process goes as well.
    fs::remove_all(dir.parent_path());
}
