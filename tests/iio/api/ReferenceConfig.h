#ifndef IIO_TEST_REFERENCE_CONFIG_H
#define IIO_TEST_REFERENCE_CONFIG_H

#include "selvo/selvo_iio.h"

#include <cstring>

// TDD, 38.4 MHz device clock, both receive and both transmit channels at
// 61.44 MS/s with 40 MHz of bandwidth over two LVDS lanes at double data rate.
inline profile_gen_config referenceConfig()
{
    profile_gen_config c;
    std::memset(&c, 0, sizeof c);
    c.ssi_lanes = 2;
    c.ssi_ddr = 1;
    c.ssi_strobe = 1;
    c.ssi_lvds = 1;
    c.adc_rate = 3;
    c.fdd = 0;
    for (profile_gen_rx_config& rx : c.rx) {
        rx.enabled = 1;
        rx.adc_type = 1;
        rx.lpf_power = 2;
        rx.rf_bandwidth_hz = 40000000;
        rx.sample_rate_hz = 61440000;
    }
    for (profile_gen_tx_config& tx : c.tx) {
        tx.enabled = 1;
        tx.lpf_power = 2;
        tx.rf_bandwidth_hz = 40000000;
        tx.sample_rate_hz = 61440000;
    }
    c.clk.dev_clk_khz = 38400;
    c.clk.clk_pll_mode_sel = 1;
    c.clk.clk_pll_power = 2;
    c.clk.processor_clk_div = 1;
    return c;
}

// FDD with Rx1 and Tx2 only.
inline profile_gen_config fddRx1Tx2Config()
{
    profile_gen_config c = referenceConfig();
    c.fdd = 1;
    c.rx[1].enabled = 0;
    c.tx[0].enabled = 0;
    return c;
}

// Channel 1 at 7.68 MS/s with 5 MHz over four CMOS lanes at single data rate.
inline profile_gen_config cmos768Config()
{
    profile_gen_config c = referenceConfig();
    c.ssi_lvds = 0;
    c.ssi_lanes = 4;
    c.ssi_ddr = 0;
    c.rx[1].enabled = c.tx[1].enabled = 0;
    c.rx[0].sample_rate_hz = c.tx[0].sample_rate_hz = 7680000;
    c.rx[0].rf_bandwidth_hz = c.tx[0].rf_bandwidth_hz = 5000000;
    return c;
}

#endif
