#ifndef SELVO_MODEL_STAGEROWCACHE_H
#define SELVO_MODEL_STAGEROWCACHE_H

// Rows of the fixed stage tables for one search. A fixed stage's row depends
// only on its table and the point count, not on the rate it runs at, so each
// is computed once, on first use, and shared by every candidate and clock.

#include <cstddef>
#include <memory>
#include <vector>

#include "model/Castf.h"
#include "model/Dft.h"
#include "model/FixedTables.h"

namespace selvo {

class StageRowCache {
public:
    // The row of `table` on n points; a null table is the all-zero one (a NaN
    // row), as the cascades model a selector code without a table.
    StageRow row(const FixedTable* table, std::size_t n);
    // The row of a filter given by its taps (the compensation filter);
    // `known`, when given, is that row already computed.
    StageRow filterRow(const std::vector<double>& taps, std::size_t n, StageRow known = nullptr);

private:
    RealDft& dft(std::size_t n);

    struct Entry {
        const FixedTable* table;
        std::size_t n;
        StageRow row;
    };
    struct FilterEntry {
        std::vector<double> taps;
        std::size_t n;
        StageRow row;
    };
    std::vector<Entry> entries_;
    std::vector<FilterEntry> filters_;  // the last few, newest last
    FixedTable zeros_{};
    std::unique_ptr<RealDft> dft_;
};

}  // namespace selvo

#endif
