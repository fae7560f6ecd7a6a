// Profile generation from the driver's configuration record.

#include "api/Generate.h"
#include "api/Log.h"

#include "talvik/CalibrationMasks.h"
#include "talvik/LoMapping.h"
#include "talvik/DesignCriteria.h"
#include "talvik/Profile.h"
#include "talvik/ProfileArchitect.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Corvane::Talvik::Native;

namespace Corvane {
namespace SelvoIio {

namespace {

constexpr const char* kLogName = "selvo_generate_profile";

// Any nonzero byte counts as set, so 2 means the same as 1. The flags read from the record go
// through here, which keeps enum choices to two outcomes.
bool on(std::uint8_t flag)
{
    return flag != 0;
}

// Clearing the lowest set bit leaves zero only for a power of two: 16 & 15 is 0 and passes, while
// 12 & 11 is 8 and is refused. Zero needs its own test because it would pass the bit test too.
bool isProcessorDivisor(std::uint8_t div)
{
    // Powers of two from 1 to 128: exactly one bit set.
    return div != 0 && (div & (div - 1)) == 0;
}

// Interface settings the record holds once; the same values are applied to both receive and both
// transmit channels.
struct SharedSsi
{
    cvn_talvik_SsiType type;
    cvn_talvik_SsiNumLane lanes;
    SsiDataRate dataRate;
    cvn_talvik_SsiStrobeType strobe;
};

// Translates the record's interface fields and checks the lane count twice: first that it is 1, 2
// or 4, then that it suits the interface type. The output is already partly or fully written when
// a code is returned, so use it only after SELVO_IIO_OK.
std::int32_t sharedSsi(const profile_gen_config& config, SharedSsi& ssi)
{
    const bool lvds = on(config.ssi_lvds);
    ssi.type = cvn_talvik_SsiType(lvds ? 2 : 1);
    switch (config.ssi_lanes) {
    case 1: ssi.lanes = cvn_talvik_SsiNumLane(0); break;
    case 2: ssi.lanes = cvn_talvik_SsiNumLane(1); break;
    case 4: ssi.lanes = cvn_talvik_SsiNumLane(2); break;
    default: return SELVO_IIO_INVALID_SSI_LANES;
    }
    ssi.dataRate = SsiDataRate(on(config.ssi_ddr) ? 1 : 0);
    // The sense is inverted here: a set flag selects strobe type 0, a clear one type 1.
    ssi.strobe = cvn_talvik_SsiStrobeType(on(config.ssi_strobe) ? 0 : 1);
    // Only 1, 2 and 4 reach this point, so CMOS is left with 1 or 4 lanes and LVDS with exactly 2.
    // For example, LVDS with 4 lanes passes the switch but ends in SELVO_IIO_INVALID_LVDS_LANES.
    if (!lvds && config.ssi_lanes == 2)
        return SELVO_IIO_INVALID_CMOS_LANES;
    if (lvds && config.ssi_lanes != 2)
        return SELVO_IIO_INVALID_LVDS_LANES;
    return SELVO_IIO_OK;
}

void applySsi(ChannelBlueprint& channel, const SharedSsi& ssi)
{
    channel.ssiType(ssi.type);
    channel.ssiNumLane(ssi.lanes);
    channel.ssiDataRate(ssi.dataRate);
    channel.ssiStrobeType(ssi.strobe);
}

// Writes settings as it goes and stops at the first bad one, so a refused record leaves the
// channel partly updated.
std::int32_t configureRx(const profile_gen_rx_config& rx, const SharedSsi& ssi, RxChannelBlueprint& channel)
{
    channel.channelSignalType(cvn_talvik_RxSignalType(0));
    applySsi(channel, ssi);
    channel.rfChannelBandwidth_Hz(rx.rf_bandwidth_hz);
    channel.samplingRate_Hz(rx.sample_rate_hz);
    // The interface runs at the channel's own sampling rate; the record has no separate interface
    // rate.
    channel.ssiInterfaceRate_Hz(rx.sample_rate_hz);
    channel.enabled(on(rx.enabled));
    channel.adcType(cvn_talvik_AdcType(rx.adc_type));
    channel.frequencyOffsetCorrectionEnable(on(rx.freq_offset_correction));
    if (rx.lpf_power > 2)
        return SELVO_IIO_INVALID_LPF_POWER;
    channel.lowPassFilterPower(cvn_talvik_ComponentPowerLevel_e(rx.lpf_power));
    channel.analogFilterOrder(AnalogFilterOrder(on(rx.analog_filter_second_order) ? 2 : 1));
    channel.ncoEnable(on(rx.nco_enable));
    channel.intermediateFrequency_Hz(rx.if_freq_hz);
    // Checked whether or not the channel is enabled.
    if (rx.rf_port > 1)
        return SELVO_IIO_INVALID_RX_RF_PORT;
    channel.rfInput(cvn_talvik_RxRfInputSel(rx.rf_port));
    return SELVO_IIO_OK;
}

std::int32_t configureTx(const profile_gen_tx_config& tx, const SharedSsi& ssi, TxChannelBlueprint& channel)
{
    channel.orxEnabled(on(tx.orx_enabled));
    channel.elbType(ElbType(tx.elb_type));
    channel.samplingRate_Hz(tx.sample_rate_hz);
    channel.rfChannelBandwidth_Hz(tx.rf_bandwidth_hz);
    applySsi(channel, ssi);
    channel.ssiInterfaceRate_Hz(tx.sample_rate_hz);
    channel.channelSignalType(cvn_talvik_TxSignalType(0));
    channel.enabled(on(tx.enabled));
    channel.frequencyOffsetCorrectionEnable(on(tx.freq_offset_correction));
    // The limit is tested before the cast, so only levels 0 to 2 reach the enum. It applies to
    // disabled channels as well.
    if (tx.lpf_power > 2)
        return SELVO_IIO_INVALID_LPF_POWER;
    channel.lowPassFilterPower(cvn_talvik_ComponentPowerLevel_e(tx.lpf_power));
    return SELVO_IIO_OK;
}

// In FDD, accepts only one receiver with one transmitter, or two with two; which channel of a pair
// is enabled does not matter. With nothing enabled, the missing receiver is reported first. Two
// receivers with one transmitter fall through to SELVO_IIO_INVALID_TX_RX_STATUS. Without FDD, no
// combination is refused here.
std::int32_t checkFddEnables(const profile_gen_config& config)
{
    if (!on(config.fdd))
        return SELVO_IIO_OK;
    const int rx = (on(config.rx[0].enabled) ? 1 : 0) + (on(config.rx[1].enabled) ? 1 : 0);
    const int tx = (on(config.tx[0].enabled) ? 1 : 0) + (on(config.tx[1].enabled) ? 1 : 0);
    if (rx == 2 && tx == 2)
        return SELVO_IIO_OK;
    if (rx == 0)
        return SELVO_IIO_FDD_NO_RX;
    if (tx == 0)
        return SELVO_IIO_FDD_NO_TX;
    if (rx == 1 && tx == 1)
        return SELVO_IIO_OK;
    return SELVO_IIO_INVALID_TX_RX_STATUS;
}

// The enable check comes first, so a refused combination leaves the blueprint untouched. After it,
// every external LO entry is reset to defaults with divisor 2, replacing whatever was loaded, even
// if the mapping then fails.
std::int32_t loMapping(const profile_gen_config& config, TalvikBlueprint& blueprint)
{
    if (const std::int32_t code = checkFddEnables(config))
        return code;
    for (LoExternalBlueprint& lo : blueprint.loExternals) {
        lo = LoExternalBlueprint();
        lo.loDivisor(2);
    }
    // Only the status matters; the mapping itself is dropped.
    LoMapping mapping;
    return blueprint.LoMapping_Get(mapping) == 0 ? SELVO_IIO_OK : SELVO_IIO_INVALID_CONFIG;
}

}  // namespace

BufferAllocator allocateBuffer = std::malloc;

// The order decides which code a record with several errors gets: clock settings, then ADC rate,
// interface, receivers, transmitters and LO mapping. On failure the blueprint keeps the settings
// made so far, so it should be discarded.
std::int32_t ConfigureBlueprint(const profile_gen_config& config, TalvikBlueprint& blueprint)
{
    // Loaded before any setter runs, so that the record's values replace the reference values and
    // not the reverse. Fields with no setter call below keep what the text gave them.
    blueprint.LoadRAW(std::string(reinterpret_cast<const char*>(ref_profile), ref_profile_len));

    blueprint.allowPllRetuning(false);
    blueprint.diversity(true);
    blueprint.pllCalibration(cvn_talvik_PllCalibration(0));

    const profile_gen_clock_config& clk = config.clk;
    // Inverted as well: a set flag gives mode 0. selvo_profile_to_struct applies the opposite
    // mapping when reading back.
    blueprint.clockPllMode(ClockPllMode(on(clk.clk_pll_mode_sel) ? 0 : 1));
    if (clk.clk_pll_power > 2)
        return SELVO_IIO_INVALID_CLK_PLL_POWER;
    blueprint.clockPllPower(cvn_talvik_ComponentPowerLevel_e(clk.clk_pll_power));
    blueprint.deviceClockInput_kHz(clk.dev_clk_khz);
    if (!isProcessorDivisor(clk.processor_clk_div))
        return SELVO_IIO_INVALID_PROCESSOR_CLK_DIV;
    blueprint.processorClockDivisor(ProcessorClockDivisor(clk.processor_clk_div));

    blueprint.duplex(Duplex(on(config.fdd) ? 1 : 0));
    if (config.adc_rate < 1 || config.adc_rate > 3)
        return SELVO_IIO_INVALID_ADC_RATE;
    blueprint.adcRate(AdcRate(config.adc_rate));

    SharedSsi ssi{};
    if (const std::int32_t code = sharedSsi(config, ssi))
        return code;
    for (int i = 0; i < 2; ++i)
        if (const std::int32_t code = configureRx(config.rx[i], ssi, blueprint.rxChannels[i]))
            return code;
    for (int i = 0; i < 2; ++i)
        if (const std::int32_t code = configureTx(config.tx[i], ssi, blueprint.txChannels[i]))
            return code;

    if (const std::int32_t code = loMapping(config, blueprint))
        return code;

    // The three results are discarded; the calls serve as checks, and the first nonzero status
    // skips the rest.
    cvn_talvik_InitCals initCals{};
    cvn_talvik_TrackingCals trackingCals{};
    bool twoStage = false;
    if (blueprint.SupportedInitCalMask_Get(initCals) != 0 || blueprint.SupportedTrackingCalMask_Get(trackingCals) != 0 ||
        blueprint.RequiresTwoStageInitCal_Get(twoStage) != 0)
        return SELVO_IIO_INVALID_CONFIG;

    blueprint.Refresh();
    // The verdict is only logged: the development below has the last word.
    const bool viable = blueprint.isViable();
    Log(kLogName) << "Is viable2: " << (viable ? "true" : "false");
    if (!viable)
        Log(kLogName) << "There is an error code overlap with -5, which can point to enabled channels or FSK issues"
                      << "\n";
    return SELVO_IIO_OK;
}

}  // namespace SelvoIio
}  // namespace Corvane

using Corvane::SelvoIio::ConfigureBlueprint;

extern "C" {

// Changes the caller's blueprint in place. Exceptions are turned into a code here so that none
// crosses the C interface.
int32_t handle_lo_mapping(const profile_gen_config* config, TalvikBlueprint& blueprint)
{
    if (!config)
        return SELVO_IIO_INVALID_CONFIG;
    try {
        return Corvane::SelvoIio::loMapping(*config, blueprint);
    } catch (...) {
        return SELVO_IIO_INVALID_CONFIG;
    }
}

// Runs configuration, development, text export and stream image in turn, handing over each buffer
// once it is filled. The caller owns both buffers, which come from allocateBuffer. With
// SELVO_IIO_EMPTY_STREAM_IMAGE the text has already been delivered and still has to be released,
// while the image outputs are untouched.
int32_t selvo_generate_profile(const profile_gen_config* config, char** profile, uint64_t* profile_length,
                               uint8_t** image, uint64_t* image_length)
{
    if (!config || !profile || !profile_length || !image || !image_length)
        return SELVO_IIO_INVALID_CONFIG;

    // Tells the catch block which stage threw: before the text was handed over, or after.
    bool textStored = false;
    try {
        TalvikBlueprint blueprint;
        if (const int32_t code = ConfigureBlueprint(*config, blueprint))
            return code;
        ProfileArchitect architect;
        DesignCriteria criteria;
        criteria.Design_Initialize();
        criteria.searchMode(1);
        architect.DataPathDesignCriteria_Configure(criteria);

        Profile generated;
        DesignSummary summary;
        if (architect.Profile_Develop(generated, summary, blueprint, false) != 0)
            return SELVO_IIO_INVALID_CONFIG;

        const std::string text = generated.Export();
        // An empty text still requests one byte, because malloc(0) may return null and would look
        // like a failed allocation. The reported length stays 0. No terminator is added, so
        // callers must rely on the length.
        char* textBuffer = static_cast<char*>(Corvane::SelvoIio::allocateBuffer(text.empty() ? 1 : text.size()));
        if (!textBuffer)
            return SELVO_IIO_INVALID_CONFIG;
        std::memcpy(textBuffer, text.data(), text.size());
        *profile = textBuffer;
        *profile_length = text.size();
        textStored = true;

        const std::vector<std::uint8_t> bytes = generated.StreamImage_Get("MEMORY");
        if (bytes.empty())
            return SELVO_IIO_EMPTY_STREAM_IMAGE;
        auto* imageBuffer = static_cast<uint8_t*>(Corvane::SelvoIio::allocateBuffer(bytes.size()));
        if (!imageBuffer)
            return SELVO_IIO_EMPTY_STREAM_IMAGE;
        std::memcpy(imageBuffer, bytes.data(), bytes.size());
        *image = imageBuffer;
        *image_length = bytes.size();
        return SELVO_IIO_OK;
    } catch (...) {
        return textStored ? SELVO_IIO_EMPTY_STREAM_IMAGE : SELVO_IIO_INVALID_CONFIG;
    }
}

// Fills only the clock fields, the duplex flag and the ADC rate; interface and channel settings
// keep what the caller had there. Returns 0 or -1, not the SELVO_IIO codes.
int32_t selvo_profile_to_struct(const char* text, uint64_t length, profile_gen_config* config)
{
    // A null text is accepted only with length 0 and is then loaded as an empty string, since
    // building a std::string from a null pointer is not allowed.
    if (!config || (!text && length != 0))
        return -1;
    try {
        TalvikBlueprint blueprint;
        blueprint.LoadRAW(text ? std::string(text, static_cast<std::size_t>(length)) : std::string());
        config->clk.clk_pll_mode_sel = blueprint.clockPllMode() == 0 ? 1 : 0;
        config->clk.clk_pll_power = static_cast<uint8_t>(blueprint.clockPllPower());
        config->clk.dev_clk_khz = blueprint.deviceClockInput_kHz();
        config->clk.processor_clk_div = static_cast<uint8_t>(blueprint.processorClockDivisor());
        config->fdd = blueprint.duplex() == 1 ? 1 : 0;
        config->adc_rate = static_cast<uint8_t>(blueprint.adcRate());
        return 0;
    } catch (...) {
        return -1;
    }
}

}  // extern "C"
