/*
 * Narrows a permutation set to the rows that can serve one divider d, with the system clock taken
 * as d times the rate. Both searches walk the rows through eachRow and apply the same ratio and
 * front-end tests; one collects the rows that pass, the other remembers only the widest bandwidth
 * estimate.
 */
#include "search/Screening.h"

namespace selvo {

double frontRatio(const PermutationSet& set, std::size_t row)
{
    return set.factor(row, 0) * set.factor(row, 1) * set.factor(row, 2);
}

double estimatedBandwidth(const PermutationSet& set, std::size_t row, double clock)
{
    double e = 1.0;
    for (int s = 0; s < kChainStages; ++s) e *= set.fraction(row, s);
    return e * clock;
}

namespace {

// The row helpers index a factor and a fraction for each chain stage, so a set with another column
// count gives an empty result.
bool usable(const PermutationSet& set) { return set.columns == static_cast<std::size_t>(kChainStages); }

// Calls visit(row) for every row of the set, or of `among`, in ascending order.
template <class Visit>
void eachRow(const PermutationSet& set, const Candidates* among, Visit visit)
{
    if (among) {
        for (std::size_t r : among->rows) visit(r);
        return;
    }
    for (std::size_t r = 0; r < set.size(); ++r) visit(r);
}

}  // namespace

void Clocking_checkChannelBandwidt(const Clocking& c, const ClockingHalf& h, const PermutationSet& set, double d,
                                   double rate, double targetBandwidth, Candidates& out, const Candidates* among)
{
    out.rows.clear();
    if (!usable(set)) return;
    const double clock = d * rate;
    eachRow(set, among, [&](std::size_t r) {
        if (set.overallRatios[r] != d) return;
        const double front = frontRatio(set, r);
        // With d = 12 and a rate of 15 MHz the clock is 180 MHz: a front ratio of 2 leaves 90 MHz
        // and drops out, 3 leaves 60 MHz and stays. Written negated so that a NaN quotient drops
        // out too.
        if (!(clock / front <= kFrontEndLimit_Hz)) return;
        if (c.forcedFrontRatio > 0.0 && front != c.forcedFrontRatio) return;
        if (h.isBandwidthCheckWaived || targetBandwidth <= estimatedBandwidth(set, r, clock)) out.rows.push_back(r);
    });
}

MaxBandwidth Clocking_checkMaxBandwidth(const PermutationSet& set, double d, double rate, const Candidates* among)
{
    MaxBandwidth m;
    if (!usable(set)) return m;
    const double clock = d * rate;
    double best = 0.0;
    eachRow(set, among, [&](std::size_t r) {
        if (set.overallRatios[r] != d) return;
        if (!(clock / frontRatio(set, r) <= kFrontEndLimit_Hz)) return;
        const double estimate = estimatedBandwidth(set, r, clock);
        if (estimate > best) {
            best = estimate;
            m.bestBandwidth = estimate;
            m.bestRow = r;
            m.count += 1.0;
        }
    });
    return m;
}

}  // namespace selvo
