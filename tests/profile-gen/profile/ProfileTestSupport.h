#ifndef TALVIK_TEST_PROFILE_SUPPORT_H
#define TALVIK_TEST_PROFILE_SUPPORT_H

// Use cases, message capture and temporary files shared by the profile tests.

#include "MessageParts.h"
#include "talvik/Blueprint.h"
#include "talvik/ErrorHandler.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace profile_test {

using ::MessageWatch;

// A file path in a fresh directory, removed with the object.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvik-profile-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        m_path = ::mkdtemp(buffer.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const std::string& name) const { return (std::filesystem::path(m_path) / name).string(); }

private:
    std::string m_path;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Receive and transmit channel of the given numbers at one rate and
// bandwidth, two LVDS lanes of 16-bit I/Q at double data rate, TDD, 38.4 MHz
// device clock.
inline Corvane::Talvik::Native::TalvikBlueprint useCase(std::uint32_t rate_Hz, std::uint32_t bandwidth_Hz,
                                                       std::vector<int> channels = {1})
{
    using namespace Corvane::Talvik::Native;
    TalvikBlueprint bp;
    bp.deviceClockInput_kHz(38400);
    bp.duplex(Duplex(0));
    for (int n : channels) {
        ChannelBlueprint* both[] = {&bp.rxChannels[n - 1], &bp.txChannels[n - 1]};
        for (ChannelBlueprint* ch : both) {
            ch->enabled(true);
            ch->samplingRate_Hz(rate_Hz);
            ch->rfChannelBandwidth_Hz(bandwidth_Hz);
            ch->ssiType(cvn_talvik_SsiType(2));
            ch->ssiDataFormat(cvn_talvik_SsiDataFormat(4));
            ch->ssiNumLane(cvn_talvik_SsiNumLane(1));
            ch->ssiDataRate(SsiDataRate(1));
        }
    }
    bp.Refresh();
    return bp;
}

// The default use case of the example program.
inline Corvane::Talvik::Native::TalvikBlueprint defaultUseCase()
{
    return useCase(61440000, 40000000);
}

}  // namespace profile_test

#endif
