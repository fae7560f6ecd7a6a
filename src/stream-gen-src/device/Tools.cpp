/*
 * Moves stream images between files and the device's processors: images are read and disassembled,
 * or assembled and written as one final image, as one file per processor, or as editable text. The
 * methods share processorNames_, whose order fixes how the final image is walked and how
 * top_level.txt is listed, and processorAt, which supplies the processor object holding the state.
 * The first finalImageHeaderSize_ bytes of the main processor's image belong to the final image
 * header, so both disassembly methods skip them. The text writers print what the processors hold
 * at the time of the call and open no image themselves.
 */
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "streamgen/Device.h"
#include "streamgen/Utils.h"

using Corvane::Utilities::Utils;

namespace Corvane {
namespace StreamGen {

namespace {

// [identifier]_[processor name].[extension]
std::string processorNameFromPath(const std::string& path)
{
    // The last underscore decides, so the identifier may hold underscores itself: "my_run_TX.txt"
    // splits into "my", "run" and "TX.txt", and the result is "tx". Callers compare this
    // lower-case name with mainProcessorName_ and look it up with processorAt.
    std::vector<std::string> pieces = Utils::split(path, "_");
    if (pieces.size() < 2)
        throw std::invalid_argument("Unrecognized stream name. Ensure the file format for single processor assembly "
                                    "is: [identifier]_[stream name].txt\nThe path " +
                                    path + " holds no \"_\" before the processor name.");
    return Utils::toLower(Utils::split(pieces.back(), ".").front());
}

void writeBinary(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f.is_open())
        throw std::invalid_argument("Can't open " + path + " to write the stream img.");
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the disk only at flush or close, so the stream state is tested
    // after both. Left to the destructor, a failed last write would go unnoticed.
    f.flush();
    f.close();
    if (f.fail())
        throw std::invalid_argument("Can't open " + path + " to write the stream img.");
}

// openError is thrown for a failed open and for a failed write or close alike.
void writeText(const std::string& path, const std::string& text, const std::string& openError)
{
    std::ofstream f(path, std::ios::trunc);
    if (!f.is_open())
        throw std::invalid_argument(openError);
    f << text;
    f.close();
    if (f.fail())
        throw std::invalid_argument(openError);
}

} // namespace

void Device::disassembleFinalImageFile(const std::string& path)
{
    const uint32_t fileSize = Utils::getBinaryFileSize(path);
    const int expected = getFinalImageSize();
    // Widened to a signed 64-bit comparison, because comparing uint32_t with int directly would
    // turn a negative expected size into a large unsigned one.
    if (static_cast<int64_t>(fileSize) != expected)
        throw std::invalid_argument("Stream binary image is not the correct size: " + path + " holds " +
                                    std::to_string(fileSize) + " bytes, the device's final image " +
                                    std::to_string(expected));
    const int position = unpackFinalImageHeader(path);
    std::ifstream f(path, std::ios::binary);
    if (!f.is_open())
        throw std::invalid_argument("Can unpack binary image: " + path);
    // One seek is enough: each read below goes on where the last one stopped, so the images must
    // lie back to back in the order of processorNames_.
    f.seekg(position);
    for (const auto& name : processorNames_) {
        std::shared_ptr<Processor> p = processorAt(name);
        // The header takes up the front of the main image, leaving fewer bytes to read. With a
        // size of 4096 and a 64-byte header, 4032 bytes are read and the disassembler gets 64 as
        // their offset; other processors get 0.
        const uint16_t offset = name == mainProcessorName_ ? finalImageHeaderSize_ : 0;
        // Tested before the subtraction, since a negative difference would become a huge vector
        // length.
        if (p->sizeInBytes() < offset)
            throw std::invalid_argument("Stream binary image is not the correct size (can not read file header)");
        std::vector<uint8_t> bytes(p->sizeInBytes() - offset);
        f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The start position is whatever unpackFinalImageHeader returned, so a read can still hit
        // the end of a file whose total size was right.
        if (static_cast<size_t>(f.gcount()) != bytes.size())
            throw std::invalid_argument("Stream binary image is not the correct size: " + path +
                                        " ends inside the image of " + name);
        std::cout << name << " processor disassembly information: " << std::endl;
        p->disassembleStreamImageFile(bytes, spiRegsAddressToNames_, offset);
    }
}

void Device::disassembleSingleImageFile(const std::string& path)
{
    const std::string name = processorNameFromPath(path);
    std::ifstream f(path, std::ios::binary);
    if (!f.is_open())
        throw std::invalid_argument("Can disassemble image : " + path);
    const uint16_t offset = name == mainProcessorName_ ? finalImageHeaderSize_ : 0;
    std::shared_ptr<Processor> p = processorAt(name);
    f.seekg(offset);
    // A processor no larger than the offset gives an empty buffer instead of a length below zero.
    // Bytes the file does not supply stay 0.
    std::vector<uint8_t> bytes(p->sizeInBytes() > offset ? p->sizeInBytes() - offset : 0, 0);
    f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    f.close();
    std::cout << "Processor name: " << name << std::endl;
    p->disassembleStreamImageFile(bytes, spiRegsAddressToNames_, offset);
}

void Device::assembleStreamImageUtility(const std::string& outputDirectory, bool perInputDirectory)
{
    std::unordered_map<std::string, std::string> inputDirectories;
    for (const auto& name : processorNames_) {
        std::shared_ptr<Processor> p = processorAt(name);
        if (perInputDirectory) {
            const std::string dir = Utils::getDirectoryName(p->processorInputFilename());
            if (dir.empty())
                throw std::invalid_argument("Cannot find input file directory for -ot functionality.");
            inputDirectories[name] = dir;
        }
        assembleProcessor(name, *p);
    }
    // Built before this method touches the output directory or file, so an exception during
    // assembly leaves an earlier stream_image.bin as it was.
    const std::vector<uint8_t> image = generateFinalImage(getFinalImageSize());

    const std::string path = Utils::combinePaths({outputDirectory, "stream_image.bin"});
    try {
        if (!outputDirectory.empty() && !Utils::directoryExists(outputDirectory))
            Utils::createDirectory(outputDirectory);
        writeBinary(path, image);
    } catch (const std::exception& e) {
        throw std::invalid_argument(std::string("Error writing to stream_image.bin. ") + e.what());
    }

    if (topLevelInfo_->debugMode()) {
        // Debug images go beside each processor's own input file, using the directories gathered
        // in the loop above, or else all together beside stream_image.bin. The two overloads also
        // use different file name prefixes.
        if (perInputDirectory)
            writeProcessorsBinaryImageToFile(inputDirectories);
        else
            writeProcessorsBinaryImageToFile(Utils::getDirectoryName(path));
    }
    if (generateTemplateJson_)
        streamSettings_->saveSettings(Utils::combinePaths({outputDirectory, "templateSettings.json"}));
}

void Device::assembleStreamAndWriteToDisk(const std::string& path)
{
    // Assembly comes first because opening the file truncates it: if assembly throws, the old
    // content survives.
    const std::vector<uint8_t> image = assembleStreamImage();
    writeBinary(path, image);
}

void Device::assembleStreamProcessorFile(const std::string& inputPath, const std::string& outputPath)
{
    const std::string name = processorNameFromPath(inputPath);
    std::shared_ptr<Processor> p = processorAt(name);
    // Stays empty for every processor but the main one, whose image has to carry the final image
    // header.
    std::vector<uint8_t> header;
    if (name == mainProcessorName_)
        header = packageFinalImageHeader();
    p->procStreams({});
    p->assembleStreamProcessorFile(inputPath, spiRegsNameToAddress_, streamSettings_, header);
    try {
        writeBinary(outputPath, p->processorImage());
    } catch (const std::exception& e) {
        throw std::invalid_argument("Error writing to " + outputPath + "\n" + e.what());
    }
}

void Device::generateAllInputFiles(const std::string& /*unused*/, const std::string& identifier,
                                   const std::string& outputDirectory)
{
    // The processor texts go into input_txt below this directory, while top_level.txt goes
    // directly into it.
    const std::string base = outputDirectory.empty() ? Utils::getCurrentDirectory() : outputDirectory;
    const std::string inputDir = Utils::combinePaths({base, "input_txt"});
    if (!Utils::directoryExists(inputDir))
        Utils::createDirectory(inputDir);
    std::vector<std::string> fileNames;
    for (const auto& name : processorNames_) {
        const std::string fileName = identifier + "_" + name + ".txt";
        fileNames.push_back(fileName);
        const std::string path = Utils::combinePaths({inputDir, fileName});
        writeText(path, processorAt(name)->toString(), "Can't open " + path + " to write the stream img.");
    }
    const TopLevelInfo& t = *topLevelInfo_;
    std::string text = "ProductID: " + std::to_string(t.productId()) + "\n" +
                       "ProfileID: " + std::to_string(t.profileId()) + "\n" +
                       "MajorVersionID: " + std::to_string(t.majorVersionId()) + "\n" +
                       "MinorVersionID: " + std::to_string(t.minorVersionId()) + "\n" +
                       "MaintVersionID: " + std::to_string(t.maintVersionId()) + "\n" +
                       "BuildVersionID: " + std::to_string(t.buildVersionId()) + "\n" +
                       "Debug: " + (t.debugMode() ? "true" : "false") + "\n";
    // fileNames was filled in the order of processorNames_, so index k pairs a name with its file.
    // Identifier "demo" and processor "main" give the line "main demo_main.txt", without the
    // input_txt directory.
    for (size_t k = 0; k < processorNames_.size(); ++k)
        text += processorNames_[k] + " " + fileNames[k] + "\n";
    writeText(Utils::combinePaths({base, "top_level.txt"}), text, "Can't open file to write image information.");
}

// imagePath supplies just the processor name and the directory for the result. The text itself
// comes from the processor's present state.
void Device::generateSingleInputFile(const std::string& imagePath, const std::string& outputName)
{
    const std::string name = processorNameFromPath(imagePath);
    // Looked up before the file is created, so a wrong name leaves no empty file.
    std::shared_ptr<Processor> p = processorAt(name);
    const std::string path = Utils::combinePaths({Utils::getDirectoryName(imagePath), outputName + ".txt"});
    writeText(path, "#TemplateVersion: " + getTemplateVersion() + "\n" + p->toString(), "Can't open " + path + ".");
}

void Device::writeProcessorsBinaryImageToFile(const std::string& directory)
{
    for (const auto& name : processorNames_)
        writeBinary(Utils::combinePaths({directory, "binary_debug_image_" + name + ".bin"}),
                    processorAt(name)->processorImage());
}

// The map is taken by non-const reference because operator[] inserts an empty directory for a name
// it lacks. assembleStreamImageUtility fills in an entry for each processor before calling this.
void Device::writeProcessorsBinaryImageToFile(std::unordered_map<std::string, std::string>& directories)
{
    for (const auto& name : processorNames_)
        writeBinary(Utils::combinePaths({directories[name], "stream_image_" + name + ".bin"}),
                    processorAt(name)->processorImage());
}

} // namespace StreamGen
} // namespace Corvane
