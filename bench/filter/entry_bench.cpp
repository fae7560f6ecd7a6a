/*
 * Times the filter-design calls on fixed receive and transmit records and, where memory matters,
 * reports the peak resident size. Each benchmark takes a record from rx() or tx(), changes fields
 * where needed and passes it to the library inside the timed loop, so the setup is not counted.
 * The programmable-FIR benchmarks go through measurePfir, which holds the buffers and counters and
 * receives the library call as a lambda. The peak is one mark for the whole process, so each loop
 * that reports it resets it before the calls and reads it after them.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <limits>
#include <vector>

#include "BenchmarkRecords.h"
#include "PeakMemory.h"
#include "selvo/filter_designer.h"

using bench_records::rx;
using bench_records::tx;

// The argument becomes magCompPosition. The record is built before the loop, so only the design is
// timed.
static void RxCompMag(benchmark::State& state)
{
    const rx_mag_comp_filter_config c = rx(static_cast<uint8_t>(state.range(0)));
    int32_t c21[21], c13[13];
    for (auto _ : state) benchmark::DoNotOptimize(selvo_generate_rx_compmag_filter(&c, c21, c13));
}
BENCHMARK(RxCompMag)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Argument 0 switches the 13-tap filter off and 1 switches it on; c13 is passed either way.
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
    // Zero-filling touches every page, so both vectors are resident before the first reset and
    // count in each peak. 64 MiB for the pair means 4194304 doubles of 8 bytes in each.
    std::vector<double> resp(SELVO_RESPONSE_POINTS), freq(SELVO_RESPONSE_POINTS);
    double peak = 0.0;
    for (auto _ : state) {
        // The high-water mark never falls by itself, so without a reset in every pass a later
        // reading could only repeat or exceed an earlier one.
        resetPeakMemory();
        benchmark::DoNotOptimize(selvo_generate_rx_complete_response(&c, resp.data(), freq.data()));
        peak = std::max(peak, peakMemoryMiB());
    }
    state.counters["peak_MiB_incl_64MiB_buffers"] = peak;
}
// Three passes are fixed here; without Iterations the library picks the count from the run time.
BENCHMARK(RxCompleteResponse)->Unit(benchmark::kMillisecond)->Iterations(3);

// Measured like RxCompleteResponse, with the 13-tap filter switched on.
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

// One programmable-FIR call per iteration with the three caller curves:
// design(coef, ripple, with, without, frequency) returns the status. The peak
// counts everything resident, call_MiB only what the call adds to it.
template <class Design>
static void measurePfir(benchmark::State& state, Design design)
{
    // Allocated once for all passes: three curves of 32 MiB make the 96 MiB in the counter's name.
    std::vector<double> with(SELVO_RESPONSE_POINTS), without(SELVO_RESPONSE_POINTS), freq(SELVO_RESPONSE_POINTS);
    int32_t coef[128];
    double ripple = 0.0, peak = 0.0, call = 0.0;
    int status = 0;
    for (auto _ : state) {
        resetPeakMemory();
        // Must follow the reset and precede the design. If the process stands at 120 MiB here and
        // the call lifts it to 300 MiB, peak becomes 300 and call 180.
        const double before = residentMemoryMiB();
        status = design(coef, &ripple, with.data(), without.data(), freq.data());
        benchmark::DoNotOptimize(status);
        peak = std::max(peak, peakMemoryMiB());
        call = std::max(call, peakMemoryMiB() - before);
    }
    state.counters["peak_MiB_incl_96MiB_buffers"] = peak;
    state.counters["call_MiB"] = call;
    // Ripple and status come from the last pass, while the two memory counters keep the largest
    // value of all passes.
    state.counters["ripple_dB"] = ripple;
    state.counters["status"] = status;
}

// Fits the call that takes a record and a spec to the form measurePfir expects. Capturing by
// reference works because measurePfir runs the lambda before it returns, while c and pfir still
// exist.
static void pfirDesign(benchmark::State& state, const rx_mag_comp_filter_config& c, const rx_pfir_design_spec& pfir)
{
    measurePfir(state, [&](int32_t* coef, double* ripple, double* with, double* without, double* freq) {
        return int{selvo_design_rx_pfir(&c, &pfir, coef, ripple, with, without, freq)};
    });
}

// The record stores only a pointer to the factors, so the array must outlive every design that
// reads it.
static const uint8_t kPfirChain[18] = {6, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

static void RxPfirDesign(benchmark::State& state)
{
    // ADC 2211840000 Hz, factors 6, 2, 3 (output 61.44 MHz), pass 20 MHz,
    // stop 23 or 28 MHz.
    rx_mag_comp_filter_config c = rx(1);
    c.decimations = kPfirChain;
    // The argument sets the gap between the edges: 3 MHz for 23000000 and 8 MHz for 28000000.
    pfirDesign(state, c, {20e6, static_cast<double>(state.range(0)), 0.0, 0.0, 1.0, 1.0});
}
BENCHMARK(RxPfirDesign)->Arg(23000000)->Arg(28000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Low ADC rates (the argument) cost two to three times the time and several
// times the memory of 2211.84 MHz: the same factors, edges at the same
// fractions of the output rate.
static void RxPfirDesignLowRate(benchmark::State& state)
{
    rx_mag_comp_filter_config c = rx(1);
    c.decimations = kPfirChain;
    c.adcRate_Hz = static_cast<uint64_t>(state.range(0));
    // 36 is 6 x 2 x 3 from kPfirChain and must change with it. At 10 MHz the output is about
    // 277778 Hz, with edges near 90422 and 103986 Hz.
    const double out = static_cast<double>(state.range(0)) / 36.0;
    pfirDesign(state, c, {out * 20.0 / 61.44, out * 23.0 / 61.44, 0.0, 0.0, 1.0, 1.0});
}
BENCHMARK(RxPfirDesignLowRate)->Arg(10000000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A long chain (ratio 46080) at 10 MHz: the most time and memory seen; no
// design passes.
static void RxPfirDesignLongChain(benchmark::State& state)
{
    static const uint8_t chain[18] = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 2, 2, 3, 2};
    rx_mag_comp_filter_config c = rx(1);
    c.decimations = chain;
    c.adcRate_Hz = 10000000;
    const double out = 10000000.0 / 46080.0;
    pfirDesign(state, c, {0.3 * out, 0.4 * out, 0.0, 0.0, 1.0, 1.0});
}
BENCHMARK(RxPfirDesignLongChain)->Unit(benchmark::kMillisecond)->Iterations(3);

// A fuzzed inner-entry record: position 2, hb34 255, hb56 127, ADC
// 4294967295 Hz, pass edge -Inf, stop edge 0, weights FLT_MAX and 1.4e-45.
static void RxPfirHostileRecord(benchmark::State& state)
{
    // The record gives only the corner, bandwidth, flags, factors and hb012. The ADC rate, hb34,
    // hb56 and position are literals in the call, so changing those fields here has no effect.
    const rx_mag_comp_filter_config c = rx(2);
    measurePfir(state, [&](int32_t* coef, double* ripple, double* with, double* without, double* freq) {
        // This entry reports its status through a pointer, so the lambda returns it for
        // measurePfir.
        uint8_t status = 0;
        selvo_design_filter_pfir_rx(static_cast<uint32_t>(c.analogFilterCorner_Hz), c.rfChannelBandwidth_Hz, 4294967295u,
                                    c.isHighPowerAdc, c.isTiaFilter, c.decimations,
                                    -std::numeric_limits<float>::infinity(), 0.0f, 0.0f, 0.0f, FLT_MAX, 1.4e-45f, c.hb012,
                                    255, 127, 0, 2, &status, coef, ripple, with, without, freq);
        return int{status};
    });
}
BENCHMARK(RxPfirHostileRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

static void TxValidateDesign(benchmark::State& state)
{
    // 61.44 MHz channel (DAC 552960000 Hz, factors 3, 1, 3), 40 MHz, with the
    // pair the transmit design gives.
    static const uint8_t chain[18] = {3, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    tx_mag_comp_filter_config c = tx(false);
    c.interpolations = chain;
    c.rfChannelBandwidth_Hz = 40000000;
    int32_t c21[21], c13[13];
    // Runs before the loop so that its time is not counted. The record must stay the same from
    // here on, since the validation judges this pair against it.
    selvo_generate_tx_compmag_filter(&c, c21, c13);
    double r21 = 0.0, r13 = 0.0, peak = 0.0;
    for (auto _ : state) {
        resetPeakMemory();
        benchmark::DoNotOptimize(selvo_validate_design_tx(&c, c21, c13, &r21, &r13));
        peak = std::max(peak, peakMemoryMiB());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["ripple21_dB"] = r21;
}
BENCHMARK(TxValidateDesign)->Unit(benchmark::kMillisecond)->Iterations(5);

// Records whose converter rate cannot hold the band (found by fuzzing; they
// hung or took seconds and gigabytes): each design now fails at once.
static void InconsistentRecords(benchmark::State& state)
{
    // Thirteen fours multiply to 67108864, far more than the DAC rate of 12032 Hz.
    static const uint8_t fours[18] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 1, 1, 1};
    static const uint8_t tens[18] = {10, 10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    tx_mag_comp_filter_config t = tx(false);
    t.rfChannelBandwidth_Hz = 20000000;
    t.dacRate_Hz = 12032;
    t.interpolations = fours;
    // The slow record divides 32765 Hz by 100, giving about 328 Hz; low and corner divide 4096 Hz
    // by the 48 of kRx, giving about 85 Hz. All lie far below the 20 MHz bandwidth.
    rx_mag_comp_filter_config slow = rx(1), low = rx(1), corner = rx(1);
    slow.adcRate_Hz = 32765;
    slow.decimations = tens;
    low.adcRate_Hz = 4096;
    corner.adcRate_Hz = 4096;
    corner.analogFilterCorner_Hz = -479;  // 4294966817 Hz as unsigned
    corner.isTiaFilter = false;
    int32_t c21[21], c13[13];
    double peak = 0.0;
    for (auto _ : state) {
        // One reset covers all four calls, so the time is their sum and the peak is the highest
        // among them.
        resetPeakMemory();
        benchmark::DoNotOptimize(selvo_generate_tx_compmag_filter(&t, c21, c13));
        benchmark::DoNotOptimize(selvo_generate_rx_compmag_filter(&slow, c21, c13));
        benchmark::DoNotOptimize(selvo_generate_rx_compmag_filter(&low, c21, c13));
        benchmark::DoNotOptimize(selvo_generate_rx_compmag_filter(&corner, c21, c13));
        peak = std::max(peak, peakMemoryMiB());
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(InconsistentRecords)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
