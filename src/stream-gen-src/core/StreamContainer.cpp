/*
 * Turns the lines of one stream into instruction bytes and data bytes. append adds one opcode per
 * instruction and its operand bytes; an LDLC sets up loopInfo_, and the LOOP after it has the data
 * of the loop body laid out again, loopCount_ times. Both memories are padded once at the end, so
 * that the data of loops follows on without gaps.
 */
#include "streamgen/StreamContainer.h"

#include <stdexcept>

#include "streamgen/Utils.h"

using Corvane::Utilities::Utils;

namespace Corvane {
namespace StreamGen {

namespace {

bool isLoopInstruction(const StreamInstruction& in)
{
    return Utils::startsWith(in.instructionStringRef(), "LOOP", false);
}

// 5 bytes grow to 8; an empty vector stays empty.
void padTo4(std::vector<uint8_t>& v)
{
    while (v.size() % 4 != 0)
        v.push_back(0);
}

} // namespace

std::vector<uint8_t> LoopInfo::scanBody(StreamContainer& stream)
{
    std::vector<uint8_t> body;
    const size_t n = stream.numInstructions();
    for (size_t k = startInstrIndex_;; ++k) {
        if (k >= n)
            throw std::invalid_argument("Error: Reached last instruction with LDLC but no LOOP or LOOPI command");
        StreamContainer::InstructionPtr in = stream.instruction(k);
        if (isLoopInstruction(*in))
            break;
        const std::vector<uint8_t>& d = in->dataRef();
        numDataBytes_ = static_cast<uint16_t>(numDataBytes_ + d.size());
        body.insert(body.end(), d.begin(), d.end());
    }
    return body;
}

void LoopInfo::addLoopedDataMem(StreamContainer& stream)
{
    std::vector<uint8_t> body = scanBody(stream);
    // The data of the body is in dataMem_ once already, so a 3-byte body with loopCount_ 2 ends up
    // as 3 + 6 = 9 bytes. The room is checked for all copies before the first is made.
    stream.reserveDataMem(uint64_t(body.size()) * loopCount_);
    for (uint32_t k = 0; k < loopCount_; ++k)
        stream.insertDataMem(body);
}

uint16_t LoopInfo::loopedDataMemNumBytes(StreamContainer& stream)
{
    scanBody(stream);
    return static_cast<uint16_t>(uint32_t(numDataBytes_) * loopCount_);
}

StreamContainer::StreamContainer(const SpiRegNameMap& nameToAddress, const std::vector<std::string>& lines,
                                 size_t room)
    : room_(room)
{
    instructions_.reserve(lines.size());
    for (const auto& line : lines)
        append(std::make_shared<StreamInstruction>(nameToAddress, line));
    padMemories();
}

// Moves each text into its instruction, so the caller's vector keeps its size but its strings are
// spent.
StreamContainer::StreamContainer(const SpiRegNameMap& nameToAddress, std::vector<std::string>&& lines, size_t room)
    : room_(room)
{
    instructions_.reserve(lines.size());
    for (auto& line : lines)
        append(std::make_shared<StreamInstruction>(nameToAddress, std::move(line)));
    padMemories();
}

void StreamContainer::append(InstructionPtr in)
{
    const std::string& line = in->instructionStringRef();
    // The stream line gives the id and adds no opcode or data.
    if (Utils::startsWith(line, "stream", false)) {
        streamId_ = in->streamId();
        return;
    }
    // Stored before the loop handling, because scanBody ends at the LOOP it finds in
    // instructions_.
    instructions_.push_back(in);
    instructionMem_.push_back(in->opCode());
    const std::vector<uint8_t>& d = in->dataRef();
    dataMem_.insert(dataMem_.end(), d.begin(), d.end());
    if (Utils::startsWith(line, "LDLC", false)) {
        // Low byte first: 05 01 means 0x0105 = 261.
        uint16_t count = static_cast<uint16_t>(d.at(0) | (d.at(1) << 8));
        // The size is now the index of the next instruction, the first of the loop body.
        loopInfo_ = std::make_shared<LoopInfo>(count, static_cast<uint16_t>(instructions_.size()));
    } else if (Utils::startsWith(line, "LOOP", false)) {
        if (!loopInfo_)
            throw std::invalid_argument("Error: " + line + " in stream " + std::to_string(streamId_) +
                                        " has no LDLC before it");
        loopInfo_->addLoopedDataMem(*this);
    }
}

void StreamContainer::padMemories()
{
    padTo4(instructionMem_);
    padTo4(dataMem_);
}

StreamContainer::InstructionPtr StreamContainer::instruction(size_t index) const
{
    if (index >= instructions_.size())
        throw std::invalid_argument("No such instruction");
    return instructions_[index];
}

// The index counts bytes with the padding included, so the last ones may be filler zeros.
uint8_t StreamContainer::instructionMem(size_t index) const
{
    if (index >= instructionMem_.size())
        throw std::invalid_argument("No such instruction");
    return instructionMem_[index];
}

void StreamContainer::insertDataMem(const std::vector<uint8_t>& bytes)
{
    dataMem_.insert(dataMem_.end(), bytes.begin(), bytes.end());
}

void StreamContainer::reserveDataMem(uint64_t bytes)
{
    const uint64_t taken = instructionMem_.size() + dataMem_.size();
    // Subtracting instead of adding avoids an overflow, and the first test keeps the subtraction
    // from wrapping. With room_ 100 and 60 bytes taken, 40 more pass and 41 throw.
    if (bytes > room_ || taken > room_ - bytes)
        throw std::out_of_range(imageTooSmallMessage);
    dataMem_.reserve(dataMem_.size() + bytes);
}

} // namespace StreamGen
} // namespace Corvane
