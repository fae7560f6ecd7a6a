// Modelled single-direction searches end to end, through the shared library:
// chains, this model's ripples, the sweep, selections and repeatability.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EntryFixtures.h"

namespace {

const Row kZero(16, 0);

// Every chain a search returns is one of its divider's candidates.
void expectAdmissible(const Row& row, uint32_t rate, const char* name)
{
    double ratio = 1.0;
    for (int s = 0; s < 16; ++s) ratio *= s == 7 && row[s] == 3 ? 2 : row[s];  // the transmit mark counts 2
    const double clock = ratio * rate;
    EXPECT_GE(clock, 160e6) << name;
    EXPECT_LE(clock, 200e6) << name;
    const bool front3 = row[0] == 3 && row[1] == 1 && row[2] == 1;
    const bool front4 = row[0] == 1 && row[1] == 2 && row[2] == 2;
    EXPECT_TRUE(front3 || front4) << name;
    EXPECT_LE(clock / (front3 ? 3 : 4), 67584000.0) << name;
}

}  // namespace

// Modelled chains: rows exact, ripples of this model within 1e-4 dB.
TEST(ModelledSingleSearch, ModelledChains)
{
    const struct {
        const char* name;
        Entry entry;
        uint32_t rate, bandwidth;
        uint8_t mode;
        Row row;
        double ripple;
    } cases[] = {
        // Stage 8's wideband low-pass filter; the stock profiles refuse 25 MHz in 30.72 MHz.
        {"rx 25M minimise", Entry::Rx, 30720000, 25000000, 2, chain({3, 1, 1, 1, 1, 1, 1, 2}), 0.0083},
        {"rx 20.1M minimise", Entry::Rx, 30720000, 20100000, 2, chain({3, 1, 1, 1, 1, 1, 2}), 0.0074},
        {"rx 20.1M target", Entry::Rx, 30720000, 20100000, 1, chain({3, 1, 1, 1, 1, 1, 1, 2}), 0.0079},
        {"rx 20.1M maximise", Entry::Rx, 30720000, 20100000, 0, chain({3, 1, 1, 1, 1, 1, 1, 2}), 0.0079},
        {"rx 5M minimise", Entry::Rx, 7680000, 5000000, 2, chain({3, 1, 1, 1, 1, 2, 2, 2}), 0.0059},
        // The 3 marks the wideband low-pass filter, counted as a rate change of 2:
        // the reading with a factor of 3 finds only 0.627 dB and fails.
        {"tx 25M minimise", Entry::Tx, 30720000, 25000000, 2, chain({3, 1, 1, 1, 1, 1, 1, 3}), 0.0089},
    };
    for (const auto& k : cases) {
        const Result r = run(k.entry, channel(k.rate, k.bandwidth), singleCriteria(k.mode));
        EXPECT_EQ(r.status, 0) << k.name;
        EXPECT_EQ(r.row, k.row) << k.name;
        EXPECT_NEAR(r.ripple, k.ripple, 1e-4) << k.name;
        expectAdmissible(r.row, k.rate, k.name);
        if (k.entry == Entry::Rx) {
            EXPECT_EQ(r.hb34, 1) << k.name;
            EXPECT_EQ(r.hb56, 1) << k.name;
        }
    }
}

TEST(ModelledSingleSearch, BandwidthSweep)
{
    // Target mode: points 1 to 23 of 15360000 .. 30720000 are met.
    const Result met = run(Entry::RxSearch, channel(30720000, 20000000), singleCriteria(1));
    EXPECT_EQ(met.status, 0);
    EXPECT_EQ(met.row, chain({3, 1, 1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(met.bandwidthFound, 27012413u);
    EXPECT_NEAR(met.ripple, 0.111, 5e-4);  // known to three decimals
    // The minimise mode never stops, so no point counts as met.
    const Result none = run(Entry::RxSearch, channel(30720000, 20000000), singleCriteria(2));
    EXPECT_EQ(none.status, -1);
    EXPECT_EQ(none.row, kZero);
    EXPECT_EQ(none.ripple, 1000000.0);
    EXPECT_EQ(none.bandwidthFound, 0u);
}

TEST(ModelledSingleSearch, HalfBandSelectionsFollowTheModelsReading)
{
    // 40 MHz: ratio 4, stages 1-3 give 1, 2, 2 (one half-band option each).
    for (uint8_t lowIf : {0, 1}) {
        ChannelClockConfig ch = channel(40000000, 24000000);
        ch.rxLifVlif = lowIf;
        const Result stock = run(Entry::Rx, ch, singleCriteria(2));
        EXPECT_EQ(stock.ripple, -2.0);
        EXPECT_EQ(stock.row, chain({1, 2, 2}));
        EXPECT_EQ(stock.hb34, lowIf == 1 ? 4 : 3);
        EXPECT_EQ(stock.hb56, lowIf == 1 ? 6 : 5);
        // The same request modelled (stock skipped, no sweep).
        uint8_t row[16], hb34 = 0, hb56 = 0;
        double ripple = 0.0;
        uint32_t bw = 0;
        int8_t status = 99;
        selvo_arb_clocks_rx(100000000, 24000000, 40000000, 6, 2, 1, 0.2, lowIf, 2, 1, 0, 1, 0, 0, row, &hb34, &hb56,
                            &ripple, &bw, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Row(row, row + 16), chain({1, 2, 2}));
        EXPECT_GT(ripple, 0.0);  // modelled, not the stock sentinel
        EXPECT_EQ(bw, 24000000u);
        EXPECT_EQ(hb34, lowIf == 1 ? 4 : 3);
        EXPECT_EQ(hb56, lowIf == 1 ? 6 : 5);
    }
}

TEST(ModelledSingleSearch, SameCallSameBytes)
{
    const ChannelClockConfig a = channel(30720000, 25000000);
    const ChannelClockConfig b = channel(7680000, 5000000);
    const Result first = run(Entry::Tx, a, singleCriteria(2));
    run(Entry::Rx, b, singleCriteria(2));
    run(Entry::RxSearch, a, singleCriteria(1));
    const Result again = run(Entry::Tx, a, singleCriteria(2));
    EXPECT_EQ(first.row, again.row);
    EXPECT_EQ(std::memcmp(&first.ripple, &again.ripple, sizeof(double)), 0);
    EXPECT_EQ(first.status, again.status);
}

TEST(ModelledSingleSearch, MaximiseModeIgnoresTheForcedFrontRatio)
{
    const Result forced = run(Entry::RxSearch, channel(7680000, 5000000), singleCriteria(0), 4);
    const Result free = run(Entry::RxSearch, channel(7680000, 5000000), singleCriteria(0), 0);
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.row, free.row);
    EXPECT_EQ(forced.bandwidthFound, free.bandwidthFound);
    EXPECT_EQ(forced.row[0], 3);  // front ratio 3, not the forced 4
}

namespace {

// In this process, with too little address space left for the unbifurcated
// lowIfMode 2 sets and the model's rows (with room the same minimise search
// succeeds): exits 0 when the entry failed cleanly.
[[noreturn]] void searchWithLittleMemory()
{
    limitAddressSpace(48u << 20);
    uint8_t row[16];
    std::memset(row, 0xAA, sizeof row);
    uint8_t hb34 = 0, hb56 = 0;
    double ripple = 0.0;
    uint32_t bw = 7;
    int8_t status = 0;
    selvo_arb_clocks_rx(100000000, 60000, 104167, 6, 2, 0, 0.2, 2, 2, 0, 0, 1, 0, 0, row, &hb34, &hb56, &ripple, &bw,
                        &status);
    bool zero = true;
    for (uint8_t b : row) zero = zero && b == 0;
    std::exit(status == -1 && ripple == 1000000.0 && bw == 0 && zero && hb34 == 1 && hb56 == 1 ? 0 : 1);
}

}  // namespace

TEST(ModelledSingleSearch, ExhaustedMemoryEndsInAStatus)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#endif
    EXPECT_EXIT(searchWithLittleMemory(), testing::ExitedWithCode(0), "");
}
