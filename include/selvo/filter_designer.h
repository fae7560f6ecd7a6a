#ifndef SELVO_FILTER_DESIGNER_H
#define SELVO_FILTER_DESIGNER_H

/* Magnitude-compensation design, receive programmable-FIR design, transmit
 * validation and whole-path responses of the receive and transmit paths
 * (libtalvik-filter-designer).
 *
 * Every function returns a signed 8-bit status, 0 for success; it writes only
 * into the caller's records and buffers and keeps nothing after the call.
 * The library is single-threaded: calls must not overlap.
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

/* Request for the receive programmable FIR. Every value is narrowed to
 * single precision on the way in (edges between 16777216 and 33554432 Hz
 * become even numbers of hertz); reserved1 and reserved2 are not used. */
typedef struct rx_pfir_design_spec {
    double passbandEdge_Hz;
    double stopbandEdge_Hz;
    double reserved1;
    double reserved2;
    double passbandWeight;  /* equiripple weights: positive numbers */
    double stopbandWeight;
} rx_pfir_design_spec;

/* Receive programmable FIR: designs the 128-tap FIR at the path's output
 * rate (ADC rate over all 18 decimations) that flattens the whole receive
 * path (its 21-tap compensation designed in) from 0 Hz to the pass edge and
 * rejects from the stop edge to half the output rate. A stop edge beyond half
 * the output rate designs on the pass band alone.
 *
 * The path model assumes a fixed analog corner of 38000000 Hz and the
 * wideband low-pass filter off: the record's analogFilterCorner_Hz,
 * isWblpfEnabled and isMagComp13Enabled are not used.
 *
 * coef: 128 taps in Q23 (unity 8388608), symmetric (c[j] == c[127 - j]).
 * The taps are written only when the design's taps are all finite, fit 32
 * bits after scaling and sum to a positive number; otherwise there is no
 * design (below). The three buffers hold SELVO_RESPONSE_POINTS doubles each:
 * the path response in dB with the FIR, whose FIR part is the response of
 * the taps written (normalised by their sum) at the output rate; without it,
 * as selvo_generate_rx_complete_response gives it for corner 38000000 Hz and
 * wideband off; and the grid k * ADC rate / SELVO_RESPONSE_POINTS.
 * passbandRipple_dB: largest minus smallest with-FIR response over the first
 * floor(passbandEdge_Hz / (ADC rate / SELVO_RESPONSE_POINTS)) grid points;
 * NaN when it cannot be measured.
 *
 * Returns 0 when the ripple is a number not above 0.1 dB, else -1:
 *  - designed but above 0.1 dB: all outputs hold the design;
 *  - a pass band under one bin, or no design (none found, or taps that are
 *    not finite, do not fit 32 bits or do not sum to a positive number):
 *    taps 0, ripple NaN, the with-FIR curve equal to the without-FIR curve,
 *    grid written;
 *  - unusable input (NULL record, request or buffer, magCompPosition other than
 *    1 or 2, a zero decimation, ADC rate 0, a weight that is not a positive
 *    number, memory exhausted): taps 0, curves 0, ripple NaN where writable.
 * Cost, besides the caller's 3 x 32 MiB (load averages 2-6, 15 cores): about
 * 0.4-0.6 s and 35 MiB at an ADC rate of 2211.84 MHz; 1.0-1.3 s and up to
 * 194 MiB at 10 MHz and below, up to 2.4 s for a long chain (ratio 46080)
 * whose design fails; 1.2-1.4 s for a fuzzed record of the inner entry (ADC
 * 4294967295 Hz, pass edge -Inf, weights FLT_MAX and 1.4e-45). */
TALVIK_API int8_t selvo_design_rx_pfir(const rx_mag_comp_filter_config* config, const rx_pfir_design_spec* pfir,
                                       int32_t coef[128], double* passbandRipple_dB, double* withPfir_dB,
                                       double* withoutPfir_dB, double* frequency_Hz);

/* Transmit validation: appends the caller's 21-tap (and, with
 * isMagComp13Enabled, 13-tap) compensation taps to the modelled path on
 * 524288 points and measures the ripple; coef21 and coef13 are only read.
 * ripple21_dB: whole path with the 21-tap filter (none with
 * isMagComp21Enabled clear), over the first
 * floor((bandwidth / 2) / (DAC rate / 524288)) points. With
 * isMagComp13Enabled, ripple13_dB is measured on the narrow-band stages with
 * the 13-tap filter up to the pass edge that an edge estimate finds (50 MHz
 * when it finds none), and the status follows it alone; otherwise it is -1.
 * These windows and this grid are not those of
 * selvo_generate_tx_compmag_filter (16384 points, the design's own edge), so
 * the two ripples of one path can differ, and a pair that design accepts can
 * fail here. Returns 0 when the judged ripple is a number not above
 * 0.1 dB, else -1 (an all-zero set, whose response is undefined, fails).
 * Unusable input (NULL pointers, a zero interpolation, DAC rate 0, memory
 * exhausted): -1 with ripple21_dB NaN and ripple13_dB NaN (-1 without
 * isMagComp13Enabled). About 60 ms and 35 MiB. */
TALVIK_API int8_t selvo_validate_design_tx(const tx_mag_comp_filter_config* config, const int32_t coef21[21],
                                           const int32_t coef13[13], double* ripple21_dB, double* ripple13_dB);

/* Hooks the entry points call at their start and end; they do nothing. */
TALVIK_API void filterdesigner_initialize(void);
TALVIK_API void filterdesigner_terminate(void);

/* Inner entries beneath the functions above; statuses as bytes
 * (0, 255 ripple, 254 gain, 253 corner, 252 biquad).
 * coef21Size and coef13Size each receive two values: the rows (1) and the
 * columns (the number of taps written) of coef21 and coef13. */
TALVIK_API void selvo_design_filter_rx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t adcRate_Hz,
                                       uint8_t isHighPower, uint8_t isTia, const uint8_t* decimation,
                                       uint8_t hb012, uint8_t hb34, uint8_t hb56, uint8_t wblpf,
                                       uint8_t compensationPosition, uint8_t nbCompensationEnable,
                                       int32_t coef21[21], int32_t coef21Size[2], int32_t coef13[13],
                                       int32_t coef13Size[2], int8_t* status, double* passbandRipple_dB,
                                       double* outOfBandGain_dB);

TALVIK_API void selvo_complete_response_rx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t adcRate_Hz,
                                           uint8_t isHighPower, uint8_t isTia, const uint8_t* decimation,
                                           uint8_t hb012, uint8_t hb34, uint8_t hb56, uint8_t wblpf,
                                           uint8_t compensationPosition, uint8_t nbCompensationEnable,
                                           int8_t* status, double* frequency, double* response);

TALVIK_API void selvo_design_filter_tx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t dacRate_Hz,
                                       const uint8_t* interpolation, uint8_t int3sinc3, uint8_t wblpf,
                                       uint8_t design21, uint8_t design13, int32_t coef21[21],
                                       int32_t coef21Size[2], int32_t coef13[13], int32_t coef13Size[2],
                                       int8_t* status, double* ripple21_dB, double* ripple13_dB);

TALVIK_API void selvo_complete_response_tx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t dacRate_Hz,
                                           const uint8_t* interpolation, uint8_t int3sinc3, uint8_t wblpf,
                                           uint8_t design21, uint8_t design13, int8_t* status, double* frequency,
                                           double* response);

/* Inner entry of selvo_design_rx_pfir: the record's first eleven values with
 * the six request values (single precision) after the decimations; arguments 1
 * (corner), 9 and 10 (reserved) and 16 (wideband) are not used. status: 0
 * pass, 1 fail. Outputs and cost as for selvo_design_rx_pfir. */
TALVIK_API void selvo_design_filter_pfir_rx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t adcRate_Hz,
                                            uint8_t isHighPower, uint8_t isTia, const uint8_t* decimation,
                                            float pfirPassband_Hz, float pfirStopband_Hz, float reserved1,
                                            float reserved2, float pfirPassbandWeight, float pfirStopbandWeight,
                                            uint8_t hb012, uint8_t hb34, uint8_t hb56, uint8_t wblpf,
                                            uint8_t compensationPosition, uint8_t* status, int32_t coef[128],
                                            double* passbandRipple_dB, double* withPfir_dB,
                                            double* withoutPfir_dB, double* frequency_Hz);

/* Inner entry of selvo_validate_design_tx. searchGrid nonzero: 524288 points
 * and the main ripple over half the bandwidth on the whole path; zero: 16384
 * points and the window of the transmit design (edge estimate, else 50 MHz).
 * compensationEnable 0 means no 21-tap stage. status: 0 pass, 1 fail. */
TALVIK_API void selvo_validate_path_tx(uint32_t analogCorner_Hz, uint32_t rfBandwidth_Hz, uint32_t dacRate_Hz,
                                       const uint8_t* interpolation, uint8_t int3sinc3, uint8_t wblpf,
                                       uint8_t compensationEnable, uint8_t isNarrowband, const int32_t coef21[21],
                                       const int32_t coef13[13], uint8_t searchGrid, double* passbandRipple_dB,
                                       double* nbPassbandRipple_dB, uint8_t* status);

TALVIK_EXTERN_C_END

#endif
