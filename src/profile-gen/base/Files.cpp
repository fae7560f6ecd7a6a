/*
 * Reads JSON and writes raw bytes for the rest of the core, turning file failures into exceptions.
 */
#include "base/Files.h"

#include "talvik/ErrorHandler.h"

#include <fstream>

namespace Corvane {
namespace Talvik {
namespace Native {

SortedJson ReadJsonFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file.is_open())
        TALVIK_THROW("Error: File not found.");
    SortedJson parsed;
    file >> parsed;
    return parsed;
}

void WriteFile(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream file(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        TALVIK_THROW("Error: Unable to open file for writing: " + path);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes buffered data, so checking afterwards also catches a write that fails only
    // at that point. By then the old content is already gone.
    file.close();
    if (file.fail())
        TALVIK_THROW("Error: Unable to write file: " + path);
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
