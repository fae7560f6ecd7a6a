/*
 * Sets up a device with one main, two transmit and two receive processors, and writes and reads
 * the 40-byte header of its image. The constructors all end in initialize, which picks the
 * resource source, loads the register map, creates the processors from the defaults table and then
 * applies top_level.txt on top. Device's assembly later calls packageFinalImageHeader for the main
 * processor. unpackFinalImageHeader reads the same layout back and checks it against the current
 * processors. The order of processorNames_ fixes the order of the offsets in both directions.
 */
#include "streamgen/Talvik.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "device/BuiltinResources.h"
#include "streamgen/Utils.h"
#include "core/LittleEndian.h"

using Corvane::Utilities::Utils;
namespace fs = std::filesystem;

namespace Corvane {
namespace StreamGen {

namespace {

// Start values for one processor, used until top_level.txt overrides them.
struct ProcessorDefaults {
    const char* name;
    uint16_t size;
    uint32_t base;
    uint8_t streams;
    const char* slice;
    const char* source;
};

// The sizes add up to 0x4000 + 4 * 0x1000 = 0x8000 bytes. Each name must match an entry of
// processorNames_.
const ProcessorDefaults defaults[] = {
    {"main", 0x4000, 0x20044000, 64, "_CORE_", "stream_image_main.txt"},
    {"tx1", 0x1000, 0x20040000, 64, "_TX_", "stream_image_tx1.txt"},
    {"tx2", 0x1000, 0x20040000, 64, "_TX_", "stream_image_tx2.txt"},
    {"rx1", 0x1000, 0x20040000, 64, "_RX_", "stream_image_rx1.txt"},
    {"rx2", 0x1000, 0x20040000, 64, "_RX_", "stream_image_rx2.txt"},
};

// The nearest ancestor named "asm"; the location's own name is not tested.
std::string asmAncestor(const std::string& location)
{
    // "/r/asm/talvik/c0" gives "/r/asm", whereas "/r/asm" itself is refused unless a directory
    // above it is also named "asm".
    fs::path p(location);
    for (;;) {
        fs::path parent = p.parent_path();
        // A relative path runs out into an empty parent, and a root is its own parent; either one
        // ends the search.
        if (parent.empty() || parent == p)
            throw std::invalid_argument("topLevelPath invalid!");
        if (parent.filename() == "asm")
            return parent.string();
        p = parent;
    }
}

} // namespace

Talvik::Talvik() : Talvik("c0", "") {}

Talvik::Talvik(const std::string& siliconVersion) : Talvik(siliconVersion, "") {}

Talvik::Talvik(const std::string& siliconVersion, const std::string& resourceLocation)
{
    initialize(siliconVersion, resourceLocation);
}

Talvik::~Talvik() = default;

// The order of steps matters. The names must exist before the processors are created, the mode and
// device directory must be set before loadTopLevelInfo picks its source, and the processors must
// exist before it can apply the file to them.
void Talvik::initialize(const std::string& silicon, const std::string& location)
{
    processorNames_ = {"main", "tx1", "tx2", "rx1", "rx2"};
    memoryMode_ = false;
    siliconVersion_ = Utils::toLower(silicon);
    if (siliconVersion_ != "c0" && siliconVersion_ != "b0")
        throw std::invalid_argument("Unrecognized Silicon Version");

    std::string registerText;
    if (location.empty()) {
        const char* appData = std::getenv("APPDATA");
        // Tested before use because building a std::string from a null pointer is undefined.
        if (appData == nullptr)
            throw std::invalid_argument("APPDATA is not set: the default stream resource directory is unknown");
        resourceDirectory_ = Utils::combinePaths({appData, "Corvane", "StreamGen", "resources"});
        if (!Utils::directoryExists(resourceDirectory_))
            throw std::invalid_argument("Streaam resource directory not found.  Expected: " + resourceDirectory_);
    } else if (location == "MEMORY") {
        std::cout << "Using built-in template files" << std::endl;
        memoryMode_ = true;
        registerText = Builtin::text(Builtin::spi_talvik_c0_tv, Builtin::spi_talvik_c0_tv_len);
    } else {
        // Any other location is a path inside the resource tree, from which the search goes
        // upward.
        resourceDirectory_ = asmAncestor(location);
    }

    deviceDirectory_ = Utils::combinePaths({resourceDirectory_, "talvik", silicon});
    if (!memoryMode_) {
        const std::string path = Utils::combinePaths({deviceDirectory_, "spi_talvik_" + silicon + ".tv"});
        std::ifstream f(path, std::ios::binary);
        if (!f.is_open())
            throw std::invalid_argument("Can't open template file!");
        std::stringstream ss;
        ss << f.rdbuf();
        registerText = ss.str();
    }
    std::istringstream regs(registerText);
    // Fills both directions of the register map; the name-to-address side is what the assembler
    // and replaceRegisterNames use.
    SpiRegs::loadSpiRegs(regs, spiRegsNameToAddress_, spiRegsAddressToNames_);

    mainProcessorName_ = "main";
    finalImageHeaderSize_ = 40;
    initializeProcessorObjects();
    streamSettings_ = std::make_shared<TalvikSettings>();
    loadTopLevelInfo();
}

// Places the processors one after another: with the defaults, main starts at 0, tx1 at 0x4000, tx2
// at 0x5000, rx1 at 0x6000 and rx2 at 0x7000.
void Talvik::initializeProcessorObjects()
{
    processors_.clear();
    uint16_t offset = 0;
    for (const auto& name : processorNames_) {
        ProcessorDefaults d{"", 0, 0, 0, "", ""};
        for (const auto& row : defaults)
            if (name == row.name)
                d = row;
        processors_[name] = std::make_shared<Processor>(d.size, d.base, 0, d.streams, offset, d.slice, d.source);
        offset = static_cast<uint16_t>(offset + d.size);
    }
}

void Talvik::loadTopLevelInfo()
{
    Device::loadTopLevelInfo(Utils::combinePaths({deviceDirectory_, "top_level"}), "top_level.txt", 7310);
    const TopLevelInfo::ProcessorInfoDict dict = topLevelInfo_->processorInfoDict();
    // Equal counts plus every listed name being known means that both sides hold the same names.
    // This is settled before any processor is changed.
    bool complete = dict.size() == processors_.size();
    for (const auto& kv : dict)
        complete = complete && processors_.count(kv.first) != 0;
    if (!complete)
        throw std::out_of_range("Not all processors have been listed in the top_level.txt");
    for (const auto& kv : dict) {
        Processor& p = *processors_.at(kv.first);
        const ProcessorInfo& info = *kv.second;
        p.processorInputFilename(info.filename());
        bool changed = false;
        // Zero stands for "not given" in these four tests, so the processor keeps its current
        // value.
        if (info.binaryBase() != 0) {
            p.streamBinaryBase(info.binaryBase());
            changed = true;
        }
        if (info.imageOffset() != 0) {
            p.binaryImageOffset(info.imageOffset());
            changed = true;
        }
        if (info.numStreams() != 0) {
            p.numOfStreams(info.numStreams());
            changed = true;
        }
        if (info.size() != 0) {
            p.sizeInBytes(info.size());
            changed = true;
        }
        // Runs once, after all overrides are in place, and not at all for a processor whose entry
        // names just its source file.
        if (changed)
            p.regenerate();
    }
}

std::shared_ptr<StreamSettings> Talvik::createStreamSettings() { return std::make_shared<TalvikSettings>(); }

// Layout by byte offset: product at 0, profile at 4, major, minor and maintenance version at 8 to
// 10, low build byte at 11, five size and offset pairs at 12 to 31, high build byte at 32, zeros
// from 33 to 39. A change here needs the same change in unpackFinalImageHeader and in
// finalImageHeaderSize_.
std::vector<uint8_t> Talvik::packageFinalImageHeader()
{
    const TopLevelInfo& t = *topLevelInfo_;
    std::vector<uint8_t> h;
    put32(h, t.productId());
    put32(h, t.profileId());
    h.push_back(static_cast<uint8_t>(t.majorVersionId()));
    h.push_back(static_cast<uint8_t>(t.minorVersionId()));
    h.push_back(static_cast<uint8_t>(t.maintVersionId()));
    h.push_back(static_cast<uint8_t>(t.buildVersionId() & 0xFF));
    uint16_t offset = 0;
    for (const auto& name : processorNames_) {
        uint16_t size = processorAt(name)->sizeInBytes();
        put16(h, size);
        put16(h, offset);
        offset = static_cast<uint16_t>(offset + size);
    }
    // The build number is split: 0x0102 puts 0x02 at offset 11 and 0x01 here.
    h.push_back(static_cast<uint8_t>(t.buildVersionId() >> 8));
    h.insert(h.end(), 7, 0);
    return h;
}

// Reads the header fields into topLevelInfo_ and returns the file position after them, which is
// 40. The processors must already have the sizes the image was built with, or the check throws.
int Talvik::unpackFinalImageHeader(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f.is_open())
        throw std::invalid_argument("Can unpack binary image: " + path);
    // Each call moves the file on by n bytes, so the reads below must stay in layout order and in
    // separate statements. A short read throws instead of passing on zeros.
    auto bytes = [&](size_t n) {
        std::vector<uint8_t> b(n);
        f.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(n));
        if (static_cast<size_t>(f.gcount()) != n)
            throw std::invalid_argument("Can unpack binary image: " + path + " is shorter than its header");
        return b;
    };
    auto u32 = [&]() {
        std::vector<uint8_t> b = bytes(4);
        // The low byte comes first: 0x8E, 0x1C, 0, 0 gives 7310. Widening before the shift keeps a
        // high top byte out of the sign bit of an int.
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    };
    auto u16 = [&]() {
        std::vector<uint8_t> b = bytes(2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    };
    TopLevelInfo& t = *topLevelInfo_;
    t.productId(u32());
    t.profileId(u32());
    t.majorVersionId(bytes(1)[0]);
    t.minorVersionId(bytes(1)[0]);
    t.maintVersionId(bytes(1)[0]);
    // Kept aside until the high byte turns up behind the size table.
    const uint8_t buildLow = bytes(1)[0];
    // Packing writes running sums of the sizes as offsets: compare with those.
    uint16_t expectedOffset = 0;
    for (const auto& name : processorNames_) {
        const uint16_t size = u16();
        const uint16_t offset = u16();
        const uint16_t expectedSize = processorAt(name)->sizeInBytes();
        if (size != expectedSize || offset != expectedOffset)
            throw std::invalid_argument("Invalid stream size or offset in .bin input file for: " + name);
        expectedOffset = static_cast<uint16_t>(expectedOffset + expectedSize);
    }
    const uint8_t buildHigh = bytes(1)[0];
    t.buildVersionId(static_cast<uint16_t>(buildLow + 256 * buildHigh));
    // The padding is discarded, but reading it proves that the header is complete.
    bytes(7);
    std::cout << "Product id: " << t.productId() << std::endl
              << "Profile id: " << Utils::toStringHex(t.profileId(), 0, true) << std::endl
              << "Major.Minor.Maint.Build: " << t.majorVersionId() << "." << t.minorVersionId() << "."
              << t.maintVersionId() << "." << t.buildVersionId() << std::endl;
    return static_cast<int>(f.tellg());
}

} // namespace StreamGen
} // namespace Corvane
