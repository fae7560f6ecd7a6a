#ifndef STREAMGEN_UTILS_H
#define STREAMGEN_UTILS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "talvik/export.h"

namespace Corvane {
namespace Utilities {

// Text and path helpers of the stream generator. Strings are byte strings,
// classified in the "C" locale.
class TALVIK_API Utils {
public:
    static const char* const defaultTrimChars; // " \t\n\r\v\f"

    static std::vector<std::string> split(std::string_view text, std::string_view delimiter);
    static std::vector<std::string> splitMultiple(std::string text, std::string delimiters);
    static std::string trimStart(std::string text, const std::string& chars = defaultTrimChars);
    static std::string trimEnd(std::string text, const std::string& chars = defaultTrimChars);
    static std::string trim(std::string text, const std::string& chars = defaultTrimChars);
    // trim without a copy: a view into text.
    static std::string_view trimView(std::string_view text, std::string_view chars = defaultTrimChars);
    static std::string toLower(std::string text);
    static std::string toUpper(std::string text);
    // Changes text in place; the search resumes behind each inserted replacement.
    static std::string replace(std::string& text, const std::string& search, const std::string& replacement);
    // replace without the returned copy.
    static void replaceAll(std::string& text, std::string_view search, std::string_view replacement);
    static bool startsWith(std::string_view text, std::string_view prefix, bool caseSensitive = true);
    static bool endsWith(const std::string& text, const std::string& suffix);
    static std::string toStringHex(uint64_t value, uint32_t width = 0, bool upperCase = true);
    static std::string combinePaths(std::vector<std::string> parts);
    static int compareVersions(std::string a, std::string b);
    static bool compareNatural(const std::string& a, const std::string& b);
    static double safeStod(const std::string& text);
    static double average(const double* values, uint64_t count);
    static uint32_t getBinaryFileSize(const std::string& path);
    static std::string getDirectoryName(const std::string& path);
    static bool directoryExists(const std::string& path);
    static void createDirectory(const std::string& path);
    static std::string getCurrentDirectory();
};

} // namespace Utilities
} // namespace Corvane

#endif
