#ifndef STREAMGEN_STREAMCONTAINER_H
#define STREAMGEN_STREAMCONTAINER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "streamgen/SpiRegs.h"
#include "streamgen/StreamInstruction.h"
#include "talvik/export.h"

namespace Corvane {
namespace StreamGen {

class StreamContainer;

// The hardware loop of a stream: the body after the latest LDLC up to the
// first LOOP/LOOPI is laid out loopCount more times in data memory.
class TALVIK_API LoopInfo {
public:
    LoopInfo(uint16_t loopCount, uint16_t startInstrIndex) : loopCount_(loopCount), startInstrIndex_(startInstrIndex) {}

    uint16_t loopCount() const { return loopCount_; }
    void loopCount(uint16_t v) { loopCount_ = v; }
    uint16_t startInstrIndex() const { return startInstrIndex_; }
    void startInstrIndex(uint16_t v) { startInstrIndex_ = v; }
    uint16_t numDataBytes() const { return numDataBytes_; }
    void numDataBytes(uint16_t v) { numDataBytes_ = v; }

    void addLoopedDataMem(StreamContainer& stream);
    uint16_t loopedDataMemNumBytes(StreamContainer& stream);

private:
    std::vector<uint8_t> scanBody(StreamContainer& stream);

    uint16_t loopCount_;
    uint16_t startInstrIndex_;
    uint16_t numDataBytes_ = 0;
};

class TALVIK_API StreamContainer {
public:
    using InstructionPtr = std::shared_ptr<StreamInstruction>;

    // The most a stream can take: a processor image is at most 65535 bytes.
    static constexpr size_t maxImageBytes = 0xFFFF;
    // The error raised when the streams do not fit their processor image.
    static constexpr const char* imageTooSmallMessage =
        "Stream image size is too small to fit all streams in ARM memory";

    StreamContainer() = default;
    // Lines of one block: the STREAM line first, the RETURN line last. room is
    // what the stream's memories may take of its processor image; a hardware
    // loop that would lay out more fails before anything is laid out.
    StreamContainer(const SpiRegNameMap& nameToAddress, const std::vector<std::string>& lines,
                    size_t room = maxImageBytes);
    // The same, the lines moved into the instructions.
    StreamContainer(const SpiRegNameMap& nameToAddress, std::vector<std::string>&& lines,
                    size_t room = maxImageBytes);
    virtual ~StreamContainer() = default;

    uint8_t streamId() const { return streamId_; }
    std::vector<InstructionPtr> instructions() const { return instructions_; }
    std::vector<uint8_t> instructionMem() const { return instructionMem_; }
    std::vector<uint8_t> dataMem() const { return dataMem_; }
    // The memories without a copy, valid while the stream lives.
    const std::vector<uint8_t>& instructionMemRef() const { return instructionMem_; }
    const std::vector<uint8_t>& dataMemRef() const { return dataMem_; }
    InstructionPtr instruction(size_t index) const;
    uint8_t instructionMem(size_t index) const;
    size_t numInstructions() const { return instructions_.size(); }
    void insertDataMem(const std::vector<uint8_t>& bytes);
    // Makes room for bytes more of data memory, or raises the image size
    // error when the stream would no longer fit its room.
    void reserveDataMem(uint64_t bytes);

    // Decodes one stream from a processor image, from its instruction and
    // data start indices up to its RETURN.
    void disassemble(const SpiRegAddressMap& addressToNames, uint8_t streamId, const std::vector<uint8_t>& image,
                     uint32_t instrStart, uint32_t dataStart, const std::string& slicePrefix);
    // Source listing: "STREAM id", one line per instruction, an empty line.
    std::string toString() const;

private:
    // Adds one encoded line of a block.
    void append(InstructionPtr in);
    void padMemories();

    uint8_t streamId_ = 0;
    std::vector<InstructionPtr> instructions_;
    std::vector<uint8_t> instructionMem_;
    std::vector<uint8_t> dataMem_;
    std::shared_ptr<LoopInfo> loopInfo_;
    size_t room_ = maxImageBytes;
};

} // namespace StreamGen
} // namespace Corvane

#endif
