/*
 * Parses signed hexadecimal numbers from text tokens, with one scanner behind both public readers.
 * The scanner reports where the digits stop, which one reader ignores and the other compares with
 * the token length: "12g" gives 0x12 as a prefix but fails as a whole. Outputs are written only on
 * success.
 */
#include "core/HexNumber.h"

namespace Corvane {
namespace StreamGen {
namespace detail {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

bool readHex(std::string_view t, int64_t& value, size_t& end)
{
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    // "0x" counts as a prefix only when a digit follows; otherwise the 0 is the number.
    if (i + 2 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X') && isHexDigit(t[i + 2]))
        i += 2;
    size_t first = i;
    int64_t v = 0;
    bool overflow = false;
    while (i < t.size() && isHexDigit(t[i])) {
        if (!overflow) {
            v = v * 16 + hexValue(t[i]);
            // Stopping just past 2^32 keeps v far from 64-bit overflow, while the loop still
            // consumes the remaining digits.
            if (v > (int64_t(1) << 32))
                overflow = true;
        }
        ++i;
    }
    if (i == first)
        return false;
    if (negative)
        v = -v;
    // Checked after the sign is applied, so "-80000000" passes and "80000000" fails.
    if (overflow || v > INT32_MAX || v < INT32_MIN)
        return false;
    value = v;
    end = i;
    return true;
}

} // namespace

bool readHexPrefix(std::string_view token, int64_t& value)
{
    size_t end = 0;
    return readHex(token, value, end);
}

bool readHexWhole(std::string_view token, int64_t& value)
{
    size_t end = 0;
    int64_t v = 0;
    if (!readHex(token, v, end) || end != token.size())
        return false;
    value = v;
    return true;
}

} // namespace detail
} // namespace StreamGen
} // namespace Corvane
