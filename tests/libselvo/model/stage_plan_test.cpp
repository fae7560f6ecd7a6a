/*
 * Checks that the stage plans, which only name a table and a rate per stage, agree with the
 * cascades that compute the rows. Both sides get the same factors and selectors; the test then
 * turns each planned table into a row and compares it, with its rate, against the cascade's stage
 * at the same index. The stage counts of the leading and post-compensation parts are compared too,
 * so a change to stage selection has to be made in both places.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/Castf.h"
#include "model/FixedTables.h"
#include "model/StageCascades.h"

using namespace selvo;

namespace {

// Both sides must use this one point count, since rows of different lengths never compare equal.
constexpr std::size_t kN = 64;

RowValues rowOf(const FixedTable* t)
{
    const FixedTable zeros{};
    // A planned stage may have a null table. A value-initialised table stands in for it, so its
    // row goes through stageRow like the others.
    const FixedTable& u = t ? *t : zeros;
    return *stageRow(u.data(), u.size(), kN, nullptr);
}

// Rows compared through NaN: a selector code without a table gives NaN rows.
void expectSameRow(const RowValues& a, const RowValues& b, const char* what)
{
    // ASSERT in a helper returns from the helper alone, so the caller goes on to its next stage
    // after a failure.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(std::isnan(a[i]) && std::isnan(b[i]))) {
            // Compared without tolerance, because the same table and point count should give the
            // same values. NaN never equals itself, hence the separate test above.
            ASSERT_EQ(a[i], b[i]) << what << " bin " << i;
        }
}

}  // namespace

// The plans name the tables and rates the cascades build, stage for stage,
// for chains of every kind of position and option code.
TEST(StagePlan, ReceiveMatchesTheCascade)
{
    struct Case {
        const char* name;
        std::vector<double> f;
        double hb012, hb34, hb56, wblpf;
    };
    const Case cases[] = {
        {"bypassed", std::vector<double>(18, 1.0), 0, 3, 5, 0},
        {"lead stages", {6, 2, 3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 3, 5, 1},
        {"half-band variants", {4, 2, 1, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}, 2, 4, 6, 0},
        {"long chain", {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 2, 2, 3, 2}, 0, 3, 5, 0},
        {"code without table", {3, 2, 1, 2, 1, 2, 2, 2, 2, 1, 7, 1, 1, 1, 1, 1, 1, 1}, 5, 9, 5, 0},
    };
    for (const Case& c : cases) {
        const RxCascades r = casrxtf_init(c.f.data(), 2211840000.0, kN, c.hb012, c.hb34, c.hb56, c.wblpf);
        const std::vector<PlannedStage> p = rxStagePlan(c.f.data(), 2211840000.0, c.hb012, c.hb34, c.hb56, c.wblpf);
        // Must hold before the loop, which indexes the cascade's vectors by plan position. In
        // "lead stages" both sides have four stages, at 2211.84, 368.64, 184.32 and 61.44 MHz.
        ASSERT_EQ(p.size(), castfStages(r.stages)) << c.name;
        for (std::size_t k = 0; k < p.size(); ++k) {
            EXPECT_EQ(p[k].rate_Hz, r.stages.stageRate_Hz[k]) << c.name << " stage " << k;
            expectSameRow(rowOf(p[k].table), *r.stages.stageResponse_dB[k], c.name);
        }
        // Counts present stages among the first 2, 5 and 18 entries: "lead stages" gives 2, 3 and
        // 4.
        EXPECT_EQ(rxPresentAmong(c.f.data(), 2), castfStages(r.cascadeToPosition1)) << c.name;
        EXPECT_EQ(rxPresentAmong(c.f.data(), 5), castfStages(r.cascadeToPosition2)) << c.name;
        EXPECT_EQ(rxPresentAmong(c.f.data(), 18), p.size()) << c.name;
    }
}

TEST(StagePlan, TransmitMatchesTheCascade)
{
    struct Case {
        const char* name;
        std::vector<double> f;
        double wblpf, int3;
    };
    const Case cases[] = {
        {"bypassed", std::vector<double>(18, 1.0), 0, 1},
        {"int3 and sinc2 only", {3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 1},
        {"sinc3 alone", {3, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 0},
        {"sinc2 alone", {1, 2, 3, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 1},
        {"long chain", {3, 2, 3, 2, 2, 2, 2, 2, 2, 2, 10, 2, 2, 2, 2, 2, 3, 2}, 1, 1},
        {"stage 9 by 5", {3, 1, 1, 2, 1, 1, 1, 1, 1, 1, 5, 1, 1, 1, 1, 1, 1, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        const TxCascades r = casiqtxtf_init(c.f.data(), 552960000.0, kN, c.wblpf, c.int3);
        const std::vector<PlannedStage> p = txStagePlan(c.f.data(), 552960000.0, c.wblpf, c.int3);
        // Compared with the stage count and not a vector size, since the bypassed chain's cascade
        // still holds one rate.
        ASSERT_EQ(p.size(), castfStages(r.whole)) << c.name;
        std::size_t post = 0;
        for (std::size_t k = 0; k < p.size(); ++k) {
            EXPECT_EQ(p[k].rate_Hz, r.whole.stageRate_Hz[k]) << c.name << " stage " << k;
            expectSameRow(rowOf(p[k].table), *r.whole.stageResponse_dB[k], c.name);
            // Slots from 16 up belong to the post-compensation part. In "stage 9 by 5" the stages
            // run at 92.16, 184.32 and 552.96 MHz, and just the last one counts here.
            if (p[k].slot >= 16) ++post;
        }
        EXPECT_EQ(post, castfStages(r.postCompensation)) << c.name;
    }
}
