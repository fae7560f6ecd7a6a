#ifndef SELVO_SEARCH_ENTRYSUPPORT_H
#define SELVO_SEARCH_ENTRYSUPPORT_H

// What every clock-search C entry needs: the library's hooks, skipping NULL
// output places, and the criteria read byte by byte.

#include <cstddef>
#include <cstdint>

#include "selvo/clock_records.h"

namespace selvo {

// The library's start and end hooks: they do no work.
inline void filterdesignerInitialize() {}
inline void filterdesignerTerminate() {}

template <class T>
void put(T* place, T value)
{
    if (place) *place = value;
}

// A record's 64-bit rate or clock bound is searched only when it fits the
// flat forms' 32 bits; it is never cut to its low bits.
inline bool fits32(std::uint64_t v) { return v <= UINT32_MAX; }

// Criteria fields read as bytes: a caller's bool may hold any value.
struct Criteria {
    std::uint8_t searchMode, isRxSearchBifurcated, isTxSearchBifurcated;
    std::uint32_t minSystemClock, maxSystemClock;
    double targetRipple;
    std::uint8_t isRscicSearchFirst, isDebug, isResponseIgnored, useExtendedLookup, useModelingSearch;
};

inline Criteria readCriteria(const selvo_design_criteria* p)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    Criteria c;
    c.searchMode = b[offsetof(selvo_design_criteria, searchMode)];
    c.isRxSearchBifurcated = b[offsetof(selvo_design_criteria, isRxSearchBifurcated)];
    c.isTxSearchBifurcated = b[offsetof(selvo_design_criteria, isTxSearchBifurcated)];
    c.minSystemClock = static_cast<std::uint32_t>(p->minSystemClock);
    c.maxSystemClock = static_cast<std::uint32_t>(p->maxSystemClock);
    c.targetRipple = p->targetRipple;
    c.isRscicSearchFirst = b[offsetof(selvo_design_criteria, isRscicSearchFirst)];
    c.isDebug = b[offsetof(selvo_design_criteria, isDebug)];
    c.isResponseIgnored = p->isResponseIgnored;
    c.useExtendedLookup = b[offsetof(selvo_design_criteria, useExtendedLookup)];
    c.useModelingSearch = b[offsetof(selvo_design_criteria, useModelingSearch)];
    return c;
}

}  // namespace selvo

#endif
