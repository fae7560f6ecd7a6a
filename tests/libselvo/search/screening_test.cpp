// Candidates of one divider: the channel-bandwidth check and the maximum-
// bandwidth check.

#include <gtest/gtest.h>

#include "SetFixture.h"
#include "search/Screening.h"

using namespace selvo;

namespace {

Clocking object(bool waived, double forced = 0.0)
{
    Clocking c;
    c.rx.isBandwidthCheckWaived = waived;
    c.tx.isBandwidthCheckWaived = waived;
    c.forcedFrontRatio = forced;
    return c;
}

std::vector<std::size_t> screen(const Clocking& c, const PermutationSet& set, double d, double rate, double bw)
{
    Candidates out;
    out.rows = {99};  // stale content is replaced
    Clocking_checkChannelBandwidt(c, c.rx, set, d, rate, bw, out);
    return out.rows;
}

}  // namespace

TEST(ChannelBandwidthCheck, FrontEndLimitIsInclusive)
{
    // Ratio 8 with a front product of 2 (a made-up front, only the limit counts).
    const PermutationSet set = makeSet({{{1, 2, 1, 2, 2}}, {{3, 1, 1, 2}}});
    const Clocking c = object(true);
    const double rateAtLimit = 2.0 * 67584000.0 / 8.0;
    EXPECT_EQ(screen(c, set, 8, rateAtLimit, 1.0), std::vector<std::size_t>{0});
    EXPECT_TRUE(screen(c, set, 8, (2.0 * 67584000.0 + 2.0) / 8.0, 1.0).empty());
    // Only rows of the divider's ratio are candidates.
    EXPECT_EQ(screen(c, set, 6, 1e6, 1.0), std::vector<std::size_t>{1});
    EXPECT_TRUE(screen(c, set, 7, 1e6, 1.0).empty());
}

TEST(ChannelBandwidthCheck, ForcedFrontRatioAndBandwidthEstimate)
{
    const PermutationSet set = makeSet({
        {{1, 2, 2, 1, 1, 1, 1, 1, 3}, {}, {1, 0.5}},  // ratio 12, front 4, estimate 0.5 x clock
        {{3, 1, 1, 2, 2}, {}, {0.25}},                // ratio 12, front 3, estimate 0.25 x clock
    });
    const double rate = 1e6, clock = 12e6;
    EXPECT_EQ(screen(object(true, 4.0), set, 12, rate, 1.0), std::vector<std::size_t>{0});
    EXPECT_EQ(screen(object(true, 3.0), set, 12, rate, 1.0), std::vector<std::size_t>{1});
    EXPECT_EQ(screen(object(true, 0.0), set, 12, rate, 1.0), (std::vector<std::size_t>{0, 1}));
    // With the check not waived, an estimate equal to the request passes.
    EXPECT_EQ(screen(object(false), set, 12, rate, 0.5 * clock), std::vector<std::size_t>{0});
    EXPECT_EQ(screen(object(false), set, 12, rate, 0.25 * clock), (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(screen(object(false), set, 12, rate, 0.5 * clock + 1.0).empty());
    // Waived: the estimate is not consulted.
    EXPECT_EQ(screen(object(true), set, 12, rate, 1e12), (std::vector<std::size_t>{0, 1}));
}

TEST(MaxBandwidthCheck, FirstOfEqualEstimatesAndNeverZero)
{
    const struct {
        const char* name;
        std::vector<SetRow> rows;
        double count;
        std::size_t bestRow;
        double bestBandwidth;
    } cases[] = {
        {"first of equal estimates", {{{3, 1, 1, 2}, {}, {0.5}}, {{3, 1, 1, 1, 2}, {}, {0.5}}}, 1, 0, 3e6},
        {"later wider row", {{{3, 1, 1, 2}, {}, {0.25}}, {{3, 1, 1, 1, 2}, {}, {0.5}}}, 2, 1, 3e6},
        {"estimate 0 never taken", {{{3, 1, 1, 2}, {}, {0.0}}}, 0, 0, 0},
        {"other ratios only", {{{3, 1, 1, 3}, {}, {0.5}}}, 0, 0, 0},
    };
    for (const auto& k : cases) {
        const MaxBandwidth m = Clocking_checkMaxBandwidth(makeSet(k.rows), 6, 1e6);
        EXPECT_EQ(m.count, k.count) << k.name;
        if (k.count > 0) {
            EXPECT_EQ(m.bestRow, k.bestRow) << k.name;
        }
        EXPECT_EQ(m.bestBandwidth, k.bestBandwidth) << k.name;
    }
    // The front-end limit applies; the forced front ratio does not (no object).
    const PermutationSet limit = makeSet({{{3, 1, 1, 2}, {}, {0.5}}});
    EXPECT_EQ(Clocking_checkMaxBandwidth(limit, 6, 3.0 * 67584000.0 / 6.0 + 1.0).count, 0.0);
}
