/*
 * Provides the text, number, path and file helpers that the rest of the code calls. Apart from
 * replace and replaceAll, which change the caller's string, the text functions work on copies or
 * views and return their result. Case changes and digit tests look at plain ASCII ranges, so the
 * process locale has no effect on them. Several functions are thin layers over another one here:
 * trim over trimView, replace over replaceAll, compareNatural over leadingNumber. The C locale
 * object that safeStod creates on first use is the state kept between calls.
 */
#include "streamgen/Utils.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale.h>
#include <regex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Corvane {
namespace Utilities {

// Holds '\r' as well, so trimming with this set also removes what a CRLF line end leaves behind
// when a file is read in binary mode.
const char* const Utils::defaultTrimChars = " \t\n\r\v\f";

// Keeps empty pieces, so n delimiters give n + 1 entries: "a..b" split at "." gives "a", "" and
// "b". Empty text gives one empty string, hence the result has at least one entry.
std::vector<std::string> Utils::split(std::string_view text, std::string_view delimiter)
{
    // An empty delimiter would be found at pos each time without moving it, and the loop would not
    // end.
    if (delimiter.empty())
        throw std::invalid_argument("Utils::split: the delimiter must not be empty");
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        size_t found = text.find(delimiter, pos);
        if (found == std::string_view::npos) {
            out.emplace_back(text.substr(pos));
            return out;
        }
        out.emplace_back(text.substr(pos, found - pos));
        pos = found + delimiter.size();
    }
}

// Collects the runs of characters that are neither whitespace nor a delimiter, so empty pieces
// vanish, unlike in split: "a, b,,c" with "," gives "a", "b" and "c".
std::vector<std::string> Utils::splitMultiple(std::string text, std::string delimiters)
{
    // The delimiters go into a bracket expression; escape what would change its meaning.
    std::string escaped;
    for (char c : delimiters) {
        if (c == '\\' || c == ']' || c == '[' || c == '^' || c == '-')
            escaped += '\\';
        escaped += c;
    }
    std::regex re("[^\\s" + escaped + "]+", std::regex::ECMAScript);
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
        out.push_back(it->str());
    return out;
}

std::string Utils::trimStart(std::string text, const std::string& chars)
{
    size_t p = text.find_first_not_of(chars);
    if (p == std::string::npos)
        return std::string();
    return text.substr(p);
}

std::string Utils::trimEnd(std::string text, const std::string& chars)
{
    size_t p = text.find_last_not_of(chars);
    if (p == std::string::npos)
        return std::string();
    return text.substr(0, p + 1);
}

std::string Utils::trim(std::string text, const std::string& chars)
{
    return std::string(trimView(text, chars));
}

// The result points into the caller's text and is valid only as long as that text; trim copies it
// into a string for this reason.
std::string_view Utils::trimView(std::string_view text, std::string_view chars)
{
    // One flag for each byte value. The casts to unsigned char keep bytes above 127 from becoming
    // negative indexes where char is signed.
    bool trimmed[256] = {};
    for (char c : chars)
        trimmed[static_cast<unsigned char>(c)] = true;
    size_t first = 0;
    size_t end = text.size();
    while (first < end && trimmed[static_cast<unsigned char>(text[first])])
        ++first;
    // Stopping at first makes text that consists wholly of trimmed characters end as an empty
    // view.
    while (end > first && trimmed[static_cast<unsigned char>(text[end - 1])])
        --end;
    return text.substr(first, end - first);
}

// Case of the "C" locale: only A to Z and a to z change.
std::string Utils::toLower(std::string text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Utils::toUpper(std::string text)
{
    for (auto& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Changes text in place and also returns a copy of it; Device::replaceRegisterNames relies on the
// change in place and drops the return value.
std::string Utils::replace(std::string& text, const std::string& search, const std::string& replacement)
{
    replaceAll(text, search, replacement);
    return text;
}

// Matches are taken from left to right without overlap: replacing "aa" by "b" in "aaa" gives "ba".
void Utils::replaceAll(std::string& text, std::string_view search, std::string_view replacement)
{
    // An empty search text matches at every position and would leave copied where it is, so the
    // loop would run forever.
    if (search.empty())
        throw std::invalid_argument("Utils::replace: the search text must not be empty");
    size_t pos = text.find(search);
    if (pos == std::string::npos)
        return;
    // Built from the original text, so an inserted replacement is never searched.
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    for (; pos != std::string::npos; pos = text.find(search, copied)) {
        out.append(text, copied, pos - copied);
        out.append(replacement);
        copied = pos + search.size();
    }
    out.append(text, copied, std::string::npos);
    // text stays untouched until this swap, so search and replacement may be views into it.
    text.swap(out);
}

bool Utils::startsWith(std::string_view text, std::string_view prefix, bool caseSensitive)
{
    if (text.size() < prefix.size())
        return false;
    if (caseSensitive)
        return text.compare(0, prefix.size(), prefix) == 0;
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < prefix.size(); ++i)
        if (upper(text[i]) != upper(prefix[i]))
            return false;
    return true;
}

bool Utils::endsWith(const std::string& text, const std::string& suffix)
{
    // Without this test the subtraction below would wrap around for a suffix longer than the text.
    if (text.size() < suffix.size())
        return false;
    return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// width is a minimum, not a limit: 0x1A gives "001A" with width 4 and "1A" with width 0 in upper
// case.
std::string Utils::toStringHex(uint64_t value, uint32_t width, bool upperCase)
{
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    // The body runs before the test so that zero still yields one digit.
    do {
        out.insert(out.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (out.size() < width)
        out.insert(0, width - out.size(), '0');
    return out;
}

// Empty parts add no separator: {"", "input_txt", "a.txt"} gives "input_txt/a.txt". If all parts
// are empty the result is empty, which Device::loadTopLevelInfo tests for.
std::string Utils::combinePaths(std::vector<std::string> parts)
{
    std::string out;
    for (const auto& p : parts) {
        if (p.empty())
            continue;
        out += p;
        out += '/';
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

int Utils::compareVersions(std::string a, std::string b)
{
    std::string da, db;
    for (char c : a)
        if (c != '.')
            da += c;
    for (char c : b)
        if (c != '.')
            db += c;
    if (da.size() < db.size())
        da.append(db.size() - da.size(), '0');
    else if (db.size() < da.size())
        db.append(da.size() - db.size(), '0');
    return da.compare(db);
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the leading decimal number, saturated to the signed 32-bit range.
int32_t leadingNumber(const std::string& s, size_t& pos)
{
    int64_t v = 0;
    while (pos < s.size() && isDigit(s[pos])) {
        // Once v has passed the limit, further digits are consumed but not added, so the 64-bit
        // value cannot overflow however long the number is. "99999999999" stops growing after ten
        // digits and returns 2147483647.
        if (v <= std::numeric_limits<int32_t>::max())
            v = v * 10 + (s[pos] - '0');
        ++pos;
    }
    if (v > std::numeric_limits<int32_t>::max())
        v = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

} // namespace

// Orders runs of digits by value, so "rx2" comes before "rx10". A text that ends first comes
// first, and a digit comes before another character. "a01" and "a1" count as equivalent: neither
// is less than the other.
bool Utils::compareNatural(const std::string& a, const std::string& b)
{
    // A strict weak ordering: equal texts are not less than each other.
    size_t i = 0, j = 0;
    for (;;) {
        bool aEnd = i >= a.size();
        bool bEnd = j >= b.size();
        if (aEnd)
            return !bEnd;
        if (bEnd)
            return false;
        bool ad = isDigit(a[i]);
        bool bd = isDigit(b[j]);
        if (ad && !bd)
            return true;
        if (bd && !ad)
            return false;
        if (!ad) {
            if (a[i] == b[j]) {
                ++i;
                ++j;
                continue;
            }
            return a.compare(i, std::string::npos, b, j, std::string::npos) < 0;
        }
        int32_t na = leadingNumber(a, i);
        int32_t nb = leadingNumber(b, j);
        if (na != nb)
            return na < nb;
    }
}

double Utils::safeStod(const std::string& text)
{
    // Parsing with a fixed "C" locale keeps '.' as the decimal point whatever setlocale has
    // chosen. The static is initialized once, on the first call.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const char* begin = text.c_str();
    char* end = nullptr;
    double v = strtod_l(begin, &end, cLocale);
    // strtod_l leaves end at begin when it finds no number; trailing text after a number is
    // ignored, so "1.5x" gives 1.5.
    if (end == begin)
        return 0.0;
    return v;
}

double Utils::average(const double* values, uint64_t count)
{
    double sum = 0.0;
    for (uint64_t k = 0; k < count; ++k)
        sum += values[k];
    // With a count of zero the loop has read nothing, so values may be null in that case.
    if (count == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return sum / static_cast<double>(count);
}

uint32_t Utils::getBinaryFileSize(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f.is_open())
        throw std::invalid_argument("Can open binary image: " + path);
    std::streampos start = f.tellg();
    f.seekg(0, std::ios::end);
    std::streampos end = f.tellg();
    return static_cast<uint32_t>(end - start);
}

std::string Utils::getDirectoryName(const std::string& path)
{
    // A bare file name has no parent and gives an empty string.
    return fs::path(path).parent_path().generic_string();
}

bool Utils::directoryExists(const std::string& path)
{
    return fs::is_directory(fs::path(path));
}

void Utils::createDirectory(const std::string& path)
{
    // Missing parent directories are created too, and a directory that already exists is not an
    // error.
    fs::create_directories(fs::path(path));
}

std::string Utils::getCurrentDirectory()
{
    return fs::current_path().generic_string();
}

} // namespace Utilities
} // namespace Corvane
