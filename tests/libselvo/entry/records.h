#ifndef TESTS_LIBSELVO_ENTRY_RECORDS_H
#define TESTS_LIBSELVO_ENTRY_RECORDS_H

// Typical receive and transmit path records of the entry tests.

#include <cstdint>

#include "BenchmarkRecords.h"
#include "selvo/filter_designer.h"

namespace entry_records {

inline constexpr uint8_t kRxChain[18] = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
inline constexpr double kAdc = 2211840000.0;

// The benchmark path with the corner and filter type of the test.
inline rx_mag_comp_filter_config rxConfig(int32_t corner, bool tia, uint8_t position, const uint8_t* chain = kRxChain)
{
    rx_mag_comp_filter_config c = bench_records::rx(position, chain);
    c.analogFilterCorner_Hz = corner;
    c.isTiaFilter = tia;
    return c;
}

inline bool isUnityDefault(const int32_t* c21)
{
    for (int i = 0; i < 21; ++i)
        if (c21[i] != (i == 10 ? 8388608 : 0)) return false;
    return true;
}

inline constexpr uint8_t kTxChain[18] = {3, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
inline constexpr double kDac = 552960000.0;

// The benchmark path's settings on a shorter chain, at the given bandwidth.
inline tx_mag_comp_filter_config txConfig(uint32_t bandwidth, bool with13)
{
    tx_mag_comp_filter_config c = bench_records::tx(with13, kTxChain);
    c.rfChannelBandwidth_Hz = bandwidth;
    return c;
}

}  // namespace entry_records

using namespace entry_records;

#endif
