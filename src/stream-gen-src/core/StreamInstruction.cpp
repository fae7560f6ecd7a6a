#include "streamgen/StreamInstruction.h"

#include <stdexcept>

#include "core/HexNumber.h"
#include "core/LittleEndian.h"
#include "streamgen/Utils.h"

using Corvane::Utilities::Utils;

namespace Corvane {
namespace StreamGen {

namespace {

std::vector<std::string> tokenize(const std::string& line)
{
    std::vector<std::string> out;
    const char* ws = " \t\r\n\v\f";
    size_t pos = line.find_first_not_of(ws);
    while (pos != std::string::npos) {
        size_t end = line.find_first_of(ws, pos);
        out.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? end : line.find_first_not_of(ws, end);
    }
    return out;
}

struct Encoder {
    const SpiRegNameMap& regs;
    const std::string& line;
    const std::vector<std::string>& tok;

    [[noreturn]] void fail() const { throw std::invalid_argument("Failed to parse instruction: " + line); }

    const std::string& operand(size_t k) const
    {
        if (k >= tok.size())
            fail();
        return tok[k];
    }

    int64_t hex(size_t k) const
    {
        int64_t v = 0;
        if (!detail::readHexPrefix(operand(k), v))
            fail();
        return v;
    }
    uint8_t h8(size_t k) const { return static_cast<uint8_t>(hex(k)); }
    uint16_t h16(size_t k) const { return static_cast<uint16_t>(hex(k)); }
    uint8_t reg(size_t k) const { return StreamInstruction::getProcReg(operand(k)); }
    uint16_t addr(size_t k) const { return SpiRegs::getSpiRegAddr(regs, operand(k)); }
    std::string lower(size_t k) const { return k < tok.size() ? Utils::toLower(tok[k]) : std::string(); }
};

} // namespace

StreamInstruction::StreamInstruction(const SpiRegNameMap& nameToAddress, const std::string& line)
{
    parseInstruction(nameToAddress, line);
}

uint8_t StreamInstruction::getProcReg(const std::string& token)
{
    std::string t = Utils::toLower(token);
    if (t.size() == 2 && t[0] == 'r' && t[1] >= '0' && t[1] <= '7')
        return static_cast<uint8_t>(t[1] - '0');
    throw std::invalid_argument("Could not interpret Stream Processor R0-R7 register: " + token);
}

void StreamInstruction::parseInstruction(const SpiRegNameMap& nameToAddress, const std::string& line)
{
    data_.clear();
    instructionString_ = line;
    std::vector<std::string> tok = tokenize(line);
    if (tok.empty())
        throw std::invalid_argument("Can't parse and create empty Stream Instruction.");
    Encoder e{nameToAddress, line, tok};
    const std::string m = Utils::toLower(tok[0]);
    std::vector<uint8_t> d;
    uint8_t op = 0;

    // Arithmetic and logic forms exist only with R0 as first operand.
    static const struct {
        const char* name;
        uint8_t base;
    } aluForms[] = {{"add", 0x68}, {"sub", 0x70}, {"mul", 0x78}, {"and", 0x80}, {"or", 0x88}, {"xor", 0x90}};
    for (const auto& f : aluForms) {
        if (m == f.name) {
            if (e.lower(1) != "r0")
                e.fail();
            opCode_ = static_cast<uint8_t>(f.base + e.reg(2));
            return;
        }
    }

    static const struct {
        const char* name;
        uint8_t op;
    } checkForms[] = {{"checkeq", 0xC9}, {"checkneq", 0xCA}, {"checklt", 0xCB}, {"checkgt", 0xCC}};
    for (const auto& f : checkForms) {
        if (m == f.name) {
            uint16_t a = e.h16(1), b = e.h16(2);
            put16(d, a);
            put16(d, b);
            opCode_ = f.op;
            data_ = d;
            return;
        }
    }

    if (m == "stream") {
        streamId_ = e.h8(1);
        return;
    } else if (m == "wrad") {
        uint8_t a = e.reg(1), b = e.reg(2);
        op = static_cast<uint8_t>(a * 8 + b);
    } else if (m == "wrd") {
        uint8_t n = e.reg(1);
        d.push_back(e.h8(2));
        op = static_cast<uint8_t>(0x40 + n);
    } else if (m == "wra" || m == "rd") {
        uint8_t n = e.reg(1);
        put16(d, e.addr(2));
        op = static_cast<uint8_t>((m == "wra" ? 0x48 : 0x98) + n);
    } else if (m == "ld") {
        uint8_t n = e.reg(1);
        const std::string& v = e.operand(2);
        bool allHex = true;
        for (char c : v)
            allHex = allHex && detail::isHexDigit(c);
        put16(d, allHex ? e.h16(2) : e.addr(2));
        op = static_cast<uint8_t>(0x50 + n);
    } else if (m == "inc") {
        op = static_cast<uint8_t>(0x58 + e.reg(1));
    } else if (m == "dec") {
        op = static_cast<uint8_t>(0x60 + e.reg(1));
    } else if (m == "r0") {
        size_t src = e.lower(1) == "=" ? 2 : 1;
        op = static_cast<uint8_t>(0xA0 + e.reg(src));
    } else if (m.size() == 2 && m[0] == 'r' && m[1] >= '1' && m[1] <= '7') {
        bool ok = (e.lower(1) == "=" && e.lower(2) == "r0") || e.lower(1) == "r0";
        if (!ok) {
            std::string msg = "Incorrectly formatted command: ";
            for (const auto& t : tok)
                msg += t + " ";
            throw std::invalid_argument(msg);
        }
        op = static_cast<uint8_t>(0xA8 + (m[1] - '0'));
    } else if (m == "loop") {
        op = static_cast<uint8_t>(0xB0 + e.reg(1));
    } else if (m == "loopi") {
        op = static_cast<uint8_t>(0xB8 + (e.hex(1) & 7));
    } else if (m == "wr") {
        uint16_t a = e.addr(1);
        uint8_t v = e.h8(2);
        put16(d, a);
        d.push_back(v);
        op = 0xC0;
    } else if (m == "wrmask" || m == "rdwait") {
        uint16_t a = e.addr(1);
        uint8_t v = e.h8(2), mask = e.h8(3);
        put16(d, a);
        d.push_back(v);
        d.push_back(mask);
        op = m == "wrmask" ? 0xC1 : 0xC2;
    } else if (m == "ldlc") {
        put16(d, e.h16(1));
        op = 0xC3;
    } else if (m == "call" || m == "condcall") {
        d.push_back(e.h8(1));
        op = m == "call" ? 0xC4 : 0xC5;
    } else if (m == "return") {
        op = 0xC6;
    } else if (m == "neg") {
        if (e.lower(1) != "r0")
            e.fail();
        op = 0xC7;
    } else if (m == "shift") {
        d.push_back(e.h8(e.lower(1) == "r0" ? 2 : 1));
        op = 0xC8;
    } else if (m == "wait" || m == "timeout") {
        put16(d, e.h16(1));
        op = m == "wait" ? 0xCD : 0xCE;
    } else if (m == "interrupt") {
        d.push_back(e.h8(1));
        op = 0xCF;
    } else if (m == "semlock") {
        uint8_t a = e.h8(1), b = e.h8(2);
        d.push_back(a);
        d.push_back(b);
        op = 0xD0;
    } else if (m == "semunlock") {
        d.push_back(e.h8(1));
        op = 0xD1;
    } else if (m == "rd0") {
        op = static_cast<uint8_t>(0xD8 + e.reg(1));
    } else {
        e.fail();
    }
    opCode_ = op;
    data_ = d;
}

} // namespace StreamGen
} // namespace Corvane
