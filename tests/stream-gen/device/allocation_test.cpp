// Stream assembly under a cap on the size of any one allocation: replaces the
// global allocation functions, so it is a program of its own.
#include "DeviceFixture.h"

#include <cstdlib>
#include <new>

#include "streamgen/Processor.h"
#include "streamgen/StreamContainer.h"
#include "streamgen/TalvikSettings.h"

using namespace sgtest;
using namespace Corvane::StreamGen;

namespace {

size_t allocationCap = 0; // 0: no cap

void* allocate(size_t n)
{
    if (allocationCap != 0 && n > allocationCap)
        throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

struct Cap {
    explicit Cap(size_t bytes) { allocationCap = bytes; }
    ~Cap() { allocationCap = 0; }
};

std::string expandingSource(int loops)
{
    std::string s = "STREAM 00\nLDLC FFFF\n";
    for (int k = 0; k < 50; ++k)
        s += "WRMASK 0010 01 01\n";
    for (int k = 0; k < loops; ++k)
        s += "LOOP R0\n";
    return s + "RETURN\n";
}

} // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

// A source whose loops would expand to gigabytes fails with the size error and
// never asks for more than a processor image can hold: as one stream, in one
// processor, and from a resource directory.
TEST_F(TempDir, ExpandingLoopsFailWithinTheImageSize)
{
    const std::string sizeError = "Stream image size is too small to fit all streams in ARM memory";
    for (int loops : {1, 300}) {
        std::vector<std::string> lines;
        std::stringstream text(expandingSource(loops));
        for (std::string l; std::getline(text, l);)
            lines.push_back(l);
        Processor tx1(0x1000, 0x20040000, 0, 64, 0x4000, "_TX_", "stream_image_tx1.txt");
        Cap cap(1 << 20);
        EXPECT_EQ(errorOf<std::out_of_range>([&] { StreamContainer(SpiRegNameMap{}, lines); }), sizeError) << loops;
        std::stringstream source(expandingSource(loops));
        EXPECT_EQ(errorOf<std::out_of_range>([&] {
                      tx1.assembleStreamProcessorFile(source, SpiRegNameMap{}, std::make_shared<TalvikSettings>(), {});
                  }),
                  sizeError)
            << loops;
    }

    const std::string top = resourceTree();
    for (const char* name : {"tx1", "main"}) {
        for (int loops : {100, 300}) {
            writeFile((dir / "asm/talvik/c0/top_level/input_txt" / (std::string("stream_image_") + name + ".txt"))
                          .string(),
                      expandingSource(loops));
            Talvik d("c0", top);
            Cap cap(1 << 20);
            EXPECT_EQ(errorOf<std::out_of_range>([&] { quiet([&] { d.assembleStreamImage(); }); }), sizeError)
                << name << " " << loops;
        }
        writeFile((dir / "asm/talvik/c0/top_level/input_txt" / (std::string("stream_image_") + name + ".txt")).string(),
                  resource(std::string("stream_image_") + name + ".txt"));
    }
}

// An allocation failure leaves the assembly as one of the generator's own errors.
TEST(StreamAssembly, AllocationFailureIsAGeneratorError)
{
    auto d = builtIn();
    std::string what;
    {
        Cap cap(8192); // below the main processor's 16384-byte image
        what = errorOf<std::out_of_range>([&] { quiet([&] { d->assembleStreamImage(); }); });
    }
    EXPECT_EQ(what, "Out of memory while assembling the stream image");
    // Without the cap the same device assembles its image.
    Bytes img;
    quiet([&] { img = d->assembleStreamImage(); });
    EXPECT_EQ(img.size(), 32768u);
}
