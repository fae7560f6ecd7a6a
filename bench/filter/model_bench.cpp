#include <benchmark/benchmark.h>

#include <vector>

#include "PeakMemory.h"
#include "model/Castf.h"
#include "model/Dft.h"
#include "model/Kernels.h"
#include "model/StageCascades.h"

using namespace selvo;

// A typical receive chain: sinc 6, half-band, positions 4, 5, SCIC 10 and the
// six stages 12 to 18 (twelve stages) at 2211840000 Hz, on 4194304 points.
static void RxCascade4M(benchmark::State& state)
{
    const std::vector<double> d = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 2, 2, 3, 2};
    double peak = 0.0;
    for (auto _ : state) {
        resetPeakMemory();
        RealDft dft(4194304);
        RxCascades r = casrxtf_init(d.data(), 2211840000.0, 4194304, 0, 3, 5, 0, &dft);
        const std::vector<double> f = freqvec_get(2211840000.0, 4194304);
        std::vector<double> out(f.size());
        castf_get(r.stages, f.data(), f.size(), out.data());
        benchmark::DoNotOptimize(out.data());
        const double p = peakMemoryMiB();
        if (p > peak) peak = p;
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(RxCascade4M)->Unit(benchmark::kMillisecond)->Iterations(3);

static void StageRow4M(benchmark::State& state)
{
    RealDft dft(4194304);
    const double taps[] = {1, 4, 10, 20, 35, 56, 80, 104, 125, 140, 146, 140, 125, 104, 80, 56, 35, 20, 10, 4, 1};
    for (auto _ : state) {
        StageRow row = stageRow(taps, 21, 4194304, &dft);
        benchmark::DoNotOptimize(row->data());
    }
}
BENCHMARK(StageRow4M)->Unit(benchmark::kMillisecond);

// One stage read over the 4194304-point grid; the argument divides the stage
// rate (a low-rate stage is read with a large stride).
static void ChainSumOneStage(benchmark::State& state)
{
    const double fs = 2211840000.0;
    castf c = cast(4194304, fs);
    castfAppendRow(c, std::make_shared<const RowValues>(4194304, 1.0), fs / static_cast<double>(state.range(0)));
    const std::vector<double> f = freqvec_get(fs, 4194304);
    std::vector<double> out(f.size());
    for (auto _ : state) {
        castf_get(c, f.data(), f.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(ChainSumOneStage)->Arg(1)->Arg(6)->Arg(48)->Arg(4608)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
