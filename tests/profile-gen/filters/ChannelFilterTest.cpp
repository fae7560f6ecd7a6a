/*
 * Checks the two coefficient containers, ChannelFilter and PulseShapeFilter, and the lookup tables
 * that return them filled. Initialize checks the length of the list, writes a fixed 128-tap header
 * and copies the list over the first positions. Lookup turns a select into such a filter or
 * throws. The stored sets are recognised by sum and centre tap instead of listing 128 values each,
 * and the template helpers serve both buffer types.
 */
#include "talvik/ChannelFilter.h"
#include "talvik/ErrorHandler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane::Talvik::Native;
using ::testing::EndsWith;

namespace {

// This is 2^23, the value of the single tap in a pass-through filter. The sums of the stored sets
// lie near it; channel select 0, for example, is 7 below.
constexpr int kUnity = 8388608;

// The sum of the taps is the gain at zero frequency. The 0LL start value makes the addition run in
// 64 bits, since a sum of 128 int values can exceed an int.
template <typename Buffer>
long long Sum(const Buffer& b)
{
    return std::accumulate(std::begin(b.coefficients), std::end(b.coefficients), 0LL);
}

// One tap at position 63 only delays the signal by 63 samples. Each position is compared because a
// sum alone would also accept a tap in the wrong place.
template <typename Buffer>
void ExpectPassThrough(const Buffer& b)
{
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(b.coefficients[i], i == 63 ? kUnity : 0) << "position " << i;
    EXPECT_EQ(Sum(b), kUnity);
}

// Runs f, which must throw the broken-contract error with `message`; the
// exception kind is recorded and no message is logged.
template <typename F>
void ExpectBrokenContract(F f, const std::string& message)
{
    // The lists are static and may already hold entries from other tests, so only the growth is
    // checked.
    const auto exceptions = ErrorHandler::exceptions_.size();
    const auto messages = ErrorHandler::messages_.size();
    try {
        f();
        // ADD_FAILURE lets the function go on, so the list sizes are still checked when nothing
        // was thrown; FAIL would return here.
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const std::runtime_error& e) {
        // Only the end is compared, because the exception text has more in front of the message.
        EXPECT_THAT(e.what(), EndsWith(": " + message));
    }
    EXPECT_EQ(ErrorHandler::exceptions_.size(), exceptions + 1);
    EXPECT_EQ(ErrorHandler::messages_.size(), messages);
}

// Consecutive values make a shifted or skipped position visible, which a constant list would hide.
// Ramp(10, 100) gives 100 to 109.
std::vector<int> Ramp(int n, int start)
{
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

}  // namespace

TEST(ChannelFilter, DefaultIsAllZero)
{
    const ChannelFilter c;
    EXPECT_EQ(c.buffer().numCoeff, 0);
    EXPECT_EQ(c.buffer().symmetricSel, 0u);
    EXPECT_EQ(c.buffer().tapsSel, 0u);
    EXPECT_EQ(c.buffer().gainSel, 0u);
    EXPECT_EQ(Sum(c.buffer()), 0);
    // A zero sum could also come from values that cancel, so each position is checked as well.
    for (int v : c.buffer().coefficients)
        EXPECT_EQ(v, 0);

    const PulseShapeFilter p;
    EXPECT_EQ(p.buffer().numCoeff, 0);
    EXPECT_EQ(p.buffer().symmetricSel, 0u);
    EXPECT_EQ(p.buffer().taps, 0);
    EXPECT_EQ(p.buffer().gainSel, 0u);
    for (int v : p.buffer().coefficients)
        EXPECT_EQ(v, 0);
}

TEST(ChannelFilter, InitializeSetsHeaderAndCopiesList)
{
    // The ramp runs from -64 to 63 and so covers negative coefficients too.
    const ChannelFilter c(Ramp(128, -64));
    EXPECT_EQ(c.buffer().numCoeff, 128);
    EXPECT_EQ(c.buffer().symmetricSel, 0u);
    // The channel buffer states its length as the code 3, whereas the pulse shape buffer below
    // stores the tap count 128 itself.
    EXPECT_EQ(c.buffer().tapsSel, 3u);
    EXPECT_EQ(c.buffer().gainSel, 2u);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(c.buffer().coefficients[i], i - 64);

    const PulseShapeFilter p(Ramp(128, -64));
    EXPECT_EQ(p.buffer().numCoeff, 128);
    EXPECT_EQ(p.buffer().symmetricSel, 0u);
    EXPECT_EQ(p.buffer().taps, 128);
    EXPECT_EQ(p.buffer().gainSel, 2u);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(p.buffer().coefficients[i], i - 64);
}

// A short list overwrites only its own positions; the header is still the
// 128-tap one.
TEST(ChannelFilter, ShortListKeepsLaterPositions)
{
    // The filters start full of sevens so that untouched positions stand out: position 9 becomes
    // 109 and position 10 is still 7. Reusing a filter for a shorter list therefore mixes both
    // sets.
    ChannelFilter c(std::vector<int>(128, 7));
    c.Initialize(Ramp(10, 100));
    PulseShapeFilter p(std::vector<int>(128, 7));
    p.Initialize(Ramp(10, 100));
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(c.buffer().coefficients[i], i < 10 ? 100 + i : 7) << i;
        EXPECT_EQ(p.buffer().coefficients[i], i < 10 ? 100 + i : 7) << i;
    }
    EXPECT_EQ(c.buffer().numCoeff, 128);
    EXPECT_EQ(p.buffer().numCoeff, 128);

    // Even an empty list gives a fresh filter the header.
    ChannelFilter e;
    e.Initialize({});
    EXPECT_EQ(e.buffer().numCoeff, 128);
    EXPECT_EQ(e.buffer().tapsSel, 3u);
    // The taps are zero because the filter was just default constructed; the empty list itself
    // clears nothing.
    EXPECT_EQ(Sum(e.buffer()), 0);
}

TEST(ChannelFilter, TooManyCoefficientsThrowAndChangeNothing)
{
    ChannelFilter c(std::vector<int>(128, 7));
    // 129 is one more than fits. The sum stays 7 x 128 = 896, so the length is checked before the
    // first tap is copied.
    ExpectBrokenContract([&] { c.Initialize(std::vector<int>(129, 1)); },
                         "Maximum number of channel filter coefficients is 128");
    EXPECT_EQ(Sum(c.buffer()), 7 * 128);

    PulseShapeFilter p;
    ExpectBrokenContract([&] { p.Initialize(std::vector<int>(129, 1)); }, "Too many coefficients. Max is 128");
    // The count is still 0, which shows that the header is not written before the length check
    // either.
    EXPECT_EQ(p.buffer().numCoeff, 0);
    EXPECT_EQ(Sum(p.buffer()), 0);

    // The constructor that takes a list applies the same limit, so no filter object comes into
    // being.
    ExpectBrokenContract([] { ChannelFilter(std::vector<int>(200, 1)); },
                         "Maximum number of channel filter coefficients is 128");
}

TEST(FiltersLut, PassThroughSelects)
{
    // The last select of each table, 23 here and 4 for pulse shapes, gives the pass-through filter
    // and not one of the sets checked by sum below.
    const ChannelFilter c = ChannelFiltersLut::Lookup(ChannelFilterSelect(23));
    EXPECT_EQ(c.buffer().numCoeff, 128);
    EXPECT_EQ(c.buffer().symmetricSel, 0u);
    EXPECT_EQ(c.buffer().tapsSel, 3u);
    EXPECT_EQ(c.buffer().gainSel, 2u);
    ExpectPassThrough(c.buffer());

    const PulseShapeFilter p = PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect(4));
    EXPECT_EQ(p.buffer().numCoeff, 128);
    EXPECT_EQ(p.buffer().symmetricSel, 0u);
    EXPECT_EQ(p.buffer().taps, 128);
    EXPECT_EQ(p.buffer().gainSel, 2u);
    ExpectPassThrough(p.buffer());
}

// Every select reaches the stored set it names, told apart by its exact sum
// and centre tap; the selects that share a set give identical taps.
TEST(FiltersLut, ChannelSelectMap)
{
    struct Row { int select; long long sum; int centre; };
    const Row rows[] = {
        {0, 8388601, 3674001},  {1, 8388610, 2001178},  {2, 8388190, 4480229},  {3, 8388183, 4882163},
        {4, 8388869, 4391599},  {5, 8388869, 4391599},  {6, 8388869, 4391599},  {7, 8388869, 4391599},
        {8, 8388614, 4099798},  {9, 8388616, 1411374},  {10, 8388613, 2825719}, {11, 8388613, 2825719},
        {12, 8388609, 4254577}, {13, 8388606, 991196},  {14, 8305418, 2344899}, {15, 8299048, 3024823},
        {16, 8120314, 3609412}, {17, 8385310, 319816},  {18, 8395116, 546496},  {19, 8394492, 820851},
        {20, 8383056, 1637380}, {21, 8383030, 2898179}, {22, 8391121, 4198997},
    };
    for (const Row& r : rows) {
        const ChannelFilter f = ChannelFiltersLut::Lookup(ChannelFilterSelect(r.select));
        EXPECT_EQ(Sum(f.buffer()), r.sum) << "select " << r.select;
        EXPECT_EQ(f.buffer().coefficients[63], r.centre) << "select " << r.select;
        EXPECT_EQ(f.buffer().tapsSel, 3u);
    }
    const auto same = [](int a, int b) {
        // Plain auto copies the buffer out of the temporary filter. A reference into that filter
        // would dangle after this statement.
        const auto fa = ChannelFiltersLut::Lookup(ChannelFilterSelect(a)).buffer();
        const auto fb = ChannelFiltersLut::Lookup(ChannelFilterSelect(b)).buffer();
        return std::equal(std::begin(fa.coefficients), std::end(fa.coefficients), std::begin(fb.coefficients));
    };
    // Equal sums and centre taps in the table do not prove equal sets, so all 128 positions are
    // compared for the selects that share one.
    EXPECT_TRUE(same(4, 5));
    EXPECT_TRUE(same(4, 6));
    EXPECT_TRUE(same(4, 7));
    EXPECT_TRUE(same(10, 11));
}

TEST(FiltersLut, PulseSelectMap)
{
    struct Row { int select; long long sum; int centre; };
    const Row rows[] = {
        {0, 8388611, 1771863}, {1, 8388614, 882404}, {2, 8388596, 2265498}, {3, 8388610, 1218646},
    };
    for (const Row& r : rows) {
        const PulseShapeFilter f = PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect(r.select));
        EXPECT_EQ(Sum(f.buffer()), r.sum) << "select " << r.select;
        EXPECT_EQ(f.buffer().coefficients[63], r.centre) << "select " << r.select;
        EXPECT_EQ(f.buffer().taps, 128);
    }
}

TEST(FiltersLut, SelectsOutsideTheTableThrow)
{
    // 24 is the first value past the table, and -1 shows that negative selects are refused too.
    for (int s : {24, -1, 1000}) {
        // A failure inside the helper is reported at the helper's own line, so the trace is needed
        // to tell which select caused it.
        SCOPED_TRACE(s);
        ExpectBrokenContract([s] { ChannelFiltersLut::Lookup(ChannelFilterSelect(s)); },
                             "Unrecognized channel filter select");
    }
    for (int s : {5, -1}) {
        SCOPED_TRACE(s);
        ExpectBrokenContract([s] { PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect(s)); },
                             "Unrecognized pulse shape filter select");
    }
}
