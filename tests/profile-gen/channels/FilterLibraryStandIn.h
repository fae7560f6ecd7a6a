#ifndef TALVIK_TEST_FILTER_LIBRARY_STAND_IN_H
#define TALVIK_TEST_FILTER_LIBRARY_STAND_IN_H

// A stand-in for the filter library's four design and response entry points:
// it records the path record it was handed, returns a chosen code and fills
// the buffers with recognisable values, so the core's side of the boundary
// can be tested on its own.

#include "selvo/filter_designer.h"

#include <array>
#include <cstdint>

namespace StandIn {

// Copy of the last record with its 18 stage factors.
struct RxCall
{
    rx_mag_comp_filter_config config;
    std::array<std::uint8_t, 18> decimations;
};

struct TxCall
{
    tx_mag_comp_filter_config config;
    std::array<std::uint8_t, 18> interpolations;
};

struct State
{
    std::int8_t code = 0;  // returned by every entry point
    int rxDesignCalls = 0;
    int txDesignCalls = 0;
    int rxResponseCalls = 0;
    int txResponseCalls = 0;
    RxCall rx{};
    TxCall tx{};
};

// Written into coefficient buffers and responses.
constexpr std::int32_t kTapMarker = 1234;
constexpr double kResponseMarker = -3.5;

State& state();
void reset();

}  // namespace StandIn

#endif
