/*
 * Keeps one processor's placement numbers, its streams and the byte image that belongs to them.
 * Assembly takes source text from a path or an open stream, together with the register map, the
 * settings and a byte prefix; disassembly goes the other way, from image bytes to streams.
 * Streams, image and processed flag are separate members with plain setters, so code that sets one
 * of them from outside has to keep the others in step itself.
 */
#ifndef STREAMGEN_PROCESSOR_H
#define STREAMGEN_PROCESSOR_H

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "streamgen/SpiRegs.h"
#include "streamgen/StreamContainer.h"
#include "streamgen/StreamSettings.h"
#include "talvik/export.h"

namespace Corvane {
namespace StreamGen {

// One stream processor: its streams and its fixed-size image (header, jump
// table, memories, 0xFF fill, CRC-32).
class TALVIK_API Processor {
public:
    using StreamPtr = std::shared_ptr<StreamContainer>;

    // The base, jump table address, stream count, size and offset have no default values, so they
    // must all be given here. The size is 16 bits wide: 65535 is the largest image, and 65536
    // would convert to 0.
    Processor(uint16_t sizeInBytes, uint32_t streamBinaryBase, uint32_t jumpTableAddr, uint8_t numOfStreams,
              uint16_t binaryImageOffset, std::string slicePrefix, std::string processorInputFilename);

    void regenerate();
    void assembleStreamProcessorFile(const std::string& path, const SpiRegNameMap& nameToAddress,
                                     std::shared_ptr<StreamSettings> settings, std::vector<uint8_t> prefix);
    // Accepts any input stream, so text held in memory, such as the stringstream from
    // Device::processorInputStreamGet, can be assembled without a file on disk.
    void assembleStreamProcessorFile(std::istream& text, const SpiRegNameMap& nameToAddress,
                                     std::shared_ptr<StreamSettings> settings, std::vector<uint8_t> prefix);
    void generateStreamBinary(const std::vector<uint8_t>& prefix);
    // Needs no object, which lets Device::crc32 forward to it directly.
    static uint32_t crc32(const std::vector<uint8_t>& bytes);

    // Decodes every stream of a processor image (starting with its 16-byte
    // header) into procStreams and reports on standard output. headerOffset
    // is the length of the final image header stripped from the bytes.
    void disassembleStreamImageFile(std::vector<uint8_t> image, const SpiRegAddressMap& addressToNames,
                                    uint16_t headerOffset);
    std::string toString() const;

    // Copies the vector but not the streams, so the returned pointers still lead to this
    // processor's own containers.
    std::vector<StreamPtr> procStreams() const { return procStreams_; }
    void procStreams(const std::vector<StreamPtr>& s) { procStreams_ = s; }
    std::vector<uint8_t> processorImage() const { return processorImage_; }
    // Stores the bytes as given; sizeInBytes_ and processed_ are not adjusted to match.
    void processorImage(const std::vector<uint8_t>& img) { processorImage_ = img; }
    uint32_t streamBinaryBase() const { return streamBinaryBase_; }
    void streamBinaryBase(uint32_t v) { streamBinaryBase_ = v; }
    uint32_t jumpTableAddr() const { return jumpTableAddr_; }
    void jumpTableAddr(uint32_t v) { jumpTableAddr_ = v; }
    uint32_t version() const { return version_; }
    void version(uint32_t v) { version_ = v; }
    uint8_t numOfStreams() const { return numOfStreams_; }
    // Changes the count alone and does not resize procStreams_. Eight bits limit it to 255
    // streams.
    void numOfStreams(uint8_t v) { numOfStreams_ = v; }
    uint16_t sizeInBytes() const { return sizeInBytes_; }
    void sizeInBytes(uint16_t v) { sizeInBytes_ = v; }
    uint16_t binaryImageOffset() const { return binaryImageOffset_; }
    void binaryImageOffset(uint16_t v) { binaryImageOffset_ = v; }
    bool processed() const { return processed_; }
    void processed(bool v) { processed_ = v; }
    std::string processorInputFilename() const { return processorInputFilename_; }
    void processorInputFilename(const std::string& v) { processorInputFilename_ = v; }
    std::string slicePrefix() const { return slicePrefix_; }

private:
    std::vector<StreamPtr> procStreams_;
    std::vector<uint8_t> processorImage_;
    uint32_t streamBinaryBase_;
    uint32_t jumpTableAddr_;
    // Not a constructor argument, so it reads 0 until something sets it.
    uint32_t version_ = 0;
    uint8_t numOfStreams_;
    uint16_t sizeInBytes_;
    uint16_t binaryImageOffset_;
    // The one constructor argument that has no setter.
    std::string slicePrefix_;
    bool processed_ = false;
    std::string processorInputFilename_;
};

} // namespace StreamGen
} // namespace Corvane

#endif
