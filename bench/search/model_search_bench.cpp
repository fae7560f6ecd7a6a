// The modelled road of the clock search: time and peak memory of one search,
// single-direction (stock lookup skipped) and two-channel, bifurcated and
// unbifurcated, in the 160-200 MHz window and the widest one.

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

// The two-channel modelled search (useModelingSearch), channel 1 only, in
// the window from minClock to 200 MHz.
void twoChannel(benchmark::State& state, uint32_t rate, uint32_t bandwidth, uint8_t mode, bool bifurcated,
                uint32_t minClock = 160000000)
{
    ChannelClockConfig a, b;
    std::memset(&a, 0, sizeof a);
    std::memset(&b, 0, sizeof b);
    a.rxEnabled = a.txEnabled = 1;
    a.rxFixedFrequency_Hz = a.txFixedFrequency_Hz = 100000000;
    a.rxSamplingRate_Hz = a.txSamplingRate_Hz = rate;
    a.rxBandwidth_Hz = a.txBandwidth_Hz = bandwidth;
    a.rxSincMux = 6;
    a.rxHb012 = 1;
    a.txInt3Sinc3 = 2;
    a.rxHb22Wblpf = a.txHb22Wblpf = 2;
    selvo_design_criteria k;
    std::memset(&k, 0, sizeof k);
    k.searchMode = mode;
    k.isRxSearchBifurcated = k.isTxSearchBifurcated = bifurcated;
    k.minSystemClock = minClock;
    k.maxSystemClock = 200000000;
    k.targetRipple = 0.2;
    k.isRscicSearchFirst = true;
    k.useExtendedLookup = true;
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

void BM_TwoChannel_30M72_25M_Minimise(benchmark::State& s) { twoChannel(s, 30720000, 25000000, 2, true); }
void BM_TwoChannel_833k_500k_Minimise(benchmark::State& s) { twoChannel(s, 833333, 500000, 2, true); }
void BM_TwoChannel_833k_500k_Unbifurcated(benchmark::State& s) { twoChannel(s, 833333, 500000, 2, false); }
void BM_TwoChannel_104167_90k_Unbifurcated(benchmark::State& s) { twoChannel(s, 104167, 90000, 2, false); }
// The widest window, 0 to 200 MHz, just above 200 MHz / 192 (below it the
// stock profile of ratio 192, for any bandwidth, answers): 42 examined clocks
// against 4 in 160-200 MHz.
void BM_TwoChannel_1M05_945k_Minimise(benchmark::State& s) { twoChannel(s, 1050000, 945000, 2, true); }
void BM_TwoChannel_1M05_945k_WideWindow(benchmark::State& s) { twoChannel(s, 1050000, 945000, 2, true, 0); }
void BM_TwoChannel_1M05_945k_WideWindowUnbifurcated(benchmark::State& s)
{
    twoChannel(s, 1050000, 945000, 2, false, 0);
}

}  // namespace

BENCHMARK(BM_TwoChannel_30M72_25M_Minimise)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_833k_500k_Minimise)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_833k_500k_Unbifurcated)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_104167_90k_Unbifurcated)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_1M05_945k_Minimise)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_1M05_945k_WideWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoChannel_1M05_945k_WideWindowUnbifurcated)->Iterations(1)->Unit(benchmark::kMillisecond);
