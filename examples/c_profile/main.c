/*
 * c-profile: the driver's road from plain C. Fills profile_gen_config for the
 * reference use case (TDD, 38.4 MHz device clock, both receive and both
 * transmit channels at 61.44 MS/s over two LVDS lanes), asks libselvo-iio for
 * the profile and the stream image, and writes them to
 * DIR/iio_profile.json and DIR/iio_stream_image.bin.
 *
 *   c-profile [--out DIR]        (DIR defaults to "out")
 *
 * Build: cc main.c -lselvo-iio. Both buffers come from malloc: free() them.
 */

#include "selvo/selvo_iio.h"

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

static int write_file(const char* dir, const char* name, const void* data, uint64_t length)
{
    char path[4096];
    FILE* f;
    size_t written;
    if (snprintf(path, sizeof path, "%s/%s", dir, name) >= (int)sizeof path) {
        fprintf(stderr, "path too long: %s/%s\n", dir, name);
        return -1;
    }
    f = fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "cannot write %s: %s\n", path, strerror(errno));
        return -1;
    }
    written = fwrite(data, 1, (size_t)length, f);
    if (fclose(f) != 0 || written != (size_t)length) {
        fprintf(stderr, "cannot write %s\n", path);
        return -1;
    }
    printf("Wrote %s (%llu bytes)\n", path, (unsigned long long)length);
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
        } else {
            fprintf(stderr, "usage: %s [--out DIR]\n", argv[0]);
            return 2;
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
        return 1;
    }

    if (mkdir(out, 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "cannot create %s: %s\n", out, strerror(errno));
        status = 1;
    } else if (write_file(out, "iio_profile.json", profile, profile_length) != 0 ||
               write_file(out, "iio_stream_image.bin", image, image_length) != 0) {
        status = 1;
    }
    free(profile);
    free(image);
    return status;
}
