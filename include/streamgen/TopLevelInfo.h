/*
 * Carries the top-level description of a device: product, profile and version numbers, a debug
 * flag, a directory and one ProcessorInfo for each named processor. The static readers build such
 * an object from a file or from text already in memory, and Device keeps the result behind a
 * shared pointer. The classes are otherwise plain storage, and their setters check nothing.
 */
#ifndef STREAMGEN_TOPLEVELINFO_H
#define STREAMGEN_TOPLEVELINFO_H

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>

#include "talvik/export.h"

namespace Corvane {
namespace StreamGen {

// One processor line of the top-level description. Zero means "not given".
class TALVIK_API ProcessorInfo {
public:
    std::string filename() const { return filename_; }
    void filename(const std::string& v) { filename_ = v; }
    // The widths of size, base, stream count and offset match the corresponding Processor
    // constructor parameters, so these values can be passed on without narrowing.
    uint16_t size() const { return size_; }
    void size(uint16_t v) { size_ = v; }
    uint32_t binaryBase() const { return binaryBase_; }
    void binaryBase(uint32_t v) { binaryBase_ = v; }
    uint8_t numStreams() const { return numStreams_; }
    void numStreams(uint8_t v) { numStreams_ = v; }
    uint16_t imageOffset() const { return imageOffset_; }
    void imageOffset(uint16_t v) { imageOffset_ = v; }

private:
    std::string filename_;
    uint16_t size_ = 0;
    uint32_t binaryBase_ = 0;
    uint8_t numStreams_ = 0;
    // Because zero stands for a missing value, an offset written as 0 cannot be told from one that
    // was left out.
    uint16_t imageOffset_ = 0;
};

// Processor entries are kept in an unordered map, so iterating over them gives no dependable
// order; code that needs one must take it from elsewhere.
class TALVIK_API TopLevelInfo {
public:
    using ProcessorInfoDict = std::unordered_map<std::string, std::shared_ptr<ProcessorInfo>>;

    static std::shared_ptr<TopLevelInfo> readTopLevelTxtFile(const std::string& path, bool setDirectory);
    // The text is a non-const reference, so the caller needs a named stringstream and cannot pass
    // a temporary.
    static std::shared_ptr<TopLevelInfo> readTopLevelTxtFile(std::stringstream& text, const std::string& path,
                                                             bool setDirectory);

    // Returns a copy of the map whose pointers are shared: editing a ProcessorInfo reaches this
    // object, but inserting into the copy does not.
    ProcessorInfoDict processorInfoDict() const { return processorInfoDict_; }
    void processorInfoDictEmplace(const std::string& name, std::shared_ptr<ProcessorInfo> info)
    {
        // emplace leaves an existing entry alone, so the first info stored under a name wins:
        // after adding "main" with size 100 and again with size 200, the size stays 100.
        processorInfoDict_.emplace(name, std::move(info));
    }

    uint32_t productId() const { return productId_; }
    void productId(uint32_t v) { productId_ = v; }
    uint32_t profileId() const { return profileId_; }
    void profileId(uint32_t v) { profileId_ = v; }
    uint16_t majorVersionId() const { return majorVersionId_; }
    void majorVersionId(uint16_t v) { majorVersionId_ = v; }
    uint16_t minorVersionId() const { return minorVersionId_; }
    void minorVersionId(uint16_t v) { minorVersionId_ = v; }
    uint16_t maintVersionId() const { return maintVersionId_; }
    void maintVersionId(uint16_t v) { maintVersionId_ = v; }
    uint16_t buildVersionId() const { return buildVersionId_; }
    void buildVersionId(uint16_t v) { buildVersionId_ = v; }
    bool debugMode() const { return debugMode_; }
    void debugMode(bool v) { debugMode_ = v; }
    std::string topLevelDirectory() const { return topLevelDirectory_; }
    void topLevelDirectory(const std::string& v) { topLevelDirectory_ = v; }

private:
    ProcessorInfoDict processorInfoDict_;
    // The numbers start at 0, so a value absent from the description reads the same as an explicit
    // zero.
    uint32_t productId_ = 0;
    uint32_t profileId_ = 0;
    uint16_t majorVersionId_ = 0;
    uint16_t minorVersionId_ = 0;
    uint16_t maintVersionId_ = 0;
    uint16_t buildVersionId_ = 0;
    bool debugMode_ = false;
    std::string topLevelDirectory_;
};

} // namespace StreamGen
} // namespace Corvane

#endif
