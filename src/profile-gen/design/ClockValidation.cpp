/*
 * Derives the one system clock that the designed Rx and Tx paths share, then the VCO frequency,
 * and checks that the SSI clocks can be divided from them. The three FilterDesigner methods at the
 * end run in that order, because each takes the result of the one before. The helpers above them
 * do the arithmetic in 64 bits and compare with the 32-bit limit before narrowing. A failed check
 * reports its reason through TALVIK_ERROR and ends in kStatusFailure, which stops the design.
 */
#include "talvik/FilterDesigner.h"

#include "talvik/ErrorHandler.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace Corvane {
namespace Talvik {
namespace Native {

namespace {

constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kCmosLimit_Hz = 80000000u;
constexpr std::uint64_t kLvdsLimit_Hz = 1000000000u;
// VCO cycles per system clock cycle; VcoFrequency_Validate halves the result when the PLL mode is
// 1.
constexpr std::uint64_t kVcoPerSystemClock = 48u;
constexpr std::uint32_t kDirectFmFskInterpolation = 1920u;
// Stage entries that make up a chain's rate.
constexpr std::size_t kFirstStage = 2;
// Exclusive bound: the product covers entries 2 to 17.
constexpr std::size_t kLastStage = 18;
constexpr std::size_t kPreprocessorEntry = 25;

// Values of ssiType() that select a set of clock checks. A channel of another type skips those and
// goes on to the remaining checks.
enum : std::int32_t { kSsiCmos = 1, kSsiLvds = 2 };

// Product of entries [first, last) times extra, or nothing when it leaves the
// 32-bit range. A zero entry makes it 0 whatever the others hold.
template <typename Entries>
bool stageProduct(const Entries& e, std::size_t first, std::size_t last, std::uint64_t extra, std::uint64_t& out)
{
    // Once the product passes 32 bits, multiplying stops but the scan goes on, because a later
    // zero entry still has to turn the result into 0 rather than a failure.
    bool over = false;
    std::uint64_t p = 1;
    for (std::size_t i = first; i < last; ++i) {
        if (e[i] == 0) {
            out = 0;
            return true;
        }
        if (!over) {
            p *= e[i];
            over = p > kMax32;
        }
    }
    // Tested before the overflow flag for the same reason: a zero extra factor gives 0 even when
    // the stages alone are too large.
    if (extra == 0) {
        out = 0;
        return true;
    }
    if (over)
        return false;
    p *= extra;
    if (p > kMax32)
        return false;
    out = p;
    return true;
}

// Candidate system clock of a designed path, in 64 bits so that a wrapped
// product cannot pass for a common clock.
bool rxCandidate(const RxDataPath<unsigned char>& path, std::uint32_t rate, std::uint64_t& clock)
{
    std::uint64_t factor = 0;
    if (!stageProduct(path.serialize(), kFirstStage, kLastStage, 1, factor))
        return false;
    // Both operands are at most 32 bits wide, so the product fits in 64 bits and the comparison
    // below sees its true value.
    clock = factor * rate;
    return clock <= kMax32;
}

// Works like rxCandidate, except that the preprocessor entry joins the product and a direct FM/FSK
// path uses a fixed factor in place of its stages. For such a path at 24000 Hz the candidate is
// 1920 * 24000 = 46080000 Hz.
bool txCandidate(const TxDataPath<unsigned char>& path, std::uint32_t rate, std::uint64_t& clock)
{
    std::uint64_t factor = kDirectFmFskInterpolation;
    if (!path.isDirectFmFsk()) {
        const auto e = path.serialize();
        if (!stageProduct(e, kFirstStage, kLastStage, e[kPreprocessorEntry], factor))
            return false;
    }
    clock = factor * rate;
    return clock <= kMax32;
}

// Channels are indexed from 0 but named from 1, so index 0 gives "Rx1" or "Tx1".
std::string channelName(const char* direction, std::size_t index)
{
    return std::string(direction) + std::to_string(index + 1);
}

// "must have an integer ratio", refusing a zero rate before dividing by it.
bool integerRatioHolds(const ChannelBlueprint& ch, const std::string& name)
{
    const std::uint32_t interfaceRate = ch.ssiInterfaceRate_Hz();
    const std::uint32_t samplingRate = ch.samplingRate_Hz();
    // Equal rates pass at once, even two zeros, so the zero test below is reached only when
    // exactly one rate is zero.
    if (interfaceRate == samplingRate)
        return true;
    const std::uint32_t lo = std::min(interfaceRate, samplingRate);
    const std::uint32_t hi = std::max(interfaceRate, samplingRate);
    if (lo == 0) {
        TALVIK_ERROR("SSI interface rate and sampling rate specified for " + name +
                     " must both be non-zero (interface rate " + std::to_string(interfaceRate) +
                     ", sampling rate " + std::to_string(samplingRate) + ").");
        return false;
    }
    // Dividing the larger by the smaller accepts a ratio in either direction. 1920000 and 960000
    // pass; 1920000 and 1280000 leave 640000 and fail.
    if (hi % lo != 0) {
        TALVIK_ERROR("SSI interface rate and sampling rate specified for " + name + " must have an integer ratio.");
        return false;
    }
    return true;
}

// A zero SSI clock (no interface rate) cannot divide anything.
bool ssiClockNonZero(std::uint64_t f, const ChannelBlueprint& ch, const std::string& name)
{
    if (f != 0)
        return true;
    TALVIK_ERROR("SSI clock cannot be generated for the requested " + name + " interface rate: the SSI clock is 0 (" +
                 "interface rate " + std::to_string(ch.ssiInterfaceRate_Hz()) + ").");
    return false;
}

// Highest rate an LVDS channel can carry: a third of the system clock, halved again when the data
// rate value is 0. With 184320000 Hz that is 61440000, or 30720000 when halved. Both divisions
// round down.
std::uint64_t lvdsLimit(const ChannelBlueprint& ch, std::uint32_t systemClock_Hz)
{
    const std::uint32_t perWord = static_cast<std::int32_t>(ch.ssiDataRate()) == 0 ? 2u : 1u;
    return (systemClock_Hz / 3u) / perWord;
}

// The sampling rate and the interface rate must each fit, since they may differ by an integer
// ratio. A rate equal to the limit passes.
bool lvdsFastEnough(const ChannelBlueprint& ch, std::uint32_t systemClock_Hz, const std::string& name)
{
    const std::uint64_t limit = lvdsLimit(ch, systemClock_Hz);
    if (limit < ch.samplingRate_Hz()) {
        TALVIK_ERROR("SSI configuration requested " + name +
                     " is not fast enough to support the requested sampling rate.");
        return false;
    }
    if (limit < ch.ssiInterfaceRate_Hz()) {
        TALVIK_ERROR("SSI configuration requested " + name +
                     " is not fast enough to support the requested interface rate.");
        return false;
    }
    return true;
}

// The SSI clock must stay within the interface's limit and be non-zero
// before anything divides by it.
bool ssiClockUsable(const ChannelBlueprint& ch, const char* kind, std::uint64_t limit, const std::string& name,
                    std::uint64_t& f)
{
    f = ch.ssiFrequency_SPS();
    if (f > limit) {
        TALVIK_ERROR(std::string(kind) + " SSI interface requested for " + name + " cannot exceed " +
                     std::to_string(limit) + ".");
        return false;
    }
    return ssiClockNonZero(f, ch, name);
}

// The caller must have run ssiClockUsable first, because f is a divisor here. The callers chain
// the two with && or ||, so a zero f never reaches the modulo.
bool ssiClockDivides(std::uint64_t source_Hz, std::uint64_t f, const std::string& name)
{
    if (source_Hz % f == 0)
        return true;
    TALVIK_ERROR("SSI clock cannot be generated for the requested " + name + " interface rate.");
    return false;
}

// LVDS clocks are divided from the VCO, whereas CMOS clocks are checked against a multiple of the
// system clock.
bool lvdsValid(const ChannelBlueprint& ch, std::uint32_t systemClock_Hz, std::uint64_t vco_Hz, const std::string& name)
{
    std::uint64_t f = 0;
    return ssiClockUsable(ch, "LVDS", kLvdsLimit_Hz, name, f) && ssiClockDivides(vco_Hz, f, name) &&
           lvdsFastEnough(ch, systemClock_Hz, name);
}

bool rxSsiValid(const RxChannelBlueprint& ch, std::size_t index, std::uint32_t systemClock_Hz, std::uint64_t vco_Hz)
{
    const std::string name = channelName("Rx", index);
    const std::int32_t type = static_cast<std::int32_t>(ch.ssiType());
    if (type == kSsiCmos) {
        // The CMOS source for Rx is twice the system clock, widened before doubling so that it
        // cannot wrap at 32 bits.
        std::uint64_t f = 0;
        if (!ssiClockUsable(ch, "CMOS", kCmosLimit_Hz, name, f) ||
            !ssiClockDivides(2u * static_cast<std::uint64_t>(systemClock_Hz), f, name))
            return false;
        // Lane value 2 is the four-lane setting, which data format 6 cannot use on CMOS.
        if (static_cast<std::int32_t>(ch.ssiDataFormat()) == 6 && static_cast<std::int32_t>(ch.ssiNumLane()) == 2) {
            TALVIK_ERROR("The SSI data format requested for " + name + "does not support 4-lane interface.");
            return false;
        }
    } else if (type == kSsiLvds && !lvdsValid(ch, systemClock_Hz, vco_Hz, name)) {
        return false;
    }
    return integerRatioHolds(ch, name);
}

// Differs from rxSsiValid in its CMOS source, which is the system clock times the DAC rate, and in
// refusing two data formats.
bool txSsiValid(const TxChannelBlueprint& ch, std::size_t index, std::uint32_t systemClock_Hz, std::uint64_t vco_Hz)
{
    const std::string name = channelName("Tx", index);
    const std::int32_t type = static_cast<std::int32_t>(ch.ssiType());
    if (type == kSsiCmos) {
        std::uint64_t f = 0;
        const std::uint64_t dacRate = static_cast<std::uint32_t>(static_cast<std::int32_t>(ch.dacRate()));
        if (!ssiClockUsable(ch, "CMOS", kCmosLimit_Hz, name, f) ||
            !ssiClockDivides(static_cast<std::uint64_t>(systemClock_Hz) * dacRate, f, name))
            return false;
    } else if (type == kSsiLvds && !lvdsValid(ch, systemClock_Hz, vco_Hz, name)) {
        return false;
    }
    const std::int32_t format = static_cast<std::int32_t>(ch.ssiDataFormat());
    // Applies to every interface type, as it stands outside the CMOS and LVDS branches.
    if (format == 5 || format == 6) {
        TALVIK_ERROR("The SSI data format requested for " + name + "is only valid for Rx channels.");
        return false;
    }
    return integerRatioHolds(ch, name);
}

}  // namespace

// Collects one candidate clock per designed path and accepts them only if they all agree.
// systemClock_Hz is written on success alone.
std::uint8_t FilterDesigner::SystemClockFrequency_Calculate(const TalvikBlueprint& blueprint,
                                                            const std::array<ClockSummary, 2>& summaries,
                                                            std::uint32_t& systemClock_Hz) const
{
    std::vector<std::uint64_t> candidates;
    for (std::size_t i = 0; i < 2; ++i) {
        const RxChannelBlueprint& rx = blueprint.rxChannels[i];
        const RxDataPath<unsigned char>& rxPath = summaries[i].rxDataPath();
        // A designed path counts even if its channel is disabled. An enabled channel without a
        // designed path is a failure, and a channel that is neither adds no candidate.
        if (rxPath.isDesigned()) {
            std::uint64_t clock = 0;
            if (!rxCandidate(rxPath, rx.samplingRate_Hz(), clock)) {
                TALVIK_ERROR("Interface rate for " + channelName("Rx", i) + " not supported");
                return kStatusFailure;
            }
            candidates.push_back(clock);
        } else if (rx.enabled()) {
            TALVIK_ERROR("Interface rate for " + channelName("Rx", i) + " not supported");
            return kStatusFailure;
        }

        const TxChannelBlueprint& tx = blueprint.txChannels[i];
        const TxDataPath<unsigned char>& txPath = summaries[i].txDataPath();
        if (txPath.isDesigned()) {
            std::uint64_t clock = 0;
            if (!txCandidate(txPath, tx.samplingRate_Hz(), clock)) {
                TALVIK_ERROR("Interface rate for " + channelName("Tx", i) + " not supported");
                return kStatusFailure;
            }
            candidates.push_back(clock);
        } else if (tx.enabled()) {
            TALVIK_ERROR("Interface rate for " + channelName("Tx", i) + " not supported");
            return kStatusFailure;
        }
    }

    // Has to come before minmax_element, whose iterators could not be dereferenced for an empty
    // list.
    if (candidates.empty()) {
        TALVIK_ERROR("No channels are enabled");
        return kStatusFailure;
    }
    if (!summaries[0].isValid())
        TALVIK_THROW("Unknown error calculating system clock");

    const auto range = std::minmax_element(candidates.begin(), candidates.end());
    // Smallest equal to largest means all candidates are equal. Two at 184320000 pass; adding one
    // at 122880000 fails, and so does a common value of 0. The narrowing cast loses nothing,
    // because each candidate was already held to 32 bits.
    if (*range.first == *range.second && *range.first != 0) {
        systemClock_Hz = static_cast<std::uint32_t>(candidates.front());
        return 0;
    }
    TALVIK_ERROR("No common system clock can be found");
    return kStatusFailure;
}

std::uint8_t FilterDesigner::VcoFrequency_Validate(const TalvikBlueprint& blueprint, std::uint32_t systemClock_Hz,
                                                   std::uint64_t& vco_Hz) const
{
    // Widened first because the result often exceeds 32 bits: 184320000 * 48 = 8847360000. Halving
    // is exact, since a multiple of 48 is even. A system clock of 1000001 Hz gives 48000048, which
    // is refused for its remainder of 8.
    vco_Hz = static_cast<std::uint64_t>(systemClock_Hz) * kVcoPerSystemClock;
    if (static_cast<std::int32_t>(blueprint.clockPllMode()) == 1)
        vco_Hz /= 2;
    // The device takes the VCO frequency in tens of hertz.
    if (vco_Hz % 10 == 0)
        return 0;
    TALVIK_ERROR("VCO frequency resolution unattainable.");
    return kStatusFailure;
}

std::uint8_t FilterDesigner::SsiClocks_Validate(const TalvikBlueprint& blueprint, std::uint32_t systemClock_Hz,
                                                std::uint64_t vco_Hz) const
{
    // Disabled channels are skipped, and the first failing channel ends the check, in the order
    // Rx1, Tx1, Rx2, Tx2.
    for (std::size_t i = 0; i < 2; ++i) {
        const RxChannelBlueprint& rx = blueprint.rxChannels[i];
        if (rx.enabled() && !rxSsiValid(rx, i, systemClock_Hz, vco_Hz))
            return kStatusFailure;
        const TxChannelBlueprint& tx = blueprint.txChannels[i];
        if (tx.enabled() && !txSsiValid(tx, i, systemClock_Hz, vco_Hz))
            return kStatusFailure;
    }
    return 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
