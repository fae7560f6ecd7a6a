#ifndef SELVO_MODEL_CASTF_H
#define SELVO_MODEL_CASTF_H

// Cascade of stage responses. Each stage is its magnitude response in dB over
// one period of its own rate, N points; the chain response at a frequency is
// the sum of every stage read at the nearest bin of that frequency folded into
// the stage's period.
//
// Rows are shared, immutable vectors: copying a cascade or taking its leading
// stages never copies a row (a 4194304-point row is 32 MiB).

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/FixedTables.h"

namespace selvo {

class RealDft;
class StageRowCache;

// Storage whose elements are left unset by a sized construction or resize:
// a row is written whole by what produces it, and clearing 32 MiB first
// only to overwrite it is a second pass over memory. Give a value (as in
// RowValues(n, 0.0)) where zeros are meant.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using RowValues = std::vector<double, UnsetAllocator<double>>;
using StageRow = std::shared_ptr<const RowValues>;

struct castf {
    double pointCount = 0.0;
    double stageCount = 0.0;
    std::vector<double> stageRate_Hz;
    std::vector<StageRow> stageResponse_dB;  // one row of pointCount values per stage
    // Stages whose row holds every g-th bin only (pointCount / g values, the
    // only bins the stage is read at on its grid); absent or 1: whole rows.
    std::vector<std::size_t> stageStride;
};

// The empty cascade: no stage, the given rate as placeholder and a 1 x 1 row [0].
castf cast(double pointCount, double rate_Hz);

// Row of a stage: taps divided by their sum, N-point transform (zero-padded or
// cut), 20 log10 of the magnitude. A zero tap sum gives a NaN row.
// `dft` may be null; pass a plan of length N to reuse it across stages.
StageRow stageRow(const double* taps, std::size_t count, std::size_t n, RealDft* dft);
// Every g-th bin of that row (n / g values; g a power of two dividing n), or
// only its first `reach` of them.
StageRow stageRowEvery(const double* taps, std::size_t count, std::size_t n, std::size_t g, RealDft* dft,
                       std::size_t reach = static_cast<std::size_t>(-1));

// Append members. All throw std::invalid_argument when pointCount is not a
// whole number of 1 or more, and std::bad_alloc when memory runs out.
void castfappend(castf& c, const double* taps, std::size_t count, double rate_Hz, RealDft* dft = nullptr);
void b_castfappend(castf& c, const double* taps, std::size_t count, double rate_Hz, RealDft* dft = nullptr);
// The same with the filter's row taken from (and shared through) a call's cache.
void castfappend(castf& c, const double* taps, std::size_t count, double rate_Hz, StageRowCache& rows);
void b_castfappend(castf& c, const double* taps, std::size_t count, double rate_Hz, StageRowCache& rows);
void c_castfappend(castf& c, const FixedTable& taps, double rate_Hz, RealDft* dft = nullptr);
void d_castfappend(castf& c, const FixedTable& taps, double rate_Hz, RealDft* dft = nullptr);
void e_castfappend(castf& c, const double (&taps)[13], double rate_Hz, RealDft* dft = nullptr);
void f_castfappend(castf& c, const double (&taps)[21], double rate_Hz, RealDft* dft = nullptr);

// A cascade of one stage; `stride` > 1 for a row of every stride-th bin.
castf castfSingle(double pointCount, double rate_Hz, StageRow row, std::size_t stride = 1);

// Append an already computed row (it must hold pointCount values).
void castfAppendRow(castf& c, StageRow row, double rate_Hz);

// A frequency row with its exact-grid step found once (0: not an exact grid
// 0, s, 2s, ...), so that reading stage after stage does not check every
// value of a 4194304-point row again each time.
struct Grid {
    const double* f = nullptr;
    std::size_t n = 0;
    double step = 0.0;
};
Grid gridOf(const double* f, std::size_t n);

// Chain response in dB at each frequency (out has n entries). A stage whose
// rate is 0 or not finite, or a NaN frequency, gives NaN: such a chain has no
// meaningful response and must not pass as one.
void castf_get(const castf& c, const double* f, std::size_t n, double* out);
std::vector<double> castf_get(const castf& c, const std::vector<double>& f);
// The first `count` values of castf_get over the n-point grid f.
void castfGetPrefix(const castf& c, const double* f, std::size_t n, std::size_t count, double* out);
// Adds the cascade's stages into out over the first `count` of the n grid
// points, stage by stage in order, without clearing out first.
void castfAddPrefix(const castf& c, const double* f, std::size_t n, std::size_t count, double* out);
void castfAddPrefix(const castf& c, const Grid& grid, std::size_t count, double* out);
// The largest power of two g (at most the point count) such that every bin a
// stage at `rate` is read at on the grid is a multiple of g: its row may then
// be held compact. 1 when the point count is not a power of two.
// `byRounding` takes every bin from the rounding rule (the rule of
// castf_get_ind) even on an exact grid.
std::size_t castfReadStride(double pointCount, double rate, const Grid& grid, bool byRounding = false);
// How many leading entries of a row of every g-th bin (g from
// castfReadStride) a stage at `rate` reads over the first `count` grid
// points: the row need be computed no further. The whole row off an exact grid.
std::size_t castfReadReach(double pointCount, double rate, const Grid& grid, std::size_t count, std::size_t g = 1);
// Whether a stage at `rate` reads bin i at grid point i for every point (its
// row is then the stage's function sampled on the grid itself).
bool castfReadsInPlace(double pointCount, double rate, const Grid& grid);

// One stage alone (1-based stage number, compared exactly); no match gives zeros.
void castf_get_ind(const castf& c, const double* f, std::size_t n, double stage, double* out);
std::vector<double> castf_get_ind(const castf& c, const std::vector<double>& f, double stage);

// Storage for a row of n doubles, to be written whole (values unset).
RowValues newRow(std::size_t n);

// The first k stages of c (rows shared); k above the stage count takes them all.
castf castfLeading(const castf& c, std::size_t k);

std::size_t castfStages(const castf& c);

}  // namespace selvo

#endif
