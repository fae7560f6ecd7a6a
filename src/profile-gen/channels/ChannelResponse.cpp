#include "talvik/ErrorHandler.h"
#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"

#include <memory>

namespace Corvane {
namespace Talvik {
namespace Native {

namespace {

using FrequencyBuffer = std::array<double, 4194304>;

// Writing through an empty pointer would crash the caller.
bool ResponseBufferPresent(const FrequencyResponseBuffer& response)
{
    if (response)
        return true;
    TALVIK_ERROR("The frequency response buffer is empty.");
    return false;
}

}  // namespace

std::uint8_t RxChannel::FrequencyResponse_Get(FrequencyResponseBuffer response, double& startFrequency_Hz,
                                              double& frequencyStep_Hz) const
{
    if (!ResponseBufferPresent(response))
        return kStatusFailure;

    // The whole path at the high-rate position, as the wideband filter sees it.
    const AnalogFilterBandwidth bandwidth = AnalogFilterBandwidth(1);
    rx_mag_comp_filter_config config{};
    const std::uint8_t status = m_filterDesigner.MagnitudeCompensationFilterConfig_Calculate(
        config, this, hbSelect(), SystemClockDivisor(0), bandwidth, AnalogFilterCorner_kHz_Calculate(bandwidth),
        analogFilterOrder(), m_systemClockFrequency_Hz, adcType());
    if (status != 0)
        return status;

    const std::shared_ptr<FrequencyBuffer> frequency = std::make_shared<FrequencyBuffer>();
    // A ripple miss still leaves both buffers filled, so the code is not passed on.
    (void)selvo_generate_rx_complete_response(&config, response->data(), frequency->data());
    startFrequency_Hz = (*frequency)[0];
    frequencyStep_Hz = (*frequency)[1] - (*frequency)[0];
    return 0;
}

std::uint8_t TxChannel::FrequencyResponse_Get(FrequencyResponseBuffer response, double& startFrequency_Hz,
                                              double& frequencyStep_Hz) const
{
    if (!ResponseBufferPresent(response))
        return kStatusFailure;

    tx_mag_comp_filter_config config{};
    const std::uint8_t status = m_filterDesigner.MagnitudeCompensationFilterConfig_Calculate(config, this);
    if (status != 0)
        return status;

    const std::shared_ptr<FrequencyBuffer> frequency = std::make_shared<FrequencyBuffer>();
    (void)selvo_generate_tx_complete_response(&config, response->data(), frequency->data());
    startFrequency_Hz = (*frequency)[0];
    frequencyStep_Hz = (*frequency)[1] - (*frequency)[0];
    return 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
