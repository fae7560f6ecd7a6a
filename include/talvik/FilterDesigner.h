#ifndef TALVIK_FILTER_DESIGNER_H
#define TALVIK_FILTER_DESIGNER_H

// Data-path design of a blueprint: builds the clock-search records of both
// channels, runs the search once for both, turns its output into stage
// records, applies the fixed low-rate overrides, checks the system clock, the
// VCO and the SSI clocks, and writes the designed paths back.

#include "selvo/clock_records.h"
#include "talvik/Blueprint.h"
#include "talvik/ChannelBlueprint.h"
#include "talvik/DataPath.h"
#include "talvik/DesignCriteria.h"
#include "talvik/export.h"

#include <array>
#include <cstdint>

namespace Corvane {
namespace Talvik {
namespace Native {

// Input of the clock search for one channel, with the blueprints it came from.
class TALVIK_API ChannelConfig
{
public:
    ChannelConfig() = default;

    // The record handed to the search by address.
    ChannelClockConfig* channelConfig() { return &m_channelConfig; }
    const ChannelClockConfig* channelConfig() const { return &m_channelConfig; }

    // Copies both blueprints and fills the search record from them; always 0.
    std::uint8_t Initialize(const RxChannelBlueprint& rx, const TxChannelBlueprint& tx);

    std::uint8_t txPreprocessorInterpolation() const { return m_txPreprocessorInterpolation; }
    const RxChannelBlueprint& rxChannel() const { return m_rxChannel; }
    const TxChannelBlueprint& txChannel() const { return m_txChannel; }

private:
    ChannelClockConfig m_channelConfig{};
    RxChannelBlueprint m_rxChannel;
    TxChannelBlueprint m_txChannel;
    std::uint8_t m_txPreprocessorInterpolation{0};
};

// What the search chose for one channel.
class TALVIK_API ClockSummary
{
public:
    ClockSummary() = default;

    RxDataPath<unsigned char>& rxDataPath() { return m_rxDataPath; }
    const RxDataPath<unsigned char>& rxDataPath() const { return m_rxDataPath; }
    TxDataPath<unsigned char>& txDataPath() { return m_txDataPath; }
    const TxDataPath<unsigned char>& txDataPath() const { return m_txDataPath; }

    void ripple_rx(double ripple_dB) { m_rippleRx = ripple_dB; }
    double ripple_rx() const { return m_rippleRx; }
    void ripple_tx(double ripple_dB) { m_rippleTx = ripple_dB; }
    double ripple_tx() const { return m_rippleTx; }

    // The search always reports some ripple; both exactly 0 means it never ran.
    bool isValid() const { return m_rippleRx != 0.0 || m_rippleTx != 0.0; }

private:
    RxDataPath<unsigned char> m_rxDataPath;
    TxDataPath<unsigned char> m_txDataPath;
    double m_rippleRx{0.0};
    double m_rippleTx{0.0};
};

class TALVIK_API FilterDesigner
{
public:
    FilterDesigner();
    ~FilterDesigner();

    // Designs the blueprint's data paths in place. With clocksOnly the design
    // stops after the search and writes nothing into the data paths.
    std::uint8_t DataPaths_Calculate(TalvikBlueprint& blueprint, const DesignCriteria& criteria, bool clocksOnly);

    // Takes the working copy and fills both search records. A 144000 channel
    // whose partner runs at 96000 is searched at 96000; its rate is restored
    // in the caller's blueprint before returning.
    std::uint8_t ChannelConfigs_Intialize(std::array<ChannelConfig, 2>& configs, TalvikBlueprint& blueprint);

    // Runs the search for both channels and applies the low-rate overrides.
    std::uint8_t Clocks_Calculate(std::array<ClockSummary, 2>& summaries, std::array<ChannelConfig, 2> configs,
                                  DesignCriteria criteria);

    // Writes the designed paths into the enabled channels; always 0.
    std::uint8_t DataPaths_Assign(TalvikBlueprint& blueprint, const std::array<ClockSummary, 2>& summaries,
                                  std::uint32_t systemClock_Hz);

    // The one system clock shared by every designed path.
    std::uint8_t SystemClockFrequency_Calculate(const TalvikBlueprint& blueprint,
                                                const std::array<ClockSummary, 2>& summaries,
                                                std::uint32_t& systemClock_Hz) const;
    // VCO = 48 x system clock (halved in clock-PLL mode 1); always written.
    std::uint8_t VcoFrequency_Validate(const TalvikBlueprint& blueprint, std::uint32_t systemClock_Hz,
                                       std::uint64_t& vco_Hz) const;
    std::uint8_t SsiClocks_Validate(const TalvikBlueprint& blueprint, std::uint32_t systemClock_Hz,
                                    std::uint64_t vco_Hz) const;

    // Whether the last design saw an enabled low-rate channel.
    bool isLowRate() const { return m_isLowRate; }
    // The blueprint as the last design received it.
    const TalvikBlueprint& workingBlueprint() const { return m_blueprint; }

private:
    TalvikBlueprint m_blueprint;
    bool m_isLowRate{false};
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
