// The configuration record of selvo_generate_profile: only documented codes,
// outputs stored exactly as the code says, no exception out of the C entry.

#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "selvo/selvo_iio.h"

namespace {

// Start values for the outputs, distinct from null and zero, so that an output left alone can be
// told from one stored as null. They are compared but not read through, and the checks below rule
// them out before a free.
char* const kNoText = reinterpret_cast<char*>(static_cast<uintptr_t>(0x1111));
uint8_t* const kNoImage = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(0x2222));
constexpr uint64_t kNoLength = 0xDEADBEEFCAFEull;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Bytes in(data, size);
    // The first byte picks an argument to leave null (1..5), else none.
    const uint8_t nullArg = in.byte() % 8;
    profile_gen_config config;
    // Input shorter than the record leaves the remaining fields zero; longer input is cut at the
    // size of the record.
    std::memset(&config, 0, sizeof config);
    const std::vector<uint8_t> raw = in.restBytes();
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (!raw.empty()) std::memcpy(&config, raw.data(), raw.size() < sizeof config ? raw.size() : sizeof config);

    char* text = kNoText;
    uint64_t textLength = kNoLength;
    uint8_t* image = kNoImage;
    uint64_t imageLength = kNoLength;
    int32_t code = 0;
    try {
        code = selvo_generate_profile(nullArg == 1 ? nullptr : &config, nullArg == 2 ? nullptr : &text,
                                      nullArg == 3 ? nullptr : &textLength, nullArg == 4 ? nullptr : &image,
                                      nullArg == 5 ? nullptr : &imageLength);
    } catch (...) {
        fuzz::fail("exception out of selvo_generate_profile");
    }

    // The remainder runs from 0 to 7, so 0, 6 and 7 pass all arguments. A first byte of 11 gives 3
    // and leaves out the text length.
    if (nullArg >= 1 && nullArg <= 5) fuzz::require(code == SELVO_IIO_INVALID_CONFIG, "null argument not -132");
    fuzz::require(code == SELVO_IIO_OK || (code <= -132 && code >= -147) || code == -200 || code == -201,
                  "undocumented code");
    // An empty stream image still hands over the text, which the caller then has to free, but no
    // image.
    const bool textStored = code == SELVO_IIO_OK || code == SELVO_IIO_EMPTY_STREAM_IMAGE;
    const bool imageStored = code == SELVO_IIO_OK;
    if (textStored) {
        fuzz::require(text != kNoText && text != nullptr && textLength != kNoLength, "profile text not stored");
        // The length is tested first because textLength - 1 would wrap around at zero.
        fuzz::require(textLength > 0 && text[0] == '{' && text[textLength - 1] == '}', "profile text is not JSON");
        std::free(text);
    } else {
        fuzz::require(text == kNoText && textLength == kNoLength, "profile text stored on failure");
    }
    if (imageStored) {
        fuzz::require(image != kNoImage && image != nullptr && imageLength != kNoLength && imageLength > 0,
                      "image not stored");
        std::free(image);
    } else {
        fuzz::require(image == kNoImage && imageLength == kNoLength, "image stored on failure");
    }
    return 0;
}
