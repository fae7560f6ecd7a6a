#ifndef TALVIK_DESIGN_CRITERIA_H
#define TALVIK_DESIGN_CRITERIA_H

// Settings of the clock and filter-chain search. The class is exactly the C
// record the search reads by address (designRequirements()); it adds only
// setters and presets, no data and no virtual functions.

#include "selvo/clock_records.h"
#include "talvik/export.h"

#include <cstdint>
#include <type_traits>

namespace Corvane {
namespace Talvik {
namespace Native {

class TALVIK_API DesignCriteria : public selvo_design_criteria
{
public:
    // Design preset with debug output off.
    DesignCriteria();

    void searchMode(std::uint8_t mode);
    void isRxSearchBifurcated(bool on);
    void isTxSearchBifurcated(bool on);
    void maxSystemClock(std::uint32_t clock_Hz);
    // Chooses the lower end of the system-clock window: 150 MHz or 160 MHz.
    void expandedSearchEnable(bool on);
    void targetRipple(double ripple_dB);
    void isRscicSearchFirst(bool on);
    void isDebug(bool on);
    // Stores 2 (clocks only) or 0.
    void isResponseIgnored(bool on);
    bool isResponseIgnored() const;
    void useExtendedLookup(bool on);
    void useModelingSearch(bool on);

    std::uint8_t DefaultDesignCriteria_Initialize(bool responseIgnored);
    std::uint8_t Design_Initialize();
    std::uint8_t IsViable_Initialize();

    const selvo_design_criteria* designRequirements() const { return this; }
    selvo_design_criteria* designRequirements() { return this; }
};

static_assert(sizeof(DesignCriteria) == sizeof(selvo_design_criteria), "DesignCriteria must be the C record");
static_assert(std::is_standard_layout<DesignCriteria>::value, "DesignCriteria must be the C record");

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
