// The two-channel modelled search end to end through the shared library,
// with the core's defaults except useModelingSearch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "EntryFixtures.h"

namespace {

Row row18(std::vector<int> head) { return chain(std::move(head), 18); }

const Row kZero(18, 0);

selvo_design_criteria criteria(uint8_t mode, uint8_t ignored = 0, bool modelling = true)
{
    return coreCriteria(mode, ignored, modelling);
}

ChannelClockConfig channel(bool on, uint32_t rate, uint32_t bandwidth) { return coreChannel(on, rate, bandwidth); }

struct Out {
    int status = 99;
    Row rx, tx;
    double rxRipple = 0, txRipple = 0;
    int hb34 = 0, hb56 = 0, rxW = 0, txW = 0;
    std::vector<unsigned char> bytes;  // every output, for repeatability
};

Out twoChannel(const ChannelClockConfig& a, const ChannelClockConfig& b, const selvo_design_criteria& k)
{
    uint8_t r[4][18];
    double rip[4];
    uint8_t c[8];
    std::memset(r, 0xAA, sizeof r);
    Out o;
    o.status = selvo_determine_clocks_rxtx(&a, &b, &k, r[0], r[1], r[2], r[3], &rip[0], &rip[1], &rip[2], &rip[3],
                                           &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
    o.rx.assign(r[0], r[0] + 18);
    o.tx.assign(r[1], r[1] + 18);
    o.rxRipple = rip[0];
    o.txRipple = rip[1];
    o.hb34 = c[0];
    o.hb56 = c[1];
    o.rxW = c[4];
    o.txW = c[6];
    const unsigned char* p = reinterpret_cast<const unsigned char*>(r);
    o.bytes.assign(p, p + sizeof r);
    p = reinterpret_cast<const unsigned char*>(rip);
    o.bytes.insert(o.bytes.end(), p, p + sizeof rip);
    o.bytes.insert(o.bytes.end(), c, c + 8);
    return o;
}

Out singleChannel(const ChannelClockConfig& a, const selvo_design_criteria& k)
{
    uint8_t rx[18], tx[18], hb34, hb56, rxW, txW;
    double rr, tr;
    Out o;
    o.status = selvo_determine_clocks_rxtx_single_chan(&a, &k, rx, tx, &rr, &tr, &hb34, &hb56, &rxW, &txW);
    o.rx.assign(rx, rx + 18);
    o.tx.assign(tx, tx + 18);
    o.rxRipple = rr;
    o.txRipple = tr;
    o.hb34 = hb34;
    o.hb56 = hb56;
    o.rxW = rxW;
    o.txW = txW;
    return o;
}

const ChannelClockConfig kOff = channel(false, 0, 0);

double ratio(const Row& r)
{
    double p = 1.0;
    for (int i = 2; i < 18; ++i) p *= r[i];
    return p;
}

}  // namespace

TEST(ModelledTwoChannelSearch, ChainsRipplesAndCodes)
{
    const Row rxWblpf = row18({6, 2, 3, 1, 1, 1, 1, 1, 1, 2});
    const Row txHalfBand = row18({3, 1, 3, 1, 1, 1, 1, 1, 1, 2});
    const Row txStage7 = row18({3, 1, 3, 1, 1, 1, 1, 1, 2});
    const struct {
        const char* name;
        uint8_t mode, ignored;
        int status;
        Row rx, tx;
        double rxRipple, txRipple;
        int rxW, txW;
    } cases[] = {
        // The receive WBLPF variant wins; codes come from the chosen options.
        {"minimise", 2, 0, 0, rxWblpf, txHalfBand, 0.0083, 0.627, 2, 1},
        // 0.627 dB is above the target; the rows are still filled.
        {"target", 1, 0, -1, rxWblpf, txHalfBand, 0.0083, 0.627, 2, 1},
        {"maximise", 0, 0, 0, rxWblpf, txStage7, 0.0083, 0.850, 2, 0},
        {"minimise, clocks only", 2, 2, 0, kZero, kZero, 1000000.0, 1000000.0, 0, 0},
    };
    const ChannelClockConfig a = channel(true, 30720000, 25000000);
    for (const auto& k : cases) {
        for (bool single : {false, true}) {
            const Out o = single ? singleChannel(a, criteria(k.mode, k.ignored))
                                 : twoChannel(a, kOff, criteria(k.mode, k.ignored));
            const std::string what = std::string(k.name) + (single ? " (single channel)" : "");
            EXPECT_EQ(o.status, k.status) << what;
            EXPECT_EQ(o.rx, k.rx) << what;
            EXPECT_EQ(o.tx, k.tx) << what;
            const bool recorded = k.rxRipple < 1.0;
            EXPECT_NEAR(o.rxRipple, k.rxRipple, recorded ? 1e-4 : 0.0) << what;
            EXPECT_NEAR(o.txRipple, k.txRipple, recorded ? 5e-4 : 0.0) << what;  // known to three decimals
            EXPECT_EQ(o.hb34, 1) << what;
            EXPECT_EQ(o.hb56, 1) << what;
            EXPECT_EQ(o.rxW, k.rxW) << what;
            EXPECT_EQ(o.txW, k.txW) << what;
            if (k.ignored == 0) {
                // Both chains serve one clock in the window with equal front ratios.
                const double clock = ratio(o.rx) * 30720000.0;
                EXPECT_EQ(ratio(o.tx) * 30720000.0, clock) << what;
                EXPECT_TRUE(clock >= 160e6 && clock <= 200e6) << what;
                EXPECT_EQ(o.rx[2] * o.rx[3] * o.rx[4], o.tx[2] * o.tx[3] * o.tx[4]) << what;
            }
        }
    }
}

TEST(ModelledTwoChannelSearch, RefusalsAndTheTableRoad)
{
    const ChannelClockConfig a = channel(true, 30720000, 25000000);
    // A second enabled channel: -6 and its text, printed without isDebug.
    testing::internal::CaptureStdout();
    const Out two = twoChannel(a, channel(true, 30720000, 25000000), criteria(2));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Arbitrary response verification is not supported for MIMO Mode\n");
    EXPECT_EQ(two.status, -6);
    EXPECT_EQ(two.rx, kZero);
    // No mode: nothing recorded is no success.
    const Out none = twoChannel(a, kOff, criteria(3));
    EXPECT_EQ(none.status, -2);
    EXPECT_EQ(none.rx, kZero);
    EXPECT_EQ(none.tx, kZero);
    EXPECT_EQ(none.rxRipple, 1000000.0);
    // Without the modelled search the lookups' answer stands: no table covers 25 MHz in 30.72 MHz.
    const Out lookup = twoChannel(a, kOff, criteria(2, 0, false));
    EXPECT_EQ(lookup.status, -2);
    EXPECT_EQ(lookup.rx, kZero);
    EXPECT_EQ(lookup.tx, kZero);
}

TEST(ModelledTwoChannelSearch, SameCallSameBytes)
{
    const ChannelClockConfig a = channel(true, 30720000, 25000000);
    const Out first = twoChannel(a, kOff, criteria(2));
    twoChannel(channel(true, 7680000, 5000000), kOff, criteria(1));
    const Out again = twoChannel(a, kOff, criteria(2));
    EXPECT_EQ(first.status, again.status);
    EXPECT_EQ(first.bytes, again.bytes);
}

namespace {

// An unbifurcated modelled search (it succeeds with room) in an address space
// too small for its sets and rows: exits 0 when the entry failed cleanly.
[[noreturn]] void twoChannelWithLittleMemory()
{
    selvo_design_criteria k = criteria(2);
    k.isRxSearchBifurcated = false;
    k.isTxSearchBifurcated = false;
    const ChannelClockConfig a = channel(true, 104167, 90000);
    limitAddressSpace(48u << 20);
    const Out o = twoChannel(a, kOff, k);
    std::exit(o.status == -2 && o.rx == kZero && o.tx == kZero && o.rxRipple == 1000000.0 &&
                      o.txRipple == 1000000.0
                  ? 0
                  : 1);
}

}  // namespace

TEST(ModelledTwoChannelSearch, ExhaustedMemoryEndsInAStatus)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#endif
    EXPECT_EXIT(twoChannelWithLittleMemory(), testing::ExitedWithCode(0), "");
}

namespace {

// The chains of 30.72 MHz at 184.32 MHz the pair above is made of.
const Row kRxWblpf = row18({6, 2, 3, 1, 1, 1, 1, 1, 1, 2});
const Row kTxHalfBand = row18({3, 1, 3, 1, 1, 1, 1, 1, 1, 2});
const Row kTxStage7 = row18({3, 1, 3, 1, 1, 1, 1, 1, 2});

// The bytes a request for one direction gives when the disabled direction's
// lead settings differ: filled rows carry channel A's lead bytes, the zero
// rows of that direction in both channels too.
std::vector<unsigned char> withLeadBytes(std::vector<unsigned char> bytes, bool transmit, int lead1, int lead2)
{
    for (int row : {transmit ? 1 : 0, transmit ? 3 : 2}) {
        const std::size_t at = static_cast<std::size_t>(row) * 18;
        if (std::count(bytes.begin() + at, bytes.begin() + at + 18, 0) == 18) continue;  // rows not filled
        bytes[at] = static_cast<unsigned char>(lead1);
        bytes[at + 1] = static_cast<unsigned char>(lead2);
    }
    return bytes;
}

}  // namespace

TEST(ModelledTwoChannelSearch, OneDirectionAlone)
{
    // A disabled direction's zero row, with channel A's lead bytes.
    Row rxLead(18, 0), txLead(18, 0);
    rxLead[0] = 6;
    rxLead[1] = 2;
    txLead[0] = 3;
    txLead[1] = 1;
    const struct {
        const char* name;
        bool transmit;  // the enabled direction
        uint8_t mode;
        int status;
        Row rx, tx;
        double ripple;  // of the enabled direction
        int rxW, txW;
    } cases[] = {
        // Receive 30.72 MHz / 25 MHz alone: 184.32 MHz, the WBLPF chain at 0.0083 dB in every mode.
        {"receive, minimise", false, 2, 0, kRxWblpf, txLead, 0.0083, 2, 0},
        {"receive, target", false, 1, 0, kRxWblpf, txLead, 0.0083, 2, 0},
        {"receive, maximise", false, 0, 0, kRxWblpf, txLead, 0.0083, 2, 0},
        // Transmit alone: the half-band chain at 0.627 dB is the lowest, above the target.
        {"transmit, minimise", true, 2, 0, rxLead, kTxHalfBand, 0.627, 0, 1},
        {"transmit, target", true, 1, -1, rxLead, kTxHalfBand, 0.627, 0, 1},
        {"transmit, maximise", true, 0, 0, rxLead, kTxStage7, 0.850, 0, 0},
    };
    for (const auto& k : cases) {
        ChannelClockConfig a = channel(true, 30720000, 25000000);
        (k.transmit ? a.rxEnabled : a.txEnabled) = 0;
        const Out o = twoChannel(a, kOff, criteria(k.mode));
        EXPECT_EQ(o.status, k.status) << k.name;
        EXPECT_EQ(o.rx, k.rx) << k.name;
        EXPECT_EQ(o.tx, k.tx) << k.name;
        EXPECT_NEAR(k.transmit ? o.txRipple : o.rxRipple, k.ripple, k.transmit ? 5e-4 : 1e-4) << k.name;
        EXPECT_EQ(k.transmit ? o.rxRipple : o.txRipple, 1000000.0) << k.name;
        EXPECT_EQ(o.hb34, 1) << k.name;
        EXPECT_EQ(o.hb56, 1) << k.name;
        EXPECT_EQ(o.rxW, k.rxW) << k.name;
        EXPECT_EQ(o.txW, k.txW) << k.name;

        // Nothing of the disabled direction is read.
        const struct {
            const char* name;
            void (*change)(ChannelClockConfig&, bool transmitEnabled);
        } variants[] = {
            {"rate and bandwidth 0",
             [](ChannelClockConfig& c, bool t) {
                 (t ? c.rxSamplingRate_Hz : c.txSamplingRate_Hz) = 0;
                 (t ? c.rxBandwidth_Hz : c.txBandwidth_Hz) = 0;
             }},
            // Its bandwidth takes no part in the refusal of one above the rate.
            {"rate 0, bandwidth above it",
             [](ChannelClockConfig& c, bool t) {
                 (t ? c.rxSamplingRate_Hz : c.txSamplingRate_Hz) = 0;
                 (t ? c.rxBandwidth_Hz : c.txBandwidth_Hz) = 20000000;
             }},
            {"another rate",
             [](ChannelClockConfig& c, bool t) {
                 (t ? c.rxSamplingRate_Hz : c.txSamplingRate_Hz) = t ? 7680000 : 61440000;
                 (t ? c.rxBandwidth_Hz : c.txBandwidth_Hz) = 5000000;
             }},
            {"other settings",
             [](ChannelClockConfig& c, bool t) {
                 if (t) {
                     c.rxSincMux = 4;
                     c.rxHb012 = 0;
                     c.rxLifVlif = 2;
                     c.rxHb22Wblpf = 0;
                     c.rxFixedFrequency_Hz = 50000000;
                 } else {
                     c.txInt3Sinc3 = 0;
                     c.txSinc2 = 1;
                     c.txHb22Wblpf = 0;
                     c.txIsDirectFmFsk = 1;
                     c.txFixedFrequency_Hz = 50000000;
                 }
             }},
        };
        for (const auto& v : variants) {
            ChannelClockConfig b = a;
            v.change(b, k.transmit);
            const Out w = twoChannel(b, kOff, criteria(k.mode));
            const std::vector<unsigned char> want =
                k.transmit ? withLeadBytes(o.bytes, false, b.rxSincMux, 2)
                           : withLeadBytes(o.bytes, true, b.txInt3Sinc3 != 0 ? 3 : 1, 1 + b.txSinc2);
            EXPECT_EQ(w.status, o.status) << k.name << ", " << v.name;
            EXPECT_EQ(w.bytes, want) << k.name << ", " << v.name;
        }
    }
}

TEST(ModelledTwoChannelSearch, SuccessOnlyWithARecordedPair)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const struct {
        const char* name;
        uint32_t rate, bandwidth;
        bool servable;
    } requests[] = {
        {"servable", 30720000, 25000000, true},
        // A bandwidth above the rate is refused before the model, in every mode.
        {"rate 0", 0, 25000000, false},
        // The tables answer a bandwidth of 0 at most rates; at 833.333 kHz the model scores it, and finds nothing.
        {"bandwidth 0", 833333, 0, false},
        // 26 MHz: 182 MHz is the only clock, and no chain has ratio 7.
        {"no chain serves", 26000000, 20000000, false},
    };
    for (const auto& q : requests) {
        for (double target : {0.2, 1e6, 1e6 + 1, inf, nan}) {
            for (uint8_t mode : {0, 1, 2}) {
                selvo_design_criteria k = criteria(mode);
                k.targetRipple = target;
                const Out o = twoChannel(channel(true, q.rate, q.bandwidth), kOff, k);
                const std::string what = std::string(q.name) + ", target " + std::to_string(target) + ", mode " +
                                         std::to_string(mode);
                // Servable: the pair of 0.0083 dB and 0.627 dB (0.850 dB maximising) is recorded.
                if (q.servable && (mode != 1 || target >= 0.627)) {
                    EXPECT_EQ(o.status, 0) << what;
                } else if (q.bandwidth > q.rate) {
                    EXPECT_EQ(o.status, -2) << what;
                } else if (mode == 1) {
                    EXPECT_EQ(o.status, -1) << what;
                } else {
                    EXPECT_NE(o.status, 0) << what;
                }
                if (o.status != 0) continue;
                EXPECT_NE(std::vector<int>(o.rx.begin() + 2, o.rx.end()), std::vector<int>(16, 0)) << what;
                EXPECT_NE(std::vector<int>(o.tx.begin() + 2, o.tx.end()), std::vector<int>(16, 0)) << what;
                EXPECT_TRUE(std::isfinite(o.rxRipple) && o.rxRipple < 1000000.0) << what;
                EXPECT_TRUE(std::isfinite(o.txRipple) && o.txRipple < 1000000.0) << what;
                if (mode == 1) {
                    EXPECT_LE(std::max(o.rxRipple, o.txRipple), target) << what;
                }
            }
        }
    }
}
