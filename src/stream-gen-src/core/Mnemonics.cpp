/*
 * Looks up a mnemonic in the sorted table, ignoring ASCII case, by lowering the token into a stack
 * buffer and running a binary search.
 */
#include "core/Mnemonics.h"

#include <algorithm>
#include <iterator>

namespace Corvane {
namespace StreamGen {
namespace detail {

namespace {

// Byte order of short names, without a library call per probe.
bool before(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t k = 0; k < n; ++k)
        if (a[k] != b[k])
            return static_cast<unsigned char>(a[k]) < static_cast<unsigned char>(b[k]);
    return a.size() < b.size();
}

} // namespace

const Mnemonic* findMnemonic(std::string_view token)
{
    // This must come before the copy, because the buffer holds just longestMnemonic characters.
    if (token.size() > longestMnemonic)
        return nullptr;
    char lower[longestMnemonic];
    for (size_t k = 0; k < token.size(); ++k) {
        const char c = token[k];
        lower[k] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    const std::string_view key(lower, token.size());
    const Mnemonic* end = std::end(mnemonics);
    const Mnemonic* row = std::lower_bound(std::begin(mnemonics), end, key,
                                           [](const Mnemonic& m, std::string_view k) { return before(m.name, k); });
    // lower_bound gives the first name not below the key, so "ldx" lands on "loop", and the second
    // comparison turns that into null.
    return row != end && !before(key, row->name) ? row : nullptr;
}

} // namespace detail
} // namespace StreamGen
} // namespace Corvane
