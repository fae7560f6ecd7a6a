// Stock maps and lookup, predefined lookup and the lookup stages of the
// two-channel search, driven directly on a search object.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "search/Clocking.h"
#include "search/Codes.h"
#include "search/Convert.h"
#include "search/PredefinedClocks.h"
#include "search/StockProfiles.h"

using namespace selvo;

namespace {

using Chain = std::vector<int>;
// The kRatio names give the product of the factors: kRatio96 is 3 x 2 x 2 x 2 x 2 x 2. kRow5 and
// kRow60 both multiply to 24 but have front products 3 and 4, so a comparison tells which row was
// chosen. kFmFsk multiplies to 4 although the stock map files it under ratio 1920, so it cannot be
// checked by its product.
const Chain kZero(16, 0);
const Chain kRatio3 = {3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const Chain kRatio6 = {3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1};
const Chain kRatio4 = {1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const Chain kRatio96 = {3, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};
const Chain kRatio192 = {3, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1};
const Chain kRatio16 = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 2};
const Chain kFmFsk = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2};
const Chain kRow60 = {1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2};
const Chain kRow5 = {3, 1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};
const Chain kRow61 = {1, 2, 2, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};

// Factors and codes both become lists of int, so one expected list can be compared with either.
// The cast loses nothing as long as the factors are whole numbers.
Chain chainOf(const double* c)
{
    Chain v;
    for (int s = 0; s < kChainStages; ++s) v.push_back(static_cast<int>(c[s]));
    return v;
}

// The 8-bit codes widen to int here, so a failed comparison prints plain numbers.
Chain codesOf(const std::int8_t* c)
{
    Chain v;
    for (int s = 0; s < kChainStages; ++s) v.push_back(c[s]);
    return v;
}

// A two-channel object with the default window; paths enabled as given.
Clocking makeObject(bool rx1, bool tx1, bool rx2, bool tx2, bool debug = false)
{
    Clocking c{};
    // Clocking_Clocking has to run first, so that the window, path and debug values assigned after
    // it are the ones that stay.
    Clocking_Clocking(c);
    c.minSystemClock = 160000000.0;
    c.maxSystemClock = 200000000.0;
    c.isRx1Disabled = !rx1;
    c.isTx1Disabled = !tx1;
    c.isRx2Disabled = !rx2;
    c.isTx2Disabled = !tx2;
    // One enabled path of channel 2, receive or transmit, is enough to put the channel in use.
    c.isSecondChannelUsed = rx2 || tx2;
    c.isDebug = debug;
    return c;
}

// Entries are ordered receive 1, transmit 1, receive 2, transmit 2, the same order as the flags
// given to makeObject.
struct Paths {
    double rate[4];
    double bw[4];
};

}  // namespace

TEST(Convert, RoundsHalfAwayAndSaturates)
{
    struct Case {
        double v;
        int u8, i8;
    };
    // A halfway value goes away from zero, so 2.5 becomes 3 and -2.5 becomes -3 as signed, but 0
    // as unsigned. Values outside the type stop at its end, 300 at 255 or 127, and NaN gives 0. A
    // bare C++ cast is undefined for a value that does not fit.
    const Case cases[] = {{2.5, 3, 3},     {-0.4, 0, 0},      {255.6, 255, 127}, {300, 255, 127},
                          {-2.5, 0, -3},   {NAN, 0, 0},       {-200, 0, -128},   {126.5, 127, 127},
                          {-128.4, 0, -128}, {1.49, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(toU8(c.v), c.u8);
        EXPECT_EQ(toI8(c.v), c.i8);
    }
    EXPECT_EQ(toU32(5e9), 4294967295u);
    EXPECT_EQ(toU32(-3), 0u);
    EXPECT_EQ(toU32(NAN), 0u);
    EXPECT_EQ(toU32(1234.5), 1235u);
}

TEST(Codes, SelectorCodesAndHalfBands)
{
    struct Case {
        unsigned selector;
        double factor;
        int code;
    };
    // Selector 2 reads the code off the factor, 2 giving 1 and 3 giving 2. Selector 0 knows factor
    // 2 alone, as code 1. Selectors 1 and 7 behave alike and give code 2 for factor 2. The same
    // code 2 can therefore stand for a factor of 3 or of 2, depending on the selector.
    const Case cases[] = {{2, 2, 1}, {2, 3, 2}, {2, 1, 0}, {0, 2, 1}, {0, 3, 0}, {0, 1, 0},
                          {1, 2, 2}, {1, 3, 0}, {7, 2, 2}, {7, 1, 0}, {2, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.selector << "/" << k.factor);
        EXPECT_EQ(selectorCode(k.selector, k.factor), k.code);
    }
    // Selector 2 with a stage-2 factor of 3: code 2, half-bands 4 and 6.
    EXPECT_EQ(hb34FromLowIfCode(selectorCode(2, 3)), 4);
    EXPECT_EQ(hb56FromLowIfCode(selectorCode(2, 3)), 6);
    // Code 1 picks the lower half-band of each pair, 3 and 5, code 2 the higher, 4 and 6, and code
    // 0 gives 1 for both.
    EXPECT_EQ(hb34FromLowIfCode(1), 3);
    EXPECT_EQ(hb56FromLowIfCode(1), 5);
    EXPECT_EQ(hb34FromLowIfCode(0), 1);
    EXPECT_EQ(hb56FromLowIfCode(0), 1);
}

TEST(SearchModeText, ModesAndComparisons)
{
    // One object is reused throughout, so each call has to replace the text and the length left by
    // the call before.
    Clocking c{};
    Clocking_SetSearchModeText(c, 1);
    EXPECT_TRUE(isSearchModeExact(c, "TargetChannelRipple"));
    EXPECT_TRUE(isSearchModeNoCase(c, "targetchannelRIPPLE"));
    EXPECT_FALSE(isSearchModeExact(c, "targetchannelripple"));
    // Dropping the last letter must fail: the whole text has to agree, and a matching start is not
    // enough.
    EXPECT_FALSE(isSearchModeNoCase(c, "TargetChannelRippl"));
    Clocking_SetSearchModeText(c, 0);
    EXPECT_TRUE(isSearchModeExact(c, "MaximizeChannelBandwidth"));
    Clocking_SetSearchModeText(c, 2);
    EXPECT_TRUE(isSearchModeExact(c, "MinimizeChannelRipple"));
    Clocking_SetSearchModeText(c, 3);
    // An index without a text leaves length 0, and an empty text must match no mode name.
    // Otherwise mode 3 could run as one of the three real modes.
    EXPECT_EQ(c.searchModeLength, 0u);
    EXPECT_FALSE(isSearchModeNoCase(c, "MaximizeChannelBandwidth"));
}

TEST(StockMaps, DecimationRowsAndBandwidthTest)
{
    // fraction is the requested bandwidth divided by the rate: 40 MHz at 61.44 MHz is 125/192, the
    // limit of the ratio-3 row. nextafter gives the next double up, the smallest step that must
    // fail. An empty chain marks a ratio without a row.
    struct Case {
        double ratio, fraction, variant;
        double status;
        Chain chain;
    };
    const Case cases[] = {
        {3, 125.0 / 192, 80, 0, kRatio3},                 // equal fraction passes
        {3, std::nextafter(125.0 / 192, 1.0), 80, -1, kRatio3},  // record stays filled
        {3.9, 0.1, 80, 0, kRatio3},                       // ratio truncated
        {192, 1.0, 80, 0, kRatio192},                     // no stored fraction: up to the rate
        {192, std::nextafter(1.0, 2.0), 80, -1, kRatio192},
        {192, std::nan(""), 80, -1, kRatio192},           // bandwidth over a rate of 0
        {3, std::nan(""), 80, -1, kRatio3},
        {16, 0.0, 80, -1, {}},
        {1920, 0.0, 80, -1, {}},
        {5, 0.0, 80, -1, {}},
        {6, 0.1, 92, 0, kRatio6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ratio);
        StockRxRecord rec;
        EXPECT_EQ(StockProfiles_MapDecimation(k.variant, k.ratio, k.fraction, rec), k.status);
        if (k.chain.empty()) {
            // The 21 fields are read as one run of doubles from the first, so the record must keep
            // them consecutive and begin with decBy3Blk15En. A row that is found but fails on
            // bandwidth keeps its values instead of -1, which is why its chain is still compared
            // below.
            const double* f = &rec.decBy3Blk15En;
            for (int i = 0; i < 21; ++i) EXPECT_EQ(f[i], -1.0);
            continue;
        }
        double chain[16];
        std::int8_t codes[16];
        StockProfiles_MapStructToVector(rec, chain, codes);
        EXPECT_EQ(chainOf(chain), k.chain);
        // For these rows the codes equal the factors, so one list serves both checks. The next
        // test shows where they part.
        EXPECT_EQ(codesOf(codes), k.chain);
        EXPECT_EQ(rec.scicBlk23LowRippleEn, 0.0);
    }
    // Stage 8 on the wideband low-pass filter with variant 92, on the half-band otherwise.
    StockRxRecord rec;
    // The record is not renewed between the calls, so the change to variant 80 has to clear the
    // filter flag as well as set the half-band flag.
    StockProfiles_MapDecimation(92, 6, 0.1, rec);
    EXPECT_EQ(rec.wbLpfBlk33p1En, 1.0);
    EXPECT_EQ(rec.decBy2Blk33En, 0.0);
    StockProfiles_MapDecimation(80, 6, 0.1, rec);
    EXPECT_EQ(rec.wbLpfBlk33p1En, 0.0);
    EXPECT_EQ(rec.decBy2Blk33En, 1.0);
    StockProfiles_MapDecimation(80, 640, 0.1, rec);
    // The enable flag and the factor are separate fields. Of the ratio 640 this stage takes 10,
    // which leaves 64 to the other stages.
    EXPECT_EQ(rec.scicBlk23En, 1.0);
    EXPECT_EQ(rec.scicBlk23DivFactor, 10.0);
}

TEST(StockMaps, SecondHalfBandVariantsGiveCodeThree)
{
    StockRxRecord rec;
    // Ratio 4 starts out with half-bands 3 and 5 at stages 2 and 3. Swapping in half-bands 4 and 6
    // by hand leaves both factors at 2 but gives code 3, so the chain alone does not tell which
    // filter is in use.
    StockProfiles_MapDecimation(80, 4, 0.1, rec);
    rec.decBy2Hb3Blk17p1En = 0.0;
    rec.decBy2Hb4Blk17p2En = 1.0;
    rec.decBy2Hb5Blk19p1En = 0.0;
    rec.decBy2Hb6Blk19p2En = 1.0;
    double chain[16];
    std::int8_t codes[16];
    StockProfiles_MapStructToVector(rec, chain, codes);
    EXPECT_EQ(chainOf(chain), kRatio4);
    EXPECT_EQ(codes[1], 3);
    EXPECT_EQ(codes[2], 3);
}

TEST(StockMaps, InterpolationRowsAndDirectFmFsk)
{
    // unusedFields is the value found in two fields the row does not use: -1 on the ordinary rows
    // and 0 on the direct FM/FSK row. It helps to show which of the two rows for ratio 1920 was
    // taken.
    struct Case {
        double ratio, fraction;
        std::uint8_t fm;
        double status;
        Chain chain;
        double unusedFields;
    };
    // The ordinary row multiplies out as 2 x 2 x 10 x 2 x 2 x 2 x 2 x 3 = 1920. The direct FM/FSK
    // row of the same ratio has just two factors of 2, so the flag has to take part in the choice.
    const Chain ratio1920 = {1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 2, 1, 3, 1};
    const Chain ratio640 = {1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 1, 1, 1, 2};
    const Chain ratio16 = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 2};
    // The ordinary row is found after 1920.5 is cut to 1920, while the FM/FSK row needs the exact
    // ratio. That row has no bandwidth limit, but an infinite or NaN fraction, which is what a
    // rate of 0 produces, is still refused.
    const Case cases[] = {
        {1920, 9.0, 1, 0, kFmFsk, 0.0},     // no bandwidth test
        // but a rate: bandwidth over a rate of 0, and 0 over 0
        {1920, std::numeric_limits<double>::infinity(), 1, -1, kFmFsk, 0.0},
        {1920, std::nan(""), 1, -1, kFmFsk, 0.0},
        {16, 2.0, 1, -1, ratio16, -1.0},    // an FM/FSK request on an ordinary row is tested
        {16, 1.0, 1, 0, ratio16, -1.0},
        {1920, 1.0, 0, 0, ratio1920, -1.0}, // the ordinary row, up to the rate
        {1920, 9.0, 0, -1, ratio1920, -1.0},
        {1920.5, 0.0, 1, 0, ratio1920, -1.0},  // FM/FSK row only at exactly 1920
        {16, 1.0, 0, 0, ratio16, -1.0},
        {16, 9.0, 0, -1, ratio16, -1.0},
        {16, std::numeric_limits<double>::infinity(), 0, -1, ratio16, -1.0},
        {640, 25.0 / 72, 0, 0, ratio640, -1.0},
        {640, 25.0 / 48, 0, -1, ratio640, -1.0},  // receive fraction is larger
        {5, 0.0, 0, -1, {}, -1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ratio);
        StockTxRecord rec;
        EXPECT_EQ(StockProfiles_MapInterpolation(80, k.ratio, k.fraction, k.fm, rec), k.status);
        EXPECT_EQ(rec.interpBy3Blk44p1En, k.unusedFields);
        EXPECT_EQ(rec.sinc2Blk42En, k.unusedFields);
        if (k.chain.empty()) continue;
        double chain[16];
        std::int8_t codes[16];
        StockProfiles_MapStructToVector(rec, chain, codes);
        EXPECT_EQ(chainOf(chain), k.chain);
        EXPECT_EQ(codesOf(codes), k.chain);
    }
    StockTxRecord rec;
    StockProfiles_MapInterpolation(92, 6, 0.1, 0, rec);
    // Variant 92 moves the factor 2 of ratio 6 to the low-pass filter, while the factor 3 stays on
    // its own block.
    EXPECT_EQ(rec.txWbLpfBlk22p1En, 1.0);
    EXPECT_EQ(rec.txInterpBy2Blk22En, 0.0);
    EXPECT_EQ(rec.interpBy3Blk40En, 1.0);
}

TEST(StockLookup, Cases)
{
    struct Case {
        const char* name;
        bool en[4];
        Paths p;
        std::uint8_t fm[2];
        double status;
        Chain chain[4];
    };
    // Status -2 means that a path has no row for its bandwidth, -3 that the front products differ
    // and -4 that the clocks differ. In the -3 case 3 x 61.44 and 4 x 46.08 both make 184.32 MHz,
    // so the clocks agree and the fronts alone cause the failure. A failing case expects zero
    // chains on all four paths, even for a path that had a row of its own.
    const Case cases[] = {
        {"ratio 3 at 184.32 MHz, fraction equal to 125/192", {1, 1, 0, 0},
         {{61440000, 61440000, 0, 0}, {40000000, 40000000, 0, 0}}, {0, 0}, 0,
         {kRatio3, kRatio3, kZero, kZero}},
        {"receive bandwidth one hertz over", {1, 1, 0, 0},
         {{61440000, 61440000, 0, 0}, {40000001, 40000000, 0, 0}}, {0, 0}, -2,
         {kZero, kZero, kZero, kZero}},
        {"front ratios 3 and 4", {1, 1, 0, 0},
         {{61440000, 46080000, 0, 0}, {20000000, 20000000, 0, 0}}, {0, 0}, -3,
         {kZero, kZero, kZero, kZero}},
        {"direct FM/FSK lifts the front-ratio pairing", {1, 1, 0, 0},
         {{61440000, 96000, 0, 0}, {20000000, 50000, 0, 0}}, {1, 0}, 0,
         {kRatio3, kFmFsk, kZero, kZero}},
        {"transmit alone, direct FM/FSK at 96 kHz", {0, 1, 0, 0},
         {{0, 96000, 0, 0}, {0, 50000, 0, 0}}, {1, 0}, 0,
         {kZero, kFmFsk, kZero, kZero}},
        {"direct FM/FSK on the ratio-16 row is bandwidth-tested", {0, 1, 0, 0},
         {{0, 10000000, 0, 0}, {0, 20000000, 0, 0}}, {1, 0}, -2,
         {kZero, kZero, kZero, kZero}},
        {"direct FM/FSK up to the rate on the ratio-16 row", {0, 1, 0, 0},
         {{0, 10000000, 0, 0}, {0, 10000000, 0, 0}}, {1, 0}, 0,
         {kZero, kRatio16, kZero, kZero}},
        {"receive alone at 960 kHz takes ratio 192 up to the rate", {1, 0, 0, 0},
         {{960000, 0, 0, 0}, {960000, 0, 0, 0}}, {0, 0}, 0,
         {kRatio192, kZero, kZero, kZero}},
        {"no row carries more bandwidth than the rate", {1, 0, 0, 0},
         {{960000, 0, 0, 0}, {960001, 0, 0, 0}}, {0, 0}, -2,
         {kZero, kZero, kZero, kZero}},
        {"channel 2 at a rate that does not divide the clock", {1, 1, 1, 0},
         {{61440000, 61440000, 1000000, 0}, {40000000, 40000000, 500000, 0}}, {0, 0}, -4,
         {kZero, kZero, kZero, kZero}},
        {"receive paths only", {1, 0, 1, 0},
         {{61440000, 7500000, 61440000, 4000000}, {40000000, 1, 40000000, 1}}, {0, 0}, 0,
         {kRatio3, kZero, kRatio3, kZero}},
        {"channel 1 off, channel 2 at 1.92 MHz", {0, 0, 1, 1},
         {{61440000, 61440000, 1920000, 1920000}, {1, 1, 1400000, 1400000}}, {0, 0}, 0,
         {kZero, kZero, kRatio96, kRatio96}},
    };
    const double rxW[2] = {2, 2}, txW[2] = {2, 2};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Clocking c = makeObject(k.en[0], k.en[1], k.en[2], k.en[3]);
        PathChains out;
        // Filling the output with 0x55 bytes makes a path that the lookup leaves unwritten show up
        // in the comparison, so the zeros of disabled and failed paths must really have been
        // stored. Status starts at 99 for the same reason.
        std::memset(&out, 0x55, sizeof out);
        double status = 99;
        Clocking_LookupStockClocks(c, k.fm, k.p.rate, k.p.bw, rxW, txW, out, status);
        EXPECT_EQ(status, k.status);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(chainOf(out.chain[p]), k.chain[p]) << "path " << p;
            EXPECT_EQ(codesOf(out.codes[p]), k.chain[p]) << "path " << p;
        }
    }
    // A rate of 0 puts every clock at 0 Hz, inside a window from 0; no row carries it.
    Clocking c = makeObject(true, true, false, false);
    // The window has to start at 0 for this case, otherwise a clock of 0 Hz would fall outside it
    // and the missing row would not be what is tested. With no bandwidth either, the fraction is 0
    // over 0, a NaN, which the stock maps refuse.
    c.minSystemClock = 0.0;
    const Paths zero = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    PathChains out;
    double status = 99;
    const std::uint8_t fm[2] = {0, 0};
    Clocking_LookupStockClocks(c, fm, zero.rate, zero.bw, rxW, txW, out, status);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(chainOf(out.chain[kRx1]), kZero);
}

TEST(StockLookup, VariantFollowsTheWidebandSelector)
{
    Clocking c = makeObject(true, true, false, false);
    const Paths p = {{30720000, 30720000, 0, 0}, {10000000, 10000000, 0, 0}};
    const std::uint8_t fm[2] = {0, 0};
    // Selector 1 gives variant 92 and 0 gives 80, separately for receive and transmit, so one
    // request can mix them. The chains agree all the same, because the variant changes which
    // filter does stage 8 and not its factor.
    const double rxW[2] = {0, 0}, txW[2] = {1, 0};
    PathChains out;
    double status = 0;
    Clocking_LookupStockClocks(c, fm, p.rate, p.bw, rxW, txW, out, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(c.stockVariant[0], 80.0);
    EXPECT_EQ(c.stockVariant[1], 92.0);
    EXPECT_EQ(chainOf(out.chain[kRx1]), kRatio6);
    EXPECT_EQ(chainOf(out.chain[kTx1]), kRatio6);
}

TEST(StockLookup, DebugLineOnlyAfterSuccess)
{
    const std::uint8_t fm[2] = {0, 0};
    const double w[2] = {2, 2};
    PathChains out;
    double status = 0;
    {
        // Debug is on in both blocks, so the missing line in the second comes from the failure.
        // One hertz more on receive is enough, as 40000001 over 61440000 exceeds 125/192.
        Clocking c = makeObject(true, true, false, false, true);
        const Paths p = {{61440000, 61440000, 0, 0}, {40000000, 40000000, 0, 0}};
        testing::internal::CaptureStdout();
        Clocking_LookupStockClocks(c, fm, p.rate, p.bw, w, w, out, status);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Pre-existing profile found\n");
    }
    {
        Clocking c = makeObject(true, true, false, false, true);
        const Paths p = {{61440000, 61440000, 0, 0}, {40000001, 40000000, 0, 0}};
        testing::internal::CaptureStdout();
        Clocking_LookupStockClocks(c, fm, p.rate, p.bw, w, w, out, status);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(status, -2);
    }
}

namespace {

// The half-band codes are kept apart from the chains because they can differ from the factors:
// kRow60 has 2 and 2 at stages 2 and 3, but with receive keys (2, 2) its codes are 2 and 3.
struct PredefinedCase {
    const char* name;
    bool en[4];
    Paths p;
    double lowIf[2], rxW[2], txW[2];
    double status;
    Chain chain[4];
    int hb34Code, hb56Code;  // of receive 1 (ignored when its chain is zero)
};

// The window is a parameter so that a case can move its ends. The defaults repeat the values that
// makeObject sets.
void runPredefined(const PredefinedCase& k, double minClock = 160000000.0, double maxClock = 200000000.0)
{
    SCOPED_TRACE(k.name);
    Clocking c = makeObject(k.en[0], k.en[1], k.en[2], k.en[3]);
    c.minSystemClock = minClock;
    c.maxSystemClock = maxClock;
    PathChains out;
    std::memset(&out, 0x55, sizeof out);
    // 7 is neither in the range allowed for a found row nor the -1 of an unwritten path, so a
    // ripple left untouched fails either check.
    double ripple[4] = {7, 7, 7, 7};
    double status = 99;
    Clocking_LookupPredefinedClocks(c, k.p.rate, k.p.bw, k.lowIf, k.rxW, k.txW, out, ripple, status);
    EXPECT_EQ(status, k.status);
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(chainOf(out.chain[p]), k.chain[p]);
        // The expected chain decides what to demand. A written path carries a ripple between
        // 0.0003 and 0.01, while an unwritten one gets -1 and zero codes, whether it was disabled
        // or the lookup failed.
        const bool written = k.chain[p] != kZero;
        if (written) {
            EXPECT_GE(ripple[p], 0.0003);
            EXPECT_LE(ripple[p], 0.01);
        } else {
            EXPECT_EQ(ripple[p], -1.0);
            EXPECT_EQ(codesOf(out.codes[p]), kZero);
        }
    }
    if (k.chain[kRx1] != kZero) {
        EXPECT_EQ(out.codes[kRx1][1], k.hb34Code);
        EXPECT_EQ(out.codes[kRx1][2], k.hb56Code);
    }
}

// Channel 1 only: channel 2's paths disabled but carrying channel 1's values.
Paths channel1Only(double rxRate, double txRate, double rxBw, double txBw)
{
    return {{rxRate, txRate, rxRate, txRate}, {rxBw, txBw, rxBw, txBw}};
}

}  // namespace

// At 7.5 MHz the transmit row steers the receive side. Transmit key 2 leads to a row with front
// product 4, so the receive side ends on row 60, which has the same front. Transmit key 0 leads to
// front product 3, and receive row 5 fits. Both have ratio 24 and run at 180 MHz.
TEST(PredefinedLookup, Cases)
{
    const Chain row57 = kRatio4;
    const Chain row61 = kRow61;
    // The clock is the rate times the product of the chain. 5 MHz with row 61 runs at 5 x 32 = 160
    // MHz and 50 MHz with row 57 at 50 x 4 = 200 MHz, so both window ends count as inside. In the
    // -4 case the front products agree, but one clock cannot be 180 and 192 MHz at once.
    const PredefinedCase cases[] = {
        {"30.72 MHz: receive row 2 and t7 row 58", {1, 1, 0, 0}, channel1Only(30720000, 30720000, 18000000, 18000000),
         {0, 0}, {2, 2}, {2, 2}, 0, {kRatio6, kRatio6, kZero, kZero}, 1, 1},
        {"61.44 MHz asking 40 MHz: no receive row", {1, 1, 0, 0},
         channel1Only(61440000, 61440000, 40000000, 40000000), {0, 0}, {2, 2}, {2, 2}, -2,
         {kZero, kZero, kZero, kZero}, 1, 1},
        {"61.44 MHz asking 38 MHz: rows 1 and 57", {1, 1, 0, 0}, channel1Only(61440000, 61440000, 38000000, 38000000),
         {0, 0}, {2, 2}, {2, 2}, 0, {kRatio3, kRatio3, kZero, kZero}, 1, 1},
        {"7.5 MHz, transmit key 2: receive row 60 after a front-ratio miss", {1, 1, 0, 0},
         channel1Only(7500000, 7500000, 3000000, 3000000), {0, 0}, {2, 2}, {2, 2}, 0, {kRow60, kRow60, kZero, kZero},
         2, 2},
        {"7.5 MHz with receive keys (2, 2): t9 half-band 6", {1, 1, 0, 0},
         channel1Only(7500000, 7500000, 3000000, 3000000), {2, 2}, {2, 2}, {2, 2}, 0, {kRow60, kRow60, kZero, kZero},
         2, 3},
        {"7.5 MHz, transmit key 0: t8 row 5 meets receive row 5", {1, 1, 0, 0},
         channel1Only(7500000, 7500000, 3000000, 3000000), {0, 0}, {2, 2}, {0, 0}, 0, {kRow5, kRow5, kZero, kZero},
         1, 1},
        {"50 MHz at the window ends", {1, 1, 0, 0}, channel1Only(50000000, 50000000, 30000000, 30000000), {0, 0},
         {2, 2}, {2, 2}, 0, {row57, row57, kZero, kZero}, 2, 2},
        {"requested bandwidth equal to the row's", {1, 1, 0, 0}, channel1Only(30720000, 30720000, 22241379, 22241379),
         {0, 0}, {2, 2}, {2, 2}, 0, {kRatio6, kRatio6, kZero, kZero}, 1, 1},
        {"requested bandwidth one hertz over", {1, 1, 0, 0}, channel1Only(30720000, 30720000, 22241380, 22241379),
         {0, 0}, {2, 2}, {2, 2}, -2, {kZero, kZero, kZero, kZero}, 1, 1},
        {"front ratios 3 and 4", {1, 1, 0, 0}, channel1Only(61440000, 46080000, 30000000, 30000000), {0, 0}, {2, 2},
         {2, 2}, -3, {kZero, kZero, kZero, kZero}, 1, 1},
        {"same front ratio, clocks 180 and 192 MHz", {1, 1, 0, 0}, channel1Only(7500000, 4000000, 4000000, 1000000),
         {0, 0}, {2, 2}, {2, 2}, -4, {kZero, kZero, kZero, kZero}, 1, 1},
        {"both receive paths, transmit paths off at other clocks", {1, 0, 1, 0},
         {{30720000, 7500000, 30720000, 4000000}, {18000000, 3000000, 18000000, 1500000}}, {0, 0}, {2, 2}, {2, 2}, 0,
         {kRatio6, kZero, kRatio6, kZero}, 1, 1},
        {"45 MHz family rows at 5 MHz", {1, 1, 1, 1},
         {{5000000, 5000000, 5000000, 5000000}, {3000000, 3000000, 3000000, 3000000}}, {0, 0}, {2, 2}, {2, 2}, 0,
         {row61, row61, row61, row61}, 2, 2},
        // A disabled path's stale rate neither blocks nor steers the choice.
        {"disabled transmit path whose rate fits no window", {1, 0, 0, 0}, {{30720000, 1, 1, 1}, {18000000, 1, 1, 1}},
         {0, 0}, {2, 2}, {2, 2}, 0, {kRatio6, kZero, kZero, kZero}, 1, 1},
    };
    for (const PredefinedCase& k : cases) runPredefined(k);
}

TEST(PredefinedLookup, WindowIsTestedOnAnEnabledPath)
{
    // Receive 1 off with a stale rate that would sit at 180 MHz; transmit 1
    // runs at 184.32 MHz, above a 180 MHz window end.
    const PredefinedCase outside = {"transmit clock outside", {0, 1, 0, 0},
                                    {{30000000, 30720000, 30000000, 30720000}, {1, 18000000, 1, 18000000}},
                                    {0, 0}, {2, 2}, {2, 2}, -2, {kZero, kZero, kZero, kZero}, 1, 1};
    // Transmit needs 6 x 30.72 = 184.32 MHz. The stale receive rate would give 6 x 30 = 180 MHz,
    // exactly the window end, so testing the disabled path would wrongly let this case through.
    runPredefined(outside, 160000000.0, 180000000.0);
    PredefinedCase inside = outside;
    inside.name = "transmit clock inside";
    inside.status = 0;
    inside.chain[kTx1] = kRatio6;
    // The upper end now equals the transmit clock, and nothing else about the request has changed,
    // so the window alone decides between the two cases.
    runPredefined(inside, 160000000.0, 184320000.0);
}

TEST(PredefinedLookup, UnknownKeysPrintAndStop)
{
    // makeObject leaves debug off here, so these messages do not depend on it, unlike the line
    // that reports a stock profile.
    Clocking c = makeObject(true, true, false, false);
    const Paths p = channel1Only(30720000, 30720000, 18000000, 18000000);
    PathChains out;
    double ripple[4];
    double status = 0;
    {
        const double lowIf[2] = {3, 3}, rxW[2] = {2, 2}, txW[2] = {2, 2};
        testing::internal::CaptureStdout();
        Clocking_LookupPredefinedClocks(c, p.rate, p.bw, lowIf, rxW, txW, out, ripple, status);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unknown WBLPF/HB22 or LIF/VLIF configuration selected\n");
        EXPECT_EQ(status, -7);
    }
    {
        // The receive keys are known this time, so the transmit key alone stops the lookup. Both
        // directions share status -7, and the text tells them apart.
        const double lowIf[2] = {0, 0}, rxW[2] = {2, 2}, txW[2] = {3, 2};
        testing::internal::CaptureStdout();
        Clocking_LookupPredefinedClocks(c, p.rate, p.bw, lowIf, rxW, txW, out, ripple, status);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unknown TX WBLPF/HB22 configuration selected\n");
        EXPECT_EQ(status, -7);
    }
    // The two blocks share out and ripple, so this loop sees what the second call left: a refused
    // key still has to clear the outputs and not leave them as they were.
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(chainOf(out.chain[q]), kZero);
        EXPECT_EQ(ripple[q], -1.0);
    }
}

TEST(PredefinedImport, KeysSelectTheirTables)
{
    struct RxCase {
        double lowIf, wblpf;
        int hb56Row60;  // 6 in t9, 5 in t10 and t11
    };
    // The nine pairs cover both keys over 0, 1 and 2. Half-band 6 comes with lowIfMode 2, whatever
    // the value of wblpf. hb56 counts from 0, so row 60 is entry 59.
    const RxCase rx[] = {{2, 1, 6}, {1, 0, 5}, {2, 0, 6}, {0, 1, 5}, {0, 2, 5},
                         {1, 1, 5}, {1, 2, 5}, {2, 2, 6}, {0, 0, 5}};
    for (const RxCase& k : rx) {
        PredefinedRxConfig cfg;
        ASSERT_EQ(Clocking_import_rx_config(k.lowIf, k.wblpf, cfg), 0.0);
        // The configuration must carry the keys it was asked for. They separate pairs that the
        // other two checks cannot, since the first rate is the same for all nine and hb56 takes
        // just two values.
        EXPECT_EQ(cfg.lowIfMode, k.lowIf);
        EXPECT_EQ(cfg.wblpfSelect, k.wblpf);
        EXPECT_EQ(cfg.hb56[59], k.hb56Row60);
        EXPECT_EQ(cfg.rate[0], 60000000);
    }
    PredefinedTxConfig tx;
    // The same record was loaded with key 1 just before, so this import has to replace it. The
    // first rate tells the tables apart: 45 MHz for key 1 and 60 MHz for key 0.
    ASSERT_EQ(Clocking_import_tx_config(1, tx), 0.0);
    EXPECT_EQ(tx.rate[0], 45000000);
    ASSERT_EQ(Clocking_import_tx_config(0, tx), 0.0);
    EXPECT_EQ(tx.rate[0], 60000000);
    PredefinedRxConfig cfg;
    testing::internal::CaptureStdout();
    // The return value is 0 for success and 1 for an unknown key. NaN equals no key and 0.5 is not
    // rounded to one, so each call prints its message, and the capture holds the two in call
    // order.
    EXPECT_EQ(Clocking_import_rx_config(NAN, 2, cfg), 1.0);
    EXPECT_EQ(Clocking_import_tx_config(0.5, tx), 1.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unknown WBLPF/HB22 or LIF/VLIF configuration selected\nUnknown TX WBLPF/HB22 configuration selected\n");
}

namespace {

MimoSearchInput mimoInput(const Paths& p, std::uint8_t fm1 = 0, std::uint8_t fm2 = 0)
{
    // Value initialisation leaves lowIfMode and isResponseIgnored at 0. memcpy takes its size from
    // the destination, so Paths must hold elements of the same number and type as the request.
    MimoSearchInput in{};
    std::memcpy(in.rate, p.rate, sizeof in.rate);
    std::memcpy(in.bandwidth, p.bw, sizeof in.bandwidth);
    in.isDirectFmFsk[0] = fm1;
    in.isDirectFmFsk[1] = fm2;
    for (int ch = 0; ch < 2; ++ch) {
        in.rxWblpfSelect[ch] = 2;
        in.txWblpfSelect[ch] = 2;
    }
    return in;
}

}  // namespace

TEST(TwoChannelSearch, LookupStages)
{
    struct Case {
        const char* name;
        bool en[4];
        Paths p;
        std::uint8_t fm[2];
        bool extended;
        double status;
        double ripple;  // of receive 1 and transmit 1
        Chain rx1;
    };
    // The stock tables come first, and the predefined ones follow only with useExtendedLookup set.
    // The ripple shows how far a failed request got: 1000000 is the start value, while -1 comes
    // from the predefined lookup. Direct FM/FSK on an enabled transmit path gives up with -5
    // before that lookup, so its ripple stays at the start value.
    const Case cases[] = {
        {"stock", {1, 1, 0, 0}, channel1Only(61440000, 61440000, 40000000, 40000000), {0, 0}, true, 0, -1, kRatio3},
        {"predefined", {1, 1, 0, 0}, channel1Only(7500000, 7500000, 5000000, 5000000), {0, 0}, true, 0, -1, kRow5},
        {"predefined failure", {1, 1, 0, 0}, channel1Only(61440000, 61440000, 40000001, 40000000), {0, 0}, true, -2,
         -1, kZero},
        {"stock failure without the extended lookup", {1, 1, 0, 0},
         channel1Only(7500000, 7500000, 5000000, 5000000), {0, 0}, false, -2, 1000000, kZero},
        {"enabled direct FM/FSK transmit path", {1, 1, 0, 0}, channel1Only(5000000, 5000000, 3000000, 3000000),
         {1, 1}, true, -5, 1000000, kZero},
        {"channel 2 transmit direct FM/FSK", {1, 1, 0, 1},
         {{5000000, 5000000, 5000000, 5000000}, {3000000, 3000000, 3000000, 3000000}}, {0, 1}, true, -5, 1000000,
         kZero},
        // A disabled transmit path's flag is no reason to give up.
        {"direct FM/FSK flag on a disabled transmit path", {1, 1, 0, 0},
         channel1Only(5000000, 5000000, 3000000, 3000000), {0, 1}, true, 0, -1, kRow61},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Clocking c = makeObject(k.en[0], k.en[1], k.en[2], k.en[3]);
        c.useExtendedLookup = k.extended;
        // With this flag a failed lookup is not followed by a modelled search, so bestMimoRipple
        // keeps its start value in each case, found or not.
        c.isLookupOnly = true;
        const MimoSearchInput in = mimoInput(k.p, k.fm[0], k.fm[1]);
        MimoSearchResult out;
        Clocking_CalculateClocksMIMO(c, in, out);
        EXPECT_EQ(out.status, k.status);
        EXPECT_EQ(out.ripple[kRx1], k.ripple);
        EXPECT_EQ(out.ripple[kTx1], k.ripple);
        EXPECT_EQ(chainOf(out.paths.chain[kRx1]), k.rx1);
        EXPECT_EQ(out.bestMimoRipple, 1000000.0);
        // A row from the tables comes without a modelled bandwidth, which the estimates mark with
        // -1. After a failure they are 0, so they cannot be mistaken for those of a found row.
        const double estimate = k.status == 0 ? -1.0 : 0.0;
        EXPECT_EQ(out.maxRxEstimate, estimate);
        EXPECT_EQ(out.maxTxEstimate, estimate);
    }
}

TEST(TwoChannelSearch, DirectLookupDebugLine)
{
    for (bool debug : {false, true}) {
        Clocking c = makeObject(true, true, false, false, debug);
        c.useExtendedLookup = true;
        c.isLookupOnly = true;
        // 5 MHz is served by predefined row 61, at 5 x 32 = 160 MHz, and not by a stock row. The
        // expected line therefore names the direct solution, and since the whole output is
        // compared, the stock line may not appear beside it.
        const MimoSearchInput in = mimoInput(channel1Only(5000000, 5000000, 3000000, 3000000));
        MimoSearchResult out;
        testing::internal::CaptureStdout();
        Clocking_CalculateClocksMIMO(c, in, out);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), debug ? "Using Direct lookup solution (Custom)\n" : "");
        EXPECT_EQ(out.status, 0);
    }
}
