#ifndef TALVIK_TEST_LIBRARY_PATHS_H
#define TALVIK_TEST_LIBRARY_PATHS_H

// Designed paths for the tests against the real filter library.

#include "ChannelTestSupport.h"

#include "talvik/RxChannel.h"

namespace LibraryPaths {

// 61.44 MS/s from a 184.32 MHz system clock: ADC at 12 x 184.32 MHz, sinc 6,
// half-band 2, then decimation by 3.
inline Corvane::Talvik::Native::RxChannel Rx61(Corvane::Talvik::Native::AnalogFilterOrder order,
                                               std::uint32_t corner_kHz)
{
    using namespace Corvane::Talvik::Native;
    RxChannel rx(61440000, 40000000, cvn_talvik_AdcType(1), corner_kHz, order, cvn_talvik_RxGainTableType(0));
    std::array<unsigned char, 24> e = RxEntries(2, 3, 5, 1);
    e[0] = 6;
    e[1] = 2;
    e[2] = 3;
    rx.ChannelType_Set(cvn_common_Port(0), cvn_common_ChannelNumber(1));
    EXPECT_EQ(rx.Initialize(184320000, AdcRate(3), cvn_talvik_ComponentPowerLevel_e(2), MakeRxPath(e)), 0);
    return rx;
}

}  // namespace LibraryPaths

#endif
