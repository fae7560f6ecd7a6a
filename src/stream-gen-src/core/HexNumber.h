#ifndef STREAMGEN_CORE_HEXNUMBER_H
#define STREAMGEN_CORE_HEXNUMBER_H

#include <cstdint>
#include <string_view>

namespace Corvane {
namespace StreamGen {
namespace detail {

// Optional sign, optional "0x", then hex digits up to the first other
// character. Fails without a digit or outside the signed 32-bit range.
bool readHexPrefix(std::string_view token, int64_t& value);

// As readHexPrefix, but every character of the token must belong to the number.
bool readHexWhole(std::string_view token, int64_t& value);

bool isHexDigit(char c);

} // namespace detail
} // namespace StreamGen
} // namespace Corvane

#endif
