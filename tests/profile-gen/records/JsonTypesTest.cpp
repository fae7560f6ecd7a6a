/*
 * Checks the insertion-ordered map behind OrderedJson, the conversion from SortedJson, and the
 * helpers that read and write record fields. The map tests come first, because the key order they
 * establish is what the JSON dumps rely on. The reading tests mostly parse text as SortedJson,
 * convert it to OrderedJson and read one key into a field preset to a marker value. That marker
 * shows whether a failed or skipped read left the field alone. The tests share no state, only the
 * small helpers and the record type defined between them.
 */
#include "talvik/JsonTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace Corvane::Talvik::Native;

namespace {

using StringMap = fifo_map<std::string, int>;
using Compare = fifo_map_compare<std::string>;

std::vector<std::string> keysOf(const StringMap& m)
{
    // Collects the keys in iteration order, which is the property under test, so the result must
    // not be sorted.
    std::vector<std::string> keys;
    for (const auto& e : m)
        keys.push_back(e.first);
    return keys;
}

std::vector<std::string> keysOf(const OrderedJson& j)
{
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

using Keys = std::vector<std::string>;

// --- fifo_map and its comparator -------------------------------------------

TEST(FifoMapCompare, StampsAreFirstComeAndNeverReused)
{
    // The stamps live in a table outside the comparator, which holds only a pointer to it, so the
    // table has to outlive the comparator. The counter for the next stamp belongs to the
    // comparator itself.
    Compare::key_table table;
    Compare cmp(&table);
    cmp.add_key("x");
    cmp.add_key("y");
    cmp.add_key("x"); // keeps stamp 1, uses up stamp 3
    EXPECT_EQ(table.at("x"), 1u);
    EXPECT_EQ(table.at("y"), 2u);
    EXPECT_EQ(cmp.next_stamp(), 4u);
    cmp.add_key("z");
    EXPECT_EQ(table.at("z"), 4u);

    // Order follows the stamps, not the text of the keys, and a key is not less than itself, as a
    // strict weak ordering requires.
    EXPECT_TRUE(cmp("x", "y"));
    EXPECT_FALSE(cmp("y", "x"));
    EXPECT_FALSE(cmp("x", "x"));
    // A key without stamp orders after every stamped key.
    EXPECT_FALSE(cmp("unknown", "x"));
    EXPECT_TRUE(cmp("z", "unknown"));
    EXPECT_FALSE(cmp("unknown", "other"));

    // A second comparator on the same table counts from its own start value, so "w" gets 10
    // although the first comparator would give 5 next.
    Compare startsLater(&table, 10);
    startsLater.add_key("w");
    EXPECT_EQ(table.at("w"), 10u);
}

TEST(FifoMap, EmplaceKeepsFirstValueAndPlace)
{
    StringMap m;
    EXPECT_TRUE(m.emplace("x", 1).second);
    EXPECT_TRUE(m.emplace("y", 2).second);
    const auto again = m.emplace("x", 3);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, 1);
    EXPECT_EQ(m.size(), 2u);
    // The rejected emplace of "x" used up stamp 3, so "z" gets 4. Gaps in the stamps do no harm,
    // since only their order counts.
    EXPECT_EQ(m.key_comp().next_stamp(), 4u);
    m.emplace("z", 4);
    EXPECT_EQ(keysOf(m), (Keys{"x", "y", "z"}));

    EXPECT_FALSE(m.insert(std::make_pair(std::string("y"), 9)).second);
    EXPECT_EQ(m.at("y"), 2);
}

TEST(FifoMap, ClearKeepsStampCounter)
{
    StringMap m;
    m.emplace("a", 1);
    m.emplace("b", 2);
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.count("a"), 0u);
    // Two keys took stamps 1 and 2. Clearing removes the entries but does not turn the counter
    // back, so "q" gets stamp 3.
    EXPECT_EQ(m.key_comp().next_stamp(), 3u);
    m.emplace("q", 1);
    EXPECT_EQ(m.key_comp().next_stamp(), 4u);
    EXPECT_EQ(keysOf(m), (Keys{"q"}));
}

TEST(FifoMap, LookupOfUnknownKey)
{
    StringMap empty;
    EXPECT_EQ(empty.count("k"), 0u);
    // Unlike operator[] on a standard map, at does not insert a missing key but throws.
    EXPECT_THROW(empty.at("k"), std::out_of_range);

    StringMap m;
    m.emplace("a", 1);
    EXPECT_EQ(m.count("k"), 0u);
    // An unstamped key orders after the stamped ones, so the search runs past "a" and finishes at
    // end().
    EXPECT_EQ(m.find("k"), m.end());
    EXPECT_THROW(m.at("k"), std::out_of_range);

    OrderedJson j = {{"a", 1}};
    try
    {
        (void)j.at("k");
        FAIL() << "no exception";
    }
    catch (const OrderedJson::out_of_range& e)
    {
        // 403 is the library's number for a key that is not found.
        EXPECT_EQ(e.id, 403);
    }
}

TEST(FifoMap, CopyIsIndependent)
{
    StringMap source;
    source.emplace("c", 1);
    source.emplace("a", 2);
    source.emplace("b", 3);
    // The comparator refers to its stamp table by pointer, so the copy needs a table of its own.
    // With a shared one, a key added to either map would also be stamped for the other.
    StringMap copy(source);
    EXPECT_EQ(keysOf(copy), (Keys{"c", "a", "b"}));
    EXPECT_EQ(copy.key_comp().next_stamp(), source.key_comp().next_stamp());

    copy.emplace("d", 4);
    copy.at("a") = 20;
    EXPECT_EQ(keysOf(source), (Keys{"c", "a", "b"}));
    EXPECT_EQ(source.at("a"), 2);
    EXPECT_EQ(source.count("d"), 0u);
    EXPECT_EQ(keysOf(copy), (Keys{"c", "a", "b", "d"}));

    // The source's later stamps do not leak into the copy either.
    source.emplace("e", 5);
    EXPECT_EQ(copy.count("e"), 0u);

    StringMap assigned;
    assigned.emplace("zz", 0);
    // Assignment drops the earlier "zz" and takes over the order of the source. The counter has to
    // follow too, or "f" below could receive a stamp already in use and not land at the end.
    assigned = source;
    EXPECT_EQ(keysOf(assigned), (Keys{"c", "a", "b", "e"}));
    assigned.emplace("f", 6);
    EXPECT_EQ(keysOf(assigned).back(), "f");
    EXPECT_EQ(source.count("f"), 0u);
}

TEST(FifoMap, RangeConstructorKeepsRangeOrder)
{
    const std::vector<std::pair<std::string, int>> pairs = {{"m", 1}, {"b", 2}, {"m", 3}, {"a", 4}};
    StringMap m(pairs.begin(), pairs.end());
    EXPECT_EQ(keysOf(m), (Keys{"m", "b", "a"}));
    // The second "m" in the range is ignored, so both the place and the value 1 of the first one
    // stay.
    EXPECT_EQ(m.at("m"), 1);
}

// --- the two value types ----------------------------------------------------

TEST(OrderedJson, WritingOrderIsKeptSortedValueSortsKeys)
{
    OrderedJson ordered = {{"b", 1}, {"a", 2}};
    SortedJson sorted = {{"b", 1}, {"a", 2}};
    EXPECT_EQ(ordered.dump(), R"({"b":1,"a":2})");
    EXPECT_EQ(sorted.dump(), R"({"a":2,"b":1})");

    // A key added through operator[] goes to the end, although "0" would sort before the letters.
    ordered["0"] = 3;
    EXPECT_EQ(keysOf(ordered), (Keys{"b", "a", "0"}));
    EXPECT_EQ(ordered.dump(2), "{\n  \"b\": 1,\n  \"a\": 2,\n  \"0\": 3\n}");
}

TEST(OrderedJson, ConversionFromSortedIsDeepAndKeepsNumberKinds)
{
    const SortedJson parsed = SortedJson::parse(R"({"b": 1, "a": {"z": [-1, 2.5, {"y": 0, "x": true}]}, "B": null})");
    const OrderedJson ordered = parsed;
    // The source has already sorted its keys, so the order "b", "a", "B" of the text is gone.
    // Comparison is by character code, which puts upper-case "B" before "a".
    EXPECT_EQ(keysOf(ordered), (Keys{"B", "a", "b"}));
    EXPECT_TRUE(ordered["b"].is_number_unsigned());
    const OrderedJson& z = ordered["a"]["z"];
    // A negative number is stored as signed and a plain one as unsigned; the conversion must not
    // merge the two kinds.
    EXPECT_TRUE(z[0].is_number_integer() && !z[0].is_number_unsigned());
    EXPECT_TRUE(z[1].is_number_float());
    // The nested object comes out sorted as well, which shows that the conversion goes down
    // through arrays and objects.
    EXPECT_EQ(keysOf(z[2]), (Keys{"x", "y"}));
    EXPECT_TRUE(ordered["B"].is_null());
    EXPECT_EQ(ordered.dump(), parsed.dump());
}

// --- reading helpers --------------------------------------------------------

enum TestEnum : std::uint32_t {};

template <class T>
T readFrom(const char* text)
{
    // The text is placed unquoted as the value of "k", so it has to be valid JSON by itself; a
    // string needs its own quotes.
    const OrderedJson doc = SortedJson::parse(std::string("{\"k\": ") + text + "}");
    T field{};
    readKey(doc, "k", field);
    return field;
}

TEST(ReadKey, IntegerConversionsCutToWidth)
{
    // Whole numbers keep only their low bits: 300 - 256 = 44, and 40000 - 65536 = -25536 as a
    // signed 16-bit value. Fractions are cut toward zero instead, so -2.9 gives -2.
    EXPECT_EQ(readFrom<std::uint8_t>("300"), 44);
    EXPECT_EQ(readFrom<std::int16_t>("40000"), -25536);
    EXPECT_EQ(readFrom<std::uint32_t>("2.9"), 2u);
    EXPECT_EQ(readFrom<std::int32_t>("-2.9"), -2);
    EXPECT_EQ(readFrom<std::uint8_t>("-0.5"), 0); // truncates to 0, which fits
    EXPECT_EQ(readFrom<std::uint16_t>("true"), 1);
    EXPECT_EQ(readFrom<std::uint16_t>("false"), 0);
    EXPECT_EQ(readFrom<std::uint32_t>("-1"), 4294967295u);
    EXPECT_EQ(readFrom<TestEnum>("7"), TestEnum(7));
    // The fraction is dropped before the range is checked, so this value becomes 4294967295, the
    // largest that fits.
    EXPECT_EQ(readFrom<TestEnum>("4294967295.5"), TestEnum(4294967295u));
    EXPECT_EQ(readFrom<bool>("true"), true);
}

struct TypeErrorCase
{
    const char* text;
    // Selects which of the three target variables the test reads into.
    int field; // 0 bool, 1 enum, 2 u8
    int id;
};

TEST(ReadKey, WrongJsonTypeRaisesTypeError)
{
    // A bool accepts neither a number nor null, and an enum does not accept true, although a plain
    // integer field reads true as 1. 302 is the library's number for a wrong type.
    const TypeErrorCase cases[] = {
        {"1", 0, 302}, {"\"true\"", 0, 302}, {"null", 0, 302},  {"true", 1, 302},
        {"\"1\"", 1, 302}, {"[1]", 1, 302}, {"{}", 2, 302}, {"\"x\"", 2, 302},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const OrderedJson doc = SortedJson::parse(std::string("{\"k\": ") + c.text + "}");
        bool b = false;
        TestEnum e{};
        std::uint8_t u = 5;
        try
        {
            if (c.field == 0)
                readKey(doc, "k", b);
            else if (c.field == 1)
                readKey(doc, "k", e);
            else
                readKey(doc, "k", u);
            ADD_FAILURE() << "no exception";
        }
        catch (const OrderedJson::type_error& ex)
        {
            EXPECT_EQ(ex.id, c.id);
        }
        // The integer target keeps its preset 5, also in the rows where it is the one being read.
        EXPECT_EQ(u, 5);
    }
}

TEST(ReadKey, FloatThatDoesNotFitIsRejectedNamingTheKey)
{
    struct Case
    {
        const char* text;
        int field; // 0 u8, 1 i16, 2 u32, 3 enum
    };
    // Floats are checked against the range of the target where whole numbers are cut: -1.0 is
    // rejected for an unsigned field, while -1 without a fraction wraps. For the enum, -1.5
    // truncates to -1 and is still below the range.
    const Case cases[] = {{"256.0", 0}, {"-1.0", 0}, {"32768.0", 1}, {"-32769.0", 1},
                          {"4294967296.0", 2}, {"1e300", 2}, {"-1.5", 3}, {"5e9", 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const OrderedJson doc = SortedJson::parse(std::string("{\"someField\": ") + c.text + "}");
        std::uint8_t u8 = 1;
        std::int16_t i16 = 1;
        std::uint32_t u32 = 1;
        TestEnum e = TestEnum(1);
        try
        {
            switch (c.field)
            {
            case 0: readKey(doc, "someField", u8); break;
            case 1: readKey(doc, "someField", i16); break;
            case 2: readKey(doc, "someField", u32); break;
            default: readKey(doc, "someField", e); break;
            }
            ADD_FAILURE() << "no exception";
        }
        catch (const OrderedJson::out_of_range& ex)
        {
            EXPECT_EQ(ex.id, kJsonNumberOverflowId);
            EXPECT_NE(std::string(ex.what()).find("someField"), std::string::npos) << ex.what();
        }
        // A rejected number must not reach its target, and the variables that were not read serve
        // as a control.
        EXPECT_EQ(u8, 1);
        EXPECT_EQ(i16, 1);
        EXPECT_EQ(u32, 1u);
        EXPECT_EQ(e, TestEnum(1));
    }

    // Limits themselves fit.
    EXPECT_EQ(readFrom<std::uint8_t>("255.9"), 255);
    EXPECT_EQ(readFrom<std::int16_t>("-32768.9"), -32768);

    // Not-a-number cannot come from text but can sit in a value.
    OrderedJson nan = {{"k", std::numeric_limits<double>::quiet_NaN()}};
    std::int32_t i = 0;
    EXPECT_THROW(readKey(nan, "k", i), OrderedJson::out_of_range);
}

TEST(ReadKey, NonObjectSourceAndAbsentKeyReadNothing)
{
    // An absent key is not an error: the helper returns false and the field keeps its value. The
    // same holds when the source is not an object, even for the string "k", which equals the key
    // looked for.
    for (const char* text : {"[1, 2]", "3", "null", "\"k\"", "{\"other\": 1}"})
    {
        SCOPED_TRACE(text);
        const OrderedJson doc = SortedJson::parse(text);
        std::uint32_t field = 77;
        EXPECT_FALSE(readKey(doc, "k", field));
        EXPECT_EQ(field, 77u);
    }
}

TEST(ReadArray, FixedLengthArrays)
{
    {
        std::uint32_t a[4] = {9, 9, 9, 9};
        const OrderedJson doc = SortedJson::parse(R"({"a": [1, 2]})");
        try
        {
            // Two elements cannot fill four places, so the access to index 2 fails with the
            // library's number 401. The elements already read stay in the array, and the rest keep
            // their old values.
            readKey(doc, "a", a);
            FAIL() << "no exception";
        }
        catch (const OrderedJson::out_of_range& ex)
        {
            EXPECT_EQ(ex.id, 401);
            EXPECT_NE(std::string(ex.what()).find("array index 2 "), std::string::npos) << ex.what();
        }
        EXPECT_EQ(a[0], 1u);
        EXPECT_EQ(a[1], 2u);
        EXPECT_EQ(a[2], 9u);
    }
    {
        std::uint32_t a[4] = {};
        readKey(SortedJson::parse(R"({"a": [1, 2, 3, 4, 5]})"), "a", a);
        // Surplus elements are ignored: the fifth has no place and raises nothing.
        EXPECT_EQ(a[3], 4u);
    }
    {
        // An element of the wrong type fails after the elements before it.
        std::int16_t a[3] = {9, 9, 9};
        EXPECT_THROW(readKey(SortedJson::parse(R"({"a": [1, "x", 3]})"), "a", a), OrderedJson::type_error);
        EXPECT_EQ(a[0], 1);
        EXPECT_EQ(a[1], 9);
    }
    // Device arrays go straight to element access; blueprint arrays demand an
    // array first.
    {
        std::uint8_t a[2] = {5, 5};
        try
        {
            // Element access by index on an object raises 304. With the last argument of
            // readArrayKey set to true, the array check comes first and raises 302 for the same
            // text.
            readKey(SortedJson::parse(R"({"a": {"0": 1}})"), "a", a);
            FAIL() << "no exception";
        }
        catch (const OrderedJson::type_error& ex)
        {
            EXPECT_EQ(ex.id, 304);
        }
        try
        {
            readArrayKey(SortedJson::parse(R"({"a": {"0": 1}})"), "a", a, true);
            FAIL() << "no exception";
        }
        catch (const OrderedJson::type_error& ex)
        {
            EXPECT_EQ(ex.id, 302);
        }
        EXPECT_EQ(a[0], 5);
    }
    {
        std::vector<std::int32_t> taps(3, 0);
        // Pointer and count serve arrays whose length is known only at run time. The elements
        // follow the rules for single numbers, so 3.7 becomes 3.
        EXPECT_TRUE(readArrayKey(SortedJson::parse(R"({"t": [1, -2, 3.7]})"), "t", taps.data(), taps.size(), true));
        EXPECT_EQ(taps, (std::vector<std::int32_t>{1, -2, 3}));
        std::array<std::uint8_t, 2> bytes{};
        EXPECT_TRUE(readArrayKey(SortedJson::parse(R"({"b": [7, 8]})"), "b", bytes));
        EXPECT_EQ(bytes[1], 8);
    }
    {
        // An out-of-range float in an array names the key and the index.
        std::uint8_t a[2] = {};
        try
        {
            // The fraction point matters: 999.0 is rejected as a float, while a whole 999 would be
            // cut to 231.
            readKey(SortedJson::parse(R"({"bytes": [1, 999.0]})"), "bytes", a);
            FAIL() << "no exception";
        }
        catch (const OrderedJson::out_of_range& ex)
        {
            EXPECT_EQ(ex.id, kJsonNumberOverflowId);
            EXPECT_NE(std::string(ex.what()).find("bytes[1]"), std::string::npos) << ex.what();
        }
    }
}

// A small record with hooks, to show that record arrays start each element
// from a fresh zero-filled record while single records are read in place.
struct Pair
{
    std::uint8_t a;
    std::uint8_t b;
};

void to_json(OrderedJson& j, const Pair& p)
{
    // The library finds this hook by argument lookup, so it has to stay in the namespace of the
    // record. The order of the pairs is the order of the written keys.
    j = OrderedJson{{"a", writeValue(p.a)}, {"b", writeValue(p.b)}};
}

void from_json(const OrderedJson& j, Pair& p)
{
    // An absent key leaves the member as it was. What remains in it therefore depends on whether
    // the caller passes an existing record or a fresh one.
    readKey(j, "a", p.a);
    readKey(j, "b", p.b);
}

TEST(ReadArray, RecordElementsStartFresh)
{
    Pair pairs[2] = {{1, 2}, {3, 4}};
    Pair single = {5, 6};
    const OrderedJson doc = SortedJson::parse(R"({"pairs": [{"a": 10}, 7], "single": {"a": 11}})");
    readRecordArrayKey(doc, "pairs", pairs);
    // The single record is read in place, so "b", which the text lacks, keeps its 6.
    readKey(doc, "single", single);
    EXPECT_EQ(pairs[0].a, 10);
    EXPECT_EQ(pairs[0].b, 0); // not the earlier 2
    EXPECT_EQ(pairs[1].a, 0); // a non-object element reads nothing into the fresh record
    EXPECT_EQ(pairs[1].b, 0);
    EXPECT_EQ(single.a, 11);
    EXPECT_EQ(single.b, 6);
    EXPECT_EQ(OrderedJson(single).dump(), R"({"a":11,"b":6})");

    // A failing element is dropped whole; earlier elements keep their new content.
    Pair more[2] = {{1, 2}, {3, 4}};
    // The second element reads "a" as 9 before "b" fails. The 9 must not show in the array, so an
    // element is stored only after its whole record has been read.
    EXPECT_THROW(readKey(SortedJson::parse(R"({"p": [{"b": 8}, {"a": 9, "b": "x"}]})"), "p", more),
                 OrderedJson::type_error);
    EXPECT_EQ(more[0].a, 0);
    EXPECT_EQ(more[0].b, 8);
    EXPECT_EQ(more[1].a, 3);
    EXPECT_EQ(more[1].b, 4);
}

TEST(WriteValue, KindsOfWrittenNumbers)
{
    const std::int16_t signedArray[3] = {-1, 0, 1};
    const OrderedJson a = writeValue(signedArray);
    ASSERT_TRUE(a.is_array());
    ASSERT_EQ(a.size(), 3u);
    // The element type is signed, and -1 must be stored as a signed integer and not wrapped to a
    // large unsigned one.
    EXPECT_TRUE(a[0].is_number_integer() && !a[0].is_number_unsigned());
    EXPECT_EQ(a.dump(), "[-1,0,1]");

    EXPECT_TRUE(writeValue(std::uint8_t(200)).is_number_unsigned());
    EXPECT_TRUE(writeValue(true).is_boolean());
    // 4000000000 is above the signed 32-bit maximum, so an enum written through int would come out
    // negative.
    EXPECT_EQ(writeValue(TestEnum(4000000000u)).dump(), "4000000000");
    EXPECT_FALSE(writeValue(TestEnum(3)).is_number_float());
}

} // namespace
