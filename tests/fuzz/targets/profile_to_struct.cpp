// selvo_profile_to_struct: 0 or -1; on 0 only the documented fields change,
// on -1 nothing does; the text is read within its length.

#include <cstddef>
#include <cstring>

#include "FuzzSupport.h"
#include "selvo/selvo_iio.h"

namespace {

// Byte ranges of the fields the call may write.
struct Field {
    // Counted in bytes from the start of profile_gen_config; a range covers offset up to but not
    // including offset + size.
    std::size_t offset;
    std::size_t size;
};
// The clock fields sit in a nested record, so the offset of clk is added to their offset inside
// it.
const Field kWritten[] = {
    {offsetof(profile_gen_config, adc_rate), 1},
    {offsetof(profile_gen_config, fdd), 1},
    {offsetof(profile_gen_config, clk) + offsetof(profile_gen_clock_config, dev_clk_khz), 4},
    {offsetof(profile_gen_config, clk) + offsetof(profile_gen_clock_config, clk_pll_mode_sel), 1},
    {offsetof(profile_gen_config, clk) + offsetof(profile_gen_clock_config, clk_pll_power), 1},
    {offsetof(profile_gen_config, clk) + offsetof(profile_gen_clock_config, processor_clk_div), 1},
};

bool mayWrite(std::size_t at)
{
    for (const Field& f : kWritten)
        if (at >= f.offset && at < f.offset + f.size) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The loop below takes 0xC3 as the mark of an untouched byte, so the record has to start out
    // filled with it.
    auto config = fuzz::guarded<profile_gen_config>(1, 0xC3);
    int32_t code = 0;
    try {
        // The input goes in as it is, with no terminator added, so the length alone marks its end.
        code = selvo_profile_to_struct(reinterpret_cast<const char*>(data), size, config.data());
    } catch (...) {
        fuzz::fail("exception out of selvo_profile_to_struct");
    }
    fuzz::require(code == 0 || code == -1, "undocumented code");
    config.checkGuard("the configuration record");
    const auto* bytes = reinterpret_cast<const unsigned char*>(config.data());
    for (std::size_t i = 0; i < sizeof(profile_gen_config); ++i) {
        // A byte the call sets to 0xC3 itself counts as untouched. Any other value means a write,
        // which needs code 0 and a place in kWritten.
        if (bytes[i] == 0xC3) continue;
        fuzz::require(code == 0, "record written on failure");
        fuzz::require(mayWrite(i), "undocumented byte of the record written");
    }
    return 0;
}
