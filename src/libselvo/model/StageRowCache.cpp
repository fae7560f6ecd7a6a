#include "model/StageRowCache.h"

namespace selvo {

namespace {

// Compensation filters differ per clock (and transmit bandwidth); a loop
// needs one, a second pass or sweep point usually the one just before.
constexpr std::size_t kFilterRowsKept = 4;

}  // namespace

RealDft& StageRowCache::dft(std::size_t n)
{
    if (!dft_ || dft_->size() != n) dft_ = std::make_unique<RealDft>(n);
    return *dft_;
}

StageRow StageRowCache::row(const FixedTable* table, std::size_t n)
{
    const FixedTable* t = table ? table : &zeros_;
    for (const Entry& e : entries_)
        if (e.table == t && e.n == n) return e.row;
    StageRow r = stageRow(t->data(), t->size(), n, &dft(n));
    entries_.push_back({t, n, r});
    return r;
}

StageRow StageRowCache::filterRow(const std::vector<double>& taps, std::size_t n, StageRow known)
{
    for (const FilterEntry& e : filters_)
        if (e.n == n && e.taps == taps) return e.row;
    StageRow r = known ? std::move(known) : stageRow(taps.data(), taps.size(), n, &dft(n));
    if (filters_.size() >= kFilterRowsKept) filters_.erase(filters_.begin());
    filters_.push_back({taps, n, r});
    return r;
}

}  // namespace selvo
