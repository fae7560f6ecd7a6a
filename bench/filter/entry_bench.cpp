#include <benchmark/benchmark.h>

#include <algorithm>

#include <vector>

#include "BenchmarkRecords.h"
#include "PeakMemory.h"
#include "selvo/filter_designer.h"

using bench_records::rx;
using bench_records::tx;

static void RxCompMag(benchmark::State& state)
{
    const rx_mag_comp_filter_config c = rx(static_cast<uint8_t>(state.range(0)));
    int32_t c21[21], c13[13];
    for (auto _ : state) benchmark::DoNotOptimize(selvo_generate_rx_compmag_filter(&c, c21, c13));
}
BENCHMARK(RxCompMag)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

static void TxCompMag(benchmark::State& state)
{
    const tx_mag_comp_filter_config c = tx(state.range(0) != 0);
    int32_t c21[21], c13[13];
    for (auto _ : state) benchmark::DoNotOptimize(selvo_generate_tx_compmag_filter(&c, c21, c13));
}
BENCHMARK(TxCompMag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void RxCompleteResponse(benchmark::State& state)
{
    const rx_mag_comp_filter_config c = rx(1);
    std::vector<double> resp(SELVO_RESPONSE_POINTS), freq(SELVO_RESPONSE_POINTS);
    double peak = 0.0;
    for (auto _ : state) {
        resetPeakMemory();
        benchmark::DoNotOptimize(selvo_generate_rx_complete_response(&c, resp.data(), freq.data()));
        peak = std::max(peak, peakMemoryMiB());
    }
    state.counters["peak_MiB_incl_64MiB_buffers"] = peak;
}
BENCHMARK(RxCompleteResponse)->Unit(benchmark::kMillisecond)->Iterations(3);

static void TxCompleteResponse(benchmark::State& state)
{
    const tx_mag_comp_filter_config c = tx(true);
    std::vector<double> resp(SELVO_RESPONSE_POINTS), freq(SELVO_RESPONSE_POINTS);
    double peak = 0.0;
    for (auto _ : state) {
        resetPeakMemory();
        benchmark::DoNotOptimize(selvo_generate_tx_complete_response(&c, resp.data(), freq.data()));
        peak = std::max(peak, peakMemoryMiB());
    }
    state.counters["peak_MiB_incl_64MiB_buffers"] = peak;
}
BENCHMARK(TxCompleteResponse)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
