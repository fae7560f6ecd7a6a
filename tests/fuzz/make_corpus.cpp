// Writes the fuzz targets' seed corpora, dictionaries and the reproducers of
// the faults mended so far, from the example blueprints, the reference
// profile, the built-in stream sources and the default image.
//
// Usage: fuzz_make_corpus <source root> <output dir>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ReferenceConfig.h"
#include "records.h"
#include "StreamDevice.h"
#include "selvo/clock_search.h"
#include "selvo/filter_designer.h"
#include "selvo/selvo_iio.h"
#include "streamgen/TalvikSettings.h"
#include "talvik/Blueprint.h"
#include "talvik/BlueprintJson.h"
#include "talvik/Profile.h"

namespace fs = std::filesystem;
using Corvane::Talvik::Native::OrderedJson;
using Corvane::Talvik::Native::Profile;
using Corvane::Talvik::Native::TalvikBlueprint;

namespace {

fs::path outRoot;
fs::path srcRoot;

std::string readText(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + p.string());
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void put(const std::string& dir, const std::string& target, const std::string& name, const std::string& bytes)
{
    const fs::path d = outRoot / dir / target;
    fs::create_directories(d);
    std::ofstream(d / name, std::ios::binary) << bytes;
}

void seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    put("corpus", target, name, bytes);
}

template <typename T>
std::string raw(const T& v)
{
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

std::string withSelector(uint8_t selector, const std::string& rest) { return std::string(1, char(selector)) + rest; }

void dictionary(const std::string& target, const std::set<std::string>& words)
{
    fs::create_directories(outRoot / "dict");
    std::ofstream f(outRoot / "dict" / (target + ".dict"));
    for (const std::string& w : words) {
        f << '"';
        for (unsigned char c : w) {
            if (c == '"' || c == '\\')
                f << '\\' << c;
            else if (c < 0x20 || c > 0x7E)
                f << "\\x" << "0123456789ABCDEF"[c >> 4] << "0123456789ABCDEF"[c & 15];
            else
                f << c;
        }
        f << "\"\n";
    }
}

void jsonKeys(const nlohmann::json& j, std::set<std::string>& keys)
{
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            keys.insert("\"" + it.key() + "\"");
            jsonKeys(it.value(), keys);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) jsonKeys(v, keys);
    }
}

std::vector<fs::path> exampleBlueprints()
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(srcRoot / "examples" / "develop_profile" / "blueprints"))
        if (e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string defaultBlueprintText()
{
    OrderedJson j;
    to_json(j, TalvikBlueprint());
    return j.dump(2);
}

void blueprints()
{
    std::set<std::string> keys = {"true", "false", "null", "[]", "{}"};
    for (const fs::path& p : exampleBlueprints()) {
        const std::string text = readText(p);
        seed("blueprint_load", p.filename().string(), text);
        seed("profile_to_struct", p.filename().string(), text);
        jsonKeys(nlohmann::json::parse(text), keys);
    }
    seed("blueprint_load", "default.json", defaultBlueprintText());
    seed("profile_to_struct", "default.json", defaultBlueprintText());
    dictionary("blueprint_load", keys);
    dictionary("profile_to_struct", keys);
}

void profiles()
{
    const std::string ref = readText(srcRoot / "src" / "iio" / "api" / "ref_profile.json");
    seed("profile_load", "ref_profile.json", ref);
    std::set<std::string> keys = {"true", "false", "null", "[]", "{}"};
    jsonKeys(nlohmann::json::parse(ref), keys);
    dictionary("profile_load", keys);

    nlohmann::json settings;
    Profile().GenerateTalvikStreamSettings()->to_json(settings);
    seed("stream_settings", "profile_settings.json", settings.dump(2));
    nlohmann::json plain;
    Corvane::StreamGen::TalvikSettings().to_json(plain);
    seed("stream_settings", "default_settings.json", plain.dump());
    std::set<std::string> skeys = {"true", "false", "null", "65535", "-1", "1.5"};
    jsonKeys(settings, skeys);
    dictionary("stream_settings", skeys);
}

void driverRecords()
{
    const profile_gen_config ref = referenceConfig();
    seed("generate_profile", "reference", withSelector(0, raw(ref)));
    profile_gen_config fdd = ref;
    fdd.fdd = 1;
    seed("generate_profile", "fdd", withSelector(0, raw(fdd)));
    profile_gen_config one = ref;
    one.rx[1].enabled = 0;
    one.tx[1].enabled = 0;
    seed("generate_profile", "one_channel", withSelector(0, raw(one)));
    profile_gen_config narrow = ref;
    for (auto& rx : narrow.rx) rx.rf_bandwidth_hz = 18000000, rx.sample_rate_hz = 30720000;
    for (auto& tx : narrow.tx) tx.rf_bandwidth_hz = 18000000, tx.sample_rate_hz = 30720000;
    narrow.ssi_lvds = 0;
    narrow.ssi_lanes = 4;
    narrow.ssi_ddr = 0;
    seed("generate_profile", "cmos_30p72", withSelector(0, raw(narrow)));
    profile_gen_config bad = ref;
    bad.ssi_lanes = 3;
    seed("generate_profile", "bad_lanes", withSelector(0, raw(bad)));
    seed("generate_profile", "null_config", withSelector(1, raw(ref)));
}

void streams()
{
    fuzz::BuiltinDevice device;
    const std::vector<std::string> names = device.processorNames();
    std::set<std::string> words = {"STREAM", "RETURN", "LDLC", "LOOP", "LOOPI", "%ifdef", "%else", "%endif", "#"};
    for (size_t i = 0; i < names.size(); ++i) {
        auto p = device.processors().at(names[i]);
        const std::string text = device.processorInputStreamGet(p->processorInputFilename()).str();
        seed("stream_assemble", names[i], withSelector(uint8_t(i), text));
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string first;
            if (fields >> first && first[0] != '#') words.insert(first);
            for (size_t a = line.find('$'); a != std::string::npos; a = line.find('$', a + 1)) {
                const size_t b = line.find('$', a + 1);
                if (b == std::string::npos) break;
                words.insert(line.substr(a, b - a + 1));
                a = b;
            }
        }
    }
    dictionary("stream_assemble", words);

    // The default image, whole and per processor.
    const std::vector<uint8_t> image = device.assembleStreamImage();
    const std::string all(image.begin(), image.end());
    seed("stream_disassemble", "final_image", withSelector(1, std::string(1, '\0') + all));
    seed("stream_disassemble", "header", withSelector(3, std::string(1, '\0') + all.substr(0, 64)));
    for (size_t i = 0; i < names.size(); ++i) {
        const std::vector<uint8_t> img = device.processors().at(names[i])->processorImage();
        const std::string bytes(img.begin(), img.end());
        // The main image carries the final image header: read as a single-processor file.
        seed("stream_disassemble", names[i], withSelector(names[i] == device.mainName() ? 2 : 0, std::string(1, char(i)) + bytes));
    }
    dictionary("stream_disassemble", {"\xFF\xFF\xFF\xFF"});

    const fs::path res = srcRoot / "src" / "stream-gen-src" / "resources";
    seed("resource_tables", "spi_table", withSelector(0, readText(res / "spi_talvik_c0.tv")));
    const std::string top = readText(res / "top_level.txt");
    seed("resource_tables", "top_level", withSelector(1, top));
    seed("resource_tables", "top_level_dir", withSelector(3, top));
    std::set<std::string> rwords = {"parameter", " = ", "size=", "binaryBase=", "numStreams=", "imageOffset="};
    std::istringstream lines(top);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string first;
        if (fields >> first && first[0] != '#') rwords.insert(first);
    }
    dictionary("resource_tables", rwords);
}

void commandLines()
{
    const char* lines[] = {
        "-v\n-i\n42\n--unsigned=7\n-l\n18446744073709551615\n-H\n0x1F\n--string\ntext\n-f\n1.5\n",
        "--list=a\n-Db\n--list\nc\n--more\nd\n",
        "file1\n--\n-notanoption\n",
        "--help\n",
        "-vD\nx\n",
    };
    const uint8_t knobs[] = {0, 0, 8 | 16 | 32, 4, 0};
    for (size_t i = 0; i < sizeof lines / sizeof lines[0]; ++i)
        seed("cliopts", "line" + std::to_string(i), std::string{char(knobs[i]), char(80)} + lines[i]);
    dictionary("cliopts", {"-v", "-i", "-u", "-l", "-H", "-s", "-f", "-D", "-h", "--", "--verbose", "--int",
                           "--unsigned", "--ull", "--hex", "--string", "--float", "--list", "--more", "--help",
                           "=", "0x"});
}

// One path record of the filter-design target: corner, bandwidth, rate, the
// 18 factors and the byte fields.
std::string record(uint32_t corner, uint32_t bw, uint32_t rate, const uint8_t* chain,
                   std::initializer_list<uint8_t> tail)
{
    std::string s = raw(corner) + raw(bw) + raw(rate) + std::string(reinterpret_cast<const char*>(chain), 18);
    for (uint8_t b : tail) s += char(b);
    return s;
}

// A programmable-FIR request: edges, then weights.
std::string pfirRequest(float pass, float stop, float passWeight, float stopWeight)
{
    const float v[4] = {pass, stop, passWeight, stopWeight};
    return std::string(reinterpret_cast<const char*>(v), sizeof v);
}

// Filter-design records: the decimation and interpolation chains and rates
// the unit tests use.
void filterRecords()
{
    const uint8_t* rxChain = kRxChain;
    const uint8_t* txChain = kTxChain;
    // highPower, tia, hb012, hb34, hb56, wblpf, position, nb, int3, design21, design13
    const std::string rx = record(20000000, 20000000, 2211840000u, rxChain, {1, 1, 0, 3, 5, 0, 1, 0, 0, 0, 0});
    const std::string rx13 = record(20000000, 20000000, 2211840000u, rxChain, {1, 1, 0, 3, 5, 0, 1, 1, 0, 0, 0});
    const std::string rxLow = record(41000000, 20000000, 2211840000u, rxChain, {1, 1, 0, 3, 5, 0, 2, 0, 0, 0, 0});
    const std::string tx = record(50000000, 20000000, 552960000u, txChain, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0});
    const std::string tx13 = record(50000000, 40000000, 552960000u, txChain, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1});
    seed("filter_design", "rx_compmag", withSelector(0, rx));
    seed("filter_design", "rx_compmag_13", withSelector(0, rx13));
    seed("filter_design", "rx_compmag_low_rate", withSelector(0, rxLow));
    seed("filter_design", "tx_compmag", withSelector(1, tx));
    seed("filter_design", "tx_compmag_13", withSelector(1, tx13));
    seed("filter_design", "rx_design", withSelector(2, rx13));
    seed("filter_design", "tx_design", withSelector(3, tx13));
    // A pair the transmit design gives, for the validation rows.
    const tx_mag_comp_filter_config txc = txConfig(40000000, true);
    int32_t c21[21], c13[13];
    selvo_generate_tx_compmag_filter(&txc, c21, c13);
    const std::string pair = std::string(reinterpret_cast<const char*>(c21), sizeof c21) +
                             std::string(reinterpret_cast<const char*>(c13), sizeof c13);
    seed("filter_design", "tx_validate_path", withSelector(9, tx13 + std::string(1, '\1') + pair));
    const std::string pfir = rx + pfirRequest(9000000.0f, 11000000.0f, 1.0f, 1.0f);
    seed("filter_design", "tx_validate", withSelector(8, tx13 + pair));
    // Refused requests (how 0 to 3) for both entries; designs (seconds each
    // under the sanitizers) once per entry: the request as given (4) and
    // everything drawn (4 | 8 | 16 | 32 | 64).
    for (uint8_t row = 10; row < 12; ++row)
        for (uint8_t how : {0, 1, 2, 3, row == 10 ? 4 : 124})
            seed("filter_design", "pfir" + std::to_string(row) + "_" + std::to_string(how),
                 withSelector(row, std::string(1, char(how)) + pfir));
    for (uint8_t row = 4; row < 8; ++row)
        for (uint8_t how = 0; how < 3; ++how)
            seed("filter_design", "response" + std::to_string(row) + "_" + std::to_string(how),
                 withSelector(row, std::string(1, char(how)) + (row < 6 ? rx : tx)));
}

void clockRecords()
{
    auto channel = [](uint8_t rxOn, uint8_t txOn, uint64_t rate, uint32_t bw, uint8_t directFmFsk = 0) {
        std::string s{char(rxOn), char(txOn)};
        const uint32_t fixed = 100000000;
        s += raw(fixed) + raw(fixed) + raw(bw) + raw(bw) + raw(rate) + raw(rate);
        // sincMux, hb012, int3sinc3, sinc2, directFmFsk, lowIf, rxWblpf, txWblpf
        for (uint8_t b : {4, 1, 0, 1, int(directFmFsk), 0, 2, 2}) s += char(b);
        return s + raw(int32_t(0));
    };
    // pick 0 takes the ripple as given; 1 to 4 are 1e6, 1e6 + 1, +Inf, NaN.
    auto criteria = [](uint8_t mode, uint64_t lo = 160000000, uint64_t hi = 200000000, uint8_t pick = 0,
                       uint8_t ignored = 0) {
        std::string s{char(mode), char(1 | 2 | 4 | 8), char(ignored)};
        const double ripple = 0.2;
        return s + raw(lo) + raw(hi) + raw(ripple) + std::string(1, char(pick));
    };
    const std::string wide = channel(1, 1, 61440000, 40000000);
    const std::string narrow = channel(1, 1, 5000000, 3000000);
    const std::string off = channel(0, 0, 0, 0);
    for (uint8_t row = 0; row < 4; ++row) {
        const std::string r = std::to_string(row);
        seed("clock_search", "wide_" + r, withSelector(row, raw(uint32_t(0)) + wide + wide + criteria(0)));
        seed("clock_search", "narrow_" + r, withSelector(row, raw(uint32_t(0)) + narrow + off + criteria(1)));
    }
    seed("clock_search", "null_criteria", withSelector(0, raw(uint32_t(1u << 31)) + wide + wide + criteria(0)));
    // One direction of channel 1 off, on the table road (entries 0 and 3).
    seed("clock_search", "rx_alone_0",
         withSelector(0, raw(uint32_t(0)) + channel(1, 0, 61440000, 40000000) + off + criteria(2)));
    seed("clock_search", "tx_alone_3",
         withSelector(3, raw(uint32_t(0)) + channel(0, 1, 61440000, 40000000) + off + criteria(1)));
    // The modelled road (entry 4): 50 MHz in 61.44 MHz is above every table's
    // fraction, and 184.32 MHz is the window's one clock, so each search
    // scores one divider (about 0.1 s a direction). Each mode once, then the
    // walks that score nothing (isResponseIgnored 1 and 2), then a second
    // channel in use (refused).
    const std::string modelled = channel(1, 1, 61440000, 50000000);
    const std::string rxAlone = channel(1, 0, 61440000, 50000000);
    const std::string txAlone = channel(0, 1, 61440000, 50000000);
    auto modelledSeed = [&](const std::string& name, const std::string& a, const std::string& b, const std::string& k) {
        seed("clock_search", "modelled_" + name, withSelector(4, raw(uint32_t(0)) + a + b + k));
    };
    modelledSeed("both_minimise", modelled, off, criteria(2));
    modelledSeed("rx_alone_target", rxAlone, off, criteria(1));
    modelledSeed("tx_alone_maximise", txAlone, off, criteria(0));
    modelledSeed("both_first_clock", modelled, off, criteria(2, 160000000, 200000000, 0, 1));
    modelledSeed("rx_alone_unscored", rxAlone, off, criteria(2, 160000000, 200000000, 0, 2));
    modelledSeed("tx_alone_unscored", txAlone, off, criteria(1, 160000000, 200000000, 0, 2));
    modelledSeed("second_channel", modelled, modelled, criteria(2));

    // Reproducers (entries: 0 two-channel record, 4 its modelled road, 5
    // receive, 6 receive sweep, 7 transmit): targets of 1e6 and more that let
    // the no-chain ripple pass (picks 1 to 3; rate 0, bandwidth 0, the
    // minimise-mode sweep), rates and windows past 32 bits that were cut to
    // their low bits, and stock rows without a stored fraction that carried
    // any bandwidth.
    auto reproducer = [&](const std::string& name, uint8_t entry, const std::string& a, const std::string& k) {
        put("regressions", "clock_search", name, withSelector(entry, raw(uint32_t(0)) + a + off + k));
    };
    const uint64_t wrap = uint64_t(1) << 32;
    for (uint8_t pick = 1; pick <= 3; ++pick) {
        const std::string p = std::to_string(pick);
        reproducer("target" + p + "_rate0_rx", 5, channel(1, 1, 0, 5000000), criteria(0, 0, 0, pick));
        reproducer("target" + p + "_rate0_tx", 7, channel(1, 1, 0, 5000000), criteria(0, 0, 0, pick));
        reproducer("target" + p + "_bandwidth0_rx", 5, channel(1, 1, 7680000, 0), criteria(0, 0, 0, pick));
    }
    reproducer("target1_minimise_sweep", 6, wide, criteria(2, 0, 0, 1));
    reproducer("rate_past_32_bits", 0, channel(1, 1, wrap + 61440000, 40000000), criteria(1));
    reproducer("rate_past_32_bits_rx", 5, channel(1, 1, wrap + 61440000, 40000000), criteria(1));
    reproducer("window_past_32_bits", 0, wide, criteria(1, wrap + 160000000, wrap + 200000000));
    reproducer("stock_without_fraction_tx", 7, channel(1, 1, 100000, 100000000), criteria(1));
    // A bandwidth above the rate, which no chain carries, served by the model
    // with a ripple of tens of dB: the two-channel modelled road (a direction
    // alone, minimise) and the single-direction entries (target 1e6).
    reproducer("modelled_rx_alone_above_rate", 4, channel(1, 0, 960000, 1200000), criteria(2));
    reproducer("modelled_tx_alone_above_rate", 4, channel(0, 1, 12288000, 12300000), criteria(2));
    reproducer("above_rate_rx", 5, channel(1, 1, 960000, 1200000), criteria(2, 0, 0, 1));
    reproducer("above_rate_tx", 7, channel(1, 1, 12288000, 12300000), criteria(1, 0, 0, 1));
    // Rate 0 carried by the direct FM/FSK stock row, on either channel.
    const std::string fmRate0 = channel(0, 1, 0, 20000000, 1);
    reproducer("stock_fm_rate0", 0, fmRate0, criteria(1, 0, 200000000));
    put("regressions", "clock_search", "stock_fm_rate0_channel2",
        withSelector(0, raw(uint32_t(0)) + off + fmRate0 + criteria(1, 0, 200000000)));
    // An isResponseIgnored above 2 searched, then reported as success with
    // zero rows: a stock request (entries 0 and 3) and a modelled one.
    reproducer("ignored3_stock", 0, wide, criteria(1, 160000000, 200000000, 0, 3));
    reproducer("ignored127_stock_flat_mimo", 3, wide, criteria(1, 160000000, 200000000, 0, 127));
    reproducer("ignored255_modelled", 4, modelled, criteria(2, 160000000, 200000000, 0, 255));
}

// Reproducers of mended faults, replayed with the corpora.
void regressions()
{
    // A hardware loop of 65535 passes over fifty masked writes, repeated:
    // must fail with the size error, not lay out the copies.
    for (int loops : {100, 300}) {
        std::string s = "STREAM 00\nLDLC FFFF\n";
        for (int i = 0; i < 50; ++i) s += "WRMASK 0010 01 01\n";
        for (int i = 0; i < loops; ++i) s += "LOOP R0\n";
        s += "RETURN\n";
        put("regressions", "stream_assemble", "loop_expansion_" + std::to_string(loops), withSelector(1, s));
    }
    // Programmable-FIR designs whose taps cannot be written (how 4: the
    // request as given): a tiny pass weight (taps all 0) and an output rate
    // equal to the ADC rate with edges at 400 and 500 MHz (taps past 32 bits)
    // must give the no-design outputs, not saturated taps or a NaN curve.
    const uint8_t chain623[18] = {6, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const uint8_t ones[18] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // highPower, tia, hb012, hb34, hb56, wblpf, position, then unused bytes
    const std::initializer_list<uint8_t> tail = {1, 1, 0, 3, 5, 0, 1, 0, 0, 0, 0};
    const std::string at623 = record(40000000, 20000000, 2211840000u, chain623, tail);
    const std::string atAdc = record(40000000, 20000000, 2211840000u, ones, tail);
    const std::string given(1, char(4));
    put("regressions", "filter_design", "pfir_pass_weight_1e-20",
        withSelector(10, given + at623 + pfirRequest(19.6e6f, 23e6f, 1e-20f, 1.0f)));
    put("regressions", "filter_design", "pfir_pass_weight_1.4e-45",
        withSelector(11, given + at623 + pfirRequest(19.6e6f, 23e6f, 1.4e-45f, 1.0f)));
    put("regressions", "filter_design", "pfir_taps_past_32_bits",
        withSelector(10, given + atAdc + pfirRequest(400e6f, 500e6f, 1.0f, 1.0f)));
    // A valid command line of many list values.
    for (int values : {60, 10000}) {
        std::string s{char(0), char(0)};
        for (int i = 0; i < values; ++i) s += "--list=" + std::string(1, char('a' + i % 26)) + "\n";
        put("regressions", "cliopts", "list_growth_" + std::to_string(values), s);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: fuzz_make_corpus <source root> <output dir>\n";
        return 2;
    }
    srcRoot = argv[1];
    outRoot = argv[2];
    std::cout.setstate(std::ios::failbit);  // the assembler reports on standard output
    try {
        blueprints();
        profiles();
        driverRecords();
        streams();
        commandLines();
        filterRecords();
        clockRecords();
        regressions();
    } catch (const std::exception& e) {
        std::cerr << "fuzz_make_corpus: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
