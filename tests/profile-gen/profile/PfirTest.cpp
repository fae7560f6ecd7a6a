// Programmable-FIR banks against a scripted compensation design: which bank
// each result lands in, and which failures stop the initialisation.

#include "ProfileTestSupport.h"
#include "talvik/ChannelFilter.h"
#include "talvik/CompensationMemo.h"
#include "talvik/Pfir.h"
#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"

#include "selvo/filter_designer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>
#include <stdexcept>

using namespace Corvane::Talvik::Native;
using profile_test::MessageWatch;

// Scripted stand-ins of the filter library's compensation designs; they take
// precedence over the library's own for this executable. Each call stamps its
// number into tap 0 so a test can tell which design a buffer came from.
namespace {
// Answers for the receive designs, one per call and used up from the front. A test loads them
// before it calls Initialize; once the queue is empty, each further design succeeds with 0.
std::deque<std::int8_t> g_rxCodes;
int g_rxCalls = 0;
// Unlike the receive codes this one is not consumed: it answers every transmit design until a test
// changes it.
std::int8_t g_txCode = 0;
int g_txCalls = 0;
}  // namespace

// The config is ignored, so an outcome depends only on how many designs ran before it. C linkage
// and the exact signature are needed for the linker to take this definition for the library's
// name.
extern "C" int8_t selvo_generate_rx_compmag_filter(const rx_mag_comp_filter_config*, int32_t* coef21,
                                                   int32_t* coef13)
{
    // The count goes up before it is stamped, so the first design leaves 1 in the 21-tap set and
    // 101 in the 13-tap set, and the sixth leaves 6 and 106. The stamps are written even when the
    // code reports a failure, which lets a test see whether failed designs are stored.
    ++g_rxCalls;
    coef21[0] = g_rxCalls;
    coef13[0] = 100 + g_rxCalls;
    // Calling front() or pop_front() on an empty deque is undefined, hence both checks.
    const std::int8_t code = g_rxCodes.empty() ? 0 : g_rxCodes.front();
    if (!g_rxCodes.empty())
        g_rxCodes.pop_front();
    return code;
}

extern "C" int8_t selvo_generate_tx_compmag_filter(const tx_mag_comp_filter_config*, int32_t* coef21,
                                                   int32_t* coef13)
{
    ++g_txCalls;
    // The stamps are the same on every call, so only g_txCalls can tell a repeated design from a
    // remembered one.
    coef21[0] = 500;
    coef13[0] = 600;
    return g_txCode;
}

namespace {

// The script lives in globals that outlast a test, so a test that runs designs has to start from
// this fixture. Otherwise leftover codes or counts would shift its stamps.
class PfirScripted : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_rxCodes.clear();
        g_rxCalls = 0;
        g_txCode = 0;
        g_txCalls = 0;
    }
};

// Pass-through means a single tap of 8388608 (2 to the power 23) at index 63 and zeros in the
// other 127, together with the selector values that go with it.
bool isPassThrough(const cvn_talvik_PfirWbNbBuffer& b)
{
    if (b.numCoeff != 128 || b.symmetricSel != 0 || b.tapsSel != 3 || b.gainSel != 2)
        return false;
    for (int k = 0; k < 128; ++k)
        if (b.coefficients[k] != (k == 63 ? 8388608 : 0))
            return false;
    return true;
}

// Compares raw bytes, so padding counts as well as fields: a record passes only if its whole
// storage was zeroed.
template <typename T>
bool allZero(const T& record)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
    return std::all_of(bytes, bytes + sizeof(T), [](unsigned char c) { return c == 0; });
}

// Builds receive paths that differ only in what is tied to the channel: tap 0 (1000 for channel 1,
// 2000 for channel 2), the pulse shape and the channel number. Rates, bandwidth and analog
// settings must stay equal, because the memo tests rely on both channels asking for the same
// compensation designs.
RxChannel rxPath(std::uint32_t channel)
{
    RxChannel rx(1920000, 1400000, cvn_talvik_AdcType(1), 40000, AnalogFilterOrder(1),
                 cvn_talvik_RxGainTableType(0));
    std::array<std::int32_t, 128> taps{};
    taps[0] = static_cast<std::int32_t>(channel) * 1000;
    rx.ChannelFilter_Set(taps);
    rx.pulseShapeFilter(PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect(channel)));
    rx.ChannelType_Set(cvn_common_Port(0), cvn_common_ChannelNumber(channel));
    return rx;
}

// The marker sits in tap 5 and is the same for both channels, so for transmit it is the bank that
// shows where a channel was written, not the value.
TxChannel txChannel(std::uint32_t channel)
{
    TxChannel tx(1920000, 1400000);
    std::array<std::int32_t, 128> taps{};
    taps[5] = 4242;
    tx.ChannelFilter_Set(taps, ChannelFilterInterpolation(1));
    tx.channelNumber(cvn_common_ChannelNumber(channel));
    return tx;
}

}  // namespace

TEST(PfirBanks, FreshBanksArePassThroughAndZero)
{
    const Pfir pfir;
    const cvn_talvik_PfirBuffer& b = pfir.buffer();
    EXPECT_TRUE(isPassThrough(b.pfirRxWbNbChFilterCoeff_A));
    EXPECT_TRUE(isPassThrough(b.pfirRxWbNbChFilterCoeff_B));
    EXPECT_TRUE(isPassThrough(b.pfirRxWbNbChFilterCoeff_C));
    EXPECT_TRUE(isPassThrough(b.pfirRxWbNbChFilterCoeff_D));
    // The four receive channel banks are blanked in a copy, so one byte check covers all the
    // remaining banks, including any added to the structure later.
    cvn_talvik_PfirBuffer rest = b;
    std::memset(&rest.pfirRxWbNbChFilterCoeff_A, 0, sizeof(cvn_talvik_PfirWbNbBuffer));
    std::memset(&rest.pfirRxWbNbChFilterCoeff_B, 0, sizeof(cvn_talvik_PfirWbNbBuffer));
    std::memset(&rest.pfirRxWbNbChFilterCoeff_C, 0, sizeof(cvn_talvik_PfirWbNbBuffer));
    std::memset(&rest.pfirRxWbNbChFilterCoeff_D, 0, sizeof(cvn_talvik_PfirWbNbBuffer));
    EXPECT_TRUE(allZero(rest));
}

TEST(PfirBanks, BufferMakers)
{
    const Pfir pfir;
    const cvn_talvik_PfirWbNbBuffer select8 = pfir.PfirWbNb(true);
    EXPECT_EQ(select8.numCoeff, 128);
    EXPECT_EQ(select8.tapsSel, 3u);
    EXPECT_EQ(select8.gainSel, 2u);
    // The taps add up to 6 more than the 8388608 of a plain pass-through, so this variant is not
    // the single-tap filter. Starting from 0LL keeps the sum in 64 bits.
    EXPECT_EQ(std::accumulate(std::begin(select8.coefficients), std::end(select8.coefficients), 0LL), 8388614LL);
    EXPECT_TRUE(isPassThrough(pfir.PfirWbNb(false)));
    EXPECT_TRUE(isPassThrough(pfir.PfirPulShp()));
    const cvn_talvik_PfirPulseBuffer_t pulse = pfir.PfirPulse();
    EXPECT_EQ(pulse.numCoeff, 128);
    EXPECT_EQ(pulse.taps, 128);
    EXPECT_EQ(pulse.gainSel, 2u);
    EXPECT_EQ(pulse.coefficients[63], 8388608);
    EXPECT_EQ(std::accumulate(std::begin(pulse.coefficients), std::end(pulse.coefficients), 0LL), 8388608LL);
}

TEST_F(PfirScripted, ReceiveResultsLandInTheirBanks)
{
    Pfir pfir;
    const RxChannel rx = rxPath(1);
    MessageWatch w;
    ASSERT_EQ(pfir.Initialize(rx), 0);
    // A reference into pfir, so the checks after the second Initialize below see the new contents
    // without fetching the buffer again.
    const cvn_talvik_PfirBuffer& b = pfir.buffer();
    // High-performance designs 1 to 3, then low-power designs 4 to 6.
    EXPECT_EQ(b.pfirRxMagHighTiaHighSRHp[0].coefficients[0], 1);
    EXPECT_EQ(b.pfirRxMagLowTiaHighSRHp[0].coefficients[0], 2);
    EXPECT_EQ(b.pfirRxMagLowTiaLowSRHp[0].coefficients[0], 3);
    EXPECT_EQ(b.pfirRxMagHighTiaHighSRLp[0].coefficients[0], 4);
    EXPECT_EQ(b.pfirRxMagLowTiaHighSRLp[0].coefficients[0], 5);
    EXPECT_EQ(b.pfirRxMagLowTiaLowSRLp[0].coefficients[0], 6);
    EXPECT_EQ(b.pfirRxMagLowTiaLowSRLp[0].numCoeff, 21);
    // 106 is 100 plus call 6: the narrow-band bank takes the 13-tap set of the final low-power
    // design, not that of the first.
    EXPECT_EQ(b.pfirRxMagCompNb[0].coefficients[0], 106);  // as the last design left it
    EXPECT_EQ(b.pfirRxMagCompNb[0].numCoeff, 13);
    EXPECT_EQ(b.pfirRxWbNbChFilterCoeff_A.coefficients[0], 1000);
    EXPECT_TRUE(isPassThrough(b.pfirRxWbNbChFilterCoeff_B));
    EXPECT_TRUE(isPassThrough(b.pfirRxWbNbChFilterCoeff_C));
    const cvn_talvik_PfirPulseBuffer_t pulse1 = PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect(1)).buffer();
    EXPECT_EQ(std::memcmp(&b.pfirRxNbPulShp[0], &pulse1, sizeof pulse1), 0);
    EXPECT_TRUE(allZero(b.pfirRxNbPulShp[1]));
    EXPECT_TRUE(allZero(b.pfirRxMagHighTiaHighSRHp[1]));
    EXPECT_EQ(w.count(), 0u);

    // Channel 2 writes C and D and its own index, and leaves bank A.
    ASSERT_EQ(pfir.Initialize(rxPath(2)), 0);
    EXPECT_EQ(b.pfirRxWbNbChFilterCoeff_A.coefficients[0], 1000);
    EXPECT_EQ(b.pfirRxWbNbChFilterCoeff_C.coefficients[0], 2000);
    EXPECT_TRUE(isPassThrough(b.pfirRxWbNbChFilterCoeff_D));
    // The call count runs on and no memo is passed, so channel 2's first design is call 7.
    EXPECT_EQ(b.pfirRxMagHighTiaHighSRHp[1].coefficients[0], 7);
    EXPECT_EQ(b.pfirRxMagHighTiaHighSRHp[0].coefficients[0], 1);
}

TEST_F(PfirScripted, ReceiveFailureRules)
{
    struct Case
    {
        // Position in the list is the design number: 1 to 3 are high-performance, 4 to 6
        // low-power. In each group the first design must succeed, and of the other two at least
        // one. So {0, -1, 0, 0, 0, -2} passes with designs 2 and 6 failed, while {0, -1, -3} loses
        // both 2 and 3 and stops there.
        std::deque<std::int8_t> codes;
        std::uint8_t status;
        const char* error;  // "" when no error of the banks
    };
    const Case cases[] = {
        // One of the second and third designs failing is no failure.
        {{0, -1, 0, 0, 0, -2}, 0, ""},
        {{0, -1, -3}, 255, "Unable to design magnitude compensation filters for high-performance ADC"},
        {{-1}, 255, "Unexpected error in magnitude compensation filter design for high-performance ADC"},
        {{0, 0, 0, -2}, 255, "Unexpected error in magnitude compensation filter design for low-power ADC"},
        {{0, 0, 0, 0, -4, -1}, 255, "Unable to design magnitude compensation filters for low-power ADC"},
    };
    for (const Case& c : cases) {
        g_rxCodes = c.codes;
        g_rxCalls = 0;
        Pfir pfir;
        MessageWatch w;
        EXPECT_EQ(pfir.Initialize(rxPath(1)), c.status);
        // The expected text is searched for among all messages, since others may accompany it. A
        // case without an error only requires that no message mentions magnitude compensation.
        const std::vector<std::string> texts = w.texts();
        const bool reported = std::find(texts.begin(), texts.end(), std::string(c.error)) != texts.end();
        if (*c.error != '\0')
            EXPECT_TRUE(reported) << c.error;
        else
            EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                    [](const std::string& t) { return t.find("magnitude compensation") != std::string::npos; }),
                      0);
    }

    // The failing pair of high-performance designs is still stored.
    g_rxCodes = {0, -1, -1};
    // Restarting the count makes the failed designs 2 and 3 carry the stamps 2 and 3 checked
    // below.
    g_rxCalls = 0;
    Pfir pfir;
    EXPECT_EQ(pfir.Initialize(rxPath(1)), 255);
    EXPECT_EQ(pfir.buffer().pfirRxMagLowTiaHighSRHp[0].coefficients[0], 2);
    EXPECT_EQ(pfir.buffer().pfirRxMagLowTiaLowSRHp[0].coefficients[0], 3);
    // The path's own tap 0 is 1000, so a bank A still at pass-through shows that the run stopped
    // before the channel filter was stored.
    EXPECT_TRUE(isPassThrough(pfir.buffer().pfirRxWbNbChFilterCoeff_A));
}

TEST_F(PfirScripted, TransmitBanksAndFailures)
{
    Pfir pfir;
    ASSERT_EQ(pfir.Initialize(txChannel(2)), 0);
    const cvn_talvik_PfirBuffer& b = pfir.buffer();
    EXPECT_EQ(b.pfirTxMagComp2.coefficients[0], 500);
    EXPECT_EQ(b.pfirTxMagComp2.numCoeff, 21);
    EXPECT_EQ(b.pfirTxMagCompNb[1].coefficients[0], 600);
    EXPECT_EQ(b.pfirTxMagCompNb[1].numCoeff, 13);
    // One channel filter fills both banks of its channel: C and D for channel 2. Channel 1's
    // transmit banks start at zero, not at pass-through, and stay so.
    EXPECT_EQ(b.pfirTxWbNbPulShpCoeff_C.coefficients[5], 4242);
    EXPECT_EQ(b.pfirTxWbNbPulShpCoeff_D.coefficients[5], 4242);
    EXPECT_TRUE(allZero(b.pfirTxMagComp1));
    EXPECT_TRUE(allZero(b.pfirTxWbNbPulShpCoeff_A));

    // A failed design changes nothing and passes its status on.
    const cvn_talvik_PfirBuffer before = b;
    g_txCode = -1;
    EXPECT_EQ(pfir.Initialize(txChannel(1)), 255);
    EXPECT_EQ(std::memcmp(&before, &pfir.buffer(), sizeof before), 0);

    // An unknown channel number is refused before any bank is written.
    g_txCode = 0;
    EXPECT_THROW(pfir.Initialize(txChannel(3)), std::runtime_error);
    EXPECT_EQ(std::memcmp(&before, &pfir.buffer(), sizeof before), 0);
}

TEST_F(PfirScripted, OneMemoAnswersTheRepeatedChannel)
{
    // Channel 2 runs channel 1's path: its six designs come from the memo,
    // stamped with the first channel's call numbers.
    Pfir pfir;
    // The memo is passed in by the caller and must be the same object in both calls; it is what
    // links the two channels.
    CompensationMemo memo;
    ASSERT_EQ(pfir.Initialize(rxPath(1), &memo), 0);
    ASSERT_EQ(pfir.Initialize(rxPath(2), &memo), 0);
    EXPECT_EQ(g_rxCalls, 6);
    const cvn_talvik_PfirBuffer& b = pfir.buffer();
    // Each row pairs channel 1's bank with channel 2's, in the order the designs run, so row k
    // must carry stamp k + 1 on both sides.
    const cvn_talvik_PfirMag21Buffer* banks[][2] = {
        {&b.pfirRxMagHighTiaHighSRHp[0], &b.pfirRxMagHighTiaHighSRHp[1]},
        {&b.pfirRxMagLowTiaHighSRHp[0], &b.pfirRxMagLowTiaHighSRHp[1]},
        {&b.pfirRxMagLowTiaLowSRHp[0], &b.pfirRxMagLowTiaLowSRHp[1]},
        {&b.pfirRxMagHighTiaHighSRLp[0], &b.pfirRxMagHighTiaHighSRLp[1]},
        {&b.pfirRxMagLowTiaHighSRLp[0], &b.pfirRxMagLowTiaHighSRLp[1]},
        {&b.pfirRxMagLowTiaLowSRLp[0], &b.pfirRxMagLowTiaLowSRLp[1]},
    };
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(banks[k][0]->coefficients[0], k + 1);
        EXPECT_EQ(std::memcmp(banks[k][0], banks[k][1], sizeof(cvn_talvik_PfirMag21Buffer)), 0) << k;
    }
    // The 13-tap set has to be remembered along with the 21-tap one, or channel 2's narrow-band
    // bank would differ here.
    EXPECT_EQ(std::memcmp(&b.pfirRxMagCompNb[0], &b.pfirRxMagCompNb[1], sizeof b.pfirRxMagCompNb[0]), 0);
    // Each channel's own filters still land in its banks.
    EXPECT_EQ(b.pfirRxWbNbChFilterCoeff_C.coefficients[0], 2000);

    // Transmit: the second channel is answered too.
    ASSERT_EQ(pfir.Initialize(txChannel(1), &memo), 0);
    ASSERT_EQ(pfir.Initialize(txChannel(2), &memo), 0);
    EXPECT_EQ(g_txCalls, 1);
    EXPECT_EQ(std::memcmp(&b.pfirTxMagComp1, &b.pfirTxMagComp2, sizeof b.pfirTxMagComp1), 0);

    // Without the memo every design runs.
    Pfir alone;
    ASSERT_EQ(alone.Initialize(rxPath(2)), 0);
    // Six calls from the first channel above plus six new ones; the transmit runs count
    // separately.
    EXPECT_EQ(g_rxCalls, 12);
}

TEST_F(PfirScripted, AnsweredFailuresReportAgain)
{
    // The second channel fails as the first did, with the same messages,
    // although the scripted library would now succeed.
    g_rxCodes = {0, -1, -3};
    // The three codes are used up by the first channel, so a design run again for the second would
    // return 0 and the build would pass. Getting 255 therefore shows that failures are remembered
    // too.
    CompensationMemo memo;
    Pfir first, second;
    MessageWatch w1;
    EXPECT_EQ(first.Initialize(rxPath(1), &memo), 255);
    const std::vector<std::string> firstTexts = w1.texts();
    MessageWatch w2;
    EXPECT_EQ(second.Initialize(rxPath(2), &memo), 255);
    EXPECT_EQ(w2.texts(), firstTexts);
    // Designs 1 to 3 ran once, for the first channel. The low-power designs were not reached, and
    // the second channel called the library not at all.
    EXPECT_EQ(g_rxCalls, 3);
}
