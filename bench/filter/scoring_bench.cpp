// The search's candidate scoring on the 524288-point model: one fixed stage
// row, the analog rows of one clock, a first candidate (from scratch and
// through the engine), a clock's design with the rows already cached, and a
// later candidate of a loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PeakMemory.h"
#include "model/ChainScorer.h"
#include "model/ChainScoring.h"
#include "model/Dft.h"
#include "model/FixedTables.h"
#include "model/PathModels.h"
#include "model/Quillon.h"
#include "scoring_candidates.h"

using namespace selvo;

namespace {

using scoring::candidate;

// Two chains of ratio 24 at 184.32 MHz (7.68 MHz): stages 6 to 8 with the
// decimate-by-3, and the RSCIC by 4 with a half-band and the decimate-by-3.
const std::vector<double> kChainA = {3, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};
const std::vector<double> kChainB = {3, 2, 1, 1, 1, 1, 1, 1, 4, 1, 1, 1, 1, 1, 1, 1};
constexpr double kBandwidth = 5000000.0;

ScoredCandidate at(bool tx, double clock, const std::vector<double>& stages)
{
    ScoredCandidate c = candidate(tx, clock, kBandwidth, stages);
    c.hb34 = 3.0;
    return c;
}

// Runs `run` once per iteration and reports the peak resident memory.
template <class Run>
void withPeakMemory(benchmark::State& state, Run run)
{
    double peak = 0.0;
    for (auto _ : state) {
        resetPeakMemory();
        run();
        peak = std::max(peak, peakMemoryMiB());
    }
    state.counters["peak_MiB"] = peak;
}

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
    quillon q = searchRecordFor(at(tx, 184320000.0, std::vector<double>(16, 1.0)));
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
    withPeakMemory(state, [tx] {
        quillon q = searchRecordFor(at(tx, 184320000.0, kChainA));
        const double r = tx ? Tx_GenerateTxFilter(q).ripple : Rx_GenerateRxFilter(q).ripple;
        benchmark::DoNotOptimize(r);
    });
}
BENCHMARK(FirstCandidateFromScratch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A new engine's first candidate: its table rows, the clock's rows and design.
static void FirstCandidateEngine(benchmark::State& state)
{
    const bool tx = state.range(0) != 0;
    withPeakMemory(state, [tx] {
        std::unique_ptr<ChainScorer> engine = makeModelChainScorer();
        const ScoredCandidate c = at(tx, 184320000.0, kChainA);
        engine->beginLoop(c);
        benchmark::DoNotOptimize(engine->ripple(c));
    });
}
BENCHMARK(FirstCandidateEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Per clock, table rows cached: each iteration scores at a clock not seen before.
static void NewClock(benchmark::State& state)
{
    const bool tx = state.range(0) != 0;
    std::unique_ptr<ChainScorer> engine = makeModelChainScorer();
    engine->beginLoop(at(tx, 184320000.0, kChainA));
    double clock = 160000000.0;
    for (auto _ : state) {
        clock += 24.0;
        const ScoredCandidate c = at(tx, clock, kChainA);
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
    const ScoredCandidate a = at(tx, 184320000.0, kChainA);
    const ScoredCandidate b = at(tx, 184320000.0, kChainB);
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

// Every receive chain of ratio 24 at 184.32 MHz (756 candidates with both
// variants of the half-band and stage-8 codes) through one engine, in loops of
// 16 (one design, the rows of every table the set uses): time and peak memory
// of a whole search's scoring at one clock.
static void WholeRatio24Set(benchmark::State& state)
{
    const std::vector<ScoredCandidate> set = scoring::wholeSet(false, 184320000.0, kBandwidth, 24);
    withPeakMemory(state, [&set] {
        std::unique_ptr<ChainScorer> engine = makeModelChainScorer();
        double best = 1e9;
        for (std::size_t k = 0; k < set.size(); ++k) {
            if (k % 16 == 0) engine->beginLoop(set[k]);
            const double r = engine->ripple(set[k]);
            if (r < best) best = r;
        }
        benchmark::DoNotOptimize(best);
    });
    state.counters["candidates"] = static_cast<double>(set.size());
}
BENCHMARK(WholeRatio24Set)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
