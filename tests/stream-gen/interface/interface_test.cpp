/*
 * Runs the public API through one typical sequence: fill a settings object, create the device,
 * hand over the settings, assemble the image and save the settings as JSON. It uses the library
 * headers directly, without the device fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "streamgen/Talvik.h"
#include "streamgen/TalvikSettings.h"
#include "streamgen/Utils.h"

namespace SG = Corvane::StreamGen;

TEST(StreamGenInterface, CoreSequence)
{
    // Own settings, copied by base part into the device's new settings object.
    SG::TalvikSettings own;
    own.tx1FMDM(true);
    own.pll1LockWait(0x8100);

    ::testing::internal::CaptureStdout();
    // Capture must already be running here, because the check below covers everything printed from
    // construction to the end of assembly.
    auto device = std::make_shared<SG::Talvik>("c0", "MEMORY");
    std::shared_ptr<SG::StreamSettings> settings = device->createStreamSettings();
    *settings = own;
    device->streamSettings(settings);
    std::vector<uint8_t> image = device->assembleStreamImage();
    std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(out, "Using built-in template files\n");
    ASSERT_EQ(image.size(), 32768u);
    EXPECT_EQ(image[0], 0x8E);
    EXPECT_EQ(image[1], 0x1C);
    // The device works on its own settings object, so the caller's must keep its value after
    // assembly.
    EXPECT_EQ(own.pll1LockWait(), 0x8100);
    EXPECT_EQ(device->streamSettings()->tokenReplace(), own.tokenReplace());

    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sg_iface_" + std::to_string(::getpid()) + ".json")).string();
    own.saveSettings(path);
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    // The JSON holds numbers in decimal: 0x8100 is 33024.
    EXPECT_NE(ss.str().find("\"Pll1LockWait\": 33024,\n"), std::string::npos);
    EXPECT_NE(ss.str().find("\"Tx1FMDM\": true,\n"), std::string::npos);
    std::filesystem::remove(path);
    EXPECT_EQ(Corvane::Utilities::Utils::toStringHex(0x82EE, 2, true), "82EE");
}
