/*
 * Builds the table of admissible stage-factor rows by walking every combination of the option
 * lists twice with the same test. The first walk counts the rows so that the arrays can be sized,
 * and the second fills them from the bottom up. The limits are checked before either walk, because
 * the walks index fixed-size and parallel lists without further checks.
 */
#include "search/PermutationSet.h"

#include <cmath>
#include <cstdio>

namespace selvo {

namespace {

// Rounds halves away from zero (2.5 gives 3), turns NaN into 0 and clamps at both ends, since
// casting an out-of-range double is undefined.
std::int16_t toI16(double v)
{
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= 32767.0) return 32767;
    if (r <= -32768.0) return -32768;
    return static_cast<std::int16_t>(r);
}

// Clamping keeps a product of nonzero factors nonzero: 256 x 256 gives 32767, where 16-bit
// wrapping would give 0 and look like a zero factor.
std::int16_t saturatedProduct(std::int16_t a, std::int16_t b)
{
    const std::int32_t p = static_cast<std::int32_t>(a) * b;
    if (p > 32767) return 32767;
    if (p < -32768) return -32768;
    return static_cast<std::int16_t>(p);
}

// The odometer over all combinations: stage 1 turns fastest.
struct Odometer {
    int count[kChainStages];
    int digit[kChainStages];

    explicit Odometer(const StageOptionLists& lists)
    {
        for (int s = 0; s < kChainStages; ++s) {
            count[s] = static_cast<int>(lists.stage[s].size());
            digit[s] = 0;
        }
    }
    // False after the carry out of the last stage.
    bool advance()
    {
        // With counts 2 and 3 the first digits run 0,0 then 1,0 then 0,1: a full stage resets and
        // carries into the next.
        for (int s = 0; s < kChainStages; ++s) {
            if (++digit[s] < count[s]) return true;
            digit[s] = 0;
        }
        return false;
    }
};

// An empty list must be refused because a walk visits digit 0 before it tests any count. The
// product is a double, as 16 lists of 10 would overflow a 32-bit integer.
bool withinLimits(const StageOptionLists& factors, const StageOptionLists& fractions)
{
    double n = 1.0;
    for (int s = 0; s < kChainStages; ++s) {
        const std::size_t len = factors.stage[s].size();
        if (len < 1 || len > static_cast<std::size_t>(kMaxStageOptions) || fractions.stage[s].size() != len)
            return false;
        n *= static_cast<double>(len);
    }
    return n <= kMaxCombinations;
}

}  // namespace

// Its size is 1, so readers tell it from a built set by the column count, as the ratio index of
// the full search does.
void setPlaceholder(PermutationSet& set)
{
    set.overallRatios.assign(1, 0.0);
    set.stageFactors.assign(1, 0.0);
    set.stageBwFractions.assign(1, 0.0);
    set.stageCodes.assign(1, 0);
    set.columns = 1;
}

bool Clocking_dupeCase(const std::int16_t f[kChainStages])
{
    // The products with and without the leading stage agree only when that stage is 1 or the rest
    // is 0, and the value test excludes 0. Factors 1,2,2 give 4 and 4, a duplicate; 2,2,1 give 4
    // and 2, not one.
    const int p3 = f[13] * f[14] * f[15];
    const int q3 = f[14] * f[15];
    if (p3 == q3 && (p3 == 2 || p3 == 4)) return true;
    const int p4 = f[5] * f[6] * f[7] * f[8];
    const int q4 = f[6] * f[7] * f[8];
    return p4 == q4 && (p4 == 2 || p4 == 4 || p4 == 8);
}

void Clocking_PrecomputePermuations(bool isDebug, bool removeDuplicates, const StageOptionLists& factorOptions,
                                    const StageOptionLists& bwOptions, PermutationSet& out)
{
    out.overallRatios.clear();
    out.stageFactors.clear();
    out.stageBwFractions.clear();
    out.stageCodes.clear();
    out.columns = kChainStages;

    std::size_t kept = 0;
    if (withinLimits(factorOptions, bwOptions)) {
        std::int16_t rounded[kChainStages][kMaxStageOptions] = {};
        for (int s = 0; s < kChainStages; ++s)
            for (std::size_t j = 0; j < factorOptions.stage[s].size(); ++j) rounded[s][j] = toI16(factorOptions.stage[s][j]);

        auto admissible = [&](const Odometer& o, std::int16_t row[kChainStages]) {
            for (int s = 0; s < kChainStages; ++s) row[s] = rounded[s][o.digit[s]];
            const bool front = (row[0] == 3 && row[1] == 1 && row[2] == 1) || (row[0] == 1 && row[1] == 2 && row[2] == 2);
            if (!front) return false;
            // This product serves only to reject rows holding a zero factor; the stored ratio is
            // computed separately, without clamping.
            std::int16_t p = 1;
            for (int s = 0; s < kChainStages; ++s) p = saturatedProduct(p, row[s]);
            if (p == 0) return false;
            return !(removeDuplicates && Clocking_dupeCase(row));
        };

        // First walk counts, so the rows are allocated once at their final size.
        std::int16_t row[kChainStages];
        Odometer count(factorOptions);
        do {
            if (admissible(count, row)) ++kept;
        } while (count.advance());

        out.stageFactors.resize(kept * kChainStages);
        out.stageBwFractions.resize(kept * kChainStages);
        out.stageCodes.resize(kept * kChainStages);
        out.overallRatios.resize(kept);

        // Second walk fills from the last row up: the rows end in reverse
        // visiting order.
        std::size_t k = kept;
        Odometer fill(factorOptions);
        do {
            if (!admissible(fill, row)) continue;
            // Both walks must accept the same rows, or k would run past the start. With three rows
            // kept, the first accepted goes to row 2 and the last to row 0.
            --k;
            double ratio = 1.0;
            for (int s = 0; s < kChainStages; ++s) {
                // Storage is column by column: with three rows kept, row 1 of the third stage is
                // at 1 + 3 x 2 = 7.
                const std::size_t at = k + kept * s;
                out.stageFactors[at] = row[s];
                out.stageBwFractions[at] = bwOptions.stage[s][fill.digit[s]];
                out.stageCodes[at] = static_cast<std::int8_t>(fill.digit[s] + 1);
                ratio *= static_cast<double>(row[s]);
            }
            out.overallRatios[k] = ratio;
        } while (fill.advance());
    }

    if (isDebug) {
        std::printf("Possible Ints/Decs Overall %ld\n", static_cast<long>(kept));
        std::fflush(stdout);
    }
}

}  // namespace selvo
