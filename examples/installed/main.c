#include "selvo/selvo_iio.h"

#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    /* TDD, 38.4 MHz device clock, both receive and both transmit channels
       at 61.44 MS/s with 40 MHz of bandwidth over two LVDS lanes. */
    profile_gen_config config = {0};
    config.ssi_lanes = 2;
    config.ssi_ddr = 1;
    config.ssi_strobe = 1;
    config.ssi_lvds = 1;
    config.adc_rate = 3;
    config.clk.dev_clk_khz = 38400;
    config.clk.clk_pll_mode_sel = 1;
    config.clk.clk_pll_power = 2;
    config.clk.processor_clk_div = 1;
    for (int i = 0; i < 2; ++i) {
        config.rx[i].enabled = 1;
        config.rx[i].adc_type = 1;
        config.rx[i].lpf_power = 2;
        config.rx[i].rf_bandwidth_hz = 40000000;
        config.rx[i].sample_rate_hz = 61440000;
        config.tx[i].enabled = 1;
        config.tx[i].lpf_power = 2;
        config.tx[i].rf_bandwidth_hz = 40000000;
        config.tx[i].sample_rate_hz = 61440000;
    }

    char* text = NULL; uint64_t text_len = 0;
    uint8_t* image = NULL; uint64_t image_len = 0;
    int32_t rc = selvo_generate_profile(&config, &text, &text_len, &image, &image_len);
    if (rc != 0) {
        char* why = get_message_from_error_code(rc);
        fprintf(stderr, "profile generation failed: %s\n", why ? why : "?");
        free(why);
    } else {
        /* text is the profile JSON (text_len bytes, no NUL), image the stream image */
        printf("profile %llu bytes, image %llu bytes\n", (unsigned long long)text_len,
               (unsigned long long)image_len);
    }
    free(text);
    free(image);
    return rc == 0 ? 0 : 1;
}
