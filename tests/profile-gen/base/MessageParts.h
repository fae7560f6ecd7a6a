#ifndef TALVIK_TEST_MESSAGE_PARTS_H
#define TALVIK_TEST_MESSAGE_PARTS_H

// Splits an error-handler entry so tests can match the level prefix and the
// text after "on line N: " without depending on the source path, and watches
// the message list.

#include "talvik/ErrorHandler.h"

#include <cstddef>
#include <regex>
#include <string>
#include <vector>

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

// Watches the process-wide message list from the point of construction.
class MessageWatch
{
public:
    MessageWatch() : m_start(Corvane::Talvik::Native::ErrorHandler::messages_.size()) {}

    // Texts (after "on line N: ") reported since construction, in order.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        const auto& all = Corvane::Talvik::Native::ErrorHandler::messages_;
        for (std::size_t i = m_start; i < all.size(); ++i)
            out.push_back(splitMessage(all[i]).text);
        return out;
    }

    // The only entry since construction if it is an error, "" when none; a
    // marker listing the entries otherwise, so a failing test shows them.
    std::string onlyError() const
    {
        const auto& all = Corvane::Talvik::Native::ErrorHandler::messages_;
        if (all.size() == m_start)
            return "";
        if (all.size() != m_start + 1) {
            std::string joined = "<" + std::to_string(all.size() - m_start) + " messages>";
            for (std::size_t i = m_start; i < all.size(); ++i)
                joined += "\n" + all[i];
            return joined;
        }
        const MessageParts p = splitMessage(all.back());
        if (!p.ok || p.prefix != "ERROR: ")
            return "<not an error entry: " + all.back() + ">";
        return p.text;
    }

    std::size_t count() const { return Corvane::Talvik::Native::ErrorHandler::messages_.size() - m_start; }

private:
    std::size_t m_start;
};

#endif
