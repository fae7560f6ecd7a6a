/*
 * Sets up a two-channel clock search object and runs its search in a fixed order. The stock table
 * is tried first, then the predefined table if the extended lookup is on, and the full search
 * last, unless the object is lookup-only. A status of 0 from either table ends the call at once.
 * Each stage writes into the same result, so a later one starts from what the earlier ones left
 * there.
 */
#include "search/Clocking.h"

#include <cstdio>
#include <cstring>

#include "search/FullSearch.h"
#include "search/LazyScorer.h"
#include "search/PredefinedClocks.h"
#include "search/StockProfiles.h"

namespace selvo {

namespace {

constexpr double kNoRipple = 1000000.0;

// Marks a table answer: -1 stands for "not computed" in the estimates and ripples, replacing the
// start values and anything the predefined lookup put in the ripples.
void settledByTable(MimoSearchResult& out)
{
    out.maxRxEstimate = -1.0;
    out.maxTxEstimate = -1.0;
    for (double& r : out.ripple) r = -1.0;
    out.status = 0.0;
}

}  // namespace

Clocking& Clocking_Clocking(Clocking& c)
{
    for (int i = 0; i < kRscicOptions; ++i) {
        // Both halves get the options 1 to 10.
        c.rx.rscicOptions[i] = i + 1;
        c.tx.rscicOptions[i] = i + 1;
    }
    c.tx.wblpfSelect = 0.0;
    c.rx.isBandwidthCheckWaived = true;
    c.tx.isBandwidthCheckWaived = true;
    c.rx.removeDuplicates = false;
    c.isBandwidthSweep = false;
    c.resumePosition = -1.0;
    c.forcedFrontRatio = 0.0;
    c.isRx1Disabled = false;
    c.isTx1Disabled = false;
    c.isRx2Disabled = false;
    c.isTx2Disabled = false;
    return c;
}

void Clocking_SetSearchModeText(Clocking& c, std::uint8_t searchMode)
{
    static const char* const kNames[] = {"MaximizeChannelBandwidth", "TargetChannelRipple",
                                         "MinimizeChannelRipple"};
    c.searchModeLength = 0;
    if (searchMode < 3) {
        const std::size_t n = std::strlen(kNames[searchMode]);
        // The longest name has 24 characters and exactly fills the buffer, so there is no room for
        // a terminator and readers must go by searchModeLength.
        std::memcpy(c.searchModeText, kNames[searchMode], n);
        c.searchModeLength = n;
    }
}

bool isSearchModeExact(const Clocking& c, const char* name)
{
    const std::size_t n = std::strlen(name);
    return n == c.searchModeLength && std::memcmp(c.searchModeText, name, n) == 0;
}

bool isSearchModeNoCase(const Clocking& c, const char* name)
{
    const std::size_t n = std::strlen(name);
    if (n != c.searchModeLength) return false;
    for (std::size_t i = 0; i < n; ++i) {
        // Only the low seven bits count, so byte 193 compares as 65, an 'A', and then folds to
        // 'a'.
        unsigned char a = static_cast<unsigned char>(c.searchModeText[i]) % 128;
        unsigned char b = static_cast<unsigned char>(name[i]) % 128;
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool isPathDisabled(const Clocking& c, int path)
{
    switch (path) {
    case kRx1: return c.isRx1Disabled;
    case kTx1: return c.isTx1Disabled;
    case kRx2: return c.isRx2Disabled;
    default: return c.isTx2Disabled;
    }
}

void clearChains(PathChains& p)
{
    // Zeroing raw bytes works because PathChains holds only plain number arrays; a member with a
    // constructor would rule this out.
    std::memset(&p, 0, sizeof p);
}

void Clocking_CalculateClocksMIMO(Clocking& c, const MimoSearchInput& in, MimoSearchResult& out)
{
    LazyModelScorer scorer;
    Clocking_CalculateClocksMIMO(c, in, out, scorer);
}

void Clocking_CalculateClocksMIMO(Clocking& c, const MimoSearchInput& in, MimoSearchResult& out, ChainScorer& scorer)
{
    out.status = 0.0;
    out.modelled = false;
    // Stays at this value after a table hit, since settledByTable leaves it alone.
    out.bestMimoRipple = kNoRipple;
    for (double& r : out.ripple) r = kNoRipple;
    out.maxRxEstimate = 0.0;
    out.maxTxEstimate = 0.0;

    Clocking_LookupStockClocks(c, in.isDirectFmFsk, in.rate, in.bandwidth, in.rxWblpfSelect,
                               in.txWblpfSelect, out.paths, out.status);
    // Status was preset to 0, so a lookup that misses has to set another value or the miss would
    // pass for a hit.
    if (out.status == 0.0) {
        settledByTable(out);
        return;
    }

    if (c.useExtendedLookup) {
        // Only a transmit path that takes part can make the table road unusable.
        const bool directFmFsk = (!c.isTx1Disabled && in.isDirectFmFsk[0] != 0) ||
                                 (!c.isTx2Disabled && in.isDirectFmFsk[1] != 0);
        if (directFmFsk) {
            // Ends the call even when a full search is allowed.
            out.status = -5.0;
            return;
        }
        Clocking_LookupPredefinedClocks(c, in.rate, in.bandwidth, in.lowIfMode, in.rxWblpfSelect,
                                        in.txWblpfSelect, out.paths, out.ripple, out.status);
        if (out.status == 0.0) {
            if (c.isDebug) {
                std::puts("Using Direct lookup solution (Custom)");
                std::fflush(stdout);
            }
            settledByTable(out);
            return;
        }
    }

    // The caller gets the nonzero status of the last lookup that ran.
    if (c.isLookupOnly) return;
    Clocking_FullSearch(c, scorer, in, out);
}

}  // namespace selvo
