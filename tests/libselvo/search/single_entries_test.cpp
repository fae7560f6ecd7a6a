// The single-direction entry points end to end, through the shared library:
// stock answers, modelled chains and their ripples, the sweep, bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "EntryFixtures.h"

namespace {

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
            const Result r = run(k.entry, channel(k.rate, k.bandwidth), singleCriteria(mode));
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
    selvo_design_criteria k = singleCriteria(0);
    k.isDebug = true;
    testing::internal::CaptureStdout();
    run(Entry::Rx, channel(61440000, 40000000), k);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Pre-existing profile found (RX)\n");
    testing::internal::CaptureStdout();
    run(Entry::Tx, channel(10000000, 5000000), k);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Pre-existing profile found (TX)\n");
    testing::internal::CaptureStdout();
    run(Entry::Tx, channel(10000000, 5000000), singleCriteria(0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(SingleDirectionEntries, InputsNoSearchCanServe)
{
    selvo_design_criteria nanTarget = singleCriteria(2);
    nanTarget.targetRipple = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        ChannelClockConfig ch;
        selvo_design_criteria k;
    } cases[] = {
        {"rate above 200 MHz / 3", channel(66700000, 20000000), singleCriteria(2)},
        {"rate 0", channel(0, 20000000), singleCriteria(2)},
        {"bandwidth 0", channel(61440000, 0), singleCriteria(2)},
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
    const selvo_design_criteria k = singleCriteria(0);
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
    const Result r = run(Entry::Rx, channel(30720000, 25000000), singleCriteria(3));
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.row, kZero);
    EXPECT_EQ(r.ripple, 1000000.0);
    EXPECT_EQ(run(Entry::Rx, channel(61440000, 40000000), singleCriteria(3)).status, 0);
}

TEST(SingleDirectionEntries, OneModelledSearch)
{
    // No stock profile carries 25 MHz in 30.72 MHz: stage 8's wideband
    // low-pass filter at 184.32 MHz, this model's ripple within 1e-4 dB.
    const Result r = run(Entry::Rx, channel(30720000, 25000000), singleCriteria(1));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.row, chain({3, 1, 1, 1, 1, 1, 1, 2}));
    EXPECT_NEAR(r.ripple, 0.0083, 1e-4);
    EXPECT_EQ(r.hb34, 1);
    EXPECT_EQ(r.hb56, 1);
}

TEST(SingleDirectionEntries, ForcedFrontRatioReachesTheSearch)
{
    // 7.68 MHz: the only in-window divider, 24, has chains of front ratio 3
    // alone, so forcing 4 leaves the target mode nothing to score.
    for (Entry e : {Entry::RxSearch, Entry::TxSearch}) {
        const Result r = run(e, channel(7680000, 5000000), singleCriteria(1), 4);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.row, kZero);
        EXPECT_EQ(r.ripple, 1000000.0);
        EXPECT_EQ(r.bandwidthFound, 0u);
    }
}

TEST(SingleDirectionEntries, SuccessOnlyWithAnAcceptedChain)
{
    // The no-chain ripple 1000000.0 is not a chain: a target at or above it,
    // or +Inf, must not turn "nothing accepted" into a success.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        uint64_t rate;
        uint32_t bandwidth;
        bool served;  // a stock profile answers (non-sweep entries)
    } requests[] = {
        {"stock request", 61440000, 40000000, true},
        {"rate 0", 0, 5000000, false},
        {"bandwidth 0", 7680000, 0, false},
        {"no in-window divider", 66700000, 20000000, false},
        {"rate 2^32 + 61.44 MHz", (uint64_t{1} << 32) + 61440000, 40000000, false},
    };
    for (const auto& q : requests) {
        for (double target : {0.2, 1e6, 1e6 + 1, inf, nan}) {
            // As a caller fills it: everything zero but the bifurcation and the target.
            selvo_design_criteria k;
            std::memset(&k, 0, sizeof k);
            k.isRxSearchBifurcated = true;
            k.isTxSearchBifurcated = true;
            k.targetRipple = target;
            ChannelClockConfig ch = channel(0, q.bandwidth);
            ch.rxSamplingRate_Hz = q.rate;
            ch.txSamplingRate_Hz = q.rate;
            const std::string what = std::string(q.name) + ", target " + std::to_string(target);
            const bool pass = q.served && !std::isnan(target);
            for (Entry e : {Entry::Rx, Entry::Tx}) {
                const Result r = run(e, ch, k);
                EXPECT_EQ(r.status, pass ? 0 : -1) << what;
                EXPECT_EQ(r.ripple, pass ? -2.0 : 1000000.0) << what;
                if (pass) EXPECT_NE(r.row, kZero) << what;
                else EXPECT_EQ(r.row, kZero) << what;
            }
            // The minimise mode's sweep never meets a point.
            k.searchMode = 2;
            const Result r = run(Entry::RxSearch, ch, k);
            EXPECT_EQ(r.status, -1) << what;
            EXPECT_EQ(r.row, kZero) << what;
            EXPECT_EQ(r.ripple, 1000000.0) << what;
            EXPECT_EQ(r.bandwidthFound, 0u) << what;
        }
    }
}

TEST(SingleDirectionEntries, StockRowsCarryNoMoreThanTheRate)
{
    // The rows without a stored fraction (16, 192, 1920) once carried any
    // bandwidth, and a sweep behind the stock lookup then reported the request
    // as found. Bounded by the rate, the requests go on to the model.
    const struct {
        bool transmit;
        uint32_t rate, bandwidth;
    } cases[] = {
        {true, 937500, 3750000},
        {false, 960000, 4000000000u},
        {true, 100000, 100000000},
    };
    for (const auto& k : cases) {
        uint8_t row[16], hb34, hb56;
        double ripple = 0;
        uint32_t found = 0;
        int8_t status = 99;
        if (k.transmit)
            selvo_arb_clocks_tx(100000000, k.bandwidth, k.rate, 2, 0, 0, 0.2, 1, 1, 2, 1, 0, 0, 1, 0, row, &ripple,
                                &found, &status);
        else
            selvo_arb_clocks_rx(100000000, k.bandwidth, k.rate, 6, 1, 1, 0.2, 0, 2, 1, 0, 0, 1, 0, row, &hb34, &hb56,
                                &ripple, &found, &status);
        EXPECT_NE(ripple, -2.0) << k.rate;
        EXPECT_LE(found, k.rate) << k.rate;
    }
    // Up to the rate itself the row still answers.
    const Result r = run(Entry::Rx, channel(960000, 960000), singleCriteria(1));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.ripple, -2.0);
    EXPECT_EQ(r.row, chain({3, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 2}));
}

TEST(SingleDirectionEntries, BandwidthAboveTheRateIsNotModelled)
{
    // No chain carries more bandwidth than its rate: once no stock row
    // answers, such a request fails as bandwidth 0 does, before the model, in
    // every mode and whatever the target (a search of every candidate once
    // passed a lenient target with a ripple of tens of dB).
    const uint32_t most = 4294967295u;
    const struct {
        const char* name;
        bool transmit;
        uint8_t fm, lowIf;
        uint32_t rate;
    } paths[] = {
        {"receive 960 kHz, lowIfMode 2", false, 0, 2, 960000},
        {"receive 491.52 kHz", false, 0, 0, 491520},
        {"transmit 12.288 MHz", true, 0, 0, 12288000},
        {"direct FM/FSK transmit 1 MHz", true, 1, 0, 1000000},
    };
    for (const auto& p : paths) {
        for (uint32_t bandwidth : {p.rate + 1, 2 * p.rate, most}) {
            for (uint8_t mode : {0, 1, 2}) {
                for (double target : {0.2, 1000.0}) {
                    const std::string what = std::string(p.name) + ", bandwidth " + std::to_string(bandwidth) +
                                             ", mode " + std::to_string(mode) + ", target " + std::to_string(target);
                    selvo_design_criteria k = singleCriteria(mode);
                    k.targetRipple = target;
                    ChannelClockConfig ch = channel(p.rate, bandwidth);
                    ch.rxLifVlif = p.lowIf;
                    ch.txIsDirectFmFsk = p.fm;
                    const Result r = run(p.transmit ? Entry::Tx : Entry::Rx, ch, k);
                    EXPECT_EQ(r.status, -1) << what;
                    EXPECT_EQ(r.row, kZero) << what;
                    EXPECT_EQ(r.ripple, 1000000.0) << what;
                    // The flat forms with the stock lookup skipped and no sweep.
                    uint8_t row[16], hb34, hb56;
                    double ripple = 0;
                    uint32_t found = 99;
                    int8_t status = 99;
                    if (p.transmit)
                        selvo_arb_clocks_tx(100000000, bandwidth, p.rate, 2, 0, p.fm, target, mode, 1, 2, 1, 0, 1, 0,
                                            0, row, &ripple, &found, &status);
                    else
                        selvo_arb_clocks_rx(100000000, bandwidth, p.rate, 6, mode, 1, target, p.lowIf, 2, 1, 0, 1, 0,
                                            0, row, &hb34, &hb56, &ripple, &found, &status);
                    EXPECT_EQ(status, -1) << what;
                    EXPECT_EQ(Row(row, row + 16), kZero) << what;
                    EXPECT_EQ(ripple, 1000000.0) << what;
                    EXPECT_EQ(found, 0u) << what;
                }
            }
        }
    }
    // The stock lookup comes first: 1920 x 100 kHz is 192 MHz, and the direct
    // FM/FSK row carries any bandwidth.
    ChannelClockConfig fm = channel(100000, most);
    fm.txIsDirectFmFsk = 1;
    const Result r = run(Entry::Tx, fm, singleCriteria(2));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.ripple, -2.0);
    EXPECT_EQ(r.row, Row({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2}));
}

TEST(SingleDirectionEntries, EachExaminesItsOwnRateOnly)
{
    // A rate past 32 bits is refused by its own direction's entry; the other
    // direction's entry does not read it.
    const uint64_t wrap = uint64_t{1} << 32;
    const selvo_design_criteria k = singleCriteria(2);
    ChannelClockConfig ch = channel(61440000, 40000000);
    ch.txSamplingRate_Hz = wrap + 61440000;
    EXPECT_EQ(run(Entry::Tx, ch, k).status, -1);
    EXPECT_EQ(run(Entry::Rx, ch, k).status, 0);
    ch = channel(61440000, 40000000);
    ch.rxSamplingRate_Hz = wrap + 61440000;
    EXPECT_EQ(run(Entry::Rx, ch, k).status, -1);
    EXPECT_EQ(run(Entry::Tx, ch, k).status, 0);
}
