/*
 * Parses the top level text that gives a device's product, profile and version numbers and names
 * its processors. The path overload loads the file into a string stream and passes it to the
 * stream overload, which fills a TopLevelInfo line by line. A line holds either a keyword with its
 * value or a processor entry with a source file name and options. The six numeric keywords must
 * stand before the first processor entry, because each entry triggers the check for them. An
 * unknown option ends the parse with an exception, so no half-filled object is returned.
 */
#include "streamgen/TopLevelInfo.h"

#include <fstream>
#include <stdexcept>

#include "streamgen/Utils.h"

using Corvane::Utilities::Utils;

namespace Corvane {
namespace StreamGen {

// An empty path opens no file and parses empty text, which gives an object without processors.
std::shared_ptr<TopLevelInfo> TopLevelInfo::readTopLevelTxtFile(const std::string& path, bool setDirectory)
{
    std::stringstream ss;
    if (!path.empty()) {
        std::ifstream f(path, std::ios::binary);
        if (!f.is_open())
            throw std::invalid_argument("Can't open top level text file, check the path: " + path);
        ss << f.rdbuf();
    }
    return readTopLevelTxtFile(ss, path, setDirectory);
}

namespace {

// The position in this table is the code used below: 0 to 5 pick both the switch case and the slot
// in marks, while 6 is the flag handled apart. Reordering the entries means changing those places
// too.
const char* const keywords[] = {"ProductID:",     "ProfileID:",     "MajorVersionID:", "MinorVersionID:",
                                "MaintVersionID:", "BuildVersionID:", "Debug:"};

std::string keywordValue(const std::string& line)
{
    // The value ends at a second colon if there is one: "ProductID: 7310 : x" gives "7310".
    size_t first = line.find(':');
    size_t second = line.find(':', first + 1);
    std::string v = second == std::string::npos ? line.substr(first + 1) : line.substr(first + 1, second - first - 1);
    return Utils::trim(v);
}

// Keeps a number that stoi reads, but within the signed 32-bit range.
int32_t readSigned32(const std::string& v)
{
    // Base 0 lets the prefix choose the base: "0x10" reads as 16, "010" as 8 and "10" as 10.
    return static_cast<int32_t>(std::stoi(v, nullptr, 0));
}

} // namespace

std::shared_ptr<TopLevelInfo> TopLevelInfo::readTopLevelTxtFile(std::stringstream& text, const std::string& path,
                                                                bool setDirectory)
{
    auto info = std::make_shared<TopLevelInfo>();
    bool marks[6] = {false, false, false, false, false, false};
    std::string raw;
    size_t lineNo = 0;
    while (std::getline(text, raw)) {
        ++lineNo;
        // Without a '#', find returns npos and substr keeps the whole line.
        std::string line = raw.substr(0, raw.find('#'));
        line = Utils::trim(line);
        if (line.empty())
            continue;

        // A keyword counts wherever it stands in the line, in exactly this spelling and case; the
        // first match in table order wins.
        int kw = -1;
        for (int k = 0; k < 7; ++k) {
            if (line.find(keywords[k]) != std::string::npos) {
                kw = k;
                break;
            }
        }
        if (kw == 6) {
            info->debugMode_ = keywordValue(line) == "true";
            continue;
        }
        if (kw >= 0) {
            unsigned long long n = 0;
            try {
                n = std::stoull(keywordValue(line), nullptr, 10);
            } catch (const std::exception&) {
                throw std::invalid_argument("Syntax error: " + std::to_string(lineNo) + "\n");
            }
            switch (kw) {
            case 0: info->productId_ = static_cast<uint32_t>(n); break;
            case 1: info->profileId_ = static_cast<uint32_t>(n); break;
            case 2: info->majorVersionId_ = static_cast<uint16_t>(n); break;
            case 3: info->minorVersionId_ = static_cast<uint16_t>(n); break;
            case 4: info->maintVersionId_ = static_cast<uint16_t>(n); break;
            default: info->buildVersionId_ = static_cast<uint16_t>(n); break;
            }
            // Index 6 has already left through the branch above, so kw stays within the six slots.
            marks[kw] = true;
            continue;
        }

        std::vector<std::string> words = Utils::split(line, " ");
        if (words.size() < 2)
            throw std::invalid_argument("Must specify at least processor name at filepath.");
        auto proc = std::make_shared<ProcessorInfo>();
        proc->filename(Utils::trim(words[1]));
        for (size_t w = 2; w < words.size(); ++w) {
            size_t eq = words[w].find('=');
            std::string key = Utils::trim(Utils::toLower(words[w].substr(0, eq)));
            // Two spaces in a row between options make split return an empty word, which is
            // skipped here.
            if (key.empty())
                continue;
            if (key != "size" && key != "binarybase" && key != "numstreams" && key != "imageoffset")
                throw std::invalid_argument("Unrecognized option in top_level.txt line " + std::to_string(lineNo));
            // A bare word reaches this test with the whole word as its key, so "size" alone is
            // reported as lacking a value, not as unknown.
            if (eq == std::string::npos)
                throw std::invalid_argument("Option " + key + " without a value in top_level.txt line " +
                                            std::to_string(lineNo));
            std::string value = Utils::trim(words[w].substr(eq + 1));
            if (key == "size") {
                proc->size(static_cast<uint16_t>(std::stoul(value, nullptr, 10)));
            } else if (key == "binarybase") {
                proc->binaryBase(static_cast<uint32_t>(readSigned32(value)));
            } else if (key == "imageoffset") {
                proc->imageOffset(static_cast<uint16_t>(readSigned32(value)));
            } else {
                unsigned long n = std::stoul(value, nullptr, 10);
                // The search for '-' is needed because stoul accepts a minus sign and wraps: with
                // a 64-bit unsigned long, "-18446744073709551615" would come out as 1 and pass the
                // range test.
                if (n > 255 || value.find('-') != std::string::npos)
                    throw std::invalid_argument("numStreams must lie in 0:255 in top_level.txt line " +
                                                std::to_string(lineNo));
                proc->numStreams(static_cast<uint8_t>(n));
            }
        }
        info->processorInfoDict_.emplace(words[0], proc);
        for (bool m : marks)
            if (!m)
                throw std::invalid_argument("top_level.txt required to provide: ProductID, ProfileID, "
                                            "MajorVersionID, MinorVersionID, MaintVersionID, & BuildVersionID");
    }
    info->topLevelDirectory_ = setDirectory ? Utils::getDirectoryName(path) : std::string();
    return info;
}

} // namespace StreamGen
} // namespace Corvane
