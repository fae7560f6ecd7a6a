// The one-scan token substitution against a plain entry-by-entry
// substitution (each entry in the dictionary's order replaced through the
// whole text, the search resuming behind each insertion), above all on texts
// where tokens touch, overlap or are formed by an earlier substitution.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "streamgen/StreamSettings.h"
#include "streamgen/TalvikSettings.h"

using namespace Corvane::StreamGen;

namespace {

std::string entryByEntry(std::string text, const TokenDict& dict)
{
    for (const auto& [token, replacement] : dict) {
        std::string word = token.empty() ? "$" : token;
        if (!token.empty() && token.front() != '$')
            word.insert(0, "$");
        if (!token.empty() && token.back() != '$')
            word += '$';
        std::string out;
        size_t from = 0;
        for (size_t at; (at = text.find(word, from)) != std::string::npos; from = at + word.size())
            out += text.substr(from, at - from) + replacement;
        text = out + text.substr(from);
    }
    return text;
}

void expectSameAsEntryByEntry(const TokenReplace& t, const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string expected = entryByEntry(text, t.dict());
        EXPECT_EQ(t.replaceTokens(text), expected);
        std::string buffer = "stale";
        EXPECT_EQ(std::string(t.replaceTokens(std::string_view(text), buffer)), expected);
    }
}

// Texts of the stream sources and texts built to make tokens interact.
const std::vector<std::string> kTexts = {
    "",
    "no token here",
    "$IfTx1IntLo$ CONDCALL 02",
    "$IfNoRx1A$   WAIT $Pll1LockWait$ # comment",
    "LOAD r1, $Delay_80ns$, $Delay_1us$",
    "$IfRx2A$WAIT $Delay_80ns$$IfNoRx2A$",       // adjacent tokens
    "$IfRx1A$$IfNoRx1A$",                         // no separator at all
    "$If$IfTx1IntLo$Rx1A$",                       // a removal joins "$If" and "Rx1A$"
    "$IfTx1IntLo$IfRx1A$",                        // tokens sharing a "$"
    "WAIT $Pll1LockWait$ $Unknown$",              // unknown token
    "cost $5 and $IfRx1A$ more",                  // a lone "$" before a token
    "$IfRx1A$ trailing $",                        // a lone "$" after a token
    "$$ $IfRx1A$",                                // an empty body
    "$Delay_1us$_$Delay_80ns$",                   // separator made of body characters
    "$Delay_1us$ $Delay_80ns$",
    "$Pll1LockWait$$Pll1LockWait$$Pll1LockWait$",
};

}  // namespace

TEST(TokenScan, MatchesEntryByEntryForTheSettingsDictionary)
{
    TalvikSettings s;
    expectSameAsEntryByEntry(*s.tokenReplace(), kTexts);
    s.tx1IntLo(true);
    s.rx1A(true);
    s.rx2A(true);
    s.pll1LockWait(0);
    expectSameAsEntryByEntry(*s.tokenReplace(), kTexts);
}

TEST(TokenScan, FollowsChangesOfTheDictionary)
{
    TalvikSettings s;
    std::string buffer;
    EXPECT_EQ(s.replaceTemplateTokens(std::string_view("WAIT $Delay_1us$"), buffer), "WAIT B8");
    s.delay_1us(0x1F);
    EXPECT_EQ(s.replaceTemplateTokens(std::string_view("WAIT $Delay_1us$"), buffer), "WAIT 1F");
    TokenReplace& t = *s.tokenReplace();
    t.dictErase("$Delay_1us$");
    EXPECT_EQ(t.replaceTokens("WAIT $Delay_1us$"), "WAIT $Delay_1us$");
    t.dictEmplace("Delay_1us", "7");
    EXPECT_EQ(t.replaceTokens("WAIT $Delay_1us$"), "WAIT 7");
    t.dict(TokenDict{{"$X$", "y"}});
    EXPECT_EQ(t.replaceTokens("$X$ $Delay_1us$"), "y $Delay_1us$");
}

TEST(TokenScan, DictionariesThatDefeatOneScan)
{
    // Each dictionary breaks one condition of the single scan: a replacement
    // holding "$", a token with an inner "$", an empty token (a lone "$"),
    // and two entries searching for the same word.
    const std::vector<TokenDict> dictionaries = {
        {{"$A$", "$B$"}, {"$B$", "b"}, {"$C$", "c"}},
        {{"$A$B$", "x"}, {"$A$", "a"}, {"$B$", "b"}},
        {{"", "S"}, {"$A$", "a"}},
        {{"A", "1"}, {"$A$", "2"}, {"A$", "3"}},
        {{"$$", "E"}, {"$A$", "a"}},
    };
    const std::vector<std::string> texts = {"$A$B$", "x $A$ y $B$ z", "$A$$B$$C$", "a$b", "$$A$$", "$A$ $C$ $"};
    for (const TokenDict& d : dictionaries) {
        TokenReplace t;
        t.dict(d);
        expectSameAsEntryByEntry(t, texts);
        expectSameAsEntryByEntry(t, kTexts);
    }
}

TEST(TokenScan, ATextWithoutTokensIsNotCopied)
{
    TalvikSettings s;
    const std::string text = "LOAD r1, 0x10";
    std::string buffer;
    const std::string_view out = s.replaceTemplateTokens(std::string_view(text), buffer);
    EXPECT_EQ(out.data(), text.data());
    EXPECT_EQ(out.size(), text.size());
}

TEST(TokenScan, ASubstitutionThatJoinsANewToken)
{
    // "$B$u$A$v$B$": removing $A$ leaves "$B$uv$B$", where $uv$ is a token
    // when B has not been replaced yet. Whether it is depends on the
    // dictionary's order, so several spellings and insertion orders vary it.
    for (const char* names : {"ABuv", "PQxy", "KLmn", "CDgh", "EFst", "GHjk", "MNpq", "RSab", "TUcd", "VWef"}) {
        const std::string a(1, names[0]), b(1, names[1]), uv = std::string(names + 2, 2);
        const std::string text = "$" + b + "$" + uv[0] + "$" + a + "$" + uv[1] + "$" + b + "$";
        // Both insertion orders, as the order of a small dictionary follows them.
        for (bool aFirst : {true, false}) {
            TokenDict d;
            d.emplace("$" + (aFirst ? a : b) + "$", aFirst ? "" : "b");
            d.emplace("$" + uv + "$", "Z");
            d.emplace("$" + (aFirst ? b : a) + "$", aFirst ? "b" : "");
            TokenReplace t;
            t.dict(d);
            expectSameAsEntryByEntry(t, {text, text + " $" + a + "$"});
        }
    }
}

TEST(TokenScan, ATextInTheBufferItself)
{
    // The output of one substitution handed in again with the same buffer,
    // once through the entry-by-entry path ($X$ unknown) and once through the
    // single scan.
    TalvikSettings s;
    std::string buffer;
    std::string_view once = s.replaceTemplateTokens(std::string_view("$IfNoRx1A$WAIT $Delay_1us$ $X$"), buffer);
    ASSERT_EQ(once, "WAIT B8 $X$");
    once = s.replaceTemplateTokens(once, buffer);
    EXPECT_EQ(once, "WAIT B8 $X$");
    s.tokenReplace()->dictEmplace("$X$", "y");
    EXPECT_EQ(std::string(s.replaceTemplateTokens(once, buffer)), "WAIT B8 y");
}
