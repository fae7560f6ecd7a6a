// Blueprint reader: a failed LoadRAW changes nothing; a loaded blueprint
// saves and reloads to the same settings.

#include <stdexcept>

#include "FuzzSupport.h"
#include "talvik/Blueprint.h"
#include "talvik/BlueprintJson.h"

using Corvane::Talvik::Native::OrderedJson;
using Corvane::Talvik::Native::TalvikBlueprint;

namespace {

// Compares blueprints through their JSON dumps: a fresh object's dump is the baseline after a
// failed load, and the dump of a loaded one must come back from a second object filled through a
// scratch file.
std::string settingsOf(const TalvikBlueprint& bp)
{
    OrderedJson j;
    to_json(j, bp);
    return j.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TalvikBlueprint bp;
    const std::string before = settingsOf(bp);
    // Set only after LoadRAW returns, so an exception from it leaves this false and selects the
    // unchanged-state check.
    bool loaded = false;
    FUZZ_DOCUMENTED_ERRORS({
        bp.LoadRAW(text);
        loaded = true;
    })
    if (!loaded) {
        fuzz::require(settingsOf(bp) == before, "failed load changed the blueprint");
        return 0;
    }
    const std::string first = settingsOf(bp);
    const std::string path = fuzz::scratchPath("blueprint", ".json");
    TalvikBlueprint again;
    // The text was already accepted, so any exception here counts as a failure.
    try {
        bp.Save(path);
        again.Load(path);
    } catch (const std::exception& e) {
        fuzz::fail("a loaded blueprint does not save and reload:", e.what());
    }
    fuzz::require(settingsOf(again) == first, "save and reload changed the blueprint");
    return 0;
}
