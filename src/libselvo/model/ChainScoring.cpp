/*
 * Turns a candidate chain into a model record and scores its pass-band ripple in dB. A full
 * scoring models the stage responses, designs a compensation filter for them and measures the
 * compensated path over a window of leading grid bins. b_Rx_GenerateRxFilter and
 * b_Tx_GenerateTxFilter instead score a candidate with taps and a rate handed in, so one design
 * can serve a run of candidates. On receive, the path and key kept in one score also let the next
 * candidate take over leading stage rows.
 */
#include "model/ChainScoring.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "model/Kernels.h"
#include "model/Rounding.h"
#include "model/StageCascades.h"

namespace selvo {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::int32_t> asInt32(const std::vector<double>& taps)
{
    std::vector<std::int32_t> out;
    out.reserve(taps.size());
    for (double t : taps) out.push_back(toInt32Sat(t));
    return out;
}

std::size_t windowOf(const quillon& q, double bins)
{
    return clampCount(bins, pointCountOf(q.numPoints));
}

double binWidth(const quillon& q) { return q.converterRate_Hz / q.numPoints; }

// The scoring always models the TIA front end and the high-power ADC.
quillon asTiaHighPower(const quillon& q)
{
    quillon m = q;
    m.powerMode = "HighPower";
    m.filterType = "TIA";
    return m;
}

}  // namespace

quillon searchRecordFor(const ScoredCandidate& c)
{
    quillon q = c.transmit ? quillon_quillon() : d_quillon_quillon();
    q.numPoints = c.numPoints;
    q.rfChannelBandwidth_Hz = c.bandwidth_Hz;
    q.analogFilterCorner_Hz = c.analogCorner_Hz;
    q.converterRate_Hz = c.converterRate_Hz;
    // Positions 0 and 1 hold the lead factors and 2 to 17 hold stages 1 to 16; the position tests
    // in rxReuseCount and the size check on transmit rely on this layout.
    q.stageFactors.assign(c.factors, c.factors + 18);
    q.isWblpfEnabled = c.wblpf;
    if (c.transmit) {
        q.int3sinc3Select = c.int3sinc3Select;
        q.isMagComp21Enabled = 1.0;
    } else {
        q.powerMode = "HighPower";
        q.filterType = "TIA";
        q.hb012 = c.hb012;
        q.hb34 = c.hb34;
        q.hb56 = c.hb56;
        q.magCompPosition = 1.0;
    }
    return q;
}

// Rounds up where the transmit window rounds down: with 30 Hz bins and a 100 Hz bandwidth, 50 / 30
// = 1.67 gives 2 bins here and 1 there.
std::size_t rxRippleWindow(const quillon& q)
{
    return windowOf(q, std::ceil((q.rfChannelBandwidth_Hz / 2.0) / binWidth(q)));
}

std::size_t txRippleWindow(const quillon& q)
{
    return windowOf(q, std::floor((q.rfChannelBandwidth_Hz / 2.0) / binWidth(q)));
}

// ---- receive ----

RxCandidateKey rxCandidateKey(const quillon& q)
{
    RxCandidateKey k;
    k.factors = q.stageFactors;
    k.hb012 = q.hb012;
    k.hb34 = q.hb34;
    k.hb56 = q.hb56;
    k.wblpf = q.isWblpfEnabled;
    return k;
}

// Walks both keys from the front and stops at the first difference, because only an unbroken run
// of leading stages can be taken over. An option counts only at the position it affects: if just
// hb34 differs, the walk ends with 3 positions matched. A NaN never equals itself, so it ends the
// walk too.
std::size_t rxReuseCount(const RxCandidateKey& current, const RxCandidateKey& previous)
{
    if (current.factors.size() < 18 || previous.factors.size() < 18) return 0;
    std::size_t walked = 0;
    while (walked < 18) {
        const std::size_t k = walked;
        if (current.factors[k] != previous.factors[k]) break;
        if (k == 1 && current.hb012 != previous.hb012) break;
        if (k == 3 && current.hb34 != previous.hb34) break;
        if (k == 4 && current.hb56 != previous.hb56) break;
        // Position 9 is stage 8, the one wblpf switches.
        if (k == 9 && current.wblpf != previous.wblpf) break;
        ++walked;
    }
    // Converts matched factor positions into the number of stages present among them.
    return rxPresentAmong(current.factors.data(), walked);
}

RxScore Rx_GenerateRxFilter(quillon& q)
{
    const RxPathResponses r = Rx_GenerateResponsesRx(asTiaHighPower(q));
    return Rx_ScoreModelledPath(q, r);
}

RxScore Rx_ScoreModelledPath(quillon& q, const RxPathResponses& r)
{
    RxScore s;
    s.key = rxCandidateKey(q);
    // The search member of the design leaves the edge in hertz alone.
    const std::vector<double> edge = q.estimatedPassbandEdge_Hz;
    RxCompensation comp = Rx_GenerateFilterInternalRx(q, r);
    q.estimatedPassbandEdge_Hz = edge;
    s.rate = comp.rate;
    s.taps = comp.taps21;
    s.tapsInt = asInt32(s.taps);
    s.analogSum = std::move(comp.analogSum);
    s.path = r.path;
    // The compensation filter is the last stage of the compensated path, so its row is at the
    // back.
    s.filterRow = comp.compensatedPath.stageResponse_dB.back();
    s.ripple = comp.designOk ? pathRipple(comp.compensatedPath, r.grid, rxRippleWindow(q)) : kNaN;
    return s;
}

RxScore b_Rx_GenerateRxFilter(const quillon& q, const castf& previousPath, const RxCandidateKey& previousKey,
                              const std::vector<double>& taps, double rate)
{
    if (castfStages(previousPath) < 2) throw std::invalid_argument("the previous path holds no analog rows");
    RxScore s;
    s.key = rxCandidateKey(q);
    const std::size_t reuse = rxReuseCount(s.key, previousKey);
    const double fs = q.converterRate_Hz;
    const RxCascades c = c_casrxtf_init(q.stageFactors, fs, q.numPoints, q.hb012, q.hb34, q.hb56, q.isWblpfEnabled,
                                        reuse, previousPath.stageResponse_dB, previousPath.stageRate_Hz);
    const std::size_t stages = castfStages(c.stages);
    // The analog rows are read at the first digital stage's rate, or at the converter rate when
    // there is no such stage.
    const double analogRate = stages > 0 ? c.stages.stageRate_Hz[0] : fs;
    s.path.pointCount = q.numPoints;
    s.path.stageRate_Hz = {analogRate, analogRate};
    s.path.stageResponse_dB = {previousPath.stageResponse_dB[0], previousPath.stageResponse_dB[1]};
    for (std::size_t k = 0; k < stages; ++k) {
        s.path.stageRate_Hz.push_back(c.stages.stageRate_Hz[k]);
        s.path.stageResponse_dB.push_back(c.stages.stageResponse_dB[k]);
    }
    // Must be set before the append below, which first cuts the path to its stage count: left at
    // 0, every row would be dropped. Five digital stages give 7.
    s.path.stageCount = static_cast<double>(stages + 2);
    const RowValues& fe = *s.path.stageResponse_dB[0];
    const RowValues& adc = *s.path.stageResponse_dB[1];
    s.analogSum.resize(std::min(fe.size(), adc.size()));
    for (std::size_t i = 0; i < s.analogSum.size(); ++i) s.analogSum[i] = fe[i] + adc[i];

    // Copies row pointers only, and keeps the filter out of the path that is returned for reuse.
    castf compensated = s.path;
    castfappend(compensated, taps.data(), taps.size(), rate);
    const std::vector<double> grid = freqvec_get(fs, q.numPoints);
    s.ripple = pathRipple(compensated, grid, rxRippleWindow(q));
    s.rate = rate;
    s.taps = taps;
    s.tapsInt = asInt32(taps);
    return s;
}

// ---- transmit ----

TxPathResponses b_Tx_GenerateResponsesTx(const quillon& q, RealDft* dft)
{
    // With exactly 18 factors the growable cascade equals the fixed one.
    if (q.stageFactors.size() != 18) throw std::invalid_argument("a search record holds 18 stage factors");
    return Tx_GenerateResponsesTx(q, dft);
}

TxScore Tx_GenerateTxFilter(quillon& q)
{
    TxPathResponses r = b_Tx_GenerateResponsesTx(q);
    return Tx_ScoreModelledPath(q, r);
}

TxScore Tx_ScoreModelledPath(quillon& q, TxPathResponses& r)
{
    TxScore s;
    const TxFilter f = Tx_GenerateFilterInternalTx(q, r);
    if (!f.designOk) {
        // A failed design leaves the path uncompensated: no score.
        s.ripple = kNaN;
        return s;
    }
    s.rate = f.rate;
    s.taps = f.taps;
    s.tapsInt = asInt32(f.taps);
    // The design extends r.whole in place, so the same responses must not be scored a second time.
    if (f.taps.size() == 21) s.filterRow = r.whole.stageResponse_dB.back();
    s.ripple = pathRipple(r.whole, r.grid, txRippleWindow(q));
    return s;
}

double b_Tx_GenerateTxFilter(const quillon& q, double rate, const double (&taps)[21])
{
    // A zero rate means no filter has been designed yet; the design runs on a copy because it
    // writes to its record.
    if (q.isMagComp21Enabled == 1.0 && rate == 0.0) {
        quillon fresh = q;
        return Tx_GenerateTxFilter(fresh).ripple;
    }
    TxPathResponses r = b_Tx_GenerateResponsesTx(q);
    if (q.isMagComp21Enabled == 1.0) f_castfappend(r.whole, taps, rate);
    return pathRipple(r.whole, r.grid, txRippleWindow(q));
}

}  // namespace selvo
