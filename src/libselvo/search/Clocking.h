#ifndef SELVO_SEARCH_CLOCKING_H
#define SELVO_SEARCH_CLOCKING_H

// Two-channel clock search object and its search. One object lives for one
// entry-point call; nothing here keeps state between calls.

#include <cstddef>
#include <cstdint>

namespace selvo {

constexpr int kChainStages = 16;
constexpr int kRscicOptions = 10;

// Path order used by every per-path array of the two-channel search.
enum Path : int { kRx1 = 0, kTx1 = 1, kRx2 = 2, kTx2 = 3, kPathCount = 4 };

inline bool isRxPath(int path) { return path == kRx1 || path == kRx2; }
inline int channelOf(int path) { return path >= kRx2 ? 1 : 0; }

struct ClockingRxHalf {
    double leadFactor1;            // sincMux of channel 1
    double leadFactor2;            // always 2
    double hb012Select;
    double referenceFrequency_Hz;
    bool isSearchBifurcated;
    double rscicOptions[kRscicOptions];
    double lowIfMode;
    double wblpfSelect;
    bool isBandwidthCheckWaived;
    bool removeDuplicates;
};

struct ClockingTxHalf {
    double leadFactor1;            // 3 with int3sinc3, else 1
    double leadFactor2;            // 1 + sinc2
    double int3sinc3Select;
    double referenceFrequency_Hz;
    bool isSearchBifurcated;
    double rscicOptions[kRscicOptions];
    double wblpfSelect;
};

constexpr std::size_t kSearchModeTextCapacity = 24;

struct Clocking {
    ClockingRxHalf rx;
    ClockingTxHalf tx;
    double stockVariant[2];        // receive, transmit: 80 or 92
    bool isDebug;
    double minSystemClock;         // Hz, window ends included
    double maxSystemClock;
    char searchModeText[kSearchModeTextCapacity];  // no terminator
    std::size_t searchModeLength;
    double targetRipple;
    double responsePoints;
    bool isRscicSearchFirst;
    bool isSecondChannelUsed;
    bool useExtendedLookup;
    bool isBandwidthSweep;
    double resumePosition;
    double forcedFrontRatio;
    bool isLookupOnly;
    char bandText[2];
    bool isRx1Disabled;
    bool isTx1Disabled;
    bool isRx2Disabled;
    bool isTx2Disabled;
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
};

// Stock profiles first, then (with the extended lookup) the predefined
// configurations, then the modelled search when the object asks for it.
void Clocking_CalculateClocksMIMO(Clocking& c, const MimoSearchInput& in, MimoSearchResult& out);

}  // namespace selvo

#endif
