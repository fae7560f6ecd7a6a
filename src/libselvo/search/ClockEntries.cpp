// C entry points of the two-channel clock search. Every call builds its own
// search object on the stack, runs one search and converts the results;
// nothing is kept. The table road neither throws nor allocates; the modelled
// road does both, and its failures end in a status here.

#include <cmath>
#include <cstddef>
#include <cstring>

#include "search/Clocking.h"
#include "search/Codes.h"
#include "search/Convert.h"
#include "search/EntrySupport.h"
#include "search/LazyScorer.h"
#include "selvo/clock_search.h"

namespace selvo {
namespace {

// Two lead factor bytes and then the stages of the chain. writeRow() clears this many bytes, so
// each non-null row buffer must hold all 18.
constexpr int kRowBytes = 18;
// Stands for "no result" in the ripple outputs, after a failed or refused search and for a
// disabled path.
constexpr double kNoRipple = 1000000.0;

// Settings that both two-path entries take from the criteria and channel A.
struct Settings {
    // Both entries fill this struct by position. A field added, removed or moved here has to be
    // matched in both initializer lists, because neighbours of the same type would otherwise swap
    // values without a compile error.
    std::uint32_t minSystemClock;
    std::uint32_t maxSystemClock;
    std::uint32_t rxReference;
    std::uint32_t txReference;
    double targetRipple;
    std::uint8_t sincMux;
    std::uint8_t hb012;
    std::uint8_t isRxSearchBifurcated;
    std::uint8_t lowIfMode;
    std::uint8_t rxWblpfSelect;
    std::uint8_t int3sinc3;
    std::uint8_t sinc2;
    std::uint8_t isTxSearchBifurcated;
    std::uint8_t searchMode;
    std::uint8_t isRscicSearchFirst;
    std::uint8_t useExtendedLookup;
    std::uint8_t useModelingSearch;
    std::uint8_t isDebug;
};

// Translates the plain integers of the C interface into the search object's settings. The defaults
// come first and the assignments after them, so the order matters: calling Clocking_Clocking()
// later could overwrite what the caller asked for. Enable flags of the single paths are not part
// of this and are set by the two-channel entry itself.
void setUp(Clocking& c, const Settings& s)
{
    // c is freshly built: every field has its default.
    Clocking_Clocking(c);
    c.responsePoints = 524288.0;
    // The flag is inverted: without the modelling search, the lookup tables are the one source of
    // results.
    c.isLookupOnly = s.useModelingSearch == 0;
    c.useExtendedLookup = s.useExtendedLookup != 0;
    c.minSystemClock = s.minSystemClock;
    c.maxSystemClock = s.maxSystemClock;
    c.targetRipple = s.targetRipple;
    c.isRscicSearchFirst = s.isRscicSearchFirst != 0;
    c.isDebug = s.isDebug != 0;
    Clocking_SetSearchModeText(c, s.searchMode);

    // The sincMux value is used directly as a factor, and the second receive factor is fixed at 2.
    // A sincMux of 4 therefore puts the receive converter at 8 times the clock, as
    // scoredCandidate() multiplies both factors with it.
    c.rx.leadFactor1 = s.sincMux;
    c.rx.leadFactor2 = 2.0;
    c.rx.hb012Select = s.hb012;
    c.rx.referenceFrequency_Hz = s.rxReference;
    c.rx.isSearchBifurcated = s.isRxSearchBifurcated != 0;
    c.rx.lowIfMode = s.lowIfMode;
    c.rx.wblpfSelect = s.rxWblpfSelect;

    c.tx.int3sinc3Select = s.int3sinc3;
    // Here the codes are not factors themselves. Any non-zero int3sinc3 means a step of 3, and
    // sinc2 counts up from 1, so int3sinc3 = 1 with sinc2 = 1 gives 3 and 2, a DAC at 6 times the
    // clock. The unchanged int3sinc3 code is kept as well, since it also selects the filter.
    c.tx.leadFactor1 = s.int3sinc3 != 0 ? 3.0 : 1.0;
    c.tx.leadFactor2 = 1.0 + s.sinc2;
    c.tx.referenceFrequency_Hz = s.txReference;
    c.tx.isSearchBifurcated = s.isTxSearchBifurcated != 0;
}

// "No usable combination" with nothing recorded.
void noCombination(MimoSearchResult& out)
{
    // The whole result is reset first, so nothing from a search that stopped halfway remains. The
    // status of -2 also makes rowsFilled() false, which leaves the output rows at zero.
    out = MimoSearchResult{};
    out.status = -2.0;
    out.bestMimoRipple = kNoRipple;
    for (double& r : out.ripple) r = kNoRipple;
}

// Runs the two-channel search; a failure inside the modelled road (the model
// allocates) ends as no usable combination.
void runSearch(Clocking& c, const MimoSearchInput& in, MimoSearchResult& out)
{
    // The callers are C entry points, and no exception may leave them. The scorer is built inside
    // the try block so that a failure in its construction or destruction order is handled with
    // those of the search, and noCombination() replaces whatever was written to `out` by then.
    try {
        LazyModelScorer scorer;
        Clocking_CalculateClocksMIMO(c, in, out, scorer);
    } catch (...) {
        noCombination(out);
    }
}

struct ChannelCodes {
    std::uint8_t lowIf, rxWblpf, txWblpf, hb34, hb56;
};

// The codes of one channel's chains. A modelled chain tells its filters by
// its option codes (two options of one factor differ only there); a table
// chain by its factors.
ChannelCodes channelCodes(const MimoSearchResult& out, int channel, std::uint8_t lowIfMode,
                          std::uint8_t rxWblpfSelect, std::uint8_t txWblpfSelect)
{
    // Paths are numbered in pairs: receive A is 0, transmit A is 1, receive B is 2 and transmit B
    // is 3. The ripple outputs and the input rates use the same numbering.
    const int rx = 2 * channel, tx = 2 * channel + 1;
    ChannelCodes k;
    // Just channel A takes its codes from the option codes. Channel B goes by its factors even
    // after a modelled search, through the lines below this branch.
    if (out.modelled && channel == 0) {
        // Entries 1, 2 and 7 of the chain are the ones whose options need telling apart. They are
        // the same columns that scoredCandidate() reads for hb34, hb56 and wblpf, so the reported
        // codes name the filters that were scored.
        const std::int8_t* rc = out.paths.codes[rx];
        k.lowIf = selectorCode(lowIfMode, rc[1]);
        k.rxWblpf = selectorCode(rxWblpfSelect, rc[7]);
        k.txWblpf = selectorCode(txWblpfSelect, out.paths.codes[tx][7]);
        k.hb34 = static_cast<std::uint8_t>(halfBandFromOptionCode(rc[1], lowIfMode, 3, 4));
        k.hb56 = static_cast<std::uint8_t>(halfBandFromOptionCode(rc[2], lowIfMode, 5, 6));
        return k;
    }
    k.lowIf = selectorCode(lowIfMode, out.paths.chain[rx][1]);
    k.rxWblpf = selectorCode(rxWblpfSelect, out.paths.chain[rx][7]);
    k.txWblpf = selectorCode(txWblpfSelect, out.paths.chain[tx][7]);
    // A table chain has no option codes, so hb34 and hb56 both follow from the low-IF code worked
    // out above; that line has to come first.
    k.hb34 = hb34FromLowIfCode(k.lowIf);
    k.hb56 = hb56FromLowIfCode(k.lowIf);
    return k;
}

void writeCodes(const ChannelCodes& k, std::uint8_t* lowIf, std::uint8_t* rxWblpf, std::uint8_t* txWblpf,
                std::uint8_t* hb34, std::uint8_t* hb56)
{
    put(lowIf, k.lowIf);
    put(rxWblpf, k.rxWblpf);
    put(txWblpf, k.txWblpf);
    put(hb34, k.hb34);
    put(hb56, k.hb56);
}

void writeRow(std::uint8_t* row, bool fill, double lead1, double lead2, const double chain[kChainStages])
{
    if (!row) return;
    // Clearing comes before the test of `fill`, so a row without a result reads as zeros and does
    // not keep the caller's old bytes. A null row is skipped.
    std::memset(row, 0, kRowBytes);
    if (!fill) return;
    row[0] = toU8(lead1);
    row[1] = toU8(lead2);
    for (int s = 0; s < kChainStages; ++s) row[2 + s] = toU8(chain[s]);
}

bool rowsFilled(std::uint8_t isResponseIgnored, double status)
{
    // Rows are meaningful only when the search scored its candidates and the status lies strictly
    // between -2 and 2. A status of -1, 0 or 1 fills them; -2 leaves them zero, as does any walk
    // with isResponseIgnored at 1 or 2.
    return isResponseIgnored == 0 && std::fabs(status) < 2.0;
}

// Holds one channel's selectors as the caller passed them. They are kept apart from
// MimoSearchInput because the values there may be overwritten with the other channel's.
struct ChannelSelectors {
    std::uint8_t lowIfMode, rxWblpf, txWblpf;
};

// The caller's output places, by channel (A, B) and, for ripples, by path.
struct MimoOutputs {
    // Index 0 is channel A and index 1 channel B; `ripple` follows the path numbering instead. The
    // struct is filled by position, so the order of its members has to agree with each
    // initializer.
    std::uint8_t* rxRow[2];
    std::uint8_t* txRow[2];
    double* ripple[kPathCount];
    std::uint8_t* lowIfCode[2];
    std::uint8_t* rxWblpfCode[2];
    std::uint8_t* txWblpfCode[2];
    std::uint8_t* hb34[2];
    std::uint8_t* hb56[2];
    std::int8_t* status;
};

// The one-channel entries have no channel B outputs.
MimoOutputs singleOutputs(std::uint8_t* rxRow, std::uint8_t* txRow, double* rxRipple, double* txRipple,
                          std::uint8_t* lowIfCode, std::uint8_t* rxWblpfCode, std::uint8_t* txWblpfCode,
                          std::uint8_t* hb34, std::uint8_t* hb56, std::int8_t* status)
{
    // The two ripples take path places 0 and 1, receive and transmit of channel A. The null places
    // keep the shape that writeOutputs() walks for two channels.
    return {{rxRow, nullptr},          {txRow, nullptr}, {rxRipple, txRipple, nullptr, nullptr},
            {lowIfCode, nullptr},      {rxWblpfCode, nullptr}, {txWblpfCode, nullptr},
            {hb34, nullptr},           {hb56, nullptr}, status};
}

// Ripples, codes (from the selectors as passed, not the working copies), rows
// and status. Both channels take their lead bytes from channel A.
void writeOutputs(const Clocking& c, const MimoSearchResult& out, std::uint8_t isResponseIgnored,
                  const ChannelSelectors sel[2], const MimoOutputs& o)
{
    for (int p = 0; p < kPathCount; ++p) put(o.ripple[p], out.ripple[p]);
    // Codes are written whatever the status is, while the rows further down depend on it. After a
    // search without a result the codes still reflect the selectors, combined with the chains left
    // in `out`.
    for (int ch = 0; ch < 2; ++ch)
        writeCodes(channelCodes(out, ch, sel[ch].lowIfMode, sel[ch].rxWblpf, sel[ch].txWblpf), o.lowIfCode[ch],
                   o.rxWblpfCode[ch], o.txWblpfCode[ch], o.hb34[ch], o.hb56[ch]);
    const bool fill = rowsFilled(isResponseIgnored, out.status);
    for (int ch = 0; ch < 2; ++ch) {
        // Path 2 * ch is the channel's receive chain and 2 * ch + 1 its transmit chain, so channel
        // B reads chains 2 and 3.
        writeRow(o.rxRow[ch], fill, c.rx.leadFactor1, c.rx.leadFactor2, out.paths.chain[2 * ch]);
        writeRow(o.txRow[ch], fill, c.tx.leadFactor1, c.tx.leadFactor2, out.paths.chain[2 * ch + 1]);
    }
    put(o.status, toI8(out.status));
}

// isResponseIgnored names the walk: 0 scores, 1 stops at the first usable
// clock, 2 visits every clock unscored. Any other value names none; searched,
// it would score and then report success unjudged.
bool isKnownResponseIgnoring(std::uint8_t isResponseIgnored) { return isResponseIgnored <= 2; }

// The outputs of a request refused before any search (a record value past 32
// bits, an unknown isResponseIgnored): no usable combination, nothing printed.
void writeRefused(const ChannelSelectors sel[2], const MimoOutputs& o)
{
    // This object only fills the parameter. Its lead factors are not read, because the status set
    // by noCombination() keeps `fill` false and the rows are just cleared. For the same reason the
    // 0 passed for isResponseIgnored does not cause any row to be filled.
    Clocking c;
    MimoSearchResult out;
    noCombination(out);
    writeOutputs(c, out, 0, sel, o);
}

}  // namespace
}  // namespace selvo

using namespace selvo;

extern "C" {

TALVIK_API void selvo_arb_clocks_rxtx_mimo(
    uint32_t minSystemClock, uint32_t maxSystemClock, uint32_t rxReferenceFrequencyA,
    uint32_t txReferenceFrequencyA, uint32_t /*rxReferenceFrequencyB*/, uint32_t /*txReferenceFrequencyB*/,
    double targetRipple, uint32_t rxBandwidthA, uint32_t txBandwidthA, uint32_t rxBandwidthB,
    uint32_t txBandwidthB, uint32_t rxSamplingRateA, uint32_t txSamplingRateA, uint32_t rxSamplingRateB,
    uint32_t txSamplingRateB, uint8_t sincMux, uint8_t hb012, uint8_t isRxSearchBifurcated,
    uint8_t lowIfModeA, uint8_t rxWblpfSelectA, uint8_t lowIfModeB, uint8_t rxWblpfSelectB,
    uint8_t txWblpfSelectA, uint8_t txWblpfSelectB, uint8_t int3sinc3, uint8_t sinc2,
    uint8_t isTxSearchBifurcated, uint8_t isDirectFmFskA, uint8_t isDirectFmFskB, uint8_t rxEnabledA,
    uint8_t rxEnabledB, uint8_t txEnabledA, uint8_t txEnabledB, uint8_t searchMode,
    uint8_t isRscicSearchFirst, uint8_t isResponseIgnored, uint8_t useExtendedLookup,
    uint8_t useModelingSearch, uint8_t isDebug, uint8_t rxRowA[18], uint8_t* hb34A, uint8_t* hb56A,
    uint8_t rxRowB[18], uint8_t* hb34B, uint8_t* hb56B, uint8_t txRowA[18], uint8_t txRowB[18],
    double* rxRippleA, double* txRippleA, double* rxRippleB, double* txRippleB, uint8_t* lowIfCodeA,
    uint8_t* lowIfCodeB, uint8_t* rxWblpfCodeA, uint8_t* rxWblpfCodeB, uint8_t* txWblpfCodeA,
    uint8_t* txWblpfCodeB, int8_t* status)
{
    // Taken from the parameters before any mirroring, so the codes reported for a disabled channel
    // come from its own selectors and not from those it borrowed for the search.
    const ChannelSelectors sel[2] = {{lowIfModeA, rxWblpfSelectA, txWblpfSelectA},
                                     {lowIfModeB, rxWblpfSelectB, txWblpfSelectB}};
    const MimoOutputs o{{rxRowA, rxRowB},
                        {txRowA, txRowB},
                        {rxRippleA, txRippleA, rxRippleB, txRippleB},
                        {lowIfCodeA, lowIfCodeB},
                        {rxWblpfCodeA, rxWblpfCodeB},
                        {txWblpfCodeA, txWblpfCodeB},
                        {hb34A, hb34B},
                        {hb56A, hb56B},
                        status};
    // Tested before any search object is set up, but after `o` exists, since a refused call still
    // has to fill every output.
    if (!isKnownResponseIgnoring(isResponseIgnored)) {
        writeRefused(sel, o);
        return;
    }
    Clocking c;
    setUp(c, Settings{minSystemClock, maxSystemClock, rxReferenceFrequencyA, txReferenceFrequencyA,
                      targetRipple, sincMux, hb012, isRxSearchBifurcated, lowIfModeA, rxWblpfSelectA,
                      int3sinc3, sinc2, isTxSearchBifurcated, searchMode, isRscicSearchFirst,
                      useExtendedLookup, useModelingSearch, isDebug});
    // One enabled direction is enough to bring channel B into the search; the four flags below
    // then tell which of its paths count.
    c.isSecondChannelUsed = rxEnabledB != 0 || txEnabledB != 0;
    c.isRx1Disabled = rxEnabledA == 0;
    c.isTx1Disabled = txEnabledA == 0;
    c.isRx2Disabled = rxEnabledB == 0;
    c.isTx2Disabled = txEnabledB == 0;

    // Working copies; a disabled path runs with the enabled one's values.
    MimoSearchInput in{};
    in.isResponseIgnored = isResponseIgnored;
    in.rate[kRx1] = rxSamplingRateA;
    in.rate[kTx1] = txSamplingRateA;
    in.rate[kRx2] = rxSamplingRateB;
    in.rate[kTx2] = txSamplingRateB;
    in.bandwidth[kRx1] = rxBandwidthA;
    in.bandwidth[kTx1] = txBandwidthA;
    in.bandwidth[kRx2] = rxBandwidthB;
    in.bandwidth[kTx2] = txBandwidthB;
    in.lowIfMode[0] = lowIfModeA;
    in.lowIfMode[1] = lowIfModeB;
    in.rxWblpfSelect[0] = rxWblpfSelectA;
    in.rxWblpfSelect[1] = rxWblpfSelectB;
    in.txWblpfSelect[0] = txWblpfSelectA;
    in.txWblpfSelect[1] = txWblpfSelectB;
    in.isDirectFmFsk[0] = isDirectFmFskA;
    in.isDirectFmFsk[1] = isDirectFmFskB;
    // Paths 2 * to and 2 * from are the receive paths of the two channels; mirrorTx below adds 1
    // to reach the transmit ones. Settings stored per channel, such as lowIfMode, are indexed by
    // the channel itself.
    auto mirrorRx = [&in](int from, int to) {
        in.rate[2 * to] = in.rate[2 * from];
        in.bandwidth[2 * to] = in.bandwidth[2 * from];
        in.lowIfMode[to] = in.lowIfMode[from];
        in.rxWblpfSelect[to] = in.rxWblpfSelect[from];
        in.txWblpfSelect[to] = in.txWblpfSelect[from];
    };
    auto mirrorTx = [&in](int from, int to) {
        in.rate[2 * to + 1] = in.rate[2 * from + 1];
        in.bandwidth[2 * to + 1] = in.bandwidth[2 * from + 1];
        in.isDirectFmFsk[to] = in.isDirectFmFsk[from];
    };
    // Receive and transmit are judged separately, so channel A can lend its receive values while
    // it borrows transmit values from B. At most one of each pair of tests is true; with both
    // paths of a direction on, or both off, nothing is copied.
    if (rxEnabledA != 0 && rxEnabledB == 0) mirrorRx(0, 1);
    if (rxEnabledA == 0 && rxEnabledB != 0) mirrorRx(1, 0);
    if (txEnabledA != 0 && txEnabledB == 0) mirrorTx(0, 1);
    if (txEnabledA == 0 && txEnabledB != 0) mirrorTx(1, 0);

    MimoSearchResult out;
    runSearch(c, in, out);

    for (int p = 0; p < kPathCount; ++p) {
        // A disabled path may have been searched with borrowed values, so its result is wiped
        // before writeOutputs() reads it. The ripple becomes 1000000, and the zeroed chain and
        // codes give zero stage bytes. The two lead bytes of its row are still written when the
        // status allows rows, because they come from the settings and not from the chain.
        if (!isPathDisabled(c, p)) continue;
        out.ripple[p] = kNoRipple;
        for (double& f : out.paths.chain[p]) f = 0.0;
        for (std::int8_t& k : out.paths.codes[p]) k = 0;
    }
    writeOutputs(c, out, isResponseIgnored, sel, o);
}

TALVIK_API void selvo_arb_clocks_rxtx(
    uint32_t minSystemClock, uint32_t maxSystemClock, uint32_t rxReferenceFrequency,
    uint32_t txReferenceFrequency, uint32_t rxBandwidth, uint32_t txBandwidth, double targetRipple,
    uint32_t rxSamplingRate, uint32_t txSamplingRate, uint8_t sincMux, uint8_t hb012,
    uint8_t isRxSearchBifurcated, uint8_t lowIfMode, uint8_t rxWblpfSelect, uint8_t txWblpfSelect,
    uint8_t int3sinc3, uint8_t sinc2, uint8_t isTxSearchBifurcated, uint8_t isDirectFmFsk,
    uint8_t searchMode, uint8_t isRscicSearchFirst, uint8_t isResponseIgnored, uint8_t useExtendedLookup,
    uint8_t useModelingSearch, uint8_t isDebug, uint8_t rxRow[18], uint8_t* hb34, uint8_t* hb56,
    uint8_t txRow[18], double* rxRipple, double* txRipple, uint8_t* lowIfCode, uint8_t* rxWblpfCode,
    uint8_t* txWblpfCode, int8_t* status)
{
    // Both channels get the same selectors, because writeOutputs() works out codes for two
    // channels even though the places of the second are null here.
    const ChannelSelectors sel[2] = {{lowIfMode, rxWblpfSelect, txWblpfSelect},
                                     {lowIfMode, rxWblpfSelect, txWblpfSelect}};
    const MimoOutputs o = singleOutputs(rxRow, txRow, rxRipple, txRipple, lowIfCode, rxWblpfCode, txWblpfCode, hb34,
                                        hb56, status);
    if (!isKnownResponseIgnoring(isResponseIgnored)) {
        writeRefused(sel, o);
        return;
    }
    Clocking c;
    setUp(c, Settings{minSystemClock, maxSystemClock, rxReferenceFrequency, txReferenceFrequency,
                      targetRipple, sincMux, hb012, isRxSearchBifurcated, lowIfMode, rxWblpfSelect,
                      int3sinc3, sinc2, isTxSearchBifurcated, searchMode, isRscicSearchFirst,
                      useExtendedLookup, useModelingSearch, isDebug});
    c.isSecondChannelUsed = false;

    // The one channel stands in for both.
    MimoSearchInput in{};
    in.isResponseIgnored = isResponseIgnored;
    // Filling both channels alike lets the two-channel search run as it is, with no special case
    // for a single channel in the input.
    for (int ch = 0; ch < 2; ++ch) {
        in.rate[2 * ch] = rxSamplingRate;
        in.rate[2 * ch + 1] = txSamplingRate;
        in.bandwidth[2 * ch] = rxBandwidth;
        in.bandwidth[2 * ch + 1] = txBandwidth;
        in.lowIfMode[ch] = lowIfMode;
        in.rxWblpfSelect[ch] = rxWblpfSelect;
        in.txWblpfSelect[ch] = txWblpfSelect;
        in.isDirectFmFsk[ch] = isDirectFmFsk;
    }

    MimoSearchResult out;
    runSearch(c, in, out);
    writeOutputs(c, out, isResponseIgnored, sel, o);
}

TALVIK_API int8_t selvo_determine_clocks_rxtx(
    const ChannelClockConfig* a, const ChannelClockConfig* b, const selvo_design_criteria* criteria,
    uint8_t rxRowA[18], uint8_t txRowA[18], uint8_t rxRowB[18], uint8_t txRowB[18], double* rxRippleA,
    double* txRippleA, double* rxRippleB, double* txRippleB, uint8_t* hb34A, uint8_t* hb56A,
    uint8_t* hb34B, uint8_t* hb56B, uint8_t* rxWblpfA, uint8_t* rxWblpfB, uint8_t* txWblpfA,
    uint8_t* txWblpfB)
{
    // Nothing enabled: -5 before anything is touched (the caller's outputs keep their contents).
    if (!a || !b || !criteria) return -5;
    // Only a flag of exactly 1 counts as enabled in this test.
    if (a->txEnabled != 1 && b->txEnabled != 1 && a->rxEnabled != 1 && b->rxEnabled != 1) return -5;
    const Criteria k = readCriteria(criteria);
    // Every return from here on has to pass filterdesignerTerminate() first, as both the refused
    // road and the searched one do.
    filterdesignerInitialize();
    double ripple[kPathCount];
    uint8_t lowIfCode[2];
    int8_t status = 0;
    // The sampling rates are cast to 32 bits for the call below, so a larger value would wrap into
    // a different rate; for example 4294967297 would arrive as 1. The rate of a path whose flag is
    // 0 is not tested, so an unused field cannot cause a refusal. The clock limits are tested on
    // the caller's own record and not on the values copied into `k`.
    const bool inRange = fits32(criteria->minSystemClock) && fits32(criteria->maxSystemClock) &&
                         (a->rxEnabled == 0 || fits32(a->rxSamplingRate_Hz)) &&
                         (a->txEnabled == 0 || fits32(a->txSamplingRate_Hz)) &&
                         (b->rxEnabled == 0 || fits32(b->rxSamplingRate_Hz)) &&
                         (b->txEnabled == 0 || fits32(b->txSamplingRate_Hz));
    if (!inRange) {
        const ChannelSelectors sel[2] = {{a->rxLifVlif, a->rxHb22Wblpf, a->txHb22Wblpf},
                                         {b->rxLifVlif, b->rxHb22Wblpf, b->txHb22Wblpf}};
        // The low-IF codes have no place in this function's parameters, so they go to a local
        // array and are dropped. The status is local too and becomes the return value.
        writeRefused(sel, MimoOutputs{{rxRowA, rxRowB},
                                      {txRowA, txRowB},
                                      {rxRippleA, txRippleA, rxRippleB, txRippleB},
                                      {&lowIfCode[0], &lowIfCode[1]},
                                      {rxWblpfA, rxWblpfB},
                                      {txWblpfA, txWblpfB},
                                      {hb34A, hb34B},
                                      {hb56A, hb56B},
                                      &status});
        filterdesignerTerminate();
        return status;
    }
    // The sincMux, hb012, int3sinc3 and sinc2 settings are shared by both channels and come from
    // channel A's record. Most arguments are neighbours of the same integer type, so a wrong order
    // would compile; compare the whole list with the declaration when changing either.
    selvo_arb_clocks_rxtx_mimo(
        k.minSystemClock, k.maxSystemClock, a->rxFixedFrequency_Hz, a->txFixedFrequency_Hz,
        b->rxFixedFrequency_Hz, b->txFixedFrequency_Hz, k.targetRipple, a->rxBandwidth_Hz,
        a->txBandwidth_Hz, b->rxBandwidth_Hz, b->txBandwidth_Hz, static_cast<uint32_t>(a->rxSamplingRate_Hz),
        static_cast<uint32_t>(a->txSamplingRate_Hz), static_cast<uint32_t>(b->rxSamplingRate_Hz),
        static_cast<uint32_t>(b->txSamplingRate_Hz), a->rxSincMux, a->rxHb012, k.isRxSearchBifurcated,
        a->rxLifVlif, a->rxHb22Wblpf, b->rxLifVlif, b->rxHb22Wblpf, a->txHb22Wblpf, b->txHb22Wblpf,
        a->txInt3Sinc3, a->txSinc2, k.isTxSearchBifurcated, a->txIsDirectFmFsk, b->txIsDirectFmFsk,
        a->rxEnabled, b->rxEnabled, a->txEnabled, b->txEnabled, k.searchMode, k.isRscicSearchFirst,
        k.isResponseIgnored, k.useExtendedLookup, k.useModelingSearch, k.isDebug, rxRowA, hb34A, hb56A,
        rxRowB, hb34B, hb56B, txRowA, txRowB, &ripple[kRx1], &ripple[kTx1], &ripple[kRx2], &ripple[kTx2],
        &lowIfCode[0], &lowIfCode[1], rxWblpfA, rxWblpfB, txWblpfA, txWblpfB, &status);
    // Whether the call searched or refused, it ended in writeOutputs(), which covers all four
    // paths, so the local ripples are set by now.
    put(rxRippleA, ripple[kRx1]);
    put(txRippleA, ripple[kTx1]);
    put(rxRippleB, ripple[kRx2]);
    put(txRippleB, ripple[kTx2]);
    filterdesignerTerminate();
    return status;
}

TALVIK_API int8_t selvo_determine_clocks_rxtx_single_chan(
    const ChannelClockConfig* ch, const selvo_design_criteria* criteria, uint8_t rxRow[18],
    uint8_t txRow[18], double* rxRipple, double* txRipple, uint8_t* hb34, uint8_t* hb56,
    uint8_t* rxWblpf, uint8_t* txWblpf)
{
    // Unlike the two-channel function, this one does not look at the enable flags: -5 means a null
    // record, and both directions are searched.
    if (!ch || !criteria) return -5;
    const Criteria k = readCriteria(criteria);
    filterdesignerInitialize();
    double rippleRx = 0.0;
    double rippleTx = 0.0;
    uint8_t lowIfCode = 0;
    int8_t status = 0;
    // Both rates are tested whatever the enable flags say, because both are used. A value past 32
    // bits in either one refuses the whole request, even if the other direction could have been
    // searched.
    if (!fits32(criteria->minSystemClock) || !fits32(criteria->maxSystemClock) || !fits32(ch->rxSamplingRate_Hz) ||
        !fits32(ch->txSamplingRate_Hz)) {
        // Filled twice with the same channel, in the way selvo_arb_clocks_rxtx() does it, so a
        // refusal reports the same kind of codes on either road.
        const ChannelSelectors sel[2] = {{ch->rxLifVlif, ch->rxHb22Wblpf, ch->txHb22Wblpf},
                                         {ch->rxLifVlif, ch->rxHb22Wblpf, ch->txHb22Wblpf}};
        writeRefused(sel, singleOutputs(rxRow, txRow, rxRipple, txRipple, &lowIfCode, rxWblpf, txWblpf, hb34, hb56,
                                        &status));
        filterdesignerTerminate();
        return status;
    }
    selvo_arb_clocks_rxtx(k.minSystemClock, k.maxSystemClock, ch->rxFixedFrequency_Hz,
                          ch->txFixedFrequency_Hz, ch->rxBandwidth_Hz, ch->txBandwidth_Hz, k.targetRipple,
                          static_cast<uint32_t>(ch->rxSamplingRate_Hz),
                          static_cast<uint32_t>(ch->txSamplingRate_Hz), ch->rxSincMux, ch->rxHb012,
                          k.isRxSearchBifurcated, ch->rxLifVlif, ch->rxHb22Wblpf, ch->txHb22Wblpf,
                          ch->txInt3Sinc3, ch->txSinc2, k.isTxSearchBifurcated, ch->txIsDirectFmFsk,
                          k.searchMode, k.isRscicSearchFirst, k.isResponseIgnored, k.useExtendedLookup,
                          k.useModelingSearch, k.isDebug, rxRow, hb34, hb56, txRow, &rippleRx, &rippleTx,
                          &lowIfCode, rxWblpf, txWblpf, &status);
    filterdesignerTerminate();
    // The ripples pass through locals, so on this road the caller's two places are written once,
    // after the search has ended.
    put(rxRipple, rippleRx);
    put(txRipple, rippleTx);
    return status;
}

}  // extern "C"
