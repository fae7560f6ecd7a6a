#ifndef TALVIK_ERROR_HANDLER_H
#define TALVIK_ERROR_HANDLER_H

// Status reporting of the profile generator core.
//
// Expected failures add one entry to ErrorHandler::messages_ and the operation
// returns a non-zero status (as a rule 255). Broken contracts go through
// ErrorHandler::CacheAndThrowError, which records the exception kind in
// ErrorHandler::exceptions_ and throws std::runtime_error.

#include "talvik/export.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace Corvane {
namespace Talvik {
namespace Native {

enum class LogLevel : int
{
    Error = -2,
    Warning = -1,
    Info = 0,
};

// Status value of an operation that failed.
constexpr std::uint8_t kStatusFailure = 255;

class TALVIK_API ErrorHandler
{
public:
    ErrorHandler() = delete;

    // Process-wide, in report order; never cleared by the library.
    static std::vector<std::exception> exceptions_;
    static std::vector<std::string> messages_;

    // Appends "<LEVEL>: In <file> on line <line>: <message>".
    static void Message(LogLevel level, std::string message, std::string file, int line);

    // Records the exception kind, then throws std::runtime_error with
    // "In <file> on line <line>: <message>". Adds nothing to messages_.
    [[noreturn]] static void CacheAndThrowError(std::string message, std::string file, int line);
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

// Report at a level from the current source line, e.g.
//   TALVIK_MESSAGE(LogLevel::Error, "Rx sample rate not supported.");
#define TALVIK_MESSAGE(level, message) \
    ::Corvane::Talvik::Native::ErrorHandler::Message((level), (message), __FILE__, __LINE__)

// Shorthands for the two levels the core reports.
#define TALVIK_ERROR(message) TALVIK_MESSAGE(::Corvane::Talvik::Native::LogLevel::Error, (message))
#define TALVIK_WARNING(message) TALVIK_MESSAGE(::Corvane::Talvik::Native::LogLevel::Warning, (message))

// Broken contract from the current source line; does not return.
#define TALVIK_THROW(message) \
    ::Corvane::Talvik::Native::ErrorHandler::CacheAndThrowError((message), __FILE__, __LINE__)

#endif
