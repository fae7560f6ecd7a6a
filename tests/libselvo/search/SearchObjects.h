#ifndef TESTS_SEARCH_SEARCHOBJECTS_H
#define TESTS_SEARCH_SEARCHOBJECTS_H

// Search objects as the entries build them for the core's channel (sincMux 6,
// hb012 1, int3sinc3 2, sinc2 0, reference 100 MHz, bifurcated, RSCIC first,
// target 0.2 dB, window 160-200 MHz unless given).

#include "search/Clocking.h"

// One half's channel settings, whatever the layout.
inline void setCoreChannel(selvo::Clocking& c)
{
    c.rx.leadFactor1 = 6.0;
    c.rx.leadFactor2 = 2.0;
    c.rx.hb012Select = 1.0;
    c.rx.referenceFrequency_Hz = 1e8;
    c.rx.isSearchBifurcated = true;
    c.tx.int3sinc3Select = 2.0;
    c.tx.leadFactor1 = 3.0;
    c.tx.leadFactor2 = 1.0;
    c.tx.referenceFrequency_Hz = 1e8;
    c.tx.isSearchBifurcated = true;
    c.responsePoints = 524288.0;
    c.targetRipple = 0.2;
    c.isRscicSearchFirst = true;
}

// The single-direction layout of one direction (WBLPF selector 2).
inline selvo::Clocking singleObject(selvo::Direction dir, std::uint8_t mode, bool skipStock = true)
{
    using namespace selvo;
    Clocking c;
    setCoreChannel(c);
    ClockingHalf& h = c.half(dir);
    for (int i = 0; i < kRscicOptions; ++i) h.rscicOptions[i] = i + 1;
    h.isBandwidthCheckWaived = true;
    h.wblpfSelect = 2.0;
    c.minSystemClock = 160e6;
    c.maxSystemClock = 200e6;
    c.sweepPoints = 30.0;
    c.resumePosition = -1.0;
    c.skipStockLookup = skipStock;
    Clocking_SetSearchModeText(c, mode);
    return c;
}

// The two-channel layout for channel 1 alone.
inline selvo::Clocking twoChannelObject(std::uint8_t mode, double minClock = 160e6, double maxClock = 200e6)
{
    using namespace selvo;
    Clocking c;
    Clocking_Clocking(c);
    setCoreChannel(c);
    c.minSystemClock = minClock;
    c.maxSystemClock = maxClock;
    Clocking_SetSearchModeText(c, mode);
    return c;
}

#endif
