#ifndef SELVO_FILTER_DESIGNER_H
#define SELVO_FILTER_DESIGNER_H

/* Magnitude-compensation design and whole-path responses of the receive and
 * transmit paths (libtalvik-filter-designer).
 *
 * Every function returns a signed 8-bit status, 0 for success; it writes only
 * into the caller's records and buffers and keeps nothing after the call.
 * Coefficient buffers hold 21 or 13 signed 32-bit taps; response and
 * frequency buffers hold SELVO_RESPONSE_POINTS doubles each. */

#include <stdbool.h>
#include <stdint.h>

#include "talvik/export.h"

TALVIK_EXTERN_C_BEGIN

#define SELVO_RESPONSE_POINTS 4194304

/* One receive path. Value-initialise (all 0) before filling. */
typedef struct rx_mag_comp_filter_config {
    int32_t analogFilterCorner_Hz;   /* read as unsigned */
    uint32_t rfChannelBandwidth_Hz;
    uint64_t adcRate_Hz;             /* low 32 bits used */
    bool isHighPowerAdc;
    bool isTiaFilter;
    const uint8_t* decimations;      /* 18 factors, signal order */
    uint8_t hb012;
    uint8_t hb34;
    uint8_t hb56;
    bool isWblpfEnabled;
    uint8_t magCompPosition;         /* 1 or 2 */
    bool isMagComp13Enabled;
} rx_mag_comp_filter_config;

/* One transmit path. */
typedef struct tx_mag_comp_filter_config {
    int32_t analogFilterCorner_Hz;   /* read as unsigned */
    uint32_t rfChannelBandwidth_Hz;
    uint64_t dacRate_Hz;             /* low 32 bits used */
    const uint8_t* interpolations;   /* 18 factors */
    bool int3sinc3Select;
    bool isWblpfEnabled;
    bool isMagComp21Enabled;
    bool isMagComp13Enabled;
} tx_mag_comp_filter_config;

/* Receive compensation: 0, -1 ripple above 0.1 dB (also: no usable design or
 * bad input), -2 out-of-band gain above 13 dB, -3 low-rate position with the
 * corner above 0.87 of the low rate, -4 low-rate position with the biquad.
 * coef21 holds the designed taps on 0, else 8388608 at tap 10 and 0
 * elsewhere; coef13 holds the fixed 13-tap filter when asked for (0 on -3/-4). */
TALVIK_API int8_t selvo_generate_rx_compmag_filter(const rx_mag_comp_filter_config* config, int32_t* coef21,
                                                   int32_t* coef13);

/* Transmit compensation: 0 or -1. coef21 is written in full (zeros where no
 * tap was designed); coef13 holds the designed 13 taps when asked for. */
TALVIK_API int8_t selvo_generate_tx_compmag_filter(const tx_mag_comp_filter_config* config, int32_t* coef21,
                                                   int32_t* coef13);

/* Receive whole-path response in dB and its frequency grid: 0, -1, -3, -4;
 * on -3 and -4 (and on bad input) both buffers are all 0. */
TALVIK_API int8_t selvo_generate_rx_complete_response(const rx_mag_comp_filter_config* config, double* response,
                                                      double* frequency);

/* Transmit whole-path response: 0, or -1 when the 13-tap design misses its
 * ripple (or on bad input, buffers then all 0). */
TALVIK_API int8_t selvo_generate_tx_complete_response(const tx_mag_comp_filter_config* config, double* response,
                                                      double* frequency);

/* Hooks the entry points call at their start and end; they do nothing. */
TALVIK_API void filterdesigner_initialize(void);
TALVIK_API void filterdesigner_terminate(void);

/* Inner entries beneath the four functions above; statuses as bytes
 * (0, 255 ripple, 254 gain, 253 corner, 252 biquad). */
TALVIK_API void selvo_design_filter_rx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t adcRate_Hz,
                                       uint8_t isHighPower, uint8_t isTia, const uint8_t* decimation,
                                       uint8_t hb012, uint8_t hb34, uint8_t hb56, uint8_t wblpf,
                                       uint8_t compensationPosition, uint8_t nbCompensationEnable,
                                       int32_t* coef21, int32_t* coef21Size, int32_t* coef13,
                                       int32_t* coef13Size, int8_t* status, double* passbandRipple_dB,
                                       double* outOfBandGain_dB);

TALVIK_API void selvo_complete_response_rx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t adcRate_Hz,
                                           uint8_t isHighPower, uint8_t isTia, const uint8_t* decimation,
                                           uint8_t hb012, uint8_t hb34, uint8_t hb56, uint8_t wblpf,
                                           uint8_t compensationPosition, uint8_t nbCompensationEnable,
                                           int8_t* status, double* frequency, double* response);

TALVIK_API void selvo_design_filter_tx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t dacRate_Hz,
                                       const uint8_t* interpolation, uint8_t int3sinc3, uint8_t wblpf,
                                       uint8_t design21, uint8_t design13, int32_t* coef21, int32_t* coef21Size,
                                       int32_t* coef13, int32_t* coef13Size, int8_t* status,
                                       double* ripple21_dB, double* ripple13_dB);

TALVIK_API void selvo_complete_response_tx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t dacRate_Hz,
                                           const uint8_t* interpolation, uint8_t int3sinc3, uint8_t wblpf,
                                           uint8_t design21, uint8_t design13, int8_t* status, double* frequency,
                                           double* response);

TALVIK_EXTERN_C_END

#endif
