#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

#include "streamgen/Talvik.h"

namespace SG = Corvane::StreamGen;

namespace {

// Keeps the device's notices out of the benchmark output.
struct Silence {
    std::stringstream sink;
    std::streambuf* old;
    Silence() : old(std::cout.rdbuf(sink.rdbuf())) {}
    ~Silence() { std::cout.rdbuf(old); }
};

// What the profile generator pays per image: construction (register table
// parse) and one assembly.
void BM_BuiltInImage(benchmark::State& state)
{
    Silence quiet;
    for (auto _ : state) {
        SG::Talvik device("c0", "MEMORY");
        benchmark::DoNotOptimize(device.assembleStreamImage());
    }
}
BENCHMARK(BM_BuiltInImage)->Unit(benchmark::kMillisecond);

void BM_AssembleOnly(benchmark::State& state)
{
    Silence quiet;
    SG::Talvik device("c0", "MEMORY");
    for (auto _ : state)
        benchmark::DoNotOptimize(device.assembleStreamImage());
}
BENCHMARK(BM_AssembleOnly)->Unit(benchmark::kMillisecond);

} // namespace
