// Modelled single-direction searches end to end, through the shared library:
// chains, this model's ripples, the sweep, selections and repeatability.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "selvo/clock_search.h"

namespace {

using Row = std::vector<int>;

Row chain(std::vector<int> head)
{
    head.resize(16, 1);
    return head;
}

selvo_design_criteria criteria(uint8_t mode)
{
    selvo_design_criteria c;
    std::memset(&c, 0, sizeof c);
    c.searchMode = mode;
    c.isRxSearchBifurcated = true;
    c.isTxSearchBifurcated = true;
    c.minSystemClock = 150000000;  // not read by these entries
    c.maxSystemClock = 250000000;
    c.targetRipple = 0.2;
    c.isRscicSearchFirst = true;
    c.useExtendedLookup = true;
    return c;
}

ChannelClockConfig channel(uint32_t rate, uint32_t bandwidth)
{
    ChannelClockConfig c;
    std::memset(&c, 0, sizeof c);
    c.rxEnabled = 1;
    c.txEnabled = 1;
    c.rxFixedFrequency_Hz = 100000000;
    c.txFixedFrequency_Hz = 100000000;
    c.rxBandwidth_Hz = bandwidth;
    c.txBandwidth_Hz = bandwidth;
    c.rxSamplingRate_Hz = rate;
    c.txSamplingRate_Hz = rate;
    c.rxSincMux = 6;
    c.rxHb012 = 1;
    c.txInt3Sinc3 = 2;
    c.txSinc2 = 0;
    c.rxHb22Wblpf = 2;
    c.txHb22Wblpf = 2;
    return c;
}

struct Result {
    int status = 99;
    Row row;
    double ripple = -99.0;
    int hb34 = 99, hb56 = 99;
    uint32_t bandwidthFound = 0xDEADBEEF;
};

enum class Entry { Rx, RxSearch, Tx, TxSearch };

Result run(Entry e, const ChannelClockConfig& ch, const selvo_design_criteria& k, uint8_t forced = 0)
{
    Result r;
    uint8_t row[16];
    std::memset(row, 0xAA, sizeof row);
    uint8_t hb34 = 0xAA, hb56 = 0xAA;
    switch (e) {
    case Entry::Rx: r.status = selvo_determine_clocks_rx(&ch, &k, row, &r.ripple, &hb34, &hb56); break;
    case Entry::RxSearch:
        r.status = selvo_determine_clocks_rx_search(&ch, &k, row, &r.ripple, &hb34, &hb56, &r.bandwidthFound, forced);
        break;
    case Entry::Tx: r.status = selvo_determine_clocks_tx(&ch, &k, row, &r.ripple); break;
    case Entry::TxSearch:
        r.status = selvo_determine_clocks_tx_search(&ch, &k, row, &r.ripple, &r.bandwidthFound, forced);
        break;
    }
    r.row.assign(row, row + 16);
    r.hb34 = hb34;
    r.hb56 = hb56;
    return r;
}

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
        const Result r = run(k.entry, channel(k.rate, k.bandwidth), criteria(k.mode));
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
    const Result met = run(Entry::RxSearch, channel(30720000, 20000000), criteria(1));
    EXPECT_EQ(met.status, 0);
    EXPECT_EQ(met.row, chain({3, 1, 1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(met.bandwidthFound, 27012413u);
    EXPECT_NEAR(met.ripple, 0.111, 5e-4);  // known to three decimals
    // The minimise mode never stops, so no point counts as met.
    const Result none = run(Entry::RxSearch, channel(30720000, 20000000), criteria(2));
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
        const Result stock = run(Entry::Rx, ch, criteria(2));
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
    const Result first = run(Entry::Tx, a, criteria(2));
    run(Entry::Rx, b, criteria(2));
    run(Entry::RxSearch, a, criteria(1));
    const Result again = run(Entry::Tx, a, criteria(2));
    EXPECT_EQ(first.row, again.row);
    EXPECT_EQ(std::memcmp(&first.ripple, &again.ripple, sizeof(double)), 0);
    EXPECT_EQ(first.status, again.status);
}
