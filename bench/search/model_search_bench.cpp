// The modelled road of the single-direction searches: time and peak memory
// of one search (stock lookup skipped), bifurcated and unbifurcated.

#include <benchmark/benchmark.h>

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
