/*
 * Replaces $...$ tokens in stream templates and keeps the settings that feed them. A
 * TalvikSettings setter stores its field and renews the matching dictionary entries in
 * tokenReplace_, which keeps the two in step. TokenReplace::replaceTokens then applies the
 * dictionary, in one scan through a TokenTable where that gives the same result, otherwise entry
 * by entry. Loading from JSON runs through the same setters; saving reads the fields.
 */
#include "streamgen/StreamSettings.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "streamgen/TalvikSettings.h"
#include "streamgen/Utils.h"

using Corvane::Utilities::Utils;

namespace Corvane {
namespace StreamGen {

namespace {

// A token is searched between two "$" signs; an empty token stands for a lone "$".
std::string searchWord(const std::string& token)
{
    // Foo, $Foo and Foo$ all become $Foo$; a token that is a lone "$" stays as it is.
    std::string word = "$";
    if (!token.empty()) {
        word = token;
        if (token.front() != '$')
            word.insert(word.begin(), '$');
        if (token.back() != '$')
            word.push_back('$');
    }
    return word;
}

} // namespace

// The dictionary by the text between the two "$" signs of its search words.
// One scan equals the entry-by-entry substitution when every search word is
// "$" + body + "$" with no "$" in the body, no replacement holds a "$", and
// the text's "$" signs pair up, left to right, into known tokens separated by
// at least one character that no body holds. Then every "$" of the text
// belongs to one token, a substitution adds no "$", and the only new "$" pairs
// a substitution can form span a separator, so they never spell a token: each
// entry replaces exactly its own tokens whatever the order. A body that two
// entries share (Foo and $Foo$) is replaced by the first in dictionary order,
// as the entry-by-entry substitution does.
struct TokenTable {
    bool oneScan = true;
    std::vector<std::pair<std::string, std::string>> bodies; // sorted by body
    bool inBody[256] = {};

    explicit TokenTable(const TokenDict& dict)
    {
        for (const auto& kv : dict) {
            const std::string word = searchWord(kv.first);
            if (word.size() < 2 || word.find('$', 1) != word.size() - 1 ||
                kv.second.find('$') != std::string::npos) {
                // bodies may be half filled now; replaceTokens doesn't look into it when oneScan
                // is false.
                oneScan = false;
                return;
            }
            std::string body = word.substr(1, word.size() - 2);
            // Inserting at the lower bound keeps bodies sorted, which the binary search depends
            // on.
            const size_t at = lower(body);
            if (at < bodies.size() && bodies[at].first == body)
                continue;
            // The cast keeps characters above 127 from becoming negative indices where char is
            // signed.
            for (char c : body)
                inBody[static_cast<unsigned char>(c)] = true;
            bodies.emplace(bodies.begin() + static_cast<std::ptrdiff_t>(at), std::move(body), kv.second);
        }
    }

    size_t lower(std::string_view body) const
    {
        const auto at = std::lower_bound(bodies.begin(), bodies.end(), body,
                                         [](const auto& entry, std::string_view b) { return entry.first < b; });
        return static_cast<size_t>(at - bodies.begin());
    }

    // Null means an unknown body, while an empty replacement still gives a pointer. The pointer
    // stays valid as long as the table, since bodies doesn't change after construction.
    const std::string* find(std::string_view body) const
    {
        const size_t at = lower(body);
        return at < bodies.size() && bodies[at].first == body ? &bodies[at].second : nullptr;
    }

    // An empty gap separates nothing, so adjoining tokens as in $A$$B$ send replaceTokens to the
    // entry-by-entry way.
    bool separates(std::string_view gap) const
    {
        for (char c : gap)
            if (!inBody[static_cast<unsigned char>(c)])
                return true;
        return false;
    }
};

// Built at the first use and kept in table_. It reflects dict_ as it was then, so a change of
// dict_ calls for a new table.
const TokenTable& TokenReplace::table() const
{
    if (!table_)
        table_ = std::make_shared<const TokenTable>(dict_);
    return *table_;
}

std::string TokenReplace::substituteSymbol(std::string& text, const std::string& token,
                                           const std::string& replacement) const
{
    Utils::replaceAll(text, searchWord(token), replacement);
    return text;
}

// Later entries also search what earlier ones inserted, so the order of the dictionary can matter.
void TokenReplace::replaceEachInTurn(std::string& text) const
{
    for (const auto& kv : dict_)
        Utils::replaceAll(text, searchWord(kv.first), kv.second);
}

std::string TokenReplace::replaceTokens(std::string text) const
{
    std::string buffer;
    // The view points into text or buffer, both gone after the return, hence the copy.
    return std::string(replaceTokens(std::string_view(text), buffer));
}

// Returns text itself if it holds no "$" or the dictionary is empty, otherwise a view of buffer.
// The result is good until the storage behind it changes or ends.
std::string_view TokenReplace::replaceTokens(std::string_view text, std::string& buffer) const
{
    // Every search word holds a "$".
    size_t open = text.find('$');
    if (open == std::string_view::npos || dict_.empty())
        return text;
    // A text that lives in the buffer is moved out of its way first.
    std::string own;
    if (!buffer.empty() && text.data() >= buffer.data() && text.data() < buffer.data() + buffer.size()) {
        own.assign(text);
        text = own;
    }
    const TokenTable& t = table();
    buffer.clear();
    size_t copied = 0;
    size_t previousEnd = std::string_view::npos;
    bool oneScan = t.oneScan;
    while (oneScan && open != std::string_view::npos) {
        const size_t close = text.find('$', open + 1);
        const std::string* replacement =
            close == std::string_view::npos ? nullptr : t.find(text.substr(open + 1, close - open - 1));
        // For a$X$b$Y$c with X = 1 and Y = 2, the first round appends a1, the second b2, and c
        // follows after the loop. Were b part of a known body, the gap would not separate and the
        // scan would give up.
        if (!replacement ||
            (previousEnd != std::string_view::npos && !t.separates(text.substr(previousEnd, open - previousEnd)))) {
            oneScan = false;
            break;
        }
        buffer.append(text, copied, open - copied);
        buffer += *replacement;
        copied = previousEnd = close + 1;
        open = text.find('$', copied);
    }
    if (!oneScan) {
        // Starts again from the untouched text and discards what the scan had written.
        buffer.assign(text);
        replaceEachInTurn(buffer);
        return buffer;
    }
    buffer.append(text, copied, std::string_view::npos);
    return buffer;
}

// Writes the result over the file at tempLocation_, which must be set. streamFileText_ keeps the
// text whether or not that file opens.
void TokenReplace::generateStreamFile(const std::string& text)
{
    if (tempLocation_.empty())
        throw std::invalid_argument("Template File Is Empty");
    streamFileText_ = replaceTokens(text);
    std::ofstream f(tempLocation_, std::ios::binary | std::ios::trunc);
    if (f.is_open())
        f << streamFileText_;
}

int TokenReplace::deleteStreamFile()
{
    if (tempLocation_.empty())
        throw std::invalid_argument("TempLocation property has not been set");
    return std::remove(tempLocation_.c_str());
}

StreamSettings::StreamSettings() : tokenReplace_(std::make_shared<TokenReplace>()) {}

StreamSettings& StreamSettings::operator=(const StreamSettings& other)
{
    if (this == &other)
        return *this;
    // Copies the pointer, not the TokenReplace: from here on both objects share one dictionary.
    tokenReplace_ = other.tokenReplace_;
    macros_ = other.macros_;
    return *this;
}

std::string StreamSettings::replaceTemplateTokens(const std::string& text) const
{
    return tokenReplace_->replaceTokens(text);
}

std::string StreamSettings::replaceTemplateTokensFromFile(const std::string& path) const
{
    std::ifstream f(path, std::ios::binary);
    if (!f.is_open())
        throw std::invalid_argument("Can't open template file!3");
    std::stringstream ss;
    ss << f.rdbuf();
    return replaceTemplateTokens(ss.str());
}

void StreamSettings::saveSettings(const std::string& path) const
{
    nlohmann::json value;
    to_json(value);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f.is_open())
        throw std::invalid_argument("Can't open stream settings file for writing: " + path);
    f << value.dump(4) << "\n";
    // Closed by hand so that an error in the final flush shows up in fail(); the destructor would
    // swallow it.
    f.close();
    if (f.fail())
        throw std::invalid_argument("Can't write stream settings file: " + path);
}

// ---------------------------------------------------------------------------

TalvikSettings::TalvikSettings()
{
    // Going through the setters fills the dictionary as well as the fields. The last two delays
    // are decimal here: 15 is 0x0F and 184 is 0xB8.
    tx1IntLo(false);
    tx1FMDM(false);
    tx2IntLo(false);
    tx2FMDM(false);
    rx1IntLo(false);
    rx1A(false);
    rx2IntLo(false);
    rx2A(false);
    pll1LockWait(0x82EE);
    pll2LockWait(0x82EE);
    pllPhaseSyncWait(0x80C8);
    ldoPowerUpWait(0x80C8);
    delay_80ns(15);
    delay_1us(184);
}

// Each switch drives two opposite tokens. The one that doesn't apply becomes "#", and
// assembleStreamProcessorFile cuts its line from there: with Rx1A on, lines that open with
// $IfNoRx1A$ drop out, with Rx1A off those that open with $IfRx1A$.
void TalvikSettings::setSwitch(bool& field, bool on, const char* name)
{
    field = on;
    const std::string yes = std::string("$If") + name + "$";
    const std::string no = std::string("$IfNo") + name + "$";
    tokenReplace_->dictErase(yes);
    tokenReplace_->dictErase(no);
    tokenReplace_->dictEmplace(yes, on ? "" : "#");
    tokenReplace_->dictEmplace(no, on ? "#" : "");
}

// The replacement is hexadecimal because StreamInstruction reads its number operands that way: 200
// must appear as C8.
void TalvikSettings::setDelay(uint16_t& field, uint16_t v, const char* name)
{
    field = v;
    const std::string token = std::string("$") + name + "$";
    tokenReplace_->dictErase(token);
    tokenReplace_->dictEmplace(token, Utils::toStringHex(v, 0, true));
}

// The name passed here is the token without its "$" signs and also the JSON key, so templates and
// settings files depend on its spelling.
void TalvikSettings::tx1IntLo(bool on) { setSwitch(tx1IntLo_, on, "Tx1IntLo"); }
void TalvikSettings::tx1FMDM(bool on) { setSwitch(tx1FMDM_, on, "Tx1FMDM"); }
void TalvikSettings::tx2IntLo(bool on) { setSwitch(tx2IntLo_, on, "Tx2IntLo"); }
void TalvikSettings::tx2FMDM(bool on) { setSwitch(tx2FMDM_, on, "Tx2FMDM"); }
void TalvikSettings::rx1IntLo(bool on) { setSwitch(rx1IntLo_, on, "Rx1IntLo"); }
void TalvikSettings::rx1A(bool on) { setSwitch(rx1A_, on, "Rx1A"); }
void TalvikSettings::rx2IntLo(bool on) { setSwitch(rx2IntLo_, on, "Rx2IntLo"); }
void TalvikSettings::rx2A(bool on) { setSwitch(rx2A_, on, "Rx2A"); }
void TalvikSettings::pll1LockWait(uint16_t v) { setDelay(pll1LockWait_, v, "Pll1LockWait"); }
void TalvikSettings::pll2LockWait(uint16_t v) { setDelay(pll2LockWait_, v, "Pll2LockWait"); }
void TalvikSettings::pllPhaseSyncWait(uint16_t v) { setDelay(pllPhaseSyncWait_, v, "PllPhaseSyncWait"); }
void TalvikSettings::ldoPowerUpWait(uint16_t v) { setDelay(ldoPowerUpWait_, v, "LdoPowerUpWait"); }
void TalvikSettings::delay_80ns(uint16_t v) { setDelay(delay_80ns_, v, "Delay_80ns"); }
void TalvikSettings::delay_1us(uint16_t v) { setDelay(delay_1us_, v, "Delay_1us"); }

void TalvikSettings::loadSettings(const std::string& path)
{
    // With an empty path value stays null, and from_json then throws the type error of the JSON
    // library.
    nlohmann::json value;
    if (!path.empty()) {
        std::ifstream f(path);
        if (!f.is_open())
            throw std::invalid_argument("Can't open template file!");
        // The flags make malformed text throw and don't allow comments in the file.
        value = nlohmann::json::parse(f, nullptr, true, false);
    }
    from_json(value);
}

namespace {

const nlohmann::json& requireKey(const nlohmann::json& value, const char* key)
{
    // A null or non-object value keeps the JSON library's own type error.
    if (value.is_object() && !value.contains(key))
        throw std::invalid_argument(std::string("Stream settings lack the key \"") + key + "\"");
    return value.at(key);
}

bool readSwitch(const nlohmann::json& value, const char* key)
{
    // Takes true or false; a number such as 1 throws the library's type error.
    return requireKey(value, key).get<bool>();
}

uint16_t readDelay(const nlohmann::json& value, const char* key)
{
    const nlohmann::json& v = requireKey(value, key);
    // Floats are refused even if whole, such as 15.0. Integers keep their low 16 bits: 65537
    // becomes 1 and -1 becomes 65535. The unsigned test comes before the integer test, which is
    // true for unsigned values too.
    if (v.is_number_float())
        throw std::invalid_argument(std::string("Stream settings value \"") + key + "\" is not an integer");
    if (v.is_number_unsigned())
        return static_cast<uint16_t>(v.get<uint64_t>());
    if (v.is_number_integer())
        return static_cast<uint16_t>(v.get<int64_t>());
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    return v.get<uint16_t>(); // raises the JSON library's type error
}

} // namespace

// All fourteen keys must be present; others are ignored. Values take effect one at a time, so an
// error leaves those before it set.
void TalvikSettings::from_json(const nlohmann::json& value)
{
    tx1IntLo(readSwitch(value, "Tx1IntLo"));
    tx1FMDM(readSwitch(value, "Tx1FMDM"));
    tx2IntLo(readSwitch(value, "Tx2IntLo"));
    tx2FMDM(readSwitch(value, "Tx2FMDM"));
    rx1IntLo(readSwitch(value, "Rx1IntLo"));
    rx1A(readSwitch(value, "Rx1A"));
    rx2IntLo(readSwitch(value, "Rx2IntLo"));
    rx2A(readSwitch(value, "Rx2A"));
    pll1LockWait(readDelay(value, "Pll1LockWait"));
    pll2LockWait(readDelay(value, "Pll2LockWait"));
    pllPhaseSyncWait(readDelay(value, "PllPhaseSyncWait"));
    ldoPowerUpWait(readDelay(value, "LdoPowerUpWait"));
    delay_80ns(readDelay(value, "Delay_80ns"));
    delay_1us(readDelay(value, "Delay_1us"));
}

// Uses the keys that from_json requires, so a saved file can be loaded again. Delays come out as
// decimal numbers, 0x82EE as 33518.
void TalvikSettings::to_json(nlohmann::json& value) const
{
    value["Tx1IntLo"] = tx1IntLo_;
    value["Tx1FMDM"] = tx1FMDM_;
    value["Tx2IntLo"] = tx2IntLo_;
    value["Tx2FMDM"] = tx2FMDM_;
    value["Rx1IntLo"] = rx1IntLo_;
    value["Rx1A"] = rx1A_;
    value["Rx2IntLo"] = rx2IntLo_;
    value["Rx2A"] = rx2A_;
    value["Pll1LockWait"] = static_cast<unsigned>(pll1LockWait_);
    value["Pll2LockWait"] = static_cast<unsigned>(pll2LockWait_);
    value["PllPhaseSyncWait"] = static_cast<unsigned>(pllPhaseSyncWait_);
    value["LdoPowerUpWait"] = static_cast<unsigned>(ldoPowerUpWait_);
    value["Delay_80ns"] = static_cast<unsigned>(delay_80ns_);
    value["Delay_1us"] = static_cast<unsigned>(delay_1us_);
}

} // namespace StreamGen
} // namespace Corvane
