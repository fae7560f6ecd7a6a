/*
 * Assembles small stream sources and compares the resulting instruction and operand bytes with
 * hand-worked values. Some tests build a StreamContainer straight from a list of lines; the others
 * send text through a Processor, which also handles comments, switch tokens, conditional sections
 * and the room in the image. Instructions and operands lie in two separate memories, each padded
 * with zeros to a multiple of four bytes. A loop is laid out by repeating the operand bytes of its
 * body, which is why loop counts decide the data size.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

#include "streamgen/Processor.h"
#include "streamgen/StreamContainer.h"
#include "streamgen/TalvikSettings.h"

using namespace Corvane::StreamGen;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

namespace {

const SpiRegNameMap regs = {{"ADDR_SPI_TX1_CORE_TX_QEC_REGISTERS_TX_TXQEC_RDATA0", 0x0600}};

// Catches invalid_argument alone. The out_of_range raised for a full image would escape from here,
// so the image size test uses throws instead.
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "<no error>";
}

// Reads a whole source into streams with default settings.
std::vector<Processor::StreamPtr> read(const std::string& source,
                                       std::shared_ptr<StreamSettings> settings = std::make_shared<TalvikSettings>())
{
    // A new Processor for each call keeps streams of one source out of the next. The size 0x1000
    // is the 4096 bytes that the limits in LoopsStayWithinTheImage are worked out from.
    Processor p(0x1000, 0x20040000, 0, 64, 0x4000, "_TX_", "stream_image_tx1.txt");
    std::stringstream in(source);
    p.assembleStreamProcessorFile(in, regs, settings, {});
    return p.procStreams();
}

} // namespace

TEST(StreamContainer, HardwareLoopExample)
{
    // LDLC 3 stores its count as 03 00, low byte first. WR stores 37 3F 01, and LOOPI adds three
    // more copies of these 3 bytes, so the body is there four times. That makes 2 + 12 = 14 bytes,
    // padded to 16.
    StreamContainer s(regs, {"STREAM 5", "LDLC 3", "WR 3F37 01", "LOOPI 0", "RETURN"});
    EXPECT_EQ(s.streamId(), 5);
    EXPECT_EQ(s.instructionMem(), (Bytes{0xC3, 0xC0, 0xB8, 0xC6}));
    EXPECT_EQ(s.dataMem(), (Bytes{0x03, 0x00, 0x37, 0x3F, 0x01, 0x37, 0x3F, 0x01, 0x37, 0x3F, 0x01, 0x37, 0x3F, 0x01,
                                  0x00, 0x00}));
    // The STREAM line supplies the id and is not counted as an instruction, so index 3 is RETURN
    // and index 4 is the first one out of range.
    EXPECT_EQ(s.instructions().size(), 4u);
    EXPECT_EQ(s.instructionMem(3), 0xC6);
    EXPECT_EQ(errorOf([&] { s.instruction(4); }), "No such instruction");
    EXPECT_EQ(errorOf([&] { s.instructionMem(4); }), "No such instruction");

    // Each scan adds the body size again: only the first gives body x count.
    LoopInfo loop(3, 1);
    EXPECT_EQ(loop.loopedDataMemNumBytes(s), 9);
    EXPECT_EQ(loop.numDataBytes(), 3);
    // The stored body size has grown from 3 to 6, and 6 x 3 is 18. Whoever needs the true size has
    // to scan a fresh LoopInfo once.
    EXPECT_EQ(loop.loopedDataMemNumBytes(s), 18);
}

TEST(StreamContainer, LoopBodiesAndPadding)
{
    StreamContainer empty(regs, {"STREAM 0", "RETURN"});
    // A lone RETURN has no operands, and an empty data memory gets no padding, as zero is already
    // a multiple of four.
    EXPECT_EQ(empty.instructionMem(), (Bytes{0xC6, 0, 0, 0}));
    EXPECT_TRUE(empty.dataMem().empty());

    StreamContainer five(regs, {"STREAM 1", "WRD R0 1", "CALL 2", "SEMLOCK 1 2", "INTERRUPT 3", "RETURN"});
    EXPECT_EQ(five.instructionMem().size(), 8u);
    EXPECT_EQ(five.dataMem(), (Bytes{0x01, 0x02, 0x01, 0x02, 0x03, 0, 0, 0}));

    // Lower-case ldlc, a register loop, count 0 and a second LDLC that replaces the first.
    StreamContainer loops(regs, {"STREAM 2", "ldlc 2", "WRD R1 AA", "INC R1", "loop r1", "LDLC 0", "WRD R2 BB",
                                 "LOOPI 1", "WRD R3 CC", "RETURN"});
    EXPECT_EQ(loops.instructionMem(), (Bytes{0xC3, 0x41, 0x59, 0xB1, 0xC3, 0x42, 0xB9, 0x43, 0xC6, 0, 0, 0}));
    // The first loop gives 02 00, AA and two more AA; INC has no operand bytes. The second gives
    // 00 00 and a single BB, because count 0 adds no copies. With CC that is 9 bytes, padded to
    // 12.
    EXPECT_EQ(loops.dataMem(), (Bytes{0x02, 0x00, 0xAA, 0xAA, 0xAA, 0x00, 0x00, 0xBB, 0xCC, 0, 0, 0}));
}

TEST(StreamContainer, LoopErrors)
{
    // An LDLC that no loop instruction follows lays out nothing; a body scan over it fails.
    StreamContainer open(regs, {"STREAM 1", "LDLC 2", "WRD R0 1", "RETURN"});
    EXPECT_EQ(open.dataMem(), (Bytes{0x02, 0x00, 0x01, 0x00}));
    LoopInfo loop(2, 1);
    EXPECT_EQ(errorOf([&] { loop.loopedDataMemNumBytes(open); }),
              "Error: Reached last instruction with LDLC but no LOOP or LOOPI command");
    std::string noLdlc = errorOf([] { StreamContainer(regs, {"STREAM 1", "WRD R0 1", "LOOPI 0", "RETURN"}); });
    // Only the presence of the missing instruction's name and of the offending line is required,
    // which leaves the wording of the message free.
    EXPECT_NE(noLdlc.find("LDLC"), std::string::npos) << noLdlc;
    EXPECT_NE(noLdlc.find("LOOPI 0"), std::string::npos) << noLdlc;
}

TEST(StreamReader, BlocksCommentsAndStrayLines)
{
    auto streams = read("junk before any block\r\n"
                        "RETURN\r\n"                       // outside a block: ignored
                        "STREAM 1 # first try\r\n"
                        "WR 3F37 01\r\n"
                        "STREAM 2\r\n"                     // restarts: stream 1 is lost
                        "  WR ADDR_SPI_TX1_CORE_TX_QEC_REGISTERS_TX_TXQEC_RDATA0 02 # comment\r\n"
                        "\r\n"
                        "# a whole-line comment\r\n"
                        "return\r\n"
                        "RETURN\r\n"                       // second RETURN: ignored
                        "x\r\n"
                        "STREAM 3\r\n"
                        "WR 3F37 03\r\n");                 // no RETURN: discarded
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]->streamId(), 2);
    EXPECT_EQ(streams[0]->instructionMem(), (Bytes{0xC0, 0xC6, 0, 0}));
    // The register name resolves to 0x0600, stored low byte first as 00 06, followed by the value
    // 02.
    EXPECT_EQ(streams[0]->dataMem(), (Bytes{0x00, 0x06, 0x02, 0}));
}

TEST(StreamReader, SwitchTokensDecideLines)
{
    const std::string src = "STREAM 0\n$IfTx1IntLo$ CALL 1\n$IfNoTx1IntLo$ CALL 2\nRETURN\n";
    auto off = read(src);
    ASSERT_EQ(off.size(), 1u);
    // The switch is off by default, so just the line with the negated token survives. Had both
    // lines been kept, the data would start with 01 02.
    EXPECT_EQ(off[0]->dataMem(), (Bytes{0x02, 0, 0, 0}));
    auto on = std::make_shared<TalvikSettings>();
    on->tx1IntLo(true);
    auto streams = read(src, on);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]->dataMem(), (Bytes{0x01, 0, 0, 0}));
    EXPECT_EQ(streams[0]->instructionMem(), (Bytes{0xC4, 0xC6, 0, 0}));
}

TEST(StreamReader, ConditionalSections)
{
    // The branch after %ifdef is dropped and the one after %Else kept, so CALL 2 alone leaves an
    // operand. The indented %ifdef at the end does not open a section; if it did, the missing
    // %endif would be an error.
    auto streams = read("STREAM 4\n"
                        "%ifdef SOME_MACRO\n"
                        "CALL 1\n"
                        "RETURN\n"   // dropped with its branch
                        "%ifdef X\n" // no nesting: an ordinary, dropped line
                        "%Else\n"
                        "CALL 2\n"
                        "%endif\n"
                        "%ifdef\n"   // no macro name: undefined
                        "CALL 3\n"
                        "%ENDIF\n"
                        "RETURN\n"
                        "%else\n"    // outside a section, outside a block: ignored
                        "  %ifdef Y\n");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]->streamId(), 4);
    EXPECT_EQ(streams[0]->dataMem(), (Bytes{0x02, 0, 0, 0}));
}

TEST(StreamReader, Errors)
{
    // Blank lines count towards the reported line number, and the complete first stream does not
    // save the source from being refused.
    EXPECT_EQ(errorOf([] { read("STREAM 1\nRETURN\n\n%ifdef A\nSTREAM 2\nRETURN\n"); }),
              "Could not find %endif for %ifdef on line: 4");
    // An indented %ifdef is no directive, so inside a block it is parsed as an instruction and
    // fails there. A stray %endif fails in the same way.
    EXPECT_EQ(errorOf([] { read("STREAM 1\n  %ifdef A\nRETURN\n"); }), "Failed to parse instruction: %ifdef A");
    EXPECT_EQ(errorOf([] { read("STREAM 1\n%endif\nRETURN\n"); }), "Failed to parse instruction: %endif");
}

namespace {

// A stream whose loop lays out the 3 operand bytes of its body count more times.
std::string loopStream(int id, int count)
{
    std::ostringstream s;
    // The id is written before std::hex takes effect and so stays decimal. The count must be
    // hexadecimal because LDLC reads its operand that way: 1185 is written as 4a1.
    s << "STREAM " << id << "\nLDLC " << std::hex << count << "\nWR 3F37 01\nLOOPI 0\nRETURN\n";
    return s.str();
}

// True only if both the type and the exact message match. A call that does not throw gives false,
// and an exception of another type escapes and fails the test.
template <class E> bool throws(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return std::string(e.what()) == "Stream image size is too small to fit all streams in ARM memory";
    }
    return false;
}

} // namespace

TEST(StreamContainer, LoopsStayWithinTheImage)
{
    // tx1: 4096 bytes less header 16, jump table 512 and CRC 4 leave 3564 for
    // the streams. One loop stream takes 4 + (5 + 3 count, padded to 4) bytes.
    struct Case {
        // One loop count for each stream; the position in the list becomes the stream id.
        std::vector<int> counts;
        bool fits;
    } cases[] = {
        {{1185}, true},      // 4 + 3560: exactly the room
        {{1186}, false},     // 4 + 3564
        {{590, 591}, true},  // 1780 + 1784: the second takes what the first left
        {{591, 591}, false}, // 1784 + 1784
    };
    // Padding makes the limit sharp. Count 1185 needs 5 + 3555 = 3560 data bytes, already a
    // multiple of four. Count 1186 needs 3563, padded to 3564, and with the 4 instruction bytes
    // that is 3568, 4 bytes over the room.
    for (const Case& c : cases) {
        std::string src;
        for (size_t k = 0; k < c.counts.size(); ++k)
            src += loopStream(int(k), c.counts[k]);
        if (c.fits) {
            auto streams = read(src);
            ASSERT_EQ(streams.size(), c.counts.size());
            EXPECT_EQ(streams.back()->dataMem().size() % 4, 0u);
        } else {
            // The error has to come while the source is being read, since read does nothing after
            // assembly but fetch the streams.
            EXPECT_TRUE(throws<std::out_of_range>([&] { read(src); })) << c.counts.size() << " " << c.counts[0];
        }
    }
}
