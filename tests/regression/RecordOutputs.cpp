// Writes the guarded outputs of today's code into a directory, one file per
// artefact; tools/record-regression.sh turns them into the committed digests.
//
//   regression-record DATA_DIR --list
//   regression-record DATA_DIR OUT_DIR [CASE...]

#include "Artefacts.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

// Returns 0 on success, 1 when a case or a write throws, and 2 for too few arguments. Files
// written before a failure stay in place.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " DATA_DIR (--list | OUT_DIR [CASE...])\n";
        return 2;
    }
    try {
        const std::vector<regression::Case> all = regression::cases(argv[1]);
        const std::string out = argv[2];
        if (out == "--list") {
            // Listing does not call produce, so it is quick even for the heavy cases.
            for (const regression::Case& c : all)
                std::cout << c.name << (c.heavy ? " heavy" : "") << "\n";
            return 0;
        }
        // With three arguments the range is empty, and an empty set means that all cases are
        // recorded.
        const std::set<std::string> wanted(argv + 3, argv + argc);
        std::filesystem::create_directories(out);
        for (const regression::Case& c : all) {
            if (!wanted.empty() && !wanted.count(c.name))
                continue;
            for (const regression::Artefact& a : c.produce()) {
                // Truncation keeps the tail of a longer, older file from surviving behind the new
                // bytes.
                std::ofstream f(std::filesystem::path(out) / a.name, std::ios::binary | std::ios::trunc);
                f.write(a.bytes.data(), static_cast<std::streamsize>(a.bytes.size()));
                if (!f)
                    throw std::runtime_error("cannot write " + a.name);
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "regression-record: " << e.what() << "\n";
        return 1;
    }
}
