// Time of a whole profile development: data-path design, channels, FIR banks
// and compensation designs, for the default use case, for four channels and
// for the receive channel 1 alone (the smallest profile with a receive path).

#include "talvik/Blueprint.h"
#include "talvik/Profile.h"
#include "talvik/ProfileArchitect.h"

#include <benchmark/benchmark.h>

#include <initializer_list>

using namespace Corvane::Talvik::Native;

namespace {

// Receive and transmit channels of the given numbers at 61.44 MS/s with 40 MHz,
// two LVDS lanes of 16-bit I/Q at double data rate, 38.4 MHz device clock.
TalvikBlueprint useCase(std::initializer_list<int> channels, bool withTransmit = true)
{
    TalvikBlueprint bp;
    bp.deviceClockInput_kHz(38400);
    for (int n : channels) {
        ChannelBlueprint* both[] = {&bp.rxChannels[n - 1], &bp.txChannels[n - 1]};
        for (ChannelBlueprint* ch : both) {
            if (ch == both[1] && !withTransmit)
                continue;
            ch->enabled(true);
            ch->samplingRate_Hz(61440000);
            ch->rfChannelBandwidth_Hz(40000000);
            ch->ssiType(cvn_talvik_SsiType(2));
            ch->ssiDataFormat(cvn_talvik_SsiDataFormat(4));
            ch->ssiNumLane(cvn_talvik_SsiNumLane(1));
            ch->ssiDataRate(SsiDataRate(1));
        }
    }
    bp.Refresh();
    return bp;
}

void Develop(benchmark::State& state, const TalvikBlueprint& bp)
{
    for (auto _ : state) {
        ProfileArchitect architect;
        Profile profile;
        DesignSummary summary;
        if (architect.Profile_Develop(profile, summary, bp, false) != 0) {
            state.SkipWithError("Profile_Develop failed");
            break;
        }
        benchmark::DoNotOptimize(profile);
    }
}

void BM_ProfileDevelop_Default(benchmark::State& state)
{
    Develop(state, useCase({1}));
}

void BM_ProfileDevelop_FourChannels(benchmark::State& state)
{
    Develop(state, useCase({1, 2}));
}

void BM_ProfileDevelop_OneReceiveChannel(benchmark::State& state)
{
    Develop(state, useCase({1}, false));
}

}  // namespace

BENCHMARK(BM_ProfileDevelop_Default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileDevelop_FourChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileDevelop_OneReceiveChannel)->Unit(benchmark::kMillisecond);
