// Profile reader: a failed Load changes nothing; a loaded profile exports,
// reloads and exports the same text.

#include <stdexcept>

#include "FuzzSupport.h"
#include "talvik/Profile.h"

using Corvane::Talvik::Native::Profile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::scratchPath("profile", ".json");
    fuzz::writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
    Profile p;
    // Taken before the load, as the text of a default profile; it is what a failed load has to
    // leave behind.
    const std::string before = p.Export();
    bool loaded = false;
    FUZZ_DOCUMENTED_ERRORS({
        p.Load(path);
        loaded = true;
    })
    if (!loaded) {
        fuzz::require(p.Export() == before, "failed load changed the profile");
        return 0;
    }
    // The round trip is measured against this export, not against the input bytes. The second
    // profile starts fresh, so a value missing from the text cannot be covered by one left over
    // from the first load.
    const std::string first = p.Export();
    Profile again;
    try {
        fuzz::writeFile(path, first);
        again.Load(path);
    } catch (const std::exception& e) {
        fuzz::fail("an exported profile does not reload:", e.what());
    }
    fuzz::require(again.Export() == first, "export and reload changed the profile");
    return 0;
}
