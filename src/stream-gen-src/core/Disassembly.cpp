/*
 * Decodes a binary stream image back into readable stream source. The processor reads the file
 * header and jump table, turns each entry's two addresses into image indexes and hands them to a
 * new container, which decodes one instruction after another. Opcodes and operands lie in separate
 * areas, so two cursors move through the image: one opcode byte per instruction, and as many
 * operand bytes as that opcode takes. Reads outside the image and unknown opcodes throw
 * std::invalid_argument, and streams decoded before the failure stay in the processor.
 */
#include <iostream>
#include <stdexcept>

#include "streamgen/Processor.h"
#include "streamgen/StreamContainer.h"
#include "streamgen/StreamInstruction.h"
#include "streamgen/Utils.h"

using Corvane::Utilities::Utils;

namespace Corvane {
namespace StreamGen {

namespace {

[[noreturn]] void shortImage(const std::string& what)
{
    throw std::invalid_argument("Stream binary image is inconsistent: " + what + " lies outside the image");
}

std::string hex(uint32_t v) { return Utils::toStringHex(v, 0, true); }
std::string hex2(uint32_t v) { return Utils::toStringHex(v, 2, true); }

// Bytes 78 56 34 12 give 0x12345678. The check also guards the jump table, whose length comes from
// the image itself.
uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    if (at + 4 > b.size())
        shortImage("a header field");
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

} // namespace

// Decodes the opcode at opIndex and takes its operands from dataCursor, which is passed by
// reference so that the next instruction continues where this one stopped. Each operand byte is
// also kept in data_.
StreamInstruction::StreamInstruction(const SpiRegAddressMap& addressToNames, const std::vector<uint8_t>& image,
                                     uint32_t opIndex, uint32_t& dataCursor, const std::string& slicePrefix)
{
    if (opIndex >= image.size())
        shortImage("an instruction");
    opCode_ = image[opIndex];
    auto byte = [&]() -> uint8_t {
        if (dataCursor >= image.size())
            shortImage("an operand of instruction 0x" + hex(opCode_));
        uint8_t b = image[dataCursor++];
        data_.push_back(b);
        return b;
    };
    auto word = [&]() -> uint16_t {
        // The low byte comes first in the image. Two statements fix the order, since the operands
        // of | may be evaluated in either order; the cases below read their operands into
        // variables for the same reason.
        uint8_t lo = byte();
        uint8_t hi = byte();
        return static_cast<uint16_t>(lo | (hi << 8));
    };
    auto name = [&](uint16_t a) { return SpiRegs::getSpiRegName(addressToNames, a, slicePrefix); };

    const uint8_t op = opCode_;
    const std::string n = std::to_string(op & 7);
    std::string s;
    // Both register numbers sit in the opcode as a * 8 + b, so 0x13 is WRAD R2 R3.
    if (op <= 0x3F) {
        s = "WRAD R" + std::to_string((op >> 3) & 7) + " R" + n;
    } else if (op < 0xB8) {
        // From 0x40 on, each name covers eight opcodes and the low three bits hold the register.
        // 0x9A gives (0x9A - 0x40) >> 3 = 11, which is RD, with register 2. The last opcode let
        // in, 0xB7, gives index 14, the end of the table.
        static const char* const groups[] = {"WRD",  "WRA", "LD",   "INC",  "DEC",  "ADD", "SUB", "MUL",
                                             "AND", "OR",  "XOR", "RD",   "R0=", "=R0", "LOOP"};
        const std::string g = groups[(op - 0x40) >> 3];
        if (g == "WRD") {
            uint8_t v = byte();
            s = "WRD R" + n + " " + hex(v);
        } else if (g == "WRA" || g == "RD") {
            uint16_t a = word();
            s = g + " R" + n + " " + name(a);
        } else if (g == "LD") {
            uint16_t v = word();
            s = "LD R" + n + " " + hex(v);
        } else if (g == "INC" || g == "DEC" || g == "LOOP") {
            s = g + " R" + n;
        } else if (g == "R0=") {
            s = "R0 = R" + n;
        } else if (g == "=R0") {
            s = "R" + n + " = R0";
        } else {
            s = g + " R0 R" + n;
        }
    } else if (op < 0xC0) {
        s = "LOOPI " + n;
    } else if (op >= 0xD8 && op <= 0xDF) {
        s = "RD0 R" + n;
    } else {
        switch (op) {
        case 0xC0: {
            uint16_t a = word();
            uint8_t v = byte();
            s = "WR " + name(a) + " " + hex2(v);
            break;
        }
        case 0xC1:
        case 0xC2: {
            uint16_t a = word();
            uint8_t v = byte();
            uint8_t m = byte();
            s = op == 0xC1 ? "WRMASK " + name(a) + " " + hex2(v) + " " + hex2(m)
                           : "RDWAIT " + name(a) + " " + hex(v) + " " + hex(m);
            break;
        }
        case 0xC3: s = "LDLC " + hex(word()); break;
        case 0xC4: s = "CALL " + hex(byte()); break;
        case 0xC5: s = "CONDCALL " + hex(byte()); break;
        case 0xC6: s = "RETURN"; break;
        case 0xC7: s = "NEG R0"; break;
        case 0xC8: s = "SHIFT R0 " + hex(byte()); break;
        case 0xC9:
        case 0xCA:
        case 0xCB:
        case 0xCC: {
            static const char* const names[] = {"CHECKEQ ", "CHECKNEQ ", "CHECKLT ", "CHECKGT "};
            uint16_t a = word();
            uint16_t b = word();
            // The table relies on the four checks having consecutive opcodes from 0xC9.
            s = names[op - 0xC9] + hex(a) + " " + hex(b);
            break;
        }
        case 0xCD: s = "WAIT " + hex2(word()); break;
        case 0xCE: s = "TIMEOUT " + hex(word()); break;
        case 0xCF: s = "INTERRUPT " + hex2(byte()); break;
        case 0xD0: {
            uint8_t a = byte();
            uint8_t b = byte();
            s = "SEMLOCK " + hex(a) + " " + hex(b);
            break;
        }
        case 0xD1: s = "SEMUNLOCK " + hex2(byte()); break;
        default: throw std::invalid_argument("Cannot disasemble: unknown opcode: 0x" + hex(op));
        }
    }
    instructionString_ = s;
}

// Decodes one stream, whose opcodes must end where its operands begin: dataStart is both the limit
// of the instruction cursor and the start of the data cursor. Results are appended, so the
// container should be empty on entry.
void StreamContainer::disassemble(const SpiRegAddressMap& addressToNames, uint8_t streamId,
                                  const std::vector<uint8_t>& image, uint32_t instrStart, uint32_t dataStart,
                                  const std::string& slicePrefix)
{
    streamId_ = streamId;
    uint32_t cursor = instrStart;
    uint32_t data = dataStart;
    while (cursor < dataStart) {
        auto in = std::make_shared<StreamInstruction>(addressToNames, image, cursor, data, slicePrefix);
        instructions_.push_back(in);
        instructionMem_.push_back(in->opCode());
        std::vector<uint8_t> d = in->data();
        dataMem_.insert(dataMem_.end(), d.begin(), d.end());
        const std::string& text = in->instructionString();
        if (Utils::startsWith(text, "LDLC", false)) {
            // The operand word is the first value, and the size, taken after the push, is the
            // index of the instruction that follows LDLC.
            loopInfo_ = std::make_shared<LoopInfo>(static_cast<uint16_t>(d.at(0) | (d.at(1) << 8)),
                                                   static_cast<uint16_t>(instructions_.size()));
        } else if (Utils::startsWith(text, "LOOP", false)) {
            // This branch takes LOOP and LOOPI alike. The last LDLC stays in force until another
            // replaces it.
            if (!loopInfo_)
                throw std::invalid_argument("Stream binary image is inconsistent: " + text + " in stream " +
                                            std::to_string(streamId) + " has no LDLC before it");
            // Moves past the bytes that loopedDataMemNumBytes reports, so the next instruction
            // finds its own operands. The skipped bytes are not added to dataMem_.
            data += loopInfo_->loopedDataMemNumBytes(*this);
        }
        if (in->opCode() == 0xC6)
            break;
        ++cursor;
    }
    // Both memories are filled up with zeros to a multiple of four, so 5 bytes become 8. The
    // filler is not in instructions_ and does not show up in the text.
    while (instructionMem_.size() % 4 != 0)
        instructionMem_.push_back(0);
    while (dataMem_.size() % 4 != 0)
        dataMem_.push_back(0);
}

std::string StreamContainer::toString() const
{
    std::string out = "STREAM " + hex(streamId_) + "\n";
    for (const auto& in : instructions_)
        out += in->instructionString() + "\n";
    out += "\n";
    return out;
}

void Processor::disassembleStreamImageFile(std::vector<uint8_t> image, const SpiRegAddressMap& addressToNames,
                                           uint16_t headerOffset)
{
    if (image.size() < 16)
        throw std::invalid_argument("Stream binary image is not the correct size (can not read file header)");
    const uint32_t base = le32(image, 0);
    const uint32_t jump = le32(image, 4);
    const uint32_t count = image[8];
    const uint32_t size = uint32_t(image[10]) | uint32_t(image[11]) << 8;
    std::cout << "Stream binary base Address: " << hex(base) << std::endl
              << "Jump Table Address: " << hex(jump) << std::endl
              << "Number of Streams in Jump Table: " << count << std::endl
              << "Image Size: " << size << " bytes" << std::endl;
    // Addresses count from here: with base 0x20000000 and headerOffset 0x10, address 0x20000050 is
    // image index 0x40.
    const uint32_t origin = base + headerOffset;
    for (uint32_t id = 0; id < count; ++id) {
        const uint32_t instrAddr = le32(image, 16 + 8 * id);
        const uint32_t dataAddr = le32(image, 20 + 8 * id);
        // An entry with two zeros is an empty slot. Later streams keep their table position as id.
        if (instrAddr == 0 && dataAddr == 0)
            continue;
        const uint32_t instrIndex = instrAddr - origin;
        const uint32_t dataIndex = dataAddr - origin;
        // The subtractions above wrap for an address below origin, so the addresses are compared
        // too. dataIndex may equal the image size, as a stream without operands can end the image.
        if (instrAddr < origin || dataAddr < origin || instrIndex >= image.size() || dataIndex > image.size())
            throw std::invalid_argument("Stream binary image is inconsistent: the jump-table entry of stream " +
                                        std::to_string(id) + " points outside the image");
        auto s = std::make_shared<StreamContainer>();
        s->disassemble(addressToNames, static_cast<uint8_t>(id), image, instrIndex, dataIndex, slicePrefix_);
        procStreams_.push_back(s);
        std::cout << "StreamId: " << id << " Stream Inst addr: " << hex(instrAddr) << " Index: " << instrIndex
                  << std::endl;
    }
}

std::string Processor::toString() const
{
    std::string out;
    for (const auto& s : procStreams_)
        out += s->toString();
    return out;
}

} // namespace StreamGen
} // namespace Corvane
