/*
 * Compares the calibration masks of many channel setups bit for bit. The initialization masks and
 * the two-stage answer depend on the LO mapping, so a mapping error or a failing mapping hook
 * reaches both queries, and a two-stage answer of true becomes initCalMode 1. The tracking query
 * still succeeds when the duplex value allows no mapping. Feature hooks run on the computed
 * results and can change them or replace the returned status.
 */
#include "talvik/Blueprint.h"

#include "MessageParts.h"
#include "RecordingFeature.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Corvane::Talvik::Native;

namespace {

// The two widths select different tracking bits: RX1 alone gives 0xF81200 when wide and 0xF80100
// when narrow.
constexpr std::uint32_t kWide = 20000000;
constexpr std::uint32_t kNarrow = 200000;

// Enables one receiver. The index is zero-based, so ch 0 is the RX1 of the case names, and
// loSource 1 means an external LO.
void rxOn(TalvikBlueprint& bp, int ch, std::uint32_t bw, int loSource = 0)
{
    bp.rxChannels[ch].enabled(true);
    bp.rxChannels[ch].rfChannelBandwidth_Hz(bw);
    bp.rxChannels[ch].loSource(LoSource(loSource));
}

// Enables one transmitter. Signal type 2 is the direct FM/FSK case. Because signal comes before
// loSource, an external LO needs the signal written out too, as in txOn(b, 0, kNarrow, 0, 1).
void txOn(TalvikBlueprint& bp, int ch, std::uint32_t bw, int signal = 0, int loSource = 0)
{
    bp.txChannels[ch].enabled(true);
    bp.txChannels[ch].rfChannelBandwidth_Hz(bw);
    bp.txChannels[ch].channelSignalType(cvn_talvik_TxSignalType(signal));
    bp.txChannels[ch].loSource(LoSource(loSource));
}

}  // namespace

// Initialization masks are built by OR. A receiver gives 0x1BE400 and a transmitter 0x1AE5F7,
// which together make 0x1BE5F7. An external receive LO adds 0x1000 and an external transmit LO
// adds 0x8, so RX1 and TX1 both external give 0x1BF5FF. A direct FM/FSK transmitter adds no
// initialization bits.
TEST(CalibrationMasks, Table)
{
    struct Case
    {
        const char* name;
        std::function<void(TalvikBlueprint&)> setup;
        // Expected values for channel 1, channel 2 and initCalMode, in the order the rows list
        // them.
        std::uint32_t init1, init2, mode;
        std::uint32_t track1, track2;
    };
    // Tracking masks are also combined by OR. A transmitter gives 0x380000, plus 0x3 when wide and
    // 0x10 for loopback type 2, but direct FM/FSK gets neither addition. A processor clock divisor
    // of 2 or 4 removes the width-dependent bits: narrow RX1 drops from 0xF80100 to 0xF80000 and
    // wide TX1 from 0x380003 to 0x380000. In FDD a transmitter is left out when the receiver of
    // the same channel is enabled, so TX1 beside RX1 adds nothing while TX2 beside RX1 is tracked.
    const Case cases[] = {
        {"nothing enabled", [](TalvikBlueprint&) {}, 0, 0, 0, 0, 0},
        {"RX1 narrow", [](TalvikBlueprint& b) { rxOn(b, 0, kNarrow); }, 0x1BE400, 0, 0, 0xF80100, 0},
        {"RX1 wide", [](TalvikBlueprint& b) { rxOn(b, 0, kWide); }, 0x1BE400, 0, 0, 0xF81200, 0},
        {"RX2 narrow, external LO", [](TalvikBlueprint& b) { rxOn(b, 1, kNarrow, 1); }, 0, 0x1BF400, 0, 0, 0xF80100},
        {"TX1 wide", [](TalvikBlueprint& b) { txOn(b, 0, kWide); }, 0x1AE5F7, 0, 0, 0x380003, 0},
        {"TX1 narrow", [](TalvikBlueprint& b) { txOn(b, 0, kNarrow); }, 0x1AE5F7, 0, 0, 0x380000, 0},
        {"TX1 wide direct FM/FSK", [](TalvikBlueprint& b) { txOn(b, 0, kWide, 2); }, 0, 0, 0, 0x380000, 0},
        {"TX1 signal 1", [](TalvikBlueprint& b) { txOn(b, 0, kWide, 1); }, 0x1AE5F7, 0, 0, 0x380003, 0},
        {"TX1 external loopback type 2",
         [](TalvikBlueprint& b) { txOn(b, 0, kNarrow); b.txChannels[0].elbType(ElbType(2)); }, 0x1AE5F7, 0, 0, 0x380010, 0},
        {"TX1 FM/FSK with loopback type 2",
         [](TalvikBlueprint& b) { txOn(b, 0, kNarrow, 2); b.txChannels[0].elbType(ElbType(2)); }, 0, 0, 0, 0x380000, 0},
        // The receive LO bit is set even when only the transmit path is active.
        {"TX1 only, RX1 LO source external",
         [](TalvikBlueprint& b) { txOn(b, 0, kNarrow, 0, 1); b.rxChannels[0].loSource(LoSource(1)); }, 0x1AF5FF, 0, 0, 0x380000, 0},
        {"RX1 and TX1 wide, both external",
         [](TalvikBlueprint& b) { rxOn(b, 0, kWide, 1); txOn(b, 0, kWide, 0, 1); }, 0x1BF5FF, 0, 0, 0xF81203 | 0x380000, 0},
        {"FDD RX1 and TX1: transmit not tracked",
         [](TalvikBlueprint& b) { b.duplex(Duplex(1)); rxOn(b, 0, kNarrow); txOn(b, 0, kWide); }, 0x1BE5F7, 0, 0, 0xF80100, 0},
        {"FDD TX2 alone is tracked",
         [](TalvikBlueprint& b) { b.duplex(Duplex(1)); rxOn(b, 0, kNarrow); txOn(b, 1, kWide); }, 0x1BE400, 0x1AE5F7, 0, 0xF80100, 0x380003},
        {"both receivers, RX1 wide, RX2 narrow",
         [](TalvikBlueprint& b) { rxOn(b, 0, kWide); rxOn(b, 1, kNarrow); }, 0x1BE400, 0x1BE400, 0, 0xF81200, 0xF81300},
        {"both receivers, RX1 narrow",
         [](TalvikBlueprint& b) { rxOn(b, 0, kNarrow); rxOn(b, 1, kWide); }, 0x1BE400, 0x1BE400, 0, 0xF80100, 0xF81200},
        {"divided processor clock",
         [](TalvikBlueprint& b) { rxOn(b, 0, kNarrow); b.processorClockDivisor(ProcessorClockDivisor(2)); }, 0x1BE400, 0, 0, 0xF80000, 0},
        {"divided processor clock, wide transmit",
         [](TalvikBlueprint& b) { txOn(b, 0, kWide); b.processorClockDivisor(ProcessorClockDivisor(4)); },
         0x1AE5F7, 0, 0, 0x380000, 0},
        {"two-stage: TDM_FDD, retuning, both external",
         [](TalvikBlueprint& b) { b.duplex(Duplex(2)); b.allowPllRetuning(true); rxOn(b, 0, kNarrow, 1); txOn(b, 0, kNarrow, 0, 1); },
         0x1BF5FF, 0, 1, 0xF80100 | 0x380000, 0},
    };
    for (const Case& c : cases) {
        TalvikBlueprint bp;
        c.setup(bp);
        // The outputs start at a value no row expects, so a field the query fails to write is
        // caught even where the expected mask is 0.
        cvn_talvik_InitCals init{0xDEAD, {0xDEAD, 0xDEAD}, 0xDEAD};
        cvn_talvik_TrackingCals track{{0xDEAD, 0xDEAD}};
        EXPECT_EQ(bp.SupportedInitCalMask_Get(init), 0) << c.name;
        // Without hooks the system mask is 0 in every row; the setup only affects the channel
        // masks and the mode.
        EXPECT_EQ(init.systemInitCalMask, 0u) << c.name;
        EXPECT_EQ(init.channelInitCalMask[0], c.init1) << c.name;
        EXPECT_EQ(init.channelInitCalMask[1], c.init2) << c.name;
        EXPECT_EQ(init.initCalMode, c.mode) << c.name;
        EXPECT_EQ(bp.SupportedTrackingCalMask_Get(track), 0) << c.name;
        EXPECT_EQ(track.channelTrackingCalMask[0], c.track1) << std::hex << c.name;
        EXPECT_EQ(track.channelTrackingCalMask[1], c.track2) << std::hex << c.name;
    }
}

// The true rows need RX1 and TX1 on one shared external LO, plus TDM_FDD or TDD with the NCO on.
// Sharing alone is not enough: plain TDD puts both on LO 1 and still answers false.
TEST(CalibrationMasks, TwoStageInitCal)
{
    struct Case
    {
        const char* name;
        int duplex;
        bool retune, nco;
        int rxLo, txLo;
        bool expected;
    };
    // The receive and transmit sources agree in every row, because enabled paths sharing an LO
    // with different sources would make the mapping itself fail.
    const Case cases[] = {
        {"TDM_FDD retune, both external", 2, true, false, 1, 1, true},
        {"TDM_FDD retune, both internal", 2, true, false, 0, 0, false},
        // Without retuning RX1 and TX1 sit on different LOs.
        {"TDM_FDD no retune", 2, false, false, 1, 1, false},
        {"TDD with NCO, retune, external", 0, true, true, 1, 1, true},
        {"TDD without NCO, external", 0, true, false, 1, 1, false},
        {"FDD never", 1, true, true, 1, 1, false},
    };
    for (const Case& c : cases) {
        TalvikBlueprint bp;
        bp.duplex(Duplex(c.duplex));
        bp.allowPllRetuning(c.retune);
        rxOn(bp, 0, kNarrow, c.rxLo);
        txOn(bp, 0, kNarrow, 0, c.txLo);
        bp.rxChannels[0].ncoEnable(c.nco);
        // Starting from the opposite of the expected answer proves that the query writes its
        // output.
        bool twoStage = !c.expected;
        EXPECT_EQ(bp.RequiresTwoStageInitCal_Get(twoStage), 0) << c.name;
        EXPECT_EQ(twoStage, c.expected) << c.name;
        cvn_talvik_InitCals init{};
        EXPECT_EQ(bp.SupportedInitCalMask_Get(init), 0) << c.name;
        // The mask query has to reach the same two-stage answer by itself and report it as the
        // mode.
        EXPECT_EQ(init.initCalMode, c.expected ? 1u : 0u) << c.name;
    }
}

// Duplex 3 has no LO mapping. The two queries that need one return 255 and leave the caller's
// values alone, hence the presets of 7 and true.
TEST(CalibrationMasks, InvalidDuplexFailsOnlyTheLoQueries)
{
    TalvikBlueprint bp;
    bp.duplex(Duplex(3));
    rxOn(bp, 0, kNarrow);
    cvn_talvik_InitCals init{7, {7, 7}, 7};
    bool twoStage = true;
    cvn_talvik_TrackingCals track{{7, 7}};
    EXPECT_EQ(bp.SupportedInitCalMask_Get(init), 255);
    EXPECT_EQ(splitMessage(ErrorHandler::messages_.back()).text, "Invalid System Duplex.  Must be TDD, FDD or TDM_FDD.");
    EXPECT_EQ(init.systemInitCalMask, 7u);
    EXPECT_EQ(init.channelInitCalMask[0], 7u);
    EXPECT_EQ(bp.RequiresTwoStageInitCal_Get(twoStage), 255);
    EXPECT_TRUE(twoStage);
    // Any other duplex value tracks no transmit path but still succeeds.
    txOn(bp, 1, kWide);
    EXPECT_EQ(bp.SupportedTrackingCalMask_Get(track), 0);
    // Tracking needs no mapping, so RX1 still gets its narrow mask of 0xF80100.
    EXPECT_EQ(track.channelTrackingCalMask[0], 0xF80100u);
    EXPECT_EQ(track.channelTrackingCalMask[1], 0u);
}

TEST(CalibrationMasks, HooksAdjustAndPassStatus)
{
    TalvikBlueprint bp;
    rxOn(bp, 0, kNarrow);
    auto feature = std::make_shared<RecordingFeature>();
    // These hooks set bits that the setup alone would leave at 0, so finding them in the results
    // shows that hooks run after the masks are computed.
    feature->onInitCals = [](cvn_talvik_InitCals& c) { c.systemInitCalMask = 0x1; };
    feature->onTrackingCals = [](cvn_talvik_TrackingCals& c) { c.channelTrackingCalMask[1] = 0x2; };
    feature->onTwoStage = [](bool& b) { b = true; };
    bp.Feature_Add("rec", feature);

    cvn_talvik_InitCals init{};
    EXPECT_EQ(bp.SupportedInitCalMask_Get(init), 0);
    EXPECT_EQ(init.systemInitCalMask, 0x1u);
    EXPECT_EQ(init.initCalMode, 1u);  // the two-stage hook forced it
    // One mask query resolves the mapping twice, and the two-stage hook finishes before
    // InitCals_Modify. A mapping hook must therefore tolerate repeated calls.
    EXPECT_EQ(feature->calls,
              (std::vector<std::string>{"LoMapping_Modify", "LoMapping_Modify", "TwoStageInitCal_Modify", "InitCals_Modify"}));

    cvn_talvik_TrackingCals track{};
    EXPECT_EQ(bp.SupportedTrackingCalMask_Get(track), 0);
    EXPECT_EQ(track.channelTrackingCalMask[1], 0x2u);

    // The mask query depends on the two-stage answer, so status 5 has to come back from both
    // calls.
    feature->status["TwoStageInitCal_Modify"] = 5;
    bool twoStage = false;
    EXPECT_EQ(bp.RequiresTwoStageInitCal_Get(twoStage), 5);
    EXPECT_EQ(bp.SupportedInitCalMask_Get(init), 5);
    // This status is cleared first; otherwise the 5 would end the query before InitCals_Modify
    // could report its 6.
    feature->status["TwoStageInitCal_Modify"] = 0;
    feature->status["InitCals_Modify"] = 6;
    EXPECT_EQ(bp.SupportedInitCalMask_Get(init), 6);
    feature->status["TrackingCals_Modify"] = 7;
    EXPECT_EQ(bp.SupportedTrackingCalMask_Get(track), 7);
    // InitCals_Modify still holds 6, yet the mask query returns 8, because the mapping is resolved
    // earlier and its failure is returned first.
    feature->status["LoMapping_Modify"] = 8;
    EXPECT_EQ(bp.SupportedInitCalMask_Get(init), 8);
    EXPECT_EQ(bp.RequiresTwoStageInitCal_Get(twoStage), 8);
}
