/*
 * Turns hand-written rows of stage values into the flat arrays of a PermutationSet, laying each
 * row over the defaults and multiplying its factors into the overall ratio.
 */
#ifndef TESTS_SEARCH_SETFIXTURE_H
#define TESTS_SEARCH_SETFIXTURE_H

// Hand-made permutation sets: rows of up to 16 stage factors (the rest 1),
// codes 1 unless given, fractions 1 unless given.

#include <vector>

#include "search/PermutationSet.h"

struct SetRow {
    std::vector<double> factors;
    std::vector<int> codes = {};
    std::vector<double> fractions = {};
};

inline selvo::PermutationSet makeSet(const std::vector<SetRow>& rows)
{
    using namespace selvo;
    PermutationSet set;
    const std::size_t n = rows.size();
    set.overallRatios.assign(n, 1.0);
    set.stageFactors.assign(n * kChainStages, 1.0);
    set.stageBwFractions.assign(n * kChainStages, 1.0);
    set.stageCodes.assign(n * kChainStages, 1);
    for (std::size_t r = 0; r < n; ++r) {
        for (int s = 0; s < kChainStages; ++s) {
            // The arrays hold all rows of one stage together: with 5 rows, stage 16 (s = 15) of
            // row 2 is at 2 + 5 * 15 = 77. Tests that patch a stage afterwards use the same
            // formula.
            const std::size_t at = r + n * s;
            if (s < static_cast<int>(rows[r].factors.size())) set.stageFactors[at] = rows[r].factors[s];
            if (s < static_cast<int>(rows[r].codes.size())) set.stageCodes[at] = static_cast<std::int8_t>(rows[r].codes[s]);
            if (s < static_cast<int>(rows[r].fractions.size())) set.stageBwFractions[at] = rows[r].fractions[s];
            set.overallRatios[r] *= set.stageFactors[at];
        }
    }
    return set;
}

#endif
