#ifndef TALVIK_PFIR_H
#define TALVIK_PFIR_H

// Programmable-FIR coefficient banks of a profile: the receive channel-filter
// banks, the transmit pulse-shaping banks, the receive pulse-shaping filters
// and the magnitude-compensation filters of both directions.

#include "talvik/InitRecords.h"
#include "talvik/export.h"

#include <cstdint>

namespace Corvane {
namespace Talvik {
namespace Native {

class CompensationMemo;
class RxChannel;
class TxChannel;

class TALVIK_API Pfir
{
public:
    // Pass-through filters in the four receive channel-filter banks, zeros
    // everywhere else (numCoeff included).
    Pfir();
    // Takes a loaded record over whole.
    explicit Pfir(const cvn_talvik_PfirBuffer& buffer);

    // Designs the receive path's six magnitude-compensation filters (both ADC
    // types) and copies its channel and pulse-shaping filters into the banks of
    // its channel. 0, or 255 after an error message. A memo answers the
    // designs it has seen (a profile's channels often repeat them).
    std::uint8_t Initialize(const RxChannel& channel, CompensationMemo* memo = nullptr);
    // Designs the transmit channel's compensation filters and copies its
    // channel filter into its two banks. 0, or the design's status unchanged.
    std::uint8_t Initialize(const TxChannel& channel, CompensationMemo* memo = nullptr);

    // Fresh buffers; the banks are left alone.
    cvn_talvik_PfirPulseBuffer_t PfirPulse() const;
    // true: the coefficients of channel filter select 8; false: unity impulse.
    cvn_talvik_PfirWbNbBuffer PfirWbNb(bool useChannelFilter) const;
    cvn_talvik_PfirWbNbBuffer PfirPulShp() const;

    const cvn_talvik_PfirBuffer& buffer() const { return m_buffer; }

private:
    cvn_talvik_PfirBuffer m_buffer;
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
