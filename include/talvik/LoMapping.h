#ifndef TALVIK_LO_MAPPING_H
#define TALVIK_LO_MAPPING_H

// Which LO feeds each RF path, and the description of an external LO input.

#include "talvik/InitRecords.h"
#include "talvik/export.h"

#include <array>
#include <cstdint>

namespace Corvane {
namespace Talvik {
namespace Native {

// Plain value: LO selection (1 LO1, 2 LO2) of each path and one external flag
// per LO.
struct LoMapping
{
    std::array<cvn_talvik_LoSel, 2> rxLo{cvn_talvik_LoSel(1), cvn_talvik_LoSel(1)};  // RX1, RX2
    std::array<cvn_talvik_LoSel, 2> txLo{cvn_talvik_LoSel(1), cvn_talvik_LoSel(1)};  // TX1, TX2
    std::array<bool, 2> loIsExternal{false, false};                                   // LO1, LO2
};

// One external LO input; the device blueprint holds one for LO1 and one for LO2.
class LoExternalBlueprint
{
public:
    std::uint16_t loDivisor() const { return m_loDivisor; }
    void loDivisor(std::uint16_t divisor) { m_loDivisor = divisor; }
    cvn_talvik_ExtLoType loSignalingType() const { return m_loSignalingType; }
    void loSignalingType(cvn_talvik_ExtLoType type) { m_loSignalingType = type; }

private:
    std::uint16_t m_loDivisor{0};
    cvn_talvik_ExtLoType m_loSignalingType{0};
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
