#ifndef TALVIK_PROFILE_ARCHITECT_H
#define TALVIK_PROFILE_ARCHITECT_H

// Turns a blueprint into a profile: designs the data paths of a copy of the
// blueprint when needed, builds every enabled channel and the loopback
// receivers of each transmit channel, and lets a ProfileBuilder finish.

#include "talvik/Blueprint.h"
#include "talvik/ChannelFilter.h"
#include "talvik/DesignCriteria.h"
#include "talvik/FilterDesigner.h"
#include "talvik/Profile.h"
#include "talvik/export.h"

#include <cstdint>

namespace Corvane {
namespace Talvik {
namespace Native {

// Handed through Profile_Develop untouched.
struct DesignSummary
{
    ChannelFilter channelFilters[2];
};

class TALVIK_API ProfileArchitect : public FilterDesigner
{
public:
    // Holds the design preset.
    ProfileArchitect();
    ~ProfileArchitect();

    // Stores the criteria unless the stored ones ignore responses; always 0.
    std::uint8_t DataPathDesignCriteria_Configure(const DesignCriteria& criteria);

    // Designs a copy of the blueprint (when not designed, or when forced) with
    // the design preset and builds the profile from it.
    std::uint8_t Profile_Develop(Profile& profile, DesignSummary& summary, const TalvikBlueprint& blueprint,
                                 bool force);
    // Builds the profile from an already designed blueprint.
    std::uint8_t Profile_Create(Profile& profile, const TalvikBlueprint& blueprint);

    // Lowers the system-clock ceiling for the 9.6 MS/s CMOS four-lane case.
    void MaxSystemClock_Modify(DesignCriteria& criteria, const TalvikBlueprint& blueprint) const;
    // Accepted and ignored; always 0.
    std::uint8_t ChannelFilter_Configure(cvn_common_ChannelNumber channel, const cvn_talvik_PfirWbNbBuffer& settings);

    const DesignCriteria& criteria() const { return m_criteria; }

private:
    DesignCriteria m_criteria;
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
