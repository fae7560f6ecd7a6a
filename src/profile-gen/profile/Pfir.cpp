/*
 * Collects the programmable filter banks of the receive and transmit channels in one device
 * buffer. Each Initialize takes a channel, has it design its magnitude compensation filters, and
 * stores those together with the channel's own filters in the banks for channel 1 or 2. It has to
 * be called once for every channel whose banks are needed, since a call touches only that
 * channel's banks. The three getters at the end build fixed filters from constants and do not read
 * the collected buffer.
 */
#include "talvik/Pfir.h"

#include "talvik/ChannelFilter.h"
#include "talvik/Decode.h"
#include "talvik/ErrorHandler.h"
#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"

#include <cstring>

namespace Corvane {
namespace Talvik {
namespace Native {

namespace {

constexpr std::int32_t kUnityQ23 = 8388608;

cvn_talvik_PfirWbNbBuffer PassThrough()
{
    return ChannelFiltersLut::Lookup(ChannelFilterSelect(23)).buffer();
}

// Holds the same header fields and the same single unity tap as channel select 23, built here
// without a lookup.
cvn_talvik_PfirWbNbBuffer UnityWbNb()
{
    cvn_talvik_PfirWbNbBuffer b{};
    b.numCoeff = 128;
    b.symmetricSel = cvn_talvik_PfirSymmetric(0);
    b.tapsSel = cvn_talvik_PfirNumTaps(3);
    b.gainSel = cvn_talvik_PfirGain(2);
    b.coefficients[63] = kUnityQ23;
    return b;
}

// A design whose top bit is set (252 to 255) failed.
bool Failed(std::uint8_t status)
{
    return (status & 0x80u) != 0;
}

}  // namespace

Pfir::Pfir() : m_buffer{}
{
    // Only these four receive banks start as pass-through; the rest of the buffer stays zeroed
    // until it is initialized.
    const cvn_talvik_PfirWbNbBuffer passThrough = PassThrough();
    m_buffer.pfirRxWbNbChFilterCoeff_A = passThrough;
    m_buffer.pfirRxWbNbChFilterCoeff_B = passThrough;
    m_buffer.pfirRxWbNbChFilterCoeff_C = passThrough;
    m_buffer.pfirRxWbNbChFilterCoeff_D = passThrough;
}

Pfir::Pfir(const cvn_talvik_PfirBuffer& buffer) : m_buffer(buffer) {}

// Runs six designs, three per ADC type, and stores each result in the slot of this channel. Design
// errors are logged and returned as kStatusFailure. By then some magnitude banks may already hold
// new values, while the pulse and channel filter banks change only after all checks have passed.
std::uint8_t Pfir::Initialize(const RxChannel& channel, CompensationMemo* memo)
{
    // Throws for a channel number other than 1 or 2 before anything is designed.
    const std::size_t i = Decode::ChannelNumberToIndex(channel.channelNumber());

    // Reused by every design below without clearing, as each design writes them.
    cvn_talvik_PfirMag21Buffer mag21{};
    mag21.numCoeff = 21;
    cvn_talvik_PfirMag13Buffer_t mag13{};
    mag13.numCoeff = 13;

    // A channel divisor of 3 is passed on as 1 and anything else as 2. Only the third design of
    // each ADC group uses it.
    const SystemClockDivisor divisor = SystemClockDivisor(channel.systemClockDivisor() == 3 ? 1 : 2);

    // High-performance ADC.
    std::uint8_t status = channel.MagnitudeCompensation_Design(mag21, mag13, HbSelect(1), SystemClockDivisor(0),
                                                               AnalogFilterBandwidth(1), cvn_talvik_AdcType(1), memo);
    // The first design has to return exactly 0. The second and third are judged as a pair further
    // down: statuses 252 and 0 let the run go on, 252 and 253 end it.
    if (status != 0) {
        TALVIK_ERROR("Unexpected error in magnitude compensation filter design for high-performance ADC");
        return kStatusFailure;
    }
    m_buffer.pfirRxMagHighTiaHighSRHp[i] = mag21;
    const std::uint8_t hpSecond = channel.MagnitudeCompensation_Design(
        mag21, mag13, HbSelect(2), SystemClockDivisor(0), AnalogFilterBandwidth(2), cvn_talvik_AdcType(1), memo);
    // Copied out right away, because the next design writes into the same mag21.
    m_buffer.pfirRxMagLowTiaHighSRHp[i] = mag21;
    const std::uint8_t hpThird = channel.MagnitudeCompensation_Design(mag21, mag13, HbSelect(3), divisor,
                                                                      AnalogFilterBandwidth(2), cvn_talvik_AdcType(1), memo);
    m_buffer.pfirRxMagLowTiaLowSRHp[i] = mag21;
    if (Failed(hpSecond) && Failed(hpThird)) {
        TALVIK_ERROR("Unable to design magnitude compensation filters for high-performance ADC");
        return kStatusFailure;
    }

    // Low-power ADC.
    status = channel.MagnitudeCompensation_Design(mag21, mag13, HbSelect(1), SystemClockDivisor(0),
                                                  AnalogFilterBandwidth(1), cvn_talvik_AdcType(0), memo);
    if (status != 0) {
        TALVIK_ERROR("Unexpected error in magnitude compensation filter design for low-power ADC");
        return kStatusFailure;
    }
    m_buffer.pfirRxMagHighTiaHighSRLp[i] = mag21;
    const std::uint8_t lpSecond = channel.MagnitudeCompensation_Design(
        mag21, mag13, HbSelect(2), SystemClockDivisor(0), AnalogFilterBandwidth(2), cvn_talvik_AdcType(0), memo);
    m_buffer.pfirRxMagLowTiaHighSRLp[i] = mag21;
    const std::uint8_t lpThird = channel.MagnitudeCompensation_Design(mag21, mag13, HbSelect(3), divisor,
                                                                      AnalogFilterBandwidth(2), cvn_talvik_AdcType(0), memo);
    m_buffer.pfirRxMagLowTiaLowSRLp[i] = mag21;
    // Stored once, after the sixth design, so the narrowband bank gets what the low-power ADC's
    // last design left in mag13.
    m_buffer.pfirRxMagCompNb[i] = mag13;
    if (Failed(lpSecond) && Failed(lpThird)) {
        TALVIK_ERROR("Unable to design magnitude compensation filters for low-power ADC");
        return kStatusFailure;
    }

    m_buffer.pfirRxNbPulShp[i] = channel.pulseShapeFilter().buffer();
    // Channel 1 owns banks A and B, channel 2 owns C and D. The channel filter goes into the first
    // bank of the pair and the second is reset to pass-through.
    if (channel.channelNumber() == 1) {
        m_buffer.pfirRxWbNbChFilterCoeff_A = channel.channelFilter().buffer();
        m_buffer.pfirRxWbNbChFilterCoeff_B = PassThrough();
    } else {
        m_buffer.pfirRxWbNbChFilterCoeff_C = channel.channelFilter().buffer();
        m_buffer.pfirRxWbNbChFilterCoeff_D = PassThrough();
    }
    return 0;
}

std::uint8_t Pfir::Initialize(const TxChannel& channel, CompensationMemo* memo)
{
    // Checked first so that an unknown channel changes no bank at all.
    const std::size_t i = Decode::ChannelNumberToIndex(channel.channelNumber());

    cvn_talvik_PfirMag21Buffer mag21{};
    mag21.numCoeff = 21;
    cvn_talvik_PfirMag13Buffer_t mag13{};
    mag13.numCoeff = 13;

    // The results stay in local buffers until the status is known, so a failed design changes no
    // bank. The status is returned as it came, without a log entry here.
    const std::uint8_t status = channel.MagnitudeCompensation_Design(mag21, mag13, memo);
    if (status != 0)
        return status;

    if (i == 0) {
        m_buffer.pfirTxMagComp1 = mag21;
        // On the transmit side both banks of the pair get the same channel filter, unlike the
        // receive side.
        m_buffer.pfirTxWbNbPulShpCoeff_A = channel.channelFilter().buffer();
        m_buffer.pfirTxWbNbPulShpCoeff_B = channel.channelFilter().buffer();
    } else {
        m_buffer.pfirTxMagComp2 = mag21;
        m_buffer.pfirTxWbNbPulShpCoeff_C = channel.channelFilter().buffer();
        m_buffer.pfirTxWbNbPulShpCoeff_D = channel.channelFilter().buffer();
    }
    m_buffer.pfirTxMagCompNb[i] = mag13;
    return 0;
}

// The unity filter in the pulse record's layout, where taps holds the number 128 instead of a
// code.
cvn_talvik_PfirPulseBuffer_t Pfir::PfirPulse() const
{
    cvn_talvik_PfirPulseBuffer_t b{};
    b.numCoeff = 128;
    b.symmetricSel = cvn_talvik_PfirSymmetric(0);
    b.taps = 128;
    b.gainSel = cvn_talvik_PfirGain(2);
    b.coefficients[63] = kUnityQ23;
    return b;
}

cvn_talvik_PfirWbNbBuffer Pfir::PfirWbNb(bool useChannelFilter) const
{
    cvn_talvik_PfirWbNbBuffer b = UnityWbNb();
    if (useChannelFilter) {
        const cvn_talvik_PfirWbNbBuffer select8 = ChannelFiltersLut::Lookup(ChannelFilterSelect(8)).buffer();
        // Replaces the whole array, including the unity tap at position 63, so nothing of the
        // default filter mixes with select 8. The header fields stay as UnityWbNb set them.
        std::memcpy(b.coefficients, select8.coefficients, sizeof(b.coefficients));
    }
    return b;
}

cvn_talvik_PfirWbNbBuffer Pfir::PfirPulShp() const
{
    return UnityWbNb();
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
