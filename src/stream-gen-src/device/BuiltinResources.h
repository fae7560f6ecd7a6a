/*
 * Declares the resource texts compiled into the program, each as a byte array with a separate
 * length, and a helper that turns such a pair into a string. Memory mode in Device and Talvik
 * reads these instead of files.
 */
#ifndef STREAMGEN_DEVICE_BUILTINRESOURCES_H
#define STREAMGEN_DEVICE_BUILTINRESOURCES_H

#include <cstdint>
#include <string>

// The resource files embedded at build time, byte for byte.
namespace Corvane {
namespace StreamGen {
namespace Builtin {

extern const unsigned char top_level_txt[];
extern const uint32_t top_level_txt_len;
extern const unsigned char spi_talvik_c0_tv[];
extern const uint32_t spi_talvik_c0_tv_len;
extern const unsigned char stream_image_main_txt[];
extern const uint32_t stream_image_main_txt_len;
extern const unsigned char stream_image_tx1_txt[];
extern const uint32_t stream_image_tx1_txt_len;
extern const unsigned char stream_image_tx2_txt[];
extern const uint32_t stream_image_tx2_txt_len;
extern const unsigned char stream_image_rx1_txt[];
extern const uint32_t stream_image_rx1_txt_len;
extern const unsigned char stream_image_rx2_txt[];
extern const uint32_t stream_image_rx2_txt_len;

// Copies exactly len bytes, so the array needs no terminating zero and a zero byte inside it would
// be kept.
inline std::string text(const unsigned char* bytes, uint32_t len)
{
    return std::string(reinterpret_cast<const char*>(bytes), len);
}

} // namespace Builtin
} // namespace StreamGen
} // namespace Corvane

#endif
