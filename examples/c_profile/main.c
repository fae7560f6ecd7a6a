/*
 * c-profile: the driver's road from plain C. Fills profile_gen_config for the
 * reference use case (TDD, 38.4 MHz device clock, both receive and both
 * transmit channels at 61.44 MS/s over two LVDS lanes), asks libselvo-iio for
 * the profile and the stream image, and writes them to
 * DIR/iio_profile.json and DIR/iio_stream_image.bin.
 *
 *   c-profile [--out DIR]        (DIR defaults to "out")
 *
 * Both files are written, or on any failure neither (the files of an earlier
 * run stay as they were). Exit status: 0 success; 1 the use case is not
 * viable; 2 bad input (bad arguments, a record the library refuses, an
 * output that cannot be written).
 *
 * Both buffers of selvo_generate_profile come from malloc: free() them.
 */

#include "selvo/selvo_iio.h"

#include "output_set.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static void fill_reference(profile_gen_config* c)
{
    int i;
    memset(c, 0, sizeof *c);
    c->ssi_lanes = 2;
    c->ssi_ddr = 1;
    c->ssi_strobe = 1;
    c->ssi_lvds = 1;
    c->adc_rate = 3;
    c->fdd = 0;
    for (i = 0; i < 2; ++i) {
        c->rx[i].enabled = 1;
        c->rx[i].adc_type = 1;
        c->rx[i].lpf_power = 2;
        c->rx[i].rf_bandwidth_hz = 40000000;
        c->rx[i].sample_rate_hz = 61440000;
        c->tx[i].enabled = 1;
        c->tx[i].lpf_power = 2;
        c->tx[i].rf_bandwidth_hz = 40000000;
        c->tx[i].sample_rate_hz = 61440000;
    }
    c->clk.dev_clk_khz = 38400;
    c->clk.clk_pll_mode_sel = 1;
    c->clk.clk_pll_power = 2;
    c->clk.processor_clk_div = 1;
}

enum { NOT_VIABLE = 1, BAD_INPUT = 2 };

static void usage(FILE* out, const char* program) { fprintf(out, "usage: %s [--out DIR]\n", program); }

static int write_file(const char* path, const void* data, uint64_t length)
{
    FILE* f = fopen(path, "wb");
    size_t written;
    if (!f) {
        fprintf(stderr, "cannot write %s: %s\n", path, strerror(errno));
        return -1;
    }
    written = fwrite(data, 1, (size_t)length, f);
    if (fclose(f) != 0 || written != (size_t)length) {
        fprintf(stderr, "cannot write %s\n", path);
        return -1;
    }
    return 0;
}

/* Writes both outputs through temporary files and renames them into place
 * only when both were written. */
static int write_outputs(const char* dir, const char* profile, uint64_t profile_length, const uint8_t* image,
                         uint64_t image_length)
{
    const char* const names[2] = {"iio_profile.json", "iio_stream_image.bin"};
    const void* const data[2] = {profile, image};
    const uint64_t lengths[2] = {profile_length, image_length};
    output_set set;
    int k;
    if (mkdir(dir, 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "cannot create %s: %s\n", dir, strerror(errno));
        return -1;
    }
    output_set_init(&set);
    for (k = 0; k < 2; ++k) {
        const char* path = output_set_add(&set, dir, names[k]);
        if (!path || write_file(path, data[k], lengths[k]) != 0) {
            output_set_discard(&set);
            return -1;
        }
    }
    if (output_set_commit(&set) != 0)
        return -1;
    for (k = 0; k < 2; ++k)
        printf("Wrote %s (%llu bytes)\n", output_set_path(&set, k), (unsigned long long)lengths[k]);
    return 0;
}

int main(int argc, char** argv)
{
    const char* out = "out";
    profile_gen_config config;
    char* profile = NULL;
    uint8_t* image = NULL;
    uint64_t profile_length = 0;
    uint64_t image_length = 0;
    int32_t code;
    int status = 0;
    int i;

    for (i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0) {
            usage(stdout, argv[0]);
            return 0;
        } else {
            usage(stderr, argv[0]);
            return BAD_INPUT;
        }
    }

    printf("libselvo-iio %s\n", get_api_version());
    fill_reference(&config);
    code = selvo_generate_profile(&config, &profile, &profile_length, &image, &image_length);
    if (code != 0) {
        char* message = get_message_from_error_code(code);
        fprintf(stderr, "selvo_generate_profile: %d: %s\n", (int)code, message ? message : "(no memory)");
        free(message);
        /* On -147 the profile text was handed over all the same. */
        if (code == SELVO_IIO_EMPTY_STREAM_IMAGE)
            free(profile);
        /* The design or the image could not be made; any other code refuses a field of the record. */
        return code == SELVO_IIO_INVALID_CONFIG || code == SELVO_IIO_EMPTY_STREAM_IMAGE ? NOT_VIABLE : BAD_INPUT;
    }

    if (write_outputs(out, profile, profile_length, image, image_length) != 0)
        status = BAD_INPUT;
    free(profile);
    free(image);
    return status;
}
