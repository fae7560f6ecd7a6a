// develop-profile and c-profile run as subprocesses: exit statuses, and their
// outputs appearing all together or not at all.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1; // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same here.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// program runs. The parent directory must exist.
void Spill(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every file below dir with its content.
std::map<std::string, std::string> Tree(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    if (!fs::exists(dir))
        return files;
    // Keys are paths relative to dir and directories count as entries too, so comparing two maps
    // with == catches added, removed and changed files at once.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files[fs::relative(entry.path(), dir).string()] = entry.is_directory() ? "<dir>" : Slurp(entry.path());
    return files;
}

// Gives each test an empty scratch directory and a way to run a program through the shell with its
// exit status and both output streams captured.
class Examples : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep tests running in parallel apart. Anything left by an
        // earlier process with the same id is removed before use.
        dir = fs::temp_directory_path() / ("examples_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Arguments are wrapped in single quotes, so they may hold blanks but no single quote. The
    // program path goes in unquoted. Standard input is /dev/null, so a program that reads it meets
    // end of file instead of waiting.
    Outcome Run(const std::string& program, const std::vector<std::string>& args)
    {
        std::string command = program;
        for (const auto& a : args)
            command += " '" + a + "'";
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        command += " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        Outcome o;
        // The status is the shell's. A program killed by a signal may show up as 128 plus the
        // signal number, or as -1; neither can match the 0, 1 or 2 the tests expect.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = Slurp(out);
        o.err = Slurp(err);
        // The capture files lie inside dir, so they are removed before a test lists that
        // directory.
        fs::remove(out);
        fs::remove(err);
        return o;
    }
};

const std::string developProfile = DEVELOP_PROFILE_PATH;
const std::string cProfile = C_PROFILE_PATH;

} // namespace

TEST_F(Examples, HelpAndBadArguments)
{
    // Each row needs at least one argument, because the failure messages print args[0].
    const struct {
        std::string program;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {developProfile, {"--help"}, 0}, {developProfile, {"-h"}, 0},      {cProfile, {"--help"}, 0},
        {cProfile, {"-h"}, 0},           {developProfile, {"--bogus"}, 2}, {developProfile, {"a.json", "b.json"}, 2},
        {developProfile, {"--out"}, 2},  {cProfile, {"--bogus"}, 2},       {cProfile, {"--out"}, 2},
    };
    for (const auto& c : cases) {
        const Outcome o = Run(c.program, c.args);
        // Requested help belongs on standard output and a usage error on standard error; the other
        // stream must stay empty.
        const std::string& usage = c.status == 0 ? o.out : o.err;
        EXPECT_EQ(o.status, c.status) << c.program << " " << c.args[0];
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(usage.rfind("usage: ", 0), 0u) << c.program << " " << c.args[0] << ": " << usage;
        EXPECT_EQ((c.status == 0 ? o.err : o.out), "") << c.program << " " << c.args[0];
    }
    EXPECT_TRUE(Tree(dir).empty());
}

TEST_F(Examples, FailedRunsLeaveTheEarlierFilesAlone)
{
    const fs::path out = dir / "out";
    ASSERT_EQ(Run(developProfile, {"--out", out.string()}).status, 0);
    const auto before = Tree(out);
    // ASSERT stops the test here, as the comparisons below mean nothing without a complete first
    // set of outputs.
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(before.at("stream_image.bin").size(), 32768u);

    // The first text breaks off in mid-object, the second is valid JSON with a number for enabled,
    // and the third parses but enables no channel. The first two expect status 2, the last status
    // 1.
    Spill(dir / "malformed.json", "{\"duplex\": ");
    Spill(dir / "mistyped.json", "{\"rxChannel1\": {\"enabled\": 1}}");
    Spill(dir / "no_channels.json", "{\"deviceClockInput_kHz\": 38400}");
    const struct {
        std::string blueprint;
        int status;
        std::string errorLine; // a whole line of standard error
    } cases[] = {
        {(dir / "missing.json").string(), 2, ""},
        {(dir / "malformed.json").string(), 2, ""},
        {(dir / "mistyped.json").string(), 2, ""},
        {(dir / "no_channels.json").string(), 1, "At least one channel needs to be enabled."},
    };
    for (const auto& c : cases) {
        const Outcome o = Run(developProfile, {c.blueprint, "--out", out.string()});
        EXPECT_EQ(o.status, c.status) << c.blueprint << "\n" << o.err;
        // Names and contents are both compared, so a leftover temporary file fails this as surely
        // as a changed output.
        EXPECT_EQ(Tree(out), before) << c.blueprint;
        if (!c.errorLine.empty()) {
            // The core's message on a line of its own, after its location prefix.
            std::istringstream lines(o.err);
            bool found = false;
            // A line matches when it starts with "ERROR: In " and ends with errorLine. The size
            // test comes before compare, because otherwise the subtraction could wrap around on a
            // short line.
            for (std::string line; std::getline(lines, line);)
                found = found || (line.rfind("ERROR: In ", 0) == 0 && line.size() > c.errorLine.size() &&
                                  line.compare(line.size() - c.errorLine.size(), c.errorLine.size(), c.errorLine) == 0);
            EXPECT_TRUE(found) << o.err;
        }
    }
    // The type error says where it is.
    const Outcome o = Run(developProfile, {(dir / "mistyped.json").string(), "--out", out.string()});
    EXPECT_NE(o.err.find("rxChannel1.enabled"), std::string::npos) << o.err;
}

TEST_F(Examples, AnOutputThatCannotBeWrittenLeavesNoneOfThem)
{
    // A directory where the stream image belongs: the profile, written first,
    // must not stay behind.
    const struct {
        std::string program;
        std::string blocked;
        std::vector<std::string> others;
    } cases[] = {
        {developProfile, "stream_image.bin", {"profile.json", "templateSettings.json"}},
        {developProfile, "profile.json", {"stream_image.bin", "templateSettings.json"}},
        {cProfile, "iio_stream_image.bin", {"iio_profile.json"}},
    };
    for (const auto& c : cases) {
        const fs::path out = dir / "blocked";
        fs::remove_all(out);
        fs::create_directories(out / c.blocked);
        // The file inside keeps the blocking directory from being removed as an empty one or
        // replaced by a rename.
        Spill(out / c.blocked / "keep", "x");
        const Outcome o = Run(c.program, {"--out", out.string()});
        EXPECT_EQ(o.status, 2) << c.program << " " << c.blocked << "\n" << o.err;
        const auto files = Tree(out);
        EXPECT_EQ(files.size(), 2u) << c.program << " " << c.blocked; // the blocking directory and its file
        EXPECT_EQ(files.count(c.blocked + "/keep"), 1u);
    }

    // An output directory that cannot be made.
    Spill(dir / "plain", "x");
    // plain is a regular file, so no directory can be created below it. Its content must also
    // survive the attempt.
    for (const std::string& program : {developProfile, cProfile}) {
        EXPECT_EQ(Run(program, {"--out", (dir / "plain" / "out").string()}).status, 2) << program;
        EXPECT_EQ(Slurp(dir / "plain"), "x");
    }
}

TEST_F(Examples, SuccessfulRunsReplaceTheirFilesAndLeaveNoTemporaries)
{
    const fs::path out = dir / "out";
    fs::create_directories(out);
    // These are the outputs of both programs, three from the first and two from the second, with
    // no name in common. A total of five afterwards therefore means nothing extra was left behind.
    for (const char* name : {"profile.json", "stream_image.bin", "templateSettings.json", "iio_profile.json",
                             "iio_stream_image.bin"})
        Spill(out / name, "stale");
    ASSERT_EQ(Run(developProfile, {"--out", out.string()}).status, 0);
    ASSERT_EQ(Run(cProfile, {"--out", out.string()}).status, 0);
    const auto files = Tree(out);
    EXPECT_EQ(files.size(), 5u);
    for (const auto& [name, content] : files)
        EXPECT_NE(content, "stale") << name;
    // Both programs must arrive at the same image from their defaults, byte for byte.
    EXPECT_EQ(files.at("stream_image.bin"), files.at("iio_stream_image.bin"));
    EXPECT_EQ(files.at("profile.json").substr(0, 12), "{\n  \"clocks\"");
    // Files get the mode a plain create gives them, not a temporary file's.
    const auto perms = fs::status(out / "profile.json").permissions();
    EXPECT_NE(perms & fs::perms::owner_read, fs::perms::none);
    // Temporary files made by mkstemp have mode 0600, without group read. This expects a umask
    // that leaves that bit, such as 022, which gives 0644.
    EXPECT_NE(perms & fs::perms::group_read, fs::perms::none);
}
