/*
 * Designs the filter chains of a blueprint: it turns the channels into search input, runs the
 * clock search, checks the resulting clocks and copies the chains back into the blueprint.
 * DataPaths_Calculate drives these steps in order and stops at the first nonzero status.
 * ChannelConfigs_Intialize leaves two members for Clocks_Calculate: m_blueprint, a copy holding
 * the rates as requested, and m_isLowRate, which selects the low-rate handling. It must therefore
 * run first.
 */
#include "talvik/FilterDesigner.h"

#include "selvo/clock_search.h"
#include "talvik/ErrorHandler.h"

#include <string>
#include <utility>

namespace Corvane {
namespace Talvik {
namespace Native {

namespace {

using StageOverride = std::pair<std::uint8_t, std::uint8_t>;  // stage index, factor

// The search has no chains for these rates; their stages are fixed.
constexpr std::array<StageOverride, 4> kOverrides96k{{{5, 1}, {10, 10}, {14, 1}, {17, 2}}};
// Each pair names a stage and the factor forced on it. The four listed here multiply to 1 * 10 * 2
// * 1 = 20, and so do those of the 96 kHz list.
constexpr std::array<StageOverride, 4> kOverrides144k{{{5, 1}, {10, 10}, {14, 2}, {16, 1}}};

constexpr std::uint32_t kRate24k = 24000u;
constexpr std::uint32_t kRate48k = 48000u;
constexpr std::uint32_t kRate96k = 96000u;
constexpr std::uint32_t kRate144k = 144000u;
constexpr std::uint32_t kRate9p6M = 9600000u;

// Stage 16 at 1 means the search already produced a 96 kHz chain of its own.
constexpr std::size_t kStage96kDone = 16;

// Matches these four rates exactly; it is not a threshold, so 30000 is not a low rate.
bool isLowRateValue(std::uint32_t rate)
{
    return rate == kRate24k || rate == kRate48k || rate == kRate96k || rate == kRate144k;
}

const char* searchStatusMessage(std::int8_t status)
{
    switch (status) {
    case -1: return "Target ripple not met";
    case -2: return "Sampling rate not possible";
    case -3: return "Sampling rate not possible due to algorithm constraints";
    case -4: return "Sample rates between Rx1 <-> Rx2, and Tx1 <-> Tx2 are not the same";
    case -5: return "VLIF not avaible due to modes selected (Stock profiles do not support VLIF)";
    case -6: return "Arbitrary response verification not available in MIMO mode";
    case -7: return "LIF/VLIF or HB22/WBLPF variation not available (Known case: hb22_wblpf_rx1=1, lif_vlif_rxX=2)";
    default: return "Unknown error.";
    }
}

// Lowers a 144000 channel to its enabled 96000 partner's rate, or notes an
// enabled low-rate channel.
template <typename Channel>
void lowerPairedRates(std::array<Channel, 2>& channels, bool& isLowRate)
{
    // Visiting both indexes covers either order of the pair. With enabled channels at 144000 and
    // 96000, the first pass only sets the flag and the second lowers channel 0. With 96000 first,
    // channel 1 is lowered at once and then counts as a 96000 channel.
    for (std::size_t i = 0; i < 2; ++i) {
        Channel& mine = channels[i];
        Channel& other = channels[1 - i];
        if (mine.samplingRate_Hz() == kRate96k && other.samplingRate_Hz() == kRate144k) {
            if (other.enabled()) {
                other.samplingRate_Hz(kRate96k);
                isLowRate = true;
            }
        } else if (isLowRateValue(mine.samplingRate_Hz()) && mine.enabled()) {
            isLowRate = true;
        }
    }
}

// Undoes lowerPairedRates by looking at the saved originals, because a lowered channel can no
// longer be told from one requested at 96000.
template <typename Channel>
void restore144kRates(std::array<Channel, 2>& channels, const std::array<Channel, 2>& original)
{
    for (std::size_t i = 0; i < 2; ++i) {
        if (original[i].samplingRate_Hz() == kRate144k)
            channels[i].samplingRate_Hz(kRate144k);
    }
}

// The setter comes in as a member pointer because Rx and Tx paths name theirs differently.
template <typename Path, typename Override>
void applyOverrides(Path& path, const std::array<StageOverride, 4>& list, Override apply)
{
    // Every index of the lists lies in 2..17, so no override can fail.
    for (const StageOverride& o : list)
        (path.*apply)(o.first, o.second);
}

// True only when the sampling and interface rates are both 9.6 MHz on a CMOS interface with lane
// value 2 and data rate value 0.
bool isFourLaneCmos9p6M(const ChannelBlueprint& ch)
{
    return ch.enabled() && ch.samplingRate_Hz() == kRate9p6M && ch.ssiInterfaceRate_Hz() == kRate9p6M &&
           static_cast<std::int32_t>(ch.ssiType()) == 1 && static_cast<std::int32_t>(ch.ssiNumLane()) == 2 &&
           static_cast<std::int32_t>(ch.ssiDataRate()) == 0;
}

}  // namespace

FilterDesigner::FilterDesigner() = default;
FilterDesigner::~FilterDesigner() = default;

// On success the blueprint holds the designed data paths. They are assigned only after every clock
// check has passed, so a design that fails a check does not write its chains into the blueprint.
std::uint8_t FilterDesigner::DataPaths_Calculate(TalvikBlueprint& blueprint, const DesignCriteria& criteria,
                                                 bool clocksOnly)
{
    blueprint.Refresh();

    std::array<ClockSummary, 2> summaries;
    std::array<ChannelConfig, 2> configs;

    std::uint8_t status = ChannelConfigs_Intialize(configs, blueprint);
    if (status != 0)
        return status;
    status = Clocks_Calculate(summaries, configs, criteria);
    if (status != 0)
        return status;
    // A clocks-only call learns whether the search succeeds; the summaries are dropped and no data
    // path is assigned.
    if (clocksOnly)
        return 0;

    // Each step needs the value before it: the VCO frequency is a multiple of the system clock,
    // and the SSI checks divide both.
    std::uint32_t systemClock_Hz = 0;
    status = SystemClockFrequency_Calculate(blueprint, summaries, systemClock_Hz);
    if (status != 0)
        return status;
    std::uint64_t vco_Hz = 0;
    status = VcoFrequency_Validate(blueprint, systemClock_Hz, vco_Hz);
    if (status != 0)
        return status;
    status = SsiClocks_Validate(blueprint, systemClock_Hz, vco_Hz);
    if (status != 0)
        return status;
    // The processor clock is the system clock divided by this divisor.
    if (static_cast<std::int32_t>(blueprint.processorClockDivisor()) == 0) {
        TALVIK_ERROR("Processor clock divisor 0 not supported: the processor clock cannot be derived from the "
                     "system clock.");
        return kStatusFailure;
    }

    status = DataPaths_Assign(blueprint, summaries, systemClock_Hz);
    if (status != 0)
        return status;

    // Re-derives the selections that the assigned entries carry only as the
    // search left them.
    blueprint.Refresh();
    return blueprint.Update();
}

std::uint8_t FilterDesigner::ChannelConfigs_Intialize(std::array<ChannelConfig, 2>& configs,
                                                      TalvikBlueprint& blueprint)
{
    // A designer may be reused: each design judges its own rates only.
    m_isLowRate = false;
    // Must be saved before the rates are lowered, since both the restoring below and the overrides
    // in Clocks_Calculate depend on the requested rates.
    m_blueprint = blueprint;

    lowerPairedRates(blueprint.rxChannels, m_isLowRate);
    lowerPairedRates(blueprint.txChannels, m_isLowRate);

    // The configurations are filled while the lowered rates are in place, so the search sees a
    // mixed 96000 and 144000 pair as two channels at 96000.
    for (std::size_t i = 0; i < 2; ++i) {
        const std::uint8_t status = configs[i].Initialize(blueprint.rxChannels[i], blueprint.txChannels[i]);
        if (status != 0)
            return status;
    }

    // The system clock calculation later multiplies by the blueprint's sampling rate, so a lowered
    // channel needs its 144000 back before then.
    if (m_isLowRate) {
        restore144kRates(blueprint.rxChannels, m_blueprint.rxChannels);
        restore144kRates(blueprint.txChannels, m_blueprint.txChannels);
    }
    return 0;
}

std::uint8_t FilterDesigner::Clocks_Calculate(std::array<ClockSummary, 2>& summaries,
                                              std::array<ChannelConfig, 2> configs, DesignCriteria criteria)
{
    double rippleRx[2] = {0.0, 0.0};
    double rippleTx[2] = {0.0, 0.0};
    std::uint8_t hb34[2] = {0, 0};
    std::uint8_t hb56[2] = {0, 0};
    std::uint8_t rxWblpf[2] = {0, 0};
    std::uint8_t txWblpf[2] = {0, 0};

    // The search takes an enabled channel first; results still land by channel.
    std::size_t a = 0;
    // a and b are the channel indexes given to the search as first and second. They swap only when
    // channel 0 has neither Rx nor Tx enabled; with only the second channel in use, a is 1 and its
    // results go to summaries[1].
    std::size_t b = 1;
    const ChannelClockConfig* first = configs[0].channelConfig();
    if (first->rxEnabled != 1 && first->txEnabled != 1) {
        a = 1;
        b = 0;
    }

    // The output arguments change their grouping: the ripple and half-band pointers go channel by
    // channel, while the last four are both Rx WBLPF values and then both Tx ones. Mixing up a and
    // b here would give one channel the other's results.
    const std::int8_t searchStatus = selvo_determine_clocks_rxtx(
        configs[a].channelConfig(), configs[b].channelConfig(), criteria.designRequirements(),
        summaries[a].rxDataPath().decimations(), summaries[a].txDataPath().interpolations(),
        summaries[b].rxDataPath().decimations(), summaries[b].txDataPath().interpolations(), &rippleRx[a],
        &rippleTx[a], &rippleRx[b], &rippleTx[b], &hb34[a], &hb56[a], &hb34[b], &hb56[b], &rxWblpf[a],
        &rxWblpf[b], &txWblpf[a], &txWblpf[b]);
    if (searchStatus != 0) {
        TALVIK_ERROR(searchStatusMessage(searchStatus));
        return kStatusFailure;
    }

    // From here on, i is the real channel index again, whichever order the search used.
    for (std::size_t i = 0; i < 2; ++i) {
        ClockSummary& s = summaries[i];
        s.ripple_rx(rippleRx[i]);
        s.ripple_tx(rippleTx[i]);
        s.rxDataPath().hb34(hb34[i]);
        s.rxDataPath().hb56(hb56[i]);
        s.rxDataPath().wblpf(rxWblpf[i]);
        s.txDataPath().wblpf(txWblpf[i]);
        // txCandidate reads this flag to choose the fixed factor of 1920 over the product of the
        // stages.
        s.txDataPath().isDirectFmFsk(configs[i].channelConfig()->txIsDirectFmFsk != 0);
        const std::uint8_t status = s.txDataPath().PreprocessorInterpolation_Set(configs[i].txPreprocessorInterpolation());
        if (status != 0)
            return status;
    }

    if (m_isLowRate) {
        // Judged on the rates the caller asked for, before any lowering.
        for (std::size_t i = 0; i < 2; ++i) {
            const RxChannelBlueprint& rx = m_blueprint.rxChannels[i];
            const TxChannelBlueprint& tx = m_blueprint.txChannels[i];
            RxDataPath<unsigned char>& rxPath = summaries[i].rxDataPath();
            TxDataPath<unsigned char>& txPath = summaries[i].txDataPath();
            // The 96 kHz list is applied only if the search left stage 16 at something other than
            // 1. The 144 kHz list has no such condition: a lowered channel was searched at 96000,
            // so its chain has to be replaced. Channels at 24000 or 48000 keep the search's
            // stages.
            if (rx.enabled() && rx.samplingRate_Hz() == kRate96k && rxPath.decimations()[kStage96kDone] != 1)
                applyOverrides(rxPath, kOverrides96k, &RxDataPath<unsigned char>::overrideDecimationValue);
            if (rx.enabled() && rx.samplingRate_Hz() == kRate144k)
                applyOverrides(rxPath, kOverrides144k, &RxDataPath<unsigned char>::overrideDecimationValue);
            if (tx.enabled() && tx.samplingRate_Hz() == kRate96k && txPath.interpolations()[kStage96kDone] != 1)
                applyOverrides(txPath, kOverrides96k, &TxDataPath<unsigned char>::overrideInterpolationValue);
            if (tx.enabled() && tx.samplingRate_Hz() == kRate144k)
                applyOverrides(txPath, kOverrides144k, &TxDataPath<unsigned char>::overrideInterpolationValue);
        }
        // A low-rate design ends here and does not go through the 9.6 MHz check below.
        return 0;
    }

    for (std::size_t i = 0; i < 2; ++i) {
        // Refused only when Rx and Tx of the same channel both match; either one alone passes, as
        // does an Rx on one channel with a Tx on the other.
        if (isFourLaneCmos9p6M(m_blueprint.rxChannels[i]) && isFourLaneCmos9p6M(m_blueprint.txChannels[i])) {
            TALVIK_ERROR("Unable to create profile.");
            return kStatusFailure;
        }
    }
    return 0;
}

std::uint8_t FilterDesigner::DataPaths_Assign(TalvikBlueprint& blueprint, const std::array<ClockSummary, 2>& summaries,
                                              std::uint32_t /*systemClock_Hz*/)
{
    // Disabled channels keep the data path they already had, even if the search produced one for
    // them.
    for (std::size_t i = 0; i < 2; ++i) {
        if (blueprint.rxChannels[i].enabled())
            blueprint.rxChannels[i].dataPathDeserialize(summaries[i].rxDataPath().serialize());
        if (blueprint.txChannels[i].enabled())
            blueprint.txChannels[i].dataPathDeserialize(summaries[i].txDataPath().serialize());
    }
    return 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
