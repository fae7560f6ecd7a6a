/*
 * Finds response rows by filter, point count and bin step, and computes one through
 * stageRowEvery() when no live row reaches far enough. Lookups go through held() and new rows
 * through keep(), which decides whether the cache or just the callers own them. Transform plans
 * are shared by all rows of one point count.
 */
#include "model/StageRowCache.h"

#include <algorithm>

namespace selvo {

namespace {

// Compensation filters differ per clock (and transmit bandwidth); a loop
// needs one, a second pass or sweep point usually the one just before.
constexpr std::size_t kFilterRowsKept = 4;

}  // namespace

// Plans sit behind unique_ptr, so a returned reference stays valid when plans_ grows.
RealDft& StageRowCache::dft(std::size_t n)
{
    for (const std::unique_ptr<RealDft>& p : plans_)
        if (p->size() == n) return *p;
    plans_.push_back(std::make_unique<RealDft>(n));
    return *plans_.back();
}

StageRow StageRowCache::keep(StageRow r, StageRow& strong, std::weak_ptr<const RowValues>& weak) const
{
    // With a weak reference the returned row is the owner; once its holders drop it, the next
    // request computes it again.
    if (retain_)
        strong = r;
    else
        weak = r;
    return r;
}

template <class E>
StageRow StageRowCache::held(E& e, std::size_t reach)
{
    StageRow r = e.row ? e.row : e.weak.lock();
    // A whole row is n / g entries, so kWhole with n = 1024 and g = 4 asks for 256.
    if (r && r->size() >= std::min(reach, e.n / e.g)) return r;
    return nullptr;
}

StageRow StageRowCache::row(const FixedTable* table, std::size_t n, std::size_t g, std::size_t reach)
{
    const FixedTable* t = table ? table : &zeros_;
    for (Entry& e : entries_) {
        // Tables match by address, not by contents. A matching entry whose row is gone or too
        // short is refilled in place, which avoids duplicates.
        if (e.table != t || e.n != n || e.g != g) continue;
        if (StageRow r = held(e, reach)) return r;
        return keep(stageRowEvery(t->data(), t->size(), n, g, &dft(n), reach), e.row, e.weak);
    }
    entries_.push_back({t, n, g, nullptr, {}});
    Entry& e = entries_.back();
    return keep(stageRowEvery(t->data(), t->size(), n, g, &dft(n), reach), e.row, e.weak);
}

StageRow StageRowCache::filterRow(const std::vector<double>& taps, std::size_t n, StageRow known, std::size_t g,
                                  std::size_t reach)
{
    for (FilterEntry& e : filters_) {
        // Taps are compared by value, so equal filters share a row wherever their taps are stored.
        if (e.n != n || e.g != g || e.taps != taps) continue;
        if (StageRow r = held(e, reach)) return r;
        return keep(known ? std::move(known) : stageRowEvery(taps.data(), taps.size(), n, g, &dft(n), reach), e.row,
                    e.weak);
    }
    StageRow r = known ? std::move(known) : stageRowEvery(taps.data(), taps.size(), n, g, &dft(n), reach);
    if (filters_.size() >= kFilterRowsKept) filters_.erase(filters_.begin());
    filters_.push_back({taps, n, g, nullptr, {}});
    FilterEntry& e = filters_.back();
    return keep(std::move(r), e.row, e.weak);
}

StageRow StageRowCache::filterRow(const double* taps, std::size_t count, std::size_t n, std::size_t g,
                                  std::size_t reach)
{
    return filterRow(std::vector<double>(taps, taps + count), n, nullptr, g, reach);
}

}  // namespace selvo
