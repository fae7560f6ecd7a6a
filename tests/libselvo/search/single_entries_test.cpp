// The single-direction entry points end to end, through the shared library:
// stock answers, modelled chains and their ripples, the sweep, bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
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

}  // namespace

TEST(SingleDirectionEntries, StockProfilesAnswerFirst)
{
    const struct {
        Entry entry;
        uint32_t rate, bandwidth;
        Row row;
    } cases[] = {
        {Entry::Rx, 61440000, 40000000, chain({3})},
        {Entry::Rx, 1000000, 600000, chain({3, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 2})},
        {Entry::Tx, 100000, 50000, chain({1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 2, 1, 3})},
        {Entry::Tx, 10000000, 5000000, chain({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 2})},
    };
    for (const auto& k : cases) {
        for (uint8_t mode : {0, 1, 2, 3}) {
            const Result r = run(k.entry, channel(k.rate, k.bandwidth), criteria(mode));
            const std::string what = std::to_string(k.rate) + " mode " + std::to_string(mode);
            EXPECT_EQ(r.status, 0) << what;
            EXPECT_EQ(r.row, k.row) << what;
            EXPECT_EQ(r.ripple, -2.0) << what;
            if (k.entry == Entry::Rx) {
                EXPECT_EQ(r.hb34, 1) << what;
                EXPECT_EQ(r.hb56, 1) << what;
            }
        }
    }
}

TEST(SingleDirectionEntries, StockLookupDebugLine)
{
    selvo_design_criteria k = criteria(0);
    k.isDebug = true;
    testing::internal::CaptureStdout();
    run(Entry::Rx, channel(61440000, 40000000), k);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Pre-existing profile found (RX)\n");
    testing::internal::CaptureStdout();
    run(Entry::Tx, channel(10000000, 5000000), k);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Pre-existing profile found (TX)\n");
    testing::internal::CaptureStdout();
    run(Entry::Tx, channel(10000000, 5000000), criteria(0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(SingleDirectionEntries, InputsNoSearchCanServe)
{
    selvo_design_criteria nanTarget = criteria(2);
    nanTarget.targetRipple = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        ChannelClockConfig ch;
        selvo_design_criteria k;
    } cases[] = {
        {"rate above 200 MHz / 3", channel(66700000, 20000000), criteria(2)},
        {"rate 0", channel(0, 20000000), criteria(2)},
        {"bandwidth 0", channel(61440000, 0), criteria(2)},
        {"NaN target", channel(61440000, 40000000), nanTarget},
    };
    for (const auto& k : cases) {
        for (Entry e : {Entry::Rx, Entry::RxSearch, Entry::Tx, Entry::TxSearch}) {
            const Result r = run(e, k.ch, k.k);
            EXPECT_EQ(r.status, -1) << k.name;
            EXPECT_EQ(r.row, kZero) << k.name;
            EXPECT_EQ(r.ripple, 1000000.0) << k.name;
            if (e == Entry::RxSearch || e == Entry::TxSearch) {
                EXPECT_EQ(r.bandwidthFound, 0u) << k.name;
            }
        }
    }
}

TEST(SingleDirectionEntries, NullRecordsWriteNothing)
{
    const ChannelClockConfig ch = channel(61440000, 40000000);
    const selvo_design_criteria k = criteria(0);
    uint8_t row[16];
    std::memset(row, 0xAA, sizeof row);
    double ripple = -99.0;
    uint8_t hb34 = 0xAA, hb56 = 0xAA;
    uint32_t bw = 7;
    EXPECT_EQ(selvo_determine_clocks_rx(nullptr, &k, row, &ripple, &hb34, &hb56), -5);
    EXPECT_EQ(selvo_determine_clocks_rx_search(&ch, nullptr, row, &ripple, &hb34, &hb56, &bw, 0), -5);
    EXPECT_EQ(selvo_determine_clocks_tx(nullptr, &k, row, &ripple), -5);
    EXPECT_EQ(selvo_determine_clocks_tx_search(&ch, nullptr, row, &ripple, &bw, 0), -5);
    EXPECT_EQ(row[0], 0xAA);
    EXPECT_EQ(ripple, -99.0);
    EXPECT_EQ(hb34, 0xAA);
    EXPECT_EQ(bw, 7u);
}

TEST(SingleDirectionEntries, EmptyModeTextLeavesOnlyTheStockRoad)
{
    // 25 MHz in 30.72 MHz has no stock profile; mode 3 runs no candidate check.
    const Result r = run(Entry::Rx, channel(30720000, 25000000), criteria(3));
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.row, kZero);
    EXPECT_EQ(r.ripple, 1000000.0);
    EXPECT_EQ(run(Entry::Rx, channel(61440000, 40000000), criteria(3)).status, 0);
}

TEST(SingleDirectionEntries, OneModelledSearch)
{
    // No stock profile carries 25 MHz in 30.72 MHz: stage 8's wideband
    // low-pass filter at 184.32 MHz, this model's ripple within 1e-4 dB.
    const Result r = run(Entry::Rx, channel(30720000, 25000000), criteria(1));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.row, chain({3, 1, 1, 1, 1, 1, 1, 2}));
    EXPECT_NEAR(r.ripple, 0.0083, 1e-4);
    EXPECT_EQ(r.hb34, 1);
    EXPECT_EQ(r.hb56, 1);
}
