// The design memo of a profile build against the stand-in library, which
// counts its designs: what counts as the same design, and what a repeated
// design gets back.

#include "BenchmarkRecords.h"
#include "FilterLibraryStandIn.h"

#include "talvik/CompensationMemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

using Corvane::Talvik::Native::CompensationMemo;

namespace {

class Memo : public ::testing::Test
{
protected:
    void SetUp() override { StandIn::reset(); }
};

// Buffers a design reads and writes, zeroed unless a test sets taps itself.
struct Taps
{
    std::array<std::int32_t, 21> c21{};
    std::array<std::int32_t, 13> c13{};
};

using bench_records::kRx;
using bench_records::kTx;

rx_mag_comp_filter_config rxRecord(const std::uint8_t* factors = kRx)
{
    return bench_records::rx(1, factors);
}

tx_mag_comp_filter_config txRecord(const std::uint8_t* factors = kTx)
{
    return bench_records::tx(false, factors);
}

// Takes the taps by value: the design starts from exactly the contents the caller named, zeros by
// default, and what it writes is dropped with the copy.
std::int8_t askRx(CompensationMemo& memo, const rx_mag_comp_filter_config& c, Taps t = {})
{
    return memo.Rx(c, t.c21.data(), t.c13.data());
}

std::int8_t askTx(CompensationMemo& memo, const tx_mag_comp_filter_config& c, Taps t = {})
{
    return memo.Tx(c, t.c21.data(), t.c13.data());
}

}  // namespace

TEST_F(Memo, ARepeatGetsTheFirstAnswer)
{
    CompensationMemo memo;
    // A non-zero code shows that the return value is kept as well, and not just for a successful
    // design.
    StandIn::state().code = -2;
    Taps first;
    first.c21[3] = 77;
    // The design overwrites first, and the buffers' earlier contents are part of the request, so
    // the repeat needs this copy with 77 still at index 3.
    const Taps before = first;
    EXPECT_EQ(memo.Rx(rxRecord(), first.c21.data(), first.c13.data()), -2);
    EXPECT_EQ(StandIn::state().rxDesignCalls, 1);

    // The library would answer differently now; the memo keeps the first answer.
    StandIn::state().code = 0;
    Taps again = before;
    EXPECT_EQ(memo.Rx(rxRecord(), again.c21.data(), again.c13.data()), -2);
    EXPECT_EQ(StandIn::state().rxDesignCalls, 1);
    EXPECT_EQ(again.c21, first.c21);
    EXPECT_EQ(again.c13, first.c13);
    // Rules out that the two buffers match merely because neither was written.
    EXPECT_TRUE(std::all_of(again.c21.begin(), again.c21.end(), [](std::int32_t v) { return v == StandIn::kTapMarker; }));
}

TEST_F(Memo, EveryFieldOfTheRecordTells)
{
    const std::vector<std::function<void(rx_mag_comp_filter_config&)>> rxChanges = {
        [](auto& c) { c.analogFilterCorner_Hz += 1; },
        [](auto& c) { c.rfChannelBandwidth_Hz += 1; },
        [](auto& c) { c.adcRate_Hz += 1; },
        [](auto& c) { c.isHighPowerAdc = !c.isHighPowerAdc; },
        [](auto& c) { c.isTiaFilter = !c.isTiaFilter; },
        [](auto& c) { c.hb012 = 1; },
        [](auto& c) { c.hb34 = 4; },
        [](auto& c) { c.hb56 = 6; },
        [](auto& c) { c.isWblpfEnabled = true; },
        [](auto& c) { c.magCompPosition = 2; },
        [](auto& c) { c.isMagComp13Enabled = true; },
    };
    CompensationMemo memo;
    askRx(memo, rxRecord());
    // The unchanged record is design 1. Each change must add one design and its repeat none, so a
    // field left out of the comparison would show as a missing increment.
    int expected = 1;
    for (const auto& change : rxChanges) {
        // A fresh record each time keeps the changes from piling up.
        rx_mag_comp_filter_config c = rxRecord();
        change(c);
        askRx(memo, c);
        EXPECT_EQ(StandIn::state().rxDesignCalls, ++expected);
        askRx(memo, c);
        EXPECT_EQ(StandIn::state().rxDesignCalls, expected);
    }
    // The first record is still answered after eleven other designs, so the memo holds more than
    // the latest one.
    askRx(memo, rxRecord());
    EXPECT_EQ(StandIn::state().rxDesignCalls, expected);

    const std::vector<std::function<void(tx_mag_comp_filter_config&)>> txChanges = {
        [](auto& c) { c.analogFilterCorner_Hz += 1; },
        [](auto& c) { c.rfChannelBandwidth_Hz += 1; },
        [](auto& c) { c.dacRate_Hz += 1; },
        [](auto& c) { c.int3sinc3Select = false; },
        [](auto& c) { c.isWblpfEnabled = true; },
        [](auto& c) { c.isMagComp21Enabled = false; },
        [](auto& c) { c.isMagComp13Enabled = true; },
    };
    askTx(memo, txRecord());
    // Transmit designs have their own counter, so the count starts again at 1 although the memo is
    // the same.
    expected = 1;
    for (const auto& change : txChanges) {
        tx_mag_comp_filter_config c = txRecord();
        change(c);
        askTx(memo, c);
        EXPECT_EQ(StandIn::state().txDesignCalls, ++expected);
    }
    askTx(memo, txRecord());
    EXPECT_EQ(StandIn::state().txDesignCalls, expected);
}

TEST_F(Memo, StageFactorsCountByValueNotByAddress)
{
    CompensationMemo memo;
    std::uint8_t factors[18];
    std::copy(std::begin(kRx), std::end(kRx), factors);
    askRx(memo, rxRecord());
    // Another channel's equal factors: the same design.
    askRx(memo, rxRecord(factors));
    EXPECT_EQ(StandIn::state().rxDesignCalls, 1);
    // The same array with a changed factor: a new design.
    factors[17] = 2;
    // Changing the last factor here and the first one on the transmit side covers both ends of the
    // 18.
    askRx(memo, rxRecord(factors));
    EXPECT_EQ(StandIn::state().rxDesignCalls, 2);

    std::uint8_t tx[18];
    std::copy(std::begin(kTx), std::end(kTx), tx);
    askTx(memo, txRecord());
    askTx(memo, txRecord(tx));
    EXPECT_EQ(StandIn::state().txDesignCalls, 1);
    tx[0] = 4;
    askTx(memo, txRecord(tx));
    EXPECT_EQ(StandIn::state().txDesignCalls, 2);
}

TEST_F(Memo, TheBuffersBeforeTheDesignTell)
{
    // A design may leave taps alone, so what the buffers held is part of it.
    CompensationMemo memo;
    askRx(memo, rxRecord());
    Taps other;
    other.c13[12] = 5;
    askRx(memo, rxRecord(), other);
    EXPECT_EQ(StandIn::state().rxDesignCalls, 2);
    // Clearing c13 first leaves c21[0] as the one difference from zeroed buffers.
    other = {};
    other.c21[0] = -1;
    askRx(memo, rxRecord(), other);
    EXPECT_EQ(StandIn::state().rxDesignCalls, 3);
    // Zeroed buffers match the very first request again, so the count stays at 3.
    askRx(memo, rxRecord());
    EXPECT_EQ(StandIn::state().rxDesignCalls, 3);
}

TEST_F(Memo, SeparateMemosShareNothing)
{
    {
        CompensationMemo memo;
        askRx(memo, rxRecord());
    }
    // The first memo is already destroyed here; answers kept in static storage would show as one
    // design instead of two.
    CompensationMemo memo;
    askRx(memo, rxRecord());
    EXPECT_EQ(StandIn::state().rxDesignCalls, 2);
}
