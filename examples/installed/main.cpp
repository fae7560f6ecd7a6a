/*
 * Develops one blueprint file into a profile and saves the profile, stream image and settings in
 * the current directory. The blueprint path is relative, so the program has to run from the
 * directory that holds examples. Exit status is 1 when Profile_Develop returns nonzero and 2 when
 * a step throws.
 */
#include "talvik/Blueprint.h"
#include "talvik/ErrorHandler.h"
#include "talvik/Profile.h"
#include "talvik/ProfileArchitect.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <iostream>
#include <string>

using namespace Corvane::Talvik::Native;

int main()
{
    try {
        TalvikBlueprint blueprint;
        blueprint.Load("examples/develop_profile/blueprints/wideband_61p44_lvds.json");
        blueprint.Refresh();

        ProfileArchitect architect;
        Profile profile;
        DesignSummary summary;
        if (architect.Profile_Develop(profile, summary, blueprint, false) != 0) {
            for (const std::string& m : ErrorHandler::messages_)   // why it failed
                std::cerr << m << "\n";
            return 1;
        }
        profile.Save("profile.json");                             // profile JSON, indent 2
        profile.StreamImage_Save("stream_image.bin", "MEMORY");   // 32768 bytes, built-in sources
        profile.StreamSettings_Save("templateSettings.json");
    } catch (const nlohmann::json::exception& e) {   // malformed or mistyped JSON
        // The JSON exception derives from std::exception, so this handler has to come before the
        // general one to be reached.
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {   // std::runtime_error: a missing file, a broken contract
        std::cerr << e.what() << "\n";
        return 2;
    }
    // Reached only when none of the three saves threw.
    std::cout << "wrote profile.json, stream_image.bin, templateSettings.json\n";
    return 0;
}
