#ifndef TALVIK_TEST_MESSAGE_PARTS_H
#define TALVIK_TEST_MESSAGE_PARTS_H

// Splits an error-handler entry so tests can match the level prefix and the
// text after "on line N: " without depending on the source path.

#include <regex>
#include <string>

struct MessageParts
{
    bool ok = false;
    std::string prefix;  // "ERROR: ", "WARNING: ", "INFO: " or "" for thrown texts
    std::string file;
    long line = 0;
    std::string text;
};

inline MessageParts splitMessage(const std::string& entry)
{
    static const std::regex re(R"(^((?:ERROR|WARNING|INFO): )?In (.*?) on line (-?[0-9]+): ([\s\S]*)$)");
    MessageParts parts;
    std::smatch m;
    if (std::regex_match(entry, m, re)) {
        parts.ok = true;
        parts.prefix = m[1].str();
        parts.file = m[2].str();
        parts.line = std::stol(m[3].str());
        parts.text = m[4].str();
    }
    return parts;
}

#endif
