// Texts of the interface's codes and statuses, and the API version.

#include "selvo/selvo_iio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kMessageSize = 256;
constexpr const char* kApiVersion = "v68.8.1";

// The interface's own texts; nullptr for numbers it does not define.
const char* interfaceText(long magnitude)
{
    switch (magnitude) {
    case 132: return "Invalid configuration";
    case 133: return "Invalid clock PLL power mode. Valid values are 0, 1, 2";
    case 134: return "Invalid processor clock divider. Valid values are 1, 2, 4, 8, 16, 32, 64, 128, 256";
    case 135: return "Invalid ADC rate mode. Valid values are 1, 2, 3";
    case 136: return "Invalid SSI lanes. Valid values are 1, 2, 4";
    case 137: return "Invalid SSI lanes. For CMOS valid values are 1, 4";
    case 138: return "Invalid SSI lanes. For LVDS valid values are 2";
    case 139: return "Invalid analog filter power. Valid values are 0, 1, 2";
    case 140: return "Invalid RX RF port. Valid values are 0, 1";
    case 141: return "Invalid configuration, at least 1 RX must be enabled";
    case 142: return "Invalid configuration, at least 1 TX must be enabled";
    case 143: return "Invalid TX RX status configuration";
    case 144: return "EXT_PROFILE not set";
    case 145: return "EXT_PROFILE not found";
    case 146: return "Invalid API. Expected %s";
    case 147: return "Empty stream image";
    case 200: return "Invalid SSI interface found";
    case 201: return "IIO property not found";
    default: return nullptr;
    }
}

}  // namespace

extern "C" {

char* get_message_from_error_code(int32_t code)
{
    // malloc, not new[]: C callers release it with free().
    char* buffer = static_cast<char*>(std::malloc(kMessageSize));
    if (!buffer)
        return nullptr;
    // The most negative code has no positive counterpart and stays as it is.
    const int32_t magnitude = (code < 0 && code != INT32_MIN) ? -code : code;

    // The interface's codes first: the C library has texts of its own for
    // some of these numbers (132 is "Operation not possible due to RF-kill").
    if (const char* text = interfaceText(magnitude)) {
        if (magnitude == 146)
            std::snprintf(buffer, kMessageSize, text, kApiVersion);
        else
            std::snprintf(buffer, kMessageSize, "%s", text);
        return buffer;
    }
    char scratch[kMessageSize];
    const char* system = strerror_r(magnitude, scratch, sizeof scratch);
    if (system && !std::strstr(system, "Unknown error"))
        std::snprintf(buffer, kMessageSize, "%s", system);
    else
        std::snprintf(buffer, kMessageSize, "Undefined error code %d", static_cast<int>(magnitude));
    return buffer;
}

const char* selvo_error_msg(uint8_t status)
{
    switch (status) {
    case 0: return "Success";
    case 1: return "Invalid parameter";
    default: return "Unknown error";
    }
}

void selvo_error_print(const char* prefix, uint8_t status)
{
    std::fprintf(stderr, "%s: %s", prefix ? prefix : "", selvo_error_msg(status));
}

const char* get_api_version(void)
{
    return kApiVersion;
}

}  // extern "C"
