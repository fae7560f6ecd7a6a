// The modelled road of the clock search: time and peak memory of one search,
// single-direction (stock lookup skipped) and two-channel, bifurcated and
// unbifurcated, in the 160-200 MHz window and the widest ones, and of a
// request refused before anything is scored.

#include <benchmark/benchmark.h>

#include <cstring>

#include "../filter/PeakMemory.h"
#include "selvo/clock_search.h"

namespace {

enum Mode : uint8_t { kMaximise = 0, kTarget = 1, kMinimise = 2 };

struct Request {
    uint32_t rate, bandwidth;
    uint8_t mode, bifurcated, lowIfMode, rscicFirst, sweep;
};

void rx(benchmark::State& state, Request q)
{
    double peak = 0.0;
    for (auto _ : state) {
        uint8_t row[16], hb34, hb56;
        double ripple;
        uint32_t bw;
        int8_t status;
        resetPeakMemory();
        selvo_arb_clocks_rx(100000000, q.bandwidth, q.rate, 6, q.mode, q.bifurcated, 0.2, q.lowIfMode, 2, q.rscicFirst,
                            0, 1, q.sweep, 0, row, &hb34, &hb56, &ripple, &bw, &status);
        peak = peakMemoryMiB();
        benchmark::DoNotOptimize(ripple);
        state.counters["ripple_dB"] = ripple;
    }
    state.counters["peak_MiB"] = peak;
}

void tx(benchmark::State& state, Request q)
{
    double peak = 0.0;
    for (auto _ : state) {
        uint8_t row[16];
        double ripple;
        uint32_t bw;
        int8_t status;
        resetPeakMemory();
        selvo_arb_clocks_tx(100000000, q.bandwidth, q.rate, 2, 0, 0, 0.2, q.mode, q.bifurcated, 2, q.rscicFirst, 0, 1,
                            q.sweep, 0, row, &ripple, &bw, &status);
        peak = peakMemoryMiB();
        benchmark::DoNotOptimize(ripple);
        state.counters["ripple_dB"] = ripple;
    }
    state.counters["peak_MiB"] = peak;
}

// The _search forms: stock skipped, 30-point sweep.
void BM_RxSweep_7M68_5M_Target(benchmark::State& s) { rx(s, {7680000, 5000000, kTarget, 1, 0, 1, 1}); }
void BM_RxSweep_7M68_5M_Maximise(benchmark::State& s) { rx(s, {7680000, 5000000, kMaximise, 1, 0, 1, 1}); }
void BM_RxSweep_1M_600k_Target(benchmark::State& s) { rx(s, {1000000, 600000, kTarget, 1, 0, 1, 1}); }
void BM_RxSweep_1M_600k_Maximise(benchmark::State& s) { rx(s, {1000000, 600000, kMaximise, 1, 0, 1, 1}); }
// Bifurcated worst case near 833 kHz, every divider visited.
void BM_Tx_833k_500k_Minimise(benchmark::State& s) { tx(s, {833333, 500000, kMinimise, 1, 0, 1, 0}); }
void BM_Tx_833k_500k_MinimiseAllCandidates(benchmark::State& s) { tx(s, {833333, 500000, kMinimise, 1, 0, 0, 0}); }
// Unbifurcated, lowIfMode 2: the largest sets.
void BM_RxUnbifurcated_104167_LowIf2_Minimise(benchmark::State& s) { rx(s, {104167, 60000, kMinimise, 0, 2, 1, 0}); }
void BM_RxUnbifurcated_104167_LowIf2_AllCandidates(benchmark::State& s)
{
    rx(s, {104167, 60000, kMinimise, 0, 2, 0, 0});
}

}  // namespace

BENCHMARK(BM_RxSweep_7M68_5M_Target)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RxSweep_7M68_5M_Maximise)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RxSweep_1M_600k_Target)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RxSweep_1M_600k_Maximise)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tx_833k_500k_Minimise)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tx_833k_500k_MinimiseAllCandidates)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RxUnbifurcated_104167_LowIf2_Minimise)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RxUnbifurcated_104167_LowIf2_AllCandidates)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace {

// The two-channel modelled search (useModelingSearch), channel 1 only.
struct Pair {
    uint32_t rxRate, rxBandwidth, txRate, txBandwidth;
    uint8_t mode;
    bool bifurcated;
    uint64_t minClock = 160000000, maxClock = 200000000;
    uint8_t lowIfMode = 0;
    bool rxEnabled = true, txEnabled = true;
    uint8_t sincMux = 6;
    bool extendedLookup = true;
    bool rscicFirst = true;
};

void twoChannel(benchmark::State& state, const Pair& q)
{
    ChannelClockConfig a, b;
    std::memset(&a, 0, sizeof a);
    std::memset(&b, 0, sizeof b);
    a.rxEnabled = q.rxEnabled;
    a.txEnabled = q.txEnabled;
    a.rxFixedFrequency_Hz = a.txFixedFrequency_Hz = 100000000;
    a.rxSamplingRate_Hz = q.rxRate;
    a.txSamplingRate_Hz = q.txRate;
    a.rxBandwidth_Hz = q.rxBandwidth;
    a.txBandwidth_Hz = q.txBandwidth;
    a.rxSincMux = q.sincMux;
    a.rxHb012 = 1;
    a.rxLifVlif = q.lowIfMode;
    a.txInt3Sinc3 = 2;
    a.rxHb22Wblpf = a.txHb22Wblpf = 2;
    selvo_design_criteria k;
    std::memset(&k, 0, sizeof k);
    k.searchMode = q.mode;
    k.isRxSearchBifurcated = k.isTxSearchBifurcated = q.bifurcated;
    k.minSystemClock = q.minClock;
    k.maxSystemClock = q.maxClock;
    k.targetRipple = 0.2;
    k.isRscicSearchFirst = q.rscicFirst;
    k.useExtendedLookup = q.extendedLookup;
    k.useModelingSearch = true;
    double peak = 0.0;
    for (auto _ : state) {
        uint8_t rows[4][18], codes[8];
        double ripple[4];
        resetPeakMemory();
        const int8_t s = selvo_determine_clocks_rxtx(&a, &b, &k, rows[0], rows[1], rows[2], rows[3], &ripple[0],
                                                     &ripple[1], &ripple[2], &ripple[3], &codes[0], &codes[1],
                                                     &codes[2], &codes[3], &codes[4], &codes[5], &codes[6], &codes[7]);
        peak = peakMemoryMiB();
        benchmark::DoNotOptimize(s);
        state.counters["status"] = s;
        state.counters["rx_dB"] = ripple[0];
        state.counters["tx_dB"] = ripple[1];
    }
    state.counters["peak_MiB"] = peak;
}

// Both directions at one rate and bandwidth, in the window from minClock to
// 200 MHz.
void twoChannel(benchmark::State& state, uint32_t rate, uint32_t bandwidth, uint8_t mode, bool bifurcated,
                uint32_t minClock = 160000000)
{
    twoChannel(state, Pair{rate, bandwidth, rate, bandwidth, mode, bifurcated, minClock});
}

void BM_TwoChannel_30M72_25M_Minimise(benchmark::State& s) { twoChannel(s, 30720000, 25000000, 2, true); }
void BM_TwoChannel_833k_500k_Minimise(benchmark::State& s) { twoChannel(s, 833333, 500000, 2, true); }
void BM_TwoChannel_833k_500k_Unbifurcated(benchmark::State& s) { twoChannel(s, 833333, 500000, 2, false); }
void BM_TwoChannel_104167_90k_Unbifurcated(benchmark::State& s) { twoChannel(s, 104167, 90000, 2, false); }
// The widest window, 0 to 200 MHz, just above 200 MHz / 192 (below it the
// stock profile of ratio 192, which carries any bandwidth up to the rate,
// answers): 42 examined clocks against 4 in 160-200 MHz.
void BM_TwoChannel_1M05_945k_Minimise(benchmark::State& s) { twoChannel(s, 1050000, 945000, 2, true); }
void BM_TwoChannel_1M05_945k_WideWindow(benchmark::State& s) { twoChannel(s, 1050000, 945000, 2, true, 0); }
void BM_TwoChannel_1M05_945k_WideWindowUnbifurcated(benchmark::State& s)
{
    twoChannel(s, 1050000, 945000, 2, false, 0);
}
// One rate both ways, the window starting just above ratio 192's clock: the
// ratios above 192 whose clocks lie in the window give 53 examined clocks
// bifurcated, 57 unbifurcated (one rate both ways gives at most 54 and 58).
void BM_TwoChannel_26k042_20k_From5M1(benchmark::State& s) { twoChannel(s, 26042, 20000, 2, true, 5100000); }
void BM_TwoChannel_26k042_20k_From5M1Unbifurcated(benchmark::State& s)
{
    twoChannel(s, 26042, 20000, 2, false, 5100000);
}
// Transmit at twice the receive rate, each bandwidth equal to its rate: no
// pair of stock rows carries it, so the whole window 0-200 MHz is walked (86
// examined clocks bifurcated, 90 unbifurcated), the most found with
// bandwidths at or below the rates.
void BM_TwoChannel_Rx26k04_Tx52k08_WideWindow(benchmark::State& s)
{
    twoChannel(s, Pair{26040, 26040, 52080, 52080, 2, true, 0});
}
void BM_TwoChannel_Rx26k04_Tx52k08_WideWindowAllCandidates(benchmark::State& s)
{
    Pair q{26040, 26040, 52080, 52080, 2, true, 0};
    q.rscicFirst = false;
    twoChannel(s, q);
}
void BM_TwoChannel_Rx26k04_Tx52k08_WideWindowLowIf2(benchmark::State& s)
{
    Pair q{26040, 26040, 52080, 52080, 2, true, 0};
    q.lowIfMode = 2;
    twoChannel(s, q);
}
void BM_TwoChannel_Rx26k04_Tx52k08_WideWindowUnbifurcated(benchmark::State& s)
{
    twoChannel(s, Pair{26040, 26040, 52080, 52080, 2, false, 0});
}
void BM_TwoChannel_Rx26k04_Tx52k08_WideWindowUnbifurcatedLowIf2(benchmark::State& s)
{
    Pair q{26040, 26040, 52080, 52080, 2, false, 0};
    q.lowIfMode = 2;
    twoChannel(s, q);
}
void BM_TwoChannel_Rx26k04_Tx52k08_WideWindowUnbifurcatedLowIf2AllCandidates(benchmark::State& s)
{
    Pair q{26040, 26040, 52080, 52080, 2, false, 0};
    q.lowIfMode = 2;
    q.rscicFirst = false;
    twoChannel(s, q);
}
// Receive alone at 100 kHz asking for 4294967295 Hz of bandwidth, window
// 0-200 MHz, no predefined lookup, every candidate in order: no chain carries
// it, so it is refused before any candidate is scored (it used to score 6205
// candidates at 79 clocks, tens of seconds).
void BM_TwoChannel_RxAlone_100k_BandwidthAboveRate(benchmark::State& s)
{
    Pair q{100000, 4294967295u, 100000, 4294967295u, 2, true, 0};
    q.txEnabled = false;
    q.lowIfMode = 2;
    q.sincMux = 4;
    q.extendedLookup = false;
    q.rscicFirst = false;
    twoChannel(s, q);
}

}  // namespace

BENCHMARK(BM_TwoChannel_30M72_25M_Minimise)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_833k_500k_Minimise)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_833k_500k_Unbifurcated)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_104167_90k_Unbifurcated)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_1M05_945k_Minimise)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_1M05_945k_WideWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_1M05_945k_WideWindowUnbifurcated)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_26k042_20k_From5M1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_26k042_20k_From5M1Unbifurcated)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_Rx26k04_Tx52k08_WideWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_Rx26k04_Tx52k08_WideWindowAllCandidates)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_Rx26k04_Tx52k08_WideWindowLowIf2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_Rx26k04_Tx52k08_WideWindowUnbifurcated)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_Rx26k04_Tx52k08_WideWindowUnbifurcatedLowIf2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_Rx26k04_Tx52k08_WideWindowUnbifurcatedLowIf2AllCandidates)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_RxAlone_100k_BandwidthAboveRate)->Iterations(1)->Unit(benchmark::kMicrosecond);
