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

bool usable(const PermutationSet& set) { return set.columns == static_cast<std::size_t>(kChainStages); }

}  // namespace

void Clocking_checkChannelBandwidt(const Clocking& c, const ClockingHalf& h, const PermutationSet& set, double d,
                                   double rate, double targetBandwidth, Candidates& out)
{
    out.rows.clear();
    if (!usable(set)) return;
    const double clock = d * rate;
    for (std::size_t r = 0; r < set.size(); ++r) {
        if (set.overallRatios[r] != d) continue;
        const double front = frontRatio(set, r);
        if (!(clock / front <= kFrontEndLimit_Hz)) continue;
        if (c.forcedFrontRatio > 0.0 && front != c.forcedFrontRatio) continue;
        if (h.isBandwidthCheckWaived || targetBandwidth <= estimatedBandwidth(set, r, clock)) out.rows.push_back(r);
    }
}

MaxBandwidth Clocking_checkMaxBandwidth(const PermutationSet& set, double d, double rate)
{
    MaxBandwidth m;
    if (!usable(set)) return m;
    const double clock = d * rate;
    double best = 0.0;
    for (std::size_t r = 0; r < set.size(); ++r) {
        if (set.overallRatios[r] != d) continue;
        if (!(clock / frontRatio(set, r) <= kFrontEndLimit_Hz)) continue;
        const double estimate = estimatedBandwidth(set, r, clock);
        if (estimate > best) {
            best = estimate;
            m.bestBandwidth = estimate;
            m.bestRow = r;
            m.count += 1.0;
        }
    }
    return m;
}

}  // namespace selvo
