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
 * place is skipped; NULL records or criteria return -5 with nothing written. */

#include <stdint.h>

#include "selvo/clock_records.h"
#include "talvik/export.h"

TALVIK_EXTERN_C_BEGIN

/* Both channels under one system clock. Channel B's lead factors (sincMux,
 * int3sinc3, sinc2) and hb012 are not read: both channels use A's. */
TALVIK_API int8_t selvo_determine_clocks_rxtx(
    const ChannelClockConfig *channelA, const ChannelClockConfig *channelB,
    const selvo_design_criteria *criteria,
    uint8_t rxRowA[18], uint8_t txRowA[18], uint8_t rxRowB[18], uint8_t txRowB[18],
    double *rxRippleA, double *txRippleA, double *rxRippleB, double *txRippleB,
    uint8_t *hb34A, uint8_t *hb56A, uint8_t *hb34B, uint8_t *hb56B,
    uint8_t *rxWblpfA, uint8_t *rxWblpfB, uint8_t *txWblpfA, uint8_t *txWblpfB);

/* Receive and transmit of one channel; the enable flags are not read. */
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

TALVIK_EXTERN_C_END

#endif
