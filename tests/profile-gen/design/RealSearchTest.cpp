/*
 * Runs the data path search of FilterDesigner on small blueprints and checks both outcomes: status
 * 0 with rate factors and system clocks filled in, or status 255 with a recorded error. The two
 * helpers prepare the input, one setting channel rates and the other adding the serial interface,
 * which changes whether the same rates can be served. A MessageWatch has to exist before the call
 * whose messages it is asked about.
 */
#include "DesignTestSupport.h"
#include "talvik/FilterDesigner.h"

#include <gtest/gtest.h>

using namespace Corvane::Talvik::Native;

namespace {

// Receive and transmit channel 1 at 61.44 MS/s with 40 MHz of bandwidth.
TalvikBlueprint sixtyOne()
{
    TalvikBlueprint bp;
    // Receive and transmit channels are different classes, so both pointers are cast to the common
    // base to give the braced list one element type.
    for (ChannelBlueprint* ch :
         {static_cast<ChannelBlueprint*>(&bp.rxChannels[0]), static_cast<ChannelBlueprint*>(&bp.txChannels[0])}) {
        ch->enabled(true);
        ch->samplingRate_Hz(61440000);
        ch->rfChannelBandwidth_Hz(40000000);
    }
    return bp;
}

// Two LVDS lanes of 16-bit I/Q.
void lvdsTwoLanes(TalvikBlueprint& bp, int dataRate)
{
    for (ChannelBlueprint* ch :
         {static_cast<ChannelBlueprint*>(&bp.rxChannels[0]), static_cast<ChannelBlueprint*>(&bp.txChannels[0])}) {
        ch->ssiType(cvn_talvik_SsiType(2));
        ch->ssiDataFormat(cvn_talvik_SsiDataFormat(4));
        ch->ssiNumLane(cvn_talvik_SsiNumLane(1));
        ch->ssiDataRate(SsiDataRate(dataRate));
    }
}

}  // namespace

TEST(DesignWithSearch, SixtyOneMegaSamplesUseFactorThree)
{
    TalvikBlueprint bp = sixtyOne();
    EXPECT_TRUE(bp.isViable());

    FilterDesigner d;
    MessageWatch w;
    ASSERT_EQ(d.DataPaths_Calculate(bp, DesignCriteria(), false), 0) << w.onlyError();
    // 61.44 MHz x 3 = 184.32 MHz, which is the system clock expected below in both directions.
    EXPECT_EQ(bp.rxChannels[0].dataPath().decimation(), 3u);
    EXPECT_EQ(bp.txChannels[0].dataPath().interpolation(), 3u);
    EXPECT_EQ(bp.rxChannels[0].systemClockFrequency_Hz(), 184320000u);
    EXPECT_EQ(bp.txChannels[0].systemClockFrequency_Hz(), 184320000u);
    EXPECT_TRUE(bp.isDesigned());
    // Receive channel 2 was not enabled, so it stays undesigned although the blueprint as a whole
    // counts as designed.
    EXPECT_FALSE(bp.rxChannels[1].dataPath().isDesigned());
}

TEST(DesignWithSearch, LvdsTwoLanesNeedDoubleDataRate)
{
    // 61.44 MS/s x 32 bits / 2 lanes = 983.04 MHz divides the 8847.36 MHz VCO;
    // a single data rate reaches only 184.32 MHz / 3 / 2 = 30.72 MS/s.
    TalvikBlueprint sdr = sixtyOne();
    lvdsTwoLanes(sdr, 0);
    FilterDesigner d;
    {
        // The inner scope ends this watch before the next one starts, which keeps the messages of
        // the two runs apart.
        MessageWatch w;
        EXPECT_EQ(d.DataPaths_Calculate(sdr, DesignCriteria(), false), 255);
        EXPECT_EQ(w.onlyError(),
                  "SSI configuration requested Rx1 is not fast enough to support the requested sampling rate.");
    }
    TalvikBlueprint ddr = sixtyOne();
    lvdsTwoLanes(ddr, 1);
    MessageWatch w;
    // The designer that has just failed is used again, so a failed search must leave nothing
    // behind that spoils the next one.
    EXPECT_EQ(d.DataPaths_Calculate(ddr, DesignCriteria(), false), 0) << w.onlyError();
    EXPECT_EQ(w.onlyError(), "");
}

TEST(DesignWithSearch, NothingEnabledIsNotViable)
{
    TalvikBlueprint bp;
    MessageWatch w;
    // The query also records a message when it returns false, so the watch is created first.
    EXPECT_FALSE(bp.isViable());
    EXPECT_EQ(w.onlyError(), "VLIF not avaible due to modes selected (Stock profiles do not support VLIF)");
}
