/*
 * Turns the stream source of each processor into machine bytes and joins them into one image.
 * assembleStreamImage walks processorNames_, has assembleProcessor fetch the source text and run
 * the processor's assembler, then concatenates the processor images. A derived class must first
 * fill the shared state: names, processors, register maps, settings and directories. memoryMode_
 * decides whether texts come from the built-in arrays or from disk. The top level data supplies
 * the version numbers and, unless useEmbedded_ is set, the directory of the source files.
 */
#include "streamgen/Device.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <new>
#include <stdexcept>

#include "device/BuiltinResources.h"
#include "streamgen/Utils.h"

using Corvane::Utilities::Utils;

namespace Corvane {
namespace StreamGen {

// Starts with an empty TopLevelInfo so that the version getters have an object to read before any
// file is loaded.
Device::Device() : topLevelInfo_(std::make_shared<TopLevelInfo>()) { setTemplateVersion("0.0"); }

Device::~Device() = default;

// An unknown name makes at throw std::out_of_range.
std::shared_ptr<Processor> Device::processorAt(const std::string& name) const { return processors_.at(name); }

void Device::loadTopLevelInfo(std::shared_ptr<TopLevelInfo> info)
{
    topLevelInfo_ = std::move(info);
    loadTopLevelInfo();
}

void Device::loadTopLevelInfo(const std::string& directory, const std::string& fileName, uint32_t /*productNumber*/)
{
    // In memory mode both arguments are ignored. "MEMORY" is just a label here: with setDirectory
    // false, the directory in the result stays empty.
    if (memoryMode_) {
        std::stringstream ss(Builtin::text(Builtin::top_level_txt, Builtin::top_level_txt_len));
        topLevelInfo_ = TopLevelInfo::readTopLevelTxtFile(ss, "MEMORY", false);
        return;
    }
    const std::string path = Utils::combinePaths({directory, fileName});
    // readTopLevelTxtFile would take an empty path as empty text, so it is refused here.
    if (path.empty())
        throw std::invalid_argument("Top level text file cannot be empty.");
    topLevelInfo_ = TopLevelInfo::readTopLevelTxtFile(path, true);
}

std::stringstream Device::processorInputStreamGet(const std::string& fileName)
{
    if (memoryMode_) {
        // Names must match a row exactly. The rows hold the address of each length, which is read
        // when its row matches.
        static const struct {
            const char* name;
            const unsigned char* bytes;
            const uint32_t* len;
        } sources[] = {
            {"stream_image_rx1.txt", Builtin::stream_image_rx1_txt, &Builtin::stream_image_rx1_txt_len},
            {"stream_image_rx2.txt", Builtin::stream_image_rx2_txt, &Builtin::stream_image_rx2_txt_len},
            {"stream_image_tx1.txt", Builtin::stream_image_tx1_txt, &Builtin::stream_image_tx1_txt_len},
            {"stream_image_tx2.txt", Builtin::stream_image_tx2_txt, &Builtin::stream_image_tx2_txt_len},
            {"stream_image_main.txt", Builtin::stream_image_main_txt, &Builtin::stream_image_main_txt_len},
        };
        for (const auto& s : sources)
            if (fileName == s.name)
                return std::stringstream(Builtin::text(s.bytes, *s.len));
        throw std::invalid_argument("Can't find built-in stream file for " + fileName + "!");
    }
    // The files lie in "input_txt", either under the device's own "top_level" directory or beside
    // the top level file that was read last.
    const std::string path = useEmbedded_
                                 ? Utils::combinePaths({deviceDirectory_, "top_level", "input_txt", fileName})
                                 : Utils::combinePaths({topLevelInfo_->topLevelDirectory(), "input_txt", fileName});
    std::ifstream f(path, std::ios::binary);
    if (!f.is_open())
        throw std::invalid_argument("Can't open stream file for " + fileName + "!");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss;
}

// Replaces register names by their addresses as upper-case hex digits, without prefix or padding.
// With "TX_CFG" at 0x12 and "TX_CFG2" at 0x34, "TX_CFG2" becomes "34"; taking the shorter name
// first would give "122".
std::string Device::replaceRegisterNames(std::string text) const
{
    // Longer names first, so that a name contained in another cannot cut it up.
    std::vector<std::pair<std::string, uint16_t>> names(spiRegsNameToAddress_.begin(), spiRegsNameToAddress_.end());
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return a.first.size() != b.first.size() ? a.first.size() > b.first.size() : a.first < b.first;
    });
    for (const auto& n : names)
        if (!n.first.empty())
            Utils::replace(text, n.first, Utils::toStringHex(n.second, 0, true));
    return text;
}

void Device::loadSettings(std::string path)
{
    // For product 7310 the default is "zelk7310/templateSettings.json" under the resource
    // directory.
    if (path.empty())
        path = Utils::combinePaths({resourceDirectory_,
                                    Utils::toLower("zelk" + std::to_string(topLevelInfo_->productId())),
                                    "templateSettings.json"});
    streamSettings_->loadSettings(path);
}

void Device::streamSettings(std::shared_ptr<StreamSettings> settings)
{
    // The settings are assigned into the object already held, not taken over by pointer, so
    // streamSettings_ must exist by then; Talvik::initialize creates it.
    if (!settings)
        throw std::invalid_argument("No stream settings given");
    *streamSettings_ = *settings;
}

std::string Device::getDeviceVersion() const
{
    return std::to_string(topLevelInfo_->majorVersionId()) + "." + std::to_string(topLevelInfo_->minorVersionId()) +
           "." + std::to_string(topLevelInfo_->maintVersionId()) + "." +
           std::to_string(topLevelInfo_->buildVersionId());
}

std::string Device::getTemplateVersion() const
{
    // to_string widens the small integers, so they print as digits, not as characters.
    return std::to_string(templateMajorVersion_) + "." + std::to_string(templateMinorVersion_);
}

void Device::setTemplateVersion(const std::string& version)
{
    const char* msg = "Template version must be in format major.minor (1.2)";
    std::vector<std::string> parts = Utils::split(version, ".");
    if (parts.size() != 2)
        throw std::invalid_argument(msg);
    unsigned values[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const std::string& p = parts[k];
        // Digits only and at most three of them: stoul can then neither fail nor see a sign, and
        // the largest value left for the range test is 999.
        if (p.empty() || p.size() > 3 || p.find_first_not_of("0123456789") != std::string::npos)
            throw std::invalid_argument(msg);
        values[k] = static_cast<unsigned>(std::stoul(p));
        if (values[k] > 255)
            throw std::invalid_argument(msg);
    }
    // Stored after both parts have passed, so a refused version such as "1.256" leaves the old one
    // in place.
    templateMajorVersion_ = static_cast<uint8_t>(values[0]);
    templateMinorVersion_ = static_cast<uint8_t>(values[1]);
}

void Device::assembleProcessor(const std::string& name, Processor& p)
{
    // Stands outside the try block, so an error about a missing source keeps its own message
    // without the suffix added below.
    std::stringstream source = processorInputStreamGet(p.processorInputFilename());
    try {
        std::vector<uint8_t> header;
        // The header goes in with the main processor only; the others get an empty one.
        if (name == mainProcessorName_)
            header = packageFinalImageHeader();
        // Each assembly starts from no streams, so that repeating it gives the same image.
        p.procStreams({});
        p.assembleStreamProcessorFile(source, spiRegsNameToAddress_, streamSettings_, header);
    } catch (const std::invalid_argument& e) {
        // Adds the processor's name to the message; other exception types pass through unchanged.
        throw std::invalid_argument(std::string(e.what()) + " InstructionLocation - Input filename: " + name);
    }
}

std::vector<uint8_t> Device::assembleStreamImage()
{
    try {
        for (const auto& name : processorNames_)
            assembleProcessor(name, *processorAt(name));
        return generateFinalImage(getFinalImageSize());
    } catch (const std::bad_alloc&) {
        // Callers handle the generator's own errors only.
        throw std::out_of_range("Out of memory while assembling the stream image");
    }
}

std::vector<uint8_t> Device::generateFinalImage(int /*expectedSize*/) const
{
    std::vector<uint8_t> out;
    // Must follow the order in which Talvik::packageFinalImageHeader adds up the sizes, or the
    // offsets in the header would point at the wrong processor.
    for (const auto& name : processorNames_) {
        std::vector<uint8_t> img = processorAt(name)->processorImage();
        out.insert(out.end(), img.begin(), img.end());
    }
    return out;
}

int Device::getFinalImageSize() const
{
    int total = 0;
    for (const auto& kv : processors_)
        total += kv.second->sizeInBytes();
    return total;
}

bool Device::allProcessorsProcessed() const
{
    // With no processors the result is true.
    for (const auto& kv : processors_)
        if (!kv.second->processed())
            return false;
    return true;
}

} // namespace StreamGen
} // namespace Corvane
