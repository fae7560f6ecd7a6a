#ifndef SELVO_SEARCH_PERMUTATIONSET_H
#define SELVO_SEARCH_PERMUTATIONSET_H

// Precomputed stage-factor permutations of one direction: every admissible
// choice of one option per chain stage, with its overall ratio, factors,
// bandwidth fractions and option codes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace selvo {

constexpr int kChainStages = 16;
constexpr int kMaxStageOptions = 10;
// Sets whose combination count exceeds this are refused (empty set).
constexpr double kMaxCombinations = 134217728.0;  // 2^27

// One ordered option list per chain stage; an option's code is its 1-based
// position in its list.
struct StageOptionLists {
    std::vector<double> stage[kChainStages];
};

struct PermutationSet {
    StageOptionLists factorOptions;
    std::vector<double> overallRatios;     // n
    std::vector<double> stageFactors;      // n x columns, column by column
    std::vector<double> stageBwFractions;  // n x columns
    std::vector<std::int8_t> stageCodes;   // n x columns
    std::size_t columns = kChainStages;    // 1 for the placeholder set

    std::size_t size() const { return overallRatios.size(); }
    double factor(std::size_t row, int stage) const { return stageFactors[row + size() * stage]; }
    double fraction(std::size_t row, int stage) const { return stageBwFractions[row + size() * stage]; }
    std::int8_t code(std::size_t row, int stage) const { return stageCodes[row + size() * stage]; }
};

// The set that stands for "not built": one all-zero entry of width 1.
void setPlaceholder(PermutationSet& set);

// Fills the set's ratios, factors, fractions and codes from the two option
// records (factorOptions is not copied: the caller stores it). Lists outside
// 1..10 entries, factor and fraction lists of different lengths, or more than
// 2^27 combinations give an empty set. The duplicate rule applies only when
// removeDuplicates is set. With isDebug the number of rows kept is printed.
void Clocking_PrecomputePermuations(bool isDebug, bool removeDuplicates, const StageOptionLists& factorOptions,
                                    const StageOptionLists& bwOptions, PermutationSet& out);

// True when stage 14 is 1 while stages 15 and 16 give 2 or 4, or stage 6 is
// 1 while stages 7 to 9 give 2, 4 or 8: the same rate change is reachable by
// another arrangement.
bool Clocking_dupeCase(const std::int16_t factors[kChainStages]);

}  // namespace selvo

#endif
