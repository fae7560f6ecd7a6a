#ifndef SELVO_MODEL_FIXEDTABLES_H
#define SELVO_MODEL_FIXEDTABLES_H

// Integer tap tables of the fixed decimation and interpolation stages. Every
// table is held as 115 entries, zeros after its last tap (115 is the length of
// the longest one, iv15).

#include <array>
#include <cstddef>

namespace selvo {

constexpr std::size_t kFixedTableLength = 115;
using FixedTable = std::array<double, kFixedTableLength>;

enum class FixedTableId {
    uv, uv1, uv2,
    iv12, iv13, iv14, iv15, iv16, iv17, iv18, iv19, iv20, iv21, iv22, iv23, iv24, iv25,
    iv26, iv27, iv28, iv29, iv30, iv31, iv32, iv33, iv34, iv35, iv36, iv37, iv38, iv39,
    iv40, iv41, iv42, iv55, iv56,
    count
};

// The table, built once from its listed taps or its rule.
const FixedTable& fixedTable(FixedTableId id);

// Number of taps before the zero padding (the designed length).
std::size_t fixedTableTaps(FixedTableId id);

// The scaled-CIC table of rate factor M (2 .. 10): iv36 .. iv29, iv21.
FixedTableId scicTable(int m);

}  // namespace selvo

#endif
