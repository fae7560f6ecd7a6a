/*
 * Checks the stream instruction parser from source text to opcode, operand bytes and stream id,
 * and pins the exact text of its errors. Tables of lines are run through a newly constructed
 * StreamInstruction per row, with one SPI name map shared between the tests. Many opcodes are a
 * base value plus register numbers in the low bits, while other operands follow as separate bytes,
 * low byte first. Further tests cover parsing a second line into the same object, mnemonic
 * matching and white space. Failures are expected as std::invalid_argument, so an exception of an
 * unrelated type would escape the handlers and fail the test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "streamgen/StreamInstruction.h"

using namespace Corvane::StreamGen;
using Bytes = std::vector<uint8_t>;

namespace {

// The address 0x3F37 has two different non-zero bytes, so operands stored high byte first would
// show up as 3F 37 instead of 37 3F.
const SpiRegNameMap regs = {{"ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0", 0x0010},
                            {"ADDR_SPI_RX2_ADC_LP_VCOADC_DIG_CORRGEN_CTRL", 0x3F37}};

// The expected data leaves out the opcode, which is compared on its own. An empty list means the
// line must yield no operand bytes.
struct Encoded {
    std::string line;
    uint8_t op;
    Bytes data;
};

} // namespace

TEST(StreamInstruction, OpcodeTable)
{
    // Register operands are folded into the opcode: WRAD R2 R5 gives 2 * 8 + 5 = 0x15, and INC R4
    // gives 0x58 + 4 = 0x5C. Numbers are hexadecimal, with or without 0x, and are cut to the
    // operand's width: WRD keeps FF of 1FF, and WAIT keeps 2345 of 12345, stored as 45 23. LOOPI
    // places the low three bits of its count in the opcode, so 9 gives 0xB8 + 1. In 12G, the
    // digits before the G are used.
    const Encoded table[] = {
        {"WRAD R0 R0", 0x00, {}},
        {"WRAD R2 R5", 0x15, {}},
        {"wrad r7 r7", 0x3F, {}},
        {"WRD R3 1FF", 0x43, {0xFF}},
        {"WRA R1 ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0", 0x49, {0x10, 0x00}},
        {"WRA R7 3F37", 0x4F, {0x37, 0x3F}},
        {"LD R1 80C8", 0x51, {0xC8, 0x80}},
        {"LD R2 ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0", 0x52, {0x10, 0x00}},
        {"LD R0 0x10", 0x50, {0x10, 0x00}},
        {"INC R4", 0x5C, {}},
        {"DEC R6", 0x66, {}},
        {"ADD R0 R1", 0x69, {}},
        {"SUB R0 R2", 0x72, {}},
        {"MUL R0 R3", 0x7B, {}},
        {"AND R0 R4", 0x84, {}},
        {"OR R0 R5", 0x8D, {}},
        {"xor r0 r1", 0x91, {}},
        {"RD R5 ADDR_SPI_RX2_ADC_LP_VCOADC_DIG_CORRGEN_CTRL", 0x9D, {0x37, 0x3F}},
        {"R0 = R5", 0xA5, {}},
        {"R0 R5", 0xA5, {}},
        {"R0 = R0", 0xA0, {}},
        {"R2 = R0", 0xAA, {}},
        {"R2 R0", 0xAA, {}},
        {"r7 = r0", 0xAF, {}},
        {"LOOP R3", 0xB3, {}},
        {"LOOPI 9", 0xB9, {}},
        {"LOOPI 0", 0xB8, {}},
        {"WR ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0 1ff", 0xC0, {0x10, 0x00, 0xFF}},
        {"WR 3F37 05", 0xC0, {0x37, 0x3F, 0x05}},
        {"WRMASK 3F37 05 0F", 0xC1, {0x37, 0x3F, 0x05, 0x0F}},
        {"RDWAIT ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0 01 01", 0xC2, {0x10, 0x00, 0x01, 0x01}},
        {"LDLC 3", 0xC3, {0x03, 0x00}},
        {"CALL 3F", 0xC4, {0x3F}},
        {"CONDCALL 02", 0xC5, {0x02}},
        {"RETURN", 0xC6, {}},
        {"RETURN now", 0xC6, {}},
        {"NEG R0", 0xC7, {}},
        {"SHIFT 01", 0xC8, {0x01}},
        {"SHIFT R0 01", 0xC8, {0x01}},
        {"CHECKEQ 1234 00FF", 0xC9, {0x34, 0x12, 0xFF, 0x00}},
        {"CHECKNEQ 1 2", 0xCA, {0x01, 0x00, 0x02, 0x00}},
        {"CHECKLT 1234 00FF", 0xCB, {0x34, 0x12, 0xFF, 0x00}},
        {"CHECKGT FFFF 0", 0xCC, {0xFF, 0xFF, 0x00, 0x00}},
        {"WAIT 12345", 0xCD, {0x45, 0x23}},
        {"WAIT 82EE", 0xCD, {0xEE, 0x82}},
        {"TIMEOUT -1", 0xCE, {0xFF, 0xFF}},
        {"INTERRUPT 7", 0xCF, {0x07}},
        {"SEMLOCK 1 2", 0xD0, {0x01, 0x02}},
        {"SEMUNLOCK 3", 0xD1, {0x03}},
        {"RD0 R2", 0xDA, {}},
        {"Wr\t3F37   12G", 0xC0, {0x37, 0x3F, 0x12}},
    };
    for (const auto& row : table) {
        // A new object per row prevents a value left over from an earlier line from hiding a field
        // that was not set.
        StreamInstruction in(regs, row.line);
        EXPECT_EQ(in.opCode(), row.op) << row.line;
        EXPECT_EQ(in.data(), row.data) << row.line;
        EXPECT_EQ(in.instructionString(), row.line);
        EXPECT_EQ(in.streamId(), 0) << row.line;
    }
}

TEST(StreamInstruction, StreamLineSetsOnlyTheId)
{
    // The id is hexadecimal like the other numbers: 3F is 3 * 16 + 15 = 63.
    StreamInstruction in(regs, "STREAM 3F");
    EXPECT_EQ(in.streamId(), 63);
    EXPECT_EQ(in.opCode(), 0);
    EXPECT_TRUE(in.data().empty());
    // Re-parsing keeps the fields the new line does not set.
    in.parseInstruction(regs, "WR 3F37 1");
    EXPECT_EQ(in.streamId(), 63);
    EXPECT_EQ(in.opCode(), 0xC0);
    // A STREAM line has no opcode, so 0xC0 from the WR line stays, but the operand bytes are
    // dropped. Data therefore belongs to the last line parsed, while id and opcode can stem from
    // earlier ones.
    in.parseInstruction(regs, "STREAM 1");
    EXPECT_EQ(in.opCode(), 0xC0);
    EXPECT_TRUE(in.data().empty());
}

TEST(StreamInstruction, Errors)
{
    // An unknown mnemonic and a missing or unreadable number both echo the whole line, whereas a
    // bad register or SPI name is reported by itself.
    const std::string parse = "Failed to parse instruction: ";
    const std::string reg = "Could not interpret Stream Processor R0-R7 register: ";
    const std::string spi = "SPI Register name NOT_A_REG was not found in SPI Address look up table";
    // A register move needs R0 on one side, so R2 = R1 is refused. Its message is rebuilt from the
    // tokens with one space after each, hence the trailing space and the lost tab. FFFFFFFFF and
    // 100000000 do not fit in 32 bits and are errors, unlike 12345, which is merely cut. BAD_NAME
    // and ADDR_TYPO begin with hex digits but must be looked up as names, not read as the numbers
    // BAD and ADD.
    const struct {
        std::string line, message;
    } table[] = {
        {"", "Can't parse and create empty Stream Instruction."},
        {" \t ", "Can't parse and create empty Stream Instruction."},
        {"WRX 3F37 1", parse + "WRX 3F37 1"},
        {"XOR R1 R0", parse + "XOR R1 R0"},
        {"ADD R0,R1", parse + "ADD R0,R1"},
        {"NEG R1", parse + "NEG R1"},
        {"R8 = R0", parse + "R8 = R0"},
        {"STREAM zz", parse + "STREAM zz"},
        {"LDLC G", parse + "LDLC G"},
        {"LOOPI x", parse + "LOOPI x"},
        {"CHECKEQ 1 q", parse + "CHECKEQ 1 q"},
        {"LD R1 FFFFFFFFF", parse + "LD R1 FFFFFFFFF"},
        {"WAIT 100000000", parse + "WAIT 100000000"},
        // too few operands
        {"WR", parse + "WR"},
        {"WR 3F37", parse + "WR 3F37"},
        {"SHIFT R0", parse + "SHIFT R0"},
        {"R0", parse + "R0"},
        {"ADD R0", parse + "ADD R0"},
        {"WRMASK 3F37 1", parse + "WRMASK 3F37 1"},
        {"STREAM", parse + "STREAM"},
        {"WRD R9 01", reg + "R9"},
        {"INC x", reg + "x"},
        {"R0 = R8", reg + "R8"},
        {"R2 = R1", "Incorrectly formatted command: R2 = R1 "},
        {"R3", "Incorrectly formatted command: R3 "},
        {"R2 = R1 and two more", "Incorrectly formatted command: R2 = R1 and two more "},
        {"r4\tr1  \v x", "Incorrectly formatted command: r4 r1 x "},
        {"WR NOT_A_REG 01", spi},
        {"LD R1 NOT_A_REG", "SPI Register name NOT_A_REG was not found in SPI Address look up table"},
        {"WR BAD_NAME 01", "SPI Register name BAD_NAME was not found in SPI Address look up table"},
        {"WR ADDR_TYPO 01", "SPI Register name ADDR_TYPO was not found in SPI Address look up table"},
    };
    for (const auto& row : table) {
        try {
            StreamInstruction in(regs, row.line);
            // ADD_FAILURE does not leave the function, so the rows after a failing one are still
            // checked.
            ADD_FAILURE() << "no error for: " << row.line;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), row.message) << row.line;
        }
    }
}

TEST(StreamInstruction, MnemonicsMatchAsWholeWordsInAnyCase)
{
    // RD0 must be told apart from RD, whose name it extends: rD0 r2 gives 0xD8 + 2 = 0xDA, while
    // RD counts up from 0x98.
    const Encoded known[] = {
        {"ReTuRn", 0xC6, {}},
        {"InTeRrUpT 7", 0xCF, {0x07}},
        {"SEMUNLOCK 3", 0xD1, {0x03}},
        {"checkGT 1 2", 0xCC, {0x01, 0x00, 0x02, 0x00}},
        {"Add r0 R7", 0x6F, {}},
        {"rD0 r2", 0xDA, {}},
        {"LoopI 9", 0xB9, {}},
    };
    for (const auto& row : known) {
        StreamInstruction in(regs, row.line);
        EXPECT_EQ(in.opCode(), row.op) << row.line;
        EXPECT_EQ(in.data(), row.data) << row.line;
    }
    // Prefixes, extensions and neighbours of table names are no mnemonics.
    for (const char* line : {"W 1", "R 1", "WRX 1", "RETURNS", "chec 1 2", "checke 1 2", "checkeqq 1 2", "semunloc 1",
                             "interrup 1", "interrupts 1", "semunlocks 1", "ldl 1", "rd00 r1", "wradd r1 r2", "a",
                             "zzz", "r0r0", "\xC3\x89 1", "@wr 3F37 1"}) {
        // The bytes of \xC3\x89 lie outside ASCII and are negative where char is signed, so they
        // must not be used directly as a table index or passed to the ctype functions.
        try {
            StreamInstruction in(regs, line);
            ADD_FAILURE() << "no error for: " << line;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Failed to parse instruction: ") + line);
        }
    }
}

TEST(StreamInstruction, AnyWhiteSpaceSeparatesAndSurplusTokensAreIgnored)
{
    // Tokens are read only as far as the instruction needs them: CHECKEQ stops after two numbers,
    // and R0 = R3 = R4 stops after the second register, giving 0xA0 + 3.
    const Encoded table[] = {
        {"WR\v3F37\f05\r", 0xC0, {0x37, 0x3F, 0x05}},
        {"\t RD\tR1\t\t3F37 \n", 0x99, {0x37, 0x3F}},
        {"WRMASK 3F37 05 0F and then some more", 0xC1, {0x37, 0x3F, 0x05, 0x0F}},
        {"CHECKEQ 1 2 3 4 5 6", 0xC9, {0x01, 0x00, 0x02, 0x00}},
        {"R0 = R3 = R4", 0xA3, {}},
    };
    for (const auto& row : table) {
        const std::string line = row.line;
        // The temporary string is destroyed at the end of this statement, so the instruction must
        // hold its own copy for the comparison of the text below.
        StreamInstruction in(regs, std::string(line));
        EXPECT_EQ(in.opCode(), row.op) << row.line;
        EXPECT_EQ(in.data(), row.data) << row.line;
        EXPECT_EQ(in.instructionString(), line);
    }
}

TEST(StreamInstruction, GetProcReg)
{
    EXPECT_EQ(StreamInstruction::getProcReg("r0"), 0);
    EXPECT_EQ(StreamInstruction::getProcReg("R7"), 7);
    // A register name has a single digit, so R07 is refused although its number would be in range.
    EXPECT_THROW(StreamInstruction::getProcReg("R07"), std::invalid_argument);
}
