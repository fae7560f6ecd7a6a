// develop-profile: turns a blueprint into a device profile and its stream
// image with the public C++ API of the profile generator.
//
//   develop-profile [BLUEPRINT.json] [--out DIR]
//
// Without a blueprint it develops the built-in default use case: receive and
// transmit channel 1 at 61.44 MS/s with 40 MHz of bandwidth over LVDS, TDD,
// 38.4 MHz device clock. It writes DIR/profile.json, DIR/stream_image.bin and
// DIR/templateSettings.json (DIR defaults to "out"): all three or, when
// anything fails, none of them (the files of an earlier run stay as they were).
//
// Exit status: 0 success; 1 the use case is not viable (the core's messages
// follow, one per line); 2 bad input: bad arguments, an unreadable or
// malformed blueprint, or an output that cannot be written.

#include "talvik/Blueprint.h"
#include "talvik/ErrorHandler.h"
#include "talvik/Profile.h"
#include "talvik/ProfileArchitect.h"

#include "output_set.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace Corvane::Talvik::Native;

namespace {

TalvikBlueprint DefaultUseCase()
{
    TalvikBlueprint bp;
    bp.deviceClockInput_kHz(38400);
    bp.duplex(Duplex(0));
    ChannelBlueprint* channels[] = {&bp.rxChannels[0], &bp.txChannels[0]};
    for (ChannelBlueprint* ch : channels) {
        ch->enabled(true);
        ch->samplingRate_Hz(61440000);
        ch->rfChannelBandwidth_Hz(40000000);
        ch->ssiType(cvn_talvik_SsiType(2));            // LVDS
        ch->ssiDataFormat(cvn_talvik_SsiDataFormat(4)); // 16-bit I/Q
        ch->ssiNumLane(cvn_talvik_SsiNumLane(1));      // two lanes
        ch->ssiDataRate(SsiDataRate(1));               // double data rate
    }
    bp.Refresh();
    return bp;
}

std::string Chain(const std::uint8_t* factors, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (factors[i] <= 1)
            continue;
        if (!text.empty())
            text += " x ";
        text += std::to_string(factors[i]);
    }
    return text.empty() ? "1" : text;
}

void PrintMessages(std::size_t from)
{
    for (std::size_t i = from; i < ErrorHandler::messages_.size(); ++i)
        std::cerr << ErrorHandler::messages_[i] << "\n";
}

constexpr int kNotViable = 1;
constexpr int kBadInput = 2;

void Usage(std::ostream& out, const char* program)
{
    out << "usage: " << program << " [BLUEPRINT.json] [--out DIR]\n";
}

// Writes the three outputs, each through a temporary file, and renames them
// into place only when all were written.
bool WriteOutputs(const Profile& profile, const std::string& outDir)
{
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::cerr << "develop-profile: cannot create " << outDir << ": " << ec.message() << "\n";
        return false;
    }
    const struct {
        const char* name;
        std::function<void(const char*)> write;
    } outputs[] = {
        {"profile.json", [&](const char* path) { profile.Save(path); }},
        {"stream_image.bin", [&](const char* path) { profile.StreamImage_Save(path, "MEMORY"); }},
        {"templateSettings.json", [&](const char* path) { profile.StreamSettings_Save(path); }},
    };
    output_set set;
    output_set_init(&set);
    try {
        for (const auto& output : outputs) {
            const char* path = output_set_add(&set, outDir.c_str(), output.name);
            if (!path) {
                output_set_discard(&set);
                return false;
            }
            output.write(path);
        }
    } catch (...) {
        output_set_discard(&set);
        throw;
    }
    if (output_set_commit(&set) != 0)
        return false;
    for (int k = 0; k < 3; ++k) {
        std::cout << "Wrote " << output_set_path(&set, k);
        if (k == 1)
            std::cout << " (" << std::filesystem::file_size(output_set_path(&set, k)) << " bytes)";
        std::cout << "\n";
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string blueprintPath;
    std::string outDir = "out";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            Usage(std::cout, argv[0]);
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && blueprintPath.empty()) {
            blueprintPath = arg;
        } else {
            Usage(std::cerr, argv[0]);
            return kBadInput;
        }
    }

    const std::size_t firstMessage = ErrorHandler::messages_.size();
    try {
        TalvikBlueprint blueprint;
        if (blueprintPath.empty()) {
            blueprint = DefaultUseCase();
            std::cout << "Blueprint: built-in default use case\n";
        } else {
            blueprint.Load(blueprintPath);
            blueprint.Refresh();
            std::cout << "Blueprint: " << blueprintPath << "\n";
        }

        ProfileArchitect architect;
        Profile profile;
        DesignSummary summary;
        if (architect.Profile_Develop(profile, summary, blueprint, false) != 0) {
            std::cerr << "The blueprint cannot be developed into a profile:\n";
            PrintMessages(firstMessage);
            return kNotViable;
        }

        std::cout << "System clock: " << profile.systemClockFrequency_Hz() << " Hz\n";
        static const char* const kRxNames[] = {"Rx1", "Rx2", "ORx1", "ORx2", "ILB1", "ILB2", "ELB1", "ELB2"};
        for (std::size_t k = 0; k < profile.rxChannels().size() && k < 8; ++k) {
            const RxChannel& rx = profile.rxChannels()[k];
            if (!rx.enabled())
                continue;
            std::cout << kRxNames[k] << ": " << rx.samplingRate_Hz() << " S/s = system clock / "
                      << rx.dataPath().decimation() << ", stages from the ADC "
                      << Chain(rx.dataPath().decimations(), 18) << "\n";
        }
        for (std::size_t k = 0; k < profile.txChannels().size(); ++k) {
            const TxChannel& tx = profile.txChannels()[k];
            if (!tx.enabled())
                continue;
            std::cout << "Tx" << (k + 1) << ": " << tx.samplingRate_Hz() << " S/s = system clock / "
                      << tx.dataPath().interpolation() << ", stages to the DAC "
                      << Chain(tx.dataPath().interpolations(), 18) << "\n";
        }

        if (!WriteOutputs(profile, outDir))
            return kBadInput;
        PrintMessages(firstMessage);
        return 0;
    } catch (const std::exception& e) {
        // A missing or malformed blueprint, a value the core refuses, or an
        // output that cannot be written.
        PrintMessages(firstMessage);
        std::cerr << "develop-profile: " << e.what() << "\n";
        return kBadInput;
    }
}
