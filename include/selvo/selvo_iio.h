#ifndef SELVO_IIO_H
#define SELVO_IIO_H

/*
 * libselvo-iio: profile generation for user-space software of the industrial
 * I/O driver. Fill a profile_gen_config, call selvo_generate_profile and get
 * the profile JSON text and the stream-processor image back in buffers that
 * the caller releases with free().
 *
 * Link with -lselvo-iio. Calls keep no state, but the generator underneath
 * shares process-wide storage: make one call at a time.
 */

#include "talvik/export.h"

#include <stddef.h>
#include <stdint.h>

TALVIK_EXTERN_C_BEGIN

/* Codes of the generation entry points; get_message_from_error_code gives their texts. */
#define SELVO_IIO_OK 0
#define SELVO_IIO_INVALID_CONFIG (-132)
#define SELVO_IIO_INVALID_CLK_PLL_POWER (-133)
#define SELVO_IIO_INVALID_PROCESSOR_CLK_DIV (-134)
#define SELVO_IIO_INVALID_ADC_RATE (-135)
#define SELVO_IIO_INVALID_SSI_LANES (-136)
#define SELVO_IIO_INVALID_CMOS_LANES (-137)
#define SELVO_IIO_INVALID_LVDS_LANES (-138)
#define SELVO_IIO_INVALID_LPF_POWER (-139)
#define SELVO_IIO_INVALID_RX_RF_PORT (-140)
#define SELVO_IIO_FDD_NO_RX (-141)
#define SELVO_IIO_FDD_NO_TX (-142)
#define SELVO_IIO_INVALID_TX_RX_STATUS (-143)
#define SELVO_IIO_EXT_PROFILE_NOT_SET (-144)
#define SELVO_IIO_EXT_PROFILE_NOT_FOUND (-145)
#define SELVO_IIO_INVALID_API (-146)
#define SELVO_IIO_EMPTY_STREAM_IMAGE (-147)
#define SELVO_IIO_INVALID_SSI_INTERFACE (-200)
#define SELVO_IIO_PROPERTY_NOT_FOUND (-201)

/* Flags (u8) are off when zero and on for any other value. */

typedef struct profile_gen_rx_config {
    uint8_t enabled;
    uint8_t adc_type;                   /* passed on unchecked */
    uint8_t freq_offset_correction;     /* flag */
    uint8_t lpf_power;                  /* 0, 1 or 2 */
    uint8_t analog_filter_second_order; /* flag: second order, else first */
    uint8_t not_read[7];                /* kept for the callers' layout */
    uint32_t rf_bandwidth_hz;
    uint32_t sample_rate_hz;            /* also the SSI interface rate */
    uint8_t nco_enable;                 /* flag */
    int32_t if_freq_hz;
    uint8_t rf_port;                    /* 0 or 1 */
} profile_gen_rx_config;

typedef struct profile_gen_tx_config {
    uint8_t enabled;
    uint32_t sample_rate_hz;            /* also the SSI interface rate */
    uint8_t freq_offset_correction;     /* flag */
    uint8_t lpf_power;                  /* 0, 1 or 2 */
    uint32_t rf_bandwidth_hz;
    uint8_t orx_enabled;                /* flag */
    uint8_t elb_type;                   /* passed on unchecked */
} profile_gen_tx_config;

typedef struct profile_gen_clock_config {
    uint32_t dev_clk_khz;
    uint8_t not_read[2];                /* kept for the callers' layout */
    uint8_t clk_pll_mode_sel;           /* flag: on selects clock PLL mode 0, off mode 1 */
    uint8_t clk_pll_power;              /* 0, 1 or 2 */
    uint8_t processor_clk_div;          /* 1, 2, 4, ... 128 */
} profile_gen_clock_config;

typedef struct profile_gen_config {
    uint8_t ssi_lanes;                  /* 1, 2 or 4; CMOS takes 1 or 4, LVDS 2 */
    uint8_t ssi_ddr;                    /* flag: double data rate */
    uint8_t ssi_strobe;                 /* flag: on selects strobe type 0, off type 1 */
    uint8_t ssi_lvds;                   /* flag: LVDS, else CMOS */
    uint8_t adc_rate;                   /* 1, 2 or 3 */
    uint8_t fdd;                        /* flag: FDD, else TDD */
    profile_gen_rx_config rx[2];        /* channel 1, channel 2 */
    profile_gen_tx_config tx[2];
    profile_gen_clock_config clk;
} profile_gen_config;

/* The layout callers compile against; checked wherever the header is used. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L)
#ifdef __cplusplus
#define SELVO_IIO_LAYOUT(cond) static_assert(cond, #cond)
#else
#define SELVO_IIO_LAYOUT(cond) _Static_assert(cond, #cond)
#endif
SELVO_IIO_LAYOUT(offsetof(profile_gen_rx_config, enabled) == 0);
SELVO_IIO_LAYOUT(offsetof(profile_gen_rx_config, adc_type) == 1);
SELVO_IIO_LAYOUT(offsetof(profile_gen_rx_config, freq_offset_correction) == 2);
SELVO_IIO_LAYOUT(offsetof(profile_gen_rx_config, lpf_power) == 3);
SELVO_IIO_LAYOUT(offsetof(profile_gen_rx_config, analog_filter_second_order) == 4);
SELVO_IIO_LAYOUT(offsetof(profile_gen_rx_config, not_read) == 5);
SELVO_IIO_LAYOUT(offsetof(profile_gen_rx_config, rf_bandwidth_hz) == 12);
SELVO_IIO_LAYOUT(offsetof(profile_gen_rx_config, sample_rate_hz) == 16);
SELVO_IIO_LAYOUT(offsetof(profile_gen_rx_config, nco_enable) == 20);
SELVO_IIO_LAYOUT(offsetof(profile_gen_rx_config, if_freq_hz) == 24);
SELVO_IIO_LAYOUT(offsetof(profile_gen_rx_config, rf_port) == 28);
SELVO_IIO_LAYOUT(sizeof(profile_gen_rx_config) == 32);
SELVO_IIO_LAYOUT(offsetof(profile_gen_tx_config, enabled) == 0);
SELVO_IIO_LAYOUT(offsetof(profile_gen_tx_config, sample_rate_hz) == 4);
SELVO_IIO_LAYOUT(offsetof(profile_gen_tx_config, freq_offset_correction) == 8);
SELVO_IIO_LAYOUT(offsetof(profile_gen_tx_config, lpf_power) == 9);
SELVO_IIO_LAYOUT(offsetof(profile_gen_tx_config, rf_bandwidth_hz) == 12);
SELVO_IIO_LAYOUT(offsetof(profile_gen_tx_config, orx_enabled) == 16);
SELVO_IIO_LAYOUT(offsetof(profile_gen_tx_config, elb_type) == 17);
SELVO_IIO_LAYOUT(sizeof(profile_gen_tx_config) == 20);
SELVO_IIO_LAYOUT(offsetof(profile_gen_clock_config, dev_clk_khz) == 0);
SELVO_IIO_LAYOUT(offsetof(profile_gen_clock_config, not_read) == 4);
SELVO_IIO_LAYOUT(offsetof(profile_gen_clock_config, clk_pll_mode_sel) == 6);
SELVO_IIO_LAYOUT(offsetof(profile_gen_clock_config, clk_pll_power) == 7);
SELVO_IIO_LAYOUT(offsetof(profile_gen_clock_config, processor_clk_div) == 8);
SELVO_IIO_LAYOUT(sizeof(profile_gen_clock_config) == 12);
SELVO_IIO_LAYOUT(offsetof(profile_gen_config, ssi_lanes) == 0);
SELVO_IIO_LAYOUT(offsetof(profile_gen_config, ssi_ddr) == 1);
SELVO_IIO_LAYOUT(offsetof(profile_gen_config, ssi_strobe) == 2);
SELVO_IIO_LAYOUT(offsetof(profile_gen_config, ssi_lvds) == 3);
SELVO_IIO_LAYOUT(offsetof(profile_gen_config, adc_rate) == 4);
SELVO_IIO_LAYOUT(offsetof(profile_gen_config, fdd) == 5);
SELVO_IIO_LAYOUT(offsetof(profile_gen_config, rx) == 8);
SELVO_IIO_LAYOUT(offsetof(profile_gen_config, tx) == 72);
SELVO_IIO_LAYOUT(offsetof(profile_gen_config, clk) == 112);
SELVO_IIO_LAYOUT(sizeof(profile_gen_config) == 124);
#undef SELVO_IIO_LAYOUT
#endif

/*
 * Builds the profile for *config. On 0 stores a malloc'd buffer with the
 * profile JSON text (no terminating NUL) and its length, and a malloc'd buffer
 * with the stream image and its length; free() both. On -147 the profile text
 * and its length have been stored and belong to the caller all the same. On
 * any other code nothing is stored. A null argument gives -132.
 */
TALVIK_API int32_t selvo_generate_profile(const profile_gen_config* config, char** profile,
                                          uint64_t* profile_length, uint8_t** image,
                                          uint64_t* image_length);

/*
 * Reads a blueprint JSON text of `length` bytes (no NUL needed) and writes
 * adc_rate, fdd and the clk fields dev_clk_khz, clk_pll_mode_sel,
 * clk_pll_power and processor_clk_div of *config; no other byte changes.
 * Returns 0, or -1 (nothing written) for a text that cannot be read or a
 * null argument.
 */
TALVIK_API int32_t selvo_profile_to_struct(const char* text, uint64_t length, profile_gen_config* config);

/* The built-in profile JSON text, without a NUL; ref_profile_len bytes. */
TALVIK_API extern const uint8_t ref_profile[];
TALVIK_API extern const uint32_t ref_profile_len;

/*
 * Text of a code (its sign is ignored) in a new malloc'd buffer of 256
 * characters, NUL-terminated; release it with free(). NULL when out of memory.
 */
TALVIK_API char* get_message_from_error_code(int32_t code);

/* Status texts: 0 "Success", 1 "Invalid parameter", else "Unknown error". */
TALVIK_API const char* selvo_error_msg(uint8_t status);
/* Writes "<prefix>: <status text>" to stderr, no line end. */
TALVIK_API void selvo_error_print(const char* prefix, uint8_t status);

/* "v68.8.1" */
TALVIK_API const char* get_api_version(void);

TALVIK_EXTERN_C_END

#ifdef __cplusplus
namespace Corvane {
namespace Talvik {
namespace Native {
class TalvikBlueprint;
}
}  // namespace Talvik
}  // namespace Corvane

/*
 * The FDD enable checks (-141, -142, -143), then both external LO inputs set
 * to divisor 2 and the LO mapping of the blueprint checked (-132 when it
 * cannot be formed); 0 when all is well.
 */
extern "C" TALVIK_API int32_t handle_lo_mapping(const profile_gen_config* config,
                                                Corvane::Talvik::Native::TalvikBlueprint& blueprint);
#endif

#endif
