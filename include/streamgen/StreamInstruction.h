#ifndef STREAMGEN_STREAMINSTRUCTION_H
#define STREAMGEN_STREAMINSTRUCTION_H

#include <cstdint>
#include <string>
#include <vector>

#include "streamgen/SpiRegs.h"
#include "talvik/export.h"

namespace Corvane {
namespace StreamGen {

// One line of stream source: an opcode byte for instruction memory and the
// operand bytes for data memory.
class TALVIK_API StreamInstruction {
public:
    // Encodes the line at once; encoding errors leave the constructor.
    StreamInstruction(const SpiRegNameMap& nameToAddress, const std::string& line);
    StreamInstruction(const SpiRegNameMap& nameToAddress, std::string&& line);
    // Decodes the instruction whose opcode is image[opIndex]; its operand bytes
    // are read from image[dataCursor] on, and dataCursor is advanced past them.
    StreamInstruction(const SpiRegAddressMap& addressToNames, const std::vector<uint8_t>& image, uint32_t opIndex,
                      uint32_t& dataCursor, const std::string& slicePrefix);

    void parseInstruction(const SpiRegNameMap& nameToAddress, const std::string& line);
    static uint8_t getProcReg(const std::string& token);

    uint8_t opCode() const { return opCode_; }
    std::vector<uint8_t> data() const { return data_; }
    std::string instructionString() const { return instructionString_; }
    uint8_t streamId() const { return streamId_; }
    // The same without a copy, valid while the instruction lives.
    const std::vector<uint8_t>& dataRef() const { return data_; }
    const std::string& instructionStringRef() const { return instructionString_; }

private:
    // Encodes instructionString_.
    void encode(const SpiRegNameMap& nameToAddress);

    uint8_t opCode_ = 0;
    std::vector<uint8_t> data_;
    std::string instructionString_;
    uint8_t streamId_ = 0;
};

} // namespace StreamGen
} // namespace Corvane

#endif
