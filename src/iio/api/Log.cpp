/*
 * Prints one message over an object's lifetime: constructor writes the prefix, operator<< appends
 * text, destructor ends and flushes it, and a disabled object prints nothing.
 */
#include "api/Log.h"

#include <cstdio>

namespace Corvane {
namespace SelvoIio {

Log::Log(const std::string& name, bool enabled) : m_enabled(enabled)
{
    if (m_enabled)
        std::printf("LOG: %s: ", name.c_str());
}

Log::~Log()
{
    if (m_enabled) {
        std::printf(" [end of message]\n");
        std::fflush(stdout);
    }
}

Log& Log::operator<<(const char* text)
{
    if (m_enabled && text)
        std::fputs(text, stdout);
    return *this;
}

}  // namespace SelvoIio
}  // namespace Corvane
