/*
 * Collects a channel's rates, filter settings and data path into the record the filter library
 * works from, then runs the magnitude compensation design on it. The record has to be calculated
 * before the design call, which sees nothing else of the channel. A memo, if given, can answer a
 * repeated request from stored results; without one the library is called directly. The receive
 * side passes the library's code on, while the transmit side reduces any nonzero code to one
 * failure status.
 */
#include "talvik/MagCompDesigner.h"

#include "talvik/CompensationMemo.h"
#include "talvik/ErrorHandler.h"
#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"

namespace Corvane {
namespace Talvik {
namespace Native {

std::uint8_t RxFilterDesigner::MagnitudeCompensationFilterConfig_Calculate(
    rx_mag_comp_filter_config& config, const RxChannel* channel, HbSelect /*hbSelect*/, SystemClockDivisor divisor,
    AnalogFilterBandwidth bandwidth, std::uint32_t analogFilterCorner_kHz, AnalogFilterOrder analogFilterOrder,
    std::uint32_t /*systemClock_Hz*/, cvn_talvik_AdcType adcType) const
{
    if (channel == nullptr)
        TALVIK_THROW("No receive channel to configure the magnitude compensation from.");
    const RxDataPath<unsigned char>& dataPath = channel->dataPath();

    // The library reads the corner back as unsigned.
    config.analogFilterCorner_Hz = static_cast<std::int32_t>(analogFilterCorner_kHz * 1000u);
    config.rfChannelBandwidth_Hz = channel->rfChannelBandwidth_Hz();
    config.adcRate_Hz = channel->adcRate_Hz();
    config.isHighPowerAdc = adcType == 1;
    config.isTiaFilter = analogFilterOrder == 1;
    // The record holds the address of the factors, not a copy, so it must not outlive the data
    // path.
    config.decimations = dataPath.decimations();
    // The path's own half-band choice counts for bandwidth 2 alone.
    // RxChannel::FrequencyResponse_Get passes bandwidth 1 and so gets the fixed 2.
    config.hb012 = bandwidth == 2 ? dataPath.hb012() : 2;
    config.hb34 = dataPath.hb34();
    config.hb56 = dataPath.hb56();
    config.isWblpfEnabled = dataPath.wblpf() == 2;
    // A divided system clock moves the filter to the low-rate position.
    config.magCompPosition = (divisor == 1 || divisor == 2) ? 2 : 1;
    return 0;
}

std::uint8_t RxFilterDesigner::MagnitudeCompensation_Design(cvn_talvik_PfirMag21Buffer& mag21,
                                                            cvn_talvik_PfirMag13Buffer_t& mag13,
                                                            rx_mag_comp_filter_config& config,
                                                            CompensationMemo* memo) const
{
    // The memo's key includes what the two buffers hold on entry, so a stored answer is reused
    // when these contents match as well as the settings.
    const std::int8_t code = memo ? memo->Rx(config, mag21.coefficients, mag13.coefficients)
                                  : selvo_generate_rx_compmag_filter(&config, mag21.coefficients, mag13.coefficients);
    // The known codes are logged as warnings and do not stop the call; the caller still receives
    // the code.
    switch (code) {
    case 0: break;
    case -1: TALVIK_WARNING("filter design failed, where target ripple does not meet 0.1 dB"); break;
    case -2: TALVIK_WARNING("Generated filter has large out of band gain"); break;
    case -3:
        TALVIK_WARNING("When designing the low rate filter(102X), the analog filter bandwidth exceeds 86% sample rate "
                       "at the low rate filter position.");
        break;
    case -4: TALVIK_WARNING("Unsupported mode, Biquad cannot be used when low rate magcomp is enabled"); break;
    default: break;
    }
    // The cast wraps negative codes: -1 reaches the caller as 255 and -4 as 252, so a warning also
    // looks like a nonzero status.
    return static_cast<std::uint8_t>(code);
}

std::uint8_t TxFilterDesigner::MagnitudeCompensationFilterConfig_Calculate(tx_mag_comp_filter_config& config,
                                                                           const TxChannel* channel) const
{
    if (channel == nullptr)
        TALVIK_THROW("No transmit channel to configure the magnitude compensation from.");
    const TxDataPath<unsigned char>& dataPath = channel->dataPath();

    // The product fits the signed field up to a corner of 2147483 kHz.
    config.analogFilterCorner_Hz = static_cast<std::int32_t>(channel->txProfile.txBbf3dBCorner_kHz * 1000u);
    config.rfChannelBandwidth_Hz = channel->rfChannelBandwidth_Hz();
    config.dacRate_Hz = channel->dacRate_Hz();
    // As on the receive side, this is an address into the channel's data path.
    config.interpolations = dataPath.interpolations();
    config.int3sinc3Select = dataPath.int3sinc3Select() != 0;
    config.isWblpfEnabled = dataPath.wblpf() == 2;
    config.isMagComp21Enabled = true;
    // Narrowband channels also get the 13-tap filter.
    config.isMagComp13Enabled = channel->operationalBandwidth() == 2;
    return 0;
}

std::uint8_t TxFilterDesigner::MagnitudeCompensation_Design(cvn_talvik_PfirMag21Buffer& mag21,
                                                            cvn_talvik_PfirMag13Buffer_t& mag13,
                                                            tx_mag_comp_filter_config& config,
                                                            CompensationMemo* memo) const
{
    const std::int8_t code = memo ? memo->Tx(config, mag21.coefficients, mag13.coefficients)
                                  : selvo_generate_tx_compmag_filter(&config, mag21.coefficients, mag13.coefficients);
    if (code != 0) {
        TALVIK_ERROR("Error designing magnitude compensation filter");
        return kStatusFailure;
    }
    return 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
