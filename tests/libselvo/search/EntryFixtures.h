/*
 * Builds the channel and criteria records that the entry tests pass in, and calls a chosen
 * single-direction entry through one function. The builders zero a record and then set the usual
 * fields, so a test overrides only what its case is about. run() puts markers in its outputs
 * before the call and returns them widened to int, so an output the entry left alone can be
 * recognised. limitAddressSpace() changes the whole process and is not undone here.
 */
#ifndef TESTS_SEARCH_ENTRYFIXTURES_H
#define TESTS_SEARCH_ENTRYFIXTURES_H

// Records as the profile generator fills them (sincMux 6, int3sinc3 2,
// sinc2 0, WBLPF selectors 2, reference 100 MHz, window 160-200 MHz, target
// 0.2 dB, bifurcated, RSCIC first), and a runner for the single-direction
// entries.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "selvo/clock_search.h"

using Row = std::vector<int>;

// A 16-stage chain: the given stages, the rest 1.
inline Row chain(std::vector<int> head, std::size_t length = 16)
{
    // A short head is padded with 1, but a head longer than length is cut, and its last stages are
    // lost without notice.
    head.resize(length, 1);
    return head;
}

inline selvo_design_criteria coreCriteria(uint8_t mode, uint8_t ignored = 0, bool modelling = false)
{
    selvo_design_criteria c;
    // Zeroing first gives the fields not set below, isDebug among them, a definite value.
    std::memset(&c, 0, sizeof c);
    c.searchMode = mode;
    c.isRxSearchBifurcated = true;
    c.isTxSearchBifurcated = true;
    c.minSystemClock = 160000000;
    c.maxSystemClock = 200000000;
    c.targetRipple = 0.2;
    c.isRscicSearchFirst = true;
    c.isResponseIgnored = ignored;
    c.useExtendedLookup = true;
    c.useModelingSearch = modelling;
    return c;
}

inline ChannelClockConfig coreChannel(bool on, uint32_t rate, uint32_t bandwidth)
{
    ChannelClockConfig c;
    std::memset(&c, 0, sizeof c);
    c.rxEnabled = on;
    c.txEnabled = on;
    c.rxFixedFrequency_Hz = 100000000;
    c.txFixedFrequency_Hz = 100000000;
    c.rxBandwidth_Hz = bandwidth;
    c.txBandwidth_Hz = bandwidth;
    c.rxSamplingRate_Hz = rate;
    c.txSamplingRate_Hz = rate;
    c.rxSincMux = 6;
    c.rxHb012 = 1;
    c.txInt3Sinc3 = 2;
    c.txSinc2 = 0;
    c.rxHb22Wblpf = 2;
    c.txHb22Wblpf = 2;
    return c;
}

// The single-direction entries ignore the criteria's window: give them another.
inline selvo_design_criteria singleCriteria(uint8_t mode)
{
    selvo_design_criteria c = coreCriteria(mode);
    c.minSystemClock = 150000000;
    c.maxSystemClock = 250000000;
    return c;
}

inline ChannelClockConfig channel(uint32_t rate, uint32_t bandwidth) { return coreChannel(true, rate, bandwidth); }

struct Result {
    int status = 99;
    Row row;
    double ripple = -99.0;
    int hb34 = 99, hb56 = 99;
    uint32_t bandwidthFound = 0xDEADBEEF;
};

enum class Entry { Rx, RxSearch, Tx, TxSearch };

inline Result run(Entry e, const ChannelClockConfig& ch, const selvo_design_criteria& k, uint8_t forced = 0)
{
    Result r;
    uint8_t row[16];
    // A byte left unwritten comes back as 170. Entry::Tx and Entry::TxSearch pass no hb34 or hb56,
    // so both stay 170 there.
    std::memset(row, 0xAA, sizeof row);
    uint8_t hb34 = 0xAA, hb56 = 0xAA;
    switch (e) {
    case Entry::Rx: r.status = selvo_determine_clocks_rx(&ch, &k, row, &r.ripple, &hb34, &hb56); break;
    case Entry::RxSearch:
        r.status = selvo_determine_clocks_rx_search(&ch, &k, row, &r.ripple, &hb34, &hb56, &r.bandwidthFound, forced);
        break;
    case Entry::Tx: r.status = selvo_determine_clocks_tx(&ch, &k, row, &r.ripple); break;
    case Entry::TxSearch:
        r.status = selvo_determine_clocks_tx_search(&ch, &k, row, &r.ripple, &r.bandwidthFound, forced);
        break;
    }
    r.row.assign(row, row + 16);
    r.hb34 = hb34;
    r.hb56 = hb56;
    return r;
}

// Leaves this process `extra` bytes of address space beyond what it uses now.
inline void limitAddressSpace(std::size_t extra)
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    // The first number in statm is the total size in pages. If it cannot be read, pages is 0 and
    // the limit is extra alone.
    const std::size_t limit = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + extra;
    const rlimit r{limit, limit};
    // The hard limit drops with the soft one, so an unprivileged process cannot raise it again.
    setrlimit(RLIMIT_AS, &r);
}

#endif
