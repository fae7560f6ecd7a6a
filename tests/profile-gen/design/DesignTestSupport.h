#ifndef TALVIK_TEST_DESIGN_SUPPORT_H
#define TALVIK_TEST_DESIGN_SUPPORT_H

#include "MessageParts.h"
#include "talvik/ErrorHandler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

    // The only error reported since construction ("" when none, a marker when
    // several or when it is not at error level).
    std::string onlyError() const
    {
        const auto& all = Corvane::Talvik::Native::ErrorHandler::messages_;
        if (all.size() == m_start)
            return "";
        if (all.size() != m_start + 1)
            return "<" + std::to_string(all.size() - m_start) + " messages>";
        const MessageParts p = splitMessage(all.back());
        if (!p.ok || p.prefix != "ERROR: ")
            return "<not an error entry: " + all.back() + ">";
        return p.text;
    }

private:
    std::size_t m_start;
};

// An 18-byte search row: lead bytes, then the stage factors from byte 2 on
// (the remaining stages 1).
inline std::array<std::uint8_t, 18> searchRow(std::uint8_t b0, std::uint8_t b1, std::vector<std::uint8_t> stages)
{
    std::array<std::uint8_t, 18> row{};
    row.fill(1);
    row[0] = b0;
    row[1] = b1;
    for (std::size_t i = 0; i < stages.size() && i + 2 < 18; ++i)
        row[i + 2] = stages[i];
    return row;
}

#endif
