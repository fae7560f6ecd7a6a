#ifndef REGRESSION_ARTEFACTS_H
#define REGRESSION_ARTEFACTS_H

// The outputs the regression guard pins: profile texts, stream images and
// stream settings of the example blueprints and the C interface's use cases,
// and every design and response entry of the filter designer on the
// benchmark records. The recorder writes them, the guard tests recompute
// them; both go through the producers below.

#include <functional>
#include <string>
#include <vector>

namespace regression {

struct Artefact
{
    std::string name;
    std::string bytes;
};

struct Case
{
    std::string name;
    // Whole-path responses of 4194304 points.
    bool heavy = false;
    std::function<std::vector<Artefact>()> produce;
};

// dataDir holds the copied blueprints.
std::vector<Case> cases(const std::string& dataDir);

// Text artefacts up to this size are committed in full, longer ones as
// digests (whole and per chunk of lines).
constexpr std::size_t kFullTextLimit = 4096;
constexpr std::size_t kChunkLines = 200;
bool isText(const std::string& name);

}  // namespace regression

#endif
