// Stream settings loader: documented errors only; loaded settings write and
// read back to the same JSON.

#include <stdexcept>

#include "FuzzSupport.h"
#include "streamgen/TalvikSettings.h"

using Corvane::StreamGen::TalvikSettings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::scratchPath("settings", ".json");
    fuzz::writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
    TalvikSettings s;
    bool loaded = false;
    FUZZ_DOCUMENTED_ERRORS({
        s.loadSettings(path);
        loaded = true;
    })
    if (!loaded) return 0;
    nlohmann::json first;
    s.to_json(first);
    // A fresh object, so that a setting missing from the JSON cannot be hidden by a value already
    // loaded into the first one.
    TalvikSettings again;
    try {
        again.from_json(first);
    } catch (const std::exception& e) {
        fuzz::fail("written settings do not read back:", e.what());
    }
    nlohmann::json second;
    again.to_json(second);
    // Both sides come from to_json, so this cannot show state that to_json leaves out. The token
    // replacement after it compares the two objects by another way.
    fuzz::require(first == second, "settings changed on a write and read");
    fuzz::require(again.replaceTemplateTokens("$Delay_1us$") == s.replaceTemplateTokens("$Delay_1us$"),
                  "tokens differ after a write and read");
    return 0;
}
