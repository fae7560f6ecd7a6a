/*
 * Tests the receive and transmit data paths, which are byte arrays of 24 and 26 entries. Entries 2
 * to 17 hold the stage factors whose product is the overall rate change, and later entries hold
 * selections such as filter choices. A path is normally loaded with deserialize, then queried or
 * changed, and read back with serialize. The dirty flag is raised by a successful preprocessor
 * move and cleared by loading entries again; the ordinary setters tested here leave it clear.
 */
#include "talvik/DataPath.h"

#include "MessageParts.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane::Talvik::Native;

using Rx = RxDataPath<unsigned char>;
using Tx = TxDataPath<unsigned char>;

namespace {

// Call this only after something has been logged, since back() on an empty list is undefined.
std::string lastMessageText() { return splitMessage(ErrorHandler::messages_.back()).text; }

// A designed transmit chain: stage factors 2..17 as given, 1 elsewhere.
Tx designedTx(std::initializer_list<std::pair<int, int>> factors)
{
    // Entries from 18 on stay 0 unless the list names them; the loopback test uses this to set 18
    // and 19.
    Tx::Entries e{};
    for (std::size_t i = 0; i < 18; ++i)
        e[i] = 1;
    for (const auto& f : factors)
        e[f.first] = static_cast<unsigned char>(f.second);
    Tx tx;
    tx.deserialize(e);
    return tx;
}

}  // namespace

TEST(DataPath, NewPathsAreEmptyAndNotDesigned)
{
    Rx rx;
    Tx tx;
    EXPECT_FALSE(rx.isDesigned());
    EXPECT_FALSE(tx.isDesigned());
    EXPECT_FALSE(rx.dirty());
    // An empty path holds zeros, so its product is 0 and not 1.
    EXPECT_EQ(rx.decimation(), 0u);
    EXPECT_EQ(tx.interpolation(), 0u);
    for (unsigned char v : rx.serialize())
        EXPECT_EQ(v, 0);
    EXPECT_EQ(tx.serialize().size(), 26u);
    EXPECT_EQ(rx.serialize().size(), 24u);

    // Direct FM/FSK brings its own factor of 1920, with no stages loaded.
    tx.isDirectFmFsk(true);
    EXPECT_EQ(tx.interpolation(), 1920u);
    EXPECT_EQ(tx.serialize()[24], 1);
}

TEST(DataPath, DecimationIgnoresEntriesOutsideTheChain)
{
    Rx::Entries e{};
    for (std::size_t i = 2; i < 18; ++i)
        e[i] = 1;
    // Entries 0, 1 and 18 lie just outside the chain. If any of them were counted, the product of
    // the ones would no longer be 1.
    e[0] = 6;
    e[1] = 2;
    e[18] = 9;
    Rx rx;
    rx.deserialize(e);
    EXPECT_TRUE(rx.isDesigned());
    EXPECT_EQ(rx.decimation(), 1u);

    e[2] = 3;
    e[10] = 5;
    e[17] = 2;
    rx.deserialize(e);
    // 3 * 5 * 2, with entries at both ends of the chain, 2 and 17, included.
    EXPECT_EQ(rx.decimation(), 30u);
}

TEST(DataPath, RateFactorWrapsAndFindLast)
{
    Rx::Entries e{};
    for (std::size_t i = 0; i < 24; ++i)
        e[i] = 255;
    Rx rx;
    rx.deserialize(e);
    // The end index is exclusive, so this multiplies the five entries 2 to 6 in wrapping 32-bit
    // arithmetic.
    EXPECT_EQ(rx.rateFactor(2, 7), 167118079u);   // 255^5 mod 2^32
    EXPECT_EQ(rx.decimation(), 3497521153u);      // 255^16 mod 2^32
    // An empty or reversed range multiplies nothing and gives 1.
    EXPECT_EQ(rx.rateFactor(5, 5), 1u);
    EXPECT_EQ(rx.rateFactor(9, 3), 1u);

    Tx tx = designedTx({{3, 2}, {6, 2}});
    // Returns the highest matching index below the exclusive end: 6 over the whole array, but 3
    // once the end is 6. When nothing matches, the result is 0xFFFFFFFF.
    EXPECT_EQ(tx.findLast(0, 26, 2), 6u);
    EXPECT_EQ(tx.findLast(0, 6, 2), 3u);
    // Entries before first are never examined.
    EXPECT_EQ(tx.findLast(4, 6, 2), 0xFFFFFFFFu);
    EXPECT_EQ(tx.findLast(0, 26, 7), 0xFFFFFFFFu);
}

TEST(DataPath, SelectionAccessorsHitTheirPositions)
{
    Rx rx;
    rx.sincMux(6);
    rx.hb012(1);
    rx.hb34(4);
    rx.hb56(6);
    rx.wblpf(2);
    const Rx::Entries r = rx.serialize();
    EXPECT_EQ(r[19], 6);
    EXPECT_EQ(r[20], 1);
    EXPECT_EQ(r[21], 4);
    EXPECT_EQ(r[22], 6);
    EXPECT_EQ(r[23], 2);
    rx.wblpfEnum(WidebandFilterSelect(0x101));  // cut to 8 bits
    EXPECT_EQ(rx.wblpf(), 1);
    EXPECT_FALSE(rx.dirty());

    Tx tx;
    tx.int3sinc3(2);
    tx.sinc2(true);
    tx.wblpf(2);
    tx.isDirectFmFsk(true);
    Tx::Entries t = tx.serialize();
    EXPECT_EQ(t[19], 2);
    EXPECT_EQ(t[20], 1);
    EXPECT_EQ(t[21], 2);
    EXPECT_EQ(t[24], 1);
    tx.sinc2Enum(TxSinc2(1));
    EXPECT_TRUE(tx.sinc2());
    // Enum value 2 means off here, so it must not be stored as a plain non-zero value.
    tx.sinc2Enum(TxSinc2(2));
    EXPECT_FALSE(tx.sinc2());
    tx.int3sinc3Enum(TxInt3Sinc3(1));
    EXPECT_EQ(tx.int3sinc3(), 1);
    EXPECT_EQ(static_cast<int>(tx.int3sinc3Enum()), 1);
    EXPECT_FALSE(tx.dirty());
}

TEST(DataPath, Int3Sinc3Select)
{
    // The select is 0 for entries 0 and 1 and becomes 1 from entry 2 on.
    const struct { unsigned char entry; unsigned char select; } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    for (const auto& c : cases) {
        Tx tx;
        tx.int3sinc3(c.entry);
        EXPECT_EQ(tx.int3sinc3Select(), c.select) << int(c.entry);
    }
}

TEST(DataPath, StageOverrideIndexRange)
{
    // Probes both edges of the stage range 2 to 17, plus the last entry of the transmit path.
    const struct { unsigned char index; bool ok; } cases[] = {{0, false}, {1, false}, {2, true}, {17, true}, {18, false}, {25, false}};
    for (const auto& c : cases) {
        Rx rx;
        Tx tx;
        const std::size_t before = ErrorHandler::messages_.size();
        EXPECT_EQ(rx.overrideDecimationValue(c.index, 5), c.ok ? 0 : 255) << int(c.index);
        if (!c.ok) {
            EXPECT_EQ(lastMessageText(), "Decimation override index out of range.");
        }
        EXPECT_EQ(tx.overrideInterpolationValue(c.index, 5), c.ok ? 0 : 255) << int(c.index);
        if (!c.ok) {
            EXPECT_EQ(lastMessageText(), "Interpolation override index out of range.");
        }
        // Each refused call logs one message, so a bad index adds two: one from receive and one
        // from transmit.
        EXPECT_EQ(ErrorHandler::messages_.size(), before + (c.ok ? 0 : 2));
        // Only the addressed entry changes, and only when in range.
        for (std::size_t i = 0; i < 24; ++i)
            EXPECT_EQ(rx.serialize()[i], (c.ok && i == c.index) ? 5 : 0);
        for (std::size_t i = 0; i < 26; ++i)
            EXPECT_EQ(tx.serialize()[i], (c.ok && i == c.index) ? 5 : 0);
        EXPECT_FALSE(rx.dirty());
        EXPECT_FALSE(tx.dirty());
    }
}

TEST(DataPath, PreprocessorMoveTakesLastMatchingStage)
{
    // The factor 2 occurs at positions 2, 6 and 12, so the test can tell which one the move takes.
    Tx tx = designedTx({{2, 2}, {6, 2}, {12, 2}, {3, 4}});
    const std::uint32_t before = tx.rateFactor(2, 18);
    EXPECT_EQ(before, 2u * 2u * 2u * 4u);
    EXPECT_EQ(tx.PreprocessorInterpolation_Set(2), 0);
    const Tx::Entries e = tx.serialize();
    EXPECT_EQ(e[12], 1);
    EXPECT_EQ(e[6], 2);
    EXPECT_EQ(e[2], 2);
    EXPECT_EQ(e[25], 2);
    EXPECT_TRUE(tx.dirty());
    EXPECT_EQ(tx.preprocessorInterpolation(), 2);
    // The move keeps the overall rate: the stages drop from 32 to 16, and entry 25 brings back the
    // factor 2.
    EXPECT_EQ(tx.interpolation(), before);

    // A second move on the same loaded chain is refused and changes nothing.
    EXPECT_EQ(tx.PreprocessorInterpolation_Set(2), 255);
    EXPECT_EQ(lastMessageText(), "Unable to set the preprocessor interpolation.");
    EXPECT_EQ(tx.serialize(), e);

    // Loading the entries again cleans the path.
    tx.deserialize(e);
    EXPECT_FALSE(tx.dirty());
}

TEST(DataPath, PreprocessorMoveWithoutMatchingStage)
{
    // A factor of 3 at position 4 lies before the searched range 5..17.
    Tx tx = designedTx({{2, 2}, {4, 3}});
    EXPECT_EQ(tx.PreprocessorInterpolation_Set(3), 255);
    EXPECT_EQ(lastMessageText(), "Current configuration does not support a preprocessor interpolation of 3.");
    // The requested value is recorded even though no stage could give up the factor, and the path
    // is not marked dirty.
    EXPECT_EQ(tx.preprocessorInterpolation(), 3);
    EXPECT_FALSE(tx.dirty());
}

TEST(DataPath, PreprocessorMoveOfOneAndOnUndesignedPath)
{
    Tx tx = designedTx({{2, 2}});
    // A factor of 1 needs no stage to give it up, so it is stored without changing the chain or
    // marking it dirty.
    EXPECT_EQ(tx.PreprocessorInterpolation_Set(1), 0);
    EXPECT_EQ(tx.preprocessorInterpolation(), 1);
    EXPECT_FALSE(tx.dirty());
    EXPECT_EQ(tx.interpolation(), 2u);

    Tx undesigned;
    const std::size_t messages = ErrorHandler::messages_.size();
    // On a path that is not designed the call reports success but stores nothing and logs nothing.
    EXPECT_EQ(undesigned.PreprocessorInterpolation_Set(4), 0);
    EXPECT_EQ(undesigned.preprocessorInterpolation(), 0);
    EXPECT_EQ(ErrorHandler::messages_.size(), messages);
}

TEST(DataPath, LoopBackReceiveChain)
{
    Tx tx = designedTx({{2, 3}, {5, 2}, {11, 4}, {18, 7}, {19, 2}});
    const Tx::Entries t = tx.serialize();
    // ADC rates 1, 2 and 3 map to 3, 4 and 6; values outside that range give 0.
    const struct { int adcRate; unsigned char sinc; } cases[] = {{1, 3}, {2, 4}, {3, 6}, {0, 0}, {4, 0}};
    for (const auto& c : cases) {
        const Rx rx = tx.loopBackDataPath(AdcRate(c.adcRate));
        const Rx::Entries r = rx.serialize();
        EXPECT_EQ(r[0], c.sinc) << c.adcRate;
        EXPECT_EQ(r[1], 2);
        for (std::size_t i = 2; i <= 18; ++i)
            EXPECT_EQ(r[i], t[i]) << i;
        EXPECT_EQ(r[19], c.sinc);
        EXPECT_EQ(r[20], 2);
        EXPECT_EQ(r[21], 3);
        EXPECT_EQ(r[22], 5);
        EXPECT_EQ(r[23], 1);
        EXPECT_FALSE(rx.dirty());
        // Holds even for the ADC rates that map to 0.
        EXPECT_TRUE(rx.isDesigned());
    }

    tx.isDirectFmFsk(true);
    const Rx fm = tx.loopBackDataPath(AdcRate(2));
    for (unsigned char v : fm.serialize())
        EXPECT_EQ(v, 0);
    EXPECT_FALSE(fm.isDesigned());
}

TEST(DataPath, CopyKeepsEntriesAndDirtyFlag)
{
    Tx tx = designedTx({{2, 2}, {7, 2}});
    // Must succeed, because this move is what raises the dirty flag that the copies are checked
    // for.
    ASSERT_EQ(tx.PreprocessorInterpolation_Set(2), 0);
    Tx copy = tx;
    EXPECT_TRUE(copy.dirty());
    EXPECT_EQ(copy.serialize(), tx.serialize());
    Tx assigned;
    assigned = tx;
    EXPECT_TRUE(assigned.dirty());
    EXPECT_EQ(assigned.serialize(), tx.serialize());
}
