// Option parser called in-process: values, walk control, error reports, help layout.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "talvik/cliopts.h"

namespace {

// Targets of the test table; reset before each test.
struct Targets {
    int i = 0;
    unsigned int u = 0;
    uint64_t ull = 0;
    unsigned int hex = 0;
    // Once an -s value has been parsed, this points to a copy that the fixture has to free.
    char *str = nullptr;
    float f = 0.0f;
    int verbose = 0;
    int c = 0;
    option_value_list list{};
    int required = 0;
};

// Supplies a table with a row for each value kind, settings that make failures return, and targets
// to inspect. Tests also call SetUp themselves to start over between cases, so it has to clean up
// as well as initialise.
class Parser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Whatever the previous case allocated is released before the targets are overwritten, as
        // the pointers would be lost otherwise. On fresh targets both calls find nothing to free.
        cliopts_list_clear(&t.list);
        free(t.str);
        t = Targets{};
        // Rows point at the members of t, which is therefore reset in place. Rebuilding the table
        // also drops the counts of options seen and any rows a test has inserted.
        table = {
            {'i', "int", value_int, &t.i, "an int", nullptr, 0, 0, 0},
            {'u', "unsigned", value_uint, &t.u, "an unsigned", nullptr, 0, 0, 0},
            {'l', "ull", value_ulonglong, &t.ull, "a 64-bit", nullptr, 0, 0, 0},
            {'H', "hex", value_hex, &t.hex, "a hex", nullptr, 0, 0, 0},
            {'s', "string", value_string, &t.str, "a string", nullptr, 0, 0, 0},
            {'f', "float", value_float, &t.f, "a float", nullptr, 0, 0, 0},
            {'v', "verbose", value_flag, &t.verbose, "a flag", nullptr, 0, 0, 0},
            {'C', nullptr, value_flag, &t.c, nullptr, nullptr, 0, 0, 0},
            {'D', "list", value_list, &t.list, "a list", nullptr, 0, 0, 0},
            {0, nullptr, 0, nullptr, nullptr, nullptr, 0, 0, 0},
        };
        settings = parse_settings{};
        // Without this a parse error would end the test process with status 1 instead of returning
        // -1.
        settings.no_exit_on_error = 1;
        settings.silent = 1;
        // A fixed width keeps the help layout independent of the terminal the tests run in.
        settings.help_width = 77;
    }
    void TearDown() override
    {
        cliopts_list_clear(&t.list);
        free(t.str);
    }

    // Runs the parser on "prog" followed by args.
    int Run(const std::vector<std::string> &args)
    {
        // The strings live in the fixture, not in this function, so pointers the parser leaves
        // into the arguments, such as a program name, can still be read after the call.
        storage = args;
        storage.insert(storage.begin(), "prog");
        argv.clear();
        for (auto &a : storage)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        // A value the parser does not produce here, so a test that checks the index also shows
        // that it was written.
        last = -99;
        return cliopts_parse_options(table.data(), (int)storage.size(), argv.data(), &last, &settings);
    }

    // Same, reporting on stderr, which is returned in err.
    int RunLoud(const std::vector<std::string> &args, std::string &err)
    {
        // Stays off after the call; a test that wants silence again has to set it or call SetUp.
        settings.silent = 0;
        ::testing::internal::CaptureStderr();
        int rc = Run(args);
        err = ::testing::internal::GetCapturedStderr();
        return rc;
    }

    // Gives access to a row for its seen_count. The reference refers to the current table and must
    // not be kept across SetUp or an insertion.
    option_entry &Row(char letter)
    {
        for (auto &r : table)
            if (r.short_name == letter)
                return r;
        throw std::runtime_error("no row");
    }

    Targets t;
    std::vector<option_entry> table;
    parse_settings settings{};
    std::vector<std::string> storage;
    std::vector<char *> argv;
    int last = 0;
};

// A row's option columns padded to where its help text begins.
std::string Col(const std::string &left)
{
    // A row starts with two more blanks, so text after the padding begins at column 37. Longer
    // columns are returned as they are, neither padded nor cut.
    return left + std::string(left.size() < 35 ? 35 - left.size() : 0, ' ');
}

std::vector<std::string> Lines(const std::string &text)
{
    // The newline that ends the text does not produce an extra empty line.
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST_F(Parser, ValueFormsAndValuesThatLookLikeOptions)
{
    struct Case {
        std::vector<std::string> args;
        int expected;
    } cases[] = {
        {{"--int=5"}, 5},
        {{"--int", "5"}, 5},
        {{"-i5"}, 5},
        {{"-i", "5"}, 5},
        {{"--int=", "5"}, 5}, // an empty value after '=' wants the next argument
        {{"-i", "-5"}, -5},   // the argument after a value option is never an option
        {{"-vi7"}, 7},        // a value option ending a cluster of flags
        {{"-i", " 8"}, 8},    // the conversion skips leading blanks
    };
    for (const auto &c : cases) {
        // The targets and counts are shared by the cases, and a count of exactly 1 needs a fresh
        // table.
        SetUp();
        EXPECT_EQ(Run(c.args), 0) << c.args[0];
        EXPECT_EQ(t.i, c.expected) << c.args[0];
        // The index counts the program name, so full consumption of one argument gives 2 and of
        // two arguments gives 3.
        EXPECT_EQ(last, (int)c.args.size() + 1) << c.args[0];
        EXPECT_EQ(Row('i').seen_count, 1) << c.args[0];
    }

    SetUp();
    // Here "--" is the value of -s and does not end the options, which is why -v is still handled.
    EXPECT_EQ(Run({"-s", "--", "-v"}), 0);
    ASSERT_NE(t.str, nullptr);
    EXPECT_STREQ(t.str, "--");
    EXPECT_EQ(t.verbose, 1);
}

// Each kind is tested on both sides of its limits. A minus sign alone disqualifies an unsigned or
// hex text, even "-0". For the 64-bit kind the largest value is itself refused and one less is
// accepted. An empty text is valid for an int but not for a float, and blanks may trail a float
// but not an int.
TEST_F(Parser, ConversionLimitsAndGarbage)
{
    struct Case {
        char letter;
        const char *text;
        const char *message; // null: accepted
    } cases[] = {
        {'i', "2147483647", nullptr},
        {'i', "2147483648", "Value too large"},
        {'i', "-2147483648", nullptr},
        {'i', "-2147483649", "Value too large"},
        {'i', "9223372036854775807", "Value too large"},
        {'i', "-9223372036854775808", "Value too large"},
        {'i', "12x", "Trailing garbage"},
        {'i', "5 ", "Trailing garbage"},
        {'i', "", nullptr},
        {'u', "4294967295", nullptr},
        {'u', "4294967296", "Value too large"},
        {'u', "-1", "Value too large"},
        {'u', "-0", "Value too large"},
        {'u', "3a", "Trailing garbage"},
        {'l', "18446744073709551614", nullptr},
        {'l', "18446744073709551615", "Value too large"},
        {'l', "-1", "Value too large"},
        {'H', "0xff", nullptr},
        {'H', "FFFFFFFF", nullptr},
        {'H', "100000000", "Value too large"},
        {'H', " -a", "Value too large"},
        {'H', "fg", "Trailing garbage"},
        {'f', "1.5", nullptr},
        {'f', "-2.5e3 \t", nullptr},
        {'f', "1.5x", "Found trailing garbage"},
        {'f', "1.5 x", "Found trailing garbage"},
        {'f', "abc", "Found trailing garbage"},
        {'f', "", "Found trailing garbage"},
    };
    for (const auto &c : cases) {
        SetUp();
        std::string opt = std::string("-") + c.letter;
        std::string err;
        // The loud variant is needed because all rejections return the same -1; only the report
        // tells overflow from garbage.
        int rc = RunLoud({opt, c.text}, err);
        if (!c.message) {
            EXPECT_EQ(rc, 0) << opt << " '" << c.text << "'";
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_EQ(rc, -1) << opt << " '" << c.text << "'";
        EXPECT_EQ(last, 2) << opt << " '" << c.text << "'"; // the bad value is not consumed
        auto lines = Lines(err);
        // A hard assertion, as indexing the lines below would otherwise run past the end when the
        // report is shorter.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], std::string("Couldn't parse options: ") + c.message);
        EXPECT_EQ(lines[1], std::string("Bad value '") + c.text + "' for " + c.letter);
        // no "requires argument" line: the failed value was reported already
        EXPECT_EQ(lines[2], "Usage:");
    }

    SetUp();
    // The accepted cases above check only the return code; here the extreme values are read back
    // from their targets.
    ASSERT_EQ(Run({"-i", "2147483647", "-u", "4294967295", "-l", "18446744073709551614", "-H", "0xDEADbeef", "-f",
                   "0.25"}),
              0);
    EXPECT_EQ(t.i, 2147483647);
    EXPECT_EQ(t.u, 4294967295u);
    EXPECT_EQ(t.ull, 18446744073709551614ull);
    EXPECT_EQ(t.hex, 0xDEADBEEFu);
    EXPECT_EQ(t.f, 0.25f);
    // The minimum is stored first, so the 0 can only come from the empty text that follows it.
    ASSERT_EQ(Run({"-i", "-2147483648", "-i", ""}), 0);
    EXPECT_EQ(t.i, 0); // an empty text converts to 0
}

// Pins the wording and the argument index at which parsing stopped. Long names have to match
// completely: "--in" and "--int5" are both unknown. A bad value after "=" is reported with the
// option's name, but one attached to a letter with the whole text, "i12x". Leading dashes are left
// out of the names.
TEST_F(Parser, ErrorReportsName)
{
    struct Case {
        std::vector<std::string> args;
        int failing_index;
        const char *first;
        const char *second;
    } cases[] = {
        {{""}, 1, "Got an empty string", "Bad option: "},
        {{"word"}, 1, "Options must begin with either '-' or '--'", "Bad option: word"},
        {{"---x"}, 1, "Options must begin with either '-' or '--'", "Bad option: x"},
        {{"-i", "1", "word"}, 3, "Options must begin with either '-' or '--'", "Bad option: word"},
        {{"-v", "word"}, 2, "Option does not accept a value", "Option [-v,--verbose] takes no arguments"},
        {{"-C", "word"}, 2, "Option does not accept a value", "Option [-C] takes no arguments"},
        {{"--verbose=1"}, 1, "Option takes no arguments", "Option [-v,--verbose] takes no arguments"},
        {{"-vZ"}, 1, "Unknown option", "No such option: Z"},
        {{"-"}, 1, "Unknown option", "No such option: "},
        {{"--help=x"}, 1, "Unknown option", "No such option: help"},
        {{"--int5"}, 1, "Unknown option", "No such option: int5"},
        {{"--in"}, 1, "Unknown option", "No such option: in"},
        {{"--\"a=b\"=c"}, 1, "Unknown option", "No such option: \"a=b\"=c"}, // a quote stops the '=' scan
        {{"--int=12x"}, 1, "Trailing garbage", "Bad value '12x' for int"},
        {{"-i12x"}, 1, "Trailing garbage", "Bad value '12x' for i12x"},
    };
    for (const auto &c : cases) {
        SetUp();
        std::string err;
        EXPECT_EQ(RunLoud(c.args, err), -1) << c.args.back();
        // The index is that of the offending argument: in "-i 1 word" the option and its value
        // occupy 1 and 2, so it is 3.
        EXPECT_EQ(last, c.failing_index) << c.args.back();
        auto lines = Lines(err);
        ASSERT_GE(lines.size(), 3u) << err;
        EXPECT_EQ(lines[0], std::string("Couldn't parse options: ") + c.first);
        EXPECT_EQ(lines[1], c.second);
        EXPECT_EQ(lines[2], "Usage:");
    }
    SetUp();
    Run({"-vZ"});
    EXPECT_EQ(t.verbose, 1); // what was stored before the failure stays

    SetUp();
    std::string err;
    // A value missing at the end of the arguments has its own message, which replaces the usual
    // two lines and uses the name as typed: "i" here, "string" below.
    EXPECT_EQ(RunLoud({"-v", "-i"}, err), -1);
    EXPECT_EQ(Lines(err).at(0), "Option i requires argument");
    EXPECT_EQ(Lines(err).at(1), "Usage:");
    EXPECT_EQ(RunLoud({"--string"}, err), -1);
    EXPECT_EQ(Lines(err).at(0), "Option string requires argument");

    SetUp();
    EXPECT_EQ(Run({"-v", "word"}), -1);
    settings.silent = 1;
    ::testing::internal::CaptureStderr();
    // Silence covers the usage text too, not just the error lines.
    EXPECT_EQ(Run({"--bogus"}), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(Parser, WalkEndsAtDoubleDashAndKeepsNonOptions)
{
    // The index after "--" points at the first argument behind it, here "-i" at 3, which is left
    // unparsed.
    EXPECT_EQ(Run({"-v", "--", "-i", "7"}), 0);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(t.i, 0);

    char *positional[8] = {};
    SetUp();
    // With a place to put them, arguments that are not options are collected instead of refused,
    // including "---x", an error in the test above.
    settings.positional_args = positional;
    // A leftover count has to be reset by the parser; adding to it would give 44.
    settings.positional_count = 42;
    EXPECT_EQ(Run({"word", "---x", "-v", "--", "after"}), 0);
    EXPECT_EQ(settings.positional_count, 2);
    EXPECT_STREQ(positional[0], "word");
    EXPECT_STREQ(positional[1], "---x");
    // "after" is not collected: arguments behind "--" are left to the caller, who finds them
    // through the index.
    EXPECT_EQ(positional[2], nullptr);
    EXPECT_EQ(t.verbose, 1);
    EXPECT_EQ(last, 5);

    // Only the program name: nothing consumed, index 0.
    SetUp();
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(last, 0);

    // Parsing from argument 0.
    SetUp();
    settings.start_at_first = 1;
    // The parser is called directly because Run would put a program name in front.
    storage = {"-i3", "-v"};
    argv = {&storage[0][0], &storage[1][0], nullptr};
    EXPECT_EQ(cliopts_parse_options(table.data(), 2, argv.data(), &last, &settings), 0);
    EXPECT_EQ(t.i, 3);
    EXPECT_EQ(last, 2);

    // No table and no last-index place.
    settings.start_at_first = 0;
    storage = {"prog"};
    argv = {&storage[0][0], nullptr};
    // With nothing to parse, both the table and the place for the index may be null.
    EXPECT_EQ(cliopts_parse_options(nullptr, 1, argv.data(), nullptr, &settings), 0);
}

TEST_F(Parser, ShortClustersCountEveryLetter)
{
    // The flag's target stays at 1 however often it is given; only seen_count tells a repeated
    // option from a single one.
    EXPECT_EQ(Run({"-vC", "-v"}), 0);
    EXPECT_EQ(t.verbose, 1);
    EXPECT_EQ(t.c, 1);
    EXPECT_EQ(Row('v').seen_count, 2);
    EXPECT_EQ(Row('C').seen_count, 1);
    // Run does not rebuild the table, so this third use is added to the two from the first call.
    EXPECT_EQ(Run({"--verbose"}), 0);
    EXPECT_EQ(Row('v').seen_count, 3); // counts accumulate in the caller's table
}

// In this mode a help request makes the call return 0 with nothing printed, and the index is set
// to the argument count. Whatever follows is skipped unchecked: -i keeps its old value, and the
// unknown x after "?" is no error.
TEST_F(Parser, HelpRequestWithReturnOnHelpSkipsTheRest)
{
    settings.return_on_help = 1;
    struct Case {
        std::vector<std::string> args;
    } cases[] = {{{"-v?", "-i", "9"}}, {{"--help", "-i", "9"}}, {{"-?x", "-i", "9"}}};
    for (const auto &c : cases) {
        // Reset by hand, since SetUp would also switch return_on_help off again.
        t.i = 0;
        std::string err;
        EXPECT_EQ(RunLoud(c.args, err), 0) << c.args[0];
        EXPECT_EQ(err, "") << c.args[0];
        EXPECT_EQ(t.i, 0) << c.args[0];
        EXPECT_EQ(last, 4) << c.args[0];
    }
    // Set by "-v?" in the first case: flags ahead of the question mark in a cluster are still
    // applied.
    EXPECT_EQ(t.verbose, 1);
}

TEST_F(Parser, HelpRequestEndsTheProcess)
{
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the tests. Help is
    // printed and ends the process with 0 although the fixture asks for silence and for no exit on
    // errors.
    EXPECT_EXIT(Run({"--help"}), ::testing::ExitedWithCode(0), "^Usage:\n  prog \\[OPTIONS...\\]\n\n");
    EXPECT_EXIT(Run({"-v", "-?"}), ::testing::ExitedWithCode(0), "  -\\?  --help +this message\n$");
    settings.no_exit_on_error = 0;
    settings.silent = 0;
    EXPECT_EXIT(Run({"--bogus"}), ::testing::ExitedWithCode(1), "^Couldn't parse options: Unknown option\n");
    settings.silent = 1;
    // An error still exits with 1 when silent, but standard error has to stay empty.
    EXPECT_EXIT(Run({"--bogus"}), ::testing::ExitedWithCode(1), "^$");
}

// Halves are rounded down: 2 grows to 3 at the third value, 3 to 4 at the fourth, 4 to 6 at the
// fifth and 6 to 9 at the seventh.
TEST_F(Parser, ListsGrowByHalfWhenFullAndClear)
{
    // capacity after n appends: 2 at the first, then floor(1.5 x) when full
    const uint64_t expected_capacity[] = {2, 2, 3, 4, 6, 6, 9};
    std::vector<std::string> args;
    for (int n = 1; n <= 7; ++n) {
        args.push_back("-D");
        args.push_back("v" + std::to_string(n));
        // The argument list keeps growing from round to round while the list itself starts empty,
        // so round n makes n appends.
        SetUp();
        ASSERT_EQ(Run(args), 0);
        ASSERT_EQ(t.list.count, (uint64_t)n);
        EXPECT_EQ(t.list.capacity, expected_capacity[n - 1]) << n;
        for (int k = 0; k < n; ++k)
            EXPECT_STREQ(t.list.items[k], ("v" + std::to_string(k + 1)).c_str());
        cliopts_list_clear(&t.list);
    }
    SetUp();
    ASSERT_EQ(Run({"--list=a", "-Db", "--list", "c"}), 0);
    EXPECT_EQ(t.list.count, 3u);
    EXPECT_EQ(t.list.capacity, 3u);
    EXPECT_STREQ(t.list.items[2], "c");
    // Clearing returns its argument and leaves a list that can be filled again; a null argument is
    // returned as null.
    EXPECT_EQ(cliopts_list_clear(&t.list), &t.list);
    EXPECT_EQ(t.list.items, nullptr);
    EXPECT_EQ(t.list.count, 0u);
    EXPECT_EQ(t.list.capacity, 0u);
    ASSERT_EQ(Run({"-D", "again"}), 0); // a cleared list starts over
    EXPECT_EQ(t.list.capacity, 2u);
    EXPECT_EQ(cliopts_list_clear(nullptr), nullptr);
}

TEST_F(Parser, ManyListValuesTakeLinearRoom)
{
    std::vector<std::string> args;
    const int n = 10000;
    for (int k = 0; k < n; ++k) {
        args.push_back("-D");
        args.push_back(std::to_string(k));
    }
    ASSERT_EQ(Run(args), 0);
    ASSERT_EQ(t.list.count, (uint64_t)n);
    EXPECT_GE(t.list.capacity, (uint64_t)n);
    // Growth happens only when the list is full, that is with a capacity below n, so the result
    // cannot exceed one and a half times n: at most 15001 here.
    EXPECT_LE(t.list.capacity, (uint64_t)n * 3 / 2 + 1);
    // Steps of 997 sample values over the whole range; the final one is checked separately.
    for (int k = 0; k < n; k += 997)
        EXPECT_STREQ(t.list.items[k], std::to_string(k).c_str());
    EXPECT_STREQ(t.list.items[n - 1], std::to_string(n - 1).c_str());
}

TEST_F(Parser, RepeatedStringReleasesOnlyItsOwnCopies)
{
    // The caller's initial pointer is not the parser's to release; the first
    // copy is (the leak checker of the sanitizer build sees either fault).
    char initial[] = "default";
    // Points at an array on the stack, so releasing it would be an invalid free.
    t.str = initial;
    ASSERT_EQ(Run({"-s", "first", "--string=second"}), 0);
    ASSERT_NE(t.str, initial);
    EXPECT_STREQ(t.str, "second");
    EXPECT_STREQ(initial, "default");
}

TEST_F(Parser, MandatoryAndPositionalChecks)
{
    int r1 = 0, r2 = 0;
    // New rows go to the front because the parser stops at the closing row. That row is recognised
    // by lacking both names: the next one has short name 0 and is still a valid option.
    table.insert(table.begin(), option_entry{'R', "required", value_flag, &r1, "r", nullptr, 1, 0, 0});
    table.insert(table.begin() + 1, option_entry{0, "also", value_flag, &r2, "r", nullptr, 1, 0, 0});
    std::string err;
    // All missing options are reported, in table order, rather than just the first.
    EXPECT_EQ(RunLoud({"-v"}, err), -1);
    auto lines = Lines(err);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Required option [-R,--required] missing");
    EXPECT_EQ(lines[1], "Required option [--also] missing");
    EXPECT_EQ(lines[2], "Usage:");

    // Only the program name still runs the check.
    EXPECT_EQ(RunLoud({}, err), -1);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(Lines(err).at(0), "Required option [-R,--required] missing");

    // A parse error is followed by the missing-option reports.
    EXPECT_EQ(RunLoud({"--bogus"}, err), -1);
    lines = Lines(err);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "No such option: bogus");
    EXPECT_EQ(lines[2], "Required option [-R,--required] missing");

    // The earlier runs never saw these options, so this is the first to satisfy both rows.
    EXPECT_EQ(RunLoud({"-R", "--also"}, err), 0);
    EXPECT_EQ(err, "");

    char *positional[4] = {};
    // Rebuilding the table removes the two required rows, leaving the minimum of two positional
    // arguments as the sole check.
    SetUp();
    settings.positional_args = positional;
    settings.positional_usage = "FILE...";
    settings.positional_minimum = 2;
    EXPECT_EQ(RunLoud({"a"}, err), -1);
    lines = Lines(err);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Required arguments: FILE...");
    EXPECT_EQ(lines[1], "Usage:");
    EXPECT_EQ(lines[2], "  prog [OPTIONS...] FILE...");
    EXPECT_EQ(RunLoud({}, err), -1); // also with no argument at all
    EXPECT_EQ(Lines(err).at(0), "Required arguments: FILE...");
    EXPECT_EQ(RunLoud({"a", "b"}, err), 0);
}

TEST_F(Parser, UnknownValueKindFails)
{
    int dummy = 0;
    settings.print_defaults = 1;
    // 9 is not a known kind. It has to be handled twice: by the conversion, which fails, and by
    // the help, which shows a placeholder where the default would be.
    table.insert(table.begin(), option_entry{'k', "kind", 9, &dummy, "odd", nullptr, 0, 0, 0});
    std::string err;
    EXPECT_EQ(RunLoud({"-k", "1"}, err), -1);
    auto lines = Lines(err);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Unrecognized type 9.");
    EXPECT_EQ(lines[1], "Couldn't parse options: Unrecognized value type");
    EXPECT_EQ(lines[2], "Usage:");
    EXPECT_NE(err.find("  " + Col(" -k  --kind ") + "odd [Default=Unknown option type '9']\n"),
              std::string::npos)
        << err;
}

TEST_F(Parser, FillsSettingsAndTakesWidthFromTerminal)
{
    // With standard input not a terminal the size query fails: 80 - 3.
    int saved = dup(0);
    int null_fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(null_fd, 0);
    dup2(null_fd, 0);
    // Zero asks the parser to work out the width itself.
    settings.help_width = 0;
    int rc = Run({"-v"});
    dup2(saved, 0);
    close(saved);
    close(null_fd);
    EXPECT_EQ(rc, 0);
    // The parser writes its choices back into the caller's settings: the width, the program name
    // from the first argument and a default usage text.
    EXPECT_EQ(settings.help_width, 77);
    EXPECT_STREQ(settings.program_name, "prog");
    EXPECT_STREQ(settings.usage_args, "[OPTIONS...]");

    // Values already present are respected, so the name in the first argument is not used.
    settings.program_name = "tool";
    settings.usage_args = "[FLAGS]";
    Run({});
    EXPECT_STREQ(settings.program_name, "tool");
    EXPECT_STREQ(settings.usage_args, "[FLAGS]");
}

TEST_F(Parser, HelpShowsDefaultsByKind)
{
    settings.print_defaults = 1;
    settings.description = "Does things.";
    settings.program_name = "tool";
    // This run only loads the targets. The failing run later on prints the help, and the defaults
    // it shows are these stored values.
    ASSERT_EQ(Run({"-i", "-3", "-u", "7", "-l", "18446744073709551614", "-H", "ab", "-s", "abc", "-f", "1.254",
                   "-v", "-D", "x", "-D", "y"}),
              0);
    int mandatory = 0;
    // Inserted just before the closing row, so they are listed last. The mandatory option gets no
    // default and a "missing" line, and the hidden one does not appear at all.
    table.insert(table.end() - 1, option_entry{'M', "must", value_flag, &mandatory, "needed", nullptr, 1, 0, 0});
    table.insert(table.end() - 1, option_entry{'Q', "quiet", value_flag, &mandatory, "hidden", nullptr, 0, 1, 0});
    std::string err;
    EXPECT_EQ(RunLoud({"--bogus"}, err), -1);
    auto col = Col;
    std::string expected = "Couldn't parse options: Unknown option\n"
                           "No such option: bogus\n"
                           "Required option [-M,--must] missing\n"
                           "Usage:\n"
                           "  tool [OPTIONS...]\n"
                           "\n"
                           "Does things.\n"
                           "  " + col(" -i  --int ") + "an int [Default=-3]\n"
                           "  " + col(" -u  --unsigned ") + "an unsigned [Default=7]\n"
                           "  " + col(" -l  --ull ") + "a 64-bit [Default=18446744073709551614]\n"
                           "  " + col(" -H  --hex ") + "a hex [Default=0xab]\n"
                           "  " + col(" -s  --string ") + "a string [Default='abc']\n"
                           "  " + col(" -f  --float ") + "a float [Default=1.25]\n"
                           "  " + col(" -v  --verbose ") + "a flag [Default=TRUE]\n"
                           "  " + col(" -C ") + " [Default=FALSE]\n"
                           "  " + col(" -D  --list ") + "a list [Default='x', 'y']\n"
                           "  " + col(" -M  --must ") + "needed\n"
                           "  " + col(" -?  --help ") + "this message\n";
    // The entire output is compared, so an extra line, such as one for the hidden option, would
    // fail the test.
    EXPECT_EQ(err, expected);

    // Without defaults, and a null string shows empty quotes.
    SetUp();
    settings.print_defaults = 0;
    EXPECT_EQ(RunLoud({"--bogus"}, err), -1);
    EXPECT_NE(err.find("  " + col(" -s  --string ") + "a string\n"), std::string::npos) << err;
    settings.print_defaults = 1;
    EXPECT_EQ(RunLoud({"--bogus"}, err), -1);
    EXPECT_NE(err.find("  " + col(" -s  --string ") + "a string [Default='']\n"), std::string::npos) << err;
    EXPECT_NE(err.find("  " + col(" -D  --list ") + "a list [Default=]\n"), std::string::npos) << err;
}

TEST_F(Parser, HelpWrapsAndStaysInItsBuffer)
{
    int flag = 0;
    // 24 columns of text per line at width 60: from column 36 up to 59.
    table = {
        {'w', "wrap", value_flag, &flag, "aaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb cc", nullptr, 0, 0, 0},
        {0, nullptr, 0, nullptr, nullptr, nullptr, 0, 0, 0},
    };
    settings.help_width = 60;
    std::string err;
    EXPECT_EQ(RunLoud({"--bogus"}, err), -1);
    // Continuation lines start under the text: two blanks plus the 35 columns.
    const std::string indent(37, ' ');
    // The 12 characters of the option columns and 23 blanks make 35. "aaaa " and 19 letters then
    // fill the 24 columns, and the "-" comes on top of them.
    EXPECT_NE(err.find("  " + std::string(" -w  --wrap ") + std::string(23, ' ') +
                       "aaaa bbbbbbbbbbbbbbbbbbb-\n" + indent + "bbbbbbbbbbbbbbbbb cc\n"),
              std::string::npos)
        << err;

    // A width that leaves no room after the columns falls back to 77.
    std::string long_help(200, 'x');
    table[0].help_text = long_help.c_str();
    // The text starts at counter 36, so width 36 leaves no column, the same as 1 and -3. The
    // fallback to 77 gives 77 - 36 = 41 characters a line.
    for (int width : {1, 36, -3}) {
        settings.help_width = width;
        EXPECT_EQ(RunLoud({"--bogus"}, err), -1);
        std::string first = "  " + std::string(" -w  --wrap ") + std::string(23, ' ') + std::string(41, 'x') + "-\n";
        EXPECT_NE(err.find(first + indent + std::string(41, 'x') + "-\n"), std::string::npos) << width;
    }

    // Columns wider than 77: the text is not wrapped at all.
    std::string long_name(90, 'n');
    // With a 90-character name even the fallback width has no room left for the text, so wrapping
    // is given up.
    table[0].long_name = long_name.c_str();
    table[0].help_text = "short help text";
    settings.help_width = 1;
    EXPECT_EQ(RunLoud({"--bogus"}, err), -1);
    EXPECT_NE(err.find("   -w  --" + long_name + " short help text\n"), std::string::npos) << err;

    // A help text whose breaks overflow the 1024-character line is cut.
    std::string huge(5000, 'y');
    table[0].long_name = "wrap";
    table[0].help_text = huge.c_str();
    // Width 40 leaves 4 characters a line, and a break adds "-", a newline and 37 blanks. The
    // 1024-character buffer is therefore used up long before the 5000 letters are.
    settings.help_width = 40;
    settings.print_defaults = 1;
    EXPECT_EQ(RunLoud({"--bogus"}, err), -1);
    auto lines = Lines(err);
    size_t row_chars = 0;
    bool in_row = false;
    for (const auto &line : lines) {
        // The row covers several lines, so it is measured from the line that names the option up
        // to the help row after it.
        if (line.rfind("   -w  --wrap", 0) == 0)
            in_row = true;
        else if (in_row && line.rfind("   -?", 0) == 0)
            in_row = false;
        if (in_row)
            row_chars += line.size() + 1;
    }
    // two blanks, the line cut at 1023 characters, " [Default=FALSE]" and a LF
    EXPECT_EQ(row_chars, 2u + 1023u + 16u + 1u);
}

// An argument beyond 4095 characters fails before it is stored, whether it is a name, an attached
// value, a separate value or a plain word. Names in the report are cut: "s" and 4094 letters make
// up the 4095 that fit.
TEST_F(Parser, OverlongArgumentsAreRejected)
{
    const std::string big(10000, 'a');
    char *positional[4] = {};
    struct Case {
        std::vector<std::string> args;
        std::string second_prefix;
    } cases[] = {
        {{"--" + big}, "Bad option: aaaa"},
        {{"-" + big}, "Bad option: aaaa"},
        {{"--string=" + big}, "Bad option: string"},
        {{"-s" + big}, "Bad option: s" + std::string(4094, 'a')},
        {{"-s", big}, "Bad option: s"},
        {{"-D", big}, "Bad option: D"},
        {{big}, "Bad option: aaaa"},
    };
    // Collecting positional arguments must not lift the limit, which matters for the last case,
    // where the long word would otherwise be collected.
    for (bool with_positional : {false, true}) {
        for (const auto &c : cases) {
            SetUp();
            settings.help_width = 1;
            if (with_positional)
                settings.positional_args = positional;
            std::string err;
            EXPECT_EQ(RunLoud(c.args, err), -1) << c.args[0].substr(0, 12);
            auto lines = Lines(err);
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[0], "Couldn't parse options: Argument too long");
            EXPECT_EQ(lines[1].rfind(c.second_prefix, 0), 0u) << lines[1].substr(0, 40);
            EXPECT_LE(lines[1].size(), std::string("Bad option: ").size() + 4095);
            // Neither the string nor the list may hold a shortened copy of the refused text.
            EXPECT_EQ(t.str, nullptr);
            EXPECT_EQ(t.list.count, 0u);
        }
    }
    // The largest texts that fit are taken.
    SetUp();
    // Exactly at the limit: 4095 characters pass through both the string and the list kind, and
    // the string comes back whole.
    const std::string fits(4095, 'b');
    ASSERT_EQ(Run({"-s", fits, "-D", fits}), 0);
    EXPECT_EQ(std::string(t.str), fits);
    ASSERT_EQ(t.list.count, 1u);
}

} // namespace
