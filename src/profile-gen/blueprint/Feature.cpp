/*
 * Supplies the do-nothing hooks of a feature: they return 0 and leave their argument alone, so a
 * feature overrides just those it needs and the blueprint's hook loops, which stop at nonzero,
 * carry on.
 */
#include "talvik/Feature.h"

namespace Corvane {
namespace Talvik {
namespace Native {

Feature::~Feature() = default;
std::string Feature::description() const { return std::string(); }
std::uint8_t Feature::LoMapping_Modify(LoMapping&) { return 0; }
std::uint8_t Feature::InitCals_Modify(cvn_talvik_InitCals&) { return 0; }
std::uint8_t Feature::TrackingCals_Modify(cvn_talvik_TrackingCals&) { return 0; }
std::uint8_t Feature::TwoStageInitCal_Modify(bool&) { return 0; }
std::uint8_t Feature::Blueprint_Modify(TalvikBlueprint&) { return 0; }
std::uint8_t Feature::ProfileBuilder_Modify(ProfileBuilder&) { return 0; }

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
