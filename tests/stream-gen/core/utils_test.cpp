/*
 * Pins edge cases of the string, number, path, version and file helpers in Utils by comparing
 * literal inputs with expected results. The tests share no fixture and most are plain calls. Two
 * of them touch wider state, the numeric locale and a scratch directory, and undo that in their
 * last statement, which a thrown exception or an early FAIL would skip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "streamgen/Utils.h"

using Corvane::Utilities::Utils;
using V = std::vector<std::string>;

TEST(Utils, SplitKeepsEmptyFields)
{
    // A text with n delimiters gives n + 1 fields, so empty text yields one empty field and a
    // trailing delimiter adds an empty last one: "a::b::" holds two delimiters and gives three
    // fields.
    struct Case {
        std::string text, delim;
        V expected;
    } cases[] = {
        {"", ",", {""}},
        {"x", ",", {"x"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {"a::b::", "::", {"a", "b", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::split(c.text, c.delim), c.expected) << c.text;
}

TEST(Utils, EmptySearchTextsAreRejected)
{
    // An empty search text would match at every position without moving forward, so it is refused
    // with an exception.
    EXPECT_THROW(Utils::split("abc", ""), std::invalid_argument);
    std::string s = "abc";
    EXPECT_THROW(Utils::replace(s, "", "x"), std::invalid_argument);
}

TEST(Utils, SplitMultiple)
{
    EXPECT_EQ(Utils::splitMultiple("  WR\tREG  1F ", " \t"), (V{"WR", "REG", "1F"}));
    // Only the comma delimits here, so the first piece is blanks and a tab. Pieces of nothing but
    // white space are dropped, not just empty ones.
    EXPECT_TRUE(Utils::splitMultiple(" \t ,, ", ",").empty());
    // Characters that mean something inside a bracket expression are plain delimiters.
    EXPECT_EQ(Utils::splitMultiple("a]b^c-d\\e", "]^-\\"), (V{"a", "b", "c", "d", "e"}));
}

TEST(Utils, TrimAndCase)
{
    EXPECT_EQ(Utils::trim(" \t \t"), "");
    EXPECT_EQ(Utils::trim("\r\n x y\v\f"), "x y");
    EXPECT_EQ(Utils::trimStart("  a "), "a ");
    EXPECT_EQ(Utils::trimEnd("  a "), "  a");
    EXPECT_EQ(Utils::toLower("AbC1"), "abc1");
    EXPECT_EQ(Utils::toUpper("AbC1"), "ABC1");
}

TEST(Utils, ReplaceDoesNotRescanInsertedText)
{
    // If the search went on inside the inserted text, replacing X by XX would never end. It has to
    // resume behind the insertion, so the two X become four and no more.
    std::string s = "aXbX";
    EXPECT_EQ(Utils::replace(s, "X", "XX"), "aXXbXX");
    EXPECT_EQ(s, "aXXbXX");
}

TEST(Utils, StartsAndEndsWith)
{
    EXPECT_TRUE(Utils::startsWith("loopi 3", "LOOP", false));
    EXPECT_FALSE(Utils::startsWith("loopi 3", "LOOP", true));
    EXPECT_FALSE(Utils::startsWith("LO", "LOOP", false));
    EXPECT_TRUE(Utils::endsWith("file.bin", ".bin"));
    EXPECT_FALSE(Utils::endsWith("file.BIN", ".bin"));
    EXPECT_FALSE(Utils::endsWith("n", ".bin"));
}

TEST(Utils, ToStringHex)
{
    // The second argument is a minimum width, filled with zeros, and never cuts digits: 0x82EE
    // keeps all four at width 2. Zero at width 0 still prints one digit.
    EXPECT_EQ(Utils::toStringHex(255, 0, true), "FF");
    EXPECT_EQ(Utils::toStringHex(10, 2, true), "0A");
    EXPECT_EQ(Utils::toStringHex(0x82EE, 2, true), "82EE");
    EXPECT_EQ(Utils::toStringHex(0, 0, true), "0");
    EXPECT_EQ(Utils::toStringHex(0x1F, 4, false), "001f");
    EXPECT_EQ(Utils::toStringHex(0xFFFFFFFFFFFFFFFFull, 0, true), "FFFFFFFFFFFFFFFF");
}

TEST(Utils, CombinePaths)
{
    // Empty parts add no separator, so an empty first part doesn't turn a relative path into an
    // absolute one.
    EXPECT_EQ(Utils::combinePaths({"", "dir", "", "file.bin"}), "dir/file.bin");
    EXPECT_EQ(Utils::combinePaths({"", ""}), "");
    EXPECT_EQ(Utils::combinePaths({"/abs", "x"}), "/abs/x");
    EXPECT_EQ(Utils::combinePaths({"d/", "x"}), "d//x");
}

TEST(Utils, CompareVersions)
{
    EXPECT_EQ(Utils::compareVersions("1.0", "1"), 0);
    EXPECT_EQ(Utils::compareVersions("1.2", "1.2.0"), 0);
    EXPECT_LT(Utils::compareVersions("1.10", "1.9"), 0);
    EXPECT_GT(Utils::compareVersions("2.0", "10.0"), 0);
}

TEST(Utils, CompareNaturalIsAStrictWeakOrder)
{
    EXPECT_TRUE(Utils::compareNatural("a9", "a10"));
    EXPECT_FALSE(Utils::compareNatural("a10", "a9"));
    EXPECT_TRUE(Utils::compareNatural("abc", "abd"));
    // std::sort needs a strict order: if an element counted as less than itself, the sort could
    // run out of its range. The s10 listed twice below puts equal elements through it.
    EXPECT_FALSE(Utils::compareNatural("abc", "abc"));
    EXPECT_FALSE(Utils::compareNatural("", ""));
    EXPECT_TRUE(Utils::compareNatural("", "a"));
    EXPECT_TRUE(Utils::compareNatural("1x", "x"));
    V names = {"s10", "s2", "s1", "s10", "a", "", "s2b", "s2a"};
    std::sort(names.begin(), names.end(), Utils::compareNatural);
    EXPECT_EQ(names, (V{"", "a", "s1", "s2", "s2a", "s2b", "s10", "s10"}));
}

TEST(Utils, SafeStodIgnoresTheProcessLocale)
{
    // With a null name setlocale only queries. A later call may overwrite the text it returns, so
    // the name is copied before the locale is changed.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; the test holds either way
    // German number format has a decimal comma, so a parser that followed the locale would stop at
    // the dot and return 2. Leading blanks and trailing text are tolerated.
    EXPECT_DOUBLE_EQ(Utils::safeStod("  2.5abc"), 2.5);
    EXPECT_DOUBLE_EQ(Utils::safeStod("x"), 0.0);
    EXPECT_DOUBLE_EQ(Utils::safeStod("-1e3"), -1000.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Utils, Average)
{
    double one = 4.25;
    EXPECT_DOUBLE_EQ(Utils::average(&one, 1), 4.25);
    double v[] = {1, 2, 3, 6};
    EXPECT_DOUBLE_EQ(Utils::average(v, 4), 3.0);
    EXPECT_TRUE(std::isnan(Utils::average(v, 0)));
}

TEST(Utils, FilesAndDirectories)
{
    EXPECT_EQ(Utils::getDirectoryName("out/img/x_main.bin"), "out/img");
    EXPECT_EQ(Utils::getDirectoryName("x_main.bin"), "");
    EXPECT_EQ(Utils::getDirectoryName("out/img/"), "out/img");

    namespace fs = std::filesystem;
    fs::path base = fs::temp_directory_path() / ("sg_utils_" + std::to_string(::getpid()));
    std::string deep = (base / "a" / "b").string();
    EXPECT_FALSE(Utils::directoryExists(deep));
    Utils::createDirectory(deep);
    Utils::createDirectory(deep); // existing: no error
    EXPECT_TRUE(Utils::directoryExists(deep));
    std::string file = (base / "f.bin").string();
    {
        // The stream has to be closed at the end of this block, or the 37 bytes might still be
        // buffered when the size is read.
        std::ofstream f(file, std::ios::binary);
        f << std::string(37, 'x');
    }
    EXPECT_FALSE(Utils::directoryExists(file));
    EXPECT_EQ(Utils::getBinaryFileSize(file), 37u);
    try {
        Utils::getBinaryFileSize((base / "missing").string());
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Can open binary image: " + (base / "missing").string());
    }
    EXPECT_EQ(Utils::getCurrentDirectory(), fs::current_path().generic_string());
    fs::remove_all(base);
}
