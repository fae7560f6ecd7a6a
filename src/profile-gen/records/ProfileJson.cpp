/*
 * Converts the profile's C records to and from JSON, one pair of functions per record, all
 * generated from plain field lists. A single list drives both directions, so a key that is written
 * is also looked up under the same name when read. Records nest: cvn_talvik_Init at the top holds
 * the clock, receive, transmit, system and filter records, and each of those has its own list
 * here. Field values pass through writeValue on the way out and readKey on the way in, so the
 * lists themselves hold no conversion rules.
 */
#include "talvik/ProfileJson.h"

#include <utility>

using Corvane::Talvik::Native::OrderedJson;
using Corvane::Talvik::Native::readKey;
using Corvane::Talvik::Native::writeValue;

// Each record lists its fields once, in declaration order; the field name is
// the JSON key. Writing builds one fresh object in that order and replaces
// the target; reading converts each present key in place (arrays of records
// go element by element through fresh zero-filled records, see readValue).
#define TALVIK_JSON_WRITE_FIELD(field) object.emplace(#field, writeValue(r.field));
// The # operator turns the field name into the key, so reading deviceClock_kHz expands to
// readKey(j, "deviceClock_kHz", r.deviceClock_kHz). Renaming a struct member therefore changes the
// JSON format, and files saved under the old key no longer fill that field. Keys follow the
// member's exact spelling and not that of its type: the member rxSincHBTop has a capital B
// although its type is cvn_talvik_RxSincHbTop. Both field macros carry their own semicolon,
// because NLOHMANN_JSON_PASTE puts the expansions side by side with no separator between them.
#define TALVIK_JSON_READ_FIELD(field) readKey(j, #field, r.field);

// Defines to_json and from_json for one record. The macro is used at file scope, so both functions
// land in the global namespace, where argument-dependent lookup searches for a global record type.
// The two directions differ when a conversion throws: to_json moves its local object into j as the
// last step, so j keeps its old value, whereas from_json writes straight into r, and the fields
// before the failing one are already changed. NLOHMANN_JSON_EXPAND adds an expansion pass that
// some preprocessors need to split __VA_ARGS__ into separate names.
#define TALVIK_RECORD_JSON(Type, ...)                                                                                  \
    void to_json(OrderedJson& j, const Type& r)                                                                        \
    {                                                                                                                  \
        OrderedJson object = OrderedJson::object();                                                                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TALVIK_JSON_WRITE_FIELD, __VA_ARGS__))                                \
        j = std::move(object);                                                                                         \
    }                                                                                                                  \
    void from_json(const OrderedJson& j, Type& r)                                                                      \
    {                                                                                                                  \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TALVIK_JSON_READ_FIELD, __VA_ARGS__))                                 \
    }

// A field missing from its list still compiles, but it is neither written nor read, so each new
// struct member needs an entry here. The order of the names sets the order of the keys in the
// output; reading looks keys up by name and does not depend on it. Some of these clock values also
// steer the stream settings: in GenerateTalvikStreamSettings, 0 in rx1RfInputSel or rx2RfInputSel
// sets the rx1A or rx2A flag, and any rfPll1LoMode other than 0 makes both PLL lock waits 0.
TALVIK_RECORD_JSON(cvn_talvik_ClockSettings, deviceClock_kHz, clkPllVcoFreq_daHz, clkPllHsDiv, clkPllMode, clk1105Div,
                   armClkDiv, armPowerSavingClkDiv, refClockOutEnable, auxPllPower, clkPllPower, padRefClkDrv,
                   extLo1OutFreq_kHz, extLo2OutFreq_kHz, rfPll1LoMode, rfPll2LoMode, ext1LoType, ext2LoType,
                   rx1RfInputSel, rx2RfInputSel, extLo1Divider, extLo2Divider, rfPllPhaseSyncMode, rx1LoSelect,
                   rx2LoSelect, tx1LoSelect, tx2LoSelect, rx1LoDivMode, rx2LoDivMode, tx1LoDivMode, tx2LoDivMode,
                   loGen1Select, loGen2Select)

// Receive data path
TALVIK_RECORD_JSON(cvn_talvik_RxNbDecTop, scicBlk23En, scicBlk23DivFactor, scicBlk23LowRippleEn, decBy2Blk35En,
                   decBy2Blk37En, decBy2Blk39En, decBy2Blk41En, decBy2Blk43En, decBy3Blk45En, decBy2Blk47En)
TALVIK_RECORD_JSON(cvn_talvik_RxWbDecTop, decBy2Blk25En, decBy2Blk27En, decBy2Blk29En, decBy2Blk31En, decBy2Blk33En,
                   wbLpfBlk33p1En)
TALVIK_RECORD_JSON(cvn_talvik_RxDecTop, decBy3Blk15En, decBy2Hb3Blk17p1En, decBy2Hb4Blk17p2En, decBy2Hb5Blk19p1En,
                   decBy2Hb6Blk19p2En)
TALVIK_RECORD_JSON(cvn_talvik_RxSincHbTop, sincGainMux, sincMux, hbMux, isGainCompEnabled, gainComp9GainI,
                   gainComp9GainQ)
TALVIK_RECORD_JSON(cvn_talvik_RxDpInFifoConfig, dpInFifoEn, dpInFifoMode, dpInFifoTestDataSel)
TALVIK_RECORD_JSON(cvn_talvik_NcoDpConfig, freq, sampleFreq, phase, realOut)
TALVIK_RECORD_JSON(cvn_talvik_RxNbNcoConfig, rxNbNcoEn, rxNbNcoConfig)
TALVIK_RECORD_JSON(cvn_talvik_RxWbNbCompPFir, bankSel, rxWbNbCompPFirInMuxSel, rxWbNbCompPFirEn)
TALVIK_RECORD_JSON(cvn_talvik_RxResampConfig, rxResampEn, resampPhaseI, resampPhaseQ)
TALVIK_RECORD_JSON(cvn_talvik_RxNbDemConfig, dpInFifo, rxNbNco, rxWbNbCompPFir, resamp, gsOutMuxSel, rxOutSel,
                   rxRoundMode, dpArmSel)
TALVIK_RECORD_JSON(cvn_talvik_RxDpProfile, rxNbDecTop, rxWbDecTop, rxDecTop, rxSincHBTop, rxNbDem)

// LNA and SSI
TALVIK_RECORD_JSON(cvn_talvik_RxLnaConfig, externalLnaPresent, gpioSourceSel, externalLnaPinSel, settlingDelay,
                   numberLnaGainSteps, lnaGainSteps_mdB, lnaDigitalGainDelay, minGainIndex, lnaType)
TALVIK_RECORD_JSON(cvn_talvik_SsiConfig, ssiType, ssiDataFormatSel, numLaneSel, strobeType, lsbFirst, qFirst,
                   txRefClockPin, lvdsIBitInversion, lvdsQBitInversion, lvdsStrobeBitInversion, lvdsUseLsbIn12bitMode,
                   lvdsRxClkInversionEn, cmosDdrPosClkEn, cmosClkInversionEn, ddrEn, rxMaskStrobeEn)

// Receive settings
TALVIK_RECORD_JSON(cvn_talvik_RxProfile, primarySigBandwidth_Hz, rxOutputRate_Hz, rxInterfaceSampleRate_Hz,
                   rxOffsetLo_kHz, rxNcoEnable, outputSignaling, filterOrder, filterOrderLp, hpAdcCorner, lpAdcCorner,
                   adcClk_kHz, rxCorner3dB_kHz, rxCorner3dBLp_kHz, tiaPower, tiaPowerLp, channelType, adcType,
                   lpAdcCalMode, gainTableType, rxDpProfile, lnaConfig, rxSsiConfig)
TALVIK_RECORD_JSON(cvn_talvik_RxChannelCfg, profile)
TALVIK_RECORD_JSON(cvn_talvik_RxSettings, rxInitChannelMask, rxChannelCfg)

// Transmit settings
TALVIK_RECORD_JSON(cvn_talvik_TxPreProc, txPreProcSymbol0, txPreProcSymbol1, txPreProcSymbol2, txPreProcSymbol3,
                   txPreProcSymMapDivFactor, txPreProcMode, txPreProcWbNbPfirIBankSel, txPreProcWbNbPfirQBankSel)
TALVIK_RECORD_JSON(cvn_talvik_TxWbIntTop, txInterpBy2Blk30En, txInterpBy2Blk28En, txInterpBy2Blk26En,
                   txInterpBy2Blk24En, txInterpBy2Blk22En, txWbLpfBlk22p1En)
TALVIK_RECORD_JSON(cvn_talvik_TxNbIntTop, txInterpBy2Blk20En, txInterpBy2Blk18En, txInterpBy2Blk16En,
                   txInterpBy2Blk14En, txInterpBy2Blk12En, txInterpBy3Blk10En, txInterpBy2Blk8En, txScicBlk32En,
                   txScicBlk32DivFactor)
TALVIK_RECORD_JSON(cvn_talvik_TxIntTop, interpBy3Blk44p1En, sinc3Blk44En, sinc2Blk42En, interpBy3Blk40En,
                   interpBy2Blk38En, interpBy2Blk36En)
TALVIK_RECORD_JSON(cvn_talvik_TxIntTopFreqDevMap, rrc2Frac, mpll, nchLsw, nchMsb, freqDevMapEn, txRoundEn)
TALVIK_RECORD_JSON(cvn_talvik_TxIqdmDuc, iqdmDucMode, iqdmDev, iqdmDevOffset, iqdmScalar, iqdmThreshold, iqdmNco)
TALVIK_RECORD_JSON(cvn_talvik_TxDpProfile, txPreProc, txWbIntTop, txNbIntTop, txIntTop, txIntTopFreqDevMap,
                   txIqdmDuc)
TALVIK_RECORD_JSON(cvn_talvik_TxProfile, primarySigBandwidth_Hz, txInputRate_Hz, txInterfaceSampleRate_Hz,
                   txOffsetLo_kHz, validDataDelay, txBbf3dBCorner_kHz, outputSignaling, txPdBiasCurrent, txPdGainEnable,
                   txPrePdRealPole_kHz, txPostPdRealPole_kHz, txBbfPower, txExtLoopBackType, txExtLoopBackForInitCal,
                   txPeakLoopBackPower, frequencyDeviation_Hz, txDpProfile, txSsiConfig)
TALVIK_RECORD_JSON(cvn_talvik_TxSettings, txInitChannelMask, txProfile)

// Device system configuration
TALVIK_RECORD_JSON(cvn_talvik_pllModulus, modulus, dmModulus)
TALVIK_RECORD_JSON(cvn_talvik_DeviceSysConfig, duplexMode, fhModeOn, numDynamicProfiles, mcsMode, mcsInterfaceType,
                   adcTypeMonitor, pllLockTime_us, pllPhaseSyncWait_us, pllModulus, warmBootEnable)

// Programmable-FIR buffers
TALVIK_RECORD_JSON(cvn_talvik_PfirWbNbBuffer, numCoeff, symmetricSel, tapsSel, gainSel, coefficients)
TALVIK_RECORD_JSON(cvn_talvik_PfirPulseBuffer_t, numCoeff, symmetricSel, taps, gainSel, coefficients)
TALVIK_RECORD_JSON(cvn_talvik_PfirMag21Buffer, numCoeff, coefficients)
TALVIK_RECORD_JSON(cvn_talvik_PfirMag13Buffer_t, numCoeff, coefficients)
TALVIK_RECORD_JSON(cvn_talvik_PfirBuffer, pfirRxWbNbChFilterCoeff_A, pfirRxWbNbChFilterCoeff_B,
                   pfirRxWbNbChFilterCoeff_C, pfirRxWbNbChFilterCoeff_D, pfirTxWbNbPulShpCoeff_A,
                   pfirTxWbNbPulShpCoeff_B, pfirTxWbNbPulShpCoeff_C, pfirTxWbNbPulShpCoeff_D, pfirRxNbPulShp,
                   pfirRxMagLowTiaLowSRHp, pfirRxMagLowTiaHighSRHp, pfirRxMagHighTiaHighSRHp, pfirRxMagLowTiaLowSRLp,
                   pfirRxMagLowTiaHighSRLp, pfirRxMagHighTiaHighSRLp, pfirTxMagComp1, pfirTxMagComp2, pfirTxMagCompNb,
                   pfirRxMagCompNb)

// Top level
TALVIK_RECORD_JSON(cvn_talvik_Init, clocks, rx, tx, sysConfig, pfirBuffer)
