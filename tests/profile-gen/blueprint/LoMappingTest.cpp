/*
 * Checks how a blueprint assigns its receive and transmit paths to two LOs. LoMapping_Get() first
 * looks for an override and returns it as is; otherwise it picks an assignment from duplex,
 * enabled channels, NCO, diversity and retuning, then sets the external flags, applies the
 * optional swap and finally runs the feature hooks. Failure at different stages leaves the
 * caller's mapping in different states, which several tests pin down. Assignments are compared as
 * four numbers in the order RX1, RX2, TX1, TX2.
 */
#include "talvik/Blueprint.h"

#include "MessageParts.h"
#include "RecordingFeature.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Corvane::Talvik::Native;

namespace {

// Inputs of the assignment decision. Defaults describe TDD with everything off, so a case only
// sets what differs. Duplex 0 is TDD, 1 is FDD and 2 is TDM_FDD.
struct UseCase
{
    int duplex = 0;
    bool rx1 = false, rx2 = false, tx1 = false, tx2 = false;
    bool nco1 = false, nco2 = false;
    bool diversity = false, retune = false;
    int if1 = 0, if2 = 0;
};

// Turns a use case into a blueprint. LO sources are not part of it, so they keep their internal
// default unless a test sets them afterwards.
TalvikBlueprint make(const UseCase& s)
{
    TalvikBlueprint bp;
    bp.duplex(Duplex(s.duplex));
    bp.rxChannels[0].enabled(s.rx1);
    bp.rxChannels[1].enabled(s.rx2);
    bp.txChannels[0].enabled(s.tx1);
    bp.txChannels[1].enabled(s.tx2);
    bp.rxChannels[0].ncoEnable(s.nco1);
    bp.rxChannels[1].ncoEnable(s.nco2);
    bp.diversity(s.diversity);
    bp.allowPllRetuning(s.retune);
    bp.rxChannels[0].intermediateFrequency_Hz(s.if1);
    bp.rxChannels[1].intermediateFrequency_Hz(s.if2);
    return bp;
}

std::array<unsigned, 4> lo(const LoMapping& m)
{
    return {static_cast<unsigned>(m.rxLo[0]), static_cast<unsigned>(m.rxLo[1]), static_cast<unsigned>(m.txLo[0]),
            static_cast<unsigned>(m.txLo[1])};
}

// Needs at least one recorded message, since back() on an empty container is undefined. Call it
// only after a query that has failed.
std::string lastText() { return splitMessage(ErrorHandler::messages_.back()).text; }

// A puts receivers on LO 2 and transmitters on LO 1, and C is the reverse. B gives each channel
// its own LO, and D puts everything on LO 1.
const std::array<unsigned, 4> A{2, 2, 1, 1}, B{1, 2, 1, 2}, C{1, 1, 2, 2}, D{1, 1, 1, 1};

}  // namespace

TEST(LoMapping, DefaultValue)
{
    LoMapping m;
    EXPECT_EQ(lo(m), D);
    EXPECT_FALSE(m.loIsExternal[0]);
    EXPECT_FALSE(m.loIsExternal[1]);
}

TEST(LoMapping, DecisionTable)
{
    struct Case
    {
        const char* name;
        UseCase s;
        std::array<unsigned, 4> expected;
    };
    // Applies a few changes to a default UseCase and returns it, so that a row can be written as
    // one expression.
    auto S = [](auto f) { UseCase s; f(s); return s; };
    // FDD keeps RX and TX of a pair on different LOs, so RX1 with TX2 can use B while RX2 with TX2
    // needs C. TDD uses D only for diversity with both receivers on, and otherwise B. An active
    // NCO, or TDM_FDD, without retuning separates the directions: A if TX1 is enabled, C if not.
    // With retuning, D also needs equal intermediate frequencies, so 100000 against 200000 falls
    // back to B.
    const Case cases[] = {
        {"nothing enabled, TDD", UseCase{}, B},
        {"FDD both receivers", S([](UseCase& s) { s.duplex = 1; s.rx1 = s.rx2 = true; }), A},
        {"FDD both transmitters", S([](UseCase& s) { s.duplex = 1; s.tx1 = s.tx2 = true; s.rx2 = true; }), A},
        {"FDD RX1 TX1", S([](UseCase& s) { s.duplex = 1; s.rx1 = s.tx1 = true; }), A},
        {"FDD RX2 TX2", S([](UseCase& s) { s.duplex = 1; s.rx2 = s.tx2 = true; }), C},
        {"FDD RX1 TX2", S([](UseCase& s) { s.duplex = 1; s.rx1 = s.tx2 = true; }), B},
        {"FDD nothing", S([](UseCase& s) { s.duplex = 1; }), B},
        {"TDD diversity", S([](UseCase& s) { s.rx1 = s.rx2 = true; s.diversity = true; }), D},
        {"TDD no diversity", S([](UseCase& s) { s.rx1 = s.rx2 = true; }), B},
        {"TDD diversity single receiver", S([](UseCase& s) { s.rx1 = s.tx1 = true; s.diversity = true; }), B},
        {"TDD NCO with TX1", S([](UseCase& s) { s.rx1 = s.tx1 = true; s.nco1 = true; }), A},
        {"TDD NCO without TX1", S([](UseCase& s) { s.rx1 = s.tx2 = true; s.nco1 = true; }), C},
        // A disabled receiver's NCO does not count.
        {"TDD NCO on disabled RX2", S([](UseCase& s) { s.rx1 = s.tx1 = true; s.nco2 = true; }), B},
        {"TDD NCO on RX2", S([](UseCase& s) { s.rx2 = s.tx1 = true; s.nco2 = true; }), A},
        {"TDD NCO retune diversity equal IF",
         S([](UseCase& s) { s.rx1 = s.rx2 = true; s.nco1 = true; s.retune = s.diversity = true; s.if1 = s.if2 = 5; }), D},
        {"TDM_FDD retune equal IF",
         S([](UseCase& s) { s.duplex = 2; s.rx1 = s.rx2 = true; s.retune = s.diversity = true; s.if1 = s.if2 = 100000; }), D},
        {"TDM_FDD retune different IF",
         S([](UseCase& s) { s.duplex = 2; s.rx1 = s.rx2 = true; s.retune = s.diversity = true; s.if1 = 100000; s.if2 = 200000; }), B},
        {"TDM_FDD retune no diversity",
         S([](UseCase& s) { s.duplex = 2; s.rx1 = s.rx2 = true; s.retune = true; }), B},
        {"TDM_FDD retune one receiver", S([](UseCase& s) { s.duplex = 2; s.rx1 = true; s.retune = s.diversity = true; }), B},
        {"TDM_FDD no retune TX1", S([](UseCase& s) { s.duplex = 2; s.tx1 = true; }), A},
        {"TDM_FDD no retune", S([](UseCase& s) { s.duplex = 2; s.rx1 = s.rx2 = true; s.diversity = true; }), C},
    };
    for (const Case& c : cases) {
        // The blueprint is const here because computing a mapping must not change it.
        const TalvikBlueprint bp = make(c.s);
        LoMapping m;
        EXPECT_EQ(bp.LoMapping_Get(m), 0) << c.name;
        EXPECT_EQ(lo(m), c.expected) << c.name;
        // No row sets an LO source, so both flags have to stay false whatever the assignment.
        EXPECT_FALSE(m.loIsExternal[0]) << c.name;
        EXPECT_FALSE(m.loIsExternal[1]) << c.name;
    }
}

TEST(LoMapping, InvalidDuplexLeavesOutputAlone)
{
    // Tries a value on each side of the valid range 0 to 2.
    for (int duplex : {3, -1}) {
        UseCase s;
        s.duplex = duplex;
        const TalvikBlueprint bp = make(s);
        LoMapping m;
        // Selector 3 appears in none of the assignments A to D, so finding it afterwards proves
        // that nothing was written before the failure.
        m.rxLo = {cvn_talvik_LoSel(3), cvn_talvik_LoSel(3)};
        m.loIsExternal = {true, false};
        EXPECT_EQ(bp.LoMapping_Get(m), 255);
        EXPECT_EQ(lastText(), "Invalid System Duplex.  Must be TDD, FDD or TDM_FDD.");
        EXPECT_EQ(m.rxLo[0], 3u);
        EXPECT_EQ(lo(m)[2], 1u);
        EXPECT_TRUE(m.loIsExternal[0]);
    }
}

TEST(LoMapping, ExternalSourcesMustAgree)
{
    UseCase s;
    s.rx1 = s.tx1 = true;  // assignment B: both on LO1
    TalvikBlueprint bp = make(s);
    bp.rxChannels[0].loSource(LoSource(1));
    bp.txChannels[0].loSource(LoSource(0));
    LoMapping m;
    EXPECT_EQ(bp.LoMapping_Get(m), 255);
    EXPECT_EQ(lastText(), "External LO Sources are conflicting.  RX1 = 2, RX2 = 3, TX1 = 2, TX2 = 3");
    // Unlike an invalid duplex, a source conflict is found after the assignment has been stored,
    // so the caller sees B and the flag despite the 255. A failed call does not mean an untouched
    // output.
    EXPECT_EQ(lo(m), B);
    EXPECT_TRUE(m.loIsExternal[0]);

    // Agreement passes; a disabled path on the same LO is not consulted.
    bp.txChannels[0].loSource(LoSource(1));
    bp.rxChannels[1].loSource(LoSource(0));
    LoMapping ok;
    EXPECT_EQ(bp.LoMapping_Get(ok), 0);
    EXPECT_TRUE(ok.loIsExternal[0]);
    // In B only the disabled RX2 and TX2 use LO 2, so nothing writes its flag and the default
    // false remains.
    EXPECT_FALSE(ok.loIsExternal[1]);
}

TEST(LoMapping, UnusedLoKeepsCallersFlag)
{
    UseCase s;
    s.rx1 = true;  // B: RX1 on LO1, LO2 unused
    const TalvikBlueprint bp = make(s);
    LoMapping m;
    // Both flags start true. Only LO 1 has an enabled path, so only its flag is rewritten; callers
    // wanting a false flag for an idle LO must pass a fresh mapping.
    m.loIsExternal = {true, true};
    EXPECT_EQ(bp.LoMapping_Get(m), 0);
    EXPECT_FALSE(m.loIsExternal[0]);
    EXPECT_TRUE(m.loIsExternal[1]);
}

TEST(LoMapping, SwapExternalLos)
{
    UseCase s;
    s.rx1 = true;
    TalvikBlueprint bp = make(s);
    bp.rxChannels[0].loSource(LoSource(1));
    bp.swapExternalLoMapping(true);
    LoMapping m;
    EXPECT_EQ(bp.LoMapping_Get(m), 0);
    // The swap exchanges selectors 1 and 2, turning B from 1, 2, 1, 2 into 2, 1, 2, 1. The flags
    // move along, so the external mark goes from LO 1 to LO 2.
    EXPECT_EQ(lo(m), (std::array<unsigned, 4>{2, 1, 2, 1}));
    EXPECT_FALSE(m.loIsExternal[0]);
    EXPECT_TRUE(m.loIsExternal[1]);

    // Nothing external: no swap.
    bp.rxChannels[0].loSource(LoSource(0));
    LoMapping plain;
    EXPECT_EQ(bp.LoMapping_Get(plain), 0);
    EXPECT_EQ(lo(plain), B);
}

TEST(LoMapping, OverrideWinsUntilCleared)
{
    UseCase s;
    s.duplex = 3;  // would fail if computed
    TalvikBlueprint bp = make(s);
    auto feature = std::make_shared<RecordingFeature>();
    bp.Feature_Add("rec", feature);

    LoMapping fixed;
    fixed.rxLo = {cvn_talvik_LoSel(2), cvn_talvik_LoSel(1)};
    fixed.txLo = {cvn_talvik_LoSel(2), cvn_talvik_LoSel(2)};
    fixed.loIsExternal = {true, true};
    EXPECT_EQ(bp.LoMapping_Overwrite(fixed), 0);
    // Changing the caller's object after the call must not reach the stored override, so rxLo[0]
    // still reads 2 below.
    fixed.rxLo[0] = cvn_talvik_LoSel(1);  // the blueprint keeps its own copy

    LoMapping m;
    EXPECT_EQ(bp.LoMapping_Get(m), 0);
    EXPECT_EQ(lo(m), (std::array<unsigned, 4>{2, 1, 2, 2}));
    EXPECT_TRUE(m.loIsExternal[0]);
    // An override returns before any hook runs, so features cannot adjust a fixed mapping.
    EXPECT_TRUE(feature->calls.empty());

    EXPECT_EQ(bp.LoMapping_Clear(), 0);
    // Clearing goes back to the computed mapping, and duplex 3 now fails with 255.
    EXPECT_EQ(bp.LoMapping_Get(m), 255);
    bp.duplex(Duplex(0));
    EXPECT_EQ(bp.LoMapping_Get(m), 0);
    EXPECT_EQ(lo(m), B);

    // A second override replaces the first completely. The receivers come from the default value,
    // giving 1, 1, 1, 2 instead of the computed B, and the external flags return to false.
    LoMapping second;
    second.txLo = {cvn_talvik_LoSel(1), cvn_talvik_LoSel(2)};
    bp.LoMapping_Overwrite(second);
    EXPECT_EQ(bp.LoMapping_Get(m), 0);
    EXPECT_EQ(lo(m), (std::array<unsigned, 4>{1, 1, 1, 2}));
    EXPECT_FALSE(m.loIsExternal[0]);
}

TEST(LoMapping, HooksSeeTheFinishedMappingAndPassStatus)
{
    UseCase s;
    s.rx1 = true;
    TalvikBlueprint bp = make(s);
    bp.rxChannels[0].loSource(LoSource(1));
    bp.swapExternalLoMapping(true);
    auto feature = std::make_shared<RecordingFeature>();
    std::array<unsigned, 4> seen{};
    // Records what the hook receives, then changes it. Selector 3 comes from no computed
    // assignment, so seeing it in the result shows that the hook has the last word.
    feature->onLoMapping = [&](LoMapping& m) {
        seen = lo(m);
        m.txLo[1] = cvn_talvik_LoSel(3);
    };
    bp.Feature_Add("rec", feature);

    LoMapping m;
    EXPECT_EQ(bp.LoMapping_Get(m), 0);
    // The hook sees 2, 1, 2, 1 and not B, so the swap has already been applied by then.
    EXPECT_EQ(seen, (std::array<unsigned, 4>{2, 1, 2, 1}));
    EXPECT_EQ(m.txLo[1], 3u);
    EXPECT_EQ(feature->calls, std::vector<std::string>{"LoMapping_Modify"});

    // A nonzero hook status becomes the result of the query even though the mapping itself was
    // computed without error.
    feature->status["LoMapping_Modify"] = 9;
    EXPECT_EQ(bp.LoMapping_Get(m), 9);
}

TEST(LoExternalBlueprint, Accessors)
{
    LoExternalBlueprint e;
    EXPECT_EQ(e.loDivisor(), 0);
    EXPECT_EQ(e.loSignalingType(), 0u);
    // 65535 is the largest unsigned 16-bit value, so storage that is narrower, or signed at that
    // width, would return something else.
    e.loDivisor(65535);
    e.loSignalingType(cvn_talvik_ExtLoType(2));
    EXPECT_EQ(e.loDivisor(), 65535);
    EXPECT_EQ(e.loSignalingType(), 2u);
}
