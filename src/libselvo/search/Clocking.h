#ifndef SELVO_SEARCH_CLOCKING_H
#define SELVO_SEARCH_CLOCKING_H

// The clock search object in its three layouts (receive only, transmit only,
// two-channel) and the two-channel search. One object lives for one
// entry-point call; nothing here keeps state between calls.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/ChainScorer.h"
#include "search/PermutationSet.h"

namespace selvo {

constexpr int kRscicOptions = 10;

// Path order used by every per-path array of the two-channel search.
enum Path : int { kRx1 = 0, kTx1 = 1, kRx2 = 2, kTx2 = 3, kPathCount = 4 };

inline bool isRxPath(int path) { return path == kRx1 || path == kRx2; }
inline int channelOf(int path) { return path >= kRx2 ? 1 : 0; }

// The two permutation sets of one direction.
struct PermutationSets {
    PermutationSet fullSet;
    PermutationSet narrowbandSet;
};

// Holds a direction's sets once they are built; empty until then, so the
// table road never pays for them. Copies are deep.
class PermutationSetsSlot {
public:
    PermutationSetsSlot() = default;
    PermutationSetsSlot(const PermutationSetsSlot& o) : p_(o.p_ ? new PermutationSets(*o.p_) : nullptr) {}
    PermutationSetsSlot(PermutationSetsSlot&&) = default;
    PermutationSetsSlot& operator=(const PermutationSetsSlot& o)
    {
        if (this != &o) p_.reset(o.p_ ? new PermutationSets(*o.p_) : nullptr);
        return *this;
    }
    PermutationSetsSlot& operator=(PermutationSetsSlot&&) = default;

    // Fresh, empty sets.
    PermutationSets& renew()
    {
        p_.reset(new PermutationSets);
        return *p_;
    }
    explicit operator bool() const { return p_ != nullptr; }
    PermutationSets* operator->() { return p_.get(); }
    const PermutationSets* operator->() const { return p_.get(); }

private:
    std::unique_ptr<PermutationSets> p_;
};

// One direction of a search object. The two-channel layout holds a receive and
// a transmit half; the single-direction layouts use the half of their
// direction. Fields a direction does not use keep their defaults.
struct ClockingHalf {
    double leadFactor1 = 0.0;      // receive: sincMux; transmit: 3 with int3sinc3, else 1
    double leadFactor2 = 0.0;      // receive: 2; transmit: 1 + sinc2
    double hb012Select = 0.0;      // receive
    double int3sinc3Select = 0.0;  // transmit
    double referenceFrequency_Hz = 0.0;
    bool isSearchBifurcated = false;
    double rscicOptions[kRscicOptions] = {};
    double lowIfMode = 0.0;        // receive
    double wblpfSelect = 0.0;
    bool isBandwidthCheckWaived = false;
    bool removeDuplicates = false;  // receive sets only
    PermutationSetsSlot sets;  // built by the stage enumeration
};
using ClockingRxHalf = ClockingHalf;
using ClockingTxHalf = ClockingHalf;

enum class Direction { Receive, Transmit };

constexpr std::size_t kSearchModeTextCapacity = 24;

struct Clocking {
    ClockingRxHalf rx;
    ClockingTxHalf tx;
    double stockVariant[2] = {};   // receive, transmit: 80 or 92
    bool isDebug = false;
    double minSystemClock = 0.0;   // Hz, window ends included
    double maxSystemClock = 0.0;
    char searchModeText[kSearchModeTextCapacity] = {};  // no terminator
    std::size_t searchModeLength = 0;
    double targetRipple = 0.0;
    double responsePoints = 0.0;
    bool isRscicSearchFirst = false;
    bool isSecondChannelUsed = false;
    bool useExtendedLookup = false;
    bool isBandwidthSweep = false;
    double resumePosition = 0.0;
    double forcedFrontRatio = 0.0;
    bool isLookupOnly = false;
    char bandText[2] = {};
    bool isRx1Disabled = false;
    bool isTx1Disabled = false;
    bool isRx2Disabled = false;
    bool isTx2Disabled = false;
    // Single-direction layouts only.
    bool skipStockLookup = false;
    double sweepPoints = 0.0;

    ClockingHalf& half(Direction d) { return d == Direction::Receive ? rx : tx; }
    const ClockingHalf& half(Direction d) const { return d == Direction::Receive ? rx : tx; }
};

// Constructor defaults of the two-channel layout (everything the entry does
// not set is left as the caller initialised it).
Clocking& Clocking_Clocking(Clocking& c);

// 0, 1, 2 select the three mode names; any other value leaves the text empty.
void Clocking_SetSearchModeText(Clocking& c, std::uint8_t searchMode);
bool isSearchModeExact(const Clocking& c, const char* name);
bool isSearchModeNoCase(const Clocking& c, const char* name);

bool isPathDisabled(const Clocking& c, int path);

// Chains and stage codes of the four paths, in Path order.
struct PathChains {
    double chain[kPathCount][kChainStages];
    std::int8_t codes[kPathCount][kChainStages];
};
void clearChains(PathChains& p);

struct MimoSearchInput {
    std::uint8_t isResponseIgnored;
    std::uint8_t isDirectFmFsk[2];     // channel 1, channel 2
    double rate[kPathCount];           // Hz, Path order
    double bandwidth[kPathCount];      // Hz, Path order
    double lowIfMode[2];
    double rxWblpfSelect[2];
    double txWblpfSelect[2];
};

struct MimoSearchResult {
    double status;
    double bestMimoRipple;
    double ripple[kPathCount];
    PathChains paths;
    double maxRxEstimate;
    double maxTxEstimate;
    bool modelled = false;  // channel 1's chains and codes come from the full search
};

// Stock profiles first, then (with the extended lookup) the predefined
// configurations, then the modelled search when the object asks for it,
// scored by `scorer`. The scorer may throw (exhausted memory); the entries
// catch it. The form without a scorer builds the model's only if needed.
void Clocking_CalculateClocksMIMO(Clocking& c, const MimoSearchInput& in, MimoSearchResult& out, ChainScorer& scorer);
void Clocking_CalculateClocksMIMO(Clocking& c, const MimoSearchInput& in, MimoSearchResult& out);

}  // namespace selvo

#endif
