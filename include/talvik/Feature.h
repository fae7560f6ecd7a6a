#ifndef TALVIK_FEATURE_H
#define TALVIK_FEATURE_H

// Extension point of the device blueprint. Host software attaches features
// with TalvikBlueprint::Feature_Add; the core calls the hooks at fixed points
// (LO mapping, calibration queries, Update, the end of a profile build). A
// hook returns 0 to go on; any other value stops the caller, which returns it.

#include "talvik/CalibrationMasks.h"
#include "talvik/export.h"

#include <cstdint>
#include <string>

namespace Corvane {
namespace Talvik {
namespace Native {

struct LoMapping;
class TalvikBlueprint;
class ProfileBuilder;

class TALVIK_API Feature
{
public:
    virtual ~Feature();
    // Not called by the core; for host software's own bookkeeping.
    virtual std::string name() const = 0;
    virtual std::string description() const;

    // Hooks: the defaults change nothing and go on.
    virtual std::uint8_t LoMapping_Modify(LoMapping& mapping);
    virtual std::uint8_t InitCals_Modify(cvn_talvik_InitCals& cals);
    virtual std::uint8_t TrackingCals_Modify(cvn_talvik_TrackingCals& cals);
    virtual std::uint8_t TwoStageInitCal_Modify(bool& twoStage);
    virtual std::uint8_t Blueprint_Modify(TalvikBlueprint& blueprint);
    virtual std::uint8_t ProfileBuilder_Modify(ProfileBuilder& builder);
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
