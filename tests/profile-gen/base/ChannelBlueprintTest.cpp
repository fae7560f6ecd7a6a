/*
 * Exercises the receive and transmit channel blueprints: their defaults, the values they derive
 * and what their setters push into the data path they own. Rates combine with that path, so the
 * system clock is the sampling rate times the product of the path's stages, while the SSI
 * frequency comes from the interface settings alone. A transmit blueprint can also produce a
 * receive blueprint for its loopback, and that result is checked field by field. The error lists
 * are static and outlive a test, so counts are compared with a value taken beforehand.
 */
#include "talvik/ChannelBlueprint.h"

#include "MessageParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace Corvane::Talvik::Native;

namespace {

// Works for both channel kinds. Because it sets the interface rate explicitly, that rate stops
// following the sampling rate afterwards.
template <typename B>
void setSsi(B& b, std::uint32_t rate, int format, int lanes, int type, int dataRate)
{
    b.ssiInterfaceRate_Hz(rate);
    b.ssiDataFormat(cvn_talvik_SsiDataFormat(format));
    b.ssiNumLane(cvn_talvik_SsiNumLane(lanes));
    b.ssiType(cvn_talvik_SsiType(type));
    b.ssiDataRate(SsiDataRate(dataRate));
}

// Returns just the text part of the message, so callers need not match what splitMessage separates
// from it. An exception that is not a runtime_error passes through and fails the test.
std::string thrownText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::runtime_error& e) {
        return splitMessage(e.what()).text;
    }
    return "<no exception>";
}

}  // namespace

TEST(ChannelBlueprint, ReceiveDefaults)
{
    RxChannelBlueprint rx;
    EXPECT_EQ(rx.channelFilterType(), 2);
    EXPECT_EQ(rx.adcType(), 1u);
    EXPECT_EQ(rx.analogFilterCorner_kHz(), 40000u);
    EXPECT_EQ(rx.analogFilterOrder(), 1);
    // The blueprint already reports 1 here, while its data path entry is still 0, as the end of
    // this test shows.
    EXPECT_EQ(rx.widebandFilterSelect(), 1);
    EXPECT_EQ(rx.ssiDataFormat(), 4u);
    EXPECT_EQ(rx.lowPassFilterPower(), 2u);
    EXPECT_FALSE(rx.enabled());
    EXPECT_FALSE(rx.ncoEnable());
    EXPECT_EQ(rx.intermediateFrequency_Hz(), 0);
    EXPECT_EQ(rx.samplingRate_Hz(), 0u);
    EXPECT_EQ(rx.ssiInterfaceRate_Hz(), 0u);
    for (std::int32_t tap : rx.channelFilter)
        EXPECT_EQ(tap, 0);
    // The data path does not mirror the wideband choice until it is set.
    for (unsigned char v : rx.dataPath().serialize())
        EXPECT_EQ(v, 0);
}

TEST(ChannelBlueprint, TransmitDefaults)
{
    TxChannelBlueprint tx;
    EXPECT_EQ(tx.channelFilterType(), 0);
    EXPECT_EQ(tx.channelFilterInterpolation(), 1);
    EXPECT_EQ(tx.dacRate(), 3);
    EXPECT_EQ(tx.loopBackAdcRate(), 3);
    EXPECT_EQ(tx.loopBackAnalogFilterOrder(), 1);
    EXPECT_EQ(tx.loopBackAnalogFilterBandwidth_Hz(), 0u);
    EXPECT_EQ(tx.ssiRefClockPin(), 1u);
    EXPECT_EQ(tx.peakLoopbackPower_dBm(), 0);
    EXPECT_FALSE(tx.orxEnabled());
    EXPECT_EQ(tx.widebandFilterSelect(), 1);
    for (unsigned char v : tx.dataPath().serialize())
        EXPECT_EQ(v, 0);
}

TEST(ChannelBlueprint, InterfaceRateFollowsSamplingRateUntilSet)
{
    RxChannelBlueprint rx;
    rx.samplingRate_Hz(1920000);
    EXPECT_EQ(rx.ssiInterfaceRate_Hz(), 1920000u);
    rx.samplingRate_Hz(3840000);
    EXPECT_EQ(rx.ssiInterfaceRate_Hz(), 3840000u);
    // Sets the value the rate already has. The explicit call alone ends the following, so the next
    // sampling rate no longer changes it.
    rx.ssiInterfaceRate_Hz(3840000);
    rx.samplingRate_Hz(960000);
    EXPECT_EQ(rx.samplingRate_Hz(), 960000u);
    EXPECT_EQ(rx.ssiInterfaceRate_Hz(), 3840000u);

    // A copy stays detached, and so does the loopback receiver of a detached
    // transmit channel.
    RxChannelBlueprint copy = rx;
    copy.samplingRate_Hz(480000);
    EXPECT_EQ(copy.ssiInterfaceRate_Hz(), 3840000u);

    TxChannelBlueprint tx;
    tx.ssiInterfaceRate_Hz(7680000);
    RxChannelBlueprint lb = tx.loopBackChannel();
    lb.samplingRate_Hz(1000);
    EXPECT_EQ(lb.ssiInterfaceRate_Hz(), 7680000u);

    // The opposite case: this transmit channel never had its interface rate set, so its loopback
    // receiver still follows the sampling rate.
    TxChannelBlueprint follower;
    RxChannelBlueprint lb2 = follower.loopBackChannel();
    lb2.samplingRate_Hz(1000);
    EXPECT_EQ(lb2.ssiInterfaceRate_Hz(), 1000u);
}

TEST(ChannelBlueprint, WidebandFilterIsPushedIntoDataPath)
{
    RxChannelBlueprint rx;
    rx.widebandFilterSelect(WidebandFilterSelect(2));
    // The wideband choice sits at entry 23 in a receive path but at entry 21 in a transmit path.
    EXPECT_EQ(rx.dataPath().serialize()[23], 2);
    TxChannelBlueprint tx;
    tx.widebandFilterSelect(WidebandFilterSelect(2));
    EXPECT_EQ(tx.dataPath().serialize()[21], 2);
    EXPECT_EQ(tx.dataPath().serialize()[23], 0);

    // Through a base reference the derived path still receives it.
    ChannelBlueprint& base = rx;
    base.widebandFilterSelect(WidebandFilterSelect(1));
    EXPECT_EQ(rx.dataPath().wblpf(), 1);
}

TEST(ChannelBlueprint, OperationalBandwidth)
{
    // The class changes at exactly 1 MHz: 999999 still gives 2 and 1000000 gives 1. The last case
    // is the largest 32-bit value.
    const struct { std::uint32_t bw; int cls; } cases[] = {{0, 2}, {999999, 2}, {1000000, 1}, {4294967295u, 1}};
    for (const auto& c : cases) {
        TxChannelBlueprint tx;
        tx.rfChannelBandwidth_Hz(c.bw);
        EXPECT_EQ(tx.operationalBandwidth(), c.cls) << c.bw;
    }
}

TEST(ChannelBlueprint, SsiFrequencyLadder)
{
    // Bits per sample of each data format.
    const unsigned bits[] = {2, 8, 16, 24, 32, 32, 64};
    const std::uint64_t rate = 61440000;
    for (int format = 0; format <= 6; ++format) {
        for (int lanes = 0; lanes <= 2; ++lanes) {
            for (int type = 0; type <= 2; ++type) {
                for (int dataRate = 0; dataRate <= 1; ++dataRate) {
                    RxChannelBlueprint rx;
                    setSsi(rx, static_cast<std::uint32_t>(rate), format, lanes, type, dataRate);
                    // The lane setting is a power of two: 0, 1 and 2 divide the bit rate by 1, 2
                    // and 4. The largest product here, 61440000 * 64 = 3932160000, still fits in
                    // 32 bits, so wrapping needs the separate test below.
                    std::uint64_t expected = rate * bits[format] / (1u << lanes);
                    // Only type 1 combined with data rate 1 halves the result; either one alone
                    // changes nothing.
                    if (type == 1 && dataRate == 1)
                        expected /= 2;
                    EXPECT_EQ(rx.ssiFrequency_SPS(), expected)
                        << "format " << format << " lanes " << lanes << " type " << type << " rate " << dataRate;
                }
            }
        }
    }

    TxChannelBlueprint tx;
    setSsi(tx, 61440000, 4, 1, 2, 0);
    // 61440000 samples of 32 bits over two lanes: 61440000 * 32 / 2 = 983040000. The next setup
    // halves this to 491520000.
    EXPECT_EQ(tx.ssiFrequency_SPS(), 983040000u);
    setSsi(tx, 61440000, 4, 1, 1, 1);
    EXPECT_EQ(tx.ssiFrequency_SPS(), 491520000u);
}

TEST(ChannelBlueprint, SsiFrequencyDoesNotWrap)
{
    // 4e9 samples/s at 64 bits would wrap in 32 bits and could pass a limit.
    RxChannelBlueprint rx;
    setSsi(rx, 4000000000u, 6, 0, 2, 0);
    EXPECT_EQ(rx.ssiFrequency_SPS(), 256000000000ull);
    // 67108864 * 64 is exactly 2^32: zero in 32 bits.
    setSsi(rx, 67108864u, 6, 0, 2, 0);
    EXPECT_EQ(rx.ssiFrequency_SPS(), 4294967296ull);
}

TEST(ChannelBlueprint, SsiFrequencyBrokenContracts)
{
    RxChannelBlueprint rx;
    // Format 7 is one past the last known format.
    setSsi(rx, 1000, 7, 0, 2, 0);
    const std::size_t exceptions = ErrorHandler::exceptions_.size();
    const std::size_t messages = ErrorHandler::messages_.size();
    EXPECT_EQ(thrownText([&] { rx.ssiFrequency_SPS(); }), "Unrecognized SSI data format.");
    // The failure adds to the exception list only; the message list stays as it was.
    EXPECT_EQ(ErrorHandler::exceptions_.size(), exceptions + 1);
    EXPECT_EQ(ErrorHandler::messages_.size(), messages);

    // The lane setting acts as an exponent. The values 31 and 32 lie on either side of the limit
    // for shifting a 32-bit number, where a shift by 32 is undefined, so the check has to come
    // before any shift.
    const int badLanes[] = {3, 31, 32, 1000};
    for (int lanes : badLanes) {
        setSsi(rx, 1000, 4, lanes, 2, 0);
        // Finding the text at position 0 makes this a test of the beginning only, and more text
        // may follow it.
        EXPECT_EQ(thrownText([&] { rx.ssiFrequency_SPS(); }).rfind("Unrecognized SSI number of lanes", 0), 0u)
            << lanes;
    }
}

TEST(ChannelBlueprint, TransmitSignalTypeAndDacRatePushIntoDataPath)
{
    TxChannelBlueprint tx;
    tx.samplingRate_Hz(1000);
    tx.channelSignalType(cvn_talvik_TxSignalType(2));
    EXPECT_TRUE(tx.dataPath().isDirectFmFsk());
    // Direct FM/FSK stands for a factor of 1920 even though no stages were loaded: 1000 * 1920.
    // Without it the empty path multiplies to 0, so the clock below is 0.
    EXPECT_EQ(tx.systemClockFrequency_Hz(), 1920000u);
    tx.channelSignalType(cvn_talvik_TxSignalType(0));
    EXPECT_FALSE(tx.dataPath().isDirectFmFsk());
    EXPECT_EQ(tx.systemClockFrequency_Hz(), 0u);

    TxDataPath<unsigned char>::Entries e{};
    // Start values that neither DAC rate below produces together, so the setter must be seen to
    // overwrite both entries.
    e[19] = 7;
    e[20] = 1;
    tx.dataPathDeserialize(e);
    tx.dacRate(DacRate(3));
    EXPECT_EQ(tx.dataPath().serialize()[19], 2);
    EXPECT_EQ(tx.dataPath().serialize()[20], 0);
    tx.dacRate(DacRate(1));
    EXPECT_EQ(tx.dataPath().serialize()[19], 0);
    EXPECT_EQ(tx.dataPath().serialize()[20], 0);
    EXPECT_EQ(tx.dacRate(), 1);
}

TEST(ChannelBlueprint, SystemClockFromDataPath)
{
    RxChannelBlueprint rx;
    RxDataPath<unsigned char>::Entries r{};
    for (std::size_t i = 0; i < 18; ++i)
        r[i] = 1;
    // The stages multiply to 4 * 2 = 8, and 24 MHz * 8 = 192 MHz. Counting entry 0 as well would
    // give six times that.
    r[2] = 4;
    r[5] = 2;
    r[0] = 6;  // outside the product
    rx.dataPathDeserialize(r);
    rx.samplingRate_Hz(24000000);
    EXPECT_EQ(rx.systemClockFrequency_Hz(), 192000000u);

    TxChannelBlueprint tx;
    TxDataPath<unsigned char>::Entries t{};
    for (std::size_t i = 0; i < 18; ++i)
        t[i] = 1;
    t[2] = 2;
    t[7] = 2;
    // Entry 25, the preprocessor interpolation, does count for transmit: 2 * 2 * 2 = 8, and 12 MHz
    // * 8 = 96 MHz.
    t[25] = 2;
    tx.dataPathDeserialize(t);
    tx.samplingRate_Hz(12000000);
    EXPECT_EQ(tx.systemClockFrequency_Hz(), 96000000u);
}

TEST(ChannelBlueprint, PreprocessorInterpolation)
{
    TxChannelBlueprint tx;
    tx.channelFilterInterpolation(ChannelFilterInterpolation(4));
    // With the default filter type 0 the stored interpolation of 4 has no effect and 1 is
    // reported. It applies once the type is 1 or 3.
    EXPECT_EQ(tx.preprocessorInterpolation(), 1);
    tx.channelFilterType(ChannelFilterType(1));
    EXPECT_EQ(tx.preprocessorInterpolation(), 4);
    tx.channelFilterType(ChannelFilterType(3));
    EXPECT_EQ(tx.preprocessorInterpolation(), 4);
}

TEST(ChannelBlueprint, LoopBackChannel)
{
    TxChannelBlueprint tx;
    tx.enabled(true);
    tx.loSource(LoSource(1));
    tx.rfChannelBandwidth_Hz(18000000);
    tx.samplingRate_Hz(30720000);
    tx.ssiType(cvn_talvik_SsiType(2));
    // Set to differ from what the loopback receiver must report: the taps are carried over, but
    // the filter type there is 0.
    tx.channelFilterType(ChannelFilterType(1));
    tx.channelFilter[5] = 1234;
    tx.widebandFilterSelect(WidebandFilterSelect(2));
    tx.loopBackAnalogFilterBandwidth_Hz(40000);
    tx.loopBackAnalogFilterOrder(AnalogFilterOrder(2));
    tx.loopBackAdcRate(AdcRate(2));
    TxDataPath<unsigned char>::Entries t{};
    for (std::size_t i = 0; i < 18; ++i)
        t[i] = 1;
    t[2] = 2;
    t[9] = 2;
    // Entry 18 is not a rate stage, yet it is copied along with entries 2 to 17.
    t[18] = 5;
    tx.dataPathDeserialize(t);

    const RxChannelBlueprint rx = tx.loopBackChannel();
    EXPECT_TRUE(rx.enabled());
    EXPECT_EQ(rx.loSource(), 1);
    EXPECT_EQ(rx.rfChannelBandwidth_Hz(), 18000000u);
    EXPECT_EQ(rx.samplingRate_Hz(), 30720000u);
    EXPECT_EQ(rx.ssiInterfaceRate_Hz(), 30720000u);
    EXPECT_EQ(rx.ssiType(), 2u);
    EXPECT_EQ(rx.channelFilter[5], 1234);
    EXPECT_EQ(rx.widebandFilterSelect(), 2);
    EXPECT_EQ(rx.channelFilterType(), 0);
    EXPECT_EQ(rx.adcType(), 1u);
    EXPECT_EQ(rx.analogFilterCorner_kHz(), 40000u);
    EXPECT_EQ(rx.analogFilterOrder(), 2);
    EXPECT_FALSE(rx.ncoEnable());

    const RxDataPath<unsigned char>::Entries r = rx.dataPath().serialize();
    // The loopback ADC rate of 2 becomes 4 here, and the same value appears again at entry 19.
    EXPECT_EQ(r[0], 4);
    EXPECT_EQ(r[1], 2);
    for (std::size_t i = 2; i <= 18; ++i)
        EXPECT_EQ(r[i], t[i]) << i;
    EXPECT_EQ(r[19], 4);
    EXPECT_EQ(r[20], 2);
    EXPECT_EQ(r[21], 3);
    EXPECT_EQ(r[22], 5);
    // The loopback chain's own wideband choice, not the transmit blueprint's.
    EXPECT_EQ(r[23], 1);
    EXPECT_FALSE(rx.dataPath().dirty());

    // Direct FM/FSK leaves the loopback receiver with an empty data path, but its enable flag
    // still follows the transmit channel.
    tx.channelSignalType(cvn_talvik_TxSignalType(2));
    const RxChannelBlueprint fm = tx.loopBackChannel();
    for (unsigned char v : fm.dataPath().serialize())
        EXPECT_EQ(v, 0);
    EXPECT_TRUE(fm.enabled());
    tx.enabled(false);
    EXPECT_FALSE(tx.loopBackChannel().enabled());
}
