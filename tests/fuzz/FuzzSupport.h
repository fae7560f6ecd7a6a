#ifndef TALVIK_FUZZ_SUPPORT_H
#define TALVIK_FUZZ_SUPPORT_H

// Shared pieces of the fuzz targets: contract failures that abort with a
// message (so both libFuzzer and the replay driver report them), guard words
// around caller buffers, a reader over the input bytes, and scratch files.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

namespace fuzz {

[[noreturn]] inline void fail(const char* what, const char* detail = "")
{
    std::fprintf(stderr, "contract broken: %s %s\n", what, detail);
    std::fflush(stderr);
    std::abort();
}

inline void require(bool ok, const char* what, const char* detail = "")
{
    if (!ok) fail(what, detail);
}

template <typename T>
bool isOneOf(T v, std::initializer_list<T> allowed)
{
    for (T a : allowed)
        if (a == v) return true;
    return false;
}

// A caller buffer of n elements followed by guard words that must survive
// the call.
template <typename T>
class Guarded {
public:
    explicit Guarded(std::size_t n, unsigned char fill = 0xA5) : n_(n), raw_((n + kGuard) * sizeof(T), fill)
    {
        std::memset(raw_.data() + n_ * sizeof(T), kGuardByte, kGuard * sizeof(T));
    }
    T* data() { return reinterpret_cast<T*>(raw_.data()); }
    const T* data() const { return reinterpret_cast<const T*>(raw_.data()); }
    T& operator[](std::size_t i) { return data()[i]; }
    void checkGuard(const char* what) const
    {
        for (std::size_t i = n_ * sizeof(T); i < raw_.size(); ++i)
            if (raw_[i] != kGuardByte) fail("guard word overwritten after", what);
    }
    // Byte for byte the same as another buffer, guard words included.
    bool same(const Guarded& o) const { return raw_ == o.raw_; }
    // Whether the first n elements still hold the fill byte.
    bool untouched(unsigned char fill = 0xA5) const
    {
        for (std::size_t i = 0; i < n_ * sizeof(T); ++i)
            if (raw_[i] != fill) return false;
        return true;
    }

private:
    static constexpr std::size_t kGuard = 4;
    static constexpr unsigned char kGuardByte = 0x5A;
    std::size_t n_;
    std::vector<unsigned char> raw_;
};

template <typename T>
Guarded<T> guarded(std::size_t n, unsigned char fill = 0xA5)
{
    return Guarded<T>(n, fill);
}

// Takes fixed-size fields off the front of the input; zeros once it runs out.
class Bytes {
public:
    Bytes(const uint8_t* data, std::size_t size) : p_(data), n_(size) {}
    template <typename T>
    T take()
    {
        T v{};
        const std::size_t k = n_ < sizeof(T) ? n_ : sizeof(T);
        if (k) std::memcpy(&v, p_, k);
        p_ += k;
        n_ -= k;
        return v;
    }
    uint8_t byte() { return take<uint8_t>(); }
    std::string rest() const { return std::string(reinterpret_cast<const char*>(p_), n_); }
    std::vector<uint8_t> restBytes() const { return std::vector<uint8_t>(p_, p_ + n_); }
    std::size_t left() const { return n_; }

private:
    const uint8_t* p_;
    std::size_t n_;
};

// One scratch file per process and tag, rewritten by every input and removed
// when the process ends normally.
inline std::string scratchPath(const char* tag, const char* suffix)
{
    static std::vector<std::string> made;
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/talvik-fuzz-" + tag + "-" +
                       std::to_string(::getpid()) + suffix;
    if (std::find(made.begin(), made.end(), path) == made.end()) {
        if (made.empty())
            std::atexit([] {
                for (const std::string& p : made) std::remove(p.c_str());
            });
        made.push_back(path);
    }
    return path;
}

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!f) fail("cannot write scratch file", path.c_str());
}

inline std::string readFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Readers that report on standard output would flood the fuzzer's log.
inline void silenceStdout()
{
    static std::ofstream sink("/dev/null");
    std::cout.rdbuf(sink.rdbuf());
}

}  // namespace fuzz

// C++ targets: the readers' documented errors are standard exceptions; any
// other exception, or an allocation failure, is a finding.
#define FUZZ_DOCUMENTED_ERRORS(body)                                                                           \
    try {                                                                                                      \
        body                                                                                                   \
    } catch (const std::bad_alloc&) {                                                                         \
        fuzz::fail("allocation failure escaped");                                                             \
    } catch (const std::exception&) {                                                                          \
    }

#endif
