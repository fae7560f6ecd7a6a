/*
 * Holds one complete device initialisation as a tree of plain data, with cvn_talvik_Init at the
 * root and clock, receive, transmit, system and filter-coefficient branches below it. Records are
 * nested by value, so a type has to be defined before the one that embeds it, and the order runs
 * from leaves to root. The NCO and serial-interface records are embedded on both the receive and
 * the transmit side, so a change to either reaches both directions. Switches, selections and the
 * values they govern sit side by side, and nothing here checks that they agree; that is left to
 * the code that fills them.
 */
#ifndef TALVIK_INIT_RECORDS_H
#define TALVIK_INIT_RECORDS_H

// Device initialisation records of the Talvik transceiver.
//
// Plain structures without constructors: value-initialise them (`T r{}`) to
// get all zeros. Fields are declared in the order of the profile JSON keys and
// each field is named after its key. The enumerations are 32-bit with an
// unsigned underlying type and are used by their numeric value only; they
// carry no enumerator names, so values are written as `cvn_talvik_X(n)`.

#include <cstdint>
#include <type_traits>

// ---------------------------------------------------------------------------
// Enumerations
// ---------------------------------------------------------------------------

enum cvn_talvik_HsDiv : std::uint32_t {};
// With a fixed underlying type, each 32-bit number is a legal value of these enumerations, so an
// unknown number is kept rather than rejected. Read through readValue, the JSON integer -1 becomes
// 4294967295, while -1.0 fails the range test and throws.
enum cvn_talvik_ClkPllMode : std::uint32_t {};
enum cvn_talvik_InternalClock_Divisor : std::uint32_t {};
enum cvn_talvik_ComponentPowerLevel_e : std::uint32_t {};
enum cvn_talvik_PllLoMode : std::uint32_t {};
enum cvn_talvik_ExtLoType : std::uint32_t {};
enum cvn_talvik_RxRfInputSel : std::uint32_t {};
enum cvn_talvik_RfPllMcs : std::uint32_t {};
enum cvn_talvik_LoSel : std::uint32_t {};
enum cvn_talvik_LoDividerMode : std::uint32_t {};
enum cvn_talvik_LoGenPower : std::uint32_t {};
enum cvn_talvik_RxSignalType : std::uint32_t {};
enum cvn_talvik_AdcType : std::uint32_t {};
enum cvn_talvik_Adc_LowPower_CalMode : std::uint32_t {};
enum cvn_talvik_RxGainTableType : std::uint32_t {};
enum cvn_talvik_RxSincGainMuxOutput : std::uint32_t {};
enum cvn_talvik_RxSincMux5Output : std::uint32_t {};
enum cvn_talvik_RxHBMuxOutput : std::uint32_t {};
enum cvn_talvik_RxGsOutMuxSel : std::uint32_t {};
enum cvn_talvik_RxOutSel : std::uint32_t {};
enum cvn_talvik_RxRoundMode : std::uint32_t {};
enum cvn_talvik_RxDpArmSel : std::uint32_t {};
enum cvn_talvik_RxDpInFifoMode : std::uint32_t {};
enum cvn_talvik_RxDpInFifoInputSel : std::uint32_t {};
enum cvn_talvik_PfirBank : std::uint32_t {};
enum cvn_talvik_RxPfirInMuxSel : std::uint32_t {};
enum cvn_talvik_GpioAnalogPinNibbleSel : std::uint32_t {};
enum cvn_talvik_ExternalLnaPinSel : std::uint32_t {};
enum cvn_talvik_ExternalLnaType : std::uint32_t {};
enum cvn_talvik_SsiType : std::uint32_t {};
enum cvn_talvik_SsiDataFormat : std::uint32_t {};
enum cvn_talvik_SsiNumLane : std::uint32_t {};
enum cvn_talvik_SsiStrobeType : std::uint32_t {};
enum cvn_talvik_SsiTxRefClockPin : std::uint32_t {};
enum cvn_talvik_TxSignalType : std::uint32_t {};
enum cvn_talvik_TxDpPreProcMode : std::uint32_t {};
enum cvn_talvik_TxDpIqDmDucMode : std::uint32_t {};
enum cvn_talvik_DuplexMode : std::uint32_t {};
enum cvn_talvik_NumDynamicProfiles : std::uint32_t {};
enum cvn_talvik_McsMode : std::uint32_t {};
enum cvn_talvik_PfirSymmetric : std::uint32_t {};
enum cvn_talvik_PfirNumTaps : std::uint32_t {};
enum cvn_talvik_PfirGain : std::uint32_t {};
// Not part of any record, but of the same device interface.
enum cvn_talvik_PllCalibration : std::uint32_t {};
enum cvn_talvik_DynamicProfileIndex : std::uint32_t {};

// ---------------------------------------------------------------------------
// Clock settings
// ---------------------------------------------------------------------------

struct cvn_talvik_ClockSettings
{
    std::uint32_t deviceClock_kHz;
    // Counted in tens of hertz, unlike the kHz fields around it: 38400 kHz is 3840000 here. The
    // unit keeps large values within 32 bits: 8847360000 Hz would overflow, 884736000 daHz fits.
    // Divide a 64-bit Hz value by 10 before narrowing it.
    std::uint32_t clkPllVcoFreq_daHz;
    cvn_talvik_HsDiv clkPllHsDiv;
    cvn_talvik_ClkPllMode clkPllMode;
    cvn_talvik_InternalClock_Divisor clk1105Div;
    cvn_talvik_InternalClock_Divisor armClkDiv;
    // A plain 16-bit number, not the divisor enumeration of the two fields above. Through
    // readValue the JSON integer 65536 is cut to 0, whereas 65536.0 is rejected as out of range.
    std::uint16_t armPowerSavingClkDiv;
    // A bool field accepts only JSON true or false; the number 1 raises a type error. The
    // std::uint8_t switches in the records below accept numbers as well as booleans, so changing a
    // switch between the two types changes which profiles can be read.
    bool refClockOutEnable;
    cvn_talvik_ComponentPowerLevel_e auxPllPower;
    cvn_talvik_ComponentPowerLevel_e clkPllPower;
    std::uint8_t padRefClkDrv;
    std::uint32_t extLo1OutFreq_kHz;
    std::uint32_t extLo2OutFreq_kHz;
    cvn_talvik_PllLoMode rfPll1LoMode;
    cvn_talvik_PllLoMode rfPll2LoMode;
    cvn_talvik_ExtLoType ext1LoType;
    cvn_talvik_ExtLoType ext2LoType;
    cvn_talvik_RxRfInputSel rx1RfInputSel;
    cvn_talvik_RxRfInputSel rx2RfInputSel;
    std::uint16_t extLo1Divider;
    std::uint16_t extLo2Divider;
    cvn_talvik_RfPllMcs rfPllPhaseSyncMode;
    // The four selections share one enumeration across receive and transmit, so the compiler does
    // not notice when an rx and a tx value are swapped.
    cvn_talvik_LoSel rx1LoSelect;
    cvn_talvik_LoSel rx2LoSelect;
    cvn_talvik_LoSel tx1LoSelect;
    cvn_talvik_LoSel tx2LoSelect;
    cvn_talvik_LoDividerMode rx1LoDivMode;
    cvn_talvik_LoDividerMode rx2LoDivMode;
    cvn_talvik_LoDividerMode tx1LoDivMode;
    cvn_talvik_LoDividerMode tx2LoDivMode;
    // Typed as cvn_talvik_LoGenPower despite the name, so a cvn_talvik_LoSel value does not
    // compile here without a cast.
    cvn_talvik_LoGenPower loGen1Select;
    cvn_talvik_LoGenPower loGen2Select;
};

// ---------------------------------------------------------------------------
// Receive data path
// ---------------------------------------------------------------------------

struct cvn_talvik_RxNbDecTop
{
    std::uint8_t scicBlk23En;
    // A factor, not a switch, in the middle of one-byte switches; code that walks the record as a
    // row of flags would misread it.
    std::uint8_t scicBlk23DivFactor;
    std::uint8_t scicBlk23LowRippleEn;
    std::uint8_t decBy2Blk35En;
    std::uint8_t decBy2Blk37En;
    std::uint8_t decBy2Blk39En;
    std::uint8_t decBy2Blk41En;
    std::uint8_t decBy2Blk43En;
    std::uint8_t decBy3Blk45En;
    std::uint8_t decBy2Blk47En;
};

struct cvn_talvik_RxWbDecTop
{
    std::uint8_t decBy2Blk25En;
    std::uint8_t decBy2Blk27En;
    std::uint8_t decBy2Blk29En;
    std::uint8_t decBy2Blk31En;
    std::uint8_t decBy2Blk33En;
    std::uint8_t wbLpfBlk33p1En;
};

struct cvn_talvik_RxDecTop
{
    std::uint8_t decBy3Blk15En;
    std::uint8_t decBy2Hb3Blk17p1En;
    std::uint8_t decBy2Hb4Blk17p2En;
    std::uint8_t decBy2Hb5Blk19p1En;
    std::uint8_t decBy2Hb6Blk19p2En;
};

struct cvn_talvik_RxSincHbTop
{
    cvn_talvik_RxSincGainMuxOutput sincGainMux;
    cvn_talvik_RxSincMux5Output sincMux;
    cvn_talvik_RxHBMuxOutput hbMux;
    std::uint8_t isGainCompEnabled;
    // Does not affect how the two arrays below are read: if their keys are present, readArray
    // wants all six elements even with compensation off. A five-element array throws at index 5
    // with the first five already stored; elements past the sixth are ignored.
    std::int16_t gainComp9GainI[6];
    std::int16_t gainComp9GainQ[6];
};

struct cvn_talvik_RxDpInFifoConfig
{
    std::uint8_t dpInFifoEn;
    cvn_talvik_RxDpInFifoMode dpInFifoMode;
    cvn_talvik_RxDpInFifoInputSel dpInFifoTestDataSel;
};

// Shared by the receive narrowband NCO and the transmit up-converter.
struct cvn_talvik_NcoDpConfig
{
    // Signed, while sampleFreq is unsigned. Mixing them in 32-bit arithmetic turns -1000 into
    // 4294966296, so widen both to a signed 64-bit type first.
    std::int32_t freq;
    std::uint32_t sampleFreq;
    std::uint16_t phase;
    std::uint8_t realOut;
};

struct cvn_talvik_RxNbNcoConfig
{
    std::uint8_t rxNbNcoEn;
    cvn_talvik_NcoDpConfig rxNbNcoConfig;
};

struct cvn_talvik_RxWbNbCompPFir
{
    // Only the choice of bank is stored here; the coefficients are kept apart, in
    // cvn_talvik_PfirBuffer.
    cvn_talvik_PfirBank bankSel;
    cvn_talvik_RxPfirInMuxSel rxWbNbCompPFirInMuxSel;
    std::uint8_t rxWbNbCompPFirEn;
};

struct cvn_talvik_RxResampConfig
{
    std::uint8_t rxResampEn;
    std::uint32_t resampPhaseI;
    std::uint32_t resampPhaseQ;
};

struct cvn_talvik_RxNbDemConfig
{
    cvn_talvik_RxDpInFifoConfig dpInFifo;
    cvn_talvik_RxNbNcoConfig rxNbNco;
    cvn_talvik_RxWbNbCompPFir rxWbNbCompPFir;
    cvn_talvik_RxResampConfig resamp;
    cvn_talvik_RxGsOutMuxSel gsOutMuxSel;
    cvn_talvik_RxOutSel rxOutSel;
    cvn_talvik_RxRoundMode rxRoundMode;
    cvn_talvik_RxDpArmSel dpArmSel;
};

struct cvn_talvik_RxDpProfile
{
    cvn_talvik_RxNbDecTop rxNbDecTop;
    cvn_talvik_RxWbDecTop rxWbDecTop;
    cvn_talvik_RxDecTop rxDecTop;
    cvn_talvik_RxSincHbTop rxSincHBTop; // key spelled with capital H and B
    cvn_talvik_RxNbDemConfig rxNbDem;
};

// ---------------------------------------------------------------------------
// LNA and SSI
// ---------------------------------------------------------------------------

struct cvn_talvik_RxLnaConfig
{
    bool externalLnaPresent;
    cvn_talvik_GpioAnalogPinNibbleSel gpioSourceSel;
    cvn_talvik_ExternalLnaPinSel externalLnaPinSel;
    std::uint8_t settlingDelay;
    std::uint8_t numberLnaGainSteps;
    // Thousandths of a decibel, so 6 dB is 6000 and the largest step is 65.535 dB.
    // numberLnaGainSteps can hold up to 255 but there are four entries, so a loop over the steps
    // has to stop at four.
    std::uint16_t lnaGainSteps_mdB[4];
    std::uint16_t lnaDigitalGainDelay;
    std::uint8_t minGainIndex;
    cvn_talvik_ExternalLnaType lnaType;
};

// Serial data interface of one receive path or transmit channel.
struct cvn_talvik_SsiConfig
{
    // Embedded in both cvn_talvik_RxProfile and cvn_talvik_TxProfile, so fields named for one
    // direction, such as txRefClockPin and rxMaskStrobeEn, exist in the other direction's record
    // too.
    cvn_talvik_SsiType ssiType;
    cvn_talvik_SsiDataFormat ssiDataFormatSel;
    cvn_talvik_SsiNumLane numLaneSel;
    cvn_talvik_SsiStrobeType strobeType;
    std::uint8_t lsbFirst;
    std::uint8_t qFirst;
    cvn_talvik_SsiTxRefClockPin txRefClockPin;
    bool lvdsIBitInversion;
    bool lvdsQBitInversion;
    bool lvdsStrobeBitInversion;
    // A std::uint8_t among bool neighbours: a profile may give it as a number, which the inversion
    // fields around it refuse.
    std::uint8_t lvdsUseLsbIn12bitMode;
    bool lvdsRxClkInversionEn;
    bool cmosDdrPosClkEn;
    bool cmosClkInversionEn;
    bool ddrEn;
    bool rxMaskStrobeEn;
};

// ---------------------------------------------------------------------------
// Receive settings
// ---------------------------------------------------------------------------

struct cvn_talvik_RxProfile
{
    std::uint32_t primarySigBandwidth_Hz;
    std::uint32_t rxOutputRate_Hz;
    std::uint32_t rxInterfaceSampleRate_Hz;
    // Signed, so the offset can lie on either side, and in kHz, while the rates above are in Hz.
    std::int32_t rxOffsetLo_kHz;
    // Separate from rxNbNcoEn deep inside rxDpProfile. Nothing in the records ties the two
    // together, so code that changes one has to consider the other.
    bool rxNcoEnable;
    cvn_talvik_RxSignalType outputSignaling;
    std::uint8_t filterOrder;
    std::uint8_t filterOrderLp;
    std::uint32_t hpAdcCorner;
    std::uint32_t lpAdcCorner;
    std::uint32_t adcClk_kHz;
    std::uint32_t rxCorner3dB_kHz;
    std::uint32_t rxCorner3dBLp_kHz;
    cvn_talvik_ComponentPowerLevel_e tiaPower;
    cvn_talvik_ComponentPowerLevel_e tiaPowerLp;
    // Not usable as an index into rxChannelCfg: mask bits run 1, 2, 4, 8, and 8 is already past
    // the last element, 7.
    std::uint32_t channelType; // channel mask bit, not an enumeration
    cvn_talvik_AdcType adcType;
    cvn_talvik_Adc_LowPower_CalMode lpAdcCalMode;
    cvn_talvik_RxGainTableType gainTableType;
    cvn_talvik_RxDpProfile rxDpProfile;
    cvn_talvik_RxLnaConfig lnaConfig;
    cvn_talvik_SsiConfig rxSsiConfig;
};

// The single member adds a level to the key path, as in rx.rxChannelCfg[3].profile.rxNcoEnable.
// Transmit has no such wrapper, so flattening this one would change the JSON shape.
struct cvn_talvik_RxChannelCfg
{
    cvn_talvik_RxProfile profile;
};

// All eight entries exist whatever the mask says. When the array is read through readArray, each
// element starts from a zeroed record and replaces the old one whole, so a key left out of an
// element becomes zero instead of keeping its earlier value.
struct cvn_talvik_RxSettings
{
    std::uint32_t rxInitChannelMask;
    // Rx1, Rx2, ORx1, ORx2, ILB1, ILB2, ELB1, ELB2
    cvn_talvik_RxChannelCfg rxChannelCfg[8];
};

// ---------------------------------------------------------------------------
// Transmit settings
// ---------------------------------------------------------------------------

struct cvn_talvik_TxPreProc
{
    std::uint32_t txPreProcSymbol0;
    std::uint32_t txPreProcSymbol1;
    std::uint32_t txPreProcSymbol2;
    std::uint32_t txPreProcSymbol3;
    std::uint8_t txPreProcSymMapDivFactor;
    cvn_talvik_TxDpPreProcMode txPreProcMode;
    cvn_talvik_PfirBank txPreProcWbNbPfirIBankSel;
    cvn_talvik_PfirBank txPreProcWbNbPfirQBankSel;
};

struct cvn_talvik_TxWbIntTop
{
    std::uint8_t txInterpBy2Blk30En;
    std::uint8_t txInterpBy2Blk28En;
    std::uint8_t txInterpBy2Blk26En;
    std::uint8_t txInterpBy2Blk24En;
    std::uint8_t txInterpBy2Blk22En;
    std::uint8_t txWbLpfBlk22p1En;
};

struct cvn_talvik_TxNbIntTop
{
    std::uint8_t txInterpBy2Blk20En;
    std::uint8_t txInterpBy2Blk18En;
    std::uint8_t txInterpBy2Blk16En;
    std::uint8_t txInterpBy2Blk14En;
    std::uint8_t txInterpBy2Blk12En;
    std::uint8_t txInterpBy3Blk10En;
    std::uint8_t txInterpBy2Blk8En;
    // The SCIC fields close this record but open cvn_talvik_RxNbDecTop, so a positional
    // initialiser cannot be carried over from one to the other.
    std::uint8_t txScicBlk32En;
    std::uint8_t txScicBlk32DivFactor;
};

struct cvn_talvik_TxIntTop
{
    std::uint8_t interpBy3Blk44p1En;
    std::uint8_t sinc3Blk44En;
    std::uint8_t sinc2Blk42En;
    std::uint8_t interpBy3Blk40En;
    std::uint8_t interpBy2Blk38En;
    std::uint8_t interpBy2Blk36En;
};

struct cvn_talvik_TxIntTopFreqDevMap
{
    std::uint32_t rrc2Frac;
    std::uint32_t mpll;
    std::uint32_t nchLsw;
    // Code that joins this byte above the 32 bits of nchLsw must widen it to 64 bits first: it is
    // promoted to int, and shifting a 32-bit int by 32 is undefined.
    std::uint8_t nchMsb;
    std::uint8_t freqDevMapEn;
    std::uint8_t txRoundEn;
};

struct cvn_talvik_TxIqdmDuc
{
    cvn_talvik_TxDpIqDmDucMode iqdmDucMode;
    std::uint32_t iqdmDev;
    std::uint32_t iqdmDevOffset;
    std::uint32_t iqdmScalar;
    std::uint32_t iqdmThreshold;
    cvn_talvik_NcoDpConfig iqdmNco;
};

struct cvn_talvik_TxDpProfile
{
    cvn_talvik_TxPreProc txPreProc;
    cvn_talvik_TxWbIntTop txWbIntTop;
    cvn_talvik_TxNbIntTop txNbIntTop;
    cvn_talvik_TxIntTop txIntTop;
    cvn_talvik_TxIntTopFreqDevMap txIntTopFreqDevMap;
    cvn_talvik_TxIqdmDuc txIqdmDuc;
};

struct cvn_talvik_TxProfile
{
    std::uint32_t primarySigBandwidth_Hz;
    std::uint32_t txInputRate_Hz;
    std::uint32_t txInterfaceSampleRate_Hz;
    std::int32_t txOffsetLo_kHz;
    std::uint32_t validDataDelay;
    std::uint32_t txBbf3dBCorner_kHz;
    // Shares its key name with the receive profile but has its own enumeration, so a number copied
    // across need not mean the same.
    cvn_talvik_TxSignalType outputSignaling;
    std::uint8_t txPdBiasCurrent;
    std::uint8_t txPdGainEnable;
    std::uint32_t txPrePdRealPole_kHz;
    std::uint32_t txPostPdRealPole_kHz;
    cvn_talvik_ComponentPowerLevel_e txBbfPower;
    std::uint8_t txExtLoopBackType;
    std::uint8_t txExtLoopBackForInitCal;
    std::int16_t txPeakLoopBackPower;
    std::uint32_t frequencyDeviation_Hz;
    cvn_talvik_TxDpProfile txDpProfile;
    cvn_talvik_SsiConfig txSsiConfig;
};

struct cvn_talvik_TxSettings
{
    std::uint32_t txInitChannelMask;
    // Indexed from zero, so channel 2 is txProfile[1].
    cvn_talvik_TxProfile txProfile[2]; // channel 1, channel 2
};

// ---------------------------------------------------------------------------
// Device system configuration
// ---------------------------------------------------------------------------

struct cvn_talvik_pllModulus
{
    std::uint32_t modulus[5];
    std::uint32_t dmModulus[2];
};

struct cvn_talvik_DeviceSysConfig
{
    cvn_talvik_DuplexMode duplexMode;
    // Numeric, whereas warmBootEnable at the end of this record is a true bool.
    std::uint8_t fhModeOn;
    cvn_talvik_NumDynamicProfiles numDynamicProfiles;
    cvn_talvik_McsMode mcsMode;
    cvn_talvik_SsiType mcsInterfaceType;
    cvn_talvik_AdcType adcTypeMonitor;
    // Sixteen bits of microseconds reach 65535, about 65.5 ms. A JSON integer of 70000 would be
    // cut to 4464 without an error.
    std::uint16_t pllLockTime_us;
    std::uint16_t pllPhaseSyncWait_us;
    cvn_talvik_pllModulus pllModulus;
    bool warmBootEnable;
};

// ---------------------------------------------------------------------------
// Programmable-FIR buffers
// ---------------------------------------------------------------------------

// 128-tap channel or pulse-shaping filter bank.
struct cvn_talvik_PfirWbNbBuffer
{
    std::uint8_t numCoeff;
    cvn_talvik_PfirSymmetric symmetricSel;
    cvn_talvik_PfirNumTaps tapsSel; // tap-count code (3 for 128 taps)
    cvn_talvik_PfirGain gainSel;
    std::int32_t coefficients[128];
};

// 128-tap receive pulse-shaping filter.
struct cvn_talvik_PfirPulseBuffer_t
{
    std::uint8_t numCoeff;
    cvn_talvik_PfirSymmetric symmetricSel;
    // Copying tapsSel from a cvn_talvik_PfirWbNbBuffer into this field would be wrong: its 3 for
    // 128 taps would read as three taps here.
    std::uint8_t taps; // the tap count itself, not a code
    cvn_talvik_PfirGain gainSel;
    std::int32_t coefficients[128];
};

struct cvn_talvik_PfirMag21Buffer
{
    std::uint8_t numCoeff;
    std::int32_t coefficients[21];
};

struct cvn_talvik_PfirMag13Buffer_t
{
    std::uint8_t numCoeff;
    std::int32_t coefficients[13];
};

// By far the largest branch: 6736 bytes with four-byte alignment, of which the eight banks A to D
// take 528 bytes each. Pass it by reference where a copy is not needed.
struct cvn_talvik_PfirBuffer
{
    cvn_talvik_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_A;
    cvn_talvik_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_B;
    cvn_talvik_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_C;
    cvn_talvik_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_D;
    cvn_talvik_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_A;
    cvn_talvik_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_B;
    cvn_talvik_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_C;
    cvn_talvik_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_D;
    cvn_talvik_PfirPulseBuffer_t pfirRxNbPulShp[2];
    // The six receive arrays cover three TIA and sample-rate combinations, each once as Hp and
    // once as Lp. There is no HighTiaLowSR field, so code that picks an array from the two
    // properties has to handle that fourth case itself.
    cvn_talvik_PfirMag21Buffer pfirRxMagLowTiaLowSRHp[2];
    cvn_talvik_PfirMag21Buffer pfirRxMagLowTiaHighSRHp[2];
    cvn_talvik_PfirMag21Buffer pfirRxMagHighTiaHighSRHp[2];
    cvn_talvik_PfirMag21Buffer pfirRxMagLowTiaLowSRLp[2];
    cvn_talvik_PfirMag21Buffer pfirRxMagLowTiaHighSRLp[2];
    cvn_talvik_PfirMag21Buffer pfirRxMagHighTiaHighSRLp[2];
    // Two separate fields, hence two JSON keys, while the Nb pair below is one array of two.
    cvn_talvik_PfirMag21Buffer pfirTxMagComp1;
    cvn_talvik_PfirMag21Buffer pfirTxMagComp2;
    cvn_talvik_PfirMag13Buffer_t pfirTxMagCompNb[2];
    cvn_talvik_PfirMag13Buffer_t pfirRxMagCompNb[2];
};

// ---------------------------------------------------------------------------
// Top level
// ---------------------------------------------------------------------------

struct cvn_talvik_Init
{
    // The records mix one-, two- and four-byte fields and therefore contain padding. Byte copies
    // are fine, but two equal configurations may differ under memcmp, so compare field by field.
    cvn_talvik_ClockSettings clocks;
    cvn_talvik_RxSettings rx;
    cvn_talvik_TxSettings tx;
    cvn_talvik_DeviceSysConfig sysConfig;
    cvn_talvik_PfirBuffer pfirBuffer;
};

// The profile classes copy these records byte for byte.
static_assert(std::is_trivially_copyable<cvn_talvik_Init>::value && std::is_standard_layout<cvn_talvik_Init>::value,
              "device records must stay plain data");
// Tests one enumeration as a sample. A new one declared without the std::uint32_t underlying type
// would not be caught here.
static_assert(sizeof(cvn_talvik_LoSel) == 4, "device enumerations are 32-bit");

#endif
