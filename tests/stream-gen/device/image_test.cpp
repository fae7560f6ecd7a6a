/*
 * Checks the assembled stream image down to its bytes: 32768 by default, split into one 16384-byte
 * processor image followed by four of 4096, with a 40-byte final header at the very start. Devices
 * are built from built-in or on-disk resources, assemble() yields the bytes, and the tests inspect
 * them, compare them with another assembly, or write them to a file for unpackFinalImageHeader.
 * Resource edits come before the device is constructed, so that it is built on the changed files.
 */
#include "DeviceFixture.h"

#include "streamgen/TalvikSettings.h"

using namespace sgtest;
using namespace Corvane::StreamGen;

namespace {

// Each start is the sum of the sizes before it, for example 16384 + 4096 = 20480. One index is
// used for these arrays and processorNames, so their order must agree.
const size_t offsets[] = {0, 16384, 20480, 24576, 28672};
const size_t sizes[] = {16384, 4096, 4096, 4096, 4096};
const uint32_t bases[] = {0x20044000, 0x20040000, 0x20040000, 0x20040000, 0x20040000};

Bytes assemble(Device& d)
{
    Bytes img;
    quiet([&] { img = d.assembleStreamImage(); });
    return img;
}

} // namespace

TEST(FinalImage, BuiltInDefaultImage)
{
    auto d = builtIn();
    const Bytes img = assemble(*d);
    ASSERT_EQ(img.size(), 32768u);
    EXPECT_TRUE(d->allProcessorsProcessed());

    // Multi-byte fields are little-endian: 8E 1C is 0x1C8E, or 7310. Bytes 8 to 11 hold version
    // 0.8.5.0. From byte 12 come five pairs of 16-bit size and offset, such as 0x4000 at 0 and
    // then 0x1000 at 0x4000.
    const Bytes header = {0x8E, 0x1C, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x08, 0x05, 0x00, 0x00, 0x40,
                          0x00, 0x00, 0x00, 0x10, 0x00, 0x40, 0x00, 0x10, 0x00, 0x50, 0x00, 0x10, 0x00, 0x60,
                          0x00, 0x10, 0x00, 0x70, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Bytes(img.begin(), img.begin() + 40), header);
    EXPECT_EQ(d->packageFinalImageHeader(), header);

    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(processorNames[k]);
        const Bytes p(img.begin() + offsets[k], img.begin() + offsets[k] + sizes[k]);
        EXPECT_EQ(p, d->processors().at(processorNames[k])->processorImage());
        const size_t h = k == 0 ? 40 : 0; // processor header after the final image header
        EXPECT_EQ(le32(p, h), bases[k]);
        // The stream table starts right after the 16-byte processor header. For the first image
        // this is 0x20044000 + 16 + 40 = 0x20044038.
        EXPECT_EQ(le32(p, h + 4), bases[k] + 16 + h);
        EXPECT_EQ(p[h + 8], 64);
        EXPECT_EQ(size_t(p[h + 10] | p[h + 11] << 8), sizes[k]);
        // an independent CRC over everything but the stored CRC
        EXPECT_EQ(referenceCrc(p.data(), p.size() - 4), le32(p, p.size() - 4));
        // The table has 64 entries of 8 bytes, 512 in all, so no instruction address may lie below
        // its end. With h = 0 that is 0x20040000 + 528 = 0x20040210.
        const uint32_t first = bases[k] + h + 16 + 512;
        for (int id = 0; id < 64; ++id) {
            const uint32_t instr = le32(p, h + 16 + 8 * id), data = le32(p, h + 20 + 8 * id);
            EXPECT_NE(instr, 0u) << id;
            EXPECT_NE(data, 0u) << id;
            EXPECT_GE(instr, first) << id;
            EXPECT_LT(data, bases[k] + sizes[k]) << id;
        }
    }
}

TEST(FinalImage, RepeatedAssemblyGivesTheSameImage)
{
    auto d = builtIn();
    const Bytes first = assemble(*d);
    // The second run on one device would differ if the first left state behind; the fresh device
    // rules out differences between instances.
    EXPECT_EQ(assemble(*d), first);
    EXPECT_EQ(assemble(*builtIn()), first);
}

TEST(FinalImage, SettingsChangeOnlyTheirProcessors)
{
    const Bytes base = assemble(*builtIn());
    auto d = builtIn();
    auto own = std::make_shared<TalvikSettings>();
    own->pll1LockWait(0x8123);
    auto mine = d->createStreamSettings();
    *mine = *own;
    d->streamSettings(mine);
    const Bytes changed = assemble(*d);
    ASSERT_EQ(changed.size(), base.size());
    // The header carries ids, version and layout, none of which depend on a setting value, so it
    // must stay equal while the image as a whole differs.
    EXPECT_EQ(Bytes(changed.begin(), changed.begin() + 40), Bytes(base.begin(), base.begin() + 40));
    EXPECT_NE(changed, base);
}

TEST_F(TempDir, DiskResourcesGiveTheBuiltInImage)
{
    const Bytes memory = assemble(*builtIn());
    Talvik disk("c0", resourceTree());
    EXPECT_EQ(assemble(disk), memory);
    // Switching the source on a device that has already assembled from disk must not disturb the
    // result.
    disk.useEmbedded(true);
    EXPECT_EQ(assemble(disk), memory);
}

TEST_F(TempDir, AssemblyErrorNamesTheProcessor)
{
    const std::string top = resourceTree();
    // The lines end in CRLF, yet the expected message shows no carriage return after the
    // instruction, so line endings must be stripped before the text is reported.
    writeFile((dir / "asm/talvik/c0/top_level/input_txt/stream_image_tx2.txt").string(),
              "STREAM 0\r\nWRX 1 2\r\nRETURN\r\n");
    Talvik d("c0", top);
    EXPECT_EQ(errorOf([&] { assemble(d); }),
              "Failed to parse instruction: WRX 1 2 InstructionLocation - Input filename: tx2");

    // Stream numbers are read as hexadecimal: 40 means 64, one past the last valid stream, 63.
    writeFile((dir / "asm/talvik/c0/top_level/input_txt/stream_image_tx2.txt").string(), "STREAM 40\nRETURN\n");
    Talvik d2("c0", top);
    EXPECT_EQ(errorOf([&] { assemble(d2); }),
              "In one of the _TX_ processors, stream 64 is out of range. Only 64 streams allowed. "
              "InstructionLocation - Input filename: tx2");

    // A size error passes unchanged.
    std::string t = resource("top_level.txt");
    // The 24 characters replaced are the whole original entry. A size of 600 leaves only 72 bytes
    // after the 528 of header and table, too few for the streams and the CRC.
    t.replace(t.find("tx1 stream_image_tx1.txt"), 24, "tx1 stream_image_tx1.txt size=600");
    Talvik d3("c0", resourceTree(t));
    EXPECT_EQ(errorOf<std::out_of_range>([&] { assemble(d3); }),
              "Stream image size is too small to fit all streams in ARM memory");
}

TEST_F(TempDir, UnpackFinalImageHeader)
{
    auto d = builtIn();
    Bytes img = assemble(*d);
    const Bytes original = img;
    const std::string path = (dir / "img.bin").string();
    writeBytes(path, img);
    int pos = 0;
    std::string out = quiet([&] { pos = d->unpackFinalImageHeader(path); });
    EXPECT_EQ(pos, 40);
    EXPECT_EQ(out, "Product id: 7310\nProfile id: 5\nMajor.Minor.Maint.Build: 0.8.5.0\n");
    EXPECT_EQ(d->getDeviceVersion(), "0.8.5.0");

    img[4] = 0x1F;  // profile id, printed in hexadecimal
    // The build number is split: its low byte is at 11 and its high byte at 32, so 2 and 1 give
    // 0x0102 = 258.
    img[11] = 2;    // build 258
    img[32] = 1;
    writeBytes(path, img);
    out = quiet([&] { d->unpackFinalImageHeader(path); });
    EXPECT_EQ(out, "Product id: 7310\nProfile id: 1F\nMajor.Minor.Maint.Build: 0.8.5.258\n");
    EXPECT_EQ(d->topLevelInfo()->buildVersionId(), 258);

    // Only the first size shrinks, to 0x2000, while the next offset still says 0x4000, so the
    // layout entries no longer agree.
    img[12] = 0x00;
    img[13] = 0x20; // main size 8192
    writeBytes(path, img);
    EXPECT_EQ(errorOf([&] { quiet([&] { d->unpackFinalImageHeader(path); }); }),
              "Invalid stream size or offset in .bin input file for: main");
    // Twenty bytes is half a header, so reading has to fail before all entries are available.
    writeBytes(path, Bytes(original.begin(), original.begin() + 20));
    EXPECT_NE(errorOf([&] { quiet([&] { d->unpackFinalImageHeader(path); }); }).find("Can unpack binary image: "),
              std::string::npos);
    EXPECT_EQ(errorOf([&] { d->unpackFinalImageHeader(path + "x"); }), "Can unpack binary image: " + path + "x");
}

TEST_F(TempDir, ImageWithAnEnlargedProcessorReadsBack)
{
    std::string t = resource("top_level.txt");
    t.replace(t.find("main stream_image_main.txt"), 26, "main stream_image_main.txt size=20480");
    Talvik d("c0", resourceTree(t));
    const Bytes img = assemble(d);
    ASSERT_EQ(img.size(), 20480u + 4 * 4096);
    // header offsets are running sums; the configured offsets stay
    const Bytes entries = {0x00, 0x50, 0x00, 0x00, 0x00, 0x10, 0x00, 0x50, 0x00, 0x10,
                           0x00, 0x60, 0x00, 0x10, 0x00, 0x70, 0x00, 0x10, 0x00, 0x80};
    EXPECT_EQ(Bytes(img.begin() + 12, img.begin() + 32), entries);
    // The packed header puts tx1 at 0x5000, after the enlarged main image, but the processor
    // object keeps its configured 0x4000. Code that locates data in a resized image must use the
    // header.
    EXPECT_EQ(d.processors().at("tx1")->binaryImageOffset(), 0x4000);
    const std::string path = (dir / "big.bin").string();
    writeBytes(path, img);
    int pos = 0;
    quiet([&] { pos = d.unpackFinalImageHeader(path); });
    EXPECT_EQ(pos, 40);
}
