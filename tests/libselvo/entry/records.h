#ifndef TESTS_LIBSELVO_ENTRY_RECORDS_H
#define TESTS_LIBSELVO_ENTRY_RECORDS_H

// Typical receive and transmit path records of the entry tests.

#include <cstdint>

#include "selvo/filter_designer.h"

namespace entry_records {

inline constexpr uint8_t kRxChain[18] = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
inline constexpr double kAdc = 2211840000.0;

inline rx_mag_comp_filter_config rxConfig(int32_t corner, bool tia, uint8_t position, const uint8_t* chain = kRxChain)
{
    rx_mag_comp_filter_config c{};
    c.analogFilterCorner_Hz = corner;
    c.rfChannelBandwidth_Hz = 20000000;
    c.adcRate_Hz = 2211840000ull;
    c.isHighPowerAdc = true;
    c.isTiaFilter = tia;
    c.decimations = chain;
    c.hb012 = 0;
    c.hb34 = 3;
    c.hb56 = 5;
    c.magCompPosition = position;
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

inline tx_mag_comp_filter_config txConfig(uint32_t bandwidth, bool with13)
{
    tx_mag_comp_filter_config c{};
    c.analogFilterCorner_Hz = 50000000;
    c.rfChannelBandwidth_Hz = bandwidth;
    c.dacRate_Hz = 552960000ull;
    c.interpolations = kTxChain;
    c.int3sinc3Select = true;
    c.isMagComp21Enabled = true;
    c.isMagComp13Enabled = with13;
    return c;
}

}  // namespace entry_records

using namespace entry_records;

#endif
