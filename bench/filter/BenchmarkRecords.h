#ifndef BENCH_FILTER_BENCHMARK_RECORDS_H
#define BENCH_FILTER_BENCHMARK_RECORDS_H

// The paths the filter benchmarks design and model; the regression guard
// pins every entry's outputs on them.
//   receive: ADC 2211.84 MHz, decimation 6 x 2 x 2 x 2, 40 MHz corner, 20 MHz
//            bandwidth, compensation at position 1 or 2;
//   transmit: DAC 552.96 MHz, interpolation 3 x 2 x 2 x 2 x 3, 50 MHz corner,
//            5 MHz bandwidth, with or without the 13-tap filter.

#include "selvo/filter_designer.h"

#include <cstdint>

namespace bench_records {

inline const std::uint8_t kRx[18] = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
inline const std::uint8_t kTx[18] = {3, 1, 1, 2, 2, 2, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1};

inline rx_mag_comp_filter_config rx(std::uint8_t position, const std::uint8_t* decimations = kRx)
{
    rx_mag_comp_filter_config c{};
    c.analogFilterCorner_Hz = 40000000;
    c.rfChannelBandwidth_Hz = 20000000;
    c.adcRate_Hz = 2211840000ull;
    c.isHighPowerAdc = true;
    c.isTiaFilter = true;
    c.decimations = decimations;
    c.hb34 = 3;
    c.hb56 = 5;
    c.magCompPosition = position;
    return c;
}

inline tx_mag_comp_filter_config tx(bool with13, const std::uint8_t* interpolations = kTx)
{
    tx_mag_comp_filter_config c{};
    c.analogFilterCorner_Hz = 50000000;
    c.rfChannelBandwidth_Hz = 5000000;
    c.dacRate_Hz = 552960000ull;
    c.interpolations = interpolations;
    c.int3sinc3Select = true;
    c.isMagComp21Enabled = true;
    c.isMagComp13Enabled = with13;
    return c;
}

}  // namespace bench_records

#endif
