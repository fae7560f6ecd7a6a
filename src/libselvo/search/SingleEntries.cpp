// C entry points of the single-direction searches. Each call builds its own
// search object, runs one search and converts the results; nothing is kept.
// The modelled road allocates and its model may throw: nothing gets out, a
// failure ends as "nothing accepted" with status -1.

#include <cmath>
#include <cstring>

#include "search/Codes.h"
#include "search/Convert.h"
#include "search/EntrySupport.h"
#include "search/LazyScorer.h"
#include "search/SingleSearch.h"
#include "selvo/clock_search.h"

namespace selvo {
namespace {

constexpr int kSingleRowBytes = 16;
// The system clock window, both ends included. A rate of 15 MHz therefore reaches dividers 11, 12
// and 13 (165, 180 and 195 MHz).
constexpr double kWindowLow_Hz = 160000000.0;
constexpr double kWindowHigh_Hz = 200000000.0;
// Entry 9 of a transmit row shows 3 for stage 8's wideband low-pass filter.
constexpr std::int8_t kTxWblpfCode = 3;

// The inputs both directions share, still in the caller's integer widths. It is filled by
// position, so a change in field order must be repeated in each initializer below.
struct SingleSettings {
    std::uint32_t referenceFrequency, bandwidth, rate;
    std::uint8_t searchMode, isBifurcated;
    double targetRipple;
    std::uint8_t wblpfSelect, isRscicSearchFirst, isDebug, skipStock, sweep, forcedFrontRatio;
    bool rateInRange;  // false: the record's 64-bit rate does not fit the search
};

// Turns the caller's settings into search state for one half and the object around it. The
// direction's own selectors are not set here; runSingle adds them before it starts the search.
void setUpSingle(Clocking& c, ClockingHalf& h, const SingleSettings& s)
{
    // Offers the values 1 to kRscicOptions as the factors of stage 9.
    for (int i = 0; i < kRscicOptions; ++i) h.rscicOptions[i] = i + 1;
    // With the check waived, Clocking_checkChannelBandwidt keeps a row even when its estimated
    // bandwidth is below the target.
    h.isBandwidthCheckWaived = true;
    h.removeDuplicates = false;
    h.referenceFrequency_Hz = s.referenceFrequency;
    h.isSearchBifurcated = s.isBifurcated != 0;
    h.wblpfSelect = s.wblpfSelect;
    c.minSystemClock = kWindowLow_Hz;
    c.maxSystemClock = kWindowHigh_Hz;
    c.responsePoints = 524288.0;
    // Read only when the sweep is on: 30 targets spread from half the rate up to the rate.
    c.sweepPoints = 30.0;
    c.resumePosition = -1.0;
    c.targetRipple = s.targetRipple;
    c.isRscicSearchFirst = s.isRscicSearchFirst != 0;
    c.isDebug = s.isDebug != 0;
    c.skipStockLookup = s.skipStock != 0;
    c.isBandwidthSweep = s.sweep != 0;
    // Zero leaves the front ratio free, because the screening applies it only when it is positive.
    c.forcedFrontRatio = s.forcedFrontRatio;
    Clocking_SetSearchModeText(c, s.searchMode);
}

// Inputs no search can serve: they end like a search that accepted nothing.
bool servable(const SingleSettings& s)
{
    // A zero rate never reaches the clock window, and a NaN target would make each ripple
    // comparison false.
    return s.rateInRange && s.rate != 0 && s.bandwidth != 0 && !std::isnan(s.targetRipple);
}

// Writes one byte per stage. The row is cleared before fill is looked at, so a failed search
// leaves zeros and not the caller's old bytes.
void writeSingleRow(std::uint8_t* row, bool fill, const SingleSearchResult& r, bool transmit)
{
    if (!row) return;
    std::memset(row, 0, kSingleRowBytes);
    if (!fill) return;
    for (int s = 0; s < kChainStages; ++s) row[s] = toU8(r.chain[s]);
    // The chain itself holds the factor 2 for both variants of stage 8, so only the code can tell
    // the filter from the half-band.
    if (transmit && r.codes[7] == kTxWblpfCode) row[7] = 3;
}

// Runs one direction and writes every output the caller gave.
void runSingle(Direction dir, const SingleSettings& s, std::uint8_t sincMuxOrInt3, std::uint8_t lowIfOrSinc2,
               std::uint8_t isDirectFmFsk, std::uint8_t* row, std::uint8_t* hb34, std::uint8_t* hb56,
               double* ripple, std::uint32_t* bandwidthFound, std::int8_t* status)
{
    SingleSearchResult r;
    bool ok = false;
    // Unservable input skips the search and leaves ok false, so it shares the path of a search
    // that threw.
    if (servable(s)) {
        try {
            // A fresh object per call, so no resume position, permutation set or forced ratio
            // carries over from an earlier call.
            Clocking c;
            ClockingHalf& h = c.half(dir);
            setUpSingle(c, h, s);
            LazyModelScorer scorer;
            if (dir == Direction::Receive) {
                h.hb012Select = 1.0;
                h.leadFactor1 = sincMuxOrInt3;
                h.leadFactor2 = 2.0;
                // A value above 1 also gives stages 2 and 3 a second rate-2 variant when the
                // option lists are built.
                h.lowIfMode = lowIfOrSinc2;
                Clocking_CalculateRxClocks(c, scorer, s.rate, s.bandwidth, r);
            } else {
                h.int3sinc3Select = sincMuxOrInt3;
                // The select is a flag, the lead factor the ratio it implies: nonzero gives 3,
                // zero gives 1.
                h.leadFactor1 = sincMuxOrInt3 != 0 ? 3.0 : 1.0;
                // Turns the flag into a factor: 0 gives 1, 1 gives 2.
                h.leadFactor2 = 1.0 + lowIfOrSinc2;
                Clocking_CalculateTxClocks(c, scorer, isDirectFmFsk != 0, s.rate, s.bandwidth, r);
            }
            // Reached only when the search returned normally; an exception from the set-up, the
            // scorer or the search leaves ok false.
            ok = true;
        } catch (...) {
        }
    }
    // The search writes straight into r, so after an exception it may be half filled. Replacing it
    // whole keeps partial chains and codes out of the outputs.
    if (!ok) r = nothingAccepted();
    put(ripple, r.ripple);
    put(bandwidthFound, toU32(r.bandwidth));
    // Stage 2's code yields the HB3/4 value and stage 3's code the HB5/6 value. Both are written
    // before the target is judged, as are ripple and bandwidth, so a chain that misses the target
    // still reports them beside a zeroed row.
    put(hb34, static_cast<std::uint8_t>(halfBandFromOptionCode(r.codes[1], lowIfOrSinc2, 3, 4)));
    put(hb56, static_cast<std::uint8_t>(halfBandFromOptionCode(r.codes[2], lowIfOrSinc2, 5, 6)));
    // The no-chain ripple passes a target of 1e6 or more: only an accepted chain succeeds.
    const bool pass = r.accepted && meetsTarget(r.ripple, s.targetRipple);
    writeSingleRow(row, pass, r, dir == Direction::Transmit);
    // Row and status follow the same flag: 0 comes with a filled row, -1 with a cleared one.
    put<std::int8_t>(status, pass ? 0 : -1);
}

}  // namespace
}  // namespace selvo

using namespace selvo;

extern "C" {

// Flat receive form. Results go through the pointers, and the stock lookup and the sweep are the
// caller's separate choices, unlike in the record forms.
TALVIK_API void selvo_arb_clocks_rx(uint32_t rxReferenceFrequency, uint32_t rxBandwidth, uint32_t rxSamplingRate,
                                    uint8_t sincMux, uint8_t searchMode, uint8_t isRxSearchBifurcated,
                                    double targetRipple, uint8_t lowIfMode, uint8_t rxWblpfSelect,
                                    uint8_t isRscicSearchFirst, uint8_t isDebug, uint8_t skipStockLookup,
                                    uint8_t isBandwidthSweep, uint8_t forcedFrontRatio, uint8_t row[16],
                                    uint8_t* hb34, uint8_t* hb56, double* ripple, uint32_t* bandwidthFound,
                                    int8_t* status)
{
    // The closing true is rateInRange: a rate that arrives in 32 bits always fits.
    const SingleSettings s{rxReferenceFrequency, rxBandwidth, rxSamplingRate, searchMode, isRxSearchBifurcated,
                           targetRipple, rxWblpfSelect, isRscicSearchFirst, isDebug, skipStockLookup,
                           isBandwidthSweep, forcedFrontRatio, true};
    runSingle(Direction::Receive, s, sincMux, lowIfMode, 0, row, hb34, hb56, ripple, bandwidthFound, status);
}

// Flat transmit form. It has no half-band outputs, so runSingle gets null for both.
TALVIK_API void selvo_arb_clocks_tx(uint32_t txReferenceFrequency, uint32_t txBandwidth, uint32_t txSamplingRate,
                                    uint8_t int3sinc3, uint8_t sinc2, uint8_t isDirectFmFsk, double targetRipple,
                                    uint8_t searchMode, uint8_t isTxSearchBifurcated, uint8_t txWblpfSelect,
                                    uint8_t isRscicSearchFirst, uint8_t isDebug, uint8_t skipStockLookup,
                                    uint8_t isBandwidthSweep, uint8_t forcedFrontRatio, uint8_t row[16],
                                    double* ripple, uint32_t* bandwidthFound, int8_t* status)
{
    const SingleSettings s{txReferenceFrequency, txBandwidth, txSamplingRate, searchMode, isTxSearchBifurcated,
                           targetRipple, txWblpfSelect, isRscicSearchFirst, isDebug, skipStockLookup,
                           isBandwidthSweep, forcedFrontRatio, true};
    runSingle(Direction::Transmit, s, int3sinc3, sinc2, isDirectFmFsk, row, nullptr, nullptr, ripple,
              bandwidthFound, status);
}

}  // extern "C"

namespace {

// The record forms: one direction's fields of the record, through the flat search.
int8_t determine(Direction dir, const ChannelClockConfig* ch, const selvo_design_criteria* criteria,
                 uint8_t row[16], double* ripple, uint8_t* hb34, uint8_t* hb56, uint32_t* bandwidthFound,
                 bool search, uint8_t forcedFrontRatio)
{
    // Returns before any output is written, so after -5 the caller's row and ripple hold whatever
    // they held before.
    if (!ch || !criteria) return -5;
    const Criteria k = readCriteria(criteria);
    // Paired with the terminate call at the end. No return lies between the two, and runSingle
    // catches what the search throws.
    filterdesignerInitialize();
    const bool rx = dir == Direction::Receive;
    // The record holds 64 bits while the search takes 32. A rate of 4294967296 + 15000000 would be
    // cut to 15000000 and look valid, so fits32 is recorded with the settings and servable turns
    // such a rate away.
    const uint64_t rate = rx ? ch->rxSamplingRate_Hz : ch->txSamplingRate_Hz;
    // One flag drives two settings: the search forms skip the stock profiles and sweep the
    // bandwidth, the plain forms try the stock profiles first and keep the requested bandwidth.
    const uint8_t on = search ? 1 : 0;
    const SingleSettings s{rx ? ch->rxFixedFrequency_Hz : ch->txFixedFrequency_Hz,
                           rx ? ch->rxBandwidth_Hz : ch->txBandwidth_Hz,
                           static_cast<uint32_t>(rate),
                           k.searchMode,
                           rx ? k.isRxSearchBifurcated : k.isTxSearchBifurcated,
                           k.targetRipple,
                           rx ? ch->rxHb22Wblpf : ch->txHb22Wblpf,
                           k.isRscicSearchFirst,
                           k.isDebug,
                           on,
                           on,
                           search ? forcedFrontRatio : uint8_t{0},
                           fits32(rate)};
    // The plain forms have no bandwidth output, so the value runSingle writes ends here.
    uint32_t discarded = 0;
    int8_t status = 0;
    // The meaning of the two selector arguments depends on the direction, so they must be swapped
    // together with dir.
    runSingle(dir, s, rx ? ch->rxSincMux : ch->txInt3Sinc3, rx ? ch->rxLifVlif : ch->txSinc2,
              rx ? uint8_t{0} : ch->txIsDirectFmFsk, row, hb34, hb56, ripple, search ? bandwidthFound : &discarded,
              &status);
    filterdesignerTerminate();
    return status;
}

}  // namespace

extern "C" {

TALVIK_API int8_t selvo_determine_clocks_rx(const ChannelClockConfig* channel, const selvo_design_criteria* criteria,
                                            uint8_t row[16], double* ripple, uint8_t* hb34, uint8_t* hb56)
{
    return determine(Direction::Receive, channel, criteria, row, ripple, hb34, hb56, nullptr, false, 0);
}

// Differs from the plain form in three ways: no stock lookup, a bandwidth sweep whose widest met
// point goes to bandwidthFound, and an optional forced front ratio (0 for none).
TALVIK_API int8_t selvo_determine_clocks_rx_search(const ChannelClockConfig* channel,
                                                   const selvo_design_criteria* criteria, uint8_t row[16],
                                                   double* ripple, uint8_t* hb34, uint8_t* hb56,
                                                   uint32_t* bandwidthFound, uint8_t forcedFrontRatio)
{
    return determine(Direction::Receive, channel, criteria, row, ripple, hb34, hb56, bandwidthFound, true,
                     forcedFrontRatio);
}

TALVIK_API int8_t selvo_determine_clocks_tx(const ChannelClockConfig* channel, const selvo_design_criteria* criteria,
                                            uint8_t row[16], double* ripple)
{
    return determine(Direction::Transmit, channel, criteria, row, ripple, nullptr, nullptr, nullptr, false, 0);
}

// Transmit counterpart of the receive search form, with the same sweep and forced ratio but no
// half-band outputs.
TALVIK_API int8_t selvo_determine_clocks_tx_search(const ChannelClockConfig* channel,
                                                   const selvo_design_criteria* criteria, uint8_t row[16],
                                                   double* ripple, uint32_t* bandwidthFound, uint8_t forcedFrontRatio)
{
    return determine(Direction::Transmit, channel, criteria, row, ripple, nullptr, nullptr, bandwidthFound, true,
                     forcedFrontRatio);
}

}  // extern "C"
