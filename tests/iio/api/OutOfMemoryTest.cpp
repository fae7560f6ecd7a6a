/*
 * Makes profile generation run out of memory at a chosen allocation and checks what the caller's
 * outputs hold afterwards. A counting allocator is swapped in through a replaceable function
 * pointer and gives null once its count is used up. With the first allocation failing, no output
 * changes; with the second failing, the text stays with the caller, who must free it.
 */
#include "ReferenceConfig.h"

#include "api/Generate.h"
#include "selvo/selvo_iio.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Fails the allocation with the given number (1 the profile text, 2 the image).
int allocationsLeft = 0;

void* failingAllocator(std::size_t size)
{
    // The count is tested before it drops: from 1, the first call gets memory and the second gets
    // null.
    return allocationsLeft-- > 0 ? std::malloc(size) : nullptr;
}

struct AllocatorSwap
{
    explicit AllocatorSwap(int succeeding)
    {
        allocationsLeft = succeeding;
        Corvane::SelvoIio::allocateBuffer = failingAllocator;
    }
    // Runs even when an ASSERT leaves the test early, so later tests get malloc back.
    ~AllocatorSwap() { Corvane::SelvoIio::allocateBuffer = std::malloc; }
};

}  // namespace

TEST(GenerateOutOfMemory, TextBufferFailureStoresNothing)
{
    const profile_gen_config c = referenceConfig();
    // Address 1 is only a marker to compare with and is never read through.
    char* text = reinterpret_cast<char*>(1);
    uint8_t* image = reinterpret_cast<uint8_t*>(1);
    uint64_t textLength = 7, imageLength = 7;
    AllocatorSwap swap(0);
    EXPECT_EQ(selvo_generate_profile(&c, &text, &textLength, &image, &imageLength), -132);
    EXPECT_EQ(text, reinterpret_cast<char*>(1));
    EXPECT_EQ(textLength, 7u);
    EXPECT_EQ(image, reinterpret_cast<uint8_t*>(1));
    EXPECT_EQ(imageLength, 7u);
}

TEST(GenerateOutOfMemory, ImageBufferFailureKeepsTheText)
{
    const profile_gen_config c = referenceConfig();
    char* text = nullptr;
    uint8_t* image = reinterpret_cast<uint8_t*>(1);
    uint64_t textLength = 0, imageLength = 7;
    AllocatorSwap swap(1);
    EXPECT_EQ(selvo_generate_profile(&c, &text, &textLength, &image, &imageLength), -147);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(textLength, 0u);
    EXPECT_EQ(text[textLength - 1], '}');
    std::free(text);
    EXPECT_EQ(image, reinterpret_cast<uint8_t*>(1));
    EXPECT_EQ(imageLength, 7u);
}
