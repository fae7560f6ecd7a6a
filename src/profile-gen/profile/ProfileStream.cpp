// Stream settings and stream image of a profile.

#include "talvik/Profile.h"

#include "base/Files.h"
#include "profile/ChannelRecords.h"
#include "talvik/ErrorHandler.h"

#include "streamgen/Talvik.h"
#include "streamgen/TalvikSettings.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

namespace Corvane {
namespace Talvik {
namespace Native {

// Turns a profile's channel, LO and clock choices into stream settings, and from them makes a
// binary stream image, JSON text or a settings file. Each output path generates the settings
// afresh, so nothing is cached and the profile stays unchanged. Delays go through one conversion
// that needs the processor clock, so waits below 10 us come out as 0 without it. For an image, the
// generated values are copied into a settings object made by the device, which must hold them
// before it assembles.
std::shared_ptr<StreamGen::TalvikSettings> Profile::GenerateTalvikStreamSettings() const
{
    auto settings = std::make_shared<StreamGen::TalvikSettings>();

    // Disabled channels and channel numbers other than 1 and 2 leave the flags as the new settings
    // object set them.
    for (const TxChannel& tx : m_txChannels) {
        const bool directFm = tx.signalType() == 2;
        if (tx.enabled() && tx.channelNumber() == 1)
            settings->tx1FMDM(directFm);
        else if (tx.enabled() && tx.channelNumber() == 2)
            settings->tx2FMDM(directFm);
    }

    // m_loSources is ordered rx1, rx2, tx1, tx2, so the tx flags read entries 2 and 3.
    settings->tx1IntLo(m_loSources[2] == 0);
    settings->tx2IntLo(m_loSources[3] == 0);
    settings->rx1IntLo(m_loSources[0] == 0);
    settings->rx2IntLo(m_loSources[1] == 0);

    const cvn_talvik_ClockSettings& clocks = m_clocks.clockSettings;
    settings->rx1A(clocks.rx1RfInputSel == 0);
    settings->rx2A(clocks.rx2RfInputSel == 0);

    const std::uint32_t lockWait_ns = static_cast<std::uint32_t>(pllLockWait_us()) * 1000u;
    settings->pll1LockWait(clocks.rfPll1LoMode == 0 ? NanoSecondsToStreamDelay(lockWait_ns) : std::uint16_t(0));
    // PLL2 follows the PLL1 word on purpose: both PLLs lock within one wait.
    settings->pll2LockWait(settings->pll1LockWait());
    settings->pllPhaseSyncWait(NanoSecondsToStreamDelay(static_cast<std::uint32_t>(pllPhaseSyncWait_us()) * 1000u));
    settings->ldoPowerUpWait(NanoSecondsToStreamDelay(200000));
    settings->delay_80ns(NanoSecondsToStreamDelay(80));
    settings->delay_1us(NanoSecondsToStreamDelay(1000));
    return settings;
}

// Encodes a wait in 16 bits: bit 15 clear means processor clock cycles, bit 15 set means whole
// microseconds, clamped to 32767 so that they cannot spill into the flag. 9999 ns still becomes
// cycles, while 10000 ns becomes 10 | 0x8000 = 0x800A.
std::uint16_t Profile::NanoSecondsToStreamDelay(std::uint32_t duration_ns) const
{
    if (duration_ns > 9999) {
        std::uint32_t us = duration_ns / 1000;
        if (us > 32767)
            us = 32767;
        return static_cast<std::uint16_t>(us | 0x8000u);
    }
    const std::uint32_t processorClock_kHz = m_processorClockFrequency_Hz / 1000;
    // A profile that was never built (or was loaded) has no processor clock.
    if (processorClock_kHz == 0)
        return 0;
    // Period and duration are both in quarter picoseconds, and adding half a period rounds to the
    // nearest cycle. At 100 MHz c is 40000, so 80 ns gives a limit of 320000 and n ends at 8.
    const std::uint32_t c = 4000000000u / processorClock_kHz;
    const std::uint64_t limit = 4000ull * duration_ns;
    std::uint64_t s = 0;
    std::uint16_t n = 0;
    while (n < 32767 && s + c / 2 <= limit) {
        s += c;
        ++n;
    }
    return n;
}

std::vector<std::uint8_t> Profile::StreamImage_Get(const std::string& resourceLocation,
                                                   const std::string& siliconVersion) const
{
    auto device = std::make_shared<StreamGen::Talvik>(siliconVersion, resourceLocation);
    std::shared_ptr<StreamGen::StreamSettings> settings = device->createStreamSettings();
    const std::shared_ptr<StreamGen::TalvikSettings> generated = GenerateTalvikStreamSettings();
    // The base assignment shares the generated token dictionary.
    *settings = static_cast<const StreamGen::StreamSettings&>(*generated);
    device->streamSettings(settings);
    return device->assembleStreamImage();
}

std::vector<std::uint8_t> Profile::StreamImage_Get(const std::string& resourceLocation) const
{
    return StreamImage_Get(resourceLocation, "c0");
}

void Profile::StreamImage_Save(const std::string& path, const std::string& resourceLocation,
                               const std::string& siliconVersion) const
{
    const std::vector<std::uint8_t> image = StreamImage_Get(resourceLocation, siliconVersion);
    WriteFile(path, image.data(), image.size());
}

void Profile::StreamImage_Save(const std::string& path, const std::string& resourceLocation) const
{
    StreamImage_Save(path, resourceLocation, "c0");
}

// Returns the settings as JSON text, not the image, in a malloc buffer that the caller must
// release with free. Null means the allocation failed.
char* Profile::StreamImage_Export() const
{
    const std::shared_ptr<StreamGen::TalvikSettings> settings = GenerateTalvikStreamSettings();
    nlohmann::json j;
    settings->to_json(j);
    const std::string text = j.dump(4) + "\n";
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void Profile::StreamSettings_Save(const std::string& path) const
{
    // Reported as a broken contract of the core, like every other unwritable file.
    {
        // Opening the probe empties an existing file, and the inner scope closes it before
        // saveSettings gets the path.
        std::ofstream probe(path, std::ios::out | std::ios::trunc);
        if (!probe.is_open())
            TALVIK_THROW("Error: Unable to open file for writing: " + path);
    }
    GenerateTalvikStreamSettings()->saveSettings(path);
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
