/*
 * Turns the 18 stage factors of a path into an ordered list of fixed filter stages, each with a
 * table and a rate, and then into cascades with one response row per stage. Receive runs through
 * rxStages() and buildRxWith(), which divide the rate down from the converter; transmit runs
 * through txStagePlan() and buildTx(), which multiply it up towards the DAC. A callable passed to
 * the builders supplies the rows, either computed with a transform plan or taken from a
 * StageRowCache. The plan functions share the stage selection with the builders but compute no
 * rows.
 */
#include "model/StageCascades.h"

#include <stdexcept>

#include "model/Dft.h"
#include "model/Rounding.h"
#include "model/FixedTables.h"
#include "model/StageRowCache.h"

namespace selvo {

namespace {

struct Stage {
    const FixedTable* table;  // null: no table for the selector code
    double factor;
};

const FixedTable* tbl(FixedTableId id) { return &fixedTable(id); }

// Pushes at most one stage per position, in position order. A factor other than those tested, such
// as the 1 of an unused position, adds neither a stage nor a rate step. presentAmong() and the
// reuse count rely on this order.
std::vector<Stage> rxStages(const double* d, double hb012, double hb34, double hb56, double wblpf)
{
    using T = FixedTableId;
    std::vector<Stage> s;
    const double f1 = d[0];
    if (f1 == 6.0) s.push_back({tbl(T::uv), f1});
    else if (f1 == 4.0) s.push_back({tbl(T::uv1), f1});
    else if (f1 == 3.0) s.push_back({tbl(T::iv42), f1});
    // The factor alone makes the position present; hb012 just picks the table. With d[1] = 2 and
    // hb012 = 7 the stage is pushed with a null table and the rate still halves.
    if (d[1] == 2.0)
        s.push_back({hb012 == 0.0 ? tbl(T::iv12) : hb012 == 1.0 ? tbl(T::iv40) : hb012 == 2.0 ? tbl(T::iv41) : nullptr,
                     2.0});
    if (d[2] == 3.0) s.push_back({tbl(T::iv13), 3.0});
    if (d[3] == 2.0) s.push_back({hb34 == 3.0 ? tbl(T::iv14) : hb34 == 4.0 ? tbl(T::iv39) : nullptr, 2.0});
    if (d[4] == 2.0) s.push_back({hb56 == 5.0 ? tbl(T::iv15) : hb56 == 6.0 ? tbl(T::iv38) : nullptr, 2.0});
    const T mid[] = {T::iv16, T::iv17, T::iv18, T::iv19};
    for (int p = 0; p < 4; ++p)
        if (d[5 + p] == 2.0) s.push_back({tbl(mid[p]), 2.0});
    // Unlike hb012, hb34 and hb56, wblpf has no null case: 1 takes iv20 and anything else iv37.
    if (d[9] == 2.0) s.push_back({wblpf == 1.0 ? tbl(T::iv20) : tbl(T::iv37), 2.0});
    // At most one m can match: d[10] = 5 pushes scicTable(5) with factor 5, while 1 or 11 pushes
    // nothing.
    for (int m = 2; m <= 10; ++m)
        if (d[10] == static_cast<double>(m)) s.push_back({tbl(scicTable(m)), d[10]});
    const T tail[] = {T::iv22, T::iv23, T::iv24, T::iv25, T::iv26};
    for (int p = 0; p < 5; ++p)
        if (d[11 + p] == 2.0) s.push_back({tbl(tail[p]), 2.0});
    if (d[16] == 3.0) s.push_back({tbl(T::iv27), 3.0});
    if (d[17] == 2.0) s.push_back({tbl(T::iv28), 2.0});
    return s;
}

// Number of present positions among the first `positions` positions.
std::size_t presentAmong(const double* d, std::size_t positions)
{
    // These tests repeat those of rxStages() for positions 1 to 5 and must change with them,
    // because the count cuts leading stages off the list built there. For d = {4, 2, 1, 2, 2, ...}
    // it is 2 among two positions and 4 among five.
    std::size_t c = 0;
    if (positions >= 1 && (d[0] == 6.0 || d[0] == 4.0 || d[0] == 3.0)) ++c;
    if (positions >= 2 && d[1] == 2.0) ++c;
    if (positions >= 3 && d[2] == 3.0) ++c;
    if (positions >= 4 && d[3] == 2.0) ++c;
    if (positions >= 5 && d[4] == 2.0) ++c;
    return c;
}

StageRow rowOf(const Stage& st, std::size_t points, RealDft* dft)
{
    // A stage without a table still needs a row, so that rows and rates stay paired; the shared
    // all-zero table supplies it.
    static const FixedTable zeros{};
    const FixedTable& t = st.table ? *st.table : zeros;
    return stageRow(t.data(), t.size(), points, dft);
}

// The caller's plan when it has `points` points, else one made here once
// and kept in `own` for every stage of the cascade.
RealDft* planOf(RealDft*& dft, std::unique_ptr<RealDft>& own, std::size_t points)
{
    // Both pointers are references to the builder's variables, so the first stage replaces a null
    // or wrong-sized plan and later stages skip this branch. One cascade has a single point count,
    // so `own` does not have to be rebuilt for another size.
    if (dft == nullptr || dft->size() != points) {
        if (!own) own = std::make_unique<RealDft>(points);
        dft = own.get();
    }
    return dft;
}

// `rowOf(stage, points)` gives each stage's row.
template <typename RowOf>
RxCascades buildRxWith(const double* d, double fs, double n, double hb012, double hb34, double hb56, double wblpf,
                       std::size_t reuse, const std::vector<StageRow>* prevRows,
                       const std::vector<double>* prevRates, RowOf rowOf)
{
    const std::vector<Stage> st = rxStages(d, hb012, hb34, hb56, wblpf);
    RxCascades r;
    castf& c = r.stages;
    c.pointCount = n;
    c.stageCount = static_cast<double>(st.size());
    if (!st.empty()) {
        const std::size_t points = pointCountOf(n);
        if (points == 0) throw std::invalid_argument("cascade point count must be a whole number of 1 or more");
        if (reuse > st.size()) reuse = st.size();
        // The previous path begins with two analog entries, so its stage k sits at index k + 2 and
        // both lists need reuse + 2 entries.
        if (reuse > 0 && (!prevRows || !prevRates || prevRows->size() < reuse + 2 || prevRates->size() < reuse + 2))
            throw std::invalid_argument("previous path holds fewer stages than the reuse count");
        double rate = fs;
        for (std::size_t k = 0; k < st.size(); ++k) {
            if (k < reuse) {
                // `rate` follows the reused stages too, since the first new stage derives its rate
                // from the last of them. With reuse = 2, stage 2 runs at prevRates[3] /
                // st[1].factor.
                rate = (*prevRates)[k + 2];
                c.stageRate_Hz.push_back(rate);
                c.stageResponse_dB.push_back((*prevRows)[k + 2]);
            } else {
                // A receive stage's rate is the one at its input. Factors 4, 2, 3 give fs, fs / 4
                // and fs / 8.
                if (k > 0) rate = rate / st[k - 1].factor;
                c.stageRate_Hz.push_back(rate);
                c.stageResponse_dB.push_back(rowOf(st[k], points));
            }
        }
    }
    r.cascadeToPosition1 = castfLeading(c, presentAmong(d, 2));
    r.cascadeToPosition2 = castfLeading(c, presentAmong(d, 5));
    return r;
}

RxCascades buildRx(const double* d, double fs, double n, double hb012, double hb34, double hb56, double wblpf,
                   std::size_t reuse, const std::vector<StageRow>* prevRows, const std::vector<double>* prevRates,
                   RealDft* dft)
{
    // Kept outside the callable so that a plan made for the first row lasts until the cascade is
    // finished.
    std::unique_ptr<RealDft> own;
    return buildRxWith(d, fs, n, hb012, hb34, hb56, wblpf, reuse, prevRows, prevRates,
                       [&](const Stage& st, std::size_t points) {
                           return rowOf(st, points, planOf(dft, own, points));
                       });
}

const double* eighteen(const std::vector<double>& f)
{
    // Only a short list is refused; entries past the eighteenth are not read. The returned pointer
    // reads the caller's vector, which must stay unchanged while the cascade is built.
    if (f.size() < 18) throw std::invalid_argument("a path needs 18 stage factors");
    return f.data();
}

}  // namespace

RxCascades casrxtf_init(const double* factors, double fs, double n, double hb012, double hb34, double hb56,
                        double wblpf, StageRowCache& rows)
{
    return buildRxWith(factors, fs, n, hb012, hb34, hb56, wblpf, 0, nullptr, nullptr,
                       [&](const Stage& st, std::size_t points) { return rows.row(st.table, points); });
}

RxCascades casrxtf_init(const double* factors, double fs, double n, double hb012, double hb34, double hb56,
                        double wblpf, RealDft* dft)
{
    return buildRx(factors, fs, n, hb012, hb34, hb56, wblpf, 0, nullptr, nullptr, dft);
}

RxCascades b_casrxtf_init(const std::vector<double>& factors, double fs, double n, double hb012, double hb34,
                          double hb56, double wblpf, RealDft* dft)
{
    return buildRx(eighteen(factors), fs, n, hb012, hb34, hb56, wblpf, 0, nullptr, nullptr, dft);
}

// The reused stages are not compared with the new ones. The caller must ensure that their factors
// and selectors, fs and n agree, because old rows and rates are copied as they stand.
RxCascades c_casrxtf_init(const std::vector<double>& factors, double fs, double n, double hb012, double hb34,
                          double hb56, double wblpf, std::size_t reuse, const std::vector<StageRow>& prevRows,
                          const std::vector<double>& prevRates, RealDft* dft)
{
    return buildRx(eighteen(factors), fs, n, hb012, hb34, hb56, wblpf, reuse, &prevRows, &prevRates, dft);
}

namespace {

// Takes stages, order and rates from txStagePlan() and adds the rows. Each table in a transmit
// plan is non-null, which is why rowOf can take a reference here.
template <typename RowOf>
TxCascades buildTx(const double* factors, double fs, double n, double wblpf, double int3, RowOf rowOf)
{
    const std::vector<PlannedStage> st = txStagePlan(factors, fs, wblpf, int3);
    TxCascades r;
    r.postCompensation = cast(n, fs);
    if (st.empty()) {
        // No stage selected: the chain is the empty cascade at the DAC rate.
        r.whole = cast(n, fs);
        return r;
    }
    const std::size_t points = pointCountOf(n);
    if (points == 0) throw std::invalid_argument("cascade point count must be a whole number of 1 or more");
    r.whole.pointCount = n;
    for (std::size_t k = 0; k < st.size(); ++k) {
        r.whole.stageRate_Hz.push_back(st[k].rate_Hz);
        r.whole.stageResponse_dB.push_back(rowOf(*st[k].table, points));
    }
    r.whole.stageCount = static_cast<double>(st.size());
    // The stages next to the DAC, sharing the whole chain's rows. A lone one
    // runs at the DAC rate; with both, the whole chain's rates are kept.
    std::vector<std::size_t> post;
    // Slots 16 and 17 give at most one stage each, so `post` ends with zero, one or two indices
    // into the whole chain, in signal order.
    for (std::size_t k = 0; k < st.size(); ++k)
        if (st[k].slot >= 16) post.push_back(k);
    if (post.size() == 1) {
        r.postCompensation.stageRate_Hz.assign(1, fs);
        r.postCompensation.stageResponse_dB.assign(1, r.whole.stageResponse_dB[post[0]]);
        r.postCompensation.stageCount = 1.0;
    } else if (post.size() == 2) {
        r.postCompensation.stageRate_Hz.clear();
        r.postCompensation.stageResponse_dB.clear();
        for (std::size_t k : post) {
            r.postCompensation.stageRate_Hz.push_back(r.whole.stageRate_Hz[k]);
            r.postCompensation.stageResponse_dB.push_back(r.whole.stageResponse_dB[k]);
        }
        r.postCompensation.stageCount = 2.0;
    }
    return r;
}

}  // namespace

TxCascades casiqtxtf_init(const double* factors, double fs, double n, double wblpf, double int3, RealDft* dft)
{
    std::unique_ptr<RealDft> own;
    return buildTx(factors, fs, n, wblpf, int3, [&](const FixedTable& t, std::size_t points) {
        return stageRow(t.data(), t.size(), points, planOf(dft, own, points));
    });
}

TxCascades casiqtxtf_init(const double* factors, double fs, double n, double wblpf, double int3, StageRowCache& rows)
{
    return buildTx(factors, fs, n, wblpf, int3,
                   [&](const FixedTable& t, std::size_t points) { return rows.row(&t, points); });
}

TxCascades b_casiqtxtf_init(const std::vector<double>& factors, double fs, double n, double wblpf, double int3,
                            RealDft* dft)
{
    // The growable form reverses the whole list and reads entries 0 to 17 of
    // the reversed list; the rate product runs over every entry.
    if (factors.size() < 18) throw std::invalid_argument("a path needs 18 stage factors");
    const std::size_t extra = factors.size() - 18;
    std::vector<double> first18(factors.begin() + static_cast<std::ptrdiff_t>(extra), factors.end());
    TxCascades r = casiqtxtf_init(first18.data(), fs, n, wblpf, int3, dft);
    // The plan's rate product covered just the last 18 entries, so the leading ones are divided
    // out here: extras of 2 and 3 make each rate of the whole chain a sixth. An empty chain is
    // left at the DAC rate.
    if (extra > 0 && castfStages(r.whole) > 0) {
        double pExtra = 1.0;
        for (std::size_t i = 0; i < extra; ++i) pExtra *= factors[i];
        for (double& rate : r.whole.stageRate_Hz) rate /= pExtra;
    }
    return r;
}

// Repeats the rate walk of buildRxWith() without reuse; the two must stay equal for a plan to
// describe the cascade that gets built.
std::vector<PlannedStage> rxStagePlan(const double* factors, double fs, double hb012, double hb34, double hb56,
                                      double wblpf)
{
    const std::vector<Stage> st = rxStages(factors, hb012, hb34, hb56, wblpf);
    std::vector<PlannedStage> plan;
    double rate = fs;
    for (std::size_t k = 0; k < st.size(); ++k) {
        if (k > 0) rate = rate / st[k - 1].factor;
        plan.push_back({st[k].table, st[k].factor, rate, -1});
    }
    return plan;
}

std::vector<PlannedStage> txStagePlan(const double* factors, double fs, double wblpf, double int3)
{
    using T = FixedTableId;
    // Slot p in signal order holds factor entry 17 - p.
    double slot[18];
    // Reversal puts entry 17 in slot 0 at the channel input and entry 0 in slot 17 next to the
    // DAC.
    for (int p = 0; p < 18; ++p) slot[p] = factors[17 - p];
    std::vector<PlannedStage> st;
    const T twoSlots[] = {T::iv28, T::iv27, T::iv26, T::iv25, T::iv24, T::iv23, T::iv22};
    for (int p = 0; p < 7; ++p) {
        const double want = (p == 1) ? 3.0 : 2.0;
        if (slot[p] == want) st.push_back({tbl(twoSlots[p]), want, 0.0, p});
    }
    for (int m = 2; m <= 10; ++m)
        if (slot[7] == static_cast<double>(m)) st.push_back({tbl(scicTable(m)), slot[7], 0.0, 7});
    if (slot[8] == 2.0) st.push_back({wblpf == 1.0 ? tbl(T::iv20) : tbl(T::iv37), 2.0, 0.0, 8});
    const T lower[] = {T::iv19, T::iv18, T::iv17, T::iv16, T::iv15, T::iv14};
    for (int p = 9; p <= 14; ++p)
        if (slot[p] == 2.0) st.push_back({tbl(lower[p - 9]), 2.0, 0.0, p});
    if (slot[15] == 3.0) st.push_back({tbl(T::iv13), 3.0, 0.0, 15});
    if (slot[16] == 2.0) st.push_back({tbl(T::iv55), 2.0, 0.0, 16});
    if (slot[17] == 3.0) st.push_back({int3 == 1.0 ? tbl(T::iv56) : tbl(T::uv2), 3.0, 0.0, 17});
    if (st.empty()) return st;
    // The product includes factors that selected no stage. Unused positions must therefore hold 1;
    // a 0 would leave no finite rate.
    double p = 1.0;
    for (int i = 0; i < 18; ++i) p *= factors[i];
    // A transmit stage's rate is the one at its output. With 3 at entry 0, 2 at entry 1, 4 at
    // entry 10 and 1 elsewhere, p = 24 and the stages run at 4 fs / 24 = fs / 6, then fs / 3, then
    // fs.
    double rate = st[0].factor * fs / p;
    for (std::size_t k = 0; k < st.size(); ++k) {
        if (k > 0) rate = rate * st[k].factor;
        st[k].rate_Hz = rate;
    }
    return st;
}

std::size_t rxPresentAmong(const double* factors, std::size_t positions)
{
    double d[18];
    // Positions past the limit become 1, which no position accepts. The selectors passed below
    // cannot change the count, since a stage without a table is counted too.
    for (std::size_t i = 0; i < 18; ++i) d[i] = i < positions ? factors[i] : 1.0;
    return rxStages(d, 0.0, 3.0, 5.0, 0.0).size();
}

}  // namespace selvo
