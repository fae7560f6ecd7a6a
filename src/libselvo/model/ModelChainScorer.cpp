// The search's scoring engine. Lives for one entry-point call and keeps:
//  - the fixed stage rows, once per table and point count;
//  - the grid and analog rows of the last few converter rates;
//  - every compensation design, keyed by what the design reads of its
//    candidate (receive: the lead stages, the ADC rate and the corner;
//    transmit: the stages next to the DAC, the DAC rate, the corner and the
//    bandwidth), so a clock's filter is designed once for all its loops.
// A candidate is then the sum of shared rows over its ripple window only:
// the ripple is a max - min over the window and the chain sum is pointwise,
// so this is exactly the ripple of the whole-grid evaluation.

#include <cstddef>
#include <deque>
#include <limits>
#include <stdexcept>
#include <vector>

#include "model/ChainScorer.h"
#include "model/ChainScoring.h"
#include "model/PathModels.h"
#include "model/Rounding.h"
#include "model/StageCascades.h"
#include "model/StageRowCache.h"

namespace selvo {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Largest model the engine accepts: the search's own. Rows of every table are
// kept, so the point count bounds the memory (4 MiB per row).
constexpr std::size_t kMaxPoints = 524288;
// Converter rates whose grid and analog rows are kept (12 MiB each at 524288
// points); a search visits its clocks one after the other.
constexpr std::size_t kConvertersKept = 2;

struct ConverterRows {
    bool transmit;
    double fs, corner, n, adcBandwidth;
    StageRow first, second;  // receive: front end, ADC; transmit: DAC, baseband
    std::vector<double> grid;
};

// What the compensation design reads of its candidate.
struct DesignKey {
    bool transmit = false;
    double fs = 0.0, corner = 0.0, n = 0.0, bandwidth = 0.0, adcBandwidth = 0.0, f0 = 0.0, f1 = 0.0;
    double analogRate = 0.0;
    std::vector<const FixedTable*> tables;  // the stages ahead of (receive) or after (transmit) the filter
    std::vector<double> rates;

    bool operator==(const DesignKey& o) const
    {
        return transmit == o.transmit && fs == o.fs && corner == o.corner && n == o.n && bandwidth == o.bandwidth &&
               adcBandwidth == o.adcBandwidth && f0 == o.f0 && f1 == o.f1 && analogRate == o.analogRate &&
               tables == o.tables && rates == o.rates;
    }
};

struct Design {
    DesignKey key;
    double rate = 0.0;
    std::vector<double> taps;
    bool ok = false;
};

// The loop's filter: its rate and its row (kept only for the current loop).
struct LoopFilter {
    bool ok = false;
    double rate = 0.0;
    StageRow row;
};

std::size_t pointsOf(const quillon& q)
{
    const std::size_t n = pointCountOf(q.numPoints);
    if (n == 0 || n > kMaxPoints) throw std::invalid_argument("scoring point count must be a whole number 1 .. 524288");
    return n;
}

std::vector<PlannedStage> planOf(const quillon& q)
{
    const double* f = q.stageFactors.data();
    return q.layout == QuillonLayout::TxSearch
               ? txStagePlan(f, q.converterRate_Hz, q.isWblpfEnabled, q.int3sinc3Select)
               : rxStagePlan(f, q.converterRate_Hz, q.hb012, q.hb34, q.hb56, q.isWblpfEnabled);
}

class ModelChainScorer final : public ChainScorer {
public:
    void beginLoop(const ScoredCandidate& first) override;
    double ripple(const ScoredCandidate& candidate) override;

private:
    const ConverterRows& converter(const quillon& q, std::size_t n);
    castf stagesOf(const std::vector<PlannedStage>& plan, std::size_t n);
    castf rxPath(const castf& stages, const ConverterRows& a, double fs, std::size_t n) const;
    TxPathResponses txPaths(const std::vector<PlannedStage>& plan, const castf& stages, const ConverterRows& a,
                            double fs, std::size_t n) const;
    DesignKey designKey(const quillon& q, const std::vector<PlannedStage>& plan) const;
    LoopFilter design(quillon& q, const std::vector<PlannedStage>& plan, std::size_t n);

    StageRowCache rows_;
    std::deque<ConverterRows> converters_;
    std::vector<Design> designs_;

    bool inLoop_ = false;
    LoopFilter loop_;
};

const ConverterRows& ModelChainScorer::converter(const quillon& q, std::size_t n)
{
    const bool tx = q.layout == QuillonLayout::TxSearch;
    for (const ConverterRows& c : converters_)
        if (c.transmit == tx && c.fs == q.converterRate_Hz && c.corner == q.analogFilterCorner_Hz &&
            c.n == q.numPoints && c.adcBandwidth == q.adcModelBandwidth_Hz)
            return c;
    // The chain without stages gives exactly the path's analog rows and grid.
    quillon bare = q;
    bare.stageFactors.assign(18, 1.0);
    ConverterRows c{tx, q.converterRate_Hz, q.analogFilterCorner_Hz, q.numPoints, q.adcModelBandwidth_Hz, {}, {}, {}};
    if (tx) {
        TxPathResponses r = Tx_GenerateResponsesTx(bare);
        c.first = r.whole.stageResponse_dB.at(0);
        c.second = r.whole.stageResponse_dB.at(1);
        c.grid = std::move(r.grid);
    } else {
        bare.powerMode = "HighPower";
        bare.filterType = "TIA";
        RxPathResponses r = Rx_GenerateResponsesRx(bare);
        c.first = r.path.stageResponse_dB.at(0);
        c.second = r.path.stageResponse_dB.at(1);
        c.grid = std::move(r.grid);
    }
    c.grid.resize(n, kNaN);
    if (converters_.size() >= kConvertersKept) converters_.pop_front();
    converters_.push_back(std::move(c));
    return converters_.back();
}

castf ModelChainScorer::stagesOf(const std::vector<PlannedStage>& plan, std::size_t n)
{
    castf s;
    s.pointCount = static_cast<double>(n);
    for (const PlannedStage& p : plan) {
        s.stageRate_Hz.push_back(p.rate_Hz);
        s.stageResponse_dB.push_back(rows_.row(p.table, n));
    }
    s.stageCount = static_cast<double>(plan.size());
    return s;
}

// Analog rows at the first stage's rate (the ADC rate), then the stages.
castf ModelChainScorer::rxPath(const castf& stages, const ConverterRows& a, double fs, std::size_t n) const
{
    const std::size_t k = castfStages(stages);
    const double analogRate = k > 0 ? stages.stageRate_Hz[0] : fs;
    castf p;
    p.pointCount = static_cast<double>(n);
    p.stageRate_Hz = {analogRate, analogRate};
    p.stageResponse_dB = {a.first, a.second};
    p.stageRate_Hz.insert(p.stageRate_Hz.end(), stages.stageRate_Hz.begin(), stages.stageRate_Hz.end());
    p.stageResponse_dB.insert(p.stageResponse_dB.end(), stages.stageResponse_dB.begin(), stages.stageResponse_dB.end());
    p.stageCount = static_cast<double>(k + 2);
    return p;
}

// Whole path and the part after the 21-tap filter, both ending in the DAC and
// baseband rows at the last stage's rate.
TxPathResponses ModelChainScorer::txPaths(const std::vector<PlannedStage>& plan, const castf& stages,
                                          const ConverterRows& a, double fs, std::size_t n) const
{
    TxPathResponses r;
    const double rate = plan.empty() ? fs : plan.back().rate_Hz;
    r.whole = stages;
    castfAppendRow(r.whole, a.first, rate);
    castfAppendRow(r.whole, a.second, rate);
    r.post.pointCount = static_cast<double>(n);
    std::vector<std::size_t> post;
    for (std::size_t k = 0; k < plan.size(); ++k)
        if (plan[k].slot >= 16) post.push_back(k);
    for (std::size_t k : post)
        castfAppendRow(r.post, stages.stageResponse_dB[k], post.size() == 1 ? fs : plan[k].rate_Hz);
    castfAppendRow(r.post, a.first, rate);
    castfAppendRow(r.post, a.second, rate);
    return r;
}

DesignKey ModelChainScorer::designKey(const quillon& q, const std::vector<PlannedStage>& plan) const
{
    DesignKey k;
    k.transmit = q.layout == QuillonLayout::TxSearch;
    k.fs = q.converterRate_Hz;
    k.corner = q.analogFilterCorner_Hz;
    k.n = q.numPoints;
    k.adcBandwidth = q.adcModelBandwidth_Hz;
    k.f0 = q.stageFactors[0];
    k.f1 = q.stageFactors[1];
    if (k.transmit) {
        k.bandwidth = q.rfChannelBandwidth_Hz;
        k.analogRate = plan.empty() ? q.converterRate_Hz : plan.back().rate_Hz;
        std::size_t post = 0;
        for (const PlannedStage& p : plan) post += p.slot >= 16 ? 1 : 0;
        for (const PlannedStage& p : plan) {
            if (p.slot < 16) continue;
            k.tables.push_back(p.table);
            k.rates.push_back(post == 1 ? q.converterRate_Hz : p.rate_Hz);
        }
    } else {
        k.analogRate = plan.empty() ? q.converterRate_Hz : plan.front().rate_Hz;
        const std::size_t lead = rxPresentAmong(q.stageFactors.data(), 2);
        for (std::size_t i = 0; i < lead && i < plan.size(); ++i) {
            k.tables.push_back(plan[i].table);
            k.rates.push_back(plan[i].rate_Hz);
        }
    }
    return k;
}

LoopFilter ModelChainScorer::design(quillon& q, const std::vector<PlannedStage>& plan, std::size_t n)
{
    Design d;
    d.key = designKey(q, plan);
    for (auto it = designs_.rbegin(); it != designs_.rend(); ++it)
        if (it->key == d.key) return {it->ok, it->rate, it->ok ? rows_.filterRow(it->taps, n) : StageRow()};
    const ConverterRows& a = converter(q, n);
    const castf stages = stagesOf(plan, n);
    StageRow row;
    if (d.key.transmit) {
        TxPathResponses r = txPaths(plan, stages, a, q.converterRate_Hz, n);
        r.grid = a.grid;
        const TxScore s = Tx_ScoreModelledPath(q, r);
        d.rate = s.rate;
        d.taps = s.taps;
        row = s.filterRow;
    } else {
        RxPathResponses r;
        r.path = rxPath(stages, a, q.converterRate_Hz, n);
        r.grid = a.grid;
        r.cascadeToPosition1 = castfLeading(stages, rxPresentAmong(q.stageFactors.data(), 2));
        r.cascadeToPosition2 = castfLeading(stages, rxPresentAmong(q.stageFactors.data(), 5));
        const RxScore s = Rx_ScoreModelledPath(q, r);
        d.rate = s.rate;
        d.taps = s.taps;
        row = s.filterRow;
    }
    d.ok = d.taps.size() == 21 && row;
    designs_.push_back(d);
    return {d.ok, d.rate, d.ok ? rows_.filterRow(d.taps, n, row) : StageRow()};
}

void ModelChainScorer::beginLoop(const ScoredCandidate& first)
{
    inLoop_ = false;
    quillon q = searchRecordFor(first);
    const std::size_t n = pointsOf(q);
    loop_ = design(q, planOf(q), n);
    inLoop_ = true;
}

double ModelChainScorer::ripple(const ScoredCandidate& candidate)
{
    if (!inLoop_) beginLoop(candidate);
    if (!loop_.ok) return kNaN;
    const quillon q = searchRecordFor(candidate);
    const std::size_t n = pointsOf(q);
    const bool tx = q.layout == QuillonLayout::TxSearch;
    const std::size_t w = tx ? txRippleWindow(q) : rxRippleWindow(q);
    if (w == 0) return kNaN;
    const std::vector<PlannedStage> plan = planOf(q);
    const ConverterRows& a = converter(q, n);
    const castf stages = stagesOf(plan, n);
    castf path = tx ? txPaths(plan, stages, a, q.converterRate_Hz, n).whole : rxPath(stages, a, q.converterRate_Hz, n);
    castfAppendRow(path, loop_.row, loop_.rate);
    return pathRipple(path, a.grid, w);
}

}  // namespace

std::unique_ptr<ChainScorer> makeModelChainScorer() { return std::make_unique<ModelChainScorer>(); }

}  // namespace selvo
