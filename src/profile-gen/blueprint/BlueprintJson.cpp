/*
 * Converts blueprints to and from JSON, one pair of functions for each of the external LO, the
 * receive channel, the transmit channel and the whole device. Writing builds a fresh object from
 * the getters. Reading copies the current values into locals, lets the JSON replace them, and then
 * goes through the setters so that their side effects happen. Since setters touch one another's
 * results, the order is part of the format: channel setters first, then the channel's data path,
 * then the device's ADC rate over both.
 */
#include "talvik/BlueprintJson.h"

namespace Corvane {
namespace Talvik {
namespace Native {

// Blueprint arrays must be JSON arrays (type error 302 otherwise).
constexpr bool kRequireArray = true;

// The object is built separately and then moved into j, so whatever j held before is replaced
// rather than merged. The other writers work the same way.
void to_json(OrderedJson& j, const LoExternalBlueprint& lo)
{
    OrderedJson o = OrderedJson::object();
    o["loDivisor"] = writeValue(lo.loDivisor());
    o["loSignalingType"] = writeValue(lo.loSignalingType());
    j = std::move(o);
}

// The locals start from the current settings, so a value that readKey leaves alone is written back
// unchanged. No setter runs until both keys have been read, which means an exception while reading
// leaves lo as it was.
void from_json(const OrderedJson& j, LoExternalBlueprint& lo)
{
    std::uint16_t loDivisor = lo.loDivisor();
    cvn_talvik_ExtLoType loSignalingType = lo.loSignalingType();
    readKey(j, "loDivisor", loDivisor);
    readKey(j, "loSignalingType", loSignalingType);
    lo.loDivisor(loDivisor);
    lo.loSignalingType(loSignalingType);
}

// Keys here must match those in the reader below, letter for letter, or a saved setting will not
// come back. Two common fields are left out: the wideband filter selection and the flag that ties
// the interface rate to the sampling rate. Neither can be recovered from the saved keys by name.
void to_json(OrderedJson& j, const RxChannelBlueprint& rx)
{
    OrderedJson o = OrderedJson::object();
    o["adcType"] = writeValue(rx.adcType());
    o["analogFilterCorner_kHz"] = writeValue(rx.analogFilterCorner_kHz());
    o["analogFilterOrder"] = writeValue(rx.analogFilterOrder());
    o["channelFilter"] = writeValue(rx.channelFilter);
    o["channelFilterType"] = writeValue(rx.channelFilterType());
    o["channelSignalSetup"] = writeValue(rx.channelSignalSetup());
    o["channelSignalType"] = writeValue(rx.channelSignalType());
    // The data path is stored as its serialized entries, not as named fields, so the meaning of
    // each position depends on what serialize and dataPathDeserialize agree on.
    o["dataPath"] = writeValue(rx.dataPath().serialize());
    o["enabled"] = writeValue(rx.enabled());
    o["frequencyDeviation_Hz"] = writeValue(rx.frequencyDeviation_Hz());
    o["frequencyOffsetCorrectionEnable"] = writeValue(rx.frequencyOffsetCorrectionEnable());
    o["gainTableType"] = writeValue(rx.gainTableType());
    o["intermediateFrequency_Hz"] = writeValue(rx.intermediateFrequency_Hz());
    o["loSource"] = writeValue(rx.loSource());
    o["lowPassFilterPower"] = writeValue(rx.lowPassFilterPower());
    o["ncoEnable"] = writeValue(rx.ncoEnable());
    o["rfChannelBandwidth_Hz"] = writeValue(rx.rfChannelBandwidth_Hz());
    o["rfInput"] = writeValue(rx.rfInput());
    o["samplingRate_Hz"] = writeValue(rx.samplingRate_Hz());
    o["ssiDataFormat"] = writeValue(rx.ssiDataFormat());
    o["ssiDataRate"] = writeValue(rx.ssiDataRate());
    o["ssiInterfaceRate_Hz"] = writeValue(rx.ssiInterfaceRate_Hz());
    o["ssiNumLane"] = writeValue(rx.ssiNumLane());
    o["ssiStrobeType"] = writeValue(rx.ssiStrobeType());
    o["ssiType"] = writeValue(rx.ssiType());
    j = std::move(o);
}

// Works in three stages: read the scalar keys into locals, apply them through the setters, then
// load the data path. A new setting needs a line in each of the first two stages and one in the
// writer; if the setter call is forgotten, the value is read and silently dropped.
void from_json(const OrderedJson& j, RxChannelBlueprint& rx)
{
    cvn_talvik_AdcType adcType = rx.adcType();
    std::uint32_t analogFilterCorner_kHz = rx.analogFilterCorner_kHz();
    AnalogFilterOrder analogFilterOrder = rx.analogFilterOrder();
    ChannelFilterType channelFilterType = rx.channelFilterType();
    RxChannelSignalSetup channelSignalSetup = rx.channelSignalSetup();
    cvn_talvik_RxSignalType channelSignalType = rx.channelSignalType();
    bool enabled = rx.enabled();
    std::uint32_t frequencyDeviation_Hz = rx.frequencyDeviation_Hz();
    bool frequencyOffsetCorrectionEnable = rx.frequencyOffsetCorrectionEnable();
    cvn_talvik_RxGainTableType gainTableType = rx.gainTableType();
    std::int32_t intermediateFrequency_Hz = rx.intermediateFrequency_Hz();
    LoSource loSource = rx.loSource();
    cvn_talvik_ComponentPowerLevel_e lowPassFilterPower = rx.lowPassFilterPower();
    bool ncoEnable = rx.ncoEnable();
    std::uint32_t rfChannelBandwidth_Hz = rx.rfChannelBandwidth_Hz();
    cvn_talvik_RxRfInputSel rfInput = rx.rfInput();
    std::uint32_t samplingRate_Hz = rx.samplingRate_Hz();
    cvn_talvik_SsiDataFormat ssiDataFormat = rx.ssiDataFormat();
    SsiDataRate ssiDataRate = rx.ssiDataRate();
    std::uint32_t ssiInterfaceRate_Hz = rx.ssiInterfaceRate_Hz();
    cvn_talvik_SsiNumLane ssiNumLane = rx.ssiNumLane();
    cvn_talvik_SsiStrobeType ssiStrobeType = rx.ssiStrobeType();
    cvn_talvik_SsiType ssiType = rx.ssiType();

    readKey(j, "adcType", adcType);
    readKey(j, "analogFilterCorner_kHz", analogFilterCorner_kHz);
    readKey(j, "analogFilterOrder", analogFilterOrder);
    // The filter taps go straight into the channel, unlike the scalars around them. If a later key
    // throws, the taps may already be new while all other settings are old, so a caller that needs
    // all or nothing should pass a temporary object.
    readArrayKey(j, "channelFilter", rx.channelFilter, kRequireArray);
    readKey(j, "channelFilterType", channelFilterType);
    readKey(j, "channelSignalSetup", channelSignalSetup);
    readKey(j, "channelSignalType", channelSignalType);
    readKey(j, "enabled", enabled);
    readKey(j, "frequencyDeviation_Hz", frequencyDeviation_Hz);
    readKey(j, "frequencyOffsetCorrectionEnable", frequencyOffsetCorrectionEnable);
    readKey(j, "gainTableType", gainTableType);
    readKey(j, "intermediateFrequency_Hz", intermediateFrequency_Hz);
    readKey(j, "loSource", loSource);
    readKey(j, "lowPassFilterPower", lowPassFilterPower);
    readKey(j, "ncoEnable", ncoEnable);
    readKey(j, "rfChannelBandwidth_Hz", rfChannelBandwidth_Hz);
    readKey(j, "rfInput", rfInput);
    readKey(j, "samplingRate_Hz", samplingRate_Hz);
    readKey(j, "ssiDataFormat", ssiDataFormat);
    readKey(j, "ssiDataRate", ssiDataRate);
    readKey(j, "ssiInterfaceRate_Hz", ssiInterfaceRate_Hz);
    readKey(j, "ssiNumLane", ssiNumLane);
    readKey(j, "ssiStrobeType", ssiStrobeType);
    readKey(j, "ssiType", ssiType);

    // From here on the channel itself changes. The setters are used instead of direct assignment
    // because some of them update other fields too.
    rx.adcType(adcType);
    rx.analogFilterCorner_kHz(analogFilterCorner_kHz);
    rx.analogFilterOrder(analogFilterOrder);
    rx.channelFilterType(channelFilterType);
    rx.channelSignalSetup(channelSignalSetup);
    rx.channelSignalType(channelSignalType);
    rx.enabled(enabled);
    rx.frequencyDeviation_Hz(frequencyDeviation_Hz);
    rx.frequencyOffsetCorrectionEnable(frequencyOffsetCorrectionEnable);
    rx.gainTableType(gainTableType);
    rx.intermediateFrequency_Hz(intermediateFrequency_Hz);
    rx.loSource(loSource);
    rx.lowPassFilterPower(lowPassFilterPower);
    rx.rfChannelBandwidth_Hz(rfChannelBandwidth_Hz);
    rx.ncoEnable(ncoEnable);
    rx.rfInput(rfInput);
    rx.samplingRate_Hz(samplingRate_Hz);
    rx.ssiDataFormat(ssiDataFormat);
    rx.ssiDataRate(ssiDataRate);
    // Has to come after samplingRate_Hz, which copies its value into the interface rate while the
    // two are still tied. With a stored sampling rate of 2,000,000 and interface rate of
    // 1,000,000, the first setter may make both 2,000,000 and this one restores 1,000,000. It also
    // unties them, so a later samplingRate_Hz call on a loaded channel no longer moves the
    // interface rate.
    rx.ssiInterfaceRate_Hz(ssiInterfaceRate_Hz);
    rx.ssiNumLane(ssiNumLane);
    rx.ssiStrobeType(ssiStrobeType);
    rx.ssiType(ssiType);

    // Read into a copy: a bad array leaves the data path as it was.
    RxDataPath<unsigned char>::Entries dataPath = rx.dataPath().serialize();
    readArrayKey(j, "dataPath", dataPath, kRequireArray);
    // Runs last in the channel so that stored entries replace anything the setters above put into
    // the data path. When a whole device is read, sincMux and hb012 are still replaced afterwards
    // by the ADC rate.
    rx.dataPathDeserialize(dataPath);
}

// The DAC rate and the loopback settings have no keys of their own. The filter selections made by
// the DAC rate live in the data path, and the loopback analog filter settings are copied from the
// receive channels by TalvikBlueprint::Refresh, so a loaded device needs that call before its
// loopback channel is used.
void to_json(OrderedJson& j, const TxChannelBlueprint& tx)
{
    OrderedJson o = OrderedJson::object();
    o["channelFilter"] = writeValue(tx.channelFilter);
    o["channelFilterInterpolation"] = writeValue(tx.channelFilterInterpolation());
    o["channelFilterType"] = writeValue(tx.channelFilterType());
    o["channelSignalType"] = writeValue(tx.channelSignalType());
    o["dataPath"] = writeValue(tx.dataPath().serialize());
    o["elbType"] = writeValue(tx.elbType());
    o["enabled"] = writeValue(tx.enabled());
    o["frequencyDeviation_Hz"] = writeValue(tx.frequencyDeviation_Hz());
    o["frequencyOffsetCorrectionEnable"] = writeValue(tx.frequencyOffsetCorrectionEnable());
    o["loSource"] = writeValue(tx.loSource());
    o["lowPassFilterPower"] = writeValue(tx.lowPassFilterPower());
    o["orxEnabled"] = writeValue(tx.orxEnabled());
    o["peakLoopbackPower_dBm"] = writeValue(tx.peakLoopbackPower_dBm());
    o["rfChannelBandwidth_Hz"] = writeValue(tx.rfChannelBandwidth_Hz());
    o["samplingRate_Hz"] = writeValue(tx.samplingRate_Hz());
    o["ssiDataFormat"] = writeValue(tx.ssiDataFormat());
    o["ssiDataRate"] = writeValue(tx.ssiDataRate());
    o["ssiInterfaceRate_Hz"] = writeValue(tx.ssiInterfaceRate_Hz());
    o["ssiNumLane"] = writeValue(tx.ssiNumLane());
    o["ssiRefClockPin"] = writeValue(tx.ssiRefClockPin());
    o["ssiStrobeType"] = writeValue(tx.ssiStrobeType());
    o["ssiType"] = writeValue(tx.ssiType());
    j = std::move(o);
}

// Follows the same three stages as the receive reader, but the data path matters more here because
// one of the setters writes into it.
void from_json(const OrderedJson& j, TxChannelBlueprint& tx)
{
    ChannelFilterInterpolation channelFilterInterpolation = tx.channelFilterInterpolation();
    ChannelFilterType channelFilterType = tx.channelFilterType();
    cvn_talvik_TxSignalType channelSignalType = tx.channelSignalType();
    ElbType elbType = tx.elbType();
    bool enabled = tx.enabled();
    std::uint32_t frequencyDeviation_Hz = tx.frequencyDeviation_Hz();
    bool frequencyOffsetCorrectionEnable = tx.frequencyOffsetCorrectionEnable();
    LoSource loSource = tx.loSource();
    cvn_talvik_ComponentPowerLevel_e lowPassFilterPower = tx.lowPassFilterPower();
    bool orxEnabled = tx.orxEnabled();
    std::int16_t peakLoopbackPower_dBm = tx.peakLoopbackPower_dBm();
    std::uint32_t rfChannelBandwidth_Hz = tx.rfChannelBandwidth_Hz();
    std::uint32_t samplingRate_Hz = tx.samplingRate_Hz();
    cvn_talvik_SsiDataFormat ssiDataFormat = tx.ssiDataFormat();
    SsiDataRate ssiDataRate = tx.ssiDataRate();
    std::uint32_t ssiInterfaceRate_Hz = tx.ssiInterfaceRate_Hz();
    cvn_talvik_SsiNumLane ssiNumLane = tx.ssiNumLane();
    cvn_talvik_SsiTxRefClockPin ssiRefClockPin = tx.ssiRefClockPin();
    cvn_talvik_SsiStrobeType ssiStrobeType = tx.ssiStrobeType();
    cvn_talvik_SsiType ssiType = tx.ssiType();

    // Replaced in place before the scalars are read, so a failure in any later key leaves the new
    // taps behind.
    readArrayKey(j, "channelFilter", tx.channelFilter, kRequireArray);
    readKey(j, "channelFilterInterpolation", channelFilterInterpolation);
    readKey(j, "channelFilterType", channelFilterType);
    readKey(j, "channelSignalType", channelSignalType);
    readKey(j, "elbType", elbType);
    readKey(j, "enabled", enabled);
    readKey(j, "frequencyDeviation_Hz", frequencyDeviation_Hz);
    readKey(j, "frequencyOffsetCorrectionEnable", frequencyOffsetCorrectionEnable);
    readKey(j, "loSource", loSource);
    readKey(j, "lowPassFilterPower", lowPassFilterPower);
    readKey(j, "orxEnabled", orxEnabled);
    readKey(j, "peakLoopbackPower_dBm", peakLoopbackPower_dBm);
    readKey(j, "rfChannelBandwidth_Hz", rfChannelBandwidth_Hz);
    readKey(j, "samplingRate_Hz", samplingRate_Hz);
    readKey(j, "ssiDataFormat", ssiDataFormat);
    readKey(j, "ssiDataRate", ssiDataRate);
    readKey(j, "ssiInterfaceRate_Hz", ssiInterfaceRate_Hz);
    readKey(j, "ssiNumLane", ssiNumLane);
    readKey(j, "ssiRefClockPin", ssiRefClockPin);
    readKey(j, "ssiStrobeType", ssiStrobeType);
    readKey(j, "ssiType", ssiType);

    tx.channelFilterInterpolation(channelFilterInterpolation);
    tx.channelFilterType(channelFilterType);
    // Also sets the direct FM/FSK selection in the data path: true for type 2, false for every
    // other type.
    tx.channelSignalType(channelSignalType);
    tx.elbType(elbType);
    tx.enabled(enabled);
    tx.frequencyDeviation_Hz(frequencyDeviation_Hz);
    tx.frequencyOffsetCorrectionEnable(frequencyOffsetCorrectionEnable);
    tx.loSource(loSource);
    tx.lowPassFilterPower(lowPassFilterPower);
    tx.orxEnabled(orxEnabled);
    tx.peakLoopbackPower_dBm(peakLoopbackPower_dBm);
    tx.rfChannelBandwidth_Hz(rfChannelBandwidth_Hz);
    tx.samplingRate_Hz(samplingRate_Hz);
    tx.ssiDataFormat(ssiDataFormat);
    tx.ssiDataRate(ssiDataRate);
    // Placed after the sampling rate for the same reason as on the receive side, and it likewise
    // ends the tie between the two rates.
    tx.ssiInterfaceRate_Hz(ssiInterfaceRate_Hz);
    tx.ssiNumLane(ssiNumLane);
    tx.ssiRefClockPin(ssiRefClockPin);
    tx.ssiStrobeType(ssiStrobeType);
    tx.ssiType(ssiType);

    // Taken after the setters, so without a stored array the direct FM/FSK
    // byte follows channelSignalType.
    TxDataPath<unsigned char>::Entries dataPath = tx.dataPath().serialize();
    // A stored array wins over the setters. If channelSignalType is 2 but the array holds a
    // different direct FM/FSK entry, the array's entry stays until channelSignalType is called
    // again, as Refresh does.
    readArrayKey(j, "dataPath", dataPath, kRequireArray);
    tx.dataPathDeserialize(dataPath);
}

// Covers only settings meant to persist. Attached features, the LO mapping override and the
// expanded search option are not written, which matches the fields that takeStoredSettings leaves
// alone.
void to_json(OrderedJson& j, const TalvikBlueprint& bp)
{
    OrderedJson o = OrderedJson::object();
    o["adcRate"] = writeValue(bp.adcRate());
    o["allowPllRetuning"] = writeValue(bp.allowPllRetuning());
    o["clockPllMode"] = writeValue(bp.clockPllMode());
    o["clockPllPower"] = writeValue(bp.clockPllPower());
    o["deviceClockInput_kHz"] = writeValue(bp.deviceClockInput_kHz());
    o["diversity"] = writeValue(bp.diversity());
    o["duplex"] = writeValue(bp.duplex());
    o["pllCalibration"] = writeValue(bp.pllCalibration());
    o["processorClockDivisor"] = writeValue(bp.processorClockDivisor());
    // Key names count from 1 and the arrays from 0, so loExternal1 is element 0. The reader below
    // uses the same pairing for LOs and channels.
    o["loExternal1"] = writeValue(bp.loExternals[0]);
    o["loExternal2"] = writeValue(bp.loExternals[1]);
    o["rxChannel1"] = writeValue(bp.rxChannels[0]);
    o["rxChannel2"] = writeValue(bp.rxChannels[1]);
    o["txChannel1"] = writeValue(bp.txChannels[0]);
    o["txChannel2"] = writeValue(bp.txChannels[1]);
    o["swapExternalLoMapping"] = writeValue(bp.swapExternalLoMapping());
    o["warmBootEnable"] = writeValue(bp.warmBootEnable());
    j = std::move(o);
}

// Not all or nothing: if txChannel1 fails to convert, the external LOs and receive channels may
// already have changed while the device's own scalars have not. Load and LoadRAW therefore pass a
// fresh blueprint and take its settings only after this returns.
void from_json(const OrderedJson& j, TalvikBlueprint& bp)
{
    AdcRate adcRate = bp.adcRate();
    bool allowPllRetuning = bp.allowPllRetuning();
    ClockPllMode clockPllMode = bp.clockPllMode();
    cvn_talvik_ComponentPowerLevel_e clockPllPower = bp.clockPllPower();
    std::uint32_t deviceClockInput_kHz = bp.deviceClockInput_kHz();
    bool diversity = bp.diversity();
    Duplex duplex = bp.duplex();
    cvn_talvik_PllCalibration pllCalibration = bp.pllCalibration();
    ProcessorClockDivisor processorClockDivisor = bp.processorClockDivisor();
    bool swapExternalLoMapping = bp.swapExternalLoMapping();
    bool warmBootEnable = bp.warmBootEnable();

    readKey(j, "adcRate", adcRate);
    readKey(j, "allowPllRetuning", allowPllRetuning);
    readKey(j, "clockPllMode", clockPllMode);
    readKey(j, "clockPllPower", clockPllPower);
    readKey(j, "deviceClockInput_kHz", deviceClockInput_kHz);
    readKey(j, "diversity", diversity);
    readKey(j, "duplex", duplex);
    readKey(j, "pllCalibration", pllCalibration);
    readKey(j, "processorClockDivisor", processorClockDivisor);
    // Nested objects are read in place, starting from their current values.
    readKey(j, "loExternal1", bp.loExternals[0]);
    readKey(j, "loExternal2", bp.loExternals[1]);
    // Each channel is complete, data path included, once its key has been read. A stored receive
    // data path is therefore not final yet: with adcRate 2, both receive channels end with sincMux
    // 4 and hb012 1 whatever their arrays said.
    readKey(j, "rxChannel1", bp.rxChannels[0]);
    readKey(j, "rxChannel2", bp.rxChannels[1]);
    readKey(j, "txChannel1", bp.txChannels[0]);
    readKey(j, "txChannel2", bp.txChannels[1]);
    readKey(j, "swapExternalLoMapping", swapExternalLoMapping);
    readKey(j, "warmBootEnable", warmBootEnable);

    // adcRate runs after the channels, so its data-path selections win.
    bp.adcRate(adcRate);
    // The remaining device settings are applied only now, after every key has been read, so an
    // exception from any of the reads above leaves them untouched.
    bp.allowPllRetuning(allowPllRetuning);
    bp.clockPllMode(clockPllMode);
    bp.clockPllPower(clockPllPower);
    bp.deviceClockInput_kHz(deviceClockInput_kHz);
    bp.diversity(diversity);
    bp.duplex(duplex);
    bp.pllCalibration(pllCalibration);
    bp.processorClockDivisor(processorClockDivisor);
    bp.swapExternalLoMapping(swapExternalLoMapping);
    bp.warmBootEnable(warmBootEnable);
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
