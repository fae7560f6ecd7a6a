// Permutation sets, the duplicate rule and the stage option lists.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "search/PermutationSet.h"
#include "search/StageEnumerations.h"

using namespace selvo;

namespace {

using Lists = std::vector<std::vector<double>>;

// Stages given first, the rest {1}; every fraction 1 unless given.
StageOptionLists lists(const Lists& given)
{
    StageOptionLists l;
    // The index runs over the whole chain, so a test names just the stages it varies; the {1.0}
    // filler multiplies neither the ratio nor the number of combinations.
    for (int s = 0; s < kChainStages; ++s) l.stage[s] = s < static_cast<int>(given.size()) ? given[s] : std::vector<double>{1.0};
    return l;
}

// Builds a fraction list as long as the factor list at every stage. The lengths must agree,
// because a mismatch at a single stage makes the builder return an empty set.
StageOptionLists ones(const StageOptionLists& shape)
{
    StageOptionLists l;
    for (int s = 0; s < kChainStages; ++s) l.stage[s].assign(shape.stage[s].size(), 1.0);
    return l;
}

PermutationSet build(const StageOptionLists& f, bool dupes = false)
{
    PermutationSet set;
    // The first argument switches the printed count and the second the duplicate rule, so sets
    // built here print nothing and keep duplicates unless a test asks otherwise.
    Clocking_PrecomputePermuations(false, dupes, f, ones(f), set);
    return set;
}

std::vector<double> factorsOf(const PermutationSet& set, std::size_t row)
{
    std::vector<double> v;
    for (int s = 0; s < kChainStages; ++s) v.push_back(set.factor(row, s));
    return v;
}

// Codes are 1-based positions in a stage's option list, not factors: with the list {1, 3}, factor
// 3 has code 2. The stage index passed to the set is 0-based.
std::vector<int> codesOf(const PermutationSet& set, std::size_t row)
{
    std::vector<int> v;
    for (int s = 0; s < kChainStages; ++s) v.push_back(set.code(row, s));
    return v;
}

// Pads an expected row with factor 1 to the full chain length, so that it can be compared with
// factorsOf as a whole vector and unexpected factors in later stages show up.
std::vector<double> chain(std::vector<double> head)
{
    head.resize(kChainStages, 1.0);
    return head;
}

std::vector<int> codeChain(std::vector<int> head)
{
    // The padding is code 1, the first and sole option of a stage that lists() filled in.
    head.resize(kChainStages, 1);
    return head;
}

}  // namespace

TEST(Permutations, FrontEndRuleKeepsOnlyThreeAndFour)
{
    // The eight fronts have products 1, 3, 2, 6, 2, 6, 4 and 12 with stage 1 varying fastest. Just
    // 3 x 1 x 1 and 1 x 2 x 2 meet the rule.
    const StageOptionLists f = lists({{1, 3}, {1, 2}, {1, 2}});
    const PermutationSet set = build(f);
    // A fatal assertion, since the lines below index rows 0 and 1 and must not run on a shorter
    // set.
    ASSERT_EQ(set.size(), 2u);
    // The last combination visited comes first.
    EXPECT_EQ(factorsOf(set, 0), chain({1, 2, 2}));
    EXPECT_EQ(codesOf(set, 0), codeChain({1, 2, 2}));
    EXPECT_EQ(set.overallRatios[0], 4.0);
    EXPECT_EQ(factorsOf(set, 1), chain({3, 1, 1}));
    // Factor 3 is the second entry of stage 1's list, hence code 2 here, while the 1s of stages 2
    // and 3 are first entries.
    EXPECT_EQ(codesOf(set, 1), codeChain({2, 1, 1}));
    EXPECT_EQ(set.overallRatios[1], 3.0);
}

TEST(Permutations, EmptyAndRefusedSetsReportZero)
{
    StageOptionLists tooLong = lists({{1, 3}});
    // One entry more than the ten that the longest regular list, stage 9, holds. The entries are
    // all 1, so the length alone is what gets the set refused.
    tooLong.stage[5].assign(11, 1.0);
    StageOptionLists empty = lists({{1, 3}});
    empty.stage[4].clear();
    StageOptionLists tooMany = lists({{1, 3}, {1, 2}, {1, 2}});
    // Nine stages of ten options times the 2 x 2 x 2 front combinations, against a limit of
    // 134217728. The size has to be refused before enumeration, or the test would run for a very
    // long time.
    for (int s = 3; s < 12; ++s) tooMany.stage[s] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // 8e9 combinations
    const struct {
        const char* name;
        StageOptionLists f;
    } cases[] = {
        {"no admissible front end", lists({{1, 3}, {2}})},
        {"list of 11 entries", tooLong},
        {"empty list", empty},
        {"over 2^27 combinations", tooMany},
    };
    for (const auto& k : cases) {
        PermutationSet set;
        set.overallRatios = {7.0};  // stale content is discarded
        testing::internal::CaptureStdout();
        // The fractions copy the shape of the factors, so a length mismatch cannot be the cause of
        // the empty result. The count line is expected even where the lists are refused.
        Clocking_PrecomputePermuations(true, false, k.f, ones(k.f), set);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Possible Ints/Decs Overall 0\n") << k.name;
        EXPECT_EQ(set.size(), 0u) << k.name;
        EXPECT_TRUE(set.stageFactors.empty() && set.stageCodes.empty() && set.stageBwFractions.empty()) << k.name;
    }
    // Factor and fraction lists of different lengths.
    const StageOptionLists f = lists({{1, 3}, {1, 2}, {1, 2}});
    StageOptionLists b = ones(f);
    // Stage 3 now has two factors but one fraction. The front 3, 1, 1 would need just the first
    // fraction, yet the whole set is refused, not merely the rows that lack one.
    b.stage[2] = {1.0};
    PermutationSet set;
    Clocking_PrecomputePermuations(false, false, f, b, set);
    EXPECT_EQ(set.size(), 0u);
}

TEST(Permutations, EqualFactorsOfTwoOptionsStaySeparateRows)
{
    StageOptionLists f = lists({{1, 3}, {1, 2, 2}, {1, 2}});
    StageOptionLists b = ones(f);
    // Different fractions for the two factors of 2 make the options distinguishable: code 2
    // carries 0.25 and code 3 carries 0.75. Merging rows by factor would lose one of these
    // bandwidths.
    b.stage[1] = {1.0, 0.25, 0.75};
    PermutationSet set;
    Clocking_PrecomputePermuations(false, false, f, b, set);
    // Fronts 3,1,1 and 1,2,2 twice (codes 2 and 3 at stage 2).
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(codesOf(set, 0), codeChain({1, 3, 2}));
    EXPECT_EQ(codesOf(set, 1), codeChain({1, 2, 2}));
    EXPECT_EQ(factorsOf(set, 0), factorsOf(set, 1));
    // Both rows have ratio 1 x 2 x 2 = 4, so code and fraction are what tells them apart.
    EXPECT_EQ(set.overallRatios[0], set.overallRatios[1]);
    EXPECT_EQ(set.fraction(0, 1), 0.75);
    EXPECT_EQ(set.fraction(1, 1), 0.25);
}

TEST(Permutations, FactorsAreRoundedFractionsKeptAndZeroDropped)
{
    // 2.5 rounds up to 3 and 2.4 down to 2, and the front rule sees the rounded values: 1 x 2.4 x
    // 2.4 would be 5.76, but 1 x 2 x 2 is 4 and passes.
    StageOptionLists f = lists({{1, 2.5}, {1, 2.4}, {1, 2.4}, {0, 1, 2.4}});
    StageOptionLists b = ones(f);
    // The 0.3 belongs to the dropped factor 0, so it must not appear in a row; the long third
    // value would reveal a fraction rounded along with its factor.
    b.stage[3] = {0.3, 0.7, 0.123456789};
    PermutationSet set;
    Clocking_PrecomputePermuations(false, false, f, b, set);
    // Fronts 3,1,1 and 1,2,2; stage 4 option 0 never kept.
    ASSERT_EQ(set.size(), 4u);
    for (std::size_t r = 0; r < set.size(); ++r) {
        EXPECT_NE(set.factor(r, 3), 0.0);
        // Dropping an option does not renumber the rest: factor 1 keeps code 2 and the rounded 2.4
        // keeps code 3.
        EXPECT_NE(set.code(r, 3), 1);
    }
    EXPECT_EQ(factorsOf(set, 0), chain({1, 2, 2, 2}));
    // The ratio is the product of the rounded factors, 1 x 2 x 2 x 2.
    EXPECT_EQ(set.overallRatios[0], 8.0);
    EXPECT_EQ(set.fraction(0, 3), 0.123456789);
    EXPECT_EQ(factorsOf(set, 3), chain({3, 1, 1, 1}));
    EXPECT_EQ(set.fraction(3, 3), 0.7);
}

TEST(Permutations, SixteenOutputsFromThirtyTwoCombinations)
{
    // Two options at stage 1 and stages 4 to 7, one everywhere else.
    const PermutationSet set = build(lists({{1, 3}, {1}, {1}, {1, 2}, {1, 2}, {1, 2}, {1, 2}}));
    ASSERT_EQ(set.size(), 16u);
    // Stages 2 and 3 offer just 1, so stage 1 must supply the 3. That discards half of the 2^5
    // combinations.
    for (std::size_t r = 0; r < set.size(); ++r) EXPECT_EQ(set.factor(r, 0), 3.0);
    // The last combination visited takes every 2, giving 3 x 2^4 = 48, and the first takes none,
    // giving 3.
    EXPECT_EQ(set.overallRatios[0], 48.0);
    EXPECT_EQ(set.overallRatios[15], 3.0);
}

TEST(Permutations, DuplicateRuleOnlyWhenSwitchedOn)
{
    // The front is fixed at 3 and only stages 14 to 16 vary, so the counts below depend on the
    // duplicate rule alone.
    const StageOptionLists f = lists({{3}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1, 2}, {1, 2}, {1, 2}});
    auto has = [](const PermutationSet& set, double a, double b, double c) {
        for (std::size_t r = 0; r < set.size(); ++r)
            if (set.factor(r, 13) == a && set.factor(r, 14) == b && set.factor(r, 15) == c) return true;
        return false;
    };
    const PermutationSet all = build(f, false);
    const PermutationSet some = build(f, true);
    EXPECT_EQ(all.size(), 8u);
    // The rule removes three of the eight rows: those with 1 at stage 14 while stages 15 and 16
    // multiply to 2 or 4. All ones is not a duplicate and stays.
    EXPECT_EQ(some.size(), 5u);
    EXPECT_TRUE(has(all, 1, 2, 1) && has(all, 1, 2, 2));
    EXPECT_FALSE(has(some, 1, 2, 1) || has(some, 1, 2, 2) || has(some, 1, 1, 2));
    EXPECT_TRUE(has(some, 2, 1, 1) && has(some, 2, 2, 1) && has(some, 1, 1, 1));

    // The rule is also called directly, without a set. It treats stage 6 with stages 7 to 9 like
    // stage 14 with stages 15 and 16: a leading 1 followed by a product that is a power of two
    // above 1 is a duplicate.
    const struct {
        std::vector<std::int16_t> f;  // stages 1..16
        bool dupe;
    } cases[] = {
        {{3, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, true},   // stage 6 is 1, stages 7-9 give 2
        {{3, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1}, true},   // ... give 8
        {{3, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false},  // stage 6 is 2
        {{3, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1}, false},  // 3 is not a power of two
        {{3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1}, false},
        {{3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}, true},
    };
    for (const auto& k : cases) EXPECT_EQ(Clocking_dupeCase(k.f.data()), k.dupe);
}

TEST(Permutations, DebugLineOnlyWithTheSwitch)
{
    const StageOptionLists f = lists({{1, 3}, {1, 2}, {1, 2}});
    PermutationSet set;
    // googletest allows one stdout capture at a time, so the first must be read, which also ends
    // it, before the second starts.
    testing::internal::CaptureStdout();
    Clocking_PrecomputePermuations(false, false, f, ones(f), set);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    Clocking_PrecomputePermuations(true, false, f, ones(f), set);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Possible Ints/Decs Overall 2\n");
}

// Option lists of the chain stages and their fractions.
TEST(StageOptions, ListsAndFractionsPerSelector)
{
    ClockingHalf h;
    // Distinct values 1 to 10 let the stage 9 check below catch a wrong order as well as a wrong
    // count.
    for (int i = 0; i < kRscicOptions; ++i) h.rscicOptions[i] = i + 1;
    h.wblpfSelect = 2.0;
    const StageOptions rx = rxStageOptions(h);
    EXPECT_EQ(rx.factors.stage[0], (std::vector<double>{1, 3}));
    EXPECT_EQ(rx.fractions.stage[0], (std::vector<double>{1, 0.314453125}));
    EXPECT_EQ(rx.factors.stage[1], (std::vector<double>{1, 2}));
    EXPECT_EQ(rx.fractions.stage[1], (std::vector<double>{1, 0.5}));
    EXPECT_EQ(rx.factors.stage[7], (std::vector<double>{1, 2, 2}));
    // Selector 2 offers both stage 8 filters as separate options with the same factor 2. Selectors
    // 0 and 1, checked further down, keep the first or the second alone.
    EXPECT_EQ(rx.fractions.stage[7], (std::vector<double>{1, 0.453125, 0.49609375}));
    EXPECT_EQ(rx.factors.stage[8], (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Comparison is exact, so literals such as 0.20312500000000003 must keep their last digits;
    // 0.203125 is a different double and would fail.
    EXPECT_EQ(rx.fractions.stage[8],
              (std::vector<double>{1.0, 0.373046875, 0.20312500000000003, 0.142578125, 0.111328125, 0.091796875,
                                   0.078125, 0.068359375, 0.060546875, 0.0546875}));
    EXPECT_EQ(rx.factors.stage[14], (std::vector<double>{1, 3}));
    EXPECT_EQ(rx.fractions.stage[14], (std::vector<double>{1, 0.23437499999999997}));
    const double rxPairs[] = {0.4296875, 0.458984375, 0.451171875, 0.484375};
    // The array index is shifted by 3 because these are stages 4 to 7; the tail below is shifted
    // by 9 for stages 10 to 16.
    for (int s = 3; s < 7; ++s) EXPECT_EQ(rx.fractions.stage[s], (std::vector<double>{1, rxPairs[s - 3]}));
    const double tail[] = {0.46484375, 0.451171875, 0.47070312500000006, 0.462890625, 0.4609375, 0.23437499999999997,
                           0.40625000000000006};
    for (int s = 9; s < 16; ++s) EXPECT_EQ(rx.fractions.stage[s], (std::vector<double>{1, tail[s - 9]})) << s;

    // Mode 2 gives stage 3 a third option, which is why the set sizes for this mode are larger in
    // the enumeration test.
    h.lowIfMode = 2.0;
    EXPECT_EQ(rxStageOptions(h).fractions.stage[2], (std::vector<double>{1, 0.5, 0.5}));
    h.wblpfSelect = 0.0;
    EXPECT_EQ(rxStageOptions(h).fractions.stage[7], (std::vector<double>{1, 0.453125}));
    h.wblpfSelect = 1.0;
    EXPECT_EQ(rxStageOptions(h).fractions.stage[7], (std::vector<double>{1, 0.49609375}));

    // Transmit: stage 8's wideband low-pass filter counts as a rate change of 2.
    h.wblpfSelect = 2.0;
    const StageOptions tx = txStageOptions(h);
    EXPECT_EQ(tx.factors.stage[7], (std::vector<double>{1, 2, 2}));
    EXPECT_EQ(tx.fractions.stage[7], (std::vector<double>{1, 0.453125, 0.49609375}));
    for (int s = 1; s < 3; ++s) EXPECT_EQ(tx.fractions.stage[s], (std::vector<double>{1, 0.5}));
    EXPECT_EQ(tx.fractions.stage[14], (std::vector<double>{1, 0.23437499999999997}));
    h.wblpfSelect = 0.0;  // the two-channel transmit half
    EXPECT_EQ(txStageOptions(h).factors.stage[7], (std::vector<double>{1, 2}));
    EXPECT_EQ(txStageOptions(h).fractions.stage[7], (std::vector<double>{1, 0.453125}));
    h.wblpfSelect = 1.0;
    EXPECT_EQ(txStageOptions(h).fractions.stage[7], (std::vector<double>{1, 0.49609375}));
}

namespace {

Clocking searchObject(double lowIfMode, double wblpf, bool bifurcated)
{
    Clocking c;
    for (ClockingHalf* h : {&c.rx, &c.tx}) {
        for (int i = 0; i < kRscicOptions; ++i) h->rscicOptions[i] = i + 1;
        h->isSearchBifurcated = bifurcated;
        h->wblpfSelect = wblpf;
    }
    // Set on the receive half alone, so the transmit cases run with that half's default value.
    c.rx.lowIfMode = lowIfMode;
    return c;
}

}  // namespace

TEST(StageEnumerations, SetSizes)
{
    // With bifurcation, 96 is 2 fronts x 2^4 for stages 4 to 7 x 3 for stage 8, and 2560 is 2 x 10
    // x 2^7 for stages 9 to 16. Without it the blocks multiply: 96 x 1280 = 122880. One stage 8
    // filter instead of two turns 96 into 64 and leaves the narrowband set alone.
    const struct {
        bool transmit;
        double lowIfMode, wblpf;
        bool bifurcated;
        std::size_t full, narrow;
    } cases[] = {
        {false, 0, 2, true, 96, 2560},   {false, 1, 2, true, 96, 2560}, {false, 2, 2, true, 240, 6400},
        {true, 0, 2, true, 96, 2560},    {true, 0, 0, true, 64, 2560},  {false, 0, 2, false, 122880, 1},
        {false, 2, 2, false, 307200, 1}, {true, 0, 2, false, 122880, 1}, {true, 0, 0, false, 81920, 1},
    };
    for (const auto& k : cases) {
        // A fresh object per case, so sets built for an earlier case cannot satisfy the size
        // checks.
        Clocking c = searchObject(k.lowIfMode, k.wblpf, k.bifurcated);
        if (k.transmit) ClockingTx_TxFilterEnumerations(c);
        else ClockingRx_RxFilterEnumerations(c);
        const ClockingHalf& h = k.transmit ? c.tx : c.rx;
        const std::string what = std::string(k.transmit ? "tx" : "rx") + " lowIf " + std::to_string(k.lowIfMode) +
                                 " wblpf " + std::to_string(k.wblpf) + (k.bifurcated ? " bif" : " unbif");
        EXPECT_EQ(h.sets->fullSet.size(), k.full) << what;
        EXPECT_EQ(h.sets->narrowbandSet.size(), k.narrow) << what;
        if (!k.bifurcated) {
            // The placeholder: one all-zero entry of width 1, lists as the full set's.
            EXPECT_EQ(h.sets->narrowbandSet.columns, 1u);
            EXPECT_EQ(h.sets->narrowbandSet.overallRatios, std::vector<double>{0.0});
            EXPECT_EQ(h.sets->narrowbandSet.stageCodes, std::vector<std::int8_t>{0});
            for (int s = 0; s < kChainStages; ++s)
                EXPECT_EQ(h.sets->narrowbandSet.factorOptions.stage[s], h.sets->fullSet.factorOptions.stage[s]);
        }
    }
}

TEST(StageEnumerations, BifurcationSplitsTheBlocks)
{
    for (bool transmit : {false, true}) {
        Clocking c = searchObject(0, 2, true);
        if (transmit) ClockingTx_TxFilterEnumerations(c);
        else ClockingRx_RxFilterEnumerations(c);
        const ClockingHalf& h = transmit ? c.tx : c.rx;
        // Index 8 is stage 9. The full set varies the front and stages 4 to 8, the narrowband set
        // the front and stages 9 to 16; a stage held out of a set must be neutral in both factor
        // and fraction.
        for (std::size_t r = 0; r < h.sets->fullSet.size(); ++r)
            for (int s = 8; s < 16; ++s) ASSERT_TRUE(h.sets->fullSet.factor(r, s) == 1.0 && h.sets->fullSet.fraction(r, s) == 1.0);
        for (std::size_t r = 0; r < h.sets->narrowbandSet.size(); ++r)
            for (int s = 3; s < 8; ++s)
                ASSERT_TRUE(h.sets->narrowbandSet.factor(r, s) == 1.0 && h.sets->narrowbandSet.fraction(r, s) == 1.0);
        // Ratios are the products of the factors; stage 1 holds 1, 3 in both sets.
        for (const PermutationSet* set : {&h.sets->fullSet, &h.sets->narrowbandSet}) {
            EXPECT_EQ(set->factorOptions.stage[0], (std::vector<double>{1, 3}));
            for (std::size_t r = 0; r < set->size(); ++r) {
                double p = 1.0;
                for (int s = 0; s < 16; ++s) p *= set->factor(r, s);
                // Exact comparison is sound here, as products of small whole numbers are
                // represented exactly in a double.
                ASSERT_EQ(set->overallRatios[r], p);
            }
        }
        // Two calls leave identical sets.
        const PermutationSet first = h.sets->fullSet;
        if (transmit) ClockingTx_TxFilterEnumerations(c);
        else ClockingRx_RxFilterEnumerations(c);
        EXPECT_EQ(first.stageFactors, h.sets->fullSet.stageFactors);
        EXPECT_EQ(first.stageCodes, h.sets->fullSet.stageCodes);
    }
}
