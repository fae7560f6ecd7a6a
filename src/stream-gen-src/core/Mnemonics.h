#ifndef STREAMGEN_CORE_MNEMONICS_H
#define STREAMGEN_CORE_MNEMONICS_H

// The stream source mnemonics: how each one's operands are read, and the
// opcode byte its register numbers are added to.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Corvane {
namespace StreamGen {
namespace detail {

enum class OperandForm : uint8_t {
    StreamId,        // h8 into the stream id, no opcode
    RegisterPair,    // Ra Rb: a * 8 + b
    RegByte,         // Rn h8
    RegAddress,      // Rn addr
    RegLoadValue,    // Rn, then h16 when all hex digits, else addr
    Reg,             // Rn
    R0Reg,           // R0 Rn: no such form with another first operand
    CopyFromReg,     // R0 [=] Rn
    CopyToReg,       // Rk [=] R0
    LoopImmediate,   // value modulo 8 into the opcode
    AddressByte,     // addr h8
    AddressByteMask, // addr h8 h8
    Word,            // h16
    Byte,            // h8
    NoOperand,
    R0Only,          // R0
    Shift,           // [R0] h8
    WordPair,        // h16 h16
    BytePair,        // h8 h8
};

struct Mnemonic {
    std::string_view name; // lower case
    OperandForm form;
    uint8_t opCode;
};

// Sorted by name, for a binary search.
inline constexpr Mnemonic mnemonics[] = {
    {"add", OperandForm::R0Reg, 0x68},
    {"and", OperandForm::R0Reg, 0x80},
    {"call", OperandForm::Byte, 0xC4},
    {"checkeq", OperandForm::WordPair, 0xC9},
    {"checkgt", OperandForm::WordPair, 0xCC},
    {"checklt", OperandForm::WordPair, 0xCB},
    {"checkneq", OperandForm::WordPair, 0xCA},
    {"condcall", OperandForm::Byte, 0xC5},
    {"dec", OperandForm::Reg, 0x60},
    {"inc", OperandForm::Reg, 0x58},
    {"interrupt", OperandForm::Byte, 0xCF},
    {"ld", OperandForm::RegLoadValue, 0x50},
    {"ldlc", OperandForm::Word, 0xC3},
    {"loop", OperandForm::Reg, 0xB0},
    {"loopi", OperandForm::LoopImmediate, 0xB8},
    {"mul", OperandForm::R0Reg, 0x78},
    {"neg", OperandForm::R0Only, 0xC7},
    {"or", OperandForm::R0Reg, 0x88},
    {"r0", OperandForm::CopyFromReg, 0xA0},
    {"r1", OperandForm::CopyToReg, 0xA9},
    {"r2", OperandForm::CopyToReg, 0xAA},
    {"r3", OperandForm::CopyToReg, 0xAB},
    {"r4", OperandForm::CopyToReg, 0xAC},
    {"r5", OperandForm::CopyToReg, 0xAD},
    {"r6", OperandForm::CopyToReg, 0xAE},
    {"r7", OperandForm::CopyToReg, 0xAF},
    {"rd", OperandForm::RegAddress, 0x98},
    {"rd0", OperandForm::Reg, 0xD8},
    {"rdwait", OperandForm::AddressByteMask, 0xC2},
    {"return", OperandForm::NoOperand, 0xC6},
    {"semlock", OperandForm::BytePair, 0xD0},
    {"semunlock", OperandForm::Byte, 0xD1},
    {"shift", OperandForm::Shift, 0xC8},
    {"stream", OperandForm::StreamId, 0x00},
    {"sub", OperandForm::R0Reg, 0x70},
    {"timeout", OperandForm::Word, 0xCE},
    {"wait", OperandForm::Word, 0xCD},
    {"wr", OperandForm::AddressByte, 0xC0},
    {"wra", OperandForm::RegAddress, 0x48},
    {"wrad", OperandForm::RegisterPair, 0x00},
    {"wrd", OperandForm::RegByte, 0x40},
    {"wrmask", OperandForm::AddressByteMask, 0xC1},
    {"xor", OperandForm::R0Reg, 0x90},
};

inline constexpr size_t longestMnemonic = 9;

constexpr bool mnemonicsSorted()
{
    for (size_t k = 1; k < sizeof mnemonics / sizeof mnemonics[0]; ++k)
        if (!(mnemonics[k - 1].name < mnemonics[k].name))
            return false;
    for (const Mnemonic& m : mnemonics)
        if (m.name.size() > longestMnemonic)
            return false;
    return true;
}
static_assert(mnemonicsSorted(), "the mnemonic table must stay sorted by name");

// The row of a first token in any case, or null for an unknown mnemonic.
const Mnemonic* findMnemonic(std::string_view token);

} // namespace detail
} // namespace StreamGen
} // namespace Corvane

#endif
