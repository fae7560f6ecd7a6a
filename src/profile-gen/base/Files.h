#ifndef TALVIK_BASE_FILES_H
#define TALVIK_BASE_FILES_H

// The core's file access for blueprints, profiles and stream images.

#include "talvik/JsonTypes.h"

#include <cstddef>
#include <string>

namespace Corvane {
namespace Talvik {
namespace Native {

// Parses the whole file; a file that cannot be opened throws "Error: File not
// found." and malformed text the JSON library's parse error.
SortedJson ReadJsonFile(const std::string& path);

// Replaces the file's content. A file that cannot be opened or written throws
// rather than reporting success with the data lost.
void WriteFile(const std::string& path, const void* data, std::size_t size);

inline void WriteFile(const std::string& path, const std::string& text)
{
    WriteFile(path, text.data(), text.size());
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
