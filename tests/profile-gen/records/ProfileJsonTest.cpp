/*
 * Checks that profile records are written to JSON text and read back exactly as the reader and
 * writer promise. The expected texts come from the key tables, never from the writer under test: a
 * recursive builder walks a record's keys and asks a scalar source for each value, either all zero
 * or varied by a running counter. Reading tests start from a record filled with varied values,
 * read a small document into it, and compare the whole dump with an edited copy of the start
 * image, so a field changed by mistake shows up as well.
 */
#include "talvik/ProfileJson.h"

#include "profile_key_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

using Corvane::Talvik::Native::kJsonNumberOverflowId;
using Corvane::Talvik::Native::OrderedJson;
using Corvane::Talvik::Native::SortedJson;

namespace {

using profile_keys::Kind;

// --- expected texts built from the key tables alone -------------------------

const profile_keys::Record& recordOf(const std::string& type)
{
    // A linear search by exact type name. A name without a table throws instead of returning an
    // empty record, so a misspelled name cannot produce a plausible but wrong expected text.
    for (const auto& r : profile_keys::records())
        if (type == r.type)
            return r;
    throw std::runtime_error("no key table for " + type);
}

using ScalarText = std::function<std::string(Kind)>;

// Two spaces per level, which has to agree with the indent passed to the library in dump().
std::string pad(int depth) { return std::string(2 * depth, ' '); }

// Declared ahead because the builders are mutually recursive: a record prints its values, a value
// prints its elements, and an element may again be a record.
std::string recordText(const std::string& type, int depth, const ScalarText& scalar);

// Only scalar elements draw from the scalar source. A record passes the same source down, so a
// counter behind it keeps running through nested records.
std::string elementText(const profile_keys::Key& key, int depth, const ScalarText& scalar)
{
    return key.kind == profile_keys::RECORD ? recordText(key.record, depth, scalar) : scalar(key.kind);
}

std::string valueText(const profile_keys::Key& key, int depth, const ScalarText& scalar)
{
    // A count of 0 marks a single value, not an empty array. Arrays therefore have a count of at
    // least 1, and an array of one element still gets its brackets.
    if (key.count == 0)
        return elementText(key, depth, scalar);
    // The bracket is not padded because it follows the key on the same line. With count 2 and
    // depth 1, a zero array becomes "[", two lines of four spaces holding "0," and "0", then two
    // spaces and "]".
    std::string text = "[\n";
    for (int i = 0; i < key.count; ++i)
    {
        text += pad(depth + 1) + elementText(key, depth + 1, scalar);
        text += i + 1 < key.count ? ",\n" : "\n";
    }
    return text + pad(depth) + "]";
}

// Pretty-printed with an indent of 2, as the profile text is printed.
std::string recordText(const std::string& type, int depth, const ScalarText& scalar)
{
    // Keys are taken in table order, which fixes both the order of the printed keys and the order
    // in which the scalar source is called.
    const auto& keys = recordOf(type).keys;
    std::string text = "{\n";
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        text += pad(depth + 1) + "\"" + keys[i].name + "\": " + valueText(keys[i], depth + 1, scalar);
        text += i + 1 < keys.size() ? ",\n" : "\n";
    }
    // No newline follows the closing brace, since the caller may still have to add a comma. This
    // also matches the library, whose dump ends at the brace.
    return text + pad(depth) + "}";
}

std::string zeroScalar(Kind kind) { return kind == profile_keys::BOOL ? "false" : "0"; }

// A different value for every scalar in document order, using the whole
// width (and the sign) of each type.
ScalarText distinctScalars()
{
    // The counter lives behind a shared pointer so that copies of the returned function continue
    // one sequence instead of each restarting. A new call of distinctScalars() starts again at 1,
    // which makes the text repeatable.
    auto counter = std::make_shared<unsigned long long>(0);
    return [counter](Kind kind) -> std::string {
        const unsigned long long c = ++*counter;
        switch (kind)
        {
        // Narrow kinds have to repeat: U8 comes round after 256 steps of the counter, and BOOL
        // merely alternates with its parity.
        case profile_keys::U8: return std::to_string(c % 256);
        // The factor is odd, so values taken at different counters repeat only after 65536 steps.
        // Counter 262 gives 65762, which is reduced to 226.
        case profile_keys::U16: return std::to_string((c * 251) % 65536);
        case profile_keys::U32:
        // The large odd factor reaches the upper half of the 32-bit range at once: counter 1 gives
        // 2654435761, more than a signed 32-bit value can hold, and counter 2 gives 1013904226.
        case profile_keys::ENUM32: return std::to_string((c * 2654435761ull) % 4294967296ull);
        case profile_keys::I16:
        {
            const long long v = static_cast<long long>(c % 32768);
            // Odd counters give negative values: 3 becomes -3 while 4 stays 4. The lowest value
            // reached is -32767, so -32768 is covered separately by the sign test.
            return std::to_string(c % 2 ? -v : v);
        }
        case profile_keys::I32:
        {
            // Counter 1 leads to -104729 and counter 2 to 209458, so the values soon need more
            // than 16 bits.
            const long long v = static_cast<long long>(c * 104729 % 2147483648ull);
            return std::to_string(c % 2 ? -v : std::min(v, 2147483647ll));
        }
        case profile_keys::BOOL: return c % 2 ? "true" : "false";
        default: return "0";
        }
    };
}

std::string distinctInitText() { return recordText("cvn_talvik_Init", 0, distinctScalars()); }

// Compares two long texts and reports the first line where they differ.
::testing::AssertionResult sameText(const std::string& actual, const std::string& expected)
{
    // The full comparison decides the result; the line walk below only looks for a place to
    // report. Profile texts are long, so printing both whole would bury the difference.
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::istringstream a(actual), e(expected);
    std::string la, le;
    for (int line = 1;; ++line)
    {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreE = static_cast<bool>(std::getline(e, le));
        // The loop ends at the first differing line or when either text runs out. If the texts
        // differ only in a final newline, both run out together and the message shows <end> on
        // both sides.
        if (!moreA || !moreE || la != le)
            return ::testing::AssertionFailure() << "line " << line << ": got '" << (moreA ? la : "<end>")
                                                 << "', expected '" << (moreE ? le : "<end>") << "'";
    }
}

template <class T>
std::string dump(const T& record)
{
    return OrderedJson(record).dump(2);
}

// The text goes through SortedJson before it becomes an OrderedJson, so the tests built on this
// also show that reading does not rely on the order of keys in the text.
template <class T>
T parse(const std::string& text)
{
    return OrderedJson(SortedJson::parse(text)).get<T>();
}

// Reads `doc` in place into a copy of `start` and returns the copy.
template <class T>
T readInto(const T& start, const std::string& doc)
{
    // Working on a copy leaves the start record available for comparison. An exception loses the
    // copy, so tests that inspect a partly read record call get_to themselves.
    T target = start;
    OrderedJson(SortedJson::parse(doc)).get_to(target);
    return target;
}

// --- writing ----------------------------------------------------------------

TEST(ProfileJson, ZeroRecordGivesExactlyTheKeyTables)
{
    const cvn_talvik_Init init{};
    const std::string text = dump(init);
    EXPECT_TRUE(sameText(text, recordText("cvn_talvik_Init", 0, zeroScalar)));
    // These two checks use literals, so they hold the layout in place even if the table-built text
    // and the written text were to change together. The 16 characters run up to the newline after
    // the opening brace of "clocks".
    EXPECT_EQ(text.substr(0, 16), "{\n  \"clocks\": {\n");
    EXPECT_EQ(text.back(), '}');
}

// A nested record dumped by itself starts at depth 0, so its text must not carry over indentation
// or a key from the parent.
TEST(ProfileJson, NestedRecordsCanBeWrittenOnTheirOwn)
{
    EXPECT_TRUE(sameText(dump(cvn_talvik_PfirBuffer{}), recordText("cvn_talvik_PfirBuffer", 0, zeroScalar)));
    EXPECT_TRUE(sameText(dump(cvn_talvik_SsiConfig{}), recordText("cvn_talvik_SsiConfig", 0, zeroScalar)));
}

TEST(ProfileJson, DistinctValuesSurviveTextRecordTextRecordText)
{
    // With varied values, a dropped field or two exchanged fields nearly always change the text,
    // which an all-zero record could not reveal. The second round trip starts from the written
    // text instead of the table-built one.
    const std::string text = distinctInitText();
    const cvn_talvik_Init first = parse<cvn_talvik_Init>(text);
    const std::string firstText = dump(first);
    EXPECT_TRUE(sameText(firstText, text));
    const cvn_talvik_Init second = parse<cvn_talvik_Init>(firstText);
    EXPECT_TRUE(sameText(dump(second), firstText));
}

TEST(ProfileJson, SignedFieldsKeepTheirSign)
{
    cvn_talvik_Init init{};
    init.rx.rxChannelCfg[0].profile.rxOffsetLo_kHz = -1;
    init.tx.txProfile[1].txPeakLoopBackPower = -30;
    init.rx.rxChannelCfg[7].profile.rxDpProfile.rxSincHBTop.gainComp9GainI[5] = -32768;
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
    // so negating that literal would use a wider type.
    init.pfirBuffer.pfirRxMagCompNb[1].coefficients[12] = -2147483647 - 1;
    // The value is const, so indexing it cannot insert keys; the keys along each path below must
    // exist in the written output.
    const OrderedJson j = init;
    EXPECT_EQ(j["rx"]["rxChannelCfg"][0]["profile"]["rxOffsetLo_kHz"].dump(), "-1");
    EXPECT_EQ(j["tx"]["txProfile"][1]["txPeakLoopBackPower"].dump(), "-30");
    EXPECT_EQ(j["rx"]["rxChannelCfg"][7]["profile"]["rxDpProfile"]["rxSincHBTop"]["gainComp9GainI"][5].dump(),
              "-32768");
    EXPECT_EQ(j["pfirBuffer"]["pfirRxMagCompNb"][1]["coefficients"][12].dump(), "-2147483648");
    EXPECT_EQ(parse<cvn_talvik_Init>(j.dump()).tx.txProfile[1].txPeakLoopBackPower, -30);
}

// --- reading: absent, extra and unknown keys ---------------------------------

// Expected images are edited in the JSON library's own insertion-ordered
// value, parsed from the texts built from the key tables.
using Image = nlohmann::ordered_json;

struct PatchCase
{
    const char* name;
    // A null pointer selects the 130-coefficient document, which is assembled at run time and so
    // cannot be a literal in the table.
    const char* doc;
    std::function<void(Image&)> expect; // edits the start image into the expected one
};

// Serves as the expected image of a record array element, because such elements are read into a
// zeroed record and not on top of the old one.
Image zeroImage(const char* type) { return Image::parse(recordText(type, 0, zeroScalar)); }

// Absent keys, unknown keys and non-objects where a record is expected leave the target as it was,
// without an error. Single nested records are merged in place, while elements of record arrays are
// replaced whole.
TEST(ProfileJson, ReadingChangesOnlyWhatTheDocumentHolds)
{
    const std::string startText = distinctInitText();
    const cvn_talvik_Init start = parse<cvn_talvik_Init>(startText);
    using Ptr = Image::json_pointer;

    const PatchCase cases[] = {
        {"empty object", "{}", [](Image&) {}},
        {"top-level array", "[1, 2]", [](Image&) {}},
        {"top-level null", "null", [](Image&) {}},
        {"only clocks, unknown keys ignored",
         R"({"clocks": {"deviceClock_kHz": 5, "noSuchKey": 1}, "noSuchTop": {}})",
         [](Image& e) { e[Ptr("/clocks/deviceClock_kHz")] = 5; }},
        {"rx without channel entries", R"({"rx": {"rxInitChannelMask": 3}})",
         [](Image& e) { e[Ptr("/rx/rxInitChannelMask")] = 3; }},
        {"rx not an object", R"({"rx": 5, "tx": [], "sysConfig": "x", "pfirBuffer": null})", [](Image&) {}},
        {"tx without profiles", R"({"tx": {"txInitChannelMask": 12}})",
         [](Image& e) { e[Ptr("/tx/txInitChannelMask")] = 12; }},
        {"nested records that are not objects", R"({"sysConfig": {"pllModulus": 5},
            "pfirBuffer": {"pfirRxWbNbChFilterCoeff_B": 1, "pfirTxMagComp2": []}})",
         [](Image&) {}},
        {"longer arrays use their first elements",
         R"({"sysConfig": {"pllModulus": {"modulus": [1, 2, 3, 4, 5, 6, 7], "dmModulus": [8, 9, 10]}}})",
         [](Image& e) {
             // The document offers seven moduli and three dmModulus values, but the fields hold
             // five and two. The surplus is ignored without an error.
             e[Ptr("/sysConfig/pllModulus/modulus")] = {1, 2, 3, 4, 5};
             e[Ptr("/sysConfig/pllModulus/dmModulus")] = {8, 9};
         }},
        {"130 coefficients in a bank", nullptr,
         [](Image& e) {
             // Elements 0 to 127 receive -64 to 63. The last two of the 130 numbers, 64 and 65,
             // have no place in the bank and are dropped.
             for (int i = 0; i < 128; ++i)
                 e[Ptr("/pfirBuffer/pfirRxWbNbChFilterCoeff_A/coefficients")][i] = i - 64;
         }},
        {"record array elements start from zero", R"({"tx": {"txProfile": [{"txInputRate_Hz": 1}, {"txSsiConfig": 3}, {"x": 1}]},
            "pfirBuffer": {"pfirRxNbPulShp": [{"taps": 128}, 0]}})",
         [](Image& e) {
             // Only the named key is set and the rest of the element becomes zero, even though the
             // start record held other values. An element with a non-object inside it, or one that
             // is itself the number 0, still replaces the old element with zeros.
             Image p0 = zeroImage("cvn_talvik_TxProfile");
             p0["txInputRate_Hz"] = 1;
             e[Ptr("/tx/txProfile/0")] = p0;
             e[Ptr("/tx/txProfile/1")] = zeroImage("cvn_talvik_TxProfile");
             Image b0 = zeroImage("cvn_talvik_PfirPulseBuffer_t");
             b0["taps"] = 128;
             e[Ptr("/pfirBuffer/pfirRxNbPulShp/0")] = b0;
             e[Ptr("/pfirBuffer/pfirRxNbPulShp/1")] = zeroImage("cvn_talvik_PfirPulseBuffer_t");
         }},
    };

    std::string coefficients130 = R"({"pfirBuffer": {"pfirRxWbNbChFilterCoeff_A": {"coefficients": [)";
    // The last number is followed by the closing bracket and the three closing braces that match
    // the opening text above.
    for (int i = 0; i < 130; ++i)
        coefficients130 += std::to_string(i - 64) + (i < 129 ? "," : "]}}}");

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Parsed anew for each case, so the edits of one case do not reach the next.
        Image expected = Image::parse(startText);
        c.expect(expected);
        const cvn_talvik_Init result = readInto(start, c.doc ? c.doc : coefficients130);
        EXPECT_TRUE(sameText(dump(result), expected.dump(2)));
    }
}

// The key is spelled with "HB" although the record type is spelled with "Hb". The "Hb" spelling
// counts as an unknown key and is ignored, so a wrong spelling in the reader would lose the data
// without any error.
TEST(ProfileJson, KeyOfTheSincRecordIsCaseSensitive)
{
    const cvn_talvik_RxDpProfile start = parse<cvn_talvik_RxDpProfile>(
        recordText("cvn_talvik_RxDpProfile", 0, distinctScalars()));
    const auto unchanged = readInto(start, R"({"rxSincHbTop": {"sincMux": 1}})");
    EXPECT_TRUE(sameText(dump(unchanged), dump(start)));
    const auto changed = readInto(start, R"({"rxSincHBTop": {"sincMux": 1}})");
    EXPECT_EQ(changed.rxSincHBTop.sincMux, cvn_talvik_RxSincMux5Output(1));
    EXPECT_EQ(changed.rxSincHBTop.hbMux, start.rxSincHBTop.hbMux);
}

// --- reading: conversions ----------------------------------------------------

TEST(ProfileJson, NumbersAreCastToTheFieldWidth)
{
    // Integers are reduced to the field width: 65537 is 65536 + 1 and leaves 1. Fractions are cut
    // off, so 3.9 gives 3 and 750.9 gives 750, and the fields given true here store 1.
    const auto clocks = parse<cvn_talvik_ClockSettings>(
        R"({"armPowerSavingClkDiv": 65537, "rx1LoSelect": 2.0, "padRefClkDrv": true, "refClockOutEnable": true})");
    EXPECT_EQ(clocks.armPowerSavingClkDiv, 1);
    EXPECT_EQ(clocks.rx1LoSelect, cvn_talvik_LoSel(2));
    EXPECT_EQ(clocks.padRefClkDrv, 1);
    EXPECT_TRUE(clocks.refClockOutEnable);

    const auto profile = parse<cvn_talvik_RxProfile>(R"({"channelType": 3.9, "rxOutputRate_Hz": true})");
    EXPECT_EQ(profile.channelType, 3u);
    EXPECT_EQ(profile.rxOutputRate_Hz, 1u);

    // 257 is 256 + 1, so an 8-bit field keeps 1.
    const auto ssi = parse<cvn_talvik_SsiConfig>(R"({"lsbFirst": 257, "qFirst": true, "numLaneSel": 2.7})");
    EXPECT_EQ(ssi.lsbFirst, 1);
    EXPECT_EQ(ssi.qFirst, 1);
    EXPECT_EQ(ssi.numLaneSel, cvn_talvik_SsiNumLane(2));

    const auto sys = parse<cvn_talvik_DeviceSysConfig>(R"({"fhModeOn": true, "pllLockTime_us": 750.9})");
    EXPECT_EQ(sys.fhModeOn, 1);
    EXPECT_EQ(sys.pllLockTime_us, 750);
}

struct ErrorCase
{
    const char* doc;
    bool typeError; // else out of range
    // Compared in addition to the exception class, because one class covers several ids: both 302
    // and 304 are type errors.
    int id;
    const char* path; // named at the end of the message
};

bool endsWithPath(const std::string& what, const std::string& path)
{
    const std::string tail = " (at key " + path + ")";
    // The length test must come first. For a shorter message the unsigned subtraction would wrap
    // to a huge position and compare would throw.
    return what.size() >= tail.size() && what.compare(what.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ProfileJson, WrongTypesAndUnfitNumbersRaiseTheLibraryErrors)
{
    // A wrong scalar gives 302, while a non-array where an array is expected gives 304. Unlike the
    // fields in the cast test, clkPllHsDiv, outputSignaling and adcType refuse true. Oversized
    // integers are reduced, but floating-point numbers outside the range raise an error: 5e9
    // exceeds 4294967295 and 3e9 exceeds 2147483647.
    const ErrorCase cases[] = {
        {R"({"clocks": {"refClockOutEnable": 1}})", true, 302, "clocks.refClockOutEnable"},
        {R"({"clocks": {"clkPllHsDiv": true}})", true, 302, "clocks.clkPllHsDiv"},
        {R"({"clocks": {"deviceClock_kHz": "38400"}})", true, 302, "clocks.deviceClock_kHz"},
        {R"({"sysConfig": {"warmBootEnable": 0}})", true, 302, "sysConfig.warmBootEnable"},
        {R"({"sysConfig": {"pllModulus": {"modulus": "x"}}})", true, 304, "sysConfig.pllModulus.modulus"},
        {R"({"tx": {"txProfile": {}}})", true, 304, "tx.txProfile"},
        {R"({"tx": {"txProfile": [{"txDpProfile": {"txIntTopFreqDevMap": {"txRoundEn": []}}}, {}]}})", true, 302, "tx.txProfile[0].txDpProfile.txIntTopFreqDevMap.txRoundEn"},
        {R"({"tx": {"txProfile": [{"outputSignaling": true}, {}]}})", true, 302, "tx.txProfile[0].outputSignaling"},
        {R"({"rx": {"rxChannelCfg": [{"profile": {"rxNcoEnable": 1}}]}})", true, 302, "rx.rxChannelCfg[0].profile.rxNcoEnable"},
        {R"({"rx": {"rxChannelCfg": [{"profile": {"rxSsiConfig": {"ddrEn": 1}}}]}})", true, 302, "rx.rxChannelCfg[0].profile.rxSsiConfig.ddrEn"},
        {R"({"rx": {"rxChannelCfg": [{"profile": {"adcType": true}}]}})", true, 302, "rx.rxChannelCfg[0].profile.adcType"},
        {R"({"rx": {"rxChannelCfg": [{"profile": {"lnaConfig": {"lnaGainSteps_mdB": null}}}]}})", true, 304, "rx.rxChannelCfg[0].profile.lnaConfig.lnaGainSteps_mdB"},
        {R"({"pfirBuffer": {"pfirTxMagComp1": {"coefficients": [1, null]}}})", true, 302, "pfirBuffer.pfirTxMagComp1.coefficients[1]"},
        {R"({"clocks": {"deviceClock_kHz": 5e9}})", false, kJsonNumberOverflowId, "clocks.deviceClock_kHz"},
        {R"({"clocks": {"extLo1Divider": -3.5}})", false, kJsonNumberOverflowId, "clocks.extLo1Divider"},
        {R"({"pfirBuffer": {"pfirTxMagComp1": {"coefficients": [1, 3e9]}}})", false, kJsonNumberOverflowId, "pfirBuffer.pfirTxMagComp1.coefficients[1]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.doc);
        cvn_talvik_Init init{};
        try
        {
            OrderedJson(SortedJson::parse(c.doc)).get_to(init);
            // Records the failure and goes on to the next row, where FAIL would leave the whole
            // test. An exception of another type is not caught here and would end the loop.
            ADD_FAILURE() << "no exception";
        }
        catch (const OrderedJson::type_error& e)
        {
            EXPECT_TRUE(c.typeError) << e.what();
            EXPECT_EQ(e.id, c.id) << e.what();
            EXPECT_TRUE(endsWithPath(e.what(), c.path)) << e.what();
        }
        catch (const OrderedJson::out_of_range& e)
        {
            EXPECT_FALSE(c.typeError) << e.what();
            EXPECT_EQ(e.id, c.id) << e.what();
            EXPECT_TRUE(endsWithPath(e.what(), c.path)) << e.what();
        }
    }
}

TEST(ProfileJson, ErrorDeepInsideALargeProfileNamesItsPath)
{
    // The fourth receive path of an otherwise valid profile has a mistyped
    // field: the message keeps the library's text and says where.
    Image doc = Image::parse(distinctInitText());
    // A one-element array is used because it is valid JSON of the wrong type. Index 3 is the
    // fourth entry, so the path in the message must count from zero.
    doc["rx"]["rxChannelCfg"][3]["profile"]["rxSsiConfig"]["lsbFirst"] = Image::array({1});
    cvn_talvik_Init init{};
    try
    {
        OrderedJson(SortedJson::parse(doc.dump())).get_to(init);
        FAIL() << "no exception";
    }
    catch (const OrderedJson::type_error& e)
    {
        EXPECT_EQ(e.id, 302);
        EXPECT_STREQ(e.what(), "[json.exception.type_error.302] type must be number, but is array "
                               "(at key rx.rxChannelCfg[3].profile.rxSsiConfig.lsbFirst)");
    }
}

TEST(ProfileJson, UnfitNumberNamesItsKey)
{
    cvn_talvik_ClockSettings clocks{};
    try
    {
        OrderedJson(SortedJson::parse(R"({"deviceClock_kHz": 5e9})")).get_to(clocks);
        FAIL() << "no exception";
    }
    catch (const OrderedJson::out_of_range& e)
    {
        // The record is read on its own here, so the path is just the key without a parent name.
        EXPECT_NE(std::string(e.what()).find("deviceClock_kHz"), std::string::npos) << e.what();
    }
}

TEST(ProfileJson, FieldsBeforeAFailingKeyKeepTheirNewValues)
{
    cvn_talvik_ClockSettings clocks{};
    // The result depends on table order alone. In the order of the text, the failing key would
    // come first and nothing would be stored; in alphabetical order, loGen2Select would be stored
    // too.
    EXPECT_THROW(OrderedJson(SortedJson::parse(R"({"refClockOutEnable": 1, "deviceClock_kHz": 5, "loGen2Select": 4})"))
                     .get_to(clocks),
                 OrderedJson::type_error);
    EXPECT_EQ(clocks.deviceClock_kHz, 5u);         // before the failing key in table order
    EXPECT_EQ(clocks.loGen2Select, cvn_talvik_LoGenPower(0)); // after it
}

// --- reading: short arrays ---------------------------------------------------

std::string numbers(int n, int first)
{
    // Builds n consecutive integers: numbers(3, -1) gives "[-1,0,1]", and n = 0 gives "[]".
    std::string text = "[";
    for (int i = 0; i < n; ++i)
        text += std::to_string(first + i) + (i + 1 < n ? "," : "");
    return text + "]";
}

struct ShortArrayCase
{
    const char* name;
    std::string doc;
    // Zero-based index of the first absent element, which equals the number of elements supplied
    // in the array that is too short. For nested arrays this is the innermost one, the same one
    // that ends the path.
    std::size_t missingIndex;
    const char* path;
    std::function<void(Image&)> expect;
};

// A short array is an error, but not one that is rolled back: what was read before the gap stays
// in the target, and everything after it keeps its start value.
TEST(ProfileJson, ShortArraysFailAfterStoringTheElementsBeforeTheGap)
{
    const std::string startText = distinctInitText();
    const cvn_talvik_Init start = parse<cvn_talvik_Init>(startText);
    using Ptr = Image::json_pointer;

    const ShortArrayCase cases[] = {
        {"three receive entries",
         R"({"rx": {"rxChannelCfg": [{"profile": {"channelType": 1}}, {"profile": {"channelType": 2}}, {}]}})", 3,
         "rx.rxChannelCfg[3]",
         [](Image& e) {
             // All three supplied entries are replaced, the empty third one by zeros. The failure
             // comes only when entry 3 is looked up.
             for (int i = 0; i < 3; ++i)
             {
                 Image entry = zeroImage("cvn_talvik_RxChannelCfg");
                 if (i < 2)
                     entry["profile"]["channelType"] = i + 1;
                 e[Ptr("/rx/rxChannelCfg/" + std::to_string(i))] = entry;
             }
         }},
        {"error inside a receive entry drops that entry", R"({"rx": {"rxChannelCfg": [{"profile": {"channelType": 7}},
            {"profile": {"rxDpProfile": {"rxSincHBTop": {"gainComp9GainI": [1, 2, 3]}}}}]}})",
         3, "rx.rxChannelCfg[1].profile.rxDpProfile.rxSincHBTop.gainComp9GainI[3]",
         [](Image& e) {
             // Entry 0 was complete and is kept. Entry 1 fails while being read, so neither its
             // three gains nor its zeros reach the target, and the old entry 1 remains. Only
             // complete elements of a record array are stored.
             Image entry = zeroImage("cvn_talvik_RxChannelCfg");
             entry["profile"]["channelType"] = 7;
             e[Ptr("/rx/rxChannelCfg/0")] = entry;
         }},
        {"one transmit profile", R"({"tx": {"txProfile": [{"frequencyDeviation_Hz": 9}]}})", 1, "tx.txProfile[1]",
         [](Image& e) {
             Image p = zeroImage("cvn_talvik_TxProfile");
             p["frequencyDeviation_Hz"] = 9;
             e[Ptr("/tx/txProfile/0")] = p;
         }},
        {"no transmit profile", R"({"tx": {"txInitChannelMask": 4, "txProfile": []}})", 0, "tx.txProfile[0]",
         [](Image& e) { e[Ptr("/tx/txInitChannelMask")] = 4; }},
        {"three moduli", R"({"sysConfig": {"pllModulus": {"modulus": [1, 2, 3]}}})", 3,
         "sysConfig.pllModulus.modulus[3]",
         [](Image& e) {
             // This array sits in a single nested record that is filled in place, so the elements
             // 1, 2 and 3 stay and the last two moduli keep their start values.
             for (int i = 0; i < 3; ++i)
                 e[Ptr("/sysConfig/pllModulus/modulus/" + std::to_string(i))] = i + 1;
         }},
        {"100 bank coefficients",
         R"({"pfirBuffer": {"pfirRxWbNbChFilterCoeff_C": {"numCoeff": 100, "coefficients": )" + numbers(100, -50) +
             "}}}",
         100, "pfirBuffer.pfirRxWbNbChFilterCoeff_C.coefficients[100]",
         [](Image& e) {
             // The count is stored because it is read before the coefficients, yet it does not
             // shorten the required list: with 100 announced and 100 given, element 100 is still
             // missed. Elements 0 to 99 hold -50 to 49.
             e[Ptr("/pfirBuffer/pfirRxWbNbChFilterCoeff_C/numCoeff")] = 100;
             for (int i = 0; i < 100; ++i)
                 e[Ptr("/pfirBuffer/pfirRxWbNbChFilterCoeff_C/coefficients/" + std::to_string(i))] = i - 50;
         }},
        {"13 taps in a 21-tap record",
         R"({"pfirBuffer": {"pfirTxMagComp1": {"numCoeff": 13, "coefficients": )" + numbers(13, 1) + "}}}", 13,
         "pfirBuffer.pfirTxMagComp1.coefficients[13]",
         [](Image& e) {
             e[Ptr("/pfirBuffer/pfirTxMagComp1/numCoeff")] = 13;
             for (int i = 0; i < 13; ++i)
                 e[Ptr("/pfirBuffer/pfirTxMagComp1/coefficients/" + std::to_string(i))] = i + 1;
         }},
        {"one pulse-shaping record", R"({"pfirBuffer": {"pfirRxNbPulShp": [{"numCoeff": 128}]}})", 1,
         "pfirBuffer.pfirRxNbPulShp[1]",
         [](Image& e) {
             Image b = zeroImage("cvn_talvik_PfirPulseBuffer_t");
             b["numCoeff"] = 128;
             e[Ptr("/pfirBuffer/pfirRxNbPulShp/0")] = b;
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Image expected = Image::parse(startText);
        c.expect(expected);
        // Declared outside the try block so that the partly read record survives the exception and
        // can be compared afterwards.
        cvn_talvik_Init target = start;
        try
        {
            OrderedJson(SortedJson::parse(c.doc)).get_to(target);
            ADD_FAILURE() << "no exception";
        }
        catch (const OrderedJson::out_of_range& e)
        {
            EXPECT_EQ(e.id, 401);
            // The space after the number matters: without it, a search for index 1 would also
            // accept a message about index 13 or 100.
            EXPECT_NE(std::string(e.what()).find("array index " + std::to_string(c.missingIndex) + " "),
                      std::string::npos)
                << e.what();
            EXPECT_TRUE(endsWithPath(e.what(), c.path)) << e.what();
        }
        // Runs after the exception was handled, and compares the complete record to show both what
        // was stored and what was left alone.
        EXPECT_TRUE(sameText(dump(target), expected.dump(2)));
    }
}

TEST(ProfileJson, ShortArraysInsideSingleRecords)
{
    cvn_talvik_RxSincHbTop sinc{};
    // A non-zero filler makes untouched elements recognisable; with zeros, an element that was
    // cleared would look the same as one that was kept.
    for (auto& g : sinc.gainComp9GainI)
        g = 16384;
    EXPECT_THROW(OrderedJson(SortedJson::parse(R"({"gainComp9GainI": [1, 2, 3]})")).get_to(sinc),
                 OrderedJson::out_of_range);
    const std::int16_t expectedI[6] = {1, 2, 3, 16384, 16384, 16384};
    // Compares the raw bytes of all six 16-bit gains at once: three new values, then three
    // fillers.
    EXPECT_EQ(std::memcmp(sinc.gainComp9GainI, expectedI, sizeof expectedI), 0);

    // The same record is read again after the failure, now with one gain too many. The sixth value
    // lands in the last checked slot and the seventh is ignored.
    OrderedJson(SortedJson::parse(R"({"gainComp9GainQ": [1, 2, 3, 4, 5, 6, 7]})")).get_to(sinc);
    EXPECT_EQ(sinc.gainComp9GainQ[5], 6);

    cvn_talvik_RxLnaConfig lna{};
    // Marks the first element that the two-value list below does not reach, so the later check can
    // tell that it was kept.
    lna.lnaGainSteps_mdB[2] = 9;
    EXPECT_THROW(OrderedJson(SortedJson::parse(R"({"lnaGainSteps_mdB": [100, 200]})")).get_to(lna),
                 OrderedJson::out_of_range);
    EXPECT_EQ(lna.lnaGainSteps_mdB[0], 100);
    EXPECT_EQ(lna.lnaGainSteps_mdB[1], 200);
    EXPECT_EQ(lna.lnaGainSteps_mdB[2], 9);
    OrderedJson(SortedJson::parse(R"({"lnaGainSteps_mdB": [1, 2, 3, 4, 5]})")).get_to(lna);
    EXPECT_EQ(lna.lnaGainSteps_mdB[3], 4);
}

} // namespace
