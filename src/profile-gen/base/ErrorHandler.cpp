#include "talvik/ErrorHandler.h"

#include <stdexcept>
#include <utility>

namespace Corvane {
namespace Talvik {
namespace Native {

// Declaration order fixes construction order: records first, then messages.
std::vector<std::exception> ErrorHandler::exceptions_;
std::vector<std::string> ErrorHandler::messages_;

void ErrorHandler::Message(LogLevel level, std::string message, std::string file, int line)
{
    std::string entry;
    switch (static_cast<int>(level)) {
    case -1:
        entry = "WARNING: ";
        break;
    case 0:
        entry = "INFO: ";
        break;
    default:
        entry = "ERROR: ";
        break;
    }
    entry += "In ";
    entry += file;
    entry += " on line ";
    entry += std::to_string(line);
    entry += ": ";
    entry += message;
    messages_.push_back(std::move(entry));
}

void ErrorHandler::CacheAndThrowError(std::string message, std::string file, int line)
{
    std::string text = "In " + file + " on line " + std::to_string(line) + ": " + message;
    std::runtime_error error(text);
    // Only the base part is kept: the kind, not the text.
    exceptions_.push_back(static_cast<const std::exception&>(error));
    throw std::runtime_error(text);
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
