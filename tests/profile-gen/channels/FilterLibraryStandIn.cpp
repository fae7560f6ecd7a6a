/*
 * Defines the filter library's design and response functions, so the core's calls can be observed
 * without a real design. An entry point stores the record it gets, raises its own counter, fills
 * the output buffers and returns the code the test chose. All of it goes through one shared state,
 * which a test resets before it counts calls.
 */
#include "FilterLibraryStandIn.h"

namespace StandIn {

State& state()
{
    static State s;
    return s;
}

void reset()
{
    // Assigns a fresh value to the same object, so references obtained from state() stay valid
    // while the code, counters and last records return to their defaults.
    state() = State{};
}

}  // namespace StandIn

namespace {

// The factors are copied out separately so a test can read them even after the caller's array has
// changed or gone.
void record(const rx_mag_comp_filter_config* config)
{
    StandIn::RxCall& call = StandIn::state().rx;
    call.config = *config;
    for (int k = 0; k < 18; ++k)
        call.decimations[k] = config->decimations[k];
}

void record(const tx_mag_comp_filter_config* config)
{
    StandIn::TxCall& call = StandIn::state().tx;
    call.config = *config;
    for (int k = 0; k < 18; ++k)
        call.interpolations[k] = config->interpolations[k];
}

// The library's grid: k * fs / N.
void fill(double* response, double* frequency, std::uint64_t rate_Hz)
{
    // The cast keeps the low 32 bits: a rate of 4294967297 Hz would give fs = 1.
    const double fs = static_cast<double>(static_cast<std::uint32_t>(rate_Hz));
    for (std::int64_t k = 0; k < SELVO_RESPONSE_POINTS; ++k) {
        response[k] = StandIn::kResponseMarker;
        frequency[k] = static_cast<double>(k) * fs / SELVO_RESPONSE_POINTS;
    }
}

}  // namespace

extern "C" {

int8_t selvo_generate_rx_compmag_filter(const rx_mag_comp_filter_config* config, int32_t* coef21, int32_t* coef13)
{
    record(config);
    ++StandIn::state().rxDesignCalls;
    // Taps are written whatever code is set, so a failing code still changes the buffers.
    for (int k = 0; k < 21; ++k)
        coef21[k] = StandIn::kTapMarker;
    for (int k = 0; k < 13; ++k)
        coef13[k] = StandIn::kTapMarker;
    return StandIn::state().code;
}

int8_t selvo_generate_tx_compmag_filter(const tx_mag_comp_filter_config* config, int32_t* coef21, int32_t* coef13)
{
    record(config);
    ++StandIn::state().txDesignCalls;
    for (int k = 0; k < 21; ++k)
        coef21[k] = StandIn::kTapMarker;
    for (int k = 0; k < 13; ++k)
        coef13[k] = StandIn::kTapMarker;
    return StandIn::state().code;
}

int8_t selvo_generate_rx_complete_response(const rx_mag_comp_filter_config* config, double* response,
                                           double* frequency)
{
    record(config);
    ++StandIn::state().rxResponseCalls;
    fill(response, frequency, config->adcRate_Hz);
    return StandIn::state().code;
}

int8_t selvo_generate_tx_complete_response(const tx_mag_comp_filter_config* config, double* response,
                                           double* frequency)
{
    record(config);
    ++StandIn::state().txResponseCalls;
    fill(response, frequency, config->dacRate_Hz);
    return StandIn::state().code;
}

}  // extern "C"
