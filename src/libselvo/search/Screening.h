#ifndef SELVO_SEARCH_SCREENING_H
#define SELVO_SEARCH_SCREENING_H

// The candidates of one divider: the permutations of a set whose overall
// ratio is the divider and whose front end keeps the clock within the limit.

#include <cstddef>
#include <vector>

#include "search/Clocking.h"

namespace selvo {

// The highest rate the front end (stages 1-3) may leave, Hz.
constexpr double kFrontEndLimit_Hz = 67584000.0;

// Candidates of one divider, as 0-based rows of the set, ascending.
struct Candidates {
    std::vector<std::size_t> rows;
    double count() const { return static_cast<double>(rows.size()); }
};

// Rows of ratio d within the front-end limit, of the object's forced front
// ratio when that is positive, and whose estimated bandwidth carries the
// target unless the half waives the bandwidth check. Every layout. With
// `among` only those rows of the set are looked at (ascending).
void Clocking_checkChannelBandwidt(const Clocking& c, const ClockingHalf& h, const PermutationSet& set, double d,
                                   double rate, double targetBandwidth, Candidates& out,
                                   const Candidates* among = nullptr);

// The row of ratio d within the front-end limit with the widest estimate; the
// first of equal estimates wins and an estimate of 0 is never taken. The
// forced front ratio does not apply here.
struct MaxBandwidth {
    double count = 0.0;         // number of improvements
    std::size_t bestRow = 0;    // 0-based; valid when count > 0
    double bestBandwidth = 0.0;
};
MaxBandwidth Clocking_checkMaxBandwidth(const PermutationSet& set, double d, double rate,
                                        const Candidates* among = nullptr);

// Product of the stage 1-3 factors of a row.
double frontRatio(const PermutationSet& set, std::size_t row);
// Product of a row's bandwidth fractions times the clock.
double estimatedBandwidth(const PermutationSet& set, std::size_t row, double clock);

}  // namespace selvo

#endif
