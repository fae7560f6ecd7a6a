#ifndef TALVIK_TEST_DESIGN_SUPPORT_H
#define TALVIK_TEST_DESIGN_SUPPORT_H

#include "MessageParts.h"
#include "talvik/ErrorHandler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An 18-byte search row: lead bytes, then the stage factors from byte 2 on
// (the remaining stages 1).
inline std::array<std::uint8_t, 18> searchRow(std::uint8_t b0, std::uint8_t b1, std::vector<std::uint8_t> stages)
{
    std::array<std::uint8_t, 18> row{};
    row.fill(1);
    row[0] = b0;
    row[1] = b1;
    for (std::size_t i = 0; i < stages.size() && i + 2 < 18; ++i)
        row[i + 2] = stages[i];
    return row;
}

#endif
