/*
 * Turns the code under regression into named byte strings that can be recorded once and recomputed
 * later. cases() builds the list of cases, but the work runs when a case's produce closure is
 * called, so listing them costs little. A producer builds its input from a blueprint file, a C
 * configuration, a filter record or a settings variant, calls the library and returns the results
 * as artefacts. An artefact name starts with the case name and a dot, which is how the guard finds
 * the recorded outputs of a case. Output buffers are filled with a known pattern before a filter
 * call, and numbers are written without rounding.
 */
#include "Artefacts.h"

#include "../iio/api/ReferenceConfig.h"

#include "selvo/filter_designer.h"
#include "selvo/selvo_iio.h"
#include "streamgen/Talvik.h"
#include "streamgen/TalvikSettings.h"
#include "talvik/Blueprint.h"
#include "talvik/Profile.h"
#include "talvik/ProfileArchitect.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Corvane::Talvik::Native;

namespace regression {

// Decides by suffix alone, with case mattering: "c_reference.code.txt" is text,
// "c_reference.image.bin" is not.
bool isText(const std::string& name)
{
    const auto ends = [&](const char* s) {
        const std::string suffix(s);
        // The length test comes first because the subtraction is unsigned: for the name "a" and
        // ".json", 1 - 5 would wrap and compare would throw.
        return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return ends(".json") || ends(".txt");
}

namespace {

// Reads in binary mode so that line ends and zero bytes come back unchanged. An empty file gives
// an empty string; one that can't be opened throws.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scratch directory of this process, gone when the producer returns.
struct ScratchDir
{
    fs::path path;
    ScratchDir()
    {
        // The process id keeps two running processes apart and the serial keeps directories within
        // one process apart, as in talvik-regression-4711-0 and then -1.
        static unsigned serial = 0;
        path = fs::temp_directory_path() /
               ("talvik-regression-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(path);
    }
    ~ScratchDir()
    {
        // The error_code overload keeps remove_all from throwing out of the destructor, which
        // could end the process while another exception unwinds. A directory that can't be removed
        // is left behind.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// What develop-profile writes for a blueprint file.
std::vector<Artefact> developBlueprint(const std::string& name, const std::string& blueprintPath)
{
    TalvikBlueprint blueprint;
    blueprint.Load(blueprintPath);
    blueprint.Refresh();
    ProfileArchitect architect;
    Profile profile;
    DesignSummary summary;
    // A nonzero result throws, so a failed development yields no artefacts at all instead of a
    // partly filled profile.
    if (architect.Profile_Develop(profile, summary, blueprint, false) != 0)
        throw std::runtime_error(name + ": Profile_Develop failed");
    ScratchDir dir;
    profile.Save((dir.path / "profile.json").string());
    profile.StreamImage_Save((dir.path / "stream_image.bin").string(), "MEMORY");
    profile.StreamSettings_Save((dir.path / "templateSettings.json").string());
    // The files are read back while the return value is built, which happens before dir is
    // destroyed and its directory removed.
    return {{name + ".profile.json", readFile(dir.path / "profile.json")},
            {name + ".image.bin", readFile(dir.path / "stream_image.bin")},
            {name + ".settings.json", readFile(dir.path / "templateSettings.json")}};
}

// Unlike developBlueprint, this records a failing return code as an artefact and does not throw.
// The result has three entries whatever the call returns, with an empty string where it gave no
// buffer.
std::vector<Artefact> generateC(const std::string& name, const profile_gen_config& config)
{
    // Both pointers start as null so that the tests and the free calls below stay valid if the
    // call sets neither.
    char* text = nullptr;
    std::uint8_t* image = nullptr;
    std::uint64_t textLength = 0;
    std::uint64_t imageLength = 0;
    const std::int32_t code = selvo_generate_profile(&config, &text, &textLength, &image, &imageLength);
    std::vector<Artefact> out;
    out.push_back({name + ".code.txt", "code " + std::to_string(code) + "\n"});
    out.push_back({name + ".profile.json", text ? std::string(text, textLength) : std::string()});
    // The length is passed explicitly because an image may hold zero bytes, which would end a
    // string built from the pointer alone.
    out.push_back({name + ".image.bin", image ? std::string(reinterpret_cast<const char*>(image), imageLength)
                                              : std::string()});
    // The buffers belong to the caller and are released with free, after their bytes were copied
    // into the artefacts. free accepts null.
    std::free(text);
    std::free(image);
    return out;
}

// The index is one below the channel number in the name: clearing rx[1] and tx[0] turns off the
// second receive and the first transmit channel.
profile_gen_config fddRx1Tx2()
{
    profile_gen_config c = referenceConfig();
    c.fdd = 1;
    c.rx[1].enabled = 0;
    c.tx[0].enabled = 0;
    return c;
}

profile_gen_config cmos768()
{
    profile_gen_config c = referenceConfig();
    c.ssi_lvds = 0;
    c.ssi_lanes = 4;
    c.ssi_ddr = 0;
    // With the second channels off, the rate and bandwidth below need setting for index 0 only.
    c.rx[1].enabled = c.tx[1].enabled = 0;
    // 7680000 Hz is the 7p68 of the case name c_cmos_7p68, with p for the decimal point.
    c.rx[0].sample_rate_hz = c.tx[0].sample_rate_hz = 7680000;
    c.rx[0].rf_bandwidth_hz = c.tx[0].rf_bandwidth_hz = 5000000;
    return c;
}

// The records of the filter benchmarks.
const std::uint8_t kRx[18] = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// The filter records keep a bare pointer to kRx or kTx, so both tables need static storage to
// outlive the records returned by value.
const std::uint8_t kTx[18] = {3, 1, 1, 2, 2, 2, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1};

rx_mag_comp_filter_config rxRecord(std::uint8_t position)
{
    // Value initialisation zeroes the fields not set here. hb012, isWblpfEnabled and
    // isMagComp13Enabled stay that way and are still passed to the flat entries.
    rx_mag_comp_filter_config c{};
    c.analogFilterCorner_Hz = 40000000;
    c.rfChannelBandwidth_Hz = 20000000;
    // This is above the signed 32-bit limit of 2147483647 but below the unsigned one of
    // 4294967295, so the later casts to uint32_t lose nothing.
    c.adcRate_Hz = 2211840000ull;
    c.isHighPowerAdc = true;
    c.isTiaFilter = true;
    c.decimations = kRx;
    c.hb34 = 3;
    c.hb56 = 5;
    c.magCompPosition = position;
    return c;
}

// Here only the 13-tap switch varies. isWblpfEnabled is left at false by the value initialisation.
tx_mag_comp_filter_config txRecord(bool with13)
{
    tx_mag_comp_filter_config c{};
    c.analogFilterCorner_Hz = 50000000;
    c.rfChannelBandwidth_Hz = 5000000;
    c.dacRate_Hz = 552960000ull;
    c.interpolations = kTx;
    c.int3sinc3Select = true;
    c.isMagComp21Enabled = true;
    c.isMagComp13Enabled = with13;
    return c;
}

// Outputs start from a pattern no entry writes, so untouched entries show.
constexpr std::int32_t kUnwritten = 0x5A5A5A5A;
constexpr double kUnwrittenValue = -12345.678;

// Writes one line, the label and then n values with a space before each. All n are printed
// whatever the entry reported, so an untouched slot reads 1515870810, which is kUnwritten in
// decimal.
void taps(std::ostringstream& s, const char* label, const std::int32_t* v, int n)
{
    s << label;
    for (int i = 0; i < n; ++i)
        s << ' ' << v[i];
    s << '\n';
}

// Exact bits of a double.
std::string bits(double v)
{
    // The longest usual form, such as -0x1.fffffffffffffp-1022, takes 24 characters and a
    // terminator, so 40 is ample.
    char buffer[40];
    // Hexadecimal notation loses no bits, 0.5 becoming 0x1p-1, and strtod in the guard reads it
    // back exactly.
    std::snprintf(buffer, sizeof buffer, "%a", v);
    return buffer;
}

// Sends one record through two entries: the one taking the struct gives .compmag.txt, the one
// taking separate arguments gives .design.txt. Keeping them apart shows which of the two moved.
std::vector<Artefact> rxDesigns(const std::string& name, std::uint8_t position)
{
    const rx_mag_comp_filter_config c = rxRecord(position);
    std::int32_t c21[21], c13[13];
    std::fill(c21, c21 + 21, kUnwritten);
    std::fill(c13, c13 + 13, kUnwritten);
    std::ostringstream wrapper;
    wrapper << "status " << int(selvo_generate_rx_compmag_filter(&c, c21, c13)) << '\n';
    taps(wrapper, "coef21", c21, 21);
    taps(wrapper, "coef13", c13, 13);

    // The arrays are filled again so that values left by the first call can't pass for output of
    // the second.
    std::fill(c21, c21 + 21, kUnwritten);
    std::fill(c13, c13 + 13, kUnwritten);
    std::int32_t n21 = kUnwritten, n13 = kUnwritten;
    // 99 stands out in the text if the entry leaves the status alone. It is converted to int when
    // printed, since a stream would write an int8_t as a character.
    std::int8_t status = 99;
    double ripple = kUnwrittenValue, gain = kUnwrittenValue;
    selvo_design_filter_rx(static_cast<std::uint32_t>(c.analogFilterCorner_Hz), c.rfChannelBandwidth_Hz,
                           static_cast<std::uint32_t>(c.adcRate_Hz), c.isHighPowerAdc, c.isTiaFilter, c.decimations,
                           c.hb012, c.hb34, c.hb56, c.isWblpfEnabled, c.magCompPosition, c.isMagComp13Enabled, c21,
                           &n21, c13, &n13, &status, &ripple, &gain);
    std::ostringstream inner;
    inner << "status " << int(status) << "\nsizes " << n21 << ' ' << n13 << '\n';
    taps(inner, "coef21", c21, 21);
    taps(inner, "coef13", c13, 13);
    // The _dB endings matter to the guard: it grants its tolerance to lines whose key ends that
    // way and compares the others exactly.
    inner << "ripple_dB " << bits(ripple) << "\noutOfBandGain_dB " << bits(gain) << '\n';
    return {{name + ".compmag.txt", wrapper.str()}, {name + ".design.txt", inner.str()}};
}

// Follows the same two-call scheme as rxDesigns, but the flat entry reports a ripple for each of
// the two filters and no out-of-band gain.
std::vector<Artefact> txDesigns(const std::string& name, bool with13)
{
    const tx_mag_comp_filter_config c = txRecord(with13);
    std::int32_t c21[21], c13[13];
    std::fill(c21, c21 + 21, kUnwritten);
    std::fill(c13, c13 + 13, kUnwritten);
    std::ostringstream wrapper;
    wrapper << "status " << int(selvo_generate_tx_compmag_filter(&c, c21, c13)) << '\n';
    taps(wrapper, "coef21", c21, 21);
    taps(wrapper, "coef13", c13, 13);

    // As for receive, the pattern is restored between the calls so the second text shows only what
    // the second call wrote.
    std::fill(c21, c21 + 21, kUnwritten);
    std::fill(c13, c13 + 13, kUnwritten);
    std::int32_t n21 = kUnwritten, n13 = kUnwritten;
    std::int8_t status = 99;
    double ripple21 = kUnwrittenValue, ripple13 = kUnwrittenValue;
    selvo_design_filter_tx(static_cast<std::uint32_t>(c.analogFilterCorner_Hz), c.rfChannelBandwidth_Hz,
                           static_cast<std::uint32_t>(c.dacRate_Hz), c.interpolations, c.int3sinc3Select,
                           c.isWblpfEnabled, c.isMagComp21Enabled, c.isMagComp13Enabled, c21, &n21, c13, &n13,
                           &status, &ripple21, &ripple13);
    std::ostringstream inner;
    inner << "status " << int(status) << "\nsizes " << n21 << ' ' << n13 << '\n';
    taps(inner, "coef21", c21, 21);
    taps(inner, "coef13", c13, 13);
    inner << "ripple21_dB " << bits(ripple21) << "\nripple13_dB " << bits(ripple13) << '\n';
    return {{name + ".compmag.txt", wrapper.str()}, {name + ".design.txt", inner.str()}};
}

// Copies the doubles in the byte order of the machine, 8 bytes each, so point k starts at byte 8 *
// k. The guard relies on this when it picks out samples.
std::string asBytes(const std::vector<double>& v)
{
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(double));
}

// One response entry: its status and both buffers to the last bit.
template <typename Run>
std::vector<Artefact> response(const std::string& name, Run run)
{
    // Both vectors are prefilled, so points the entry skips keep kUnwrittenValue. At the 4194304
    // points noted for heavy cases, each takes 32 MiB.
    std::vector<double> resp(SELVO_RESPONSE_POINTS, kUnwrittenValue), freq(SELVO_RESPONSE_POINTS, kUnwrittenValue);
    // run gets the response buffer first and the frequency buffer second, and must return
    // something that converts to int.
    const int status = run(resp.data(), freq.data());
    return {{name + ".status.txt", "status " + std::to_string(status) + "\n"},
            {name + ".response.bin", asBytes(resp)},
            {name + ".frequency.bin", asBytes(freq)}};
}

// Returns six artefacts: status, response and frequency under .generate from the struct entry,
// then the same three under .complete from the flat one.
std::vector<Artefact> rxResponses(const std::string& name, std::uint8_t position)
{
    const rx_mag_comp_filter_config c = rxRecord(position);
    std::vector<Artefact> out = response(name + ".generate", [&](double* r, double* f) {
        return int(selvo_generate_rx_complete_response(&c, r, f));
    });
    // The temporary vector lives until the loop ends, so its large strings can be moved out
    // without copying.
    for (Artefact& a : response(name + ".complete", [&](double* r, double* f) {
             std::int8_t status = 99;
             // This entry takes the frequency buffer before the response buffer, the reverse of
             // the generate call above, and reports its status through a pointer.
             selvo_complete_response_rx(static_cast<std::uint32_t>(c.analogFilterCorner_Hz), c.rfChannelBandwidth_Hz,
                                        static_cast<std::uint32_t>(c.adcRate_Hz), c.isHighPowerAdc, c.isTiaFilter,
                                        c.decimations, c.hb012, c.hb34, c.hb56, c.isWblpfEnabled, c.magCompPosition,
                                        c.isMagComp13Enabled, &status, f, r);
             return int(status);
         }))
        out.push_back(std::move(a));
    return out;
}

std::vector<Artefact> txResponses(const std::string& name, bool with13)
{
    const tx_mag_comp_filter_config c = txRecord(with13);
    std::vector<Artefact> out = response(name + ".generate", [&](double* r, double* f) {
        return int(selvo_generate_tx_complete_response(&c, r, f));
    });
    for (Artefact& a : response(name + ".complete", [&](double* r, double* f) {
             std::int8_t status = 99;
             // As on the receive side, f comes before r here. Swapping them would store each row
             // under the other's artefact name.
             selvo_complete_response_tx(static_cast<std::uint32_t>(c.analogFilterCorner_Hz), c.rfChannelBandwidth_Hz,
                                        static_cast<std::uint32_t>(c.dacRate_Hz), c.interpolations,
                                        c.int3sinc3Select, c.isWblpfEnabled, c.isMagComp21Enabled,
                                        c.isMagComp13Enabled, &status, f, r);
             return int(status);
         }))
        out.push_back(std::move(a));
    return out;
}

// The built-in image under stream settings the example profiles do not reach:
// every switch flipped each way and delay words of every hex length.
std::vector<Artefact> streamImages()
{
    namespace SG = Corvane::StreamGen;
    struct Variant
    {
        const char* name;
        // In the order of the setter calls below: tx1IntLo, tx1FMDM, tx2IntLo, tx2FMDM, rx1IntLo,
        // rx1A, rx2IntLo, rx2A.
        bool on[8];
        // In order: PLL1 lock, PLL2 lock, PLL phase sync, LDO power-up, 80 ns and 1 us.
        std::uint16_t delays[6];
    };
    // stream_all_on covers the four hex lengths by itself: 0x7 has one digit, 0xAB two, 0x100
    // three and 0x1234 four.
    static const Variant kVariants[] = {
        {"stream_default", {false, false, false, false, false, false, false, false},
         {0x82EE, 0x82EE, 0x80C8, 0x80C8, 15, 184}},
        {"stream_all_on", {true, true, true, true, true, true, true, true}, {0, 0xAB, 0x1234, 0xFFFF, 0x7, 0x100}},
        {"stream_alternating", {true, false, true, false, false, true, false, true},
         {0x8001, 1, 0xF00D, 0x00C8, 0, 0xB8}},
    };
    std::vector<Artefact> out;
    for (const Variant& v : kVariants) {
        // A new device for each variant keeps the settings of one from reaching the next.
        SG::Talvik device("c0", "MEMORY");
        auto settings = std::make_shared<SG::TalvikSettings>();
        settings->tx1IntLo(v.on[0]);
        settings->tx1FMDM(v.on[1]);
        settings->tx2IntLo(v.on[2]);
        settings->tx2FMDM(v.on[3]);
        settings->rx1IntLo(v.on[4]);
        settings->rx1A(v.on[5]);
        settings->rx2IntLo(v.on[6]);
        settings->rx2A(v.on[7]);
        settings->pll1LockWait(v.delays[0]);
        settings->pll2LockWait(v.delays[1]);
        settings->pllPhaseSyncWait(v.delays[2]);
        settings->ldoPowerUpWait(v.delays[3]);
        settings->delay_80ns(v.delays[4]);
        settings->delay_1us(v.delays[5]);
        // The device creates the settings object, and the cast assigns just the StreamSettings
        // part of ours to it. It must be installed before assembly, because assembleStreamImage
        // takes no settings argument.
        std::shared_ptr<SG::StreamSettings> installed = device.createStreamSettings();
        *installed = static_cast<const SG::StreamSettings&>(*settings);
        device.streamSettings(installed);
        const std::vector<std::uint8_t> image = device.assembleStreamImage();
        // Gives names such as stream.stream_default.image.bin, whose first part has to be the case
        // name.
        out.push_back({"stream." + std::string(v.name) + ".image.bin",
                       std::string(reinterpret_cast<const char*>(image.data()), image.size())});
    }
    return out;
}

}  // namespace

// Case names also become test names in the guard, so they must be unique and hold only letters,
// digits and underscores; hence 1p4 for 1.4. Artefacts already recorded are looked up by these
// names.
std::vector<Case> cases(const std::string& dataDir)
{
    std::vector<Case> out;
    for (const char* blueprint : {"lte_1p4mhz_both_channels", "lte_20mhz_fdd_two_channels", "wideband_61p44_lvds"}) {
        const std::string name = blueprint;
        const std::string path = dataDir + "/" + name + ".json";
        // The closure owns copies of both strings because it runs long after this loop and the
        // dataDir argument are gone.
        out.push_back({name, false, [name, path] { return developBlueprint(name, path); }});
    }
    out.push_back({"c_reference", false, [] { return generateC("c_reference", referenceConfig()); }});
    out.push_back({"c_fdd_rx1_tx2", false, [] { return generateC("c_fdd_rx1_tx2", fddRx1Tx2()); }});
    out.push_back({"c_cmos_7p68", false, [] { return generateC("c_cmos_7p68", cmos768()); }});
    out.push_back({"stream", false, streamImages});
    for (std::uint8_t position : {1, 2}) {
        // to_string promotes the uint8_t to int, so position 1 gives "_position1" and not a
        // control character.
        const std::string suffix = "_position" + std::to_string(position);
        out.push_back({"rx" + suffix, false, [=] { return rxDesigns("rx" + suffix, position); }});
        // The response cases are marked heavy, so they run in the guard build that selects heavy
        // cases and not in the ordinary one.
        out.push_back({"rx_response" + suffix, true, [=] { return rxResponses("rx_response" + suffix, position); }});
    }
    for (bool with13 : {false, true}) {
        const std::string suffix = with13 ? "_with13" : "_without13";
        out.push_back({"tx" + suffix, false, [=] { return txDesigns("tx" + suffix, with13); }});
        out.push_back({"tx_response" + suffix, true, [=] { return txResponses("tx_response" + suffix, with13); }});
    }
    return out;
}

}  // namespace regression
