/*
 * Checks that DesignCriteria is laid out as the C search record it hands out, and that its presets
 * and setters write the expected raw values. Assertions mostly read the record through rec()
 * rather than the wrapper's getters, so a setter and getter that agree on a wrong encoding are
 * still caught. The two initialisers overwrite earlier settings except the debug flag, which is
 * why tests change fields first and call a preset afterwards.
 */
#include "talvik/DesignCriteria.h"

#include <gtest/gtest.h>

#include <cstddef>

using namespace Corvane::Talvik::Native;

namespace {

const selvo_design_criteria& rec(const DesignCriteria& c) { return *c.designRequirements(); }

// Fields common to both presets. Only the ignored-response value differs, 0 for design and 2 for
// viability; isDebug is left to the caller because presets do not touch it.
void expectPreset(const selvo_design_criteria& r, unsigned responseIgnored)
{
    EXPECT_EQ(r.searchMode, 0);
    EXPECT_TRUE(r.isRxSearchBifurcated);
    EXPECT_TRUE(r.isTxSearchBifurcated);
    EXPECT_EQ(r.minSystemClock, 160000000u);
    EXPECT_EQ(r.maxSystemClock, 200000000u);
    EXPECT_DOUBLE_EQ(r.targetRipple, 0.2);
    EXPECT_TRUE(r.isRscicSearchFirst);
    EXPECT_EQ(r.isResponseIgnored, responseIgnored);
    EXPECT_TRUE(r.useExtendedLookup);
    EXPECT_FALSE(r.useModelingSearch);
}

}  // namespace

TEST(DesignCriteria, IsTheSearchRecord)
{
    DesignCriteria c;
    // The wrapper must start at the same address as its record, and the size and offset below pin
    // the binary layout that code reading the record relies on.
    EXPECT_EQ(static_cast<const void*>(c.designRequirements()), static_cast<const void*>(&c));
    EXPECT_EQ(sizeof(DesignCriteria), 40u);
    EXPECT_EQ(offsetof(selvo_design_criteria, useModelingSearch), 36u);
}

TEST(DesignCriteria, DefaultIsDesignPresetWithoutDebug)
{
    DesignCriteria c;
    expectPreset(rec(c), 0);
    EXPECT_FALSE(rec(c).isDebug);
    EXPECT_FALSE(c.isResponseIgnored());
}

TEST(DesignCriteria, ViabilityPresetKeepsDebug)
{
    DesignCriteria c;
    c.isDebug(true);
    // Moved off the preset values, so expectPreset proves that the call resets them while the
    // debug flag stays.
    c.searchMode(2);
    c.useModelingSearch(true);
    EXPECT_EQ(c.IsViable_Initialize(), 0);
    expectPreset(rec(c), 2);
    EXPECT_TRUE(rec(c).isDebug);
    EXPECT_TRUE(c.isResponseIgnored());

    EXPECT_EQ(c.Design_Initialize(), 0);
    expectPreset(rec(c), 0);
    EXPECT_TRUE(rec(c).isDebug);
}

TEST(DesignCriteria, Setters)
{
    DesignCriteria c;
    c.isResponseIgnored(true);
    // True is stored as 2, not 1, so comparing the raw field with true would fail.
    EXPECT_EQ(rec(c).isResponseIgnored, 2);
    EXPECT_TRUE(c.isResponseIgnored());
    c.isResponseIgnored(false);
    EXPECT_EQ(rec(c).isResponseIgnored, 0);

    c.expandedSearchEnable(true);
    EXPECT_EQ(rec(c).minSystemClock, 150000000u);
    c.expandedSearchEnable(false);
    EXPECT_EQ(rec(c).minSystemClock, 160000000u);

    // The largest 32-bit value must come through without clamping.
    c.maxSystemClock(4294967295u);
    EXPECT_EQ(rec(c).maxSystemClock, 4294967295u);
    c.searchMode(7);
    EXPECT_EQ(rec(c).searchMode, 7);
    c.targetRipple(0.05);
    EXPECT_DOUBLE_EQ(rec(c).targetRipple, 0.05);
    c.isRxSearchBifurcated(false);
    c.isTxSearchBifurcated(false);
    c.isRscicSearchFirst(false);
    c.useExtendedLookup(false);
    EXPECT_FALSE(rec(c).isRxSearchBifurcated);
    EXPECT_FALSE(rec(c).isTxSearchBifurcated);
    EXPECT_FALSE(rec(c).isRscicSearchFirst);
    EXPECT_FALSE(rec(c).useExtendedLookup);
}

TEST(DesignCriteria, ExpandedWindowSurvivesUntilNextPreset)
{
    DesignCriteria c;
    c.IsViable_Initialize();
    c.expandedSearchEnable(true);
    EXPECT_EQ(rec(c).minSystemClock, 150000000u);
    // A preset restores the 160 MHz lower limit, so the expanded window has to be enabled again
    // after each preset call.
    c.Design_Initialize();
    EXPECT_EQ(rec(c).minSystemClock, 160000000u);
}

TEST(DesignCriteria, CopiesAreIndependent)
{
    DesignCriteria a;
    a.targetRipple(0.7);
    DesignCriteria b = a;
    b.targetRipple(0.1);
    b.isDebug(true);
    EXPECT_DOUBLE_EQ(rec(a).targetRipple, 0.7);
    EXPECT_FALSE(rec(a).isDebug);
    EXPECT_DOUBLE_EQ(rec(b).targetRipple, 0.1);
}
