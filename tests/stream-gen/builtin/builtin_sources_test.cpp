// Checks of the built-in stream data: the five stream sources, the register
// table and the top-level text, as files and as the device's built-in copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "streamgen/SpiRegs.h"
#include "streamgen/Talvik.h"
#include "streamgen/TalvikSettings.h"

namespace SG = Corvane::StreamGen;

namespace {

// Binary mode keeps the CR LF line ends that the tests below check. A missing file throws, which
// fails the test that asked for it.
std::string readResource(const std::string& name)
{
    std::ifstream f(std::string(STREAMGEN_RESOURCE_DIR) + "/" + name, std::ios::binary);
    if (!f)
        throw std::runtime_error("missing resource " + name);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Describes one processor: where its image lies in the final image and which registers its source
// may name.
struct Layout {
    const char* name;
    uint16_t size;
    uint16_t offset;  // within the final image
    std::vector<std::string> ownPrefixes;  // register slices besides the core slice
};

const std::vector<Layout>& layouts()
{
    // The slices join without gaps: 0x4000 for main plus four times 0x1000 is 0x8000, the 32768
    // bytes assembleAll insists on.
    static const std::vector<Layout> l = {
        {"main", 0x4000, 0x0000, {}},
        {"tx1", 0x1000, 0x4000, {"ADDR_SPI_TX1_"}},
        {"tx2", 0x1000, 0x5000, {"ADDR_SPI_TX2_"}},
        {"rx1", 0x1000, 0x6000, {"ADDR_SPI_RX1_", "ADDR_SPI_RXB1_"}},
        {"rx2", 0x1000, 0x7000, {"ADDR_SPI_RX2_", "ADDR_SPI_RXB2_"}},
    };
    return l;
}

// Gives the names listed in top_level.txt, for example stream_image_tx1.txt for tx1. The same name
// serves for the file and for the device's built-in copy.
std::string sourceName(const std::string& proc) { return "stream_image_" + proc + ".txt"; }

// Both maps are filled by one parse of the same text, so their sizes can be compared with its row
// count.
struct RegisterTable {
    SG::SpiRegNameMap names;
    SG::SpiRegAddressMap addresses;
};

const RegisterTable& fileTable()
{
    // Parsed at the first call and then shared. If the resource is missing the initialiser throws,
    // and the next call tries again.
    static const RegisterTable t = [] {
        RegisterTable r;
        std::istringstream text(readResource("spi_talvik_c0.tv"));
        SG::SpiRegs::loadSpiRegs(text, r.names, r.addresses);
        return r;
    }();
    return t;
}

// The device as the profile generator builds it, on the built-in resources.
SG::Talvik& builtinDevice()
{
    // Shared between tests for reading sources and register names. Settings are installed on the
    // separate devices of assembleAll, so this one keeps its initial state.
    static SG::Talvik device("c0", "MEMORY");
    return device;
}

std::string builtinSource(const std::string& proc)
{
    return builtinDevice().processorInputStreamGet(sourceName(proc)).str();
}

using Images = std::map<std::string, std::vector<uint8_t>>;

// Assembles the final image with the given settings the way the profile
// generator does (a settings object of the device sharing the caller's
// tokens) and cuts it into the processor images.
Images assembleAll(const std::function<void(SG::TalvikSettings&)>& apply)
{
    // A new device on each call keeps the settings of an earlier call out of this image.
    SG::Talvik device("c0", "MEMORY");
    SG::TalvikSettings mine;
    // The changes go into mine before its StreamSettings part is assigned to the device's object,
    // and that object is installed before assembly.
    apply(mine);
    auto installed = device.createStreamSettings();
    *installed = static_cast<const SG::StreamSettings&>(mine);
    device.streamSettings(installed);
    const std::vector<uint8_t> image = device.assembleStreamImage();
    // Checked before cutting, since iterators beyond the end of a shorter image would be
    // undefined.
    if (image.size() != 32768)
        throw std::runtime_error("final image of " + std::to_string(image.size()) + " bytes");
    Images images;
    // For example, rx2 gets bytes 0x7000 to 0x7FFF.
    for (const auto& l : layouts())
        images[l.name] = std::vector<uint8_t>(image.begin() + l.offset, image.begin() + l.offset + l.size);
    return images;
}

// Reads four bytes with the lowest first: 78 56 34 12 gives 0x12345678. The caller must make sure
// that at + 3 lies inside the vector.
uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    // Each byte is widened to unsigned before its shift, so one of 0x80 or more can't overflow a
    // signed int at bit 24.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Splits at LF and drops one CR before it. "a\r\nb\r\n" gives two lines, with no empty one after
// the final line end.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Position of the first LF without a CR before it, or npos.
size_t bareLineFeed(const std::string& text)
{
    // In "a\r\nb\n" the LF at 2 follows a CR and is passed over, and 4 is returned. An LF at
    // position 0 has nothing before it and counts as bare.
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        if (i == 0 || text[i - 1] != '\r')
            return i;
    return std::string::npos;
}

std::string trim(const std::string& s)
{
    const char* ws = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(ws);
    // Text that is all white space has no first character to keep, so it must leave here before
    // npos is used as a start.
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> w;
    std::istringstream in(s);
    std::string t;
    while (in >> t)
        w.push_back(t);
    return w;
}

std::string upper(std::string s)
{
    // The cast is needed because toupper is undefined for negative char values other than EOF.
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Tells a literal operand from a register name: "0010" passes, while ADDR_SPI_CORE_ fails at its
// R. An empty string is not a number, so it gives false.
bool allHex(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A source line as it reads with every switch in the state that keeps it:
// the leading switch token is dropped, the delay tokens take their default
// values, then the comment goes.
std::string codeOf(const std::string& line)
{
    static const std::regex switchToken(R"(^\$IfNo?[A-Za-z0-9]+\$)");
    static const SG::TalvikSettings defaults;
    std::string s = defaults.replaceTemplateTokens(std::regex_replace(line, switchToken, ""));
    // Everything from the first # is comment. A line with nothing before it comes back empty,
    // which callers take as holding no instruction.
    size_t hash = s.find('#');
    if (hash != std::string::npos)
        s.erase(hash);
    return trim(s);
}

struct Block {
    // Stays -1 when STREAM has no number after it, which the inventory test then reports as a
    // wrong id.
    int id = -1;
    bool commented = false;     // a comment line introduces the block
    std::vector<std::string> code;  // instruction lines after STREAM, RETURN included
};

// Collects the streams of a source in file order. "# idle", "STREAM 0A" and "RETURN" give one
// block with id 10, commented set and RETURN as its single code line. Instructions outside a block
// are ignored.
std::vector<Block> blocksOf(const std::string& text)
{
    std::vector<Block> blocks;
    bool lastWasComment = false;
    bool open = false;
    for (const auto& line : splitLines(text)) {
        std::string t = trim(line);
        // Blank lines leave lastWasComment alone, so a comment still counts when an empty line
        // separates it from its STREAM.
        if (t.empty())
            continue;
        std::string code = codeOf(t);
        if (code.empty()) {
            lastWasComment = t[0] == '#';
            continue;
        }
        // The code is trimmed and not empty, so there is at least one word and w[0] exists.
        auto w = words(code);
        if (upper(w[0]) == "STREAM") {
            Block b;
            // Stream ids are hexadecimal, so 3F is stream 63.
            b.id = w.size() > 1 ? std::stoi(w[1], nullptr, 16) : -1;
            b.commented = lastWasComment;
            blocks.push_back(b);
            open = true;
        } else if (open) {
            // The line is stored before the RETURN check, which is why a stream that does nothing
            // has exactly one code line. A STREAM met before any RETURN simply starts the next
            // block.
            blocks.back().code.push_back(code);
            if (upper(w[0]) == "RETURN")
                open = false;
        }
        // An instruction between a comment and the next STREAM cancels that comment, so a remark
        // inside one stream doesn't count for the one after it.
        lastWasComment = false;
    }
    return blocks;
}

// Both ends are included: 0x0B to 0x14 gives ten ids, 11 to 20.
std::set<int> idRange(int from, int to)
{
    std::set<int> s;
    for (int i = from; i <= to; ++i)
        s.insert(i);
    return s;
}

std::set<int> unite(std::initializer_list<std::set<int>> parts)
{
    std::set<int> s;
    for (const auto& p : parts)
        s.insert(p.begin(), p.end());
    return s;
}

} // namespace

TEST(BuiltinTopLevel, TextIsExactlyTheBuiltInDescription)
{
    const std::string expected =
        "ProductID: 7310\r\nProfileID: 5\r\nMajorVersionID: 0\r\nMinorVersionID: 8\r\n"
        "MaintVersionID: 5\r\nBuildVersionID: 0\r\nDebug: false\r\n"
        "#syntax for each processor (no spaces in the optional parameters):\r\n"
        "#<name> <input filename/abs path> [optional <size=0:65535> <binaryBase=00000000> "
        "<numStreams=0:255> <imageOffset=0000>]\r\n"
        "main stream_image_main.txt\r\ntx1 stream_image_tx1.txt\r\ntx2 stream_image_tx2.txt\r\n"
        "rx1 stream_image_rx1.txt\r\nrx2 stream_image_rx2.txt\r\n";
    const std::string text = readResource("top_level.txt");
    // The size is checked separately and without stopping, so a failure shows both the length and
    // the differing text.
    EXPECT_EQ(text.size(), 442u);
    EXPECT_EQ(text, expected);
}

TEST(BuiltinRegisterTable, HoldsTheKnownRowsWithUniqueNamesAndAddresses)
{
    const std::string text = readResource("spi_talvik_c0.tv");
    for (const char* row : {"parameter ADDR_SPI_CORE_CVN_SPI_COMMON_CHIP_TYPE = 0003\r\n",
                            "parameter ADDR_SPI_CORE_DMA_REGISTERS_DMA_CONFIG0 = 0010\r\n",
                            "parameter ADDR_SPI_TX1_CORE_TX_QEC_REGISTERS_TX_TXQEC_RDATA0 = 0600\r\n",
                            "parameter ADDR_SPI_RX1_CORE_RX_SSI_CONFIG_REGISTERS_CSSI_RX_FORMAT = 0E00\r\n",
                            "parameter ADDR_CLK_PLL_LP_PD_EN_RESETB_REGS_SYNTH_RESETB = 3600\r\n"})
        EXPECT_NE(text.find(row), std::string::npos) << row;
    // The last row is compared with its CR LF at the very end of the text, so nothing may follow
    // it, not even an empty line.
    const std::string last = "parameter ADDR_SPI_RX2_ADC_LP_VCOADC_DIG_CORRGEN_CTRL = 3F37\r\n";
    // Must stop the test on failure, because the subtraction below would wrap for a shorter text.
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);

    // Every line is one definition in the strict form; no name or address twice.
    static const std::regex row(R"(parameter (ADDR_[A-Z0-9_]+) = ([0-9A-F]{4}))");
    std::set<std::string> names;
    std::set<std::string> addresses;
    size_t count = 0;
    for (const auto& line : splitLines(text)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, row)) << line;
        // insert reports false for a value already present, which turns each set into a duplicate
        // check.
        EXPECT_TRUE(names.insert(m[1]).second) << "name twice: " << m[1];
        EXPECT_TRUE(addresses.insert(m[2]).second) << "address twice: " << m[2];
        // The upper bound is the address of the last row checked above.
        EXPECT_LE(std::stoi(m[2], nullptr, 16), 0x3F37) << line;
        ++count;
    }
    EXPECT_EQ(bareLineFeed(text), std::string::npos) << "line ends must be CR LF";
    // With one CR per row and no bare LF, no CR can stand anywhere except in a line end.
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\r')), count);
    // Compares the loader's result with the rows counted here. A row it skipped, or two that fell
    // on one key, would make a map smaller than count.
    EXPECT_EQ(fileTable().names.size(), count);
    EXPECT_EQ(fileTable().addresses.size(), count);
}

// Compares the built-in copies byte for byte with the files, then the device's register names with
// those parsed from the file. Changing a resource on one side alone fails here.
TEST(BuiltinResources, DeviceCarriesTheResourceFiles)
{
    for (const auto& l : layouts())
        EXPECT_EQ(builtinSource(l.name), readResource(sourceName(l.name))) << l.name;
    EXPECT_EQ(builtinDevice().spiRegsNameToAddress(), fileTable().names);
}

TEST(BuiltinSources, FollowTheStreamInventory)
{
    // Ids that hold only RETURN; every other id does some work.
    const std::set<int> txEmpty = unite({{0x08}, idRange(0x0B, 0x14), {0x17, 0x1A}, idRange(0x21, 0x25),
                                         {0x27, 0x29}, idRange(0x32, 0x3F)});
    const std::set<int> rxEmpty = unite({{0x08, 0x0A, 0x0C, 0x0D, 0x0F, 0x10, 0x11, 0x18}, idRange(0x32, 0x3F)});
    // Main is described the other way round: all 64 ids start as empty and the nine that do work
    // are taken out, leaving 55.
    std::set<int> mainEmpty = idRange(0x00, 0x3F);
    for (int id : {1, 2, 3, 4, 5, 6, 7, 0x18, 0x19})
        mainEmpty.erase(id);
    const std::map<std::string, std::set<int>> empty = {
        {"main", mainEmpty}, {"tx1", txEmpty}, {"tx2", txEmpty}, {"rx1", rxEmpty}, {"rx2", rxEmpty}};

    // $IfRx1IntLo$ is in the common set of all four channels, so rx1 does not add it below, while
    // rx2 adds its own $IfRx2IntLo$. settingCases() has to agree: switching Rx1IntLo changes the
    // four channel images.
    const std::set<std::string> txTokens = {"$IfRx1IntLo$", "$Pll1LockWait$", "$PllPhaseSyncWait$",
                                            "$LdoPowerUpWait$", "$Delay_80ns$"};
    const std::set<std::string> rxTokens = {"$IfRx1IntLo$",     "$Pll1LockWait$", "$PllPhaseSyncWait$",
                                            "$LdoPowerUpWait$", "$Delay_80ns$",   "$Delay_1us$"};
    // The base set is taken by value, so adding the tokens of one channel leaves txTokens and
    // rxTokens unchanged for the next.
    auto with = [](std::set<std::string> s, std::initializer_list<const char*> more) {
        s.insert(more.begin(), more.end());
        return s;
    };
    const std::map<std::string, std::set<std::string>> tokens = {
        {"main", {"$Pll1LockWait$"}},
        {"tx1", with(txTokens, {"$IfTx1IntLo$", "$IfTx1FMDM$", "$IfNoTx1FMDM$"})},
        {"tx2", with(txTokens, {"$IfTx2IntLo$", "$IfTx2FMDM$", "$IfNoTx2FMDM$"})},
        {"rx1", with(rxTokens, {"$IfRx1A$", "$IfNoRx1A$"})},
        {"rx2", with(rxTokens, {"$IfRx2IntLo$", "$IfRx2A$", "$IfNoRx2A$"})},
    };

    for (const auto& l : layouts()) {
        SCOPED_TRACE(l.name);
        const std::string text = builtinSource(l.name);
        EXPECT_EQ(bareLineFeed(text), std::string::npos) << "line ends must be CR LF";

        // Tokens are gathered from the whole text, comments included. The comparison is for
        // equality, so a token that is missing fails just as an unexpected one does.
        std::set<std::string> used;
        static const std::regex token(R"(\$[A-Za-z0-9_]+\$)");
        for (std::sregex_iterator it(text.begin(), text.end(), token), end; it != end; ++it)
            used.insert(it->str());
        EXPECT_EQ(used, tokens.at(l.name));

        // A switch token only ever starts a line.
        for (const auto& line : splitLines(text)) {
            size_t at = line.find("$If");
            EXPECT_TRUE(at == std::string::npos || at == 0) << line;
        }

        const auto blocks = blocksOf(text);
        // Stops the test at a wrong count, since the checks below match a block's position with
        // its id.
        ASSERT_EQ(blocks.size(), 64u);
        std::set<int> emptyIds;
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].id, static_cast<int>(i)) << "ids must run 0 to 3F in order";
            EXPECT_TRUE(blocks[i].commented) << "stream " << blocks[i].id << " has no comment";
            // back() on an empty vector is undefined, so this has to stop the test before the
            // RETURN check.
            ASSERT_FALSE(blocks[i].code.empty());
            EXPECT_EQ(upper(blocks[i].code.back()), "RETURN");
            // The last line is expected to be RETURN, so a single line means that the stream does
            // nothing else.
            if (blocks[i].code.size() == 1)
                emptyIds.insert(blocks[i].id);
        }
        EXPECT_EQ(emptyIds, empty.at(l.name));

        // A call always reaches a stream that does some work.
        for (const auto& b : blocks)
            for (const auto& code : b.code) {
                const auto w = words(code);
                const std::string op = upper(w[0]);
                // The target is hexadecimal like the stream ids: CALL 0A reaches stream 10, which
                // must not be among the empty ids found above. A call without an operand is passed
                // over.
                if ((op == "CALL" || op == "CONDCALL") && w.size() > 1) {
                    const int target = std::stoi(w[1], nullptr, 16);
                    EXPECT_TRUE(target < 64 && emptyIds.count(target) == 0)
                        << "stream " << b.id << ": " << code;
                }
            }
    }
}

// Finds the register operand of each instruction and checks two things: that the device knows the
// name, and that its prefix belongs to this processor or to the core slice.
TEST(BuiltinSources, EveryRegisterOperandIsANameOfTheProcessorsSlices)
{
    const auto names = builtinDevice().spiRegsNameToAddress();
    for (const auto& l : layouts()) {
        SCOPED_TRACE(l.name);
        std::vector<std::string> allowed = l.ownPrefixes;
        // The core registers are open to all five processors, and for main, which has no prefixes
        // of its own, they are the only ones.
        allowed.push_back("ADDR_SPI_CORE_");
        size_t operands = 0;
        for (const auto& line : splitLines(builtinSource(l.name))) {
            const std::string code = codeOf(line);
            if (code.empty())
                continue;
            const auto w = words(code);
            const std::string op = upper(w[0]);
            // Index of the register among the words of the line. Word 0 is the operation itself,
            // so 0 can mean that there is no register to check.
            size_t at = 0;
            if (op == "WR" || op == "WRMASK" || op == "RDWAIT")
                at = 1;
            else if (op == "WRA" || op == "RD")
                at = 2;
            else if (op == "LD" && w.size() > 2 && !allHex(w[2]))
                at = 2;
            if (at == 0)
                continue;
            // An instruction cut short would make w[at] read past the end.
            ASSERT_LT(at, w.size()) << line;
            const std::string& reg = w[at];
            ++operands;
            EXPECT_EQ(names.count(reg), 1u) << "not a register name: " << line;
            bool inSlice = false;
            for (const auto& p : allowed)
                inSlice = inSlice || reg.compare(0, p.size(), p) == 0;
            EXPECT_TRUE(inSlice) << "register of another slice: " << line;
        }
        // Without this the test would pass on a source in which no operation was recognised.
        EXPECT_GT(operands, 0u);
    }
}

namespace {

struct SettingCase {
    const char* name;
    std::function<void(SG::TalvikSettings&)> change;
    // The images that must differ from the default ones. Those not named must stay identical, so
    // an empty set says that the setting has no effect on any image.
    std::set<std::string> changed;
};

const std::set<std::string> kChannels = {"tx1", "tx2", "rx1", "rx2"};

const std::vector<SettingCase>& settingCases()
{
    // Each entry changes one setting and leaves the others at their defaults. Pll2LockWait expects
    // no change because its token is not in the inventory of any source. The word 0x1234 has to
    // differ from a setting's default, or its change would not show.
    static const std::vector<SettingCase> cases = {
        {"Tx1IntLo", [](SG::TalvikSettings& s) { s.tx1IntLo(true); }, {"tx1"}},
        {"Tx1FMDM", [](SG::TalvikSettings& s) { s.tx1FMDM(true); }, {"tx1"}},
        {"Tx2IntLo", [](SG::TalvikSettings& s) { s.tx2IntLo(true); }, {"tx2"}},
        {"Tx2FMDM", [](SG::TalvikSettings& s) { s.tx2FMDM(true); }, {"tx2"}},
        {"Rx1IntLo", [](SG::TalvikSettings& s) { s.rx1IntLo(true); }, kChannels},
        {"Rx1A", [](SG::TalvikSettings& s) { s.rx1A(true); }, {"rx1"}},
        {"Rx2IntLo", [](SG::TalvikSettings& s) { s.rx2IntLo(true); }, {"rx2"}},
        {"Rx2A", [](SG::TalvikSettings& s) { s.rx2A(true); }, {"rx2"}},
        {"Pll1LockWait", [](SG::TalvikSettings& s) { s.pll1LockWait(0x1234); },
         {"main", "tx1", "tx2", "rx1", "rx2"}},
        {"Pll2LockWait", [](SG::TalvikSettings& s) { s.pll2LockWait(0x1234); }, {}},
        {"PllPhaseSyncWait", [](SG::TalvikSettings& s) { s.pllPhaseSyncWait(0x1234); }, kChannels},
        {"LdoPowerUpWait", [](SG::TalvikSettings& s) { s.ldoPowerUpWait(0x1234); }, kChannels},
        {"Delay_80ns", [](SG::TalvikSettings& s) { s.delay_80ns(0x1234); }, kChannels},
        {"Delay_1us", [](SG::TalvikSettings& s) { s.delay_1us(0x1234); }, {"rx1", "rx2"}},
    };
    return cases;
}

} // namespace

TEST(BuiltinSources, EachSettingChangesExactlyTheImagesThatUseIt)
{
    // Serves as the reference for all cases, which works only if assembling the same settings
    // twice gives the same bytes.
    const Images defaults = assembleAll([](SG::TalvikSettings&) {});
    for (const auto& c : settingCases()) {
        SCOPED_TRACE(c.name);
        const Images changed = assembleAll(c.change);
        // Compares two truth values, so it fails both when an expected change is absent and when
        // an image changes that should not.
        for (const auto& l : layouts())
            EXPECT_EQ(changed.at(l.name) != defaults.at(l.name), c.changed.count(l.name) == 1) << l.name;
    }
}

TEST(BuiltinSources, FitTheirImagesWithEveryStreamInTheJumpTable)
{
    // Switching every line on gives the largest images; the delay words only
    // change operand values.
    const std::vector<std::pair<const char*, std::function<void(SG::TalvikSettings&)>>> configs = {
        {"defaults", [](SG::TalvikSettings&) {}},
        {"all switches on",
         [](SG::TalvikSettings& s) {
             s.tx1IntLo(true);
             s.tx1FMDM(true);
             s.tx2IntLo(true);
             s.tx2FMDM(true);
             s.rx1IntLo(true);
             s.rx1A(true);
             s.rx2IntLo(true);
             s.rx2A(true);
         }},
        {"delay words zero",
         [](SG::TalvikSettings& s) {
             s.pll1LockWait(0);
             // Set along with the others although none of the sources holds its token.
             s.pll2LockWait(0);
             s.pllPhaseSyncWait(0);
             s.ldoPowerUpWait(0);
             s.delay_80ns(0);
             s.delay_1us(0);
         }},
    };
    for (const auto& [name, apply] : configs) {
        SCOPED_TRACE(name);
        Images images;
        // images is declared outside the macro because a variable declared inside its statement
        // would not be visible afterwards.
        ASSERT_NO_THROW(images = assembleAll(apply));
        for (const auto& l : layouts()) {
            SCOPED_TRACE(l.name);
            const auto& img = images.at(l.name);
            // Guards the reads below. The farthest is in main at stream 63, where the second word
            // starts at 40 + 16 + 504 + 4 = 564, well inside the image.
            ASSERT_EQ(img.size(), l.size);
            // The entries of main start 40 bytes later than those of the other processors.
            const size_t p = std::string(l.name) == "main" ? 40 : 0;
            // Starting at zero, it makes the first stream pass with any nonzero address, and each
            // later one must lie above the one before.
            uint32_t lastInstr = 0;
            for (size_t id = 0; id < 64; ++id) {
                // An entry is 8 bytes, the instruction word and then the data word. Stream 3 of
                // tx1 has them at 16 + 24 = 40 and at 44; in main they are at 80 and 84.
                const uint32_t instr = le32(img, p + 16 + 8 * id);
                const uint32_t data = le32(img, p + 16 + 8 * id + 4);
                EXPECT_NE(instr, 0u) << "stream " << id;
                // The data word has only to be set. Unlike the instruction word, it is not
                // required to rise with the id.
                EXPECT_NE(data, 0u) << "stream " << id;
                // Sources list the ids in order, so the memories follow in id order.
                EXPECT_GT(instr, lastInstr) << "stream " << id;
                lastInstr = instr;
            }
        }
    }
}
