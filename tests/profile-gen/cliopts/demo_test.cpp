// The demonstration program run as a subprocess, standard input from /dev/null
// so that the terminal query fails and the help width is 77.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef CLIOPTS_DEMO_PATH
#error "CLIOPTS_DEMO_PATH must name the cliopts-demo executable"
#endif

namespace {

// What one run of the program left behind. The two output streams are kept apart because the tests
// also check that the unused one is empty.
struct Outcome {
    int status = -1; // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Reads a whole file unchanged; a file that cannot be opened yields an empty string.
std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program with its output redirected to two temporary files. Files, unlike pipes, cannot
// fill up and block the child, so the parent can simply wait and read afterwards.
Outcome RunDemo(const std::vector<std::string> &args)
{
    // mkstemp overwrites the X characters with the name it chose, so these have to be writable
    // arrays, and they hold the real paths later on.
    char out_name[] = "/tmp/cliopts_demo_outXXXXXX";
    char err_name[] = "/tmp/cliopts_demo_errXXXXXX";
    int out_fd = mkstemp(out_name);
    int err_fd = mkstemp(err_name);
    Outcome result;
    if (out_fd < 0 || err_fd < 0)
        return result;
    // The strings are completed, program name included, before pointers into them are taken; a
    // later insertion could move them.
    std::vector<std::string> storage = args;
    storage.insert(storage.begin(), "cliopts-demo");
    std::vector<char *> argv;
    for (auto &a : storage)
        argv.push_back(&a[0]);
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        execv(CLIOPTS_DEMO_PATH, argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stream buffers copied
        // from the test process, and 127 then appears as the status.
        _exit(127);
    }
    int wstatus = 0;
    // The files are complete only once the child has ended, so the wait has to come before the
    // reading.
    waitpid(pid, &wstatus, 0);
    close(out_fd);
    close(err_fd);
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    result.out = Slurp(out_name);
    result.err = Slurp(err_name);
    unlink(out_name);
    unlink(err_name);
    return result;
}

// The help of the demonstration table at width 77. Each row is two blanks and
// its option columns padded to 35 characters, so help texts begin after 37
// characters; the complicated option's text runs from counter 36 to 76 (41
// characters a line), breaks with "-" inside words, drops a blank at a break,
// and continues after 37 blanks.
const std::string kHelp =
    "Usage:\n"
    "  cliopts-demo [OPTIONS...]\n"
    "\n"
    "   -i  --int  <INT>                  A simple integer [Default=0]\n"
    "   -u  --unsigned                    An unsigned value [Default=0]\n"
    "   -s  --string                      a string [Default='']\n"
    "   -H  --hex                         Hexadecimal Value [Default=0x0]\n"
    "   -v  --verbose                     a boolean [Default=FALSE]\n"
    "       --long-option                 Long option [Default=TRUE]\n"
    "   -C                                 [Default=FALSE]\n"
    "   -R  --required                    required\n"
    "   -X  --complicated-option          This is a very long help text for a compl-\n"
    "                                     icated option. You may ask why do we need\n"
    "                                     such complicated options, well the answe-\n"
    "                                     r may be, for example, that we need to te-\n"
    "                                     st it; or [Default=FALSE]\n"
    "   -D  --list                        OPTIONS [Default=]\n"
    "   -?  --help                        this message\n";

// Counts are passed in the order of the option table. An option without a short name shows as "-"
// and one without a long name as an empty text after the comma.
std::string CountLines(int i, int u, int s, int H, int v, int lo, int C, int R, int X, int D)
{
    // With one-digit counts the text takes 328 characters; longer output would be cut by snprintf.
    char buf[512];
    snprintf(buf, sizeof buf,
             "Option [i,int] found %d times\n"
             "Option [u,unsigned] found %d times\n"
             "Option [s,string] found %d times\n"
             "Option [H,hex] found %d times\n"
             "Option [v,verbose] found %d times\n"
             "Option [-,long-option] found %d times\n"
             "Option [C,] found %d times\n"
             "Option [R,required] found %d times\n"
             "Option [X,complicated-option] found %d times\n"
             "Option [D,list] found %d times\n",
             i, u, s, H, v, lo, C, R, X, D);
    return buf;
}

TEST(CliOptsDemo, HelpLayoutAtWidth77)
{
    // The required -R is absent, yet the status is 0: a help request ends the program before
    // missing options are checked. The help goes to standard error.
    Outcome r = RunDemo({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kHelp);

    // Column arithmetic behind the expected text.
    std::istringstream in(kHelp);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("   -i", 0) == 0) {
            EXPECT_EQ(line.find("A simple integer"), 37u);
        }
        if (line.rfind("   -X", 0) == 0) {
            // 37 columns before the text, 41 characters of text and the "-" of the broken word
            // make 79.
            EXPECT_EQ(line.size(), 37u + 41u + 1u);
        }
    }

    // Defaults are the values at the moment the help is printed, so the -v handled just before
    // shows up as TRUE.
    r = RunDemo({"-v", "-?"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("\n   -v  --verbose                     a boolean [Default=TRUE]\n"), std::string::npos)
        << r.err;
}

TEST(CliOptsDemo, NoArgumentsMissesTheRequiredOption)
{
    Outcome r = RunDemo({});
    // The arguments themselves parsed without error, hence no "Couldn't parse options" line before
    // the report.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Required option [-R,--required] missing\n" + kHelp);
}

TEST(CliOptsDemo, PrintsWhatItFound)
{
    Outcome r = RunDemo({"-R", "-D", "a", "-D", "b"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Five arguments follow the program name, so the rest begins at index 6, past the last one,
    // and the parentheses stay empty.
    EXPECT_EQ(r.out, CountLines(0, 0, 0, 0, 0, 0, 0, 1, 0, 2) +
                         "Boolean value: 0\n"
                         "Have value list:\n"
                         "  a\n"
                         "  b\n"
                         "Rest arguments begin at 6 () \n");

    // Mixes the value forms: after "=", as the next argument and attached to the letter. "-12" is
    // taken as the value of -i, and -vCR counts for three options. "--" has index 9, so the rest
    // begins at 10.
    r = RunDemo({"--string=text", "-i", "-12", "-u7", "--hex", "0x1F", "-vCR", "--long-option", "--", "rest", "x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Have string: text\n"
                     "Have integer -12\n"
                     "Have unsigned: 7\n"
                     "Have hex: 1f\n" +
                         CountLines(1, 1, 1, 1, 1, 1, 1, 1, 0, 0) +
                         "Boolean value: 1\n"
                         "Rest arguments begin at 10 (rest) \n");
}

TEST(CliOptsDemo, ErrorsEndWithStatusOne)
{
    // The report is the exact start of standard error. A missing -R adds its own line after the
    // parse error, and an absent value is reported without the "Couldn't parse options" line.
    struct Case {
        std::vector<std::string> args;
        std::string report;
    } cases[] = {
        {{"-R", "stray"}, "Couldn't parse options: Option does not accept a value\n"
                          "Option [-R,--required] takes no arguments\n"},
        {{"--long-option", "stray"}, "Couldn't parse options: Option does not accept a value\n"
                                     "Option [--long-option] takes no arguments\n"
                                     "Required option [-R,--required] missing\n"},
        {{"-R", "-i", "4294967296"}, "Couldn't parse options: Value too large\n"
                                     "Bad value '4294967296' for i\n"},
        {{"-R", "-i"}, "Option i requires argument\n"},
    };
    for (const auto &c : cases) {
        Outcome r = RunDemo(c.args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_EQ(r.out, "") << c.args.back();
        ASSERT_GE(r.err.size(), c.report.size());
        EXPECT_EQ(r.err.substr(0, c.report.size()), c.report);
        // The help has to follow directly, which rules out further report lines between.
        EXPECT_EQ(r.err.substr(c.report.size(), 7), "Usage:\n") << r.err;
    }
}

} // namespace
