/*
 * Checks disassembly in steps of growing size: single instructions, one stream with a hardware
 * loop, a processor image, and image files. Most tests make a round trip, in which bytes are
 * listed as text and the text, assembled again, has to give the same bytes. The small tests use
 * hand-made register maps, the file tests the table of a built-in device. Image files are read
 * back by a separate device, since disassembling adds streams to those a device already has.
 */
#include "DeviceFixture.h"

#include "streamgen/StreamContainer.h"
#include "streamgen/StreamInstruction.h"
#include "streamgen/TalvikSettings.h"

using namespace sgtest;
using namespace Corvane::StreamGen;

namespace {

// Address 0x0600 has two names on purpose: the slice prefix picks between them, so _TX_ lists
// ADDR_SPI_TX1_X and _CORE_ lists ADDR_SPI_CORE_X. The map of names below is the reverse of this
// one and must be changed with it, or listings no longer encode.
const SpiRegAddressMap addresses = {{0x0010, {"ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0"}},
                                    {0x0600, {"ADDR_SPI_TX1_X", "ADDR_SPI_CORE_X"}}};
const SpiRegNameMap names = {{"ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0", 0x0010},
                             {"ADDR_SPI_TX1_X", 0x0600},
                             {"ADDR_SPI_CORE_X", 0x0600}};

// The opcode is read at index 0. cursor enters as the index of the first operand byte and comes
// back as the index behind the last one.
std::string decode(const Bytes& image, uint32_t& cursor, const std::string& slice = "_CORE_")
{
    return StreamInstruction(addresses, image, 0, cursor, slice).instructionString();
}

} // namespace

TEST(Decoder, ListingTable)
{
    // Register numbers are part of the opcode: 0x43 is WRD with 3 in its low three bits, and 0x15
    // carries both 2 and 5. Two-byte operands have the low byte first, so C8 80 is listed as 80C8.
    // Padding depends on the instruction: WR prints the value 5 as 05, RDWAIT as 5.
    const struct {
        Bytes bytes; // opcode, then operand bytes
        std::string text;
    } table[] = {
        {{0x15}, "WRAD R2 R5"},
        {{0x43, 0x0A}, "WRD R3 A"},
        {{0x49, 0x10, 0x00}, "WRA R1 ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0"},
        {{0x52, 0xC8, 0x80}, "LD R2 80C8"},
        {{0x5C}, "INC R4"},
        {{0x66}, "DEC R6"},
        {{0x69}, "ADD R0 R1"},
        {{0x72}, "SUB R0 R2"},
        {{0x7B}, "MUL R0 R3"},
        {{0x84}, "AND R0 R4"},
        {{0x8D}, "OR R0 R5"},
        {{0x96}, "XOR R0 R6"},
        {{0x9F, 0x00, 0x06}, "RD R7 ADDR_SPI_CORE_X"},
        {{0xA5}, "R0 = R5"},
        {{0xAA}, "R2 = R0"},
        {{0xA8}, "R0 = R0"},
        {{0xB3}, "LOOP R3"},
        {{0xB9}, "LOOPI 1"},
        {{0xC0, 0x10, 0x00, 0x05}, "WR ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0 05"},
        {{0xC1, 0x10, 0x00, 0x05, 0x0F}, "WRMASK ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0 05 0F"},
        {{0xC2, 0x10, 0x00, 0x05, 0x0F}, "RDWAIT ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0 5 F"},
        {{0xC3, 0x03, 0x00}, "LDLC 3"},
        {{0xC4, 0x3F}, "CALL 3F"},
        {{0xC5, 0x02}, "CONDCALL 2"},
        {{0xC6}, "RETURN"},
        {{0xC7}, "NEG R0"},
        {{0xC8, 0x01}, "SHIFT R0 1"},
        {{0xC9, 0x34, 0x12, 0xFF, 0x00}, "CHECKEQ 1234 FF"},
        {{0xCA, 0x01, 0x00, 0x02, 0x00}, "CHECKNEQ 1 2"},
        {{0xCB, 0x01, 0x00, 0x02, 0x00}, "CHECKLT 1 2"},
        {{0xCC, 0x01, 0x00, 0x02, 0x00}, "CHECKGT 1 2"},
        {{0xCD, 0x0F, 0x00}, "WAIT 0F"},
        {{0xCE, 0x0F, 0x00}, "TIMEOUT F"},
        {{0xCF, 0x07}, "INTERRUPT 07"},
        {{0xD0, 0x01, 0x0A}, "SEMLOCK 1 A"},
        {{0xD1, 0x03}, "SEMUNLOCK 03"},
        {{0xDB}, "RD0 R3"},
    };
    for (const auto& row : table) {
        uint32_t cursor = 1;
        StreamInstruction in(addresses, row.bytes, 0, cursor, "_CORE_");
        EXPECT_EQ(in.instructionString(), row.text);
        EXPECT_EQ(in.opCode(), row.bytes[0]);
        EXPECT_EQ(in.data(), Bytes(row.bytes.begin() + 1, row.bytes.end())) << row.text;
        // The cursor must stop exactly at the end. One byte too few or too many would shift the
        // operands of every later instruction in a stream.
        EXPECT_EQ(cursor, row.bytes.size()) << row.text;
        // Every listing encodes back to the same bytes, but 0xA8 (listed as R0 = R0).
        if (row.bytes[0] == 0xA8)
            continue;
        StreamInstruction again(names, row.text);
        EXPECT_EQ(again.opCode(), row.bytes[0]) << row.text;
        EXPECT_EQ(again.data(), in.data()) << row.text;
    }
    uint32_t cursor = 1;
    // The same address as in the RD row of the table, now resolved with the _TX_ prefix.
    EXPECT_EQ(decode({0x49, 0x00, 0x06}, cursor, "_TX_"), "WRA R1 ADDR_SPI_TX1_X");
}

TEST(Decoder, Errors)
{
    for (uint8_t op : {0xD2, 0xD7, 0xE0, 0xFF}) {
        uint32_t cursor = 1;
        EXPECT_EQ(errorOf([&] { decode({op}, cursor); }),
                  "Cannot disasemble: unknown opcode: 0x" + Corvane::Utilities::Utils::toStringHex(op, 0, true));
    }
    uint32_t cursor = 1;
    EXPECT_EQ(errorOf([&] { decode({0xC0, 0x00, 0x40, 0x01}, cursor); }),
              "SPI address 0x4000 not found in SPI Reg Dictionary");
    // Operands past the end of the bytes are refused, not read.
    for (const Bytes& b : {Bytes{0xC0, 0x10, 0x00}, Bytes{0xC9}, Bytes{0x43}}) {
        // WR lacks its value byte, CHECKEQ its four operand bytes and WRD its only one. The
        // message is left open; what counts is that an invalid_argument is thrown.
        cursor = 1;
        EXPECT_NE(errorOf([&] { decode(b, cursor); }), "<no error>");
    }
    cursor = 0;
    // Here the opcode index itself lies past the end of the one-byte vector.
    EXPECT_NE(errorOf([&] { StreamInstruction(addresses, Bytes{0xC6}, 1, cursor, ""); }), "<no error>");
}

TEST(Disassembly, StreamWithAHardwareLoop)
{
    // LDLC 3, WR (3 bytes), LOOP R0, WRD R1 7, RETURN: three copies of the body after the LOOP.
    StreamContainer built(names, {"STREAM 1F", "LDLC 3", "WR ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0 0A", "LOOP R0",
                                  "WRD R1 7", "RETURN"});
    // Opcodes and operands are kept in separate memories. They are joined here as in an image, and
    // dataStart marks where the operands begin.
    Bytes image = built.instructionMem();
    const uint32_t dataStart = static_cast<uint32_t>(image.size());
    Bytes dm = built.dataMem();
    image.insert(image.end(), dm.begin(), dm.end());
    // LDLC takes 2 data bytes and the four copies of the 3 bytes of WR take 12, which puts the
    // operand of WRD at index 14.
    ASSERT_EQ(dm.at(2 + 12), 0x07); // WRD's operand 9 bytes after the end of WR's

    StreamContainer s;
    // To find the operand of WRD, the disassembler has to use the 3 from LDLC and step over the 9
    // bytes of repeated loop body. Without that it would read 10, the low address byte of the
    // second copy, in place of 07.
    s.disassemble(addresses, 0x1F, image, 0, dataStart, "_CORE_");
    EXPECT_EQ(s.toString(), "STREAM 1F\nLDLC 3\nWR ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0 0A\nLOOP R0\nWRD R1 7\n"
                            "RETURN\n\n");
    EXPECT_EQ(s.instructionMem(), built.instructionMem());
    // After disassembly the loop body is held once: 2 + 3 + 1 bytes, followed by two zero bytes of
    // padding.
    EXPECT_EQ(s.dataMem(), (Bytes{0x03, 0x00, 0x10, 0x00, 0x0A, 0x07, 0, 0}));

    // A loop instruction without an LDLC before it.
    Bytes bad = {0xB0, 0xC6, 0, 0};
    StreamContainer t;
    EXPECT_NE(errorOf([&] { t.disassemble(addresses, 0, bad, 0, 4, ""); }), "<no error>");
}

TEST(Disassembly, ProcessorImage)
{
    // Stream 5 comes before stream 0 in the source, to show that placement follows the source
    // while the listing is ordered by stream id.
    Processor p(0x200, 0x1000, 0, 8, 0, "_CORE_", "x");
    std::stringstream src("STREAM 5\nCALL 1\nRETURN\nSTREAM 0\nWR ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0 1\nRETURN\n");
    p.assembleStreamProcessorFile(src, names, std::make_shared<TalvikSettings>(), {});
    Processor q(0x200, 0x1000, 0, 8, 0, "_CORE_", "x");
    // The 16-byte header and the jump table, 8 entries of 8 bytes, end at index 80, where stream 5
    // starts. Its two opcodes take up four bytes, so stream 0 follows at 84. Addresses are the
    // base 0x1000 plus the index, which gives 1050 and 1054 in hex.
    std::string out = quiet([&] { q.disassembleStreamImageFile(p.processorImage(), addresses, 0); });
    EXPECT_EQ(out, "Stream binary base Address: 1000\nJump Table Address: 1010\nNumber of Streams in Jump Table: 8\n"
                   "Image Size: 512 bytes\n"
                   "StreamId: 0 Stream Inst addr: 1054 Index: 84\n"
                   "StreamId: 5 Stream Inst addr: 1050 Index: 80\n");
    EXPECT_EQ(q.toString(), "STREAM 0\nWR ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0 01\nRETURN\n\n"
                            "STREAM 5\nCALL 1\nRETURN\n\n");

    // One byte less than the header needs.
    EXPECT_EQ(errorOf([&] { q.disassembleStreamImageFile(Bytes(15, 0), addresses, 0); }),
              "Stream binary image is not the correct size (can not read file header)");
    // Jump-table entries outside the bytes, or pointing outside them.
    Bytes img = p.processorImage();
    // 40 bytes leave the header and three of the eight jump-table entries.
    Bytes cut(img.begin(), img.begin() + 40);
    EXPECT_NE(errorOf([&] { quiet([&] { q.disassembleStreamImageFile(cut, addresses, 0); }); }), "<no error>");
    Bytes wild = img;
    // Byte 16 is the first one behind the header, so this changes the jump-table entry of stream
    // 0.
    wild[16] = 0xFF;
    wild[17] = 0xFF;
    EXPECT_NE(errorOf([&] { quiet([&] { q.disassembleStreamImageFile(wild, addresses, 0); }); }), "<no error>");
}

TEST_F(TempDir, FinalImageRoundTrip)
{
    auto d = builtIn();
    Bytes img;
    quiet([&] { img = d->assembleStreamImage(); });
    const std::string path = (dir / "stream_image.bin").string();
    writeBytes(path, img);

    // A second device does the reading, so nothing left over from assembly can help it.
    auto r = builtIn();
    std::string out = quiet([&] { r->disassembleFinalImageFile(path); });
    EXPECT_NE(out.find("main processor disassembly information: \n"), std::string::npos);
    EXPECT_NE(out.find("rx2 processor disassembly information: \n"), std::string::npos);
    for (const char* n : processorNames)
        EXPECT_EQ(r->processors().at(n)->procStreams().size(), 64u) << n;

    // Listings and a description, in the layout a device reads, assemble to the same bytes.
    const fs::path top = dir / "asm" / "talvik" / "c0" / "top_level";
    r->generateAllInputFiles("", "dev", top.string());
    // A device on disk also needs the register table, which lies one level above top_level and is
    // copied in here.
    writeFile((dir / "asm" / "talvik" / "c0" / "spi_talvik_c0.tv").string(), resource("spi_talvik_c0.tv"));
    Talvik again("c0", (top / "top_level.txt").string());
    Bytes img2;
    quiet([&] { img2 = again.assembleStreamImage(); });
    EXPECT_EQ(img2, img);

    // A second run lists every stream twice.
    quiet([&] { r->disassembleFinalImageFile(path); });
    EXPECT_EQ(r->processors().at("tx1")->procStreams().size(), 128u);
}

TEST_F(TempDir, SingleImageRoundTrip)
{
    // The part of the file name behind the underscore selects the processor, here tx1. The image
    // and the regenerated listing keep that ending for the same reason.
    const std::string src = (dir / "src_tx1.txt").string();
    writeFile(src, "STREAM 2\r\nLDLC 2\r\nWR 3F37 01\r\nWRMASK 3F37 02 03\r\nLOOPI 0\r\nWAIT $Delay_1us$\r\n"
                   "RETURN\r\nSTREAM 3F\r\nRETURN\r\n");
    auto d = builtIn();
    const std::string img = (dir / "img_tx1.bin").string();
    d->assembleStreamProcessorFile(src, img);
    ASSERT_EQ(readBytes(img).size(), 4096u);

    auto r = builtIn();
    std::string out = quiet([&] { r->disassembleSingleImageFile(img); });
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(out.rfind("Processor name: tx1\n", 0), 0u);
    // The listing is written next to the image, with .txt added to the given name.
    r->generateSingleInputFile(img, "re_tx1");
    const std::string listing = readFile((dir / "re_tx1.txt").string());
    EXPECT_EQ(listing.rfind("#TemplateVersion: 0.0\nSTREAM 2\nLDLC 2\n", 0), 0u) << listing;
    const std::string again = (dir / "again_tx1.bin").string();
    builtIn()->assembleStreamProcessorFile((dir / "re_tx1.txt").string(), again);
    EXPECT_EQ(readBytes(again), readBytes(img));

    // main: the file carries the final image header, which is skipped.
    const std::string msrc = (dir / "x_main.txt").string();
    writeFile(msrc, "STREAM 0\nCALL 1\nRETURN\n");
    const std::string mimg = (dir / "img_main.bin").string();
    d->assembleStreamProcessorFile(msrc, mimg);
    ASSERT_EQ(readBytes(mimg).size(), 16384u);
    auto m = builtIn();
    // The 16 bytes in front of main's own data must be skipped, or its header and jump table would
    // be read from the wrong place.
    quiet([&] { m->disassembleSingleImageFile(mimg); });
    EXPECT_EQ(m->processors().at("main")->toString(), "STREAM 0\nCALL 1\nRETURN\n\n");
}

TEST_F(TempDir, DisassemblyFileErrors)
{
    auto d = builtIn();
    Bytes img;
    quiet([&] { img = d->assembleStreamImage(); });
    const std::string path = (dir / "long.bin").string();
    // One byte more than the 32768 of the final image is enough for the file to be refused.
    img.push_back(0);
    writeBytes(path, img);
    std::string out;
    std::string msg;
    // quiet returns the output only if its function doesn't throw, so the error is caught inside
    // and its text handed out through msg.
    out = quiet([&] { msg = errorOf([&] { d->disassembleFinalImageFile(path); }); });
    EXPECT_NE(msg.find("not the correct size"), std::string::npos) << msg;
    EXPECT_EQ(out, ""); // fails before the header is read
    EXPECT_EQ(errorOf([&] { d->disassembleFinalImageFile(path + "x"); }), "Can open binary image: " + path + "x");

    // Only the beginning is compared, because the message may go on after this line.
    EXPECT_EQ(errorOf([&] { d->disassembleSingleImageFile("nounderscore.bin"); })
                  .rfind("Unrecognized stream name. Ensure the file format for single processor assembly is: "
                         "[identifier]_[stream name].txt\n",
                         0),
              0u);
    const std::string missing = (dir / "img_tx1.bin").string();
    EXPECT_EQ(errorOf([&] { d->disassembleSingleImageFile(missing); }), "Can disassemble image : " + missing);
    // The file exists and is as long as a header, so what fails is the name: there is no processor
    // tx9.
    writeBytes((dir / "img_tx9.bin").string(), Bytes(16, 0));
    EXPECT_THROW(d->disassembleSingleImageFile((dir / "img_tx9.bin").string()), std::out_of_range);
}
