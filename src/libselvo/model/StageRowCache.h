#ifndef SELVO_MODEL_STAGEROWCACHE_H
#define SELVO_MODEL_STAGEROWCACHE_H

// Rows of the fixed stage tables and compensation filters for one call tree
// (a search, a design, a response). A fixed stage's row depends only on its
// table and the point count, not on the rate it runs at, so each is computed
// once, on first use, and shared by every cascade of the call; one transform
// plan serves each point count.

#include <cstddef>
#include <memory>
#include <vector>

#include "model/Castf.h"
#include "model/Dft.h"
#include "model/FixedTables.h"

namespace selvo {

class StageRowCache {
public:
    // `retain` false keeps a row only while some cascade holds it, for calls
    // whose rows are too large to keep them all (4194304-point responses).
    explicit StageRowCache(bool retain = true) : retain_(retain) {}

    // The row of `table` on n points; a null table is the all-zero one (a NaN
    // row), as the cascades model a selector code without a table.
    // `g` > 1: every g-th bin only (see stageRowEvery). `reach`: only that
    // many leading entries are needed (castfReadReach); a row computed
    // further serves too, one computed less far is computed again.
    StageRow row(const FixedTable* table, std::size_t n, std::size_t g = 1, std::size_t reach = kWhole);
    // The row of a filter given by its taps (the compensation filter);
    // `known`, when given, is that row already computed.
    StageRow filterRow(const std::vector<double>& taps, std::size_t n, StageRow known = nullptr, std::size_t g = 1,
                       std::size_t reach = kWhole);
    StageRow filterRow(const double* taps, std::size_t count, std::size_t n, std::size_t g = 1,
                       std::size_t reach = kWhole);

    static constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

    // The transform plan of n points, built once per call.
    RealDft& dft(std::size_t n);

private:
    struct Entry {
        const FixedTable* table;
        std::size_t n, g;
        StageRow row;
        std::weak_ptr<const RowValues> weak;
    };
    struct FilterEntry {
        std::vector<double> taps;
        std::size_t n, g;
        StageRow row;
        std::weak_ptr<const RowValues> weak;
    };
    StageRow keep(StageRow r, StageRow& strong, std::weak_ptr<const RowValues>& weak) const;
    // The entry's row when it holds `reach` entries.
    template <class E>
    static StageRow held(E& e, std::size_t reach);

    bool retain_;
    std::vector<Entry> entries_;
    std::vector<FilterEntry> filters_;  // the last few, newest last
    FixedTable zeros_{};
    std::vector<std::unique_ptr<RealDft>> plans_;
};

}  // namespace selvo

#endif
