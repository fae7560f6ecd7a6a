#include "talvik/FilterDesigner.h"

namespace Corvane {
namespace Talvik {
namespace Native {

namespace {

constexpr std::uint32_t kFixedFrequency_Hz = 100000000u;
constexpr std::uint32_t kLowIfLimit_Hz = 5000000u;
// The core always lets the search choose between HB22 and WBLPF.
constexpr std::uint8_t kHb22WblpfEither = 2;

// |intermediate frequency| + bandwidth in 32 bits; the magnitude is taken
// unsigned so that the most negative frequency has one.
std::uint32_t lowIfSpan(const RxChannelBlueprint& rx)
{
    const std::int32_t f = rx.intermediateFrequency_Hz();
    const std::uint32_t magnitude = f < 0 ? 0u - static_cast<std::uint32_t>(f) : static_cast<std::uint32_t>(f);
    return magnitude + rx.rfChannelBandwidth_Hz();
}

}  // namespace

std::uint8_t ChannelConfig::Initialize(const RxChannelBlueprint& rx, const TxChannelBlueprint& tx)
{
    m_rxChannel = rx;
    m_txChannel = tx;

    ChannelClockConfig& c = m_channelConfig;
    c.rxEnabled = rx.enabled() ? 1 : 0;
    c.txEnabled = tx.enabled() ? 1 : 0;
    c.rxFixedFrequency_Hz = kFixedFrequency_Hz;
    c.txFixedFrequency_Hz = kFixedFrequency_Hz;
    c.rxBandwidth_Hz = rx.rfChannelBandwidth_Hz();
    c.txBandwidth_Hz = tx.rfChannelBandwidth_Hz();
    c.rxSamplingRate_Hz = rx.samplingRate_Hz();
    c.txSamplingRate_Hz = tx.samplingRate_Hz();
    c.rxSincMux = rx.dataPath().sincMux();
    c.rxHb012 = rx.dataPath().hb012();
    c.txInt3Sinc3 = tx.dataPath().int3sinc3();
    c.txSinc2 = tx.dataPath().sinc2() ? 1 : 0;
    c.txIsDirectFmFsk = tx.dataPath().isDirectFmFsk() ? 1 : 0;
    c.rxLifVlif = (rx.operationalBandwidth() == 2 && rx.ncoEnable() && lowIfSpan(rx) <= kLowIfLimit_Hz) ? 1 : 0;
    c.rxHb22Wblpf = kHb22WblpfEither;
    c.txHb22Wblpf = kHb22WblpfEither;
    c.txSignalType = static_cast<std::int32_t>(tx.channelSignalType());

    m_txPreprocessorInterpolation = static_cast<std::uint8_t>(static_cast<std::int32_t>(tx.preprocessorInterpolation()));
    return 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
