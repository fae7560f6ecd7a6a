/*
 * Checks how stream source text becomes a binary image, byte for byte. The image holds an optional
 * prefix, a 16-byte header, a jump table with 8 bytes per possible stream, the instruction
 * memories, the data memories, 0xFF fill and a CRC in the last four bytes. Most checks assemble a
 * short source through one helper, then read words back at computed offsets and compare the CRC
 * with a separate implementation. Failing sources must leave the image and the processed flag as
 * they were.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "streamgen/Processor.h"
#include "streamgen/TalvikSettings.h"

using namespace Corvane::StreamGen;
using Bytes = std::vector<uint8_t>;

namespace {

// With an empty map, the sources here have to give SPI addresses as hex numbers, since a name
// could not be looked up.
const SpiRegNameMap regs;

// Plain MSB-first CRC-32, polynomial 0x04C11DB7, initial 0, no reflection, no
// final XOR: a second way to the value the image carries.
uint32_t referenceCrc(const uint8_t* p, size_t n)
{
    uint32_t crc = 0;
    for (size_t k = 0; k < n; ++k) {
        // The byte enters at the top of the register because its highest bit is processed first.
        crc ^= uint32_t(p[k]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Using at() makes an offset past the end throw, so a short image fails the test instead of being
// read out of bounds.
uint32_t le32(const Bytes& b, size_t at)
{
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
           uint32_t(b.at(at + 3)) << 24;
}

void assemble(Processor& p, const std::string& source, Bytes prefix = {})
{
    std::stringstream in(source);
    p.assembleStreamProcessorFile(in, regs, std::make_shared<TalvikSettings>(), prefix);
}

Processor tx1() { return Processor(0x1000, 0x20040000, 0, 64, 0x4000, "_TX_", "stream_image_tx1.txt"); }

// Stream 0 has two opcodes and three data bytes, so both of its memories need zero padding to
// reach four bytes. Stream 3 has four opcodes and needs none there.
const char* const twoStreams = "STREAM 0\nWR 3F37 01\nRETURN\n"
                               "STREAM 3\nLDLC 1\nWRD R0 5\nLOOPI 0\nRETURN\n";

void expectValidCrc(const Bytes& img)
{
    ASSERT_GE(img.size(), 4u);
    uint32_t stored = le32(img, img.size() - 4);
    EXPECT_EQ(referenceCrc(img.data(), img.size() - 4), stored);
    // The CRC field is zeroed rather than cut off because Processor::crc32 expects four bytes in
    // its place at the end.
    Bytes zeroed = img;
    std::fill(zeroed.end() - 4, zeroed.end(), 0);
    EXPECT_EQ(Processor::crc32(zeroed), stored);
}

} // namespace

TEST(Processor, CrcCheckValues)
{
    Bytes msg = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Processor::crc32(msg), 0xCCBD34E2u);
    EXPECT_EQ(referenceCrc(msg.data(), msg.size()), 0x89A1897Fu);
    // On the bare nine bytes the two functions differ. With four zero bytes appended,
    // Processor::crc32 gives the value the reference gives without them.
    msg.insert(msg.end(), 4, 0);
    EXPECT_EQ(Processor::crc32(msg), 0x89A1897Fu);
}

TEST(Processor, ImageLayout)
{
    Processor p = tx1();
    EXPECT_EQ(p.processorImage(), Bytes(0x1000, 0xFF));
    EXPECT_FALSE(p.processed());
    assemble(p, twoStreams);
    EXPECT_TRUE(p.processed());
    const Bytes img = p.processorImage();
    ASSERT_EQ(img.size(), 0x1000u);

    // header
    EXPECT_EQ(le32(img, 0), 0x20040000u);
    EXPECT_EQ(le32(img, 4), 0x20040010u);
    EXPECT_EQ(p.jumpTableAddr(), 0x20040010u);
    EXPECT_EQ(img[8], 64);
    EXPECT_EQ(img[9], 0);
    EXPECT_EQ(img[10], 0x00);
    EXPECT_EQ(img[11], 0x10);
    EXPECT_EQ(le32(img, 12), 0u);

    // jump table: M = base + 16 + 8 * 64
    const uint32_t M = 0x20040000u + 528;
    // Streams are packed in the order they occur, without gaps for unused ids: the instructions of
    // 0 and 3 lie at M and M + 4, and their data at M + 8 and M + 12. An unused id has two zero
    // addresses.
    for (uint32_t id = 0; id < 64; ++id) {
        uint32_t instr = le32(img, 16 + 8 * id), data = le32(img, 20 + 8 * id);
        if (id == 0) {
            EXPECT_EQ(instr, M);
            EXPECT_EQ(data, M + 8);
        } else if (id == 3) {
            EXPECT_EQ(instr, M + 4);
            EXPECT_EQ(data, M + 12);
        } else {
            EXPECT_EQ(instr, 0u) << id;
            EXPECT_EQ(data, 0u) << id;
        }
    }
    // instruction memories, then data memories
    EXPECT_EQ(Bytes(img.begin() + 528, img.begin() + 544),
              (Bytes{0xC0, 0xC6, 0, 0, 0xC3, 0x40, 0xB8, 0xC6, 0x37, 0x3F, 0x01, 0, 0x01, 0x00, 0x05, 0x05}));
    EXPECT_EQ(Bytes(img.begin() + 544, img.end() - 4), Bytes(0x1000 - 4 - 544, 0xFF));
    expectValidCrc(img);
}

TEST(Processor, EmptySourceAndPrefix)
{
    Processor p = tx1();
    // Text ahead of a STREAM line raises no error and adds nothing to the image, which still gets
    // its header, a zero jump table and a CRC.
    assemble(p, "no streams here\n");
    Bytes img = p.processorImage();
    EXPECT_EQ(Bytes(img.begin() + 16, img.begin() + 528), Bytes(512, 0));
    EXPECT_EQ(Bytes(img.begin() + 528, img.end() - 4), Bytes(3564, 0xFF));
    expectValidCrc(img);

    Processor main(0x4000, 0x20044000, 0, 64, 0, "_CORE_", "stream_image_main.txt");
    Bytes prefix(40);
    for (size_t k = 0; k < prefix.size(); ++k)
        prefix[k] = static_cast<uint8_t>(k + 1);
    assemble(main, "STREAM 0\nRETURN\n", prefix);
    img = main.processorImage();
    ASSERT_EQ(img.size(), 0x4000u);
    EXPECT_EQ(Bytes(img.begin(), img.begin() + 40), prefix);
    // The header moves behind the 40 prefix bytes but still names the start of the whole image as
    // its base. Addresses count from there, so the jump table is at 40 + 16 = 56 and the first
    // stream at 56 + 512 = 568.
    EXPECT_EQ(le32(img, 40), 0x20044000u);
    EXPECT_EQ(le32(img, 44), 0x20044000u + 56);
    EXPECT_EQ(le32(img, 56), 0x20044000u + 568);
    EXPECT_EQ(img[568], 0xC6);
    expectValidCrc(img); // covers the prefix as well
}

TEST(Processor, DuplicateIdsTheLaterWins)
{
    Processor p = tx1();
    // Both streams are stored, and only the table entry is replaced. The first RETURN fills four
    // bytes at 528 and has no data, so the second stream's instructions start at 528 + 4 and its
    // data at 528 + 8.
    assemble(p, "STREAM 1\nRETURN\nSTREAM 1\nCALL 2\nRETURN\n");
    Bytes img = p.processorImage();
    EXPECT_EQ(le32(img, 16 + 8), 0x20040000u + 528 + 4);
    EXPECT_EQ(le32(img, 20 + 8), 0x20040000u + 528 + 8);
}

TEST(Processor, StreamIdOutOfRange)
{
    Processor p = tx1();
    try {
        // Hexadecimal 40 is 64, one above the highest id of a 64-stream processor.
        assemble(p, "STREAM 40\nRETURN\n");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "In one of the _TX_ processors, stream 64 is out of range. Only 64 streams allowed.");
    }
    EXPECT_EQ(p.processorImage(), Bytes(0x1000, 0xFF));
    EXPECT_FALSE(p.processed());
}

TEST(Processor, SpaceCheck)
{
    const char* src = "STREAM 0\nWR 3F37 01\nRETURN\n"; // 4 bytes of each memory
    // header 16 + table 8 + 4 + 4 + CRC 4 = 36: exactly enough
    Processor exact(36, 0x100, 0, 1, 0, "_RX_", "x");
    assemble(exact, src);
    Bytes img = exact.processorImage();
    ASSERT_EQ(img.size(), 36u);
    EXPECT_EQ(Bytes(img.begin() + 24, img.begin() + 32), (Bytes{0xC0, 0xC6, 0, 0, 0x37, 0x3F, 0x01, 0}));
    expectValidCrc(img);

    // Header and table take 24 of the 32 bytes, leaving 8, while the two memories and the CRC need
    // 4 + 4 + 4 = 12.
    Processor small(32, 0x100, 0, 1, 0, "_RX_", "x");
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(assemble(small, src), std::out_of_range);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "ERROR : NOT ENOUGH SPACE LEFT IN IMAGE TO HOLD STREAMS INFO \n\n"
                   "Bytes Remaining = 8\nBytes Needed = 12\n");
    EXPECT_EQ(small.processorImage(), Bytes(32, 0xFF));
    EXPECT_FALSE(small.processed());

    // Here 16 - 24 is negative, and in unsigned arithmetic it would wrap to a huge remainder that
    // seems to fit, yet the call has to throw.
    Processor tiny(16, 0x100, 0, 1, 0, "_RX_", "x"); // header and table alone do not fit
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(assemble(tiny, "STREAM 0\nRETURN\n"), std::out_of_range);
    ::testing::internal::GetCapturedStdout();
}

TEST(Processor, RegenerateAndFileErrors)
{
    Processor p = tx1();
    assemble(p, twoStreams);
    p.sizeInBytes(0x800);
    EXPECT_EQ(p.processorImage().size(), 0x1000u); // the setter does not resize
    // Regenerating builds a blank image of the new size but keeps the parsed streams.
    p.regenerate();
    EXPECT_EQ(p.processorImage(), Bytes(0x800, 0xFF));
    EXPECT_EQ(p.procStreams().size(), 2u);
    try {
        p.assembleStreamProcessorFile("/no/such/file.txt", regs, std::make_shared<TalvikSettings>(), {});
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Can't open stream file for /no/such/file.txt!");
    }
}
