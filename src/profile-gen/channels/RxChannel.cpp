/*
 * Builds a receive profile record and the filter data that goes with it: rates, ADC, serial
 * interface, path routing and decimation stages. The main constructor checks the sampling rate and
 * fills in defaults, ChannelType_Set picks the path, and Initialize adds the ADC clock, stage
 * enables and NCO. Initialize reads the sampling rate, signal setup, channel type and offset
 * correction flag, so these have to be set before it. The design and query methods then work from
 * the stored state.
 */
#include "talvik/RxChannel.h"

#include "talvik/Decode.h"
#include "talvik/ErrorHandler.h"

#include <string>
#include <vector>

namespace Corvane {
namespace Talvik {
namespace Native {

namespace {

// Both limits are inclusive: 20834 and 67584000 are accepted.
constexpr std::uint32_t kMinimumSamplingRate_Hz = 20834;
constexpr std::uint32_t kMaximumSamplingRate_Hz = 67584000;
constexpr std::uint32_t kDefaultSystemClock_Hz = 184320000;

// A stage whose factor is 1 is bypassed.
std::uint8_t StageEnable(std::uint8_t factor)
{
    // Any factor but 1 switches the stage on, 0 included, so a bypassed stage must be given as 1.
    return factor != 1 ? 1 : 0;
}

struct ChannelFilterChoice
{
    std::uint32_t rate_Hz;
    std::uint32_t bandwidth_Hz;
    std::int32_t select;
};

// Rate and bandwidth must both match exactly. 48000 with 12000 gives select 1, while 48000 with
// 12500 has no row and gets the pass-through, 23.
constexpr ChannelFilterChoice kChannelFilterChoices[] = {
    {24000, 12000, 0},      {48000, 12000, 1},       {48000, 24000, 0},       {144000, 25000, 9},
    {144000, 50000, 10},    {936000, 7813, 17},      {936000, 31250, 18},     {936000, 62500, 19},
    {936000, 156250, 20},   {936000, 312500, 21},    {1920000, 1008000, 2},   {3840000, 2700000, 3},
    {7680000, 4500000, 4},  {15360000, 9000000, 5},  {20000000, 5400000, 14}, {20000000, 7300000, 15},
    {20000000, 9200000, 16}, {30720000, 18000000, 6}, {42666000, 20000000, 22}, {61440000, 38000000, 7},
};
constexpr std::int32_t kChannelFilterPassThrough = 23;
constexpr std::int32_t kPulseShapePassThrough = 4;

// Ties a port and channel number to a channel type and a filter bank. Port and number pairs are
// unique, and so are types, so the table can be searched either way.
struct PathEntry
{
    std::uint32_t port;
    std::uint32_t number;
    std::uint32_t type;
    std::uint32_t bank;
};

// Rx1, Rx2, ORx1, ORx2, ILB1, ILB2, ELB1, ELB2.
constexpr PathEntry kPaths[] = {
    {0, 1, 1, 0},  {0, 2, 2, 2},  {2, 1, 16, 1},  {2, 2, 32, 3},
    {3, 1, 64, 1}, {3, 2, 128, 3}, {4, 1, 256, 1}, {4, 2, 512, 3},
};

// Type 0 has no row and gives nullptr like any unknown type, so callers deal with 0 beforehand.
const PathEntry* FindPath(std::uint32_t type)
{
    for (const PathEntry& p : kPaths)
        if (p.type == type)
            return &p;
    return nullptr;
}

}  // namespace

// The other constructors delegate here, so they start from a zeroed record, a disabled channel and
// channel type 0.
RxChannel::RxChannel()
    : rxProfile{},
      m_filterDesigner{},
      m_adcRate{0},
      m_analogFilterCorner_kHz{0},
      m_channelFilter{},
      m_dataPath{},
      m_enabled{false},
      m_frequencyOffsetCorrectionEnable{false},
      m_pulseShapeFilter{},
      m_samplingRate_Hz{0},
      m_signalSetup{0},
      m_systemClockFrequency_Hz{0}
{
}

// Leaves a usable default setup, but adcClk_kHz stays 0 until Initialize, and adcRate_Hz() returns
// 0 until then.
RxChannel::RxChannel(std::uint32_t samplingRate_Hz, std::uint32_t bandwidth_Hz, cvn_talvik_AdcType adcType,
                     std::uint32_t analogFilterCorner_kHz, AnalogFilterOrder order,
                     cvn_talvik_RxGainTableType gainTable)
    : RxChannel()
{
    if (samplingRate_Hz < kMinimumSamplingRate_Hz)
        TALVIK_THROW("The specified sampling rate cannot be less than " + std::to_string(kMinimumSamplingRate_Hz) +
                     " MSPS.");
    if (samplingRate_Hz > kMaximumSamplingRate_Hz)
        TALVIK_THROW("The specified sampling rate cannot be greater than " +
                     std::to_string(kMaximumSamplingRate_Hz) + " MSPS.");

    rxProfile.tiaPower = cvn_talvik_ComponentPowerLevel_e(2);
    rxProfile.tiaPowerLp = cvn_talvik_ComponentPowerLevel_e(2);

    // Has to be stored before operationalBandwidth() and Ssi_Configure, which both read it.
    m_samplingRate_Hz = samplingRate_Hz;
    rxProfile.primarySigBandwidth_Hz = bandwidth_Hz;
    rxProfile.adcType = adcType;
    m_signalSetup = RxChannelSignalSetup(0);

    // A rate of 1 MHz or more selects 100, which sets hbMux to 2; a lower one selects 50 and hbMux
    // 4. DataPath_Set later replaces this with the data path's choice.
    adcBandwidth(AdcBandwidth(operationalBandwidth() == 1 ? 100 : 50));
    m_systemClockFrequency_Hz = kDefaultSystemClock_Hz;

    ChannelFilterEnable_Set(false);
    // The coefficients are looked up although the filter is off, so ChannelFilterEnable_Set(true)
    // is enough to use them.
    m_channelFilter = ChannelFilter_Calculate(samplingRate_Hz, bandwidth_Hz);

    SignalType_Set(signalType(), m_signalSetup);

    m_analogFilterCorner_kHz = analogFilterCorner_kHz;
    analogFilterOrder(order);
    analogFilterOrderLp(order);
    gainTableType(gainTable);
    m_adcRate = AdcRate(3);

    const cvn_talvik_SsiConfig& ssi = rxProfile.rxSsiConfig;
    // The arguments are passed by value, so reading them from the same record that the call
    // rewrites does no harm. Interface rate 0 is not above the sampling rate and keeps the mask
    // strobe off.
    Ssi_Configure(ssi.ssiType, ssi.ssiDataFormatSel, 0, ssi.numLaneSel, ssiDataRate(), ssi.strobeType);

    cvn_talvik_RxSincHbTop& sincHb = rxProfile.rxDpProfile.rxSincHBTop;
    sincHb.sincGainMux = cvn_talvik_RxSincGainMuxOutput(1);
    for (int k = 0; k < 6; ++k) {
        sincHb.gainComp9GainI[k] = 16384;
        sincHb.gainComp9GainQ[k] = 0;
    }
    cvn_talvik_RxNbDemConfig& nbDem = rxProfile.rxDpProfile.rxNbDem;
    nbDem.gsOutMuxSel = cvn_talvik_RxGsOutMuxSel(1);
    nbDem.rxOutSel = cvn_talvik_RxOutSel(0);
    nbDem.dpArmSel = cvn_talvik_RxDpArmSel(0);
}

// Takes over the record alone. The sampling rate and system clock members stay 0, so
// operationalBandwidth() answers 2 whatever rate the record holds.
RxChannel::RxChannel(const cvn_talvik_RxProfile& record) : RxChannel()
{
    rxProfile = record;
}

// An unsupported type is rejected before the record or the signal setup changes.
std::uint8_t RxChannel::SignalType_Set(cvn_talvik_RxSignalType type, RxChannelSignalSetup setup)
{
    switch (static_cast<std::uint32_t>(type)) {
    case 0: return SignalTypeIq_Set();
    case 1: return SignalTypeFrequencyDeviation_Set(setup);
    case 2:
        TALVIK_ERROR("Rx channel signal type for FM symbols is not supported");
        return kStatusFailure;
    default:
        TALVIK_ERROR("Unrecognized Rx channel signal type");
        return kStatusFailure;
    }
}

std::uint8_t RxChannel::SignalTypeIq_Set()
{
    rxProfile.outputSignaling = cvn_talvik_RxSignalType(0);
    // Drops a setup left from frequency deviation mode; with setup 0 Initialize picks the
    // pass-through pulse shape.
    m_signalSetup = RxChannelSignalSetup(0);
    rxProfile.rxDpProfile.rxNbDem.rxOutSel = cvn_talvik_RxOutSel(0);
    rxProfile.rxDpProfile.rxNbDem.rxRoundMode = cvn_talvik_RxRoundMode(0);
    return 0;
}

std::uint8_t RxChannel::SignalTypeFrequencyDeviation_Set(RxChannelSignalSetup setup)
{
    rxProfile.outputSignaling = cvn_talvik_RxSignalType(1);
    // Stored unchecked. A bad setup shows up in Initialize, where PulseShapeFilter_Calculate
    // throws.
    m_signalSetup = setup;
    rxProfile.rxDpProfile.rxNbDem.rxOutSel = cvn_talvik_RxOutSel(2);
    rxProfile.rxDpProfile.rxNbDem.rxRoundMode = cvn_talvik_RxRoundMode(1);
    return 0;
}

std::uint8_t RxChannel::IntermediateFrequency_Set(bool ncoEnable, std::int32_t frequency_Hz)
{
    rxProfile.rxNcoEnable = ncoEnable;
    intermediateFrequency_Hz(frequency_Hz);
    return 0;
}

std::uint8_t RxChannel::FrequencyOffsetCorrectionEnable_Set(bool enable)
{
    // Has no effect on the record until Initialize reads it, and there it matters for channel
    // types 1 and 2.
    m_frequencyOffsetCorrectionEnable = enable;
    return 0;
}

std::uint8_t RxChannel::ChannelFilterEnable_Set(bool enable)
{
    rxProfile.rxDpProfile.rxNbDem.rxWbNbCompPFir.rxWbNbCompPFirEn = enable ? 1 : 0;
    return 0;
}

std::uint8_t RxChannel::ChannelFilter_Set(const std::array<std::int32_t, 128>& coefficients)
{
    // Replaces the looked-up filter with all 128 coefficients but leaves the enable bit as it was.
    m_channelFilter = ChannelFilter(std::vector<int>(coefficients.begin(), coefficients.end()));
    return 0;
}

std::uint8_t RxChannel::Ssi_Configure(cvn_talvik_SsiType type, cvn_talvik_SsiDataFormat format,
                                      std::uint32_t interfaceRate_Hz, cvn_talvik_SsiNumLane lanes,
                                      SsiDataRate dataRate, cvn_talvik_SsiStrobeType strobe)
{
    // Checked first, so a rejected combination leaves the record untouched.
    const std::uint8_t status = Validate::SsiConfiguration(type, format, lanes, dataRate);
    if (status != 0)
        return status;

    cvn_talvik_SsiConfig& ssi = rxProfile.rxSsiConfig;
    ssi.ssiType = type;
    ssi.ssiDataFormatSel = format;
    ssi.numLaneSel = lanes;
    ssi.ddrEn = (dataRate == 1);
    rxProfile.rxInterfaceSampleRate_Hz = interfaceRate_Hz;
    ssi.strobeType = strobe;

    // These fields go back to defaults on each successful call; a special setting has to be made
    // afterwards.
    ssi.lsbFirst = 0;
    ssi.qFirst = 0;
    ssi.txRefClockPin = cvn_talvik_SsiTxRefClockPin(0);
    ssi.lvdsIBitInversion = false;
    ssi.lvdsQBitInversion = false;
    ssi.lvdsStrobeBitInversion = false;
    ssi.lvdsUseLsbIn12bitMode = 0;
    ssi.lvdsRxClkInversionEn = false;
    ssi.cmosDdrPosClkEn = false;

    // The interface carries more samples than the path delivers: the strobe
    // marks the valid ones.
    ssi.rxMaskStrobeEn = interfaceRate_Hz > m_samplingRate_Hz;
    return 0;
}

// A pair without a row is no error: the result is 0, the channel is disabled and the earlier type
// stays. Port 1, for instance, has no row.
std::uint8_t RxChannel::ChannelType_Set(cvn_common_Port port, cvn_common_ChannelNumber number)
{
    m_enabled = true;
    for (const PathEntry& p : kPaths) {
        if (p.port == static_cast<std::uint32_t>(port) && p.number == static_cast<std::uint32_t>(number)) {
            channelType(ChannelType(p.type));
            return 0;
        }
    }
    m_enabled = false;
    return 0;
}

void RxChannel::channelType(ChannelType type)
{
    rxProfile.channelType = static_cast<std::uint32_t>(type);
    // Type 0 means no path, so the filter bank keeps its old value.
    if (type == 0)
        return;
    const PathEntry* p = FindPath(type);
    if (p == nullptr)
        TALVIK_THROW("Unrecognized channelType");
    rxProfile.rxDpProfile.rxNbDem.rxWbNbCompPFir.bankSel = cvn_talvik_PfirBank(p->bank);
}

cvn_common_Port RxChannel::port() const
{
    // An unset type reports port 0, and channelNumber() reports channel 1, instead of throwing.
    if (rxProfile.channelType == 0)
        return cvn_common_Port(0);
    const PathEntry* p = FindPath(rxProfile.channelType);
    if (p == nullptr)
        TALVIK_THROW("Unrecognized channelType");
    return cvn_common_Port(p->port);
}

cvn_common_ChannelNumber RxChannel::channelNumber() const
{
    if (rxProfile.channelType == 0)
        return cvn_common_ChannelNumber(1);
    const PathEntry* p = FindPath(rxProfile.channelType);
    if (p == nullptr)
        TALVIK_THROW("Unrecognized channelType");
    return cvn_common_ChannelNumber(p->number);
}

// Can run again with another clock or data path: it rewrites the stages and resets the NCO. After
// a failure the new data path and clock are already stored, so the object is partly updated.
std::uint8_t RxChannel::Initialize(std::uint32_t systemClock_Hz, AdcRate adcRate,
                                   cvn_talvik_ComponentPowerLevel_e power, const RxDataPath<unsigned char>& dataPath)
{
    m_dataPath = dataPath;
    m_systemClockFrequency_Hz = systemClock_Hz;
    // Uses the bandwidth and signal setup as they stand now; changing them later does not
    // recompute this filter.
    m_pulseShapeFilter = PulseShapeFilter_Calculate(m_samplingRate_Hz, rfChannelBandwidth_Hz(), m_signalSetup);

    m_adcRate = adcRate;
    std::uint32_t multiplier = 0;
    switch (static_cast<std::int32_t>(adcRate)) {
    case 1: multiplier = 6; break;
    case 2: multiplier = 8; break;
    case 3: multiplier = 12; break;
    default:
        TALVIK_ERROR("Unrecognized AdcRate");
        return kStatusFailure;
    }
    // Multiplies before dividing to keep precision: 184320000 * 12 / 1000 = 2211840 kHz. The
    // product is 32 bits wide, so with multiplier 12 the clock may not exceed 357913941 Hz.
    rxProfile.adcClk_kHz = systemClock_Hz * multiplier / 1000;

    const std::uint8_t status = DataPath_Set(dataPath);
    if (status != 0)
        return status;

    rxProfile.rxOutputRate_Hz = m_samplingRate_Hz;
    rxProfile.tiaPower = power;
    rxProfile.tiaPowerLp = power;
    cvn_talvik_RxNbNcoConfig& nco = rxProfile.rxDpProfile.rxNbDem.rxNbNco;
    // Cleared first, so an NCO from an earlier run does not stay on when the conditions no longer
    // hold.
    nco.rxNbNcoEn = 0;
    nco.rxNbNcoConfig.freq = 0;

    const bool mainPath = rxProfile.channelType == 1 || rxProfile.channelType == 2;
    // Types 1 and 2 get the NCO for frequency deviation output or offset correction. It runs at
    // the sampling rate and starts at frequency 0.
    if (mainPath && (rxProfile.outputSignaling == 1 || m_frequencyOffsetCorrectionEnable)) {
        nco.rxNbNcoEn = 1;
        nco.rxNbNcoConfig.sampleFreq = m_samplingRate_Hz;
    }
    return 0;
}

// Translates the serialized factors, one entry per stage, into mux settings and enable bits. A bad
// value returns at once, leaving the stages before it already written.
std::uint8_t RxChannel::DataPath_Set(RxDataPath<unsigned char> dataPath)
{
    const RxDataPath<unsigned char>::Entries e = dataPath.serialize();
    cvn_talvik_RxDpProfile& dp = rxProfile.rxDpProfile;

    // Factors 1, 3, 4 and 6 map to mux outputs 0, 1, 2 and 4; 2 and 5 are errors.
    switch (e[0]) {
    case 1: dp.rxSincHBTop.sincMux = cvn_talvik_RxSincMux5Output(0); break;
    case 3: dp.rxSincHBTop.sincMux = cvn_talvik_RxSincMux5Output(1); break;
    case 4: dp.rxSincHBTop.sincMux = cvn_talvik_RxSincMux5Output(2); break;
    case 6: dp.rxSincHBTop.sincMux = cvn_talvik_RxSincMux5Output(4); break;
    default:
        TALVIK_ERROR("Unrecognized sincMux value");
        return kStatusFailure;
    }

    // A factor of 2 does not say which half-band does the work, so hb012() selects it. Any other
    // factor means bypass, mux 0.
    if (e[1] == 2) {
        switch (dataPath.hb012()) {
        case 0: dp.rxSincHBTop.hbMux = cvn_talvik_RxHBMuxOutput(1); break;
        case 1: dp.rxSincHBTop.hbMux = cvn_talvik_RxHBMuxOutput(4); break;
        case 2: dp.rxSincHBTop.hbMux = cvn_talvik_RxHBMuxOutput(2); break;
        default:
            TALVIK_ERROR("Unrecognized hb012 value");
            return kStatusFailure;
        }
    } else {
        dp.rxSincHBTop.hbMux = cvn_talvik_RxHBMuxOutput(0);
    }

    // systemClockDivisor() reads this bit back, so the stage also determines the divisor reported.
    dp.rxDecTop.decBy3Blk15En = StageEnable(e[2]);

    // Both are cleared first so that at most one half-band is on, even when an earlier path used
    // the other.
    dp.rxDecTop.decBy2Hb3Blk17p1En = 0;
    dp.rxDecTop.decBy2Hb4Blk17p2En = 0;
    if (e[3] == 2) {
        switch (dataPath.hb34()) {
        case 3: dp.rxDecTop.decBy2Hb3Blk17p1En = 1; break;
        case 4: dp.rxDecTop.decBy2Hb4Blk17p2En = 1; break;
        default:
            TALVIK_ERROR("Unrecognized hb34 value");
            return kStatusFailure;
        }
    }

    dp.rxDecTop.decBy2Hb5Blk19p1En = 0;
    dp.rxDecTop.decBy2Hb6Blk19p2En = 0;
    if (e[4] == 2) {
        switch (dataPath.hb56()) {
        case 5: dp.rxDecTop.decBy2Hb5Blk19p1En = 1; break;
        case 6: dp.rxDecTop.decBy2Hb6Blk19p2En = 1; break;
        default:
            TALVIK_ERROR("Unrecognized hb56 value");
            return kStatusFailure;
        }
    }

    cvn_talvik_RxWbDecTop& wb = dp.rxWbDecTop;
    wb.decBy2Blk25En = StageEnable(e[5]);
    wb.decBy2Blk27En = StageEnable(e[6]);
    wb.decBy2Blk29En = StageEnable(e[7]);
    wb.decBy2Blk31En = StageEnable(e[8]);
    // With factor 2, wblpf() chooses between the low-pass filter (2) and the decimator (1). Other
    // values leave both off without an error.
    wb.decBy2Blk33En = 0;
    wb.wbLpfBlk33p1En = 0;
    if (e[9] == 2) {
        if (dataPath.wblpf() == 2)
            wb.wbLpfBlk33p1En = 1;
        else if (dataPath.wblpf() == 1)
            wb.decBy2Blk33En = 1;
    }

    cvn_talvik_RxNbDecTop& nb = dp.rxNbDecTop;
    // The factor is stored even when it is 1 and the stage is off.
    nb.scicBlk23DivFactor = e[10];
    nb.scicBlk23En = StageEnable(e[10]);
    nb.decBy2Blk35En = StageEnable(e[11]);
    nb.decBy2Blk37En = StageEnable(e[12]);
    nb.decBy2Blk39En = StageEnable(e[13]);
    nb.decBy2Blk41En = StageEnable(e[14]);
    nb.decBy2Blk43En = StageEnable(e[15]);
    nb.decBy3Blk45En = StageEnable(e[16]);
    nb.decBy2Blk47En = StageEnable(e[17]);
    return 0;
}

// Writes the same hbMux field as DataPath_Set, so whichever runs last wins.
void RxChannel::adcBandwidth(AdcBandwidth bandwidth)
{
    switch (static_cast<std::int32_t>(bandwidth)) {
    case 50: rxProfile.rxDpProfile.rxSincHBTop.hbMux = cvn_talvik_RxHBMuxOutput(4); break;
    case 100: rxProfile.rxDpProfile.rxSincHBTop.hbMux = cvn_talvik_RxHBMuxOutput(2); break;
    default: TALVIK_THROW("Unrecognized AdcBandwidth");
    }
}

ChannelFilter RxChannel::ChannelFilter_Calculate(std::uint32_t samplingRate_Hz, std::uint32_t bandwidth_Hz) const
{
    std::int32_t select = kChannelFilterPassThrough;
    for (const ChannelFilterChoice& c : kChannelFilterChoices) {
        if (c.rate_Hz == samplingRate_Hz && c.bandwidth_Hz == bandwidth_Hz) {
            select = c.select;
            break;
        }
    }
    return ChannelFiltersLut::Lookup(ChannelFilterSelect(select));
}

PulseShapeFilter RxChannel::PulseShapeFilter_Calculate(std::uint32_t samplingRate_Hz, std::uint32_t bandwidth_Hz,
                                                       RxChannelSignalSetup setup) const
{
    // Columns: (24000, 12000), (48000, 12000), (48000, 24000).
    static constexpr std::int32_t kSelects[3][3] = {{4, 4, 4}, {0, 1, 0}, {2, 3, 2}};
    // The setup picks the row and the rate and bandwidth pair the column. Setup 2 at 48000 and
    // 12000 gives select 3; a pair outside the three columns gives the pass-through, 4, for any
    // accepted setup.
    const std::int32_t s = static_cast<std::int32_t>(setup);
    if (s == 3)
        TALVIK_THROW("P25 pulse shape filter not supported yet.");
    // The table has rows for 0 to 2, and 3 was refused above, so the index below stays in range.
    if (s < 0 || s > 3)
        TALVIK_THROW("Unrecognized Rx signal setup.");

    int column = -1;
    if (samplingRate_Hz == 24000 && bandwidth_Hz == 12000)
        column = 0;
    else if (samplingRate_Hz == 48000 && bandwidth_Hz == 12000)
        column = 1;
    else if (samplingRate_Hz == 48000 && bandwidth_Hz == 24000)
        column = 2;
    const std::int32_t select = column < 0 ? kPulseShapePassThrough : kSelects[s][column];
    return PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect(select));
}

// Unless the bandwidth is 2, the configured corner is ignored in favor of a fixed one that depends
// on the filter order.
std::uint32_t RxChannel::AnalogFilterCorner_kHz_Calculate(AnalogFilterBandwidth bandwidth) const
{
    const bool firstOrder = analogFilterOrder() == 1;
    if (bandwidth != 2)
        return firstOrder ? 100000u : 70710u;

    // A configured 50000 kHz becomes 40000 for first order and 28200 otherwise, with a warning. A
    // corner equal to the limit passes without one.
    const std::uint32_t limit_kHz = firstOrder ? 40000u : 28200u;
    const std::uint32_t corner_kHz = m_analogFilterCorner_kHz < limit_kHz ? m_analogFilterCorner_kHz : limit_kHz;
    if (corner_kHz != m_analogFilterCorner_kHz)
        TALVIK_WARNING("Analog filter bandwidth clamped.");
    return corner_kHz;
}

std::uint8_t RxChannel::MagnitudeCompensation_Design(cvn_talvik_PfirMag21Buffer& mag21,
                                                     cvn_talvik_PfirMag13Buffer_t& mag13, HbSelect hbSelect,
                                                     SystemClockDivisor divisor, AnalogFilterBandwidth bandwidth,
                                                     cvn_talvik_AdcType adcType, CompensationMemo* memo) const
{
    // Starts zeroed because the memo compares records byte by byte; leftover bytes would make
    // equal requests look different.
    rx_mag_comp_filter_config config{};
    const std::uint8_t status = m_filterDesigner.MagnitudeCompensationFilterConfig_Calculate(
        config, this, hbSelect, divisor, bandwidth, AnalogFilterCorner_kHz_Calculate(bandwidth), analogFilterOrder(),
        m_systemClockFrequency_Hz, adcType);
    if (status != 0)
        return status;
    // A nonzero result may be a library warning code, not just a failure to build the record.
    return m_filterDesigner.MagnitudeCompensation_Design(mag21, mag13, config, memo);
}

// Reads the half-band choice back from hbMux, so it reflects the last adcBandwidth or DataPath_Set
// call. Bypass, 0, falls under the default with 2 and gives 1.
HbSelect RxChannel::hbSelect() const
{
    switch (static_cast<std::uint32_t>(rxProfile.rxDpProfile.rxSincHBTop.hbMux)) {
    case 4: return HbSelect(2);
    case 1: return HbSelect(3);
    default: return HbSelect(1);
    }
}

SystemClockDivisor RxChannel::systemClockDivisor() const
{
    // Before DataPath_Set has run, the bit is 0 in a default record and the answer is 4.
    return SystemClockDivisor(rxProfile.rxDpProfile.rxDecTop.decBy3Blk15En == 1 ? 3 : 4);
}

std::uint8_t RxChannel::operationalBandwidth() const
{
    // 1000000 Hz counts as wide (1), 999999 Hz as narrow (2).
    return m_samplingRate_Hz >= 1000000u ? 1 : 2;
}

std::uint64_t RxChannel::adcRate_Hz() const
{
    // Widened before multiplying, since 32 bits would overflow from 4294968 kHz on.
    return static_cast<std::uint64_t>(rxProfile.adcClk_kHz) * 1000u;
}

AnalogFilterOrder RxChannel::analogFilterOrder() const
{
    // Reads any stored value but 1 as 2, so a zeroed record counts as order 2.
    return AnalogFilterOrder(rxProfile.filterOrder == 1 ? 1 : 2);
}

void RxChannel::analogFilterOrder(AnalogFilterOrder order)
{
    rxProfile.filterOrder = order == 1 ? 1 : 2;
}

void RxChannel::analogFilterOrderLp(AnalogFilterOrder order)
{
    // Kept in a field of its own, which analogFilterOrder() does not read; the corner calculation
    // therefore ignores it.
    rxProfile.filterOrderLp = order == 1 ? 1 : 2;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
