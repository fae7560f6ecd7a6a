#ifndef TALVIK_TEST_FAKE_SEARCH_H
#define TALVIK_TEST_FAKE_SEARCH_H

// Scripted stand-in for the clock search: records what it was handed and
// writes the scripted outputs. "A" and "B" are argument positions, so a test
// can tell which channel went first and where each output landed.

#include "selvo/clock_records.h"

#include <array>
#include <cstdint>

struct FakeSearchOutput
{
    std::array<std::uint8_t, 18> rxRow{};
    std::array<std::uint8_t, 18> txRow{};
    double rxRipple = 0.0;
    double txRipple = 0.0;
    std::uint8_t hb34 = 0;
    std::uint8_t hb56 = 0;
    std::uint8_t rxWblpf = 0;
    std::uint8_t txWblpf = 0;
};

struct FakeSearch
{
    int calls = 0;
    std::int8_t status = 0;
    // Outputs are written only when this is set (as for status 0 or -1).
    bool writeOutputs = true;
    FakeSearchOutput out[2];  // [0] = A, [1] = B

    ChannelClockConfig seen[2]{};  // what A and B held at the call
    selvo_design_criteria seenCriteria{};
};

// Reset by every test fixture.
extern FakeSearch g_fakeSearch;

#endif
