/*
 * Checks how a Talvik device finds its resources, reads its top-level description and sets up its
 * five processors, from the built-in files as well as from a tree on disk. The tests construct a
 * device and compare its getters, or the exact error text, with fixed values. Disk cases first
 * build a valid tree with resourceTree and then change, move or remove parts of it. Some tests
 * change the working directory or APPDATA, which belong to the whole process, and set them back,
 * so they must not run beside other tests in one process.
 */
#include "DeviceFixture.h"

#include <cstdlib>

#include "device/BuiltinResources.h"
#include "streamgen/TalvikSettings.h"

using namespace sgtest;
using namespace Corvane::StreamGen;

namespace {

// The built-in description as the device documentation gives it, CR LF line ends.
std::string documentedTopLevel()
{
    // The two literals around "<numStreams=0:255> " have no comma between them and join into one
    // line, which makes 14 lines in all.
    const char* lines[] = {
        "ProductID: 7310", "ProfileID: 5", "MajorVersionID: 0", "MinorVersionID: 8", "MaintVersionID: 5",
        "BuildVersionID: 0", "Debug: false", "#syntax for each processor (no spaces in the optional parameters):",
        "#<name> <input filename/abs path> [optional <size=0:65535> <binaryBase=00000000> <numStreams=0:255> "
        "<imageOffset=0000>]",
        "main stream_image_main.txt", "tx1 stream_image_tx1.txt", "tx2 stream_image_tx2.txt",
        "rx1 stream_image_rx1.txt", "rx2 stream_image_rx2.txt"};
    std::string t;
    for (const char* l : lines)
        t += std::string(l) + "\r\n";
    return t;
}

// Sets or clears APPDATA for one scope.
struct AppData {
    // The value is copied because a later setenv may invalidate the pointer from getenv. The flag
    // beside it tells a variable that was unset from one that was empty, so that each is restored
    // as it was.
    std::string saved;
    bool had;
    explicit AppData(const char* value)
    {
        const char* old = std::getenv("APPDATA");
        had = old != nullptr;
        if (had)
            saved = old;
        if (value)
            ::setenv("APPDATA", value, 1);
        else
            ::unsetenv("APPDATA");
    }
    ~AppData()
    {
        if (had)
            ::setenv("APPDATA", saved.c_str(), 1);
        else
            ::unsetenv("APPDATA");
    }
};

} // namespace

TEST(BuiltinResources, EmbeddedBytesAreTheFiles)
{
    using namespace Builtin;
    // The embedded bytes are compared with the resource file and also with a text written out in
    // this test. A change to the description therefore has to be made in all three places.
    EXPECT_EQ(text(top_level_txt, top_level_txt_len), resource("top_level.txt"));
    EXPECT_EQ(text(top_level_txt, top_level_txt_len), documentedTopLevel());
    // The 14 lines hold 414 characters, and a CR LF on each adds 28.
    EXPECT_EQ(top_level_txt_len, 442u);
    EXPECT_EQ(text(spi_talvik_c0_tv, spi_talvik_c0_tv_len), resource("spi_talvik_c0.tv"));
    auto d = builtIn();
    for (const char* n : processorNames) {
        std::string f = std::string("stream_image_") + n + ".txt";
        EXPECT_EQ(d->processorInputStreamGet(f).str(), resource(f)) << f;
    }
    EXPECT_EQ(errorOf([&] { d->processorInputStreamGet("stream_image_rx3.txt"); }),
              "Can't find built-in stream file for stream_image_rx3.txt!");
}

TEST(TalvikDevice, BuiltInConstruction)
{
    std::shared_ptr<Talvik> d;
    // The silicon name is accepted in either letter case. siliconVersion returns it in lower case,
    // while the device directory keeps the caller's spelling.
    std::string out = quiet([&] { d = std::make_shared<Talvik>("C0", "MEMORY"); });
    EXPECT_EQ(out, "Using built-in template files\n");
    EXPECT_TRUE(d->memoryMode());
    EXPECT_EQ(d->siliconVersion(), "c0");
    EXPECT_EQ(d->resourceDirectory(), "");
    EXPECT_EQ(d->deviceDirectory(), "talvik/C0");
    EXPECT_EQ(d->getDeviceVersion(), "0.8.5.0");
    EXPECT_EQ(d->getStreamGenVersion(), "1.0.3");
    EXPECT_EQ(d->getTemplateVersion(), "0.0");
    // The sum of the processor sizes in the table below: 0x4000 + 4 * 0x1000 = 0x8000.
    EXPECT_EQ(d->getFinalImageSize(), 32768);
    EXPECT_FALSE(d->allProcessorsProcessed());

    // The offsets pack the processors without gaps: main ends at 0x4000, where tx1 starts, and rx2
    // ends at 0x8000. The tx and rx processors share one base address, so a base alone doesn't
    // identify a processor.
    const struct {
        const char* name;
        uint16_t size;
        uint32_t base;
        uint16_t offset;
        const char* slice;
    } table[] = {{"main", 0x4000, 0x20044000, 0, "_CORE_"},
                 {"tx1", 0x1000, 0x20040000, 0x4000, "_TX_"},
                 {"tx2", 0x1000, 0x20040000, 0x5000, "_TX_"},
                 {"rx1", 0x1000, 0x20040000, 0x6000, "_RX_"},
                 {"rx2", 0x1000, 0x20040000, 0x7000, "_RX_"}};
    auto procs = d->processors();
    ASSERT_EQ(procs.size(), 5u);
    for (const auto& row : table) {
        const Processor& p = *procs.at(row.name);
        EXPECT_EQ(p.sizeInBytes(), row.size) << row.name;
        EXPECT_EQ(p.streamBinaryBase(), row.base) << row.name;
        EXPECT_EQ(p.binaryImageOffset(), row.offset) << row.name;
        EXPECT_EQ(p.numOfStreams(), 64) << row.name;
        EXPECT_EQ(p.slicePrefix(), row.slice) << row.name;
        // Before assembly there is no jump table address yet, but the image already has its full
        // size and is filled with 0xFF.
        EXPECT_EQ(p.jumpTableAddr(), 0u) << row.name;
        EXPECT_EQ(p.processorInputFilename(), std::string("stream_image_") + row.name + ".txt");
        EXPECT_EQ(p.processorImage(), Bytes(row.size, 0xFF));
    }

    // b0 uses the same built-in register table.
    std::shared_ptr<Talvik> b0;
    quiet([&] { b0 = std::make_shared<Talvik>("b0", "MEMORY"); });
    EXPECT_EQ(b0->spiRegsNameToAddress(), d->spiRegsNameToAddress());
}

TEST_F(TempDir, ResourceLocationRules)
{
    // Nothing is printed before the silicon check fails.
    std::string out = quiet([] { EXPECT_EQ(errorOf([] { Talvik("d0", "MEMORY"); }), "Unrecognized Silicon Version"); });
    EXPECT_EQ(out, "");

    const std::string top = resourceTree();
    Talvik disk("c0", top);
    const std::string asmDir = (dir / "asm").string();
    // The resource directory is the location cut off after asm. The device directory then adds
    // talvik and the silicon name to it.
    EXPECT_EQ(disk.resourceDirectory(), asmDir);
    EXPECT_EQ(disk.deviceDirectory(), asmDir + "/talvik/c0");
    EXPECT_FALSE(disk.memoryMode());
    EXPECT_EQ(disk.topLevelInfo()->topLevelDirectory(), asmDir + "/talvik/c0/top_level");
    EXPECT_EQ(disk.spiRegsNameToAddress(), builtIn()->spiRegsNameToAddress());

    // A location needs an asm directory with something below it, and the word MEMORY counts only
    // in capitals. The last row has such a directory, so it passes this check and fails later, on
    // a file that doesn't exist.
    const struct {
        std::string location, message;
    } invalid[] = {
        {"memory", "topLevelPath invalid!"},
        {asmDir, "topLevelPath invalid!"},
        {"/data/x/top_level.txt", "topLevelPath invalid!"},
        {"top_level.txt", "topLevelPath invalid!"},
        {(dir / "other" / "asm" / "x" / "t.txt").string(), "Can't open template file!"},
    };
    for (const auto& row : invalid)
        EXPECT_EQ(errorOf([&] { Talvik("c0", row.location); }), row.message) << row.location;

    // The silicon names the directory in the caller's letter case.
    EXPECT_EQ(errorOf([&] { Talvik("C0", top); }), "Can't open template file!");

    // Only the description is missing now, and the message changes. When the template file is
    // missing as well, as in the last row above, that one is reported, so it is opened first.
    fs::remove(dir / "asm" / "talvik" / "c0" / "top_level" / "top_level.txt");
    EXPECT_EQ(errorOf([&] { Talvik("c0", top); }), "Can't open top level text file, check the path: " + top);
}

TEST_F(TempDir, RelativeLocation)
{
    resourceTree();
    // Results are kept in variables and checked only after the working directory is set back.
    // Leaving it changed would affect later tests, and TearDown would remove the directory the
    // process is in.
    fs::path old = fs::current_path();
    fs::current_path(dir);
    std::string msg = errorOf([] { Talvik d("c0", "asm/talvik/c0/top_level/top_level.txt"); });
    std::string resDir;
    try {
        // resourceTree puts no file at asm/top_level.txt, yet the construction has to succeed for
        // resDir to be set. The location only needs to lead to asm; the files are found from
        // there.
        Talvik d("c0", "asm/top_level.txt");
        resDir = d.resourceDirectory();
    } catch (...) {
    }
    fs::current_path(old);
    EXPECT_EQ(msg, "<no error>");
    EXPECT_EQ(resDir, "asm");
}

TEST_F(TempDir, DefaultResourceDirectory)
{
    {
        // Without APPDATA there is no default place to look in, so a device without a location
        // can't be constructed. The message is not pinned here.
        AppData env(nullptr);
        EXPECT_NE(errorOf([] { Talvik(); }), "<no error>");
    }
    {
        AppData env(dir.c_str());
        const std::string expected = dir.string() + "/Corvane/StreamGen/resources";
        EXPECT_EQ(errorOf([] { Talvik("c0"); }), "Streaam resource directory not found.  Expected: " + expected);
        // A complete tree there is found.
        fs::path res = expected;
        fs::create_directories(res);
        // The tree is built below dir/asm and its talvik directory then moved, because the default
        // place has no asm level. It holds only c0, so the device constructed without arguments
        // must be using that silicon.
        resourceTree();
        fs::rename(dir / "asm" / "talvik", res / "talvik");
        Talvik d;
        EXPECT_EQ(d.resourceDirectory(), expected);
        EXPECT_EQ(d.topLevelInfo()->productId(), 7310u);
    }
}

TEST_F(TempDir, TopLevelMustListEveryProcessor)
{
    const std::string ids = "ProductID: 7310\nProfileID: 5\nMajorVersionID: 0\nMinorVersionID: 8\n"
                            "MaintVersionID: 5\nBuildVersionID: 0\n";
    const std::string four = ids + "main stream_image_main.txt\ntx1 stream_image_tx1.txt\ntx2 stream_image_tx2.txt\n"
                                   "rx1 stream_image_rx1.txt\n";
    // Counting entries would not be enough: the second text lists five processors, but one of them
    // is rx3 and rx2 is absent. The last text lists none.
    for (const std::string& text : {four, four + "rx3 stream_image_rx2.txt\n", ids}) {
        const std::string top = resourceTree(text);
        EXPECT_EQ(errorOf<std::out_of_range>([&] { Talvik("c0", top); }),
                  "Not all processors have been listed in the top_level.txt");
    }
}

TEST_F(TempDir, TopLevelOverridesAndSourceFiles)
{
    const std::string top = resourceTree("ProductID: 1\nProfileID: 2\nMajorVersionID: 3\nMinorVersionID: 4\n"
                                         "MaintVersionID: 5\nBuildVersionID: 6\nDebug: true\n"
                                         "main stream_image_main.txt size=8192\n"
                                         "tx1 stream_image_tx1.txt binaryBase=0x20050000 numStreams=32\n"
                                         "tx2 missing.txt\nrx1 stream_image_rx1.txt imageOffset=0x100\n"
                                         "rx2 stream_image_rx2.txt\n");
    Talvik d("c0", top);
    EXPECT_EQ(d.getDeviceVersion(), "3.4.5.6");
    EXPECT_TRUE(d.topLevelInfo()->debugMode());
    auto p = d.processors();
    EXPECT_EQ(p.at("main")->processorImage(), Bytes(8192, 0xFF));
    EXPECT_EQ(p.at("tx1")->binaryImageOffset(), 0x4000); // offsets do not move
    EXPECT_EQ(p.at("tx1")->streamBinaryBase(), 0x20050000u);
    EXPECT_EQ(p.at("tx1")->numOfStreams(), 32);
    EXPECT_EQ(p.at("rx1")->binaryImageOffset(), 0x100);
    // A source file that doesn't exist goes unnoticed during construction and is reported only
    // when its stream is requested.
    EXPECT_EQ(p.at("tx2")->processorInputFilename(), "missing.txt");
    EXPECT_EQ(errorOf([&] { d.processorInputStreamGet("missing.txt"); }), "Can't open stream file for missing.txt!");
    // The final size adds up the processor sizes and ignores the offsets, so the smaller main
    // processor brings it down to 24576.
    EXPECT_EQ(d.getFinalImageSize(), 8192 + 4 * 4096);

    // With useEmbedded the sources come from the device directory.
    d.useEmbedded(true);
    EXPECT_EQ(d.processorInputStreamGet("stream_image_rx2.txt").str(), resource("stream_image_rx2.txt"));
}

TEST(TalvikDevice, TemplateVersion)
{
    auto d = builtIn();
    d->setTemplateVersion("1.2");
    EXPECT_EQ(d->getTemplateVersion(), "1.2");
    // Each part is stored as a number from 0 to 255, so 07 comes back as 7 and 256 is refused
    // below.
    d->setTemplateVersion("255.07");
    EXPECT_EQ(d->getTemplateVersion(), "255.7");
    for (const char* bad : {"1.2.3", "12", "1.x", "1.256", ".1", "-1.2", ""})
        EXPECT_EQ(errorOf([&] { d->setTemplateVersion(bad); }), "Template version must be in format major.minor (1.2)")
            << bad;
    // A refused text leaves the last accepted version in place.
    EXPECT_EQ(d->getTemplateVersion(), "255.7");
}

TEST_F(TempDir, SettingsOfTheDevice)
{
    auto d = builtIn();
    auto own = std::make_shared<TalvikSettings>();
    own->rx1A(true);
    auto fresh = d->createStreamSettings();
    // Each new settings object starts with a token table of its own. The assignment below makes
    // fresh share the table of own.
    EXPECT_NE(fresh->tokenReplace(), d->streamSettings()->tokenReplace());
    *fresh = *own;
    d->streamSettings(fresh);
    // The device keeps its own object, which now shares the caller's tokens.
    EXPECT_EQ(d->streamSettings()->tokenReplace(), own->tokenReplace());
    // The flag itself is not taken over, only the tokens. Template text is decided by the tokens,
    // so the $IfRx1A$ marker is still removed and X remains.
    EXPECT_FALSE(std::dynamic_pointer_cast<TalvikSettings>(d->streamSettings())->rx1A());
    EXPECT_EQ(d->streamSettings()->replaceTemplateTokens("$IfRx1A$X"), "X");

    // An empty path reads zelk<ProductID>/templateSettings.json below the working directory.
    TalvikSettings saved;
    saved.delay_1us(7);
    fs::create_directories(dir / "zelk7310");
    saved.saveSettings((dir / "zelk7310" / "templateSettings.json").string());
    fs::path old = fs::current_path();
    fs::current_path(dir);
    std::string msg = errorOf([&] { d->loadSettings(""); });
    fs::current_path(old);
    EXPECT_EQ(msg, "<no error>");
    EXPECT_EQ(std::dynamic_pointer_cast<TalvikSettings>(d->streamSettings())->delay_1us(), 7);
    EXPECT_EQ(errorOf([&] { d->loadSettings((dir / "none.json").string()); }), "Can't open template file!");
}

TEST(TalvikDevice, ReplaceRegisterNames)
{
    auto d = builtIn();
    auto regs = d->spiRegsNameToAddress();
    // An ASSERT, because dereferencing begin() of an empty map below would be undefined.
    ASSERT_FALSE(regs.empty());
    const auto& reg = *regs.begin();
    std::string hex = Corvane::Utilities::Utils::toStringHex(reg.second, 0, true);
    // Both occurrences are replaced, also the one behind the semicolon, and the address is written
    // in upper-case hex without padding.
    EXPECT_EQ(d->replaceRegisterNames("WR " + reg.first + " 01 ; " + reg.first), "WR " + hex + " 01 ; " + hex);
}
