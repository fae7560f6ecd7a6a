// The clock-search C entry points end to end, through the shared library.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EntryFixtures.h"
#include "selvo/clock_search.h"

// Declared by hand because the C file has no header. The C linkage has to match, or the linker
// would look for a C++ name.
extern "C" int search_c_caller_status(void);

namespace {

using Bytes = std::vector<int>;

// Reads 18 bytes, the two lead factors and 16 stages, so the buffer must be that long. Widening to
// int makes a failed comparison print numbers instead of characters.
Bytes row(const uint8_t* r)
{
    return Bytes(r, r + 18);
}

// Puts the two lead factors in front of a 16-stage chain, giving the 18 values that row() returns.
// The chain is taken by value, so the shared constants are not altered.
Bytes lead(int a, int b, std::vector<int> chain)
{
    chain.insert(chain.begin(), {a, b});
    return chain;
}

const std::vector<int> kZero(16, 0);
// Divides by 3 in stage 1 alone: a rate of 61.44 MHz then needs a clock of 184.32 MHz, inside the
// 160-200 MHz window.
const std::vector<int> kRatio3 = {3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Five stages of 2 multiply to 32, so a 5 MHz rate needs exactly 160 MHz, the lower edge of the
// window. Stages 2 and 3 bring in the half-band codes and stage 8 the WBLPF code.
const std::vector<int> kRow61 = {1, 2, 2, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};

selvo_design_criteria defaultCriteria() { return coreCriteria(0); }

// The older use cases: sincMux 4, no int3sinc3, sinc2 on.
ChannelClockConfig channel(bool rx, bool tx, uint32_t rxRate, uint32_t rxBw, uint32_t txRate, uint32_t txBw)
{
    // The fixed frequencies, hb012 and the WBLPF selectors of 2 remain from coreChannel(). The
    // front-end values set below lead to rows that begin 4, 2 for receive and 1, 2 for transmit.
    ChannelClockConfig c = coreChannel(false, 0, 0);
    c.rxEnabled = rx;
    c.txEnabled = tx;
    c.rxBandwidth_Hz = rxBw;
    c.txBandwidth_Hz = txBw;
    c.rxSamplingRate_Hz = rxRate;
    c.txSamplingRate_Hz = txRate;
    c.rxSincMux = 4;
    c.txInt3Sinc3 = 0;
    c.txSinc2 = 1;
    return c;
}

const ChannelClockConfig kOff = channel(false, false, 0, 0, 0, 0);

// Every output of selvo_determine_clocks_rxtx, prefilled with a marker.
struct Outputs {
    uint8_t rx[2][18], tx[2][18];
    double ripple[4];  // receive A, transmit A, receive B, transmit B
    uint8_t hb34[2], hb56[2], rxW[2], txW[2];
    int8_t status;

    explicit Outputs(uint8_t fill = 0xAA)
    {
        std::memset(this, fill, sizeof *this);
        // The ripples get -99 whatever the fill, a value that no test expects from an entry, so an
        // unwritten ripple is told apart from both -1 and 1000000.
        for (double& r : ripple) r = -99.0;
    }
    // Field by field: the padding keeps whatever the fill left there.
    bool operator==(const Outputs& o) const
    {
        // Comparing the ripples as bytes is stricter than comparing them as numbers: 0.0 and -0.0
        // would differ, and a NaN would equal itself. That suits tests asking for the same bytes
        // from two calls.
        return std::memcmp(rx, o.rx, sizeof rx) == 0 && std::memcmp(tx, o.tx, sizeof tx) == 0 &&
               std::memcmp(ripple, o.ripple, sizeof ripple) == 0 && std::memcmp(hb34, o.hb34, 2) == 0 &&
               std::memcmp(hb56, o.hb56, 2) == 0 && std::memcmp(rxW, o.rxW, 2) == 0 &&
               std::memcmp(txW, o.txW, 2) == 0 && status == o.status;
    }
};

Outputs determine(const ChannelClockConfig& a, const ChannelClockConfig& b, const selvo_design_criteria& k,
                  uint8_t fill = 0xAA)
{
    Outputs o(fill);
    // The argument order is easy to mix up: rows and ripples go receive A, transmit A, receive B,
    // transmit B; the half-band codes go in pairs by channel; the WBLPF codes go both receive ones
    // first, then both transmit ones.
    o.status = selvo_determine_clocks_rxtx(&a, &b, &k, o.rx[0], o.tx[0], o.rx[1], o.tx[1], &o.ripple[0],
                                           &o.ripple[1], &o.ripple[2], &o.ripple[3], &o.hb34[0], &o.hb56[0],
                                           &o.hb34[1], &o.hb56[1], &o.rxW[0], &o.rxW[1], &o.txW[0], &o.txW[1]);
    return o;
}

// Zero rows and the codes zero rows give, in both channels.
void expectNothingChosen(const Outputs& o)
{
    for (int ch = 0; ch < 2; ++ch) {
        // All 18 bytes are 0 here, lead factors included. That differs from a disabled channel in
        // a successful call, whose row keeps the lead factors before a zero chain.
        EXPECT_EQ(row(o.rx[ch]), Bytes(18, 0));
        EXPECT_EQ(row(o.tx[ch]), Bytes(18, 0));
        EXPECT_EQ(o.hb34[ch], 1);
        EXPECT_EQ(o.hb56[ch], 1);
        EXPECT_EQ(o.rxW[ch], 0);
        EXPECT_EQ(o.txW[ch], 0);
    }
}

}  // namespace

TEST(DetermineClocks, StockProfileEndToEnd)
{
    const ChannelClockConfig a = channel(true, true, 61440000, 40000000, 61440000, 40000000);
    const Outputs o = determine(a, kOff, defaultCriteria());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(row(o.rx[0]), lead(4, 2, kRatio3));
    EXPECT_EQ(row(o.tx[0]), lead(1, 2, kRatio3));
    // Channel 2 is off: lead bytes of channel 1, zero chain, no ripple.
    EXPECT_EQ(row(o.rx[1]), lead(4, 2, kZero));
    EXPECT_EQ(row(o.tx[1]), lead(1, 2, kZero));
    // A path answered from a table reports -1 instead of a ripple, because nothing was scored. A
    // path without an answer reports 1000000, so the two cannot be confused.
    EXPECT_EQ(o.ripple[0], -1.0);
    EXPECT_EQ(o.ripple[1], -1.0);
    EXPECT_EQ(o.ripple[2], 1000000.0);
    EXPECT_EQ(o.ripple[3], 1000000.0);
    EXPECT_EQ(o.hb34[0], 1);
    EXPECT_EQ(o.hb56[0], 1);
    EXPECT_EQ(o.rxW[0], 0);
    EXPECT_EQ(o.txW[0], 0);
}

TEST(DetermineClocks, PredefinedConfigurationCodes)
{
    // 5 MHz is outside the stock profiles; the predefined 45 MHz-family rows
    // give 160 MHz with both half-bands and stage 8 in use.
    struct Case {
        uint8_t lowIf;
        int hb34, hb56;
    };
    // Both cases find the same chain, so the half-band codes can differ only through the low-IF
    // selector: 0 gives 3 and 5, 1 gives 4 and 6.
    for (const Case& k : {Case{0, 3, 5}, Case{1, 4, 6}}) {
        SCOPED_TRACE(int(k.lowIf));
        ChannelClockConfig a = channel(true, true, 5000000, 3000000, 5000000, 3000000);
        a.rxLifVlif = k.lowIf;
        const Outputs o = determine(a, kOff, defaultCriteria());
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(row(o.rx[0]), lead(4, 2, kRow61));
        EXPECT_EQ(row(o.tx[0]), lead(1, 2, kRow61));
        EXPECT_EQ(o.ripple[0], -1.0);
        EXPECT_EQ(o.ripple[1], -1.0);
        EXPECT_EQ(o.hb34[0], k.hb34);
        EXPECT_EQ(o.hb56[0], k.hb56);
        // The records carry WBLPF selector 2, and with it the stage-8 factor of 2 in the chain
        // leads to code 1. The stock chain above leaves stage 8 at 1 and gets 0.
        EXPECT_EQ(o.rxW[0], 1);
        EXPECT_EQ(o.txW[0], 1);
        EXPECT_EQ(o.hb34[1], 1);
        EXPECT_EQ(o.rxW[1], 0);
    }
}

TEST(DetermineClocks, FailureStatuses)
{
    struct Case {
        const char* name;
        ChannelClockConfig a, b;
        int status;
        double rippleA;
    };
    ChannelClockConfig fm = channel(true, true, 5000000, 3000000, 5000000, 3000000);
    // The 5 MHz rate has no stock row, and with this flag set the predefined rows are not used in
    // its place, so the search ends in -5.
    fm.txIsDirectFmFsk = 1;
    ChannelClockConfig unknownKey = channel(true, true, 5000000, 3000000, 5000000, 3000000);
    unknownKey.rxLifVlif = 3;
    ChannelClockConfig fmB = channel(false, true, 0, 0, 5000000, 3000000);
    fmB.txIsDirectFmFsk = 1;
    // The first case asks for one hertz more receive bandwidth than the stock request that
    // succeeds above. In the second, 61.44 MHz times 3 and 46.08 MHz times 4 are both 184.32 MHz,
    // so a clock that suits both rates is not enough. The direct FM/FSK flag is tried on either
    // channel, as one flagged path refuses the whole request.
    const Case cases[] = {
        {"no combination", channel(true, true, 61440000, 40000001, 61440000, 40000000), kOff, -2, -1.0},
        {"front ratios differ", channel(true, true, 61440000, 30000000, 46080000, 30000000), kOff, -3, -1.0},
        {"clocks differ", channel(true, true, 7500000, 4000000, 4000000, 1000000), kOff, -4, -1.0},
        {"direct FM/FSK off the stock table", fm, kOff, -5, 1000000.0},
        {"direct FM/FSK on channel 2", channel(true, true, 5000000, 3000000, 5000000, 3000000), fmB, -5,
         1000000.0},
        {"unknown predefined key", unknownKey, kOff, -7, -1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        testing::internal::CaptureStdout();
        const Outputs o = determine(k.a, k.b, defaultCriteria());
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(o.status, k.status);
        // The message for -7 is printed although isDebug is off in these criteria, so a caller
        // cannot silence it by that flag. The other failures are silent.
        EXPECT_EQ(printed, k.status == -7 ? "Unknown WBLPF/HB22 or LIF/VLIF configuration selected\n" : "");
        expectNothingChosen(o);
        // A ripple of -1 does not prove success: most failures here report it beside zero rows.
        // Callers have to look at the status first.
        EXPECT_EQ(o.ripple[0], k.rippleA);
        EXPECT_EQ(o.ripple[1], k.rippleA);
    }
}

TEST(DetermineClocks, NothingEnabledWritesNothing)
{
    // -5 before anything is touched: the caller's outputs keep their contents.
    for (uint8_t fill : {0x00, 0xAA}) {
        const Outputs o = determine(kOff, kOff, defaultCriteria(), fill);
        Outputs untouched(fill);
        // determine() stores the returned status in the record, so this is the one field that must
        // differ from a fresh fill.
        untouched.status = -5;
        EXPECT_TRUE(o == untouched);
        EXPECT_EQ(o.status, -5);
    }
}

TEST(DetermineClocks, ReceiveOnlyAndTransmitOnlyUseCases)
{
    // The disabled direction carries a rate of 0 that fits no predefined row
    // and no clock window; it must not decide the outcome.
    struct Case {
        const char* name;
        ChannelClockConfig a;
        int rxRowA, txRowA;  // 1 when that row holds the 5 MHz chain
    };
    const Case cases[] = {
        {"receive only", channel(true, false, 5000000, 3000000, 0, 0), 1, 0},
        {"transmit only", channel(false, true, 0, 0, 5000000, 3000000), 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Outputs o = determine(k.a, kOff, defaultCriteria());
        // With 5 MHz on one path and 0 on the other, the status still has to be 0. The idle path's
        // row shows its lead factors and a zero chain, and its ripple is 1000000.
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(row(o.rx[0]), lead(4, 2, k.rxRowA ? kRow61 : kZero));
        EXPECT_EQ(row(o.tx[0]), lead(1, 2, k.txRowA ? kRow61 : kZero));
        EXPECT_EQ(o.ripple[0], k.rxRowA ? -1.0 : 1000000.0);
        EXPECT_EQ(o.ripple[1], k.txRowA ? -1.0 : 1000000.0);
    }
}

TEST(DetermineClocks, CallableFromC)
{
    // The C caller passes records of zeros, so no path is enabled and the call returns early with
    // -5. The point is that the header compiles as C and the symbol links.
    EXPECT_EQ(search_c_caller_status(), -5);
}

TEST(DetermineClocks, OnlyChannelTwoEnabled)
{
    ChannelClockConfig b = channel(true, true, 61440000, 40000000, 61440000, 40000000);
    // A value of 9 would be visible in the first byte of channel 2's receive row. The row begins
    // with 4 instead, the setting of channel 1, even though channel 1 is off.
    b.rxSincMux = 9;  // channel 2's lead factors are not read
    b.txInt3Sinc3 = 1;
    b.txSinc2 = 0;
    ChannelClockConfig a = kOff;
    a.rxSincMux = 4;
    a.txInt3Sinc3 = 1;
    a.txSinc2 = 0;
    const Outputs o = determine(a, b, defaultCriteria());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(row(o.rx[1]), lead(4, 2, kRatio3));
    // The transmit lead factors follow the two front-end switches: int3sinc3 on gives 3 and sinc2
    // off gives 1. The older use cases have them the other way round and get 1 and 2.
    EXPECT_EQ(row(o.tx[1]), lead(3, 1, kRatio3));
    EXPECT_EQ(row(o.rx[0]), lead(4, 2, kZero));
    EXPECT_EQ(o.ripple[0], 1000000.0);
    EXPECT_EQ(o.ripple[1], 1000000.0);
    EXPECT_EQ(o.ripple[2], -1.0);
    EXPECT_EQ(o.ripple[3], -1.0);
}

TEST(DetermineClocks, ResponsesIgnoredKeepRowsZeroButCodes)
{
    selvo_design_criteria k = defaultCriteria();
    // With responses ignored the search still finds its chain, and the codes are worked out from
    // it: 3, 5 and 1 as in the predefined case. The rows stay zero, lead factors too, so they say
    // nothing about what was found.
    k.isResponseIgnored = 2;
    const Outputs o = determine(channel(true, true, 5000000, 3000000, 5000000, 3000000), kOff, k);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(row(o.rx[0]), Bytes(18, 0));
    EXPECT_EQ(row(o.tx[0]), Bytes(18, 0));
    EXPECT_EQ(o.hb34[0], 3);
    EXPECT_EQ(o.hb56[0], 5);
    EXPECT_EQ(o.rxW[0], 1);
    EXPECT_EQ(o.txW[0], 1);
    EXPECT_EQ(o.ripple[0], -1.0);
}

TEST(DetermineClocks, ModelledSearchFindingNothing)
{
    // No divider puts 10 samples/s into the clock window: the modelled search
    // has no common clock to score.
    struct Case {
        uint8_t mode;
        int status;
    };
    for (const Case& m : {Case{2, -2}, Case{1, -1}}) {
        SCOPED_TRACE(int(m.mode));
        selvo_design_criteria k = defaultCriteria();
        k.useModelingSearch = true;
        k.searchMode = m.mode;
        // Reaching 160 MHz from 10 samples per second takes a ratio of 16,000,000. The mode alone
        // separates the two results: 2 reports -2 and 1 reports -1.
        const Outputs o = determine(channel(true, true, 10, 4, 10, 4), kOff, k);
        EXPECT_EQ(o.status, m.status);
        // -1 still fills the rows (here with zero chains); -2 leaves them zero.
        EXPECT_EQ(row(o.rx[0]), m.status == -1 ? lead(4, 2, kZero) : Bytes(18, 0));
        EXPECT_EQ(o.ripple[0], 1000000.0);
    }
}

TEST(DetermineClocks, SameCallSameBytes)
{
    const ChannelClockConfig a = channel(true, true, 5000000, 3000000, 5000000, 3000000);
    const ChannelClockConfig b = channel(true, false, 5000000, 3000000, 0, 0);
    // Different fills, and an unrelated request between the two calls, make the comparison
    // sensitive both to an output left unwritten and to state carried from one call to the next.
    const Outputs first = determine(a, b, defaultCriteria(), 0x11);
    determine(channel(true, true, 61440000, 40000000, 61440000, 40000000), kOff, defaultCriteria());
    const Outputs second = determine(a, b, defaultCriteria(), 0xEE);
    EXPECT_EQ(first.status, 0);
    EXPECT_TRUE(first == second);
}

TEST(DetermineClocks, CriteriaFlagsAreReadAsBytes)
{
    selvo_design_criteria k = defaultCriteria();
    unsigned char* raw = reinterpret_cast<unsigned char*>(&k);
    // Assigning 2 to the field would convert it to true and store 1, so the byte is written
    // directly. It stands for a C caller whose flag bytes hold other non-zero values.
    raw[offsetof(selvo_design_criteria, useExtendedLookup)] = 2;  // any non-zero byte means on
    const Outputs o = determine(channel(true, true, 5000000, 3000000, 5000000, 3000000), kOff, k);
    EXPECT_EQ(o.status, 0);
}

TEST(DetermineClocks, NullArgumentsAreRefused)
{
    const selvo_design_criteria k = defaultCriteria();
    const ChannelClockConfig a = channel(true, true, 61440000, 40000000, 61440000, 40000000);
    uint8_t r[4][18];
    double d[4];
    uint8_t b[8];
    // A missing channel record or criteria record gives the same -5 as a request with nothing
    // enabled. The output pointers are all valid here, so the refusal comes from the null input
    // alone.
    EXPECT_EQ(selvo_determine_clocks_rxtx(nullptr, &a, &k, r[0], r[1], r[2], r[3], &d[0], &d[1], &d[2], &d[3],
                                          &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]),
              -5);
    EXPECT_EQ(selvo_determine_clocks_rxtx(&a, &kOff, nullptr, r[0], r[1], r[2], r[3], &d[0], &d[1], &d[2], &d[3],
                                          &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]),
              -5);
    // Outputs a caller does not want may be left out.
    EXPECT_EQ(selvo_determine_clocks_rxtx(&a, &kOff, &k, r[0], nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr),
              0);
    EXPECT_EQ(row(r[0]), lead(4, 2, kRatio3));
}

TEST(SingleChannel, SearchesBothPathsWhateverTheEnables)
{
    // Both enables are off, yet both paths are answered: this entry takes no notice of them. The
    // two-channel entry would return -5 for the same record.
    ChannelClockConfig a = channel(false, false, 61440000, 40000000, 61440000, 40000000);
    a.txInt3Sinc3 = 1;
    a.txSinc2 = 0;
    // The start values differ from the expected ones, 0 against 1 for the half-band codes and 9
    // against 0 for the WBLPF codes, so an output that is not written fails the test.
    uint8_t rx[18], tx[18], hb34 = 0, hb56 = 0, rxW = 9, txW = 9;
    double rxRipple = 0, txRipple = 0;
    const selvo_design_criteria k = defaultCriteria();
    EXPECT_EQ(selvo_determine_clocks_rxtx_single_chan(&a, &k, rx, tx, &rxRipple, &txRipple, &hb34, &hb56, &rxW,
                                                      &txW),
              0);
    EXPECT_EQ(row(rx), lead(4, 2, kRatio3));
    EXPECT_EQ(row(tx), lead(3, 1, kRatio3));
    EXPECT_EQ(rxRipple, -1.0);
    EXPECT_EQ(txRipple, -1.0);
    EXPECT_EQ(hb34, 1);
    EXPECT_EQ(hb56, 1);
    EXPECT_EQ(rxW, 0);
    EXPECT_EQ(txW, 0);

    // Predefined road, with the low-IF code reported by the flat entry.
    uint8_t lif = 0;
    int8_t status = 1;
    selvo_arb_clocks_rxtx(160000000, 200000000, 100000000, 100000000, 3000000, 3000000, 0.2, 5000000, 5000000, 4,
                          1, 1, 1, 2, 2, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, rx, &hb34, &hb56, tx, &rxRipple, &txRipple,
                          &lif, &rxW, &txW, &status);
    EXPECT_EQ(status, 0);
    // The flat entry also returns a low-IF code, which the record entries do not. Selector 1 comes
    // back as 2, together with half-band codes 4 and 6.
    EXPECT_EQ(lif, 2);
    EXPECT_EQ(hb34, 4);
    EXPECT_EQ(hb56, 6);
    EXPECT_EQ(row(rx), lead(4, 2, kRow61));
    EXPECT_EQ(row(tx), lead(1, 2, kRow61));
}

TEST(FlatTwoChannel, SelectorCodesFromTheSelectorsAsPassed)
{
    // Channel B's receive path is off: the search runs it with A's values,
    // while its codes use B's own selectors on its zero chain.
    uint8_t rxA[18], rxB[18], txA[18], txB[18];
    uint8_t hb34A, hb56A, hb34B, hb56B, lifA, lifB, rxWA, rxWB, txWA, txWB;
    double ripple[4];
    int8_t status = 1;
    selvo_arb_clocks_rxtx_mimo(160000000, 200000000, 100000000, 100000000, 100000000, 100000000, 0.2, 3000000,
                               3000000, 0, 0, 5000000, 5000000, 0, 0, 4, 1, 1, /*lowIf A*/ 2, /*rxW A*/ 0,
                               /*lowIf B*/ 1, /*rxW B*/ 1, /*txW A*/ 2, /*txW B*/ 0, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0,
                               1, 0, 1, 0, 0, rxA, &hb34A, &hb56A, rxB, &hb34B, &hb56B, txA, txB, &ripple[0],
                               &ripple[1], &ripple[2], &ripple[3], &lifA, &lifB, &rxWA, &rxWB, &txWA, &txWB,
                               &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(row(rxA), lead(4, 2, kRow61));
    // int3sinc3 and sinc2 are both on in this call, which gives lead factors 3 and 2. Channel B
    // shares them, so its zero chain starts with the same pair.
    EXPECT_EQ(row(txA), lead(3, 2, kRow61));
    EXPECT_EQ(row(rxB), lead(4, 2, kZero));
    EXPECT_EQ(row(txB), lead(3, 2, kZero));
    EXPECT_EQ(lifA, 1);  // selector 2, stage-2 factor 2
    EXPECT_EQ(hb34A, 3);
    EXPECT_EQ(hb56A, 5);
    EXPECT_EQ(rxWA, 1);  // selector 0, stage-8 factor 2
    EXPECT_EQ(txWA, 1);
    // Selector 1 gave code 2 in the flat one-channel call. Here the chain is zero, so stage 2 is
    // not in use and the code is 0. Channel B's WBLPF selector 1 likewise gives 0.
    EXPECT_EQ(lifB, 0);
    EXPECT_EQ(hb34B, 1);
    EXPECT_EQ(rxWB, 0);
    EXPECT_EQ(txWB, 0);
    EXPECT_EQ(ripple[2], 1000000.0);
    EXPECT_EQ(ripple[3], 1000000.0);
}

TEST(DetermineClocks, SixtyFourBitValuesAreRefusedNotNarrowed)
{
    // Each value's low 32 bits alone make a stock request (61.44 MHz in
    // 160-200 MHz); the whole value is no rate or bound the search can take.
    const uint64_t wrap = uint64_t{1} << 32;
    // Debug output is on so that a search that had started could show itself. The captured text
    // must be empty: the refusal comes before anything is printed.
    selvo_design_criteria debug = defaultCriteria();
    debug.isDebug = true;
    struct Case {
        const char* name;
        uint64_t rxRate, txRate, minClock, maxClock;
        uint64_t tx2Rate;  // channel 2's transmit path, enabled when not 0
    };
    // 4454967296 and 4494967296 are 2^32 plus 160 and 200 million; 8789934592 is twice 2^32 plus
    // 200 million. Cut to 32 bits, each would be an ordinary window bound. The rate of exactly
    // 2^32 would become 0, a different trap from the wrapped 61.44 MHz.
    const Case cases[] = {
        {"receive rate", wrap + 61440000, 61440000, 160000000, 200000000, 0},
        {"transmit rate", 61440000, wrap + 61440000, 160000000, 200000000, 0},
        {"window", 61440000, 61440000, 4454967296, 4494967296, 0},
        {"maximum clock", 61440000, 61440000, 160000000, 8789934592, 0},
        {"minimum clock", 61440000, 61440000, wrap + 160000000, 200000000, 0},
        {"rate of exactly 2^32", wrap, 61440000, 160000000, 200000000, 0},
        {"channel-2 transmit rate", 61440000, 61440000, 160000000, 200000000, wrap + 61440000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelClockConfig a = channel(true, true, 0, 40000000, 0, 40000000);
        // The helper takes 32-bit rates, so the wide values must be stored in the record
        // afterwards or they would be narrowed before the entry saw them.
        a.rxSamplingRate_Hz = c.rxRate;
        a.txSamplingRate_Hz = c.txRate;
        ChannelClockConfig b = channel(false, c.tx2Rate != 0, 0, 0, 0, 40000000);
        b.txSamplingRate_Hz = c.tx2Rate;
        selvo_design_criteria k = debug;
        k.minSystemClock = c.minClock;
        k.maxSystemClock = c.maxClock;
        testing::internal::CaptureStdout();
        const Outputs o = determine(a, b, k);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(o.status, -2);
        expectNothingChosen(o);
        // One oversized value refuses the request for all four paths, including those whose own
        // rate is fine.
        for (double r : o.ripple) EXPECT_EQ(r, 1000000.0);
        if (c.tx2Rate != 0) continue;  // the one-channel entry has no channel 2

        uint8_t rx[18], tx[18], hb34 = 0, hb56 = 0, rxW = 9, txW = 9;
        double rxRipple = 0, txRipple = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(selvo_determine_clocks_rxtx_single_chan(&a, &k, rx, tx, &rxRipple, &txRipple, &hb34, &hb56, &rxW,
                                                          &txW),
                  -2);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(row(rx), Bytes(18, 0));
        EXPECT_EQ(row(tx), Bytes(18, 0));
        EXPECT_EQ(rxRipple, 1000000.0);
        EXPECT_EQ(txRipple, 1000000.0);
        EXPECT_EQ(hb34, 1);
        EXPECT_EQ(hb56, 1);
    }
}

TEST(DetermineClocks, LargestThirtyTwoBitBoundsAreSearched)
{
    // 2^32 - 1 is the largest bound a record can hand on unchanged.
    const ChannelClockConfig a = channel(true, true, 61440000, 40000000, 61440000, 40000000);
    selvo_design_criteria k = defaultCriteria();
    // With the window open this far, 61.44 MHz times 6 would fit too, but the factor 3 is still
    // the answer. The bound is accepted as a number and does not wrap or change the stock choice.
    k.maxSystemClock = 4294967295u;
    const Outputs o = determine(a, kOff, k);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(row(o.rx[0]), lead(4, 2, kRatio3));
    uint8_t rx[18], tx[18], hb34, hb56, rxW, txW;
    double rxRipple, txRipple;
    EXPECT_EQ(selvo_determine_clocks_rxtx_single_chan(&a, &k, rx, tx, &rxRipple, &txRipple, &hb34, &hb56, &rxW, &txW),
              0);
    EXPECT_EQ(row(rx), lead(4, 2, kRatio3));
}

namespace {

// The four two-path entries: both record forms and both flat forms.
enum class TwoPathEntry { Record, SingleChannelRecord, Flat, FlatMimo };

// Every output of one two-path entry, prefilled with a marker; the one-channel
// entries leave channel B's places as they are.
Outputs twoPath(TwoPathEntry e, const ChannelClockConfig& a, const ChannelClockConfig& b, const selvo_design_criteria& k)
{
    if (e == TwoPathEntry::Record) return determine(a, b, k);
    Outputs o;
    uint8_t lowIf[2];
    // The flat entries return nothing and report through a pointer. Starting at 99 shows up an
    // entry that never wrote its status.
    int8_t status = 99;
    switch (e) {
    case TwoPathEntry::SingleChannelRecord:
        status = selvo_determine_clocks_rxtx_single_chan(&a, &k, o.rx[0], o.tx[0], &o.ripple[0], &o.ripple[1],
                                                         &o.hb34[0], &o.hb56[0], &o.rxW[0], &o.txW[0]);
        break;
    case TwoPathEntry::Flat:
        // The flat entries take 32-bit rates and bounds, so wider values would be narrowed at this
        // call. The enable flags have no place in this argument list either, hence both paths are
        // searched.
        selvo_arb_clocks_rxtx(uint32_t(k.minSystemClock), uint32_t(k.maxSystemClock), a.rxFixedFrequency_Hz,
                              a.txFixedFrequency_Hz, a.rxBandwidth_Hz, a.txBandwidth_Hz, k.targetRipple,
                              uint32_t(a.rxSamplingRate_Hz), uint32_t(a.txSamplingRate_Hz), a.rxSincMux, a.rxHb012,
                              k.isRxSearchBifurcated, a.rxLifVlif, a.rxHb22Wblpf, a.txHb22Wblpf, a.txInt3Sinc3,
                              a.txSinc2, k.isTxSearchBifurcated, a.txIsDirectFmFsk, k.searchMode,
                              k.isRscicSearchFirst, k.isResponseIgnored, k.useExtendedLookup, k.useModelingSearch,
                              k.isDebug, o.rx[0], &o.hb34[0], &o.hb56[0], o.tx[0], &o.ripple[0], &o.ripple[1],
                              &lowIf[0], &o.rxW[0], &o.txW[0], &status);
        break;
    default:
        // The front-end settings, hb012 and the lead-factor selectors are passed once, from
        // channel 1. Rates, bandwidths, low-IF and WBLPF selectors, the FM/FSK flags and the
        // enables go in for each channel.
        selvo_arb_clocks_rxtx_mimo(
            uint32_t(k.minSystemClock), uint32_t(k.maxSystemClock), a.rxFixedFrequency_Hz, a.txFixedFrequency_Hz,
            b.rxFixedFrequency_Hz, b.txFixedFrequency_Hz, k.targetRipple, a.rxBandwidth_Hz, a.txBandwidth_Hz,
            b.rxBandwidth_Hz, b.txBandwidth_Hz, uint32_t(a.rxSamplingRate_Hz), uint32_t(a.txSamplingRate_Hz),
            uint32_t(b.rxSamplingRate_Hz), uint32_t(b.txSamplingRate_Hz), a.rxSincMux, a.rxHb012,
            k.isRxSearchBifurcated, a.rxLifVlif, a.rxHb22Wblpf, b.rxLifVlif, b.rxHb22Wblpf, a.txHb22Wblpf,
            b.txHb22Wblpf, a.txInt3Sinc3, a.txSinc2, k.isTxSearchBifurcated, a.txIsDirectFmFsk, b.txIsDirectFmFsk,
            a.rxEnabled, b.rxEnabled, a.txEnabled, b.txEnabled, k.searchMode, k.isRscicSearchFirst,
            k.isResponseIgnored, k.useExtendedLookup, k.useModelingSearch, k.isDebug, o.rx[0], &o.hb34[0],
            &o.hb56[0], o.rx[1], &o.hb34[1], &o.hb56[1], o.tx[0], o.tx[1], &o.ripple[0], &o.ripple[1],
            &o.ripple[2], &o.ripple[3], &lowIf[0], &lowIf[1], &o.rxW[0], &o.rxW[1], &o.txW[0], &o.txW[1],
            &status);
        break;
    }
    o.status = status;
    return o;
}

}  // namespace

TEST(TwoPathEntries, UnknownResponseIgnoringIsRefused)
{
    // isResponseIgnored names three walks: 0 scores, 1 stops at the first
    // usable clock, 2 visits every clock unscored. Any other value once
    // scored, then reported success unjudged with zero rows.
    ChannelClockConfig unknownKey = channel(true, true, 5000000, 3000000, 5000000, 3000000);
    unknownKey.rxLifVlif = 3;
    // The requests take different roads, a stock row, the model in two modes and the predefined
    // lookup, so that a check made on one road alone would not pass.
    const struct {
        const char* name;
        ChannelClockConfig a;
        uint8_t mode;
        double target;
        bool extended, modelling;
    } requests[] = {
        {"a stock profile", channel(true, true, 30720000, 18000000, 30720000, 18000000), 0, 0.2, false, false},
        {"modelled, target mode", channel(true, true, 7680000, 7000000, 7680000, 7000000), 1, 1e-9, false, true},
        {"modelled, bandwidth 0", channel(true, true, 833333, 0, 833333, 0), 2, 0.2, false, true},
        // The predefined lookup prints its message always; a refusal comes before it.
        {"an unknown predefined key", unknownKey, 0, 0.2, true, false},
    };
    const struct {
        const char* name;
        TwoPathEntry entry;
        int channels;
    } entries[] = {
        {"selvo_determine_clocks_rxtx", TwoPathEntry::Record, 2},
        {"selvo_determine_clocks_rxtx_single_chan", TwoPathEntry::SingleChannelRecord, 1},
        {"selvo_arb_clocks_rxtx", TwoPathEntry::Flat, 1},
        {"selvo_arb_clocks_rxtx_mimo", TwoPathEntry::FlatMimo, 2},
    };
    for (const auto& q : requests) {
        selvo_design_criteria k = coreCriteria(q.mode, 0, q.modelling);
        k.useExtendedLookup = q.extended;
        k.targetRipple = q.target;
        // Debug stays on for the whole table, which makes the empty output below a sign that the
        // refusal precedes the search.
        k.isDebug = true;
        for (const auto& e : entries) {
            // 3 is the first value past the known three and 255 the largest a byte holds; 127 is
            // the largest that is still positive when read as a signed byte.
            for (uint8_t ignored : {3, 4, 127, 255}) {
                SCOPED_TRACE(std::string(q.name) + ", " + e.name + ", isResponseIgnored " + std::to_string(ignored));
                k.isResponseIgnored = ignored;
                testing::internal::CaptureStdout();
                const Outputs o = twoPath(e.entry, q.a, kOff, k);
                EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
                EXPECT_EQ(o.status, -2);
                // The one-channel entries do not write channel B, whose places still hold the 0xAA
                // fill and would fail these checks, so the loop stops at the entry's own channel
                // count.
                for (int ch = 0; ch < e.channels; ++ch) {
                    EXPECT_EQ(row(o.rx[ch]), Bytes(18, 0));
                    EXPECT_EQ(row(o.tx[ch]), Bytes(18, 0));
                    EXPECT_EQ(o.ripple[2 * ch], 1000000.0);
                    EXPECT_EQ(o.ripple[2 * ch + 1], 1000000.0);
                    EXPECT_EQ(o.hb34[ch], 1);
                    EXPECT_EQ(o.hb56[ch], 1);
                    EXPECT_EQ(o.rxW[ch], 0);
                    EXPECT_EQ(o.txW[ch], 0);
                }
            }
        }
    }
    // The three walks keep their answers: the stock profile serves them all,
    // with rows only when responses are scored.
    selvo_design_criteria k = coreCriteria(0);
    k.useExtendedLookup = false;
    for (const auto& e : entries) {
        for (uint8_t ignored : {0, 1, 2}) {
            SCOPED_TRACE(std::string(e.name) + ", isResponseIgnored " + std::to_string(ignored));
            k.isResponseIgnored = ignored;
            const Outputs o = twoPath(e.entry, requests[0].a, kOff, k);
            EXPECT_EQ(o.status, 0);
            EXPECT_EQ(o.ripple[0], -1.0);
            // Comparing two booleans checks both directions at once: the row must be zero for 1
            // and 2, and must not be zero for 0.
            EXPECT_EQ(row(o.rx[0]) == Bytes(18, 0), ignored != 0);
        }
    }
}

TEST(DetermineClocks, DisabledPathRateIsNotExamined)
{
    // Transmit off: its rate, however large, changes no byte.
    ChannelClockConfig a = channel(true, false, 61440000, 40000000, 0, 0);
    // This result, with the idle rate at 0, is the yardstick for the calls below, which must match
    // it byte for byte, status included.
    const Outputs off = determine(a, kOff, defaultCriteria());
    EXPECT_EQ(off.status, 0);
    EXPECT_EQ(row(off.rx[0]), lead(4, 2, kRatio3));
    // The same kind of value on an enabled path is refused with -2, so equality here shows that
    // the range check skips paths that are off.
    a.txSamplingRate_Hz = (uint64_t{1} << 40) + 61440000;
    EXPECT_TRUE(determine(a, kOff, defaultCriteria()) == off);
    ChannelClockConfig b = kOff;
    b.rxSamplingRate_Hz = uint64_t{1} << 63;
    EXPECT_TRUE(determine(a, b, defaultCriteria()) == off);
}

TEST(DetermineClocks, BandwidthAboveTheRateIsNotModelled)
{
    // No chain carries more bandwidth than its rate. Once no stock row
    // answers, the modelled road refuses such a path before its first
    // candidate, in every mode: a search of every candidate once ended in
    // success with a ripple of tens of dB.
    const uint32_t most = 4294967295u;
    // The one-hertz case fixes the boundary: 960001 is already too much for a rate of 960000. The
    // widest bandwidth comes with a window from 0, so that the lower clock bound is not what rules
    // the path out.
    const struct {
        const char* name;
        bool rx, tx;
        uint8_t fm;
        uint32_t rate, bandwidth;
        uint64_t minClock;
    } cases[] = {
        {"receive alone, 960 kHz, 1.2 MHz", true, false, 0, 960000, 1200000, 160000000},
        {"receive alone, 960 kHz, one hertz over", true, false, 0, 960000, 960001, 160000000},
        {"receive alone, 100 kHz, widest", true, false, 0, 100000, most, 0},
        {"transmit alone, 12.288 MHz, 12.3 MHz", false, true, 0, 12288000, 12300000, 160000000},
        {"transmit alone, twice the rate", false, true, 0, 12288000, 24576000, 160000000},
        {"direct FM/FSK transmit, 1 MHz, widest", false, true, 1, 1000000, most, 0},
        {"both directions, 960 kHz, widest", true, true, 0, 960000, most, 0},
    };
    for (const auto& q : cases) {
        for (uint8_t mode : {0, 1, 2}) {
            // A target of 1000 dB would accept practically any ripple. The refusal must hold even
            // then, so it cannot depend on a candidate failing the target.
            for (double target : {0.2, 1000.0}) {
                SCOPED_TRACE(std::string(q.name) + ", mode " + std::to_string(mode) + ", target " +
                             std::to_string(target));
                ChannelClockConfig a = channel(q.rx, q.tx, q.rate, q.bandwidth, q.rate, q.bandwidth);
                a.rxLifVlif = 2;
                a.txIsDirectFmFsk = q.fm;
                selvo_design_criteria k = coreCriteria(mode, 0, true);
                // With the predefined lookup off, a request that finds no stock row goes straight
                // to the model, the road under test.
                k.useExtendedLookup = false;
                k.minSystemClock = q.minClock;
                k.targetRipple = target;
                testing::internal::CaptureStdout();
                const Outputs o = determine(a, kOff, k);
                EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
                EXPECT_EQ(o.status, -2);
                expectNothingChosen(o);
                for (double r : o.ripple) EXPECT_EQ(r, 1000000.0);
            }
        }
    }
    // The lookups come first: where its clock lies in the window, the direct
    // FM/FSK stock row carries any bandwidth (1920 x 100 kHz = 192 MHz).
    ChannelClockConfig fm = channel(false, true, 0, 0, 100000, most);
    fm.txIsDirectFmFsk = 1;
    selvo_design_criteria k = coreCriteria(2, 0, true);
    k.useExtendedLookup = false;
    k.minSystemClock = 0;
    const Outputs o = determine(fm, kOff, k);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(row(o.tx[0]), lead(1, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2}));
    // The -1 shows that the stock row answered and the model did not run, even though modelling is
    // on. The FM/FSK case in the table has ten times the rate: 1920 x 1 MHz is far above 200 MHz,
    // so that row could not serve it.
    EXPECT_EQ(o.ripple[1], -1.0);

    // A case the modelled road does not handle is reported as such first: a
    // second channel in use gives -6 and its text, not the bandwidth refusal.
    const ChannelClockConfig over = channel(true, true, 960000, 1200000, 960000, 1200000);
    for (uint8_t extended : {0, 1}) {
        SCOPED_TRACE("extended lookup " + std::to_string(extended));
        k.useExtendedLookup = extended != 0;
        testing::internal::CaptureStdout();
        // Channel 1 alone would be refused for its bandwidth with -2. Switching on one path of
        // channel 2 is enough to change the answer to -6, with the extended lookup on or off.
        const Outputs two = determine(over, channel(true, false, 960000, 1200000, 0, 0), k);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Arbitrary response verification is not supported for MIMO Mode\n");
        EXPECT_EQ(two.status, -6);
        expectNothingChosen(two);
    }
}

TEST(DetermineClocks, RateZeroIsCarriedByNoStockRow)
{
    // A direct FM/FSK transmit path at rate 0 puts the FM/FSK row's clock at
    // 0 Hz, inside a window from 0; the row carries any bandwidth, but only
    // of a rate.
    const struct {
        const char* name;
        uint8_t extended, modelling;
        int status;  // channel 1 as the path
        int secondChannelStatus;  // channel 2 as the path, channel 1 off
    } roads[] = {
        {"stock lookup only", 0, 0, -2, -4},
        {"extended lookup", 1, 0, -5, -5},
        {"extended lookup and model", 1, 1, -5, -5},
        {"model", 0, 1, -2, -6},
    };
    for (const auto& r : roads) {
        // Bandwidth 0 at rate 0 does not exceed the rate, so the check for too much bandwidth
        // cannot be what refuses it. The zero rate has to be caught on its own.
        for (uint32_t bandwidth : {20000000u, 0u}) {
            for (int ch = 0; ch < 2; ++ch) {
                SCOPED_TRACE(std::string(r.name) + ", bandwidth " + std::to_string(bandwidth) + ", channel " +
                             std::to_string(ch + 1));
                ChannelClockConfig path = channel(false, true, 0, 0, 0, bandwidth);
                path.txIsDirectFmFsk = 1;
                selvo_design_criteria k = coreCriteria(2, 0, r.modelling != 0);
                k.useExtendedLookup = r.extended != 0;
                // 1920 times a rate of 0 is a clock of 0 Hz. Only a window that starts at 0
                // contains it; with the usual 160 MHz the window would reject the row and hide the
                // case.
                k.minSystemClock = 0;
                testing::internal::CaptureStdout();
                // The same record is used in either place, with the other channel off, so any
                // difference in status comes from the channel's position.
                const Outputs o = ch == 0 ? determine(path, kOff, k) : determine(kOff, path, k);
                const std::string printed = testing::internal::GetCapturedStdout();
                const int expected = ch == 0 ? r.status : r.secondChannelStatus;
                EXPECT_EQ(o.status, expected);
                EXPECT_EQ(printed, expected == -6 ? "Arbitrary response verification is not supported for MIMO Mode\n"
                                                  : "");
                // Whatever the status, no row or code may leak out, in the channel that carried
                // the path or in the idle one.
                expectNothingChosen(o);
            }
        }
    }
}
