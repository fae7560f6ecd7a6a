/*
 * Turns channel settings into the fields of a transmit profile held in txProfile. The setters
 * store a setting in a member or write the profile fields that follow from it, and some do both.
 * Initialize comes last: it takes the clock, DAC rate and data path, writes the stage enables,
 * derives the maximum sampling rate from them and ends by configuring the duc block. Signal type,
 * sampling rate and frequency offset correction must therefore be set before Initialize, which
 * reads them. Most setters return 0 or a failure status.
 */
#include "talvik/TxChannel.h"

#include "talvik/Decode.h"
#include "talvik/ErrorHandler.h"

#include <vector>

namespace Corvane {
namespace Talvik {
namespace Native {

namespace {

// The frequency-deviation mapper is on only for direct FM/FSK, where it also
// replaces rounding.
void FrequencyDeviationMap_Set(cvn_talvik_TxIntTopFreqDevMap& map, bool directFmFsk)
{
    map.mpll = directFmFsk ? 8388593u : 0u;
    map.freqDevMapEn = directFmFsk ? 1 : 0;
    map.txRoundEn = directFmFsk ? 0 : 1;
}

// A stage whose factor is 1 is bypassed.
std::uint8_t StageEnable(std::uint8_t factor)
{
    // Any value other than 1 turns the stage on, so a factor of 2 or 3 gives 1 here and a factor
    // of 1 gives 0.
    return factor != 1 ? 1 : 0;
}

}  // namespace

TxChannel::TxChannel()
    : txProfile{},
      m_filterDesigner{},
      m_enabled{false},
      m_channelNumber{0},
      m_channelFilter{},
      m_dacClk_kHz{0},
      m_dataPath{},
      m_frequencyOffsetCorrectionEnable{false},
      m_maximumSamplingRate_Hz{0},
      m_preprocessorConfiguration{0},
      m_preprocessorEnable{0},
      m_samplingRate_Hz{0},
      m_systemClockFrequency_Hz{0}
{
}

// Delegates to the default constructor first, so that the setters called here work on a zeroed
// profile and zeroed members.
TxChannel::TxChannel(std::uint32_t rate_Hz, std::uint32_t bandwidth_Hz) : TxChannel()
{
    txProfile.txBbfPower = cvn_talvik_ComponentPowerLevel_e(2);

    channelNumber(cvn_common_ChannelNumber(1));
    samplingRate_Hz(rate_Hz);
    txProfile.primarySigBandwidth_Hz = bandwidth_Hz;
    dacRate(DacRate(1));

    ChannelFilterEnable_Set(false);
    // The filter starts with 128 zero coefficients and a factor of 1, and the line above has
    // already switched it off in the preprocessor mode.
    ChannelFilter_Set(std::array<std::int32_t, 128>{}, ChannelFilterInterpolation(1));

    SignalType_Set(signalType(), txProfile.frequencyDeviation_Hz);
    Loopback_Set(ElbType(0), 0);

    // Feeds the profile's own interface fields back through Ssi_Configure, so they pass the same
    // validation as a caller's choice. The interface rate starts at 0.
    const cvn_talvik_SsiConfig& ssi = txProfile.txSsiConfig;
    Ssi_Configure(ssi.ssiType, ssi.ssiDataFormatSel, 0, ssi.numLaneSel, ssiDataRate(),
                  cvn_talvik_SsiTxRefClockPin(0), ssi.strobeType);

    // These writes follow SignalType_Set, which also touches this map, so they decide its initial
    // state: mapper off and rounding on.
    cvn_talvik_TxIntTopFreqDevMap& map = txProfile.txDpProfile.txIntTopFreqDevMap;
    map.rrc2Frac = 0;
    map.mpll = 0;
    map.nchLsw = 0;
    map.nchMsb = 0;
    map.freqDevMapEn = 0;
    map.txRoundEn = 1;
    cvn_talvik_TxPreProc& pre = txProfile.txDpProfile.txPreProc;
    pre.txPreProcSymbol0 = 0;
    pre.txPreProcSymbol1 = 0;
    pre.txPreProcSymbol2 = 0;
    pre.txPreProcSymbol3 = 0;
    pre.txPreProcSymMapDivFactor = 1;
}

// Copies the profile only. The m_ members keep their defaults, so samplingRate_Hz must be called
// before Initialize, which copies m_samplingRate_Hz into txInputRate_Hz.
TxChannel::TxChannel(const cvn_talvik_TxProfile& record) : TxChannel()
{
    txProfile = record;
}

// Dispatches on the raw number of the type. The deviation is not used for type 0, which leaves the
// value already in the profile as it was.
std::uint8_t TxChannel::SignalType_Set(cvn_talvik_TxSignalType type, std::uint32_t frequencyDeviation_Hz)
{
    switch (static_cast<std::uint32_t>(type)) {
    case 0: return SignalTypeIq_Set();
    case 1: return SignalTypeIqFmFsk_Set(frequencyDeviation_Hz);
    case 2: return SignalTypeDirectFmFsk_Set(frequencyDeviation_Hz);
    default:
        TALVIK_ERROR("Unrecognized Tx channel signal type");
        return kStatusFailure;
    }
}

std::uint8_t TxChannel::SignalTypeIq_Set()
{
    txProfile.outputSignaling = cvn_talvik_TxSignalType(0);
    // Plain IQ selects preprocessor configuration 1, while both FM/FSK types select 0. The enable
    // bit is kept apart, so a change of signal type does not switch the channel filter on or off.
    preprocessorConfiguration(cvn_talvik_TxDpPreProcMode(1));
    FrequencyDeviationMap_Set(txProfile.txDpProfile.txIntTopFreqDevMap, false);
    return 0;
}

std::uint8_t TxChannel::SignalTypeIqFmFsk_Set(std::uint32_t frequencyDeviation_Hz)
{
    txProfile.outputSignaling = cvn_talvik_TxSignalType(1);
    txProfile.frequencyDeviation_Hz = frequencyDeviation_Hz;
    preprocessorConfiguration(cvn_talvik_TxDpPreProcMode(0));
    FrequencyDeviationMap_Set(txProfile.txDpProfile.txIntTopFreqDevMap, false);
    return 0;
}

std::uint8_t TxChannel::SignalTypeDirectFmFsk_Set(std::uint32_t frequencyDeviation_Hz)
{
    txProfile.outputSignaling = cvn_talvik_TxSignalType(2);
    txProfile.frequencyDeviation_Hz = frequencyDeviation_Hz;
    preprocessorConfiguration(cvn_talvik_TxDpPreProcMode(0));
    FrequencyDeviationMap_Set(txProfile.txDpProfile.txIntTopFreqDevMap, true);
    return 0;
}

// Stores the power in tenths of a dBm: -12 dBm becomes -120.
std::uint8_t TxChannel::Loopback_Set(ElbType type, std::int16_t peakLoopbackPower_dBm)
{
    elbType(type);
    // Without an external loopback there is no loopback power to report.
    txProfile.txPeakLoopBackPower =
        type != 0 ? static_cast<std::int16_t>(peakLoopbackPower_dBm * 10) : std::int16_t{0};
    return 0;
}

std::uint8_t TxChannel::FrequencyOffsetCorrectionEnable_Set(bool enable)
{
    // Only records the choice. The duc fields change when iqDmDuc_Configure runs, as it does at
    // the end of Initialize.
    m_frequencyOffsetCorrectionEnable = enable;
    return 0;
}

std::uint8_t TxChannel::ChannelFilterEnable_Set(bool enable)
{
    preprocessorEnable(enable);
    return 0;
}

// Replaces the coefficients and the symbol mapping factor but does not enable the filter;
// ChannelFilterEnable_Set does that separately.
std::uint8_t TxChannel::ChannelFilter_Set(const std::array<std::int32_t, 128>& coefficients,
                                          ChannelFilterInterpolation interpolation)
{
    m_channelFilter = ChannelFilter(std::vector<int>(coefficients.begin(), coefficients.end()));
    txProfile.txDpProfile.txPreProc.txPreProcSymMapDivFactor = static_cast<std::uint8_t>(interpolation);
    return 0;
}

std::uint8_t TxChannel::Ssi_Configure(cvn_talvik_SsiType type, cvn_talvik_SsiDataFormat format,
                                      std::uint32_t interfaceRate_Hz, cvn_talvik_SsiNumLane lanes,
                                      SsiDataRate dataRate, cvn_talvik_SsiTxRefClockPin refClockPin,
                                      cvn_talvik_SsiStrobeType strobe)
{
    // Validation comes before the first write, so a rejected combination leaves the earlier
    // interface settings whole.
    const std::uint8_t status = Validate::SsiConfiguration(type, format, lanes, dataRate);
    if (status != 0)
        return status;

    cvn_talvik_SsiConfig& ssi = txProfile.txSsiConfig;
    ssi.ssiType = type;
    ssi.ssiDataFormatSel = format;
    ssi.numLaneSel = lanes;
    // Double data rate is on for data rate 1 and off for the other values.
    ssi.ddrEn = (dataRate == 1);
    txProfile.txInterfaceSampleRate_Hz = interfaceRate_Hz;
    ssi.txRefClockPin = refClockPin;
    ssi.strobeType = strobe;

    // The remaining options are put back to zero on each successful call, so a caller who wants
    // one of them must set it in the profile afterwards.
    ssi.lsbFirst = 0;
    ssi.qFirst = 0;
    ssi.lvdsIBitInversion = false;
    ssi.lvdsQBitInversion = false;
    ssi.lvdsStrobeBitInversion = false;
    ssi.lvdsUseLsbIn12bitMode = 0;
    ssi.lvdsRxClkInversionEn = false;
    ssi.cmosDdrPosClkEn = false;
    ssi.rxMaskStrobeEn = false;
    return 0;
}

std::uint8_t TxChannel::Initialize(std::uint32_t systemClock_Hz, DacRate dacRate,
                                   cvn_talvik_ComponentPowerLevel_e power, const TxDataPath<unsigned char>& dataPath)
{
    // Both members are stored before the DAC rate is checked, so they have changed even when an
    // unknown rate makes the call fail. The profile is still untouched at that point.
    m_dataPath = dataPath;
    m_systemClockFrequency_Hz = systemClock_Hz;

    switch (static_cast<std::int32_t>(dacRate)) {
    // Dividing before multiplying keeps the product within 32 bits and drops any part below 1 kHz.
    // A clock of 184320000 Hz at rate 3 gives 184320 * 3 = 552960 kHz.
    case 3: m_dacClk_kHz = (systemClock_Hz / 1000) * 3; break;
    case 1: m_dacClk_kHz = systemClock_Hz / 1000; break;
    default:
        TALVIK_ERROR("Unrecognized DAC rate");
        return kStatusFailure;
    }

    // Must run before the maximum rate is computed below, because it writes the interpBy3Blk40En
    // flag read there.
    DataPath_Set(dataPath);

    txProfile.txInputRate_Hz = m_samplingRate_Hz;
    txProfile.validDataDelay = 0;
    txProfile.txPdBiasCurrent = 1;
    txProfile.txPdGainEnable = 0;
    txProfile.txPrePdRealPole_kHz = 1000000;
    txProfile.txPostPdRealPole_kHz = 530000;
    txProfile.txBbfPower = power;
    txProfile.txExtLoopBackForInitCal = 0;

    // The divisor follows the by-3 stage: with a clock of 184320000 Hz the limit is 61440000 Hz
    // when the stage is on and 46080000 Hz when it is off. iqDmDuc_Configure uses the result as
    // its NCO sample rate.
    m_maximumSamplingRate_Hz =
        txProfile.txDpProfile.txIntTop.interpBy3Blk40En == 1 ? systemClock_Hz / 3 : systemClock_Hz / 4;

    return iqDmDuc_Configure();
}

std::uint8_t TxChannel::iqDmDuc_Configure()
{
    const bool iqFmFsk = txProfile.outputSignaling == 1;
    // The block has a single mode field, and the two features need different values in it, 1 and
    // 2, so they cannot be on together. The check precedes all writes to the block.
    if (iqFmFsk && m_frequencyOffsetCorrectionEnable) {
        TALVIK_ERROR("Signal type of IQ FM/FSK and Frequency offset correction enabled is not a supported "
                     "combination.");
        return kStatusFailure;
    }

    cvn_talvik_TxIqdmDuc& duc = txProfile.txDpProfile.txIqdmDuc;
    // Starts from mode 0 with zero parameters, so values left by an earlier FM/FSK setup do not
    // survive a change of signal type.
    duc.iqdmDucMode = cvn_talvik_TxDpIqDmDucMode(0);
    duc.iqdmDev = 0;
    duc.iqdmDevOffset = 0;
    duc.iqdmScalar = 0;
    duc.iqdmThreshold = 0;
    if (iqFmFsk) {
        duc.iqdmDucMode = cvn_talvik_TxDpIqDmDucMode(1);
        duc.iqdmDev = 60397;
        duc.iqdmScalar = 32767;
        duc.iqdmThreshold = 131071;
    } else if (m_frequencyOffsetCorrectionEnable) {
        duc.iqdmDucMode = cvn_talvik_TxDpIqDmDucMode(2);
    }
    duc.iqdmNco.freq = 0;
    duc.iqdmNco.sampleFreq = m_maximumSamplingRate_Hz;
    duc.iqdmNco.phase = 0;
    duc.iqdmNco.realOut = 0;
    return 0;
}

// Spreads the serialized factors over the profile's stage enables by position, so the index order
// here must match that of serialize().
std::uint8_t TxChannel::DataPath_Set(TxDataPath<unsigned char> dataPath)
{
    const TxDataPath<unsigned char>::Entries e = dataPath.serialize();
    cvn_talvik_TxDpProfile& dp = txProfile.txDpProfile;

    cvn_talvik_TxIntTop& top = dp.txIntTop;
    top.interpBy3Blk44p1En = 0;
    top.sinc3Blk44En = 0;
    // Two blocks can do this by-3 step. Both are cleared first and the path's selector then picks
    // at most one, so they are never on together.
    if (e[0] == 3) {
        if (dataPath.int3sinc3() == 2)
            top.interpBy3Blk44p1En = 1;
        else if (dataPath.int3sinc3() == 1)
            top.sinc3Blk44En = 1;
    }
    top.sinc2Blk42En = StageEnable(e[1]);
    top.interpBy3Blk40En = StageEnable(e[2]);
    top.interpBy2Blk38En = StageEnable(e[3]);
    top.interpBy2Blk36En = StageEnable(e[4]);

    cvn_talvik_TxWbIntTop& wb = dp.txWbIntTop;
    wb.txInterpBy2Blk30En = StageEnable(e[5]);
    wb.txInterpBy2Blk28En = StageEnable(e[6]);
    wb.txInterpBy2Blk26En = StageEnable(e[7]);
    wb.txInterpBy2Blk24En = StageEnable(e[8]);
    wb.txInterpBy2Blk22En = 0;
    wb.txWbLpfBlk22p1En = 0;
    // Same scheme for the by-2 step: selector 2 picks the low-pass block and selector 1 the
    // interpolator, while a factor other than 2 leaves both off.
    if (e[9] == 2) {
        if (dataPath.wblpf() == 2)
            wb.txWbLpfBlk22p1En = 1;
        else if (dataPath.wblpf() == 1)
            wb.txInterpBy2Blk22En = 1;
    }

    cvn_talvik_TxNbIntTop& nb = dp.txNbIntTop;
    // This stage takes its factor as a number besides the enable bit. A factor of 1 is stored as 1
    // with the stage off.
    nb.txScicBlk32DivFactor = e[10];
    nb.txScicBlk32En = StageEnable(e[10]);
    nb.txInterpBy2Blk20En = StageEnable(e[11]);
    nb.txInterpBy2Blk18En = StageEnable(e[12]);
    nb.txInterpBy2Blk16En = StageEnable(e[13]);
    nb.txInterpBy2Blk14En = StageEnable(e[14]);
    nb.txInterpBy2Blk12En = StageEnable(e[15]);
    nb.txInterpBy3Blk10En = StageEnable(e[16]);
    nb.txInterpBy2Blk8En = StageEnable(e[17]);
    return 0;
}

// Derived from the sampling rate and not from what the setter below last wrote: 3 at 1 MHz and
// above, otherwise 1.
DacRate TxChannel::dacRate() const
{
    return DacRate(operationalBandwidth() == 1 ? 3 : 1);
}

void TxChannel::dacRate(DacRate rate)
{
    // Touches only the stage flags. m_dacClk_kHz is set by Initialize, whose DataPath_Set call
    // also rewrites these flags.
    cvn_talvik_TxIntTop& top = txProfile.txDpProfile.txIntTop;
    switch (static_cast<std::int32_t>(rate)) {
    case 1: top.interpBy3Blk44p1En = 0; break;
    case 3: top.interpBy3Blk44p1En = 1; break;
    default: TALVIK_THROW("Unrecognized DacRate");
    }
    top.sinc3Blk44En = 0;
    top.sinc2Blk42En = 0;
}

void TxChannel::channelNumber(cvn_common_ChannelNumber number)
{
    m_channelNumber = number;
    cvn_talvik_TxPreProc& pre = txProfile.txDpProfile.txPreProc;
    // Each channel has its own pair of filter banks, 0 and 1 or 2 and 3. Another number is
    // recorded but leaves the bank selection unchanged.
    if (number == 1) {
        pre.txPreProcWbNbPfirIBankSel = cvn_talvik_PfirBank(0);
        pre.txPreProcWbNbPfirQBankSel = cvn_talvik_PfirBank(1);
    } else if (number == 2) {
        pre.txPreProcWbNbPfirIBankSel = cvn_talvik_PfirBank(2);
        pre.txPreProcWbNbPfirQBankSel = cvn_talvik_PfirBank(3);
    }
}

void TxChannel::preprocessorEnable(bool enable)
{
    // The value 4 is the enable bit of the mode, placed above the two configuration bits.
    // Configuration 1 with the filter on gives 1 | 4 = 5.
    m_preprocessorEnable = enable ? 4 : 0;
    PreprocessorMode_Update();
}

void TxChannel::preprocessorConfiguration(cvn_talvik_TxDpPreProcMode configuration)
{
    // The mask keeps a configuration from reaching the enable bit, which only preprocessorEnable
    // controls.
    m_preprocessorConfiguration = static_cast<std::uint8_t>(static_cast<std::uint32_t>(configuration) & 3u);
    PreprocessorMode_Update();
}

cvn_talvik_TxDpPreProcMode TxChannel::preprocessorMode() const
{
    return cvn_talvik_TxDpPreProcMode(m_preprocessorConfiguration | m_preprocessorEnable);
}

void TxChannel::preprocessorMode(cvn_talvik_TxDpPreProcMode mode)
{
    // Writes the profile directly and leaves the two stored parts alone, so the next change of
    // enable or configuration overwrites this mode.
    txProfile.txDpProfile.txPreProc.txPreProcMode = mode;
}

void TxChannel::PreprocessorMode_Update()
{
    txProfile.txDpProfile.txPreProc.txPreProcMode = preprocessorMode();
}

std::uint64_t TxChannel::dacRate_Hz() const
{
    // Widened before the multiplication, because a product above 4294967295 would wrap in 32 bits.
    return static_cast<std::uint64_t>(m_dacClk_kHz) * 1000u;
}

std::uint8_t TxChannel::operationalBandwidth() const
{
    return m_samplingRate_Hz >= 1000000u ? 1 : 2;
}

void TxChannel::samplingRate_Hz(std::uint32_t rate_Hz)
{
    m_samplingRate_Hz = rate_Hz;
    // The limit must agree with operationalBandwidth: 999999 Hz gives a 33000 kHz corner and class
    // 2, 1000000 Hz gives 50000 kHz and class 1.
    txProfile.txBbf3dBCorner_kHz = rate_Hz >= 1000000u ? 50000u : 33000u;
}

std::uint8_t TxChannel::MagnitudeCompensation_Design(cvn_talvik_PfirMag21Buffer& mag21,
                                                     cvn_talvik_PfirMag13Buffer_t& mag13, CompensationMemo* memo) const
{
    // The configuration is derived from this channel first, and a failure there returns before the
    // caller's buffers or memo are handed on. The results go to those buffers, not into txProfile.
    tx_mag_comp_filter_config config{};
    const std::uint8_t status = m_filterDesigner.MagnitudeCompensationFilterConfig_Calculate(config, this);
    if (status != 0)
        return status;
    return m_filterDesigner.MagnitudeCompensation_Design(mag21, mag13, config, memo);
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
