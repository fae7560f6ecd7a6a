/*
 * Checks the settings that fill in stream templates, and how they are saved to and loaded from
 * JSON. Each setter stores a value and also rewrites its tokens in a dictionary, which the
 * template replacement then reads, so tests compare both sides. Flags own a pair of tokens with
 * opposite meaning, and delays own one token holding upper-case hex. File tests work in a
 * temporary directory created and removed around each test, and they build faulty input by editing
 * the default JSON text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "streamgen/TalvikSettings.h"

using namespace Corvane::StreamGen;

namespace {

// Numbers are decimal here but hexadecimal in the tokens: 33518 is 82EE and 184 is B8. The
// comparison with a saved file is exact, so key order, indentation and the final newline all
// matter.
const char* const defaultJson = "{\n"
                                "    \"Delay_1us\": 184,\n"
                                "    \"Delay_80ns\": 15,\n"
                                "    \"LdoPowerUpWait\": 32968,\n"
                                "    \"Pll1LockWait\": 33518,\n"
                                "    \"Pll2LockWait\": 33518,\n"
                                "    \"PllPhaseSyncWait\": 32968,\n"
                                "    \"Rx1A\": false,\n"
                                "    \"Rx1IntLo\": false,\n"
                                "    \"Rx2A\": false,\n"
                                "    \"Rx2IntLo\": false,\n"
                                "    \"Tx1FMDM\": false,\n"
                                "    \"Tx1IntLo\": false,\n"
                                "    \"Tx2FMDM\": false,\n"
                                "    \"Tx2IntLo\": false\n"
                                "}\n";

// The process id in the name keeps test programs that run at the same time out of each other's
// files.
class SettingsFiles : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sg_settings_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Returns the path so that a call can stand directly inside loadSettings. The temporary stream
    // is closed at the end of its statement, so the text is on file before the path is used.
    std::string write(const std::string& name, const std::string& text)
    {
        std::string p = (dir / name).string();
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static std::string read(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

// Replaces the value of one key and returns the edited copy. The key must occur in the text in the
// "key": value form. The extra 4 skips two quotes, the colon and the space, so for Rx1A the value
// starts 8 characters after the opening quote. Stopping at a comma or newline also covers the last
// entry, which has no comma. Passing an earlier result as text stacks several edits.
std::string withValue(const std::string& key, const std::string& value, std::string text = defaultJson)
{
    size_t k = text.find("\"" + key + "\": ");
    size_t v = k + key.size() + 4;
    size_t end = text.find_first_of(",\n", v);
    return text.replace(v, end - v, value);
}

} // namespace

TEST(TalvikSettings, DefaultDictionary)
{
    TalvikSettings s;
    // A flag that is off puts # in its If token and nothing in its IfNo token. Eight flags with
    // two tokens each and six numbers make 22 entries.
    TokenDict expected = {
        {"$IfTx1IntLo$", "#"}, {"$IfNoTx1IntLo$", ""}, {"$IfTx1FMDM$", "#"}, {"$IfNoTx1FMDM$", ""},
        {"$IfTx2IntLo$", "#"}, {"$IfNoTx2IntLo$", ""}, {"$IfTx2FMDM$", "#"}, {"$IfNoTx2FMDM$", ""},
        {"$IfRx1IntLo$", "#"}, {"$IfNoRx1IntLo$", ""}, {"$IfRx1A$", "#"},    {"$IfNoRx1A$", ""},
        {"$IfRx2IntLo$", "#"}, {"$IfNoRx2IntLo$", ""}, {"$IfRx2A$", "#"},    {"$IfNoRx2A$", ""},
        {"$Pll1LockWait$", "82EE"}, {"$Pll2LockWait$", "82EE"}, {"$PllPhaseSyncWait$", "80C8"},
        {"$LdoPowerUpWait$", "80C8"}, {"$Delay_80ns$", "F"}, {"$Delay_1us$", "B8"},
    };
    EXPECT_EQ(s.tokenReplace()->dict(), expected);
    EXPECT_EQ(s.pll1LockWait(), 0x82EE);
    EXPECT_EQ(s.delay_1us(), 184);
}

TEST(TalvikSettings, SettersRewriteTheirTokens)
{
    TalvikSettings s;
    EXPECT_EQ(s.replaceTemplateTokens("$IfTx1IntLo$ CONDCALL 02"), "# CONDCALL 02");
    s.tx1IntLo(true);
    // Setting the same value twice must neither add entries nor change the text; the size check
    // below still expects 22.
    s.tx1IntLo(true);
    EXPECT_EQ(s.replaceTemplateTokens("$IfTx1IntLo$ CONDCALL 02"), " CONDCALL 02");
    EXPECT_EQ(s.replaceTemplateTokens("$IfNoTx1IntLo$ CALL 1"), "# CALL 1");
    EXPECT_EQ(s.tokenReplace()->dict().size(), 22u);
    s.pll1LockWait(0);
    EXPECT_EQ(s.replaceTemplateTokens("WAIT $Pll1LockWait$"), "WAIT 0");
    // Hex text has no leading zeros, so 0x00AB becomes AB. A token that is not in the dictionary
    // stays in the line as it is.
    s.pll1LockWait(0x00AB);
    EXPECT_EQ(s.replaceTemplateTokens("WAIT $Pll1LockWait$ $Unknown$"), "WAIT AB $Unknown$");
    s.rx2A(true);
    s.delay_80ns(0x1234);
    // The two adjoining tokens each have their own pair of $ signs, so the $$ between them must
    // not confuse the replacement.
    EXPECT_EQ(s.replaceTemplateTokens("$IfRx2A$WAIT $Delay_80ns$$IfNoRx2A$"), "WAIT 1234#");
}

TEST(TokenReplace, DictionaryOperations)
{
    TokenReplace t;
    t.dictEmplace("Foo", "1");
    t.dictEmplace("Foo", "2"); // an existing entry keeps its text
    EXPECT_EQ(t.dict().at("Foo"), "1");
    // The entry is stored as Foo but matches $Foo$ in the text, and both $ signs go with it. The
    // bare Foo at the end is left alone.
    EXPECT_EQ(t.replaceTokens("a $Foo$ b Foo"), "a 1 b Foo");
    std::string text = "x$y$";
    // A symbol with only its leading $ still takes the closing one along: $y matches $y$, so no
    // stray $ remains. The string passed in is itself changed.
    EXPECT_EQ(t.substituteSymbol(text, "$y", "Z"), "xZ");
    EXPECT_EQ(text, "xZ");
    text = "a$b";
    EXPECT_EQ(t.substituteSymbol(text, "", "S"), "aSb");
    t.dictErase("Foo");
    EXPECT_TRUE(t.dict().empty());
    EXPECT_THROW(t.generateStreamFile("x"), std::invalid_argument);
    EXPECT_THROW(t.deleteStreamFile(), std::invalid_argument);
}

TEST(TalvikSettings, BaseAssignmentSharesTheDictionary)
{
    TalvikSettings a, b;
    StreamSettings& base = b;
    // Assigning through the base reference makes both objects use the same dictionary but does not
    // copy the flags of the derived class. A later setter call on a therefore changes the text b
    // produces, while b.rx1A() stays false.
    base = a;
    EXPECT_EQ(a.tokenReplace(), b.tokenReplace());
    a.rx1A(true);
    EXPECT_EQ(b.replaceTemplateTokens("$IfRx1A$X"), "X");
    EXPECT_FALSE(b.rx1A());
    auto before = b.tokenReplace();
    base = b; // self-assignment changes nothing
    EXPECT_EQ(b.tokenReplace(), before);
}

TEST_F(SettingsFiles, SaveWritesTheFixedTextAndLoadRestoresIt)
{
    TalvikSettings def;
    std::string p = (dir / "templateSettings.json").string();
    def.saveSettings(p);
    EXPECT_EQ(read(p), defaultJson);

    TalvikSettings s;
    s.tx1IntLo(true);
    s.rx2A(true);
    s.pll2LockWait(1);
    s.delay_1us(2);
    s.saveSettings(p);
    TalvikSettings back;
    back.loadSettings(p);
    EXPECT_TRUE(back.tx1IntLo());
    EXPECT_FALSE(back.tx1FMDM());
    EXPECT_TRUE(back.rx2A());
    EXPECT_EQ(back.pll2LockWait(), 1);
    EXPECT_EQ(back.delay_1us(), 2);
    EXPECT_EQ(back.pll1LockWait(), 0x82EE);
    // Comparing the dictionaries shows that loading also updates the tokens, not just the stored
    // values.
    EXPECT_EQ(back.tokenReplace()->dict(), s.tokenReplace()->dict());

    // Loading the default text puts every field back.
    back.loadSettings(write("def.json", defaultJson));
    EXPECT_FALSE(back.tx1IntLo());
    EXPECT_FALSE(back.rx2A());
    EXPECT_EQ(back.pll2LockWait(), 0x82EE);
    EXPECT_EQ(back.delay_1us(), 184);
    EXPECT_EQ(back.tokenReplace()->dict(), def.tokenReplace()->dict());
}

TEST_F(SettingsFiles, SaveToAnUnwritablePathFails)
{
    TalvikSettings s;
    // The parent directories do not exist, and saving has to fail instead of creating them.
    std::string p = (dir / "no" / "such" / "dir" / "x.json").string();
    try {
        s.saveSettings(p);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(p), std::string::npos);
    }
}

TEST_F(SettingsFiles, LoadValues)
{
    TalvikSettings s;
    // Numbers are reduced to 16 bits rather than refused: 65541 - 65536 leaves 5, and -1 becomes
    // 0xFFFF. A boolean is accepted as a number, so true gives 1.
    s.loadSettings(write("a.json", withValue("Delay_1us", "65541")));
    EXPECT_EQ(s.delay_1us(), 5);
    s.loadSettings(write("b.json", withValue("Delay_80ns", "-1")));
    EXPECT_EQ(s.delay_80ns(), 0xFFFF);
    s.loadSettings(write("c.json", withValue("Delay_80ns", "true")));
    EXPECT_EQ(s.delay_80ns(), 1);
}

TEST_F(SettingsFiles, LoadErrors)
{
    TalvikSettings s;
    try {
        s.loadSettings((dir / "missing.json").string());
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Can't open template file!");
    }
    EXPECT_THROW(s.loadSettings(""), nlohmann::json::type_error);
    // The kind of exception depends on the step that fails. Text that is not strict JSON, such as
    // a // comment, gives parse_error, and a string in place of a number gives type_error. A
    // fraction or a missing key gives std::invalid_argument, which the JSON exceptions do not
    // derive from.
    EXPECT_THROW(s.loadSettings(write("bad.json", "{ // c\n}")), nlohmann::json::parse_error);
    EXPECT_THROW(s.loadSettings(write("str.json", withValue("Delay_1us", "\"5\""))), nlohmann::json::type_error);
    EXPECT_THROW(s.loadSettings(write("flt.json", withValue("Delay_1us", "1.5"))), std::invalid_argument);
    std::string missing = defaultJson;
    // Removing the whole line, comma included, keeps the text valid JSON, so the missing key is
    // the only thing wrong with it.
    missing.erase(missing.find("    \"Rx2A\""), std::string("    \"Rx2A\": false,\n").size());
    EXPECT_THROW(s.loadSettings(write("miss.json", missing)), std::invalid_argument);

    // A wrong type stops the load; the keys before it in the fixed order are applied.
    TalvikSettings t;
    // The conversion works one way only: a flag does not accept the number 1, though a number
    // accepts true.
    std::string text = withValue("Rx1A", "1");
    for (const char* k : {"Tx1IntLo", "Tx1FMDM", "Tx2IntLo", "Tx2FMDM", "Rx1IntLo", "Rx2A"})
        text = withValue(k, "true", text);
    // A failed load is not rolled back. Rx1A comes after Rx1IntLo and before Rx2A in the loading
    // order, so the first five flags are already set when it throws and Rx2A keeps its default.
    // That order is not the alphabetical one of the file, where Rx1A precedes the other flags.
    EXPECT_THROW(t.loadSettings(write("rx1a.json", text)), nlohmann::json::type_error);
    EXPECT_TRUE(t.tx1IntLo());
    EXPECT_TRUE(t.tx1FMDM());
    EXPECT_TRUE(t.tx2IntLo());
    EXPECT_TRUE(t.tx2FMDM());
    EXPECT_TRUE(t.rx1IntLo());
    EXPECT_FALSE(t.rx2A());
}
