#ifndef SELVO_CLOCK_SEARCH_H
#define SELVO_CLOCK_SEARCH_H

/* Clock and filter-chain search of libtalvik-filter-designer.
 *
 * Receive rows are 18 bytes: sincMux, 2, then the 16 chain stage factors.
 * Transmit rows are 18 bytes: 3 (int3sinc3 set) or 1, 1 + sinc2, then the 16
 * stage factors. Status: 0 success, -1 above the target ripple, -2 no usable
 * clock or combination, -3 front ratios differ, -4 no common system clock,
 * -5 nothing enabled or a direct FM/FSK transmit path with the extended
 * lookup, -6 unsupported full search, -7 unknown predefined configuration.
 *
 * Not reentrant: use the library from one thread at a time. A NULL output
 * place is skipped; NULL records or criteria return -5 with nothing written.
 *
 * The record forms take 64-bit sampling rates and clock bounds, the flat forms
 * 32-bit ones: a record's rate of a path in use, or (two-channel entries) a
 * window bound, of 2^32 Hz or more is refused before any search, never cut to
 * its low 32 bits. A disabled path's rate is not examined.
 *
 * isResponseIgnored names the walk of the two-path entries (record and flat
 * forms): 0 scores the candidates, 1 stops at the first usable clock, 2
 * visits every clock without scoring. Any other value is refused before any
 * lookup or search, as a 64-bit value is; the single-direction entries do not
 * read the field.
 *
 * A stock profile carries a request only when bandwidth / rate is a number
 * not above the profile's stored fraction, or not above 1 for the profiles
 * without one, so a rate of 0 is carried by none; the direct FM/FSK transmit
 * profile has no bandwidth test, but it too needs a rate above 0. */

#include <stdint.h>

#include "selvo/clock_records.h"
#include "talvik/export.h"

TALVIK_EXTERN_C_BEGIN

/* Both channels under one system clock. Channel B's lead factors (sincMux,
 * int3sinc3, sinc2) and hb012 are not read: both channels use A's. With no
 * path enabled in either channel: -5 and nothing written.
 *
 * The stock profiles answer first, then (useExtendedLookup) the predefined
 * configurations; both take microseconds. Only when neither settles the
 * request and useModelingSearch is set does the modelled road run: it walks
 * the system clocks of the criteria's window common to channel 1's receive and
 * transmit rates, pairs receive and transmit chains of equal front ratio,
 * scores both directions with the response model (524288 points) and keeps the
 * pair of lowest MIMO ripple (the larger of its two ripples). A path in use
 * whose bandwidth is above its sampling rate, which no chain carries, is
 * refused before any candidate is scored (a direct FM/FSK path too): -2 with
 * four zero rows, ripples 1000000.0 and the codes of zero rows. With
 * isResponseIgnored 1 or 2 nothing is scored and such a request is walked as
 * any other. The lookups keep their order and rules, so the direct FM/FSK
 * stock profile still answers for any bandwidth where its clock lies in the
 * window.
 *
 * The modelled road costs seconds, not microseconds, and the window sets how
 * many: about 0.2 s of model rows per direction, then 50-150 ms per examined
 * clock (a common clock at which both directions have chains of one front
 * ratio) and well under a millisecond per candidate. An examined clock's
 * divider is an overall ratio of the walked direction's permutation set (the
 * transmit one when both take part), so a window holds at most as many
 * examined clocks as that set has distinct overall ratios among the dividers
 * 3-7680: 97 for the narrowband set of a bifurcated search (rates below
 * 1.25 MHz), 12 for its full set, 101 unbifurcated. The window 160-200 MHz
 * holds at most 5 (about 1 s). With bandwidths at or below the rates the most
 * found is 86 bifurcated and 90 unbifurcated: receive at 26.04 kHz and
 * transmit at twice that, each bandwidth equal to its rate, in 0-200 MHz (no
 * pair of stock profiles carries it): 10-15 s, bifurcated or not, on a 15-core
 * machine at load averages of 2.6-10. One rate both ways examines at most 54
 * (58 unbifurcated), in a window that starts just above the clock of ratio
 * 192, whose stock profile carries any bandwidth up to the rate: 26.042 kHz /
 * 20 kHz in 5.1-200 MHz examines 53 (6-8 s; 57 and 8-9.5 s unbifurcated), and
 * below that clock, 1.05 MHz in 0-200 MHz, 42 (4-6 s). Peak memory (the
 * process's resident peak) is up to about 175 MiB bifurcated and 305 MiB
 * unbifurcated with the receive lowIfMode 2, 166 and 246 MiB otherwise.
 * Without isDebug the only texts on this road are the -6 texts below and the
 * predefined lookup's "Unknown WBLPF/HB22 or LIF/VLIF configuration selected"
 * and "Unknown TX WBLPF/HB22 configuration selected" (useExtendedLookup),
 * which runs before it.
 *
 * The modelled road handles channel 1 only: a second channel in use, or
 * channels differing in lowIfMode or the receive HB22/WBLPF selector, give -6
 * with "Arbitrary response verification is not supported for MIMO Mode" (or
 * "... with VLIF differences") on standard output, printed always. The receive
 * selectors are compared only when channel 1's receive path is enabled. A
 * disabled direction of channel 1 takes no part in the walk: the search walks
 * the in-window clocks of the enabled direction's rate alone, scores all
 * chains of each divider in one step, and keeps per mode as for pairs, with
 * that direction's ripple as the MIMO ripple; the disabled direction reports
 * ripple 1000000.0 and a zero chain, and its row, when filled, still carries
 * channel A's lead bytes as every row does. Nor are its fields unread: the
 * predefined lookup imports the configuration keys (lowIfMode and the
 * HB22/WBLPF selectors) of all four paths, disabled ones included (as the flat
 * form's sharing between channels leaves them), so an unknown key of a
 * disabled path prints its message and, on the lookup road
 * (useModelingSearch 0), gives -7; with useModelingSearch the modelled road
 * then runs. With both directions, channel 1's transmit rate chooses the
 * permutation sets of both (narrowband below 1.25 MHz when bifurcated), so a
 * receive rate below 1.25 MHz with a transmit rate at or above it finds no
 * receive chains; a direction walked alone follows its own rate. The transmit
 * chain never takes stage 8's wideband low-pass filter on this road.
 *
 * After a modelled search the ripples are the recorded pair's own (1000000.0
 * when none was recorded) and the codes describe the chosen chains' filters:
 * the low-IF code and the HB34/HB56 selections follow the options chosen at
 * stages 2 and 3, the wideband codes the option chosen at stage 8. Status:
 * 0 only with a recorded pair (a direction alone: a recorded chain), in the
 * target mode only when its MIMO ripple is a number not above the target; -1
 * target mode otherwise, a NaN target and a run that recorded nothing
 * included (rows filled, zero chains when nothing was recorded); -2 no common
 * clock (a direction alone: no clock of its rate in the window), nothing
 * recorded in the other modes (also searchMode above 2, or no candidate with
 * a score), or a failure inside the search (exhausted memory; zero rows,
 * ripples 1000000.0); -3 common clocks but no pair of equal front ratio (a
 * direction alone: no chain of any in-window divider's ratio). With
 * isResponseIgnored 1 the search stops at the first common clock whose
 * dividers both occur (0), else -3 (common clocks exist) or -2; with 2 it
 * visits every clock without scoring (0 when a pair exists, -3, -2); a
 * direction alone reads both with its own clocks and dividers. Identical
 * inputs give identical outputs on one build; no state is kept between
 * calls. */
TALVIK_API int8_t selvo_determine_clocks_rxtx(
    const ChannelClockConfig *channelA, const ChannelClockConfig *channelB,
    const selvo_design_criteria *criteria,
    uint8_t rxRowA[18], uint8_t txRowA[18], uint8_t rxRowB[18], uint8_t txRowB[18],
    double *rxRippleA, double *txRippleA, double *rxRippleB, double *txRippleB,
    uint8_t *hb34A, uint8_t *hb56A, uint8_t *hb34B, uint8_t *hb56B,
    uint8_t *rxWblpfA, uint8_t *rxWblpfB, uint8_t *txWblpfA, uint8_t *txWblpfB);
/* A refused 64-bit value or isResponseIgnored (see the top of this header)
 * gives -2 with all four rows zero, the four ripples 1000000.0 and the codes
 * of zero rows (hb34 and hb56 1, wideband codes 0, and in the flat forms the
 * low-IF code 0); nothing is printed, and the call returns in under a
 * microsecond. */

/* Receive and transmit of one channel through the same search (the modelled
 * road included); the enable flags are not read, so both rates are examined
 * against 2^32 Hz, with the outputs of selvo_determine_clocks_rxtx's refusal. */
TALVIK_API int8_t selvo_determine_clocks_rxtx_single_chan(
    const ChannelClockConfig *channel, const selvo_design_criteria *criteria,
    uint8_t rxRow[18], uint8_t txRow[18], double *rxRipple, double *txRipple,
    uint8_t *hb34, uint8_t *hb56, uint8_t *rxWblpf, uint8_t *txWblpf);

/* Flat form of selvo_determine_clocks_rxtx_single_chan. */
TALVIK_API void selvo_arb_clocks_rxtx(
    uint32_t minSystemClock, uint32_t maxSystemClock,
    uint32_t rxReferenceFrequency, uint32_t txReferenceFrequency,
    uint32_t rxBandwidth, uint32_t txBandwidth, double targetRipple,
    uint32_t rxSamplingRate, uint32_t txSamplingRate,
    uint8_t sincMux, uint8_t hb012, uint8_t isRxSearchBifurcated, uint8_t lowIfMode,
    uint8_t rxWblpfSelect, uint8_t txWblpfSelect, uint8_t int3sinc3, uint8_t sinc2,
    uint8_t isTxSearchBifurcated, uint8_t isDirectFmFsk, uint8_t searchMode,
    uint8_t isRscicSearchFirst, uint8_t isResponseIgnored, uint8_t useExtendedLookup,
    uint8_t useModelingSearch, uint8_t isDebug,
    uint8_t rxRow[18], uint8_t *hb34, uint8_t *hb56, uint8_t txRow[18],
    double *rxRipple, double *txRipple, uint8_t *lowIfCode, uint8_t *rxWblpfCode,
    uint8_t *txWblpfCode, int8_t *status);

/* Flat form of selvo_determine_clocks_rxtx. A path whose enable is 0 takes
 * the other channel's rate, bandwidth and selectors for the search and reports
 * ripple 1000000 and a zero chain. */
TALVIK_API void selvo_arb_clocks_rxtx_mimo(
    uint32_t minSystemClock, uint32_t maxSystemClock,
    uint32_t rxReferenceFrequencyA, uint32_t txReferenceFrequencyA,
    uint32_t rxReferenceFrequencyB, uint32_t txReferenceFrequencyB, double targetRipple,
    uint32_t rxBandwidthA, uint32_t txBandwidthA, uint32_t rxBandwidthB, uint32_t txBandwidthB,
    uint32_t rxSamplingRateA, uint32_t txSamplingRateA,
    uint32_t rxSamplingRateB, uint32_t txSamplingRateB,
    uint8_t sincMux, uint8_t hb012, uint8_t isRxSearchBifurcated,
    uint8_t lowIfModeA, uint8_t rxWblpfSelectA, uint8_t lowIfModeB, uint8_t rxWblpfSelectB,
    uint8_t txWblpfSelectA, uint8_t txWblpfSelectB, uint8_t int3sinc3, uint8_t sinc2,
    uint8_t isTxSearchBifurcated, uint8_t isDirectFmFskA, uint8_t isDirectFmFskB,
    uint8_t rxEnabledA, uint8_t rxEnabledB, uint8_t txEnabledA, uint8_t txEnabledB,
    uint8_t searchMode, uint8_t isRscicSearchFirst, uint8_t isResponseIgnored,
    uint8_t useExtendedLookup, uint8_t useModelingSearch, uint8_t isDebug,
    uint8_t rxRowA[18], uint8_t *hb34A, uint8_t *hb56A,
    uint8_t rxRowB[18], uint8_t *hb34B, uint8_t *hb56B,
    uint8_t txRowA[18], uint8_t txRowB[18],
    double *rxRippleA, double *txRippleA, double *rxRippleB, double *txRippleB,
    uint8_t *lowIfCodeA, uint8_t *lowIfCodeB, uint8_t *rxWblpfCodeA, uint8_t *rxWblpfCodeB,
    uint8_t *txWblpfCodeA, uint8_t *txWblpfCodeB, int8_t *status);

/* Single-direction searches: one receive or one transmit path of one channel.
 *
 * They search the fixed clock window 160-200 MHz (the criteria's window and
 * the expanded search are not read, so no window bound is refused, 2^32 Hz or
 * more included) with hb012 1, the channel's reference frequency as the
 * model's analog corner, and the response model on 524288 points. The stock
 * profiles answer first (skipped by the _search forms); otherwise every
 * admissible chain of every in-window divider is scored by the pass-band
 * ripple of its compensated path. The ripple reported is the model's, not that
 * of the profile's compensation filters.
 *
 * ripple: -2.0 when a stock profile settled the search, 1000000.0 when no
 * chain was accepted. Status: 0 only when a stock profile settled the search
 * or a chain was accepted, with a ripple that is a number not above the
 * criteria's target ripple (the row then holds the 16 stage factors); else -1
 * with a zero row. No chain is -1 whatever the target: 1000000.0 is no ripple,
 * so a target of 1e6 or more, or +Inf, does not pass it. Bad input (rate 0,
 * bandwidth 0, NaN target, a record rate of 2^32 Hz or more) and any failure
 * inside the search (exhausted memory) give ripple 1000000.0, a zero row,
 * bandwidth found 0 and -1. So does a bandwidth above the rate, which no chain
 * carries, once the stock lookup (when not skipped) has not answered: it is
 * refused before any candidate is scored. The bandwidth sweep (the _search
 * forms, and the flat forms with it on) scores its own points from rate/2 to
 * rate, so such a bandwidth does not stop it. NULL record or criteria: -5,
 * nothing written.
 *
 * HB34 is 3, 4 or 1 and HB56 5, 6 or 1, from the option chosen at stage 2
 * (stage 3) as the model read it: with lowIfMode 1 the single half-band
 * option is the second variant (HB34 4, HB56 6).
 *
 * Transmit rows: stage 8's wideband low-pass filter is a rate change of 2 and
 * is counted so in the ratio and the clock, but its entry (index 7) reads 3:
 * the mark that the filter, not the half-band, was chosen.
 *
 * _search forms: the stock profiles are skipped and the bandwidth is swept
 * over 30 points from rate/2 to rate (both ends exact, rounded down to whole
 * hertz); bandwidth found is the widest point whose best chain beat the
 * target (the rate itself when all 30 did), 0 when none did. The sweep stops
 * only in the target and maximise modes, so in the minimise mode it never
 * meets a point: zero row, 1000000.0, bandwidth found 0, -1. A non-zero
 * forced front ratio keeps only chains whose stages 1-3 give that ratio, in
 * the target and minimise modes; the maximise mode considers every chain that
 * meets the front-end limit and ignores it.
 *
 * Cost: microseconds when a stock profile answers; otherwise about 0.2 s for
 * the model's stage rows, 50-80 ms per examined clock (the window holds at
 * most 5) and well under a millisecond per candidate. Worst cases over every
 * whole-hertz rate, counted in the every-row order with the HB22/WBLPF
 * selector 2 (the largest sets): up to 245 candidates per bifurcated search
 * (rates below 1.25 MHz) for receive lowIfMode 0/1 and transmit, 617 for
 * receive lowIfMode 2 (at 1 MHz; 605 at 625 kHz); 10131 (receive lowIfMode 0/1
 * and transmit, for example at 173.536 kHz) or 25789 (receive lowIfMode 2, at
 * 130.188 kHz) unbifurcated; and a sweep may examine one divider up to 30
 * times. Peak memory is up to about 140 MiB bifurcated and 240 MiB
 * unbifurcated. There is no progress or cancellation hook; isDebug prints
 * progress lines. Identical inputs give identical outputs on one build. */

TALVIK_API int8_t selvo_determine_clocks_rx(
    const ChannelClockConfig *channel, const selvo_design_criteria *criteria,
    uint8_t row[16], double *ripple, uint8_t *hb34, uint8_t *hb56);

TALVIK_API int8_t selvo_determine_clocks_rx_search(
    const ChannelClockConfig *channel, const selvo_design_criteria *criteria,
    uint8_t row[16], double *ripple, uint8_t *hb34, uint8_t *hb56,
    uint32_t *bandwidthFound, uint8_t forcedFrontRatio);

TALVIK_API int8_t selvo_determine_clocks_tx(
    const ChannelClockConfig *channel, const selvo_design_criteria *criteria,
    uint8_t row[16], double *ripple);

TALVIK_API int8_t selvo_determine_clocks_tx_search(
    const ChannelClockConfig *channel, const selvo_design_criteria *criteria,
    uint8_t row[16], double *ripple, uint32_t *bandwidthFound, uint8_t forcedFrontRatio);

/* Flat forms of the receive entries: skip-stock and sweep switches and the
 * forced front ratio (0 = none) as arguments. */
TALVIK_API void selvo_arb_clocks_rx(
    uint32_t rxReferenceFrequency, uint32_t rxBandwidth, uint32_t rxSamplingRate,
    uint8_t sincMux, uint8_t searchMode, uint8_t isRxSearchBifurcated, double targetRipple,
    uint8_t lowIfMode, uint8_t rxWblpfSelect, uint8_t isRscicSearchFirst, uint8_t isDebug,
    uint8_t skipStockLookup, uint8_t isBandwidthSweep, uint8_t forcedFrontRatio,
    uint8_t row[16], uint8_t *hb34, uint8_t *hb56, double *ripple, uint32_t *bandwidthFound,
    int8_t *status);

/* Flat form of the transmit entries. */
TALVIK_API void selvo_arb_clocks_tx(
    uint32_t txReferenceFrequency, uint32_t txBandwidth, uint32_t txSamplingRate,
    uint8_t int3sinc3, uint8_t sinc2, uint8_t isDirectFmFsk, double targetRipple,
    uint8_t searchMode, uint8_t isTxSearchBifurcated, uint8_t txWblpfSelect,
    uint8_t isRscicSearchFirst, uint8_t isDebug, uint8_t skipStockLookup,
    uint8_t isBandwidthSweep, uint8_t forcedFrontRatio,
    uint8_t row[16], double *ripple, uint32_t *bandwidthFound, int8_t *status);

TALVIK_EXTERN_C_END

#endif
