/* Driver-side use of the interface from plain C: generate, check, free. */

#include "selvo/selvo_iio.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Counts failed checks over the whole run. A failure doesn't stop the program, so one run reports
   as many as it can. */
static int failures = 0;

/* The do/while wrapper makes the macro a single statement, so it can stand in an unbraced if with
   a semicolon after it. */
#define CHECK(cond)                                                          \
    do {                                                                     \
        if (!(cond)) {                                                       \
            fprintf(stderr, "%s:%d: %s failed\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                      \
        }                                                                    \
    } while (0)

/* TDD, 38.4 MHz, all four channels at 61.44 MS/s over two LVDS lanes. */
static profile_gen_config reference_config(void)
{
    profile_gen_config c;
    int i;
    /* Fields not set below stay 0, among them fdd, which makes this the TDD record. */
    memset(&c, 0, sizeof c);
    c.ssi_lanes = 2;
    c.ssi_ddr = 1;
    c.ssi_strobe = 1;
    c.ssi_lvds = 1;
    c.adc_rate = 3;
    for (i = 0; i < 2; ++i) {
        c.rx[i].enabled = 1;
        c.rx[i].adc_type = 1;
        c.rx[i].lpf_power = 2;
        c.rx[i].rf_bandwidth_hz = 40000000;
        c.rx[i].sample_rate_hz = 61440000;
        c.tx[i].enabled = 1;
        c.tx[i].lpf_power = 2;
        c.tx[i].rf_bandwidth_hz = 40000000;
        c.tx[i].sample_rate_hz = 61440000;
    }
    c.clk.dev_clk_khz = 38400;
    c.clk.clk_pll_mode_sel = 1;
    c.clk.clk_pll_power = 2;
    c.clk.processor_clk_div = 1;
    return c;
}

/* The text is searched by its length, so the search doesn't depend on a terminating zero. */
static int contains(const char* text, uint64_t length, const char* word)
{
    size_t n = strlen(word);
    uint64_t i;
    /* Adding n on the left avoids an unsigned length - n, which would wrap for a word longer than
       the text. With length 10 and n 8, i runs from 0 to 2. */
    for (i = 0; i + n <= length; ++i)
        if (memcmp(text + i, word, n) == 0)
            return 1;
    return 0;
}

static void generate(const char* name, const profile_gen_config* config)
{
    char* text = NULL;
    uint8_t* image = NULL;
    uint64_t text_length = 0;
    uint64_t image_length = 0;
    profile_gen_config back;
    int32_t code = selvo_generate_profile(config, &text, &text_length, &image, &image_length);
    if (code != 0) {
        char* message = get_message_from_error_code(code);
        fprintf(stderr, "%s: %d %s\n", name, (int)code, message ? message : "");
        /* free accepts null, so a message that could not be made needs no special case. */
        free(message);
        ++failures;
        /* With this code the text has already been handed over although the call failed, so it has
           to be freed here. */
        if (code == SELVO_IIO_EMPTY_STREAM_IMAGE)
            free(text);
        return;
    }
    CHECK(text != NULL && text_length > 0);
    CHECK(image != NULL);
    CHECK(image_length == 32768);
    /* CHECK only counts, so this guard is what keeps the indexing below away from a null or empty
       text. */
    if (text && text_length > 0) {
        CHECK(text[0] == '{');
        CHECK(text[text_length - 1] == '}');
        CHECK(contains(text, text_length, "\"clocks\""));
        CHECK(contains(text, text_length, "\"pfirBuffer\""));
        /* The text is read as JSON; a profile holds no blueprint key. */
        memset(&back, 0xFF, sizeof back);
        /* The record was filled with 0xFF bytes, so the 3 and the 1 checked next can only come
           from this call. */
        CHECK(selvo_profile_to_struct(text, text_length, &back) == 0);
        CHECK(back.adc_rate == 3 && back.clk.processor_clk_div == 1);
    }
    /* The casts match %llu whatever type the platform uses for uint64_t. */
    printf("%s: %llu bytes of profile, %llu bytes of image\n", name, (unsigned long long)text_length,
           (unsigned long long)image_length);
    free(text);
    free(image);
}

int main(void)
{
    profile_gen_config c = reference_config();
    char* message;
    generate("reference", &c);

    /* FDD, RX1 with TX2. */
    c = reference_config();
    /* Every variant starts from a fresh reference record, so changes made for one never reach the
       next. */
    c.fdd = 1;
    c.rx[1].enabled = 0;
    c.tx[0].enabled = 0;
    generate("fdd rx1 tx2", &c);

    /* Channel 1 at 7.68 MS/s over four CMOS lanes. */
    c = reference_config();
    c.ssi_lvds = 0;
    c.ssi_lanes = 4;
    c.ssi_ddr = 0;
    c.rx[1].enabled = c.tx[1].enabled = 0;
    c.rx[0].sample_rate_hz = c.tx[0].sample_rate_hz = 7680000;
    c.rx[0].rf_bandwidth_hz = c.tx[0].rf_bandwidth_hz = 5000000;
    generate("cmos 7.68", &c);

    /* A refused record and its text. */
    c = reference_config();
    /* 3 is not one of the allowed lane counts 1, 2 and 4. */
    c.ssi_lanes = 3;
    {
        char* text = NULL;
        uint8_t* image = NULL;
        uint64_t tl = 0, il = 0;
        CHECK(selvo_generate_profile(&c, &text, &tl, &image, &il) == -136);
        /* Both pointers started as NULL and must stay so, which is why nothing is freed after a
           refusal. */
        CHECK(text == NULL && image == NULL);
    }
    message = get_message_from_error_code(-136);
    CHECK(message != NULL && strcmp(message, "Invalid SSI lanes. Valid values are 1, 2, 4") == 0);
    free(message);

    /* The length must end on the closing brace, so it counts no terminating zero. */
    CHECK(ref_profile_len > 0 && ref_profile[ref_profile_len - 1] == '}');
    CHECK(strcmp(get_api_version(), "v68.8.1") == 0);

    if (failures)
        fprintf(stderr, "%d failure(s)\n", failures);
    /* The count itself is not returned, since an exit status is commonly cut to 8 bits and 256
       failures would read as 0. */
    return failures ? 1 : 0;
}
