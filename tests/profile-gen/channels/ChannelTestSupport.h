#ifndef TALVIK_TEST_CHANNEL_SUPPORT_H
#define TALVIK_TEST_CHANNEL_SUPPORT_H

// Helpers shared by the channel tests: new entries of the message list, and
// data paths built from their raw entries.

#include "talvik/DataPath.h"
#include "talvik/ErrorHandler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

// Entries added to the message list since construction.
class NewMessages
{
public:
    NewMessages() : m_start(Corvane::Talvik::Native::ErrorHandler::messages_.size()) {}

    std::vector<std::string> get() const
    {
        const auto& all = Corvane::Talvik::Native::ErrorHandler::messages_;
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(m_start), all.end());
    }

private:
    std::size_t m_start;
};

// True when the entry has the level prefix and ends with ": " + text.
inline bool IsEntry(const std::string& entry, const std::string& prefix, const std::string& text)
{
    const std::string tail = ": " + text;
    return entry.rfind(prefix + "In ", 0) == 0 && entry.size() >= tail.size() &&
           entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs f, expects a runtime error whose text ends with ": " + text, one new
// exception record and no new message.
template <typename F>
void ExpectBrokenContract(F f, const std::string& text)
{
    const std::size_t exceptions = Corvane::Talvik::Native::ErrorHandler::exceptions_.size();
    const NewMessages messages;
    try {
        f();
        ADD_FAILURE() << "no exception; expected \"" << text << "\"";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(IsEntry(e.what(), "", text)) << e.what();
    }
    EXPECT_EQ(Corvane::Talvik::Native::ErrorHandler::exceptions_.size(), exceptions + 1);
    EXPECT_TRUE(messages.get().empty());
}

inline Corvane::Talvik::Native::RxDataPath<unsigned char> MakeRxPath(const std::array<unsigned char, 24>& entries)
{
    Corvane::Talvik::Native::RxDataPath<unsigned char> path;
    path.deserialize(entries);
    return path;
}

inline Corvane::Talvik::Native::TxDataPath<unsigned char> MakeTxPath(const std::array<unsigned char, 26>& entries)
{
    Corvane::Talvik::Native::TxDataPath<unsigned char> path;
    path.deserialize(entries);
    return path;
}

// Receive chain entries 0 to 17 all 1 (bypassed) with the given selections
// (hb012, hb34, hb56, wblpf at entries 20 to 23).
inline std::array<unsigned char, 24> RxEntries(unsigned char hb012 = 2, unsigned char hb34 = 3,
                                                unsigned char hb56 = 5, unsigned char wblpf = 1)
{
    std::array<unsigned char, 24> e{};
    for (std::size_t k = 0; k < 18; ++k)
        e[k] = 1;
    e[20] = hb012;
    e[21] = hb34;
    e[22] = hb56;
    e[23] = wblpf;
    return e;
}

#endif
