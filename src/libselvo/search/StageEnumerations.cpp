/*
 * Lists, stage by stage, the factors a chain may use and the bandwidth fraction that goes with
 * each, then expands the lists into permutation sets. Factors and fractions are parallel: entry j
 * of one belongs to entry j of the other. buildSets either expands all stages into one set or, for
 * a bifurcated half, makes two smaller sets that each hold the other block at factor 1. The
 * searches read the sets from the half, so an enumeration has to run first.
 */
#include "search/StageEnumerations.h"

#include "model/Corners.h"

namespace selvo {

namespace {

// Stages 4-8 are the wideband block, stages 9-16 the narrowband block.
constexpr int kWidebandFirst = 3, kWidebandLast = 7;
// These are 0-based indices, so index 8 is stage 9.
constexpr int kNarrowbandFirst = 8, kNarrowbandLast = 15;

void setPair(StageOptions& o, int stage, double factor, const double corners[2])
{
    // Factor 1 bypasses the stage and takes the first corner; the real factor takes the second.
    o.factors.stage[stage] = {1.0, factor};
    o.fractions.stage[stage] = {corners[0], corners[1]};
}

// A two-variant stage: 1, 2 for a selector up to 1, else 1, 2, 2; the
// fractions are the corner list taken by position.
void setVariants(StageOptions& o, int stage, double selector, const CornerList3& corners)
{
    // The two entries of 2 are different filters with the same rate change, each with its own
    // fraction. Positions beyond the corner list get 1.0, which leaves the estimate unchanged.
    o.factors.stage[stage] = selector > 1.0 ? std::vector<double>{1.0, 2.0, 2.0} : std::vector<double>{1.0, 2.0};
    std::vector<double>& f = o.fractions.stage[stage];
    f.clear();
    for (std::size_t j = 0; j < o.factors.stage[stage].size(); ++j)
        f.push_back(static_cast<int>(j) < corners.size[1] ? corners.values[j] : 1.0);
}

void setRscic(StageOptions& o, const ClockingHalf& h, const double entries[kRscicOptions])
{
    std::vector<double>& f = o.factors.stage[8];
    std::vector<double>& b = o.fractions.stage[8];
    f.assign(h.rscicOptions, h.rscicOptions + kRscicOptions);
    b.clear();
    for (double v : f) {
        const int r = static_cast<int>(v);
        // Looked up by the option's value, not its position, so a reordered or repeated option
        // still gets its own fraction.
        b.push_back(r >= 1 && r <= kRscicOptions ? entries[r - 1] : 1.0);
    }
}

// The tail stages 10-16 share one layout in both directions.
template <class Corners>
void setTail(StageOptions& o, const Corners& k)
{
    const double* tail[] = {k.position12, k.position13, k.position14, k.position15,
                            k.position16, k.position17, k.position18};
    // Index 14, stage 15, is the one tail stage with a factor of 3.
    for (int s = 9; s < kChainStages; ++s) setPair(o, s, s == 14 ? 3.0 : 2.0, tail[s - 9]);
}

// A single option of 1 keeps the stage in the chain without multiplying the number of
// permutations.
void bypass(StageOptions& o, int first, int last)
{
    for (int s = first; s <= last; ++s) {
        o.factors.stage[s] = {1.0};
        o.fractions.stage[s] = {1.0};
    }
}

// Full and narrowband sets of one half from its unbifurcated option lists.
void buildSets(ClockingHalf& h, bool isDebug, bool removeDuplicates, const StageOptions& all)
{
    h.sets.renew();
    if (!h.isSearchBifurcated) {
        Clocking_PrecomputePermuations(isDebug, removeDuplicates, all.factors, all.fractions, h.sets->fullSet);
        h.sets->fullSet.factorOptions = all.factors;
        setPlaceholder(h.sets->narrowbandSet);
        h.sets->narrowbandSet.factorOptions = all.factors;
        return;
    }
    StageOptions full = all;
    // Despite its name, the full set then has no narrowband stages in use. With a selector up to
    // 1, stages 4-8 give 32 combinations, and the 128 of stages 10-16 no longer multiply them.
    bypass(full, kNarrowbandFirst, kNarrowbandLast);
    StageOptions narrow = all;
    bypass(narrow, kWidebandFirst, kWidebandLast);
    Clocking_PrecomputePermuations(isDebug, removeDuplicates, full.factors, full.fractions, h.sets->fullSet);
    h.sets->fullSet.factorOptions = full.factors;
    Clocking_PrecomputePermuations(isDebug, removeDuplicates, narrow.factors, narrow.fractions, h.sets->narrowbandSet);
    h.sets->narrowbandSet.factorOptions = narrow.factors;
}

}  // namespace

// The LIF/VLIF mode governs the variants of stages 2 and 3, the wideband selector those of stage
// 8.
StageOptions rxStageOptions(const ClockingHalf& h)
{
    RxStageCorners k{};
    calcCornersRx(k, h.lowIfMode, h.wblpfSelect);
    StageOptions o;
    setPair(o, 0, 3.0, k.position3);
    setVariants(o, 1, h.lowIfMode, k.position4);
    setVariants(o, 2, h.lowIfMode, k.position5);
    const double* block[] = {k.position6, k.position7, k.position8, k.position9};
    for (int s = 3; s < 7; ++s) setPair(o, s, 2.0, block[s - 3]);
    setVariants(o, 7, h.wblpfSelect, k.position10);
    setRscic(o, h, k.position11);
    setTail(o, k);
    return o;
}

// Stage 8's wideband low-pass filter is a rate change of 2 like the
// half-band; its code (3) tells them apart.
StageOptions txStageOptions(const ClockingHalf& h)
{
    TxStageCorners k{};
    calcCorners(k, h.wblpfSelect);
    StageOptions o;
    setPair(o, 0, 3.0, k.position3);
    const double* block[] = {k.position4, k.position5, k.position6, k.position7, k.position8, k.position9};
    for (int s = 1; s < 7; ++s) setPair(o, s, 2.0, block[s - 1]);
    setVariants(o, 7, h.wblpfSelect, k.position10);
    setRscic(o, h, k.position11);
    setTail(o, k);
    return o;
}

void ClockingRx_RxFilterEnumerations(Clocking& c)
{
    buildSets(c.rx, c.isDebug, c.rx.removeDuplicates, rxStageOptions(c.rx));
}

void ClockingTx_TxFilterEnumerations(Clocking& c)
{
    // Transmit passes false here, so the half's removeDuplicates setting has no effect in this
    // direction.
    buildSets(c.tx, c.isDebug, false, txStageOptions(c.tx));
}

}  // namespace selvo
