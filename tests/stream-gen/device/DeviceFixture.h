/*
 * Gives the device tests their common tools: file reading and writing, a byte-order reader and a
 * checksum that do not use the library, capture of error texts and printed output, and a fixture
 * with a scratch directory. A test gets its device either from builtIn, which uses the compiled-in
 * files, or by constructing one on the path that resourceTree returns after filling the scratch
 * directory.
 */
#ifndef STREAMGEN_TEST_DEVICEFIXTURE_H
#define STREAMGEN_TEST_DEVICEFIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "streamgen/Talvik.h"
#include "streamgen/Utils.h"

namespace sgtest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline std::string readFile(const std::string& path)
{
    // A file that can't be opened gives an empty string instead of an error, so a missing resource
    // shows up only in what the caller compares.
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline Bytes readBytes(const std::string& path)
{
    std::string s = readFile(path);
    return Bytes(s.begin(), s.end());
}

inline void writeFile(const std::string& path, const std::string& text)
{
    // An ofstream doesn't create directories, so the parents are made first. writeBytes leaves
    // this out and needs its directory to exist.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline void writeBytes(const std::string& path, const Bytes& b)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

inline std::string resource(const std::string& name) { return readFile(std::string(STREAMGEN_RESOURCE_DIR) + "/" + name); }

inline uint32_t le32(const Bytes& b, size_t at)
{
    // Low byte first: 34 12 00 00 gives 0x1234. at() throws on a short vector instead of reading
    // past it.
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
           uint32_t(b.at(at + 3)) << 24;
}

// Plain MSB-first CRC-32 (polynomial 0x04C11DB7, initial 0, no reflection, no final XOR).
inline uint32_t referenceCrc(const uint8_t* p, size_t n)
{
    uint32_t crc = 0;
    for (size_t k = 0; k < n; ++k) {
        // Each byte enters at the top of the register, so bit 31 decides whether the polynomial is
        // applied. The single byte 0x01 reaches bit 31 after seven shifts, and the eighth leaves
        // 0x04C11DB7.
        crc ^= uint32_t(p[k]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

template <class E = std::invalid_argument> std::string errorOf(const std::function<void()>& f)
{
    // Only E and types derived from it become text. Any other exception passes through and fails
    // the test, so the expected type is checked along with the message.
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<no error>";
}

// Runs f with standard output captured and returns what it wrote.
inline std::string quiet(const std::function<void()>& f)
{
    ::testing::internal::CaptureStdout();
    // GoogleTest allows one capture of standard output at a time, so it must be ended on the error
    // path too, and calls to quiet must not nest.
    try {
        f();
    } catch (...) {
        ::testing::internal::GetCapturedStdout();
        throw;
    }
    return ::testing::internal::GetCapturedStdout();
}

inline std::shared_ptr<Corvane::StreamGen::Talvik> builtIn()
{
    std::shared_ptr<Corvane::StreamGen::Talvik> d;
    quiet([&] { d = std::make_shared<Corvane::StreamGen::Talvik>("c0", "MEMORY"); });
    return d;
}

inline const char* const processorNames[] = {"main", "tx1", "tx2", "rx1", "rx2"};

// A scratch directory per test, removed afterwards.
class TempDir : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps runs at the same time apart. An id can come round again, so
        // leftovers under the same name are removed first.
        dir = fs::temp_directory_path() /
              ("sg_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A resource tree below dir/asm holding copies of the built-in files;
    // returns the path of its top-level description.
    std::string resourceTree(const std::string& topLevel = resource("top_level.txt"))
    {
        fs::path dev = dir / "asm" / "talvik" / "c0";
        // writeFile truncates, so a test may call this again with another description and replace
        // the earlier one.
        writeFile((dev / "spi_talvik_c0.tv").string(), resource("spi_talvik_c0.tv"));
        for (const char* n : processorNames) {
            std::string f = std::string("stream_image_") + n + ".txt";
            writeFile((dev / "top_level" / "input_txt" / f).string(), resource(f));
        }
        writeFile((dev / "top_level" / "top_level.txt").string(), topLevel);
        return (dev / "top_level" / "top_level.txt").string();
    }
};

} // namespace sgtest

#endif
