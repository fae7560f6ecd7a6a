/*
 * Fills the plain record that steers the filter search, starting from one set of defaults with two
 * variants that differ only in whether the response is ignored. The setters share their names with
 * the record's fields, hence the Record:: qualifier.
 */
#include "talvik/DesignCriteria.h"

namespace Corvane {
namespace Talvik {
namespace Native {

using Record = selvo_design_criteria;

DesignCriteria::DesignCriteria() : selvo_design_criteria{}
{
    Design_Initialize();
    // The shared defaults leave isDebug alone, so it is set here and survives a later
    // re-initialization.
    isDebug(false);
}

void DesignCriteria::searchMode(std::uint8_t mode) { Record::searchMode = mode; }
void DesignCriteria::isRxSearchBifurcated(bool on) { Record::isRxSearchBifurcated = on; }
void DesignCriteria::isTxSearchBifurcated(bool on) { Record::isTxSearchBifurcated = on; }
void DesignCriteria::maxSystemClock(std::uint32_t clock_Hz) { Record::maxSystemClock = clock_Hz; }

// Moves only the lower clock limit: the default range is 160 to 200 MHz, the expanded one 150 to
// 200 MHz. Call it after an initializer, which resets the limit.
void DesignCriteria::expandedSearchEnable(bool on)
{
    Record::minSystemClock = on ? 150000000u : 160000000u;
}

void DesignCriteria::targetRipple(double ripple_dB) { Record::targetRipple = ripple_dB; }
void DesignCriteria::isRscicSearchFirst(bool on) { Record::isRscicSearchFirst = on; }
void DesignCriteria::isDebug(bool on) { Record::isDebug = on; }
// On is stored as 2, not 1, so readers should test for nonzero as the getter does.
void DesignCriteria::isResponseIgnored(bool on) { Record::isResponseIgnored = on ? 2 : 0; }
bool DesignCriteria::isResponseIgnored() const { return Record::isResponseIgnored != 0; }
void DesignCriteria::useExtendedLookup(bool on) { Record::useExtendedLookup = on; }
void DesignCriteria::useModelingSearch(bool on) { Record::useModelingSearch = on; }

std::uint8_t DesignCriteria::DefaultDesignCriteria_Initialize(bool responseIgnored)
{
    searchMode(0);
    isRxSearchBifurcated(true);
    isTxSearchBifurcated(true);
    maxSystemClock(200000000u);
    expandedSearchEnable(false);
    targetRipple(0.2);
    isRscicSearchFirst(true);
    isResponseIgnored(responseIgnored);
    useExtendedLookup(true);
    useModelingSearch(false);
    return 0;
}

std::uint8_t DesignCriteria::Design_Initialize() { return DefaultDesignCriteria_Initialize(false); }
std::uint8_t DesignCriteria::IsViable_Initialize() { return DefaultDesignCriteria_Initialize(true); }

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
