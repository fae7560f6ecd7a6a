// The search's candidate scoring on the 524288-point model: one fixed stage
// row, the analog rows of one clock, a first candidate (from scratch and
// through the engine), a clock's design with the rows already cached, and a
// later candidate of a loop.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "PeakMemory.h"
#include "model/ChainScorer.h"
#include "model/ChainScoring.h"
#include "model/Dft.h"
#include "model/FixedTables.h"
#include "model/PathModels.h"
#include "model/Quillon.h"

using namespace selvo;

namespace {

constexpr double kPoints = 524288.0;

// Receive ADC rate 12 x clock, transmit DAC rate 3 x clock.
ScoredCandidate candidate(bool tx, double clock, const std::vector<double>& stages)
{
    ScoredCandidate c;
    c.transmit = tx;
    c.numPoints = kPoints;
    c.analogCorner_Hz = 100000000.0;
    c.bandwidth_Hz = 5000000.0;
    c.factors[0] = tx ? 3.0 : 6.0;
    c.factors[1] = tx ? 1.0 : 2.0;
    for (std::size_t i = 0; i < 16; ++i) c.factors[i + 2] = stages[i];
    c.converterRate_Hz = c.factors[0] * c.factors[1] * clock;
    c.hb012 = 1.0;
    c.hb34 = 3.0;
    c.hb56 = 5.0;
    c.int3sinc3Select = 1.0;
    return c;
}

// Two chains of ratio 24 at 184.32 MHz (7.68 MHz): stages 6 to 8 with the
// decimate-by-3, and the RSCIC by 4 with two decimate-by-2 stages.
const std::vector<double> kChainA = {3, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};
const std::vector<double> kChainB = {3, 2, 1, 1, 1, 1, 1, 1, 4, 1, 1, 1, 1, 1, 1, 1};

void report(benchmark::State& state, double peak) { state.counters["peak_MiB"] = peak; }

}  // namespace

static void StageRow524288(benchmark::State& state)
{
    RealDft dft(524288);
    const FixedTable& t = fixedTable(FixedTableId::iv15);
    for (auto _ : state) {
        StageRow row = stageRow(t.data(), t.size(), 524288, &dft);
        benchmark::DoNotOptimize(row->data());
    }
}
BENCHMARK(StageRow524288)->Unit(benchmark::kMillisecond);

// Grid, front end and sigma-delta ADC rows (receive) or DAC and baseband rows.
static void AnalogRows(benchmark::State& state)
{
    const bool tx = state.range(0) != 0;
    quillon q = searchRecordFor(candidate(tx, 184320000.0, std::vector<double>(16, 1.0)));
    q.stageFactors.assign(18, 1.0);
    for (auto _ : state) {
        if (tx) {
            TxPathResponses r = Tx_GenerateResponsesTx(q);
            benchmark::DoNotOptimize(r.grid.data());
        } else {
            RxPathResponses r = Rx_GenerateResponsesRx(q);
            benchmark::DoNotOptimize(r.grid.data());
        }
    }
}
BENCHMARK(AnalogRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first candidate built from scratch: path, design, whole-grid sum.
static void FirstCandidateFromScratch(benchmark::State& state)
{
    const bool tx = state.range(0) != 0;
    double peak = 0.0;
    for (auto _ : state) {
        resetPeakMemory();
        quillon q = searchRecordFor(candidate(tx, 184320000.0, kChainA));
        const double r = tx ? Tx_GenerateTxFilter(q).ripple : Rx_GenerateRxFilter(q).ripple;
        benchmark::DoNotOptimize(r);
        peak = std::max(peak, peakMemoryMiB());
    }
    report(state, peak);
}
BENCHMARK(FirstCandidateFromScratch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A new engine's first candidate: its table rows, the clock's rows and design.
static void FirstCandidateEngine(benchmark::State& state)
{
    const bool tx = state.range(0) != 0;
    double peak = 0.0;
    for (auto _ : state) {
        resetPeakMemory();
        std::unique_ptr<ChainScorer> engine = makeModelChainScorer();
        const ScoredCandidate c = candidate(tx, 184320000.0, kChainA);
        engine->beginLoop(c);
        benchmark::DoNotOptimize(engine->ripple(c));
        peak = std::max(peak, peakMemoryMiB());
    }
    report(state, peak);
}
BENCHMARK(FirstCandidateEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Per clock, table rows cached: each iteration scores at a clock not seen before.
static void NewClock(benchmark::State& state)
{
    const bool tx = state.range(0) != 0;
    std::unique_ptr<ChainScorer> engine = makeModelChainScorer();
    engine->beginLoop(candidate(tx, 184320000.0, kChainA));
    double clock = 160000000.0;
    for (auto _ : state) {
        clock += 24.0;
        const ScoredCandidate c = candidate(tx, clock, kChainA);
        engine->beginLoop(c);
        benchmark::DoNotOptimize(engine->ripple(c));
    }
}
BENCHMARK(NewClock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A later candidate of a loop: every row cached, the window summed.
static void LaterCandidate(benchmark::State& state)
{
    const bool tx = state.range(0) != 0;
    std::unique_ptr<ChainScorer> engine = makeModelChainScorer();
    const ScoredCandidate a = candidate(tx, 184320000.0, kChainA);
    const ScoredCandidate b = candidate(tx, 184320000.0, kChainB);
    engine->beginLoop(a);
    engine->ripple(a);
    engine->ripple(b);
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine->ripple(flip ? a : b));
        flip = !flip;
    }
}
BENCHMARK(LaterCandidate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
