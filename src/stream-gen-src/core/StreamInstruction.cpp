/*
 * Encodes one line of stream source as an opcode and at most four operand bytes. encode splits the
 * line into tokens, looks up the first as a mnemonic and lets its operand form decide how the
 * others are read through Encoder. Both constructors and parseInstruction store the text first,
 * since encode works on instructionString_ and its tokens are views into it. Input that doesn't
 * fit throws invalid_argument.
 */
#include "streamgen/StreamInstruction.h"

#include <stdexcept>
#include <string_view>

#include "core/HexNumber.h"
#include "core/Mnemonics.h"

namespace Corvane {
namespace StreamGen {

namespace {

using detail::OperandForm;

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Calls take(token) for each maximal run of characters other than white space
// while take returns true.
template <class Take> void forEachToken(std::string_view line, Take take)
{
    const size_t n = line.size();
    for (size_t pos = 0;;) {
        while (pos < n && isWhiteSpace(line[pos]))
            ++pos;
        if (pos == n)
            return;
        const size_t start = pos;
        while (pos < n && !isWhiteSpace(line[pos]))
            ++pos;
        if (!take(line.substr(start, pos - start)))
            return;
    }
}

// The first tokens of a line, as views into it; no form reads more than four.
struct Tokens {
    static constexpr size_t kept = 4;
    std::string_view at[kept];
    size_t count = 0;

    explicit Tokens(std::string_view line)
    {
        forEachToken(line, [this](std::string_view t) {
            // Stopping at four keeps the index inside the array; later tokens on the line are
            // ignored.
            at[count++] = t;
            return count < kept;
        });
    }
};

// Every token of the line, each followed by one space.
std::string spacedTokens(std::string_view line)
{
    std::string out;
    forEachToken(line, [&out](std::string_view t) {
        out.append(t);
        out += ' ';
        return true;
    });
    return out;
}

// Whether token, folded to lower case, is the lower-case text.
bool isLower(std::string_view token, std::string_view text)
{
    if (token.size() != text.size())
        return false;
    for (size_t k = 0; k < token.size(); ++k) {
        const char c = token[k];
        // Folds just A to Z; text is compared unchanged, so it must be in lower case already.
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != text[k])
            return false;
    }
    return true;
}

// Takes an r or R and one digit from 0 to 7: R3 gives 3, while R8 and R07 throw.
uint8_t procReg(std::string_view token)
{
    if (token.size() == 2 && (token[0] == 'r' || token[0] == 'R') && token[1] >= '0' && token[1] <= '7')
        return static_cast<uint8_t>(token[1] - '0');
    throw std::invalid_argument("Could not interpret Stream Processor R0-R7 register: " + std::string(token));
}

// Operand bytes of one instruction: at most four.
struct Operands {
    uint8_t bytes[4];
    size_t size = 0;
    // There is no bounds check, so a form must put no more than four bytes.
    void put8(uint8_t b) { bytes[size++] = b; }
    // Low byte first: 0x1234 is stored as 34 12.
    void put16(uint16_t w)
    {
        put8(static_cast<uint8_t>(w & 0xFF));
        put8(static_cast<uint8_t>(w >> 8));
    }
};

// Reads operands by token number, 0 being the mnemonic. It holds references, one of them to a
// local of encode, so it must not outlive that call.
struct Encoder {
    const SpiRegNameMap& regs;
    const std::string& line;
    const Tokens& tok;

    [[noreturn]] void fail() const { throw std::invalid_argument("Failed to parse instruction: " + line); }

    std::string_view operand(size_t k) const
    {
        if (k >= tok.count)
            fail();
        return tok.at[k];
    }

    int64_t hex(size_t k) const
    {
        int64_t v = 0;
        if (!detail::readHexPrefix(operand(k), v))
            fail();
        return v;
    }
    // Larger values lose their upper bits: 1FF becomes FF.
    uint8_t h8(size_t k) const { return static_cast<uint8_t>(hex(k)); }
    uint16_t h16(size_t k) const { return static_cast<uint16_t>(hex(k)); }
    uint8_t reg(size_t k) const { return procReg(operand(k)); }
    uint16_t addr(size_t k) const { return SpiRegs::getSpiRegAddr(regs, operand(k)); }
    // An absent token counts as empty.
    bool is(size_t k, std::string_view lower) const { return k < tok.count && isLower(tok.at[k], lower); }
};

} // namespace

StreamInstruction::StreamInstruction(const SpiRegNameMap& nameToAddress, const std::string& line)
    : instructionString_(line)
{
    encode(nameToAddress);
}

StreamInstruction::StreamInstruction(const SpiRegNameMap& nameToAddress, std::string&& line)
    : instructionString_(std::move(line))
{
    encode(nameToAddress);
}

uint8_t StreamInstruction::getProcReg(const std::string& token) { return procReg(token); }

void StreamInstruction::parseInstruction(const SpiRegNameMap& nameToAddress, const std::string& line)
{
    // The stream form leaves encode without touching data_, so old bytes have to go here.
    data_.clear();
    instructionString_ = line;
    encode(nameToAddress);
}

void StreamInstruction::encode(const SpiRegNameMap& nameToAddress)
{
    const std::string& line = instructionString_;
    const Tokens tok(line);
    if (tok.count == 0)
        throw std::invalid_argument("Can't parse and create empty Stream Instruction.");
    const Encoder e{nameToAddress, line, tok};
    const detail::Mnemonic* m = detail::findMnemonic(tok.at[0]);
    if (m == nullptr)
        e.fail();
    Operands d;
    uint8_t op = m->opCode;
    switch (m->form) {
    case OperandForm::StreamId:
        // Leaves before opCode_ and data_ are written: a stream line has an id but no code.
        streamId_ = e.h8(1);
        return;
    case OperandForm::RegisterPair: {
        const uint8_t a = e.reg(1), b = e.reg(2);
        // Made of the two registers alone, without the opcode from the table: R2 and R3 give 2 * 8
        // + 3 = 19.
        op = static_cast<uint8_t>(a * 8 + b);
        break;
    }
    case OperandForm::RegByte: {
        // The register is added to the opcode from the table, so R5 gives m->opCode + 5. Locals
        // here and below fix the order of reading, and with it which bad operand is reported
        // first.
        const uint8_t n = e.reg(1);
        d.put8(e.h8(2));
        op = static_cast<uint8_t>(op + n);
        break;
    }
    case OperandForm::RegAddress: {
        const uint8_t n = e.reg(1);
        d.put16(e.addr(2));
        op = static_cast<uint8_t>(op + n);
        break;
    }
    case OperandForm::RegLoadValue: {
        const uint8_t n = e.reg(1);
        // A token of hex digits alone is a number here, even if a register has that name: BAD
        // loads 0x0BAD. The RegAddress form, by contrast, tries the name first.
        bool allHex = true;
        for (char c : e.operand(2))
            allHex = allHex && detail::isHexDigit(c);
        d.put16(allHex ? e.h16(2) : e.addr(2));
        op = static_cast<uint8_t>(op + n);
        break;
    }
    case OperandForm::Reg:
        op = static_cast<uint8_t>(op + e.reg(1));
        break;
    case OperandForm::R0Reg:
        if (!e.is(1, "r0"))
            e.fail();
        op = static_cast<uint8_t>(op + e.reg(2));
        break;
    case OperandForm::CopyFromReg:
        // The equals sign is optional: "= R3" and "R3" give the same opcode.
        op = static_cast<uint8_t>(op + e.reg(e.is(1, "=") ? 2 : 1));
        break;
    case OperandForm::CopyToReg:
        if (!((e.is(1, "=") && e.is(2, "r0")) || e.is(1, "r0")))
            throw std::invalid_argument("Incorrectly formatted command: " + spacedTokens(line));
        break;
    case OperandForm::LoopImmediate:
        // Three bits go into the opcode: 9 & 7 = 1, so 9 encodes like 1.
        op = static_cast<uint8_t>(op + (e.hex(1) & 7));
        break;
    case OperandForm::AddressByte: {
        const uint16_t a = e.addr(1);
        const uint8_t v = e.h8(2);
        d.put16(a);
        d.put8(v);
        break;
    }
    case OperandForm::AddressByteMask: {
        const uint16_t a = e.addr(1);
        const uint8_t v = e.h8(2), mask = e.h8(3);
        // Address 0123, value 0F and mask FF are stored as 23 01 0F FF.
        d.put16(a);
        d.put8(v);
        d.put8(mask);
        break;
    }
    case OperandForm::Word:
        d.put16(e.h16(1));
        break;
    case OperandForm::Byte:
        d.put8(e.h8(1));
        break;
    case OperandForm::NoOperand:
        break;
    case OperandForm::R0Only:
        if (!e.is(1, "r0"))
            e.fail();
        break;
    case OperandForm::Shift:
        // An r0 before the amount may be left out.
        d.put8(e.h8(e.is(1, "r0") ? 2 : 1));
        break;
    case OperandForm::WordPair: {
        const uint16_t a = e.h16(1), b = e.h16(2);
        d.put16(a);
        d.put16(b);
        break;
    }
    case OperandForm::BytePair: {
        const uint8_t a = e.h8(1), b = e.h8(2);
        d.put8(a);
        d.put8(b);
        break;
    }
    }
    // Written last, so that an operand error leaves the old opcode in place.
    opCode_ = op;
    data_.assign(d.bytes, d.bytes + d.size);
}

} // namespace StreamGen
} // namespace Corvane
