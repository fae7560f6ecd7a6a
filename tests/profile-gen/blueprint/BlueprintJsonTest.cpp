/*
 * Checks the JSON form of a blueprint: the text that Save and to_json write, and what Load,
 * LoadRAW and from_json make of given texts. The expected default text comes from a small printer
 * here, not from the JSON library, so a changed key, order or layout shows up as a text
 * difference. Elsewhere image() serves as the equality test; settings the format does not hold are
 * invisible to it and are read through accessors. The fixture hands out temporary file paths and
 * removes those files after each test.
 */
#include "talvik/Blueprint.h"
#include "talvik/BlueprintJson.h"

#include "MessageParts.h"
#include "RecordingFeature.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Corvane::Talvik::Native;

namespace {

// ---------------------------------------------------------------------------
// Expected text, built from the key tables of the format: a tiny pretty
// printer (indent 4, one element per line) over hand-listed keys.
// ---------------------------------------------------------------------------

struct Node
{
    std::string scalar;                              // used when items and members are empty
    std::vector<Node> items;                         // array
    std::vector<std::pair<std::string, Node>> members;  // object
    // Set by object(), so print can tell an object from a scalar even when it has no members.
    bool isObject = false;
};

Node num(long long v) { Node n; n.scalar = std::to_string(v); return n; }
Node boolean(bool v) { Node n; n.scalar = v ? "true" : "false"; return n; }
// count must be above 0: with no items, print would take the node for a scalar and give an empty
// string instead of brackets.
Node zeros(std::size_t count)
{
    Node n;
    n.items.assign(count, num(0));
    return n;
}
// Member order is kept as listed, and it is part of what the text comparison checks.
Node object(std::vector<std::pair<std::string, Node>> members)
{
    Node n;
    n.isObject = true;
    n.members = std::move(members);
    return n;
}

std::string pad(int level) { return std::string(static_cast<std::size_t>(level) * 4, ' '); }

// level is the depth of the line on which the value starts. The opening bracket follows the key
// directly, children are padded to level + 1 and the closing bracket returns to level, so at level
// 0 the children get 4 spaces and at level 1 they get 8. No newline follows the outermost bracket.
std::string print(const Node& n, int level)
{
    if (n.isObject) {
        std::string s = "{\n";
        for (std::size_t i = 0; i < n.members.size(); ++i) {
            s += pad(level + 1) + "\"" + n.members[i].first + "\": " + print(n.members[i].second, level + 1);
            // A comma after each member but the last, since JSON allows no trailing comma.
            s += (i + 1 < n.members.size()) ? ",\n" : "\n";
        }
        return s + pad(level) + "}";
    }
    if (!n.items.empty()) {
        std::string s = "[\n";
        for (std::size_t i = 0; i < n.items.size(); ++i) {
            s += pad(level + 1) + print(n.items[i], level + 1);
            s += (i + 1 < n.items.size()) ? ",\n" : "\n";
        }
        return s + pad(level) + "]";
    }
    return n.scalar;
}

Node defaultLoExternal() { return object({{"loDivisor", num(0)}, {"loSignalingType", num(0)}}); }

// Keys are in alphabetical order. The 24 data-path numbers are zero because a fresh blueprint has
// not yet applied the selections that go with its ADC rate; a load does, which is why a loaded
// default differs from this text.
Node defaultRx()
{
    return object({
        {"adcType", num(1)},
        {"analogFilterCorner_kHz", num(40000)},
        {"analogFilterOrder", num(1)},
        {"channelFilter", zeros(128)},
        {"channelFilterType", num(2)},
        {"channelSignalSetup", num(0)},
        {"channelSignalType", num(0)},
        {"dataPath", zeros(24)},
        {"enabled", boolean(false)},
        {"frequencyDeviation_Hz", num(0)},
        {"frequencyOffsetCorrectionEnable", boolean(false)},
        {"gainTableType", num(0)},
        {"intermediateFrequency_Hz", num(0)},
        {"loSource", num(0)},
        {"lowPassFilterPower", num(2)},
        {"ncoEnable", boolean(false)},
        {"rfChannelBandwidth_Hz", num(0)},
        {"rfInput", num(0)},
        {"samplingRate_Hz", num(0)},
        {"ssiDataFormat", num(4)},
        {"ssiDataRate", num(0)},
        {"ssiInterfaceRate_Hz", num(0)},
        {"ssiNumLane", num(0)},
        {"ssiStrobeType", num(0)},
        {"ssiType", num(0)},
    });
}

// The transmit data path holds 26 numbers, two more than the receive one. Settings such as dacRate
// and loopBackAdcRate are not part of the format and so have no key.
Node defaultTx()
{
    return object({
        {"channelFilter", zeros(128)},
        {"channelFilterInterpolation", num(1)},
        {"channelFilterType", num(0)},
        {"channelSignalType", num(0)},
        {"dataPath", zeros(26)},
        {"elbType", num(0)},
        {"enabled", boolean(false)},
        {"frequencyDeviation_Hz", num(0)},
        {"frequencyOffsetCorrectionEnable", boolean(false)},
        {"loSource", num(0)},
        {"lowPassFilterPower", num(2)},
        {"orxEnabled", boolean(false)},
        {"peakLoopbackPower_dBm", num(0)},
        {"rfChannelBandwidth_Hz", num(0)},
        {"samplingRate_Hz", num(0)},
        {"ssiDataFormat", num(4)},
        {"ssiDataRate", num(0)},
        {"ssiInterfaceRate_Hz", num(0)},
        {"ssiNumLane", num(0)},
        {"ssiRefClockPin", num(1)},
        {"ssiStrobeType", num(0)},
        {"ssiType", num(0)},
    });
}

// Top-level keys are not alphabetical throughout: the external LOs and channels come after the
// general settings, and two flags follow the channels. The numbered names start at 1, so
// rxChannel1 is rxChannels[0].
std::string defaultBlueprintText()
{
    return print(object({
                     {"adcRate", num(3)},
                     {"allowPllRetuning", boolean(false)},
                     {"clockPllMode", num(0)},
                     {"clockPllPower", num(2)},
                     {"deviceClockInput_kHz", num(0)},
                     {"diversity", boolean(false)},
                     {"duplex", num(0)},
                     {"pllCalibration", num(0)},
                     {"processorClockDivisor", num(1)},
                     {"loExternal1", defaultLoExternal()},
                     {"loExternal2", defaultLoExternal()},
                     {"rxChannel1", defaultRx()},
                     {"rxChannel2", defaultRx()},
                     {"txChannel1", defaultTx()},
                     {"txChannel2", defaultTx()},
                     {"swapExternalLoMapping", boolean(false)},
                     {"warmBootEnable", boolean(false)},
                 }),
                 0);
}

// ---------------------------------------------------------------------------

class BlueprintJson : public ::testing::Test
{
protected:
    // The process id keeps test processes that run at the same time from sharing a file. The name
    // is noted for removal whether or not the file is ever created.
    std::string path(const std::string& name)
    {
        const std::string p = ::testing::TempDir() + "talvik_bp_" + std::to_string(::getpid()) + "_" + name;
        m_files.push_back(p);
        return p;
    }
    // Runs after a failed fatal assertion too. Removing a name that was never created merely
    // fails, and the result is ignored.
    void TearDown() override
    {
        for (const std::string& f : m_files)
            std::remove(f.c_str());
    }

private:
    std::vector<std::string> m_files;
};

// Binary mode, so the bytes compared are those on disk. A file that cannot be opened gives an
// empty string.
std::string readFile(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream's destructor flushes and closes the file, so it can be read as soon as this returns.
void writeFile(const std::string& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Two blueprints with equal images agree in their stored settings only; features, LO overrides and
// unstored channel settings may still differ.
std::string image(const TalvikBlueprint& bp)
{
    OrderedJson j;
    to_json(j, bp);
    return j.dump(4);
}

// Runs f and returns the JSON library's error id, or 0 when nothing of the
// given kind was thrown.
template <class E>
int jsonErrorId(const std::function<void()>& f, std::string* what = nullptr)
{
    // Only exceptions of type E are caught. Another kind escapes and fails the test, so a parse
    // error cannot pass for a type error.
    try {
        f();
    } catch (const E& e) {
        if (what)
            *what = e.what();
        return e.id;
    }
    return 0;
}

// A blueprint with every stored setting away from its default.
TalvikBlueprint everythingSet()
{
    TalvikBlueprint bp;
    bp.allowPllRetuning(true);
    bp.clockPllMode(ClockPllMode(1));
    bp.clockPllPower(cvn_talvik_ComponentPowerLevel_e(1));
    bp.deviceClockInput_kHz(38400);
    bp.diversity(true);
    bp.duplex(Duplex(2));
    bp.pllCalibration(cvn_talvik_PllCalibration(3));
    bp.processorClockDivisor(ProcessorClockDivisor(2));
    bp.swapExternalLoMapping(true);
    bp.warmBootEnable(true);
    for (int i = 0; i < 2; ++i) {
        // The index is mixed into some values so that the two entries differ, and a load or save
        // that swaps them is noticed.
        bp.loExternals[i].loDivisor(static_cast<std::uint16_t>(4 + i));
        bp.loExternals[i].loSignalingType(cvn_talvik_ExtLoType(1 + i));

        RxChannelBlueprint& rx = bp.rxChannels[i];
        rx.adcType(cvn_talvik_AdcType(0));
        rx.analogFilterCorner_kHz(20000 + i);
        rx.analogFilterOrder(AnalogFilterOrder(2));
        // Channel 0 rises and channel 1 falls: the last tap is 127 * 1000 - 5 = 126995 in the
        // first and -127005 in the second, which covers negative numbers as well.
        for (std::size_t t = 0; t < 128; ++t)
            rx.channelFilter[t] = static_cast<std::int32_t>(t) * (i ? -1000 : 1000) - 5;
        rx.channelFilterType(ChannelFilterType(1));
        rx.channelSignalSetup(RxChannelSignalSetup(3));
        rx.channelSignalType(cvn_talvik_RxSignalType(1));
        rx.enabled(true);
        rx.frequencyDeviation_Hz(5000);
        rx.frequencyOffsetCorrectionEnable(true);
        rx.gainTableType(cvn_talvik_RxGainTableType(1));
        rx.intermediateFrequency_Hz(-250000);
        rx.loSource(LoSource(1));
        rx.lowPassFilterPower(cvn_talvik_ComponentPowerLevel_e(0));
        rx.ncoEnable(true);
        rx.rfChannelBandwidth_Hz(18000000);
        rx.rfInput(cvn_talvik_RxRfInputSel(1));
        rx.samplingRate_Hz(30720000);
        rx.ssiDataFormat(cvn_talvik_SsiDataFormat(3));
        rx.ssiDataRate(SsiDataRate(1));
        // Differs from the sampling rate on purpose, since on a fresh channel the interface rate
        // follows the sampling rate.
        rx.ssiInterfaceRate_Hz(61440000);
        rx.ssiNumLane(cvn_talvik_SsiNumLane(1));
        rx.ssiStrobeType(cvn_talvik_SsiStrobeType(1));
        rx.ssiType(cvn_talvik_SsiType(2));
        RxDataPath<unsigned char>::Entries r{};
        // Runs from 1 to 24 on the first channel and 2 to 25 on the second, so a byte stored in
        // the wrong place changes the text.
        for (std::size_t k = 0; k < r.size(); ++k)
            r[k] = static_cast<unsigned char>(k + 1 + i);
        rx.dataPathDeserialize(r);

        TxChannelBlueprint& tx = bp.txChannels[i];
        for (std::size_t t = 0; t < 128; ++t)
            tx.channelFilter[t] = static_cast<std::int32_t>(t) + 8388000;
        tx.channelFilterInterpolation(ChannelFilterInterpolation(2));
        tx.channelFilterType(ChannelFilterType(1));
        tx.channelSignalType(cvn_talvik_TxSignalType(1));
        tx.elbType(ElbType(2));
        tx.enabled(true);
        tx.frequencyDeviation_Hz(7000);
        tx.frequencyOffsetCorrectionEnable(true);
        tx.loSource(LoSource(1));
        tx.lowPassFilterPower(cvn_talvik_ComponentPowerLevel_e(1));
        tx.orxEnabled(true);
        tx.peakLoopbackPower_dBm(-12);
        tx.rfChannelBandwidth_Hz(2000000);
        tx.samplingRate_Hz(7680000);
        tx.ssiDataFormat(cvn_talvik_SsiDataFormat(2));
        tx.ssiDataRate(SsiDataRate(1));
        tx.ssiInterfaceRate_Hz(15360000);
        tx.ssiNumLane(cvn_talvik_SsiNumLane(2));
        tx.ssiRefClockPin(cvn_talvik_SsiTxRefClockPin(0));
        tx.ssiStrobeType(cvn_talvik_SsiStrobeType(1));
        tx.ssiType(cvn_talvik_SsiType(1));
        TxDataPath<unsigned char>::Entries t{};
        // The highest value is 200 + 25 + 1 = 226, which still fits in a byte.
        for (std::size_t k = 0; k < t.size(); ++k)
            t[k] = static_cast<unsigned char>(200 + k + i);
        // Comes after the signal type, whose setter can itself alter a data-path entry; the bytes
        // given here must win.
        tx.dataPathDeserialize(t);
    }
    // Last, so the receive selections agree with the ADC rate as a load leaves them.
    bp.adcRate(AdcRate(1));
    return bp;
}

}  // namespace

TEST_F(BlueprintJson, DefaultSaveGivesTheFixedText)
{
    const std::string p = path("default.json");
    TalvikBlueprint().Save(p);
    const std::string text = readFile(p);
    EXPECT_EQ(text, defaultBlueprintText());
    ASSERT_FALSE(text.empty());
    // The file ends at the closing brace, with no newline after it.
    EXPECT_EQ(text.back(), '}');
}

TEST_F(BlueprintJson, SaveLoadSaveIsByteIdentical)
{
    const TalvikBlueprint original = everythingSet();
    const std::string first = path("first.json");
    const std::string second = path("second.json");
    // Saved, loaded into a fresh blueprint and saved again: a stored setting that is lost or
    // altered on the way makes the two files differ.
    original.Save(first);

    TalvikBlueprint loaded;
    loaded.Load(first);
    loaded.Save(second);
    EXPECT_EQ(readFile(first), readFile(second));
    // Guards against a false pass in which both files merely hold the defaults.
    EXPECT_NE(readFile(first), defaultBlueprintText());

    // A few values read back through the accessors.
    EXPECT_EQ(loaded.adcRate(), 1);
    EXPECT_EQ(loaded.duplex(), 2);
    EXPECT_TRUE(loaded.swapExternalLoMapping());
    EXPECT_EQ(loaded.loExternals[1].loDivisor(), 5);
    EXPECT_EQ(loaded.rxChannels[1].intermediateFrequency_Hz(), -250000);
    EXPECT_EQ(loaded.rxChannels[1].channelFilter[127], 127 * -1000 - 5);
    EXPECT_EQ(loaded.rxChannels[0].ssiInterfaceRate_Hz(), 61440000u);
    EXPECT_EQ(loaded.txChannels[0].peakLoopbackPower_dBm(), -12);
    EXPECT_EQ(loaded.txChannels[1].dataPath().serialize(), original.txChannels[1].dataPath().serialize());
    EXPECT_EQ(loaded.rxChannels[0].dataPath().serialize(), original.rxChannels[0].dataPath().serialize());
    // ADC rate 1 goes with a sincMux of 3; the default rate gives 6, as the empty-object test
    // shows.
    EXPECT_EQ(loaded.rxChannels[0].dataPath().sincMux(), 3);
    // Loading must not leave the data path marked as changed.
    EXPECT_FALSE(loaded.txChannels[0].dataPath().dirty());
}

TEST_F(BlueprintJson, LoadKeepsWhatTheFormatDoesNotHold)
{
    const std::string p = path("keep.json");
    everythingSet().Save(p);

    TalvikBlueprint bp;
    auto feature = std::make_shared<RecordingFeature>();
    bp.Feature_Add("rec", feature);
    LoMapping fixed;
    fixed.txLo = {cvn_talvik_LoSel(2), cvn_talvik_LoSel(2)};
    bp.LoMapping_Overwrite(fixed);
    // These four settings have no key in the file. They are moved off their defaults so the reset
    // done by the load can be seen.
    bp.rxChannels[0].widebandFilterSelect(WidebandFilterSelect(2));
    bp.txChannels[0].dacRate(DacRate(1));
    bp.txChannels[0].loopBackAnalogFilterBandwidth_Hz(40000);
    bp.txChannels[0].loopBackAnalogFilterOrder(AnalogFilterOrder(2));

    bp.Load(p);
    // Not stored: back to the defaults of a fresh blueprint.
    EXPECT_EQ(bp.rxChannels[0].widebandFilterSelect(), 1);
    EXPECT_EQ(bp.txChannels[0].dacRate(), 3);
    EXPECT_EQ(bp.txChannels[0].loopBackAnalogFilterBandwidth_Hz(), 0u);
    EXPECT_EQ(bp.txChannels[0].loopBackAnalogFilterOrder(), 1);
    // Not stored either, but it agrees with the loaded ADC rate of 1; with the default rate it
    // reads 3, as the unknown-keys test shows.
    EXPECT_EQ(bp.txChannels[0].loopBackAdcRate(), 1);
    EXPECT_EQ(bp.txChannels[1].loopBackAdcRate(), 1);
    // Not the blueprint's stored settings: kept.
    EXPECT_EQ(bp.features().size(), 1u);
    LoMapping m;
    ASSERT_EQ(bp.LoMapping_Get(m), 0);
    // The overriding mapping outlives the load: 2 was set above, and the receive entry keeps the 1
    // that a new LoMapping starts with.
    EXPECT_EQ(m.txLo[0], 2u);
    EXPECT_EQ(m.rxLo[0], 1u);
    // A load by itself calls nothing on a registered feature.
    EXPECT_TRUE(feature->calls.empty());
}

TEST_F(BlueprintJson, EmptyObjectResetsStoredSettings)
{
    TalvikBlueprint bp = everythingSet();
    LoMapping fixed;
    bp.LoMapping_Overwrite(fixed);
    bp.Feature_Add("rec", std::make_shared<RecordingFeature>());
    bp.LoadRAW("{}");

    TalvikBlueprint fresh;
    fresh.adcRate(fresh.adcRate());  // a load always applies the ADC rate's selections
    EXPECT_EQ(image(bp), image(fresh));
    for (const RxChannelBlueprint& rx : bp.rxChannels) {
        EXPECT_EQ(rx.dataPath().sincMux(), 6);
        EXPECT_EQ(rx.dataPath().hb012(), 1);
    }
    EXPECT_EQ(bp.features().size(), 1u);
    LoMapping m;
    // Preset to something other than the expected 1, so that value can only come from
    // LoMapping_Get.
    m.rxLo[1] = cvn_talvik_LoSel(2);
    ASSERT_EQ(bp.LoMapping_Get(m), 0);
    EXPECT_EQ(m.rxLo[1], 1u);  // the override, not the computed mapping

    // A channel absent from the text keeps a fresh channel's SSI follow flag.
    bp.rxChannels[0].samplingRate_Hz(1920000);
    EXPECT_EQ(bp.rxChannels[0].ssiInterfaceRate_Hz(), 1920000u);
    // Texts that are not objects hold no keys either.
    for (const char* text : {"[1, 2]", "7", "null"}) {
        // Starts from a fully changed blueprint for each text, so a load that did nothing would be
        // noticed.
        TalvikBlueprint other = everythingSet();
        other.LoadRAW(text);
        EXPECT_EQ(image(other), image(fresh)) << text;
    }
}

TEST_F(BlueprintJson, ChannelReadFollowsSetterOrder)
{
    TalvikBlueprint bp;
    bp.LoadRAW(R"({"adcRate": 1,
                   "rxChannel1": {"samplingRate_Hz": 1000000, "dataPath": [1,1,2,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,0,6,0,4,6,2]},
                   "txChannel1": {"channelSignalType": 2},
                   "txChannel2": {"channelSignalType": 2, "dataPath": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}})");
    const RxChannelBlueprint& rx = bp.rxChannels[0];
    // The channel object is present but lacks the interface-rate key, so that rate ends at 0
    // instead of 1000000. A channel missing from the text altogether still follows its sampling
    // rate.
    EXPECT_EQ(rx.samplingRate_Hz(), 1000000u);
    EXPECT_EQ(rx.ssiInterfaceRate_Hz(), 0u);
    // The interface rate no longer follows.
    bp.rxChannels[0].samplingRate_Hz(5);
    EXPECT_EQ(bp.rxChannels[0].ssiInterfaceRate_Hz(), 0u);
    // ADC-rate selections override the stored bytes; the rest is kept.
    const RxDataPath<unsigned char>::Entries r = rx.dataPath().serialize();
    // The text holds 6, 0 and 4 at positions 19 to 21; ADC rate 1 turns them into 3, 1 and 4. The
    // final 2 is not one of its selections and stays.
    EXPECT_EQ(r[19], 3);
    EXPECT_EQ(r[20], 1);
    EXPECT_EQ(r[21], 4);
    EXPECT_EQ(r[23], 2);
    EXPECT_EQ(rx.dataPath().decimation(), 2u);
    EXPECT_FALSE(rx.dataPath().dirty());

    // Both transmit channels have signal type 2. Alone it sets entry 24 to 1, but on the second
    // channel the stored data path is applied afterwards and brings back 0.
    EXPECT_EQ(bp.txChannels[0].dataPath().serialize()[24], 1);
    EXPECT_EQ(bp.txChannels[1].dataPath().serialize()[24], 0);
    EXPECT_EQ(bp.txChannels[1].channelSignalType(), 2u);
    EXPECT_EQ(bp.txChannels[0].loopBackAdcRate(), 1);
}

TEST_F(BlueprintJson, ConversionsOfValues)
{
    TalvikBlueprint bp;
    // Fractions are cut toward zero, so 2.9 gives 2 and -7.8 gives -7. Whole numbers too large for
    // their field wrap: 65537 - 65536 = 1 for the divisor and 40000 - 65536 = -25536 for the
    // power. A boolean is accepted for a plain number, and true becomes 1.
    bp.LoadRAW(R"({"deviceClockInput_kHz": 2.9,
                   "swapExternalLoMapping": true,
                   "loExternal1": {"loDivisor": 65537},
                   "rxChannel1": {"samplingRate_Hz": true, "intermediateFrequency_Hz": -7.8,
                                  "dataPath": [300,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,99]},
                   "txChannel1": {"peakLoopbackPower_dBm": 40000, "ssiType": 2.5}})");
    EXPECT_EQ(bp.deviceClockInput_kHz(), 2u);
    EXPECT_TRUE(bp.swapExternalLoMapping());
    EXPECT_EQ(bp.loExternals[0].loDivisor(), 1);
    EXPECT_EQ(bp.rxChannels[0].samplingRate_Hz(), 1u);
    EXPECT_EQ(bp.rxChannels[0].intermediateFrequency_Hz(), -7);
    EXPECT_EQ(bp.rxChannels[0].dataPath().serialize()[0], 44);  // 300 cut to 8 bits; 25th number ignored
    EXPECT_EQ(bp.txChannels[0].peakLoopbackPower_dBm(), -25536);
    EXPECT_EQ(bp.txChannels[0].ssiType(), 2u);
}

TEST_F(BlueprintJson, UnknownKeysAreIgnored)
{
    TalvikBlueprint bp;
    // Several of these names are real accessors that the format does not store, so they must be
    // skipped like the made-up ones. The known key at the end shows that reading carries on past
    // them.
    bp.LoadRAW(R"({"expandedSearchEnable": true, "widebandFilterSelect": 2, "clocks": {"x": 1},
                   "rxChannel2": {"widebandFilterSelect": 2, "intermediateFrequencyFilterSelect": 0, "bogus": [1]},
                   "txChannel1": {"dacRate": 1, "loopBackAdcRate": 2}, "duplex": 1})");
    EXPECT_FALSE(bp.expandedSearchEnable());
    EXPECT_EQ(bp.rxChannels[1].widebandFilterSelect(), 1);
    EXPECT_EQ(bp.txChannels[0].dacRate(), 3);
    // Neither the 2 in the text nor a leftover: it agrees with the default ADC rate of 3.
    EXPECT_EQ(bp.txChannels[0].loopBackAdcRate(), 3);
    EXPECT_EQ(bp.duplex(), 1);
}

TEST_F(BlueprintJson, ConversionErrorsLeaveBlueprintUnchanged)
{
    using type_error = OrderedJson::type_error;
    using out_of_range = OrderedJson::out_of_range;
    struct Case
    {
        const char* text;
        // Selects which exception class jsonErrorId has to catch, since the two are separate
        // types.
        bool typeError;  // else out of range
        // 302 is the library's number for a value of the wrong type and 401 the one for an array
        // index past the end.
        int id;
        const char* path;  // named at the end of the message
    };
    // Short arrays are reported at the first missing position, so 23 numbers fail at index 23. A
    // boolean is refused for adcRate although samplingRate_Hz takes one. Fractional or exponent
    // numbers are range-checked where whole ones wrap: 5e10 exceeds 4294967295, and 256.5 exceeds
    // a byte.
    const Case cases[] = {
        {R"({"duplex": 1, "rxChannel1": {"enabled": 1}})", true, 302, "rxChannel1.enabled"},
        {R"({"txChannel2": {"channelFilter": {}}})", true, 302, "txChannel2.channelFilter"},
        {R"({"rxChannel1": {"dataPath": 5}})", true, 302, "rxChannel1.dataPath"},
        {R"({"adcRate": true})", true, 302, "adcRate"},
        {R"({"rxChannel1": {"dataPath": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}})", false, 401, "rxChannel1.dataPath[23]"},
        {R"({"txChannel1": {"channelFilter": [1, 2]}})", false, 401, "txChannel1.channelFilter[2]"},
        // Numbers that do not fit their field are refused, not cast.
        {R"({"rxChannel1": {"samplingRate_Hz": 5e10}})", false, kJsonNumberOverflowId, "rxChannel1.samplingRate_Hz"},
        {R"({"loExternal2": {"loDivisor": -1.5}})", false, kJsonNumberOverflowId, "loExternal2.loDivisor"},
        {R"({"adcRate": 1e20})", false, kJsonNumberOverflowId, "adcRate"},
        {R"({"txChannel1": {"dataPath": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,256.5]}})", false,
         kJsonNumberOverflowId, "txChannel1.dataPath[25]"},
    };
    for (const Case& c : cases) {
        TalvikBlueprint bp = everythingSet();
        const std::string before = image(bp);
        std::string what;
        const int id = c.typeError ? jsonErrorId<type_error>([&] { bp.LoadRAW(c.text); }, &what)
                                   : jsonErrorId<out_of_range>([&] { bp.LoadRAW(c.text); }, &what);
        EXPECT_EQ(id, c.id) << c.text;
        const std::string tail = std::string(" (at key ") + c.path + ")";
        // The length is tested first because the subtraction is unsigned: a shorter message would
        // wrap to a huge position and make compare throw.
        EXPECT_TRUE(what.size() > tail.size() && what.compare(what.size() - tail.size(), tail.size(), tail) == 0)
            << what;
        // A failed load changes nothing, even when valid keys such as duplex come before the bad
        // one.
        EXPECT_EQ(image(bp), before) << c.text;
    }
}

TEST_F(BlueprintJson, OutOfRangeNamesTheKey)
{
    TalvikBlueprint bp;
    try {
        // Written as -3.0 to be a floating-point number, the kind that is refused when it does not
        // fit an unsigned field.
        bp.LoadRAW(R"({"rxChannel1": {"samplingRate_Hz": -3.0}})");
        FAIL() << "accepted";
    } catch (const OrderedJson::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("samplingRate_Hz"), std::string::npos) << e.what();
    }
}

TEST_F(BlueprintJson, MalformedTextRaisesParseError)
{
    // In order: empty text, a cut-off object, text after the end, a comment and single quotes.
    // Strict JSON allows none of these, and each must leave the blueprint as it was.
    for (const char* text : {"", "{\"adcRate\": 1,", "{} x", "{\"a\": 1 /* c */}", "{'a': 1}"}) {
        TalvikBlueprint bp = everythingSet();
        const std::string before = image(bp);
        EXPECT_EQ(jsonErrorId<OrderedJson::parse_error>([&] { bp.LoadRAW(text); }), 101) << text;
        EXPECT_EQ(image(bp), before) << text;
    }

    const std::string p = path("bad.json");
    writeFile(p, "{\"duplex\": ");
    TalvikBlueprint bp;
    // The same error has to come out when the text is read from a file.
    EXPECT_EQ(jsonErrorId<OrderedJson::parse_error>([&] { bp.Load(p); }), 101);
    EXPECT_EQ(bp.duplex(), 0);
}

TEST_F(BlueprintJson, MissingFileIsABrokenContract)
{
    TalvikBlueprint bp = everythingSet();
    const std::string before = image(bp);
    const std::size_t exceptions = ErrorHandler::exceptions_.size();
    const std::size_t messages = ErrorHandler::messages_.size();
    try {
        // No file is ever written under this name, so the load fails before any setting is
        // touched.
        bp.Load(path("does-not-exist.json"));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(splitMessage(e.what()).text, "Error: File not found.");
    }
    // Recorded as an exception only; the message list stays as it was.
    EXPECT_EQ(ErrorHandler::exceptions_.size(), exceptions + 1);
    EXPECT_EQ(ErrorHandler::messages_.size(), messages);
    EXPECT_EQ(image(bp), before);
}

TEST_F(BlueprintJson, SaveToUnwritablePathThrows)
{
    // The parent directory does not exist, so the file cannot be created. The path is built by
    // hand as there is nothing to remove afterwards.
    const std::string p = ::testing::TempDir() + "no-such-dir-talvik/blueprint.json";
    const std::size_t exceptions = ErrorHandler::exceptions_.size();
    try {
        TalvikBlueprint().Save(p);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        const MessageParts parts = splitMessage(e.what());
        ASSERT_TRUE(parts.ok) << e.what();
        // The text must name the path that could not be written.
        EXPECT_NE(parts.text.find(p), std::string::npos) << parts.text;
    }
    EXPECT_EQ(ErrorHandler::exceptions_.size(), exceptions + 1);
}

TEST_F(BlueprintJson, ChannelHooksOnTheirOwn)
{
    // Written keys in table order, read back through the setters.
    TxChannelBlueprint tx;
    tx.samplingRate_Hz(1000);
    OrderedJson j;
    to_json(j, tx);
    std::vector<std::string> keys;
    // Iteration follows the order in which the keys were written, so positions can be checked as
    // well as names.
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    ASSERT_EQ(keys.size(), 22u);
    EXPECT_EQ(keys.front(), "channelFilter");
    EXPECT_EQ(keys[4], "dataPath");
    EXPECT_EQ(keys.back(), "ssiType");

    RxChannelBlueprint rx;
    OrderedJson rj;
    to_json(rj, rx);
    // The same number of keys as defaultRx lists; a new stored setting must be added in both
    // places.
    EXPECT_EQ(rj.size(), 25u);

    // A reading hook given something other than an object reads nothing.
    TxChannelBlueprint target;
    // A value other than the default, so a hook that reset its target would be noticed.
    target.rfChannelBandwidth_Hz(77);
    from_json(OrderedJson::array({1, 2}), target);
    EXPECT_EQ(target.rfChannelBandwidth_Hz(), 77u);
    LoExternalBlueprint lo;
    lo.loDivisor(3);
    from_json(OrderedJson(nullptr), lo);
    EXPECT_EQ(lo.loDivisor(), 3);
}
