/*
 * Exercises the device operations that write files: full images, debug images, single processor
 * images, settings templates and input listings. Most tests compare the written bytes with a fresh
 * built-in image or with the processor images held by the device. Where output goes to relative
 * paths, the working directory is moved to the temporary one for the call and put back before the
 * checks, with errorOf turning an exception into text so that the restore still runs.
 */
#include "DeviceFixture.h"

#include "streamgen/TalvikSettings.h"

using namespace sgtest;
using namespace Corvane::StreamGen;

namespace {

// Builds a new device on every call, so the reference bytes cannot be affected by what a test did
// to its own device.
Bytes builtInImage()
{
    Bytes img;
    auto d = builtIn();
    quiet([&] { img = d->assembleStreamImage(); });
    return img;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream ss(text);
    // A final newline adds no empty entry, but a carriage return would stay in the string and make
    // a comparison fail.
    for (std::string l; std::getline(ss, l);)
        out.push_back(l);
    return out;
}

} // namespace

TEST_F(TempDir, AssembleStreamImageUtility)
{
    const Bytes expected = builtInImage();
    auto d = builtIn();
    // Neither directory level exists yet; the utility has to create both.
    const std::string out = (dir / "out" / "deep").string();
    d->assembleStreamImageUtility(out, false);
    EXPECT_EQ(readBytes(out + "/stream_image.bin"), expected);
    EXPECT_FALSE(fs::exists(out + "/templateSettings.json"));
    EXPECT_FALSE(fs::exists(out + "/binary_debug_image_main.bin"));

    // The template is written only after this switch, as the first run has just shown by leaving
    // no templateSettings.json.
    d->generateTemplateJson(true);
    d->assembleStreamImageUtility(out, false);
    EXPECT_EQ(readBytes(out + "/stream_image.bin"), expected); // a second run gives the same image
    TalvikSettings def;
    def.saveSettings((dir / "def.json").string());
    EXPECT_EQ(readFile(out + "/templateSettings.json"), readFile((dir / "def.json").string()));

    // Built-in sources have no input directories.
    EXPECT_EQ(errorOf([&] { builtIn()->assembleStreamImageUtility(out, true); }),
              "Cannot find input file directory for -ot functionality.");

    // An output that cannot be written.
    writeFile((dir / "file").string(), "x");
    // The output directory names an existing regular file, so nothing can be created beneath it.
    // Only the start of the message is compared, because rfind with position 0 matches just at the
    // beginning.
    const std::string msg = errorOf([&] { builtIn()->assembleStreamImageUtility((dir / "file").string(), false); });
    EXPECT_EQ(msg.rfind("Error writing to stream_image.bin. ", 0), 0u) << msg;
}

TEST_F(TempDir, DebugImages)
{
    std::string t = resource("top_level.txt");
    t.replace(t.find("Debug: false"), 12, "Debug: true");
    Talvik d("c0", resourceTree(t));
    const std::string out = (dir / "out").string();
    quiet([&] { d.assembleStreamImageUtility(out, false); });
    const Bytes img = readBytes(out + "/stream_image.bin");
    ASSERT_EQ(img.size(), 32768u);
    // The sixth entry is the end of the image, which lets the last processor use offsets[k + 1]
    // like the others.
    const size_t offsets[] = {0, 16384, 20480, 24576, 28672, 32768};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(readBytes(out + "/binary_debug_image_" + processorNames[k] + ".bin"),
                  Bytes(img.begin() + offsets[k], img.begin() + offsets[k + 1]))
            << processorNames[k];
}

TEST_F(TempDir, PerInputDirectoryDebugImages)
{
    // Input names with a directory part; the debug images go beside them.
    std::string t = resource("top_level.txt");
    // Each entry gains a directory, for example "tx1 tx1dir/stream_image_tx1.txt". The same
    // directory is needed twice: below input_txt for the source, and below the working directory
    // for the debug image.
    for (const char* n : processorNames) {
        const std::string from = std::string(n) + " stream_image_" + n + ".txt";
        t.replace(t.find(from), from.size(), std::string(n) + " " + n + "dir/stream_image_" + n + ".txt");
    }
    t.replace(t.find("Debug: false"), 12, "Debug: true");
    const std::string top = resourceTree(t);
    for (const char* n : processorNames) {
        const std::string f = std::string("stream_image_") + n + ".txt";
        writeFile((dir / "asm/talvik/c0/top_level/input_txt" / (std::string(n) + "dir") / f).string(), resource(f));
    }
    Talvik d("c0", top);
    for (const char* n : processorNames)
        fs::create_directories(dir / (std::string(n) + "dir"));
    // The directory part is relative, so debug images land under the current directory. The
    // folders were created above, before the call.
    fs::path old = fs::current_path();
    fs::current_path(dir);
    std::string msg = errorOf([&] { d.assembleStreamImageUtility("out", true); });
    fs::current_path(old);
    EXPECT_EQ(msg, "<no error>");
    EXPECT_EQ(readBytes((dir / "out/stream_image.bin").string()), builtInImage());
    // With the flag set, the file is named after its input, stream_image_main.bin, and not
    // binary_debug_image_main.bin as in the shared output directory.
    for (const char* n : processorNames)
        EXPECT_EQ(readBytes((dir / (std::string(n) + "dir") / (std::string("stream_image_") + n + ".bin")).string()),
                  d.processors().at(n)->processorImage())
            << n;
}

TEST_F(TempDir, WriteToDiskAndSingleProcessor)
{
    auto d = builtIn();
    const std::string path = (dir / "final.bin").string();
    quiet([&] { d->assembleStreamAndWriteToDisk(path); });
    EXPECT_EQ(readBytes(path), builtInImage());
    // The parent directory "no" is never created, so opening the file fails; unlike the utility,
    // this call does not create directories.
    const std::string bad = (dir / "no" / "x.bin").string();
    EXPECT_EQ(errorOf([&] { quiet([&] { d->assembleStreamAndWriteToDisk(bad); }); }),
              "Can't open " + bad + " to write the stream img.");

    // Processor name from the input file name, lower-cased.
    const std::string src = (dir / "src" / "stream_image_TX1.txt").string();
    writeFile(src, resource("stream_image_tx1.txt"));
    const std::string out = (dir / "tx1.bin").string();
    d->assembleStreamProcessorFile(src, out);
    const Bytes full = builtInImage();
    // Bytes 16384 up to 20480 are the tx1 part of the full image, which shows that a processor
    // assembled alone gives the same bytes.
    EXPECT_EQ(readBytes(out), Bytes(full.begin() + 16384, full.begin() + 20480));

    const std::string msrc = (dir / "src" / "stream_image_main.txt").string();
    writeFile(msrc, resource("stream_image_main.txt"));
    d->assembleStreamProcessorFile(msrc, out);
    EXPECT_EQ(readBytes(out), Bytes(full.begin(), full.begin() + 16384)); // with the final image header

    // The failure to open is wrapped: the outer line names the target, and the original message
    // follows after a newline.
    EXPECT_EQ(errorOf([&] { d->assembleStreamProcessorFile(msrc, bad); }),
              "Error writing to " + bad + "\nCan't open " + bad + " to write the stream img.");
    // The processor name is taken after an underscore, so a name without one is rejected with its
    // own message. "a_rx7.txt" does yield a name, rx7, but no such processor exists and the lookup
    // throws out_of_range.
    EXPECT_EQ(errorOf([&] { d->assembleStreamProcessorFile("nounderscore.txt", out); })
                  .rfind("Unrecognized stream name.", 0),
              0u);
    writeFile((dir / "a_rx7.txt").string(), "");
    EXPECT_THROW(d->assembleStreamProcessorFile((dir / "a_rx7.txt").string(), out), std::out_of_range);
}

TEST_F(TempDir, GenerateInputFiles)
{
    auto d = builtIn();
    fs::path old = fs::current_path();
    fs::current_path(dir);
    // An empty last argument sends the output to the current directory, hence the change of
    // directory around the call.
    std::string msg = errorOf([&] { d->generateAllInputFiles("ignored", "dev", ""); });
    fs::current_path(old);
    ASSERT_EQ(msg, "<no error>");
    // Nothing has been assembled or unpacked on this device, so there are no streams to list and
    // the five files are created empty.
    for (const char* n : processorNames)
        EXPECT_EQ(readFile((dir / "input_txt" / (std::string("dev_") + n + ".txt")).string()), ""); // no streams yet
    EXPECT_EQ(lines(readFile((dir / "top_level.txt").string())),
              (std::vector<std::string>{"ProductID: 7310", "ProfileID: 5", "MajorVersionID: 0", "MinorVersionID: 8",
                                        "MaintVersionID: 5", "BuildVersionID: 0", "Debug: false",
                                        "main dev_main.txt", "tx1 dev_tx1.txt", "tx2 dev_tx2.txt", "rx1 dev_rx1.txt",
                                        "rx2 dev_rx2.txt"}));

    writeFile((dir / "input_txt_file").string(), "x");
    // A regular file is given as the output directory. The base exception type is caught because
    // only the failure matters here, not its class or text.
    EXPECT_NE(errorOf<std::exception>([&] { d->generateAllInputFiles("", "dev", (dir / "input_txt_file").string()); }),
              "<no error>");

    // A single listing: a wrong processor name leaves no empty file behind.
    const std::string single = (dir / "img" / "rx2src.txt").string();
    // The listing goes beside the binary, and "img" does not exist yet, so opening it fails. Once
    // the directory exists the same call succeeds, although x_rx2.bin itself is never written.
    EXPECT_EQ(errorOf([&] { d->generateSingleInputFile((dir / "img" / "x_rx2.bin").string(), "rx2src"); }),
              "Can't open " + single + ".");
    fs::create_directories(dir / "img");
    d->generateSingleInputFile((dir / "img" / "x_rx2.bin").string(), "rx2src");
    EXPECT_EQ(readFile((dir / "img" / "rx2src.txt").string()), "#TemplateVersion: 0.0\n");
    EXPECT_THROW(d->generateSingleInputFile((dir / "img" / "x_rx5.bin").string(), "bad"), std::out_of_range);
    EXPECT_FALSE(fs::exists(dir / "img" / "bad.txt"));
}

TEST_F(TempDir, ProcessorImagesToFiles)
{
    auto d = builtIn();
    quiet([&] { d->assembleStreamImage(); });
    fs::create_directories(dir / "m");
    // Only main gets a directory. The call adds the four missing names to the caller's map, which
    // grows from 1 to 5 entries, and their files go to the current directory.
    std::unordered_map<std::string, std::string> dirs = {{"main", (dir / "m").string()}};
    fs::path old = fs::current_path();
    fs::current_path(dir);
    std::string msg = errorOf([&] { d->writeProcessorsBinaryImageToFile(dirs); });
    fs::current_path(old);
    EXPECT_EQ(msg, "<no error>");
    EXPECT_EQ(dirs.size(), 5u);
    EXPECT_EQ(readBytes((dir / "m" / "stream_image_main.bin").string()), d->processors().at("main")->processorImage());
    EXPECT_EQ(readBytes((dir / "stream_image_rx1.bin").string()), d->processors().at("rx1")->processorImage());

    // The overload taking one directory does not create it, and the error names the main file, the
    // first one it tries to write.
    const std::string bad = (dir / "none").string();
    EXPECT_EQ(errorOf([&] { d->writeProcessorsBinaryImageToFile(bad); }),
              "Can't open " + bad + "/binary_debug_image_main.bin to write the stream img.");
    Bytes some = {1, 2, 3};
    EXPECT_EQ(d->crc32(some), Processor::crc32(some));
}
