// The table road of the two-channel clock search: a stock hit, a predefined
// hit and a request that neither table covers; and a refused request.

#include <benchmark/benchmark.h>

#include <cstring>

#include "selvo/clock_search.h"

namespace {

// Gives receive and transmit the same settings. With on false only the enables differ; the rates
// and bandwidths are still filled in.
ChannelClockConfig channel(bool on, uint32_t rate, uint32_t bandwidth)
{
    ChannelClockConfig c;
    // Zeroes the fields not assigned below, which would otherwise be indeterminate.
    std::memset(&c, 0, sizeof c);
    c.rxEnabled = on;
    c.txEnabled = on;
    c.rxFixedFrequency_Hz = c.txFixedFrequency_Hz = 100000000;
    c.rxSamplingRate_Hz = c.txSamplingRate_Hz = rate;
    c.rxBandwidth_Hz = c.txBandwidth_Hz = bandwidth;
    c.rxSincMux = 4;
    c.rxHb22Wblpf = c.txHb22Wblpf = 2;
    return c;
}

// Channel 1 is always enabled, channel 2 only when second is true. By default the modelled search
// stays off, which leaves the table lookups.
void run(benchmark::State& state, uint32_t rate, uint32_t bandwidth, bool second, uint8_t ignored = 0,
         bool modelling = false)
{
    selvo_design_criteria k;
    std::memset(&k, 0, sizeof k);
    k.isRxSearchBifurcated = k.isTxSearchBifurcated = true;
    // The window decides which multiples of the rate can serve as clock: for 61440000 Hz only 3
    // fits, at 184320000 Hz, since 2 gives 122880000 and 4 gives 245760000.
    k.minSystemClock = 160000000;
    k.maxSystemClock = 200000000;
    k.targetRipple = 0.2;
    k.isRscicSearchFirst = true;
    k.useExtendedLookup = true;
    k.isResponseIgnored = ignored;
    k.useModelingSearch = modelling;
    const ChannelClockConfig a = channel(true, rate, bandwidth);
    const ChannelClockConfig b = channel(second, rate, bandwidth);
    uint8_t rows[4][18], codes[8];
    double ripple[4];
    for (auto _ : state) {
        int8_t s = selvo_determine_clocks_rxtx(&a, &b, &k, rows[0], rows[1], rows[2], rows[3], &ripple[0],
                                               &ripple[1], &ripple[2], &ripple[3], &codes[0], &codes[1], &codes[2],
                                               &codes[3], &codes[4], &codes[5], &codes[6], &codes[7]);
        benchmark::DoNotOptimize(s);
        // Nothing reads the rows, ripples or codes, so this makes the compiler treat their memory
        // as used; the line above covers only the status.
        benchmark::ClobberMemory();
    }
}

void BM_StockOneChannel(benchmark::State& s) { run(s, 61440000, 40000000, false); }
void BM_StockTwoChannels(benchmark::State& s) { run(s, 61440000, 40000000, true); }
void BM_PredefinedOneChannel(benchmark::State& s) { run(s, 5000000, 3000000, false); }
void BM_PredefinedTwoChannels(benchmark::State& s) { run(s, 5000000, 3000000, true); }
void BM_NoTableFits(benchmark::State& s) { run(s, 25000, 20000, true); }
// A request the model would score for a second, refused for its unknown
// isResponseIgnored before any lookup.
void BM_UnknownResponseIgnoringRefused(benchmark::State& s) { run(s, 7680000, 7000000, false, 3, true); }

}  // namespace

// With no Unit set, these times are shown in nanoseconds, and the library chooses the number of
// passes.
BENCHMARK(BM_StockOneChannel);
BENCHMARK(BM_StockTwoChannels);
BENCHMARK(BM_PredefinedOneChannel);
BENCHMARK(BM_PredefinedTwoChannels);
BENCHMARK(BM_NoTableFits);
BENCHMARK(BM_UnknownResponseIgnoringRefused);
