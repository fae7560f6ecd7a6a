#ifndef SELVO_CLOCK_RECORDS_H
#define SELVO_CLOCK_RECORDS_H

/* Plain records handed by address from the profile generator to the clock
 * search. Both libraries compile this one declaration, so the layout is
 * pinned with offset checks below. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Search settings. */
typedef struct selvo_design_criteria {
    uint8_t searchMode;          /* 0 max bandwidth, 1 target ripple, 2 min ripple */
    bool isRxSearchBifurcated;
    bool isTxSearchBifurcated;
    /* The window bounds: below 2^32 Hz for the two-channel entries (larger is
     * refused); the single-direction entries do not read them. */
    uint64_t minSystemClock;     /* Hz */
    uint64_t maxSystemClock;     /* Hz */
    double targetRipple;         /* dB */
    bool isRscicSearchFirst;
    bool isDebug;
    /* 0 scores the candidates; 2 clocks only (every clock visited unscored),
     * 1 the first usable clock. The two-path entries refuse any other value
     * (-2); the single-direction entries do not read the field. */
    uint8_t isResponseIgnored;
    bool useExtendedLookup;
    bool useModelingSearch;
} selvo_design_criteria;

/* Per-channel input of the clock search. */
typedef struct ChannelClockConfig {
    uint8_t rxEnabled;
    uint8_t txEnabled;
    uint32_t rxFixedFrequency_Hz;
    uint32_t txFixedFrequency_Hz;
    uint32_t rxBandwidth_Hz;
    uint32_t txBandwidth_Hz;
    /* The rates: below 2^32 Hz where examined (larger is refused): an
     * enabled path's by selvo_determine_clocks_rxtx, both by
     * selvo_determine_clocks_rxtx_single_chan, its own direction's by a
     * single-direction entry. */
    uint64_t rxSamplingRate_Hz;
    uint64_t txSamplingRate_Hz;
    uint8_t rxSincMux;
    uint8_t rxHb012;
    uint8_t txInt3Sinc3;
    uint8_t txSinc2;
    uint8_t txIsDirectFmFsk;
    uint8_t rxLifVlif;
    uint8_t rxHb22Wblpf;
    uint8_t txHb22Wblpf;
    int32_t txSignalType;
} ChannelClockConfig;

#ifdef __cplusplus
#define SELVO_STATIC_ASSERT static_assert
#else
#define SELVO_STATIC_ASSERT _Static_assert
#endif

SELVO_STATIC_ASSERT(offsetof(selvo_design_criteria, searchMode) == 0, "layout");
SELVO_STATIC_ASSERT(offsetof(selvo_design_criteria, isRxSearchBifurcated) == 1, "layout");
SELVO_STATIC_ASSERT(offsetof(selvo_design_criteria, isTxSearchBifurcated) == 2, "layout");
SELVO_STATIC_ASSERT(offsetof(selvo_design_criteria, minSystemClock) == 8, "layout");
SELVO_STATIC_ASSERT(offsetof(selvo_design_criteria, maxSystemClock) == 16, "layout");
SELVO_STATIC_ASSERT(offsetof(selvo_design_criteria, targetRipple) == 24, "layout");
SELVO_STATIC_ASSERT(offsetof(selvo_design_criteria, isRscicSearchFirst) == 32, "layout");
SELVO_STATIC_ASSERT(offsetof(selvo_design_criteria, isDebug) == 33, "layout");
SELVO_STATIC_ASSERT(offsetof(selvo_design_criteria, isResponseIgnored) == 34, "layout");
SELVO_STATIC_ASSERT(offsetof(selvo_design_criteria, useExtendedLookup) == 35, "layout");
SELVO_STATIC_ASSERT(offsetof(selvo_design_criteria, useModelingSearch) == 36, "layout");
SELVO_STATIC_ASSERT(sizeof(selvo_design_criteria) == 40, "layout");

SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, rxEnabled) == 0, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, txEnabled) == 1, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, rxFixedFrequency_Hz) == 4, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, txFixedFrequency_Hz) == 8, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, rxBandwidth_Hz) == 12, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, txBandwidth_Hz) == 16, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, rxSamplingRate_Hz) == 24, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, txSamplingRate_Hz) == 32, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, rxSincMux) == 40, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, rxHb012) == 41, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, txInt3Sinc3) == 42, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, txSinc2) == 43, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, txIsDirectFmFsk) == 44, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, rxLifVlif) == 45, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, rxHb22Wblpf) == 46, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, txHb22Wblpf) == 47, "layout");
SELVO_STATIC_ASSERT(offsetof(ChannelClockConfig, txSignalType) == 48, "layout");
SELVO_STATIC_ASSERT(sizeof(ChannelClockConfig) == 56, "layout");

#undef SELVO_STATIC_ASSERT

#ifdef __cplusplus
}
#endif

#endif
