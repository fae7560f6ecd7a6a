/*
 * Checks how 18 stage factors become a cascade: which entries count as stages, which coefficient
 * table each one uses and at what rate it is listed. Receive stages run from the ADC downwards at
 * their input rates; transmit stages run from baseband up to the DAC at their output rates. A
 * table is recognised by computing its row directly with stageRow and comparing that with the
 * cascade's row. The two directions also differ in the form of an empty cascade and in what an
 * unaccepted factor does to the rates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/Castf.h"
#include "model/Dft.h"
#include "model/FixedTables.h"
#include "model/StageCascades.h"

using namespace selvo;

namespace {

// A factor of 1 bypasses its entry, so a test sets just the entries it wants to see as stages.
std::vector<double> ones18() { return std::vector<double>(18, 1.0); }

// The row a table gives on its own, to identify which table a stage used.
RowValues rowOfTable(FixedTableId id, std::size_t n)
{
    const FixedTable& t = fixedTable(id);
    // Returned as a copy, so it outlives the pointer stageRow gives. The point count n must equal
    // the cascade's, or the rows differ in length.
    return *stageRow(t.data(), t.size(), n, nullptr);
}

}  // namespace

TEST(RxCascade, AllBypassedIsEmpty)
{
    const RxCascades r = b_casrxtf_init(ones18(), 2211840000.0, 64, 0, 3, 5, 0);
    // An empty receive cascade holds no rates and no rows, whereas an empty transmit cascade keeps
    // one of each.
    for (const castf* c : {&r.stages, &r.cascadeToPosition1, &r.cascadeToPosition2}) {
        EXPECT_EQ(c->stageCount, 0.0);
        EXPECT_TRUE(c->stageRate_Hz.empty());
        EXPECT_TRUE(c->stageResponse_dB.empty());
    }
}

TEST(RxCascade, RatesTablesAndLeadingCascades)
{
    std::vector<double> d = ones18();
    d[0] = 6;
    d[1] = 2;
    d[2] = 3;
    const RxCascades a = b_casrxtf_init(d, 2211840000.0, 64, 1, 3, 5, 0);
    // Each stage is listed at its input rate: 2211840000 / 6 = 368640000, then / 2 = 184320000.
    // The closing factor 3 therefore appears in no rate.
    EXPECT_EQ(a.stages.stageRate_Hz, (std::vector<double>{2211840000.0, 368640000.0, 184320000.0}));
    EXPECT_EQ(*a.stages.stageResponse_dB[0], rowOfTable(FixedTableId::uv, 64));
    EXPECT_EQ(*a.stages.stageResponse_dB[1], rowOfTable(FixedTableId::iv40, 64));
    EXPECT_EQ(*a.stages.stageResponse_dB[2], rowOfTable(FixedTableId::iv13, 64));
    // The two leading cascades cover entries 0 to 1 and 0 to 4 and count just the present stages:
    // 6, 2, 3, 1, 1 gives two and three, while 6, 2, 1, 2, 2 below gives two and four.
    EXPECT_EQ(a.cascadeToPosition1.stageCount, 2.0);
    EXPECT_EQ(a.cascadeToPosition2.stageCount, 3.0);

    const std::vector<double> twelve = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 2, 2, 3, 2};
    const RxCascades b = casrxtf_init(twelve.data(), 2211840000.0, 64, 0, 4, 6, 0);
    EXPECT_EQ(b.stages.stageCount, 12.0);
    EXPECT_EQ(b.stages.stageRate_Hz,
              (std::vector<double>{2211840000, 368640000, 184320000, 92160000, 46080000, 4608000, 2304000, 1152000,
                                   576000, 288000, 144000, 48000}));
    EXPECT_EQ(b.cascadeToPosition1.stageCount, 2.0);
    EXPECT_EQ(b.cascadeToPosition2.stageCount, 4.0);
    EXPECT_EQ(b.cascadeToPosition2.stageRate_Hz, (std::vector<double>{2211840000, 368640000, 184320000, 92160000}));
    // The half-band codes 4 and 6 pick the tables of entries 3 and 4, and the factor 10 picks that
    // of entry 10. Bypassed entries take no slot, so entry 3 is stage 2 here.
    EXPECT_EQ(*b.stages.stageResponse_dB[2], rowOfTable(FixedTableId::iv39, 64));
    EXPECT_EQ(*b.stages.stageResponse_dB[3], rowOfTable(FixedTableId::iv38, 64));
    EXPECT_EQ(*b.stages.stageResponse_dB[4], rowOfTable(FixedTableId::iv21, 64));
    // Leading cascades share the rows instead of copying them.
    EXPECT_EQ(b.cascadeToPosition2.stageResponse_dB[3].get(), b.stages.stageResponse_dB[3].get());
}

TEST(RxCascade, FactorsAPositionDoesNotAcceptSkipIt)
{
    struct Case {
        int position;  // 0-based entry
        double factor;
    };
    // Each factor is unacceptable at its own entry though it may be valid at another: 2 is refused
    // at entry 0 but accepted at entry 1, and 3 the other way round.
    const Case skipped[] = {{0, 2}, {0, 5}, {10, 11}, {10, 1.5}, {1, 3}, {2, 2}, {16, 2}, {17, 3}};
    for (const Case& c : skipped) {
        std::vector<double> d = ones18();
        d[static_cast<std::size_t>(c.position)] = c.factor;
        d[12] = 2;  // one present stage to see the rate
        const RxCascades r = b_casrxtf_init(d, 1000.0, 16, 0, 3, 5, 0);
        ASSERT_EQ(r.stages.stageCount, 1.0) << c.position;
        // A skipped receive factor must not divide the rate either: 11 at entry 10 would otherwise
        // leave about 90.9 here. Entries 16 and 17 come after the probe at entry 12, so for them
        // the stage count is what tells.
        EXPECT_EQ(r.stages.stageRate_Hz[0], 1000.0);
    }
    // Position 10: only exactly 1 selects the wideband table.
    for (double w : {0.0, 2.0, 1.0}) {
        std::vector<double> d = ones18();
        d[9] = 2;
        const RxCascades r = b_casrxtf_init(d, 1000.0, 32, 0, 3, 5, w);
        // The selector is matched against 1 rather than tested for nonzero, so 2 falls back to the
        // half-band table iv37.
        EXPECT_EQ(*r.stages.stageResponse_dB[0], rowOfTable(w == 1.0 ? FixedTableId::iv20 : FixedTableId::iv37, 32));
    }
}

TEST(RxCascade, ReuseTakesOverLeadingStages)
{
    std::vector<double> d = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 10, 2, 2, 2, 2, 2, 3, 2};
    const RxCascades full = b_casrxtf_init(d, 2211840000.0, 64, 0, 3, 5, 0);
    std::vector<StageRow> rows;
    // The reused rows and rates start with two analog entries, which the cascade has to step over.
    // Negative rates and all-zero rows make a wrong offset show up in the comparisons below.
    std::vector<double> rates = {-1.0, -2.0};  // two analog entries first
    rows.push_back(std::make_shared<const RowValues>(64, 0.0));
    rows.push_back(std::make_shared<const RowValues>(64, 0.0));
    for (std::size_t k = 0; k < 12; ++k) {
        rows.push_back(full.stages.stageResponse_dB[k]);
        rates.push_back(full.stages.stageRate_Hz[k]);
    }
    // The reuse count covers cascade stages without the analog entries: 0 rebuilds everything, 5
    // takes over the first five, 12 takes over the whole chain.
    for (std::size_t r : {std::size_t{0}, std::size_t{5}, std::size_t{12}}) {
        const RxCascades c = c_casrxtf_init(d, 2211840000.0, 64, 0, 3, 5, 0, r, rows, rates);
        EXPECT_EQ(c.stages.stageRate_Hz, full.stages.stageRate_Hz) << r;
        for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(*c.stages.stageResponse_dB[k], *full.stages.stageResponse_dB[k]);
        if (r > 0) {
            // Pointer equality shows that the last reused row is handed on, not just equal in
            // value. The guard keeps r - 1 from wrapping round at 0.
            EXPECT_EQ(c.stages.stageResponse_dB[r - 1].get(), full.stages.stageResponse_dB[r - 1].get());
        }
    }
}

TEST(TxCascade, ExampleChainRates)
{
    std::vector<double> f = ones18();
    f[0] = 3;
    f[3] = 2;
    f[4] = 2;
    const TxCascades t = casiqtxtf_init(f.data(), 552960000.0, 64, 0, 1.0);
    // Factors count from the DAC but stages are listed from baseband, so entry 4 comes first. Each
    // rate is the stage's output: 552960000 for entry 0, / 3 = 184320000 for entry 3, / 2 =
    // 92160000 for entry 4.
    EXPECT_EQ(t.whole.stageRate_Hz, (std::vector<double>{92160000.0, 184320000.0, 552960000.0}));
    EXPECT_EQ(*t.whole.stageResponse_dB[0], rowOfTable(FixedTableId::iv15, 64));
    EXPECT_EQ(*t.whole.stageResponse_dB[1], rowOfTable(FixedTableId::iv14, 64));
    EXPECT_EQ(*t.whole.stageResponse_dB[2], rowOfTable(FixedTableId::iv56, 64));
    // Entries 0 and 1 alone form the post-compensation cascade, so the stages of entries 3 and 4
    // are left out.
    EXPECT_EQ(t.postCompensation.stageCount, 1.0);
    EXPECT_EQ(t.postCompensation.stageRate_Hz, (std::vector<double>{552960000.0}));
    EXPECT_EQ(*t.postCompensation.stageResponse_dB[0], rowOfTable(FixedTableId::iv56, 64));

    const TxCascades s = casiqtxtf_init(f.data(), 552960000.0, 64, 0, 0.0);
    // With the int3 selector at 0, the same factor 3 takes table uv2 instead of iv56.
    EXPECT_EQ(*s.whole.stageResponse_dB[2], rowOfTable(FixedTableId::uv2, 64));
}

TEST(TxCascade, EdgeSelections)
{
    const double fs = 491520000.0;
    {
        std::vector<double> f = ones18();
        f[1] = 2;
        const TxCascades t = casiqtxtf_init(f.data(), fs, 32, 0, 1);
        EXPECT_EQ(t.whole.stageRate_Hz, (std::vector<double>{fs}));
        EXPECT_EQ(*t.whole.stageResponse_dB[0], rowOfTable(FixedTableId::iv55, 32));
        EXPECT_EQ(t.postCompensation.stageRate_Hz, (std::vector<double>{fs}));
    }
    {
        // Entry 0 and 1 both 1: the empty post-compensation cascade.
        std::vector<double> f = ones18();
        f[5] = 2;
        const TxCascades t = casiqtxtf_init(f.data(), fs, 32, 0, 1);
        // The count is 0, yet one rate and a single 0 dB value remain. Take the number of stages
        // from stageCount, not from the vector sizes.
        EXPECT_EQ(t.postCompensation.stageCount, 0.0);
        EXPECT_EQ(t.postCompensation.stageRate_Hz, (std::vector<double>{fs}));
        ASSERT_EQ(t.postCompensation.stageResponse_dB.size(), 1u);
        EXPECT_EQ(*t.postCompensation.stageResponse_dB[0], RowValues{0.0});
    }
    {
        // Entry 10 = 11 is no stage but still divides the rates; entry 3 = 3 likewise.
        std::vector<double> f = ones18();
        f[10] = 11;
        f[3] = 3;
        f[12] = 2;
        const TxCascades t = casiqtxtf_init(f.data(), fs, 32, 0, 1);
        EXPECT_EQ(t.whole.stageCount, 1.0);
        // Unlike on receive, refused factors still count: fs / (3 * 11 * 2) is the rate entering
        // the stage at entry 12, and its own factor 2 doubles that at its output.
        EXPECT_EQ(t.whole.stageRate_Hz[0], 2 * fs / 66);
    }
    for (double w : {0.0, 2.0, 1.0}) {
        std::vector<double> f = ones18();
        f[9] = 2;
        const TxCascades t = casiqtxtf_init(f.data(), fs, 32, w, 1);
        EXPECT_EQ(*t.whole.stageResponse_dB[0], rowOfTable(w == 1.0 ? FixedTableId::iv20 : FixedTableId::iv37, 32));
    }
    {
        // No stage at all: the chain is the empty cascade at the DAC rate.
        const std::vector<double> f = ones18();
        const TxCascades t = casiqtxtf_init(f.data(), fs, 32, 0, 1);
        EXPECT_EQ(t.whole.stageCount, 0.0);
        EXPECT_EQ(t.whole.stageRate_Hz, (std::vector<double>{fs}));
    }
    {
        // The growable form reads the last 18 entries reversed.
        std::vector<double> f = ones18();
        f[0] = 3;
        f[4] = 2;
        const TxCascades a = casiqtxtf_init(f.data(), fs, 32, 0, 1);
        const TxCascades b = b_casiqtxtf_init(f, fs, 32, 0, 1);
        // Entries 0 and 4 sit unevenly in the chain, so reading the factors in the wrong direction
        // would change the rates.
        EXPECT_EQ(a.whole.stageRate_Hz, b.whole.stageRate_Hz);
    }
}
