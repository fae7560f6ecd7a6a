#ifndef SELVO_IIO_LOG_H
#define SELVO_IIO_LOG_H

// Driver log of one message: "LOG: <name>: <text> [end of message]" on
// standard output. The library never switches it on; the flag is there for
// debugging builds of driver software.

#include <string>

namespace Corvane {
namespace SelvoIio {

class Log
{
public:
    explicit Log(const std::string& name, bool enabled = false);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    Log& operator<<(const char* text);

private:
    bool m_enabled;
};

}  // namespace SelvoIio
}  // namespace Corvane

#endif
