/*
 * Models a stream device as a set of named processors plus the register maps, settings and
 * top-level description they are assembled with. A derived class such as Talvik supplies the pure
 * virtual steps: creating the processors, packing and unpacking the final image header, creating
 * the settings and loading the default description. The assembly, disassembly and file routines
 * are declared here and share that state. Processors, settings and description are held by shared
 * pointers, so the getters hand out the device's own objects, while strings, vectors and maps are
 * returned as copies.
 */
#ifndef STREAMGEN_DEVICE_H
#define STREAMGEN_DEVICE_H

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "streamgen/Processor.h"
#include "streamgen/SpiRegs.h"
#include "streamgen/StreamSettings.h"
#include "streamgen/TopLevelInfo.h"
#include "talvik/export.h"

namespace Corvane {
namespace StreamGen {

// A device with stream processors: where the sources, register table and
// top-level description come from, the settings, assembly, disassembly and
// the file tools.
class TALVIK_API Device {
public:
    using ProcessorMap = std::map<std::string, std::shared_ptr<Processor>>;

    // Virtual calls made while this constructor runs do not reach the derived class, so the pure
    // virtual steps below have to be started from a derived constructor or later.
    Device();
    virtual ~Device();

    virtual void initializeProcessorObjects() = 0;
    // A derived class that overrides one loadTopLevelInfo hides the other overloads; Talvik keeps
    // them callable with a using declaration.
    virtual void loadTopLevelInfo(std::shared_ptr<TopLevelInfo> info);
    virtual std::vector<uint8_t> packageFinalImageHeader() = 0;
    virtual int unpackFinalImageHeader(const std::string& path) = 0;
    // StreamSettings is abstract, so the derived device picks the concrete type and returns it
    // through the base pointer.
    virtual std::shared_ptr<StreamSettings> createStreamSettings() = 0;
    virtual void loadTopLevelInfo(const std::string& directory, const std::string& fileName, uint32_t productNumber);
    virtual void loadTopLevelInfo() = 0;

    // Sources and settings
    std::stringstream processorInputStreamGet(const std::string& fileName);
    // Works on its own copy of text, so the caller has to use the returned string.
    std::string replaceRegisterNames(std::string text) const;
    void loadSettings(std::string path);
    std::shared_ptr<StreamSettings> streamSettings() const { return streamSettings_; }
    void streamSettings(std::shared_ptr<StreamSettings> settings);

    // Versions
    std::string getStreamGenVersion() const { return "1.0.3"; }
    std::string getDeviceVersion() const;
    std::string getTemplateVersion() const;
    void setTemplateVersion(const std::string& version);

    // Image assembly
    std::vector<uint8_t> assembleStreamImage();
    std::vector<uint8_t> generateFinalImage(int expectedSize) const;
    int getFinalImageSize() const;
    bool allProcessorsProcessed() const;

    // Disassembly
    void disassembleFinalImageFile(const std::string& path);
    void disassembleSingleImageFile(const std::string& path);

    // File tools
    void assembleStreamImageUtility(const std::string& outputDirectory, bool perInputDirectory);
    void assembleStreamAndWriteToDisk(const std::string& path);
    void assembleStreamProcessorFile(const std::string& inputPath, const std::string& outputPath);
    void generateAllInputFiles(const std::string& unused, const std::string& identifier,
                               const std::string& outputDirectory);
    void generateSingleInputFile(const std::string& imagePath, const std::string& outputName);
    void writeProcessorsBinaryImageToFile(const std::string& directory);
    // The map is taken by non-const reference, so a temporary cannot be passed.
    void writeProcessorsBinaryImageToFile(std::unordered_map<std::string, std::string>& directories);
    uint32_t crc32(std::vector<uint8_t>& bytes) const { return Processor::crc32(bytes); }

    // Accessors
    bool useEmbedded() const { return useEmbedded_; }
    void useEmbedded(bool v) { useEmbedded_ = v; }
    bool generateTemplateJson() const { return generateTemplateJson_; }
    void generateTemplateJson(bool v) { generateTemplateJson_ = v; }
    // The map is a copy but its pointers are not: changing a returned Processor changes the
    // device's own, while adding or removing an entry takes effect only through the setter.
    ProcessorMap processors() const { return processors_; }
    void processors(const ProcessorMap& p) { processors_ = p; }
    SpiRegNameMap spiRegsNameToAddress() const { return spiRegsNameToAddress_; }
    // Replaces the name-to-address direction alone and leaves spiRegsAddressToNames_ as it is;
    // SpiRegs::loadSpiRegs is the routine that fills both.
    void spiRegsNameToAddress(const SpiRegNameMap& m) { spiRegsNameToAddress_ = m; }
    std::shared_ptr<TopLevelInfo> topLevelInfo() const { return topLevelInfo_; }
    std::vector<std::string> processorNames() const { return processorNames_; }
    std::string resourceDirectory() const { return resourceDirectory_; }
    std::string deviceDirectory() const { return deviceDirectory_; }
    bool memoryMode() const { return memoryMode_; }
    std::string siliconVersion() const { return siliconVersion_; }

protected:
    // Assembles one processor from its source; invalid-argument errors get the processor's name.
    void assembleProcessor(const std::string& name, Processor& p);
    std::shared_ptr<Processor> processorAt(const std::string& name) const;

    // A vector keeps the order in which names were added, whereas processors_ iterates by key: for
    // main, tx1, rx1 the map yields main, rx1, tx1.
    std::vector<std::string> processorNames_;
    std::string mainProcessorName_;
    // Eight bits for each version part, so a number above 255 does not fit.
    uint8_t templateMajorVersion_ = 0;
    uint8_t templateMinorVersion_ = 0;
    uint16_t finalImageHeaderSize_ = 0;
    std::string siliconVersion_;
    // Null until a description is stored, so check it before following it.
    std::shared_ptr<TopLevelInfo> topLevelInfo_;
    bool useEmbedded_ = false;
    bool generateTemplateJson_ = false;
    ProcessorMap processors_;
    std::string resourceDirectory_;
    std::string deviceDirectory_;
    bool memoryMode_ = false;
    SpiRegNameMap spiRegsNameToAddress_;
    SpiRegAddressMap spiRegsAddressToNames_;
    std::shared_ptr<StreamSettings> streamSettings_;
};

} // namespace StreamGen
} // namespace Corvane

#endif
