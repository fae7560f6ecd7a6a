// Byte-identical guard: today's outputs against the digests recorded by
// tools/record-regression.sh from the code before the performance rework
// (profile design memo, single-pass stream assembly, response engine).
// Response rows in dB alone may instead match every recorded sample to
// within 1e-9 dB, and the dB figures of design texts the recorded ones to
// within 1e-9 dB; frequency rows, statuses, sizes and taps stay exact. A
// mismatch names the artefact, the first differing chunk of lines of a text,
// and leaves the new bytes in regression-actual/ for a diff.

#include "Artefacts.h"
#include "Sha256.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef REGRESSION_DATA_DIR
#error "REGRESSION_DATA_DIR must name the directory of the recorded outputs"
#endif
#ifndef REGRESSION_HEAVY
#define REGRESSION_HEAVY 0
#endif

namespace {

namespace fs = std::filesystem;

struct Recorded
{
    std::size_t length = 0;
    std::string digest;
    std::vector<std::string> chunkDigests;  // of kChunkLines lines each
};

std::string dataDir() { return REGRESSION_DATA_DIR; }

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Manifest lines: "NAME LENGTH SHA256" and, for long texts, "NAME chunk K SHA256".
const std::map<std::string, Recorded>& manifest()
{
    static const std::map<std::string, Recorded> recorded = [] {
        std::map<std::string, Recorded> m;
        std::ifstream in(dataDir() + "/outputs.manifest");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream fields(line);
            std::string name, second;
            fields >> name >> second;
            if (second == "chunk") {
                std::size_t k = 0;
                std::string digest;
                fields >> k >> digest;
                std::vector<std::string>& chunks = m[name].chunkDigests;
                if (chunks.size() <= k)
                    chunks.resize(k + 1);
                chunks[k] = digest;
            } else {
                m[name].length = std::stoul(second);
                fields >> m[name].digest;
            }
        }
        return m;
    }();
    return recorded;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Where a long text first departs from the recorded one, with its new lines.
std::string diffHint(const std::string& text, const Recorded& r)
{
    const std::vector<std::string> lines = splitLines(text);
    for (std::size_t k = 0; k * regression::kChunkLines < lines.size(); ++k) {
        const std::size_t first = k * regression::kChunkLines;
        const std::size_t last = std::min(lines.size(), first + regression::kChunkLines);
        std::string chunk;
        for (std::size_t i = first; i < last; ++i)
            chunk += (i > first ? "\n" : "") + lines[i];
        if (k < r.chunkDigests.size() && regression::sha256(chunk) == r.chunkDigests[k])
            continue;
        std::ostringstream hint;
        hint << "first differing chunk: lines " << first + 1 << " to " << last << " (recorded "
             << r.chunkDigests.size() << " chunks); those lines now read:\n";
        for (std::size_t i = first; i < last; ++i)
            hint << "  " << i + 1 << ": " << lines[i] << "\n";
        return hint.str();
    }
    return "every chunk of lines matches; the difference is in the line count\n";
}

bool endsWith(const std::string& name, const std::string& suffix)
{
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A response row (in dB) may differ from the recorded one in its last bits
// where a faster evaluation rounds differently; frequency rows may not.
bool isResponseRow(const std::string& name) { return endsWith(name, ".response.bin"); }
constexpr double kResponseTolerance_dB = 1e-9;

// A figure in dB of a design text ("NAME_dB value" lines, values written
// with %a) follows the response rows it is read from: it may differ in its
// last bits within the same tolerance. Every other line stays exact.
bool splitFigure(const std::string& line, std::string& key, double& value)
{
    const std::size_t space = line.find(' ');
    if (space == std::string::npos || !endsWith(line.substr(0, space), "_dB"))
        return false;
    key = line.substr(0, space);
    char* end = nullptr;
    const std::string text = line.substr(space + 1);
    value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && !text.empty();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

bool sameUpToFigures(const std::string& now, const std::string& recorded)
{
    const std::vector<std::string> a = linesOf(now), b = linesOf(recorded);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        std::string ka, kb;
        double va = 0.0, vb = 0.0;
        if (!splitFigure(a[i], ka, va) || !splitFigure(b[i], kb, vb) || ka != kb)
            return false;
        if (!(std::fabs(va - vb) <= kResponseTolerance_dB))
            return false;
    }
    return true;
}

struct SampleDistance
{
    bool available = false;  // a same-sized row with recorded samples
    double largest = 0.0;
    std::size_t worst = 0;
};

// How far a row is from the recorded one at every 1024th point, the points
// the recorder kept.
SampleDistance sampleDistance(const regression::Artefact& a, const Recorded& r)
{
    SampleDistance out;
    const std::string samples = readFile(fs::path(dataDir()) / "samples" / (r.digest.substr(0, 16) + ".f64"));
    if (samples.empty() || samples.size() % 8 != 0 || a.bytes.size() != r.length)
        return out;
    // The recorded samples must cover the whole row.
    if (samples.size() / 8 != (a.bytes.size() / 8 + 1023) / 1024)
        return out;
    out.available = true;
    for (std::size_t k = 0; k * 8 < samples.size(); ++k) {
        double recorded = 0.0, now = 0.0;
        std::memcpy(&recorded, samples.data() + 8 * k, 8);
        std::memcpy(&now, a.bytes.data() + 8 * 1024 * k, 8);
        // Equal infinities (a zero gain in dB) differ by nothing; a NaN on
        // one side only by everything.
        const bool same = now == recorded || (std::isnan(now) && std::isnan(recorded));
        const double d = same ? 0.0 : std::isnan(now - recorded) ? INFINITY : std::fabs(now - recorded);
        if (d > out.largest) {
            out.largest = d;
            out.worst = 1024 * k;
        }
    }
    return out;
}

std::string sampleHint(const SampleDistance& d)
{
    if (!d.available)
        return std::string();
    std::ostringstream hint;
    hint << "largest difference at every 1024th point: " << d.largest << " dB at point " << d.worst << "\n";
    return hint.str();
}

void keepActual(const regression::Artefact& a)
{
    fs::create_directories("regression-actual");
    std::ofstream(fs::path("regression-actual") / a.name, std::ios::binary)
        .write(a.bytes.data(), static_cast<std::streamsize>(a.bytes.size()));
}

void expectRecorded(const regression::Artefact& a)
{
    SCOPED_TRACE(a.name);
    const auto found = manifest().find(a.name);
    ASSERT_NE(found, manifest().end()) << "no recorded output named " << a.name;
    const Recorded& r = found->second;
    const fs::path full = fs::path(dataDir()) / "full" / a.name;
    if (fs::exists(full)) {
        const std::string recorded = readFile(full);
        if (a.bytes != recorded && sameUpToFigures(a.bytes, recorded))
            return;
        EXPECT_EQ(a.bytes, recorded);
    }
    const bool same = a.bytes.size() == r.length && regression::sha256(a.bytes) == r.digest;
    if (same)
        return;
    const SampleDistance distance = sampleDistance(a, r);
    if (isResponseRow(a.name) && distance.available && distance.largest <= kResponseTolerance_dB)
        return;
    keepActual(a);
    ADD_FAILURE() << a.name << " differs from the recorded output: " << a.bytes.size() << " bytes, recorded "
                  << r.length << "; new bytes in regression-actual/" << a.name << "\n"
                  << (r.chunkDigests.empty() ? std::string() : diffHint(a.bytes, r)) << sampleHint(distance);
}

class Guard : public ::testing::TestWithParam<regression::Case>
{
};

TEST_P(Guard, OutputsMatchTheRecordedOnes)
{
    const std::vector<regression::Artefact> produced = GetParam().produce();
    ASSERT_FALSE(produced.empty());
    for (const regression::Artefact& a : produced)
        expectRecorded(a);
    // Every recorded artefact of the case is still produced.
    const std::string prefix = GetParam().name + ".";
    for (const auto& [name, r] : manifest()) {
        (void)r;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        bool seen = false;
        for (const regression::Artefact& a : produced)
            seen = seen || a.name == name;
        EXPECT_TRUE(seen) << name << " is recorded but no longer produced";
    }
}

std::vector<regression::Case> selected()
{
    std::vector<regression::Case> out;
    for (const regression::Case& c : regression::cases(dataDir()))
        if (c.heavy == bool(REGRESSION_HEAVY))
            out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Recorded, Guard, ::testing::ValuesIn(selected()),
                         [](const ::testing::TestParamInfo<regression::Case>& info) { return info.param.name; });

#if !REGRESSION_HEAVY
// Only the dB figures of a design text may move, and only within the tolerance.
TEST(Guard, FigureRuleAcceptsOnlyLastBitsOfFigures)
{
    const std::string recorded = "status 0\ncoef21 1 2 3\nripple21_dB 0x1.938516be6ba12p-4\n";
    struct Row
    {
        const char* now;
        bool same;
    };
    const Row rows[] = {
        {"status 0\ncoef21 1 2 3\nripple21_dB 0x1.938516be6b95cp-4\n", true},   // 2.5e-15 dB apart
        {"status 0\ncoef21 1 2 3\nripple21_dB 0x1.9385p-4\n", false},           // 6e-7 dB apart
        {"status 0\ncoef21 1 2 4\nripple21_dB 0x1.938516be6ba12p-4\n", false},  // a tap
        {"status 1\ncoef21 1 2 3\nripple21_dB 0x1.938516be6ba12p-4\n", false},  // a status
        {"status 0\ncoef21 1 2 3\nripple21_dB nan\n", false},
        {"status 0\ncoef21 1 2 3\nripple13_dB 0x1.938516be6ba12p-4\n", false},  // another key
        {"status 0\ncoef21 1 2 3\nripple21_dB 0x1.938516be6ba12p-4\nextra 1\n", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(sameUpToFigures(r.now, recorded), r.same) << r.now;
}

// The digest routine itself, on the FIPS 180-4 examples.
TEST(Sha256, KnownDigests)
{
    EXPECT_EQ(regression::sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(regression::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(regression::sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}
#endif

}  // namespace
