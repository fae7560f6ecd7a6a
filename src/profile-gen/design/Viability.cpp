#include "talvik/Blueprint.h"
#include "talvik/DesignCriteria.h"
#include "talvik/FilterDesigner.h"

namespace Corvane {
namespace Talvik {
namespace Native {

// Runs the clock search on a copy; the blueprint itself stays as it is and
// the design's messages stay in the list.
bool TalvikBlueprint::isViable() const
{
    TalvikBlueprint copy(*this);
    DesignCriteria criteria;
    criteria.IsViable_Initialize();
    FilterDesigner designer;
    return designer.DataPaths_Calculate(copy, criteria, true) == 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
