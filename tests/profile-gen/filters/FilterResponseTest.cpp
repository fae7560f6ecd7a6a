// Measures the responses of the built-in coefficient sets with a dense DTFT of
// their taps: the first -3 dB and -60 dB frequencies, the pass-band shape up
// to 0.8 of the -3 dB frequency and the stop-band level.

#include "FilterSetTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace filter_sets;

namespace {

// Frequencies are quoted to 3 decimals and pass-band extremes to 2.
constexpr double kFreqTol = 0.0005;
constexpr double kExtremeTolDb = 0.005;
constexpr double kFlatPassDb = 0.1;
// "About" the quoted level: -60 dB stop bands may touch it, the notched pulse
// shapes' side lobes sit near theirs.
constexpr double kStopTolDb = 0.01;
constexpr double kSideLobeTolDb = 0.5;

// |H(f)| relative to the DC gain, in dB; f as a fraction of the filter rate.
// Horner evaluation of sum h[n] z^n, z = exp(-j 2 pi f).
double LevelDb(const std::vector<int>& h, double dc, double f)
{
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * f);
    std::complex<double> acc = 0.0;
    for (auto it = h.rbegin(); it != h.rend(); ++it)
        acc = acc * z + static_cast<double>(*it);
    return 20.0 * std::log10(std::abs(acc) / dc);
}

struct Measured {
    double f3, f60;
    double passMin, passMax;
    double stopMax;
};

constexpr int kGrid = 1 << 16;  // points across [0, 0.5]

// First frequency, rising from 0, where the level is at or below `level`:
// located on the grid, then refined by bisection.
double FirstBelow(const std::vector<int>& h, double dc, const std::vector<double>& grid, double level)
{
    std::size_t k = 0;
    while (k < grid.size() && grid[k] > level)
        ++k;
    if (k == 0 || k == grid.size())
        return k == 0 ? 0.0 : 0.5;
    double lo = (k - 1) * 0.5 / kGrid, hi = k * 0.5 / kGrid;
    for (int i = 0; i < 50; ++i) {
        const double mid = 0.5 * (lo + hi);
        (LevelDb(h, dc, mid) <= level ? hi : lo) = mid;
    }
    return hi;
}

Measured Measure(const std::vector<int>& h, const SetProps& p)
{
    double dc = 0.0;
    for (int v : h)
        dc += v;
    std::vector<double> grid(kGrid + 1);
    for (int i = 0; i <= kGrid; ++i)
        grid[i] = LevelDb(h, dc, i * 0.5 / kGrid);

    Measured m{};
    m.f3 = FirstBelow(h, dc, grid, -3.0);
    m.f60 = FirstBelow(h, dc, grid, -60.0);
    m.passMin = m.passMax = 0.0;
    m.stopMax = -1000.0;
    for (int i = 0; i <= kGrid; ++i) {
        const double f = i * 0.5 / kGrid;
        if (f <= 0.8 * p.f3) {
            m.passMin = std::min(m.passMin, grid[i]);
            m.passMax = std::max(m.passMax, grid[i]);
        }
        if (f > m.f60)
            m.stopMax = std::max(m.stopMax, grid[i]);
    }
    return m;
}

class FilterResponse : public ::testing::TestWithParam<SetProps> {};

TEST_P(FilterResponse, MeetsDesign)
{
    const SetProps& p = GetParam();
    const Measured m = Measure(Taps(p), p);

    EXPECT_NEAR(m.f3, p.f3, kFreqTol);
    EXPECT_NEAR(m.f60, p.f60, kFreqTol);

    switch (p.pass) {
    case Pass::Flat:
        EXPECT_GE(m.passMin, -kFlatPassDb);
        EXPECT_LE(m.passMax, kFlatPassDb);
        break;
    case Pass::Droop:
        EXPECT_NEAR(m.passMin, p.passExtremeDb, kExtremeTolDb);
        EXPECT_LE(m.passMax, kFlatPassDb);
        break;
    case Pass::Rise:
        EXPECT_NEAR(m.passMax, p.passExtremeDb, kExtremeTolDb);
        EXPECT_GE(m.passMin, -kFlatPassDb);
        break;
    }

    if (p.stopDb == -60) {
        EXPECT_LE(m.stopMax, -60.0 + kStopTolDb);
    } else {  // notch through -60 dB, then side lobes
        EXPECT_NEAR(m.stopMax, p.stopDb, kSideLobeTolDb);
    }
}

INSTANTIATE_TEST_SUITE_P(Stored, FilterResponse, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<SetProps>& i) { return std::string(i.param.name); });

}  // namespace
