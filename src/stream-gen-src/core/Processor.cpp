/*
 * Assembles stream source text into a binary image of fixed size. Each line has its template
 * tokens replaced, its # comment cut and its %ifdef section judged; the lines from a stream line
 * to its return line then become one StreamContainer in procStreams_. generateStreamBinary lays
 * the prefix, a header, an address table, all instruction bytes, all data bytes and a CRC into
 * processorImage_. procStreams_ carries over from one assembly to the next, so later calls add to
 * the streams of earlier ones.
 */
#include "streamgen/Processor.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "streamgen/Utils.h"
#include "core/LittleEndian.h"

using Corvane::Utilities::Utils;

namespace Corvane {
namespace StreamGen {

Processor::Processor(uint16_t sizeInBytes, uint32_t streamBinaryBase, uint32_t jumpTableAddr, uint8_t numOfStreams,
                     uint16_t binaryImageOffset, std::string slicePrefix, std::string processorInputFilename)
    : processorImage_(sizeInBytes, 0xFF), streamBinaryBase_(streamBinaryBase), jumpTableAddr_(jumpTableAddr),
      numOfStreams_(numOfStreams), sizeInBytes_(sizeInBytes), binaryImageOffset_(binaryImageOffset),
      slicePrefix_(std::move(slicePrefix)), processorInputFilename_(std::move(processorInputFilename))
{
}

// Blanks the image alone; procStreams_ and processed_ stay as they are.
void Processor::regenerate() { processorImage_.assign(sizeInBytes_, 0xFF); }

void Processor::assembleStreamProcessorFile(const std::string& path, const SpiRegNameMap& nameToAddress,
                                            std::shared_ptr<StreamSettings> settings, std::vector<uint8_t> prefix)
{
    std::ifstream f(path, std::ios::binary);
    if (!f.is_open())
        throw std::invalid_argument("Can't open stream file for " + path + "!");
    std::stringstream ss;
    ss << f.rdbuf();
    assembleStreamProcessorFile(ss, nameToAddress, std::move(settings), std::move(prefix));
}

void Processor::assembleStreamProcessorFile(std::istream& text, const SpiRegNameMap& nameToAddress,
                                            std::shared_ptr<StreamSettings> settings, std::vector<uint8_t> prefix)
{
    if (!settings)
        throw std::invalid_argument("No stream settings given for the assembly");
    // What the streams may take of the image: no loop lays out more.
    const int64_t fixedBytes = int64_t(prefix.size()) + 16 + 8 * int64_t(numOfStreams_) + 4;
    // A 256-byte image with no prefix and 4 streams has 256 - (16 + 32 + 4) = 204 bytes of room.
    // Signed numbers and the floor of 0 keep an overfull image from wrapping to a huge room.
    int64_t room = std::max<int64_t>(0, int64_t(processorImage_.size()) - fixedBytes);
    // Streams of earlier calls are written out again, so they count too.
    for (const auto& s : procStreams_)
        room = std::max<int64_t>(0, room - int64_t(s->instructionMemRef().size() + s->dataMemRef().size()));
    // The whole source at once; lines are views into it (the lines of getline:
    // a last line without its line end counts, an empty rest does not).
    std::string source;
    char chunk[4096];
    while (text.read(chunk, sizeof chunk) || text.gcount() > 0)
        source.append(chunk, static_cast<size_t>(text.gcount()));
    std::vector<std::string> block;
    bool blockOpen = false;
    bool inSection = false;
    bool include = true;
    size_t lineNo = 0;
    size_t sectionLine = 0;
    std::string substituted;
    for (size_t start = 0; start < source.size();) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos)
            end = source.size();
        const std::string_view raw(source.data() + start, end - start);
        start = end + 1;
        ++lineNo;
        // Tokens go first because a replacement may itself be a #, which the next step uses to
        // drop the rest of the line. The view may point into substituted, which the next line
        // overwrites, so lines kept in block are copied.
        std::string_view line = settings->replaceTemplateTokens(raw, substituted);
        line = line.substr(0, line.find('#'));
        // Sections do not nest: inside one, just %else and %endif are looked for. With an
        // undefined macro, include goes false at %ifdef, true at %else and stays true after
        // %endif.
        if (inSection) {
            if (Utils::startsWith(line, "%else", false)) {
                include = !include;
                continue;
            }
            if (Utils::startsWith(line, "%endif", false)) {
                inSection = false;
                include = true;
                continue;
            }
        } else if (Utils::startsWith(line, "%ifdef", false)) {
            inSection = true;
            sectionLine = lineNo;
            std::vector<std::string> fields = Utils::split(line, " ");
            // No macro name: an undefined macro.
            include = fields.size() > 1 && settings->macroFind(fields[1]);
            continue;
        }
        if (!include)
            continue;
        line = Utils::trimView(line);
        if (line.empty())
            continue;
        if (Utils::startsWith(line, "return", false)) {
            // A RETURN outside a block closes nothing.
            if (!blockOpen)
                continue;
            block.emplace_back(line);
            auto stream = std::make_shared<StreamContainer>(nameToAddress, std::move(block), size_t(room));
            room = std::max<int64_t>(0, room - int64_t(stream->instructionMemRef().size() +
                                                       stream->dataMemRef().size()));
            procStreams_.push_back(std::move(stream));
            // The container took the strings out of the vector, not the vector itself.
            block.clear();
            blockOpen = false;
        } else if (Utils::startsWith(line, "stream", false)) {
            // A stream line inside an open block starts over and drops the lines collected so far.
            block.assign(1, std::string(line));
            blockOpen = true;
        } else if (blockOpen) {
            block.emplace_back(line);
        }
    }
    if (inSection)
        throw std::invalid_argument("Could not find %endif for %ifdef on line: " + std::to_string(sectionLine));
    generateStreamBinary(prefix);
    processed_ = true;
}

void Processor::generateStreamBinary(const std::vector<uint8_t>& prefix)
{
    const uint32_t P = static_cast<uint32_t>(prefix.size());
    const uint32_t N = numOfStreams_;
    const uint32_t S = static_cast<uint32_t>(processorImage_.size());

    jumpTableAddr_ = streamBinaryBase_ + 16 + P;

    std::vector<uint8_t> out;
    out.reserve(std::max<size_t>(S, prefix.size() + 16 + 8 * size_t(N)));
    out.assign(prefix.begin(), prefix.end());
    // The header fields take 4 + 4 + 1 + 1 + 2 + 4 = 16 bytes. A new field must also change the 16
    // in jumpTableAddr_, in M and in the caller's fixedBytes.
    put32(out, streamBinaryBase_);
    put32(out, jumpTableAddr_);
    out.push_back(static_cast<uint8_t>(N));
    out.push_back(0);
    put16(out, static_cast<uint16_t>(S));
    put32(out, version_);

    // 64 bits, so that the sums don't wrap before the space check below.
    uint64_t I = 0, D = 0;
    for (const auto& s : procStreams_) {
        I += s->instructionMemRef().size();
        D += s->dataMemRef().size();
    }
    std::vector<uint32_t> instrAddr(N, 0), dataAddr(N, 0);
    // With streamBinaryBase_ 0x1000, no prefix and N = 4, the table sits at 0x1010 and the first
    // instruction bytes at 0x1030. If the first stream has 8 of them, the second starts at 0x1038.
    const uint32_t M = streamBinaryBase_ + P + 16 + 8 * N;
    uint32_t addr = M;
    for (size_t k = 0; k < procStreams_.size(); ++k) {
        const uint8_t id = procStreams_[k]->streamId();
        // The data loop below indexes with the same ids and relies on this check. Ids without a
        // stream keep the address 0; of two streams with one id, the later gets the table entry.
        if (id >= N)
            throw std::invalid_argument("In one of the " + slicePrefix_ + " processors, stream " +
                                        std::to_string(id) + " is out of range. Only " + std::to_string(N) +
                                        " streams allowed.");
        instrAddr[id] = addr;
        addr += static_cast<uint32_t>(procStreams_[k]->instructionMemRef().size());
    }
    // Data follows the instruction bytes of all streams. These loops must run in the order in
    // which the bytes are appended below, or the table would point at another stream.
    addr = static_cast<uint32_t>(M + I);
    for (size_t k = 0; k < procStreams_.size(); ++k) {
        dataAddr[procStreams_[k]->streamId()] = addr;
        addr += static_cast<uint32_t>(procStreams_[k]->dataMemRef().size());
    }
    for (uint32_t k = 0; k < N; ++k) {
        put32(out, instrAddr[k]);
        put32(out, dataAddr[k]);
    }

    const int64_t remaining = int64_t(S) - int64_t(out.size());
    const int64_t needed = int64_t(I + D + 4);
    if (remaining < needed) {
        std::cout << "ERROR : NOT ENOUGH SPACE LEFT IN IMAGE TO HOLD STREAMS INFO " << std::endl
                  << std::endl
                  << "Bytes Remaining = " << remaining << std::endl
                  << "Bytes Needed = " << needed << std::endl;
        throw std::out_of_range(StreamContainer::imageTooSmallMessage);
    }
    for (const auto& s : procStreams_)
        out.insert(out.end(), s->instructionMemRef().begin(), s->instructionMemRef().end());
    for (const auto& s : procStreams_)
        out.insert(out.end(), s->dataMemRef().begin(), s->dataMemRef().end());
    // The check above left at least 4 bytes, so S - 4 neither wraps nor cuts into the data.
    out.resize(S - 4, 0xFF);
    // The CRC is taken with its own four bytes at zero, which also push the last data bits through
    // the register. The result then replaces them, low byte first.
    out.insert(out.end(), 4, 0x00);
    uint32_t crc = crc32(out);
    for (int k = 0; k < 4; ++k)
        out[S - 4 + k] = static_cast<uint8_t>(crc >> (8 * k));
    processorImage_ = std::move(out);
}

namespace {

// Byte steps of the augmented MSB-first CRC: entry i is what the top byte i
// of the register contributes after eight shifts through 0x04C11DB7.
struct CrcTable {
    uint32_t step[256];
    constexpr CrcTable() : step()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            // Entry 1 starts as 0x01000000, has its bit at the top after seven shifts and becomes
            // 0x04C11DB7 at the eighth.
            uint32_t t = i << 24;
            for (int k = 0; k < 8; ++k)
                t = (t & 0x80000000u) ? (t << 1) ^ 0x04C11DB7u : t << 1;
            step[i] = t;
        }
    }
};

constexpr CrcTable kCrcTable;

} // namespace

// Starts from 0 and inverts nothing, so empty input gives 0. The caller has to append four zero
// bytes: 01 00 00 00 00 reaches 0x01000000 after four steps and step[1] = 0x04C11DB7 after the
// fifth.
uint32_t Processor::crc32(const std::vector<uint8_t>& bytes)
{
    uint32_t reg = 0;
    for (uint8_t b : bytes)
        reg = ((reg << 8) | b) ^ kCrcTable.step[reg >> 24];
    return reg;
}

} // namespace StreamGen
} // namespace Corvane
