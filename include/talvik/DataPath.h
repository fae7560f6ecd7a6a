/*
 * Keeps a channel's filter chain as a flat array in which position alone decides meaning. A common
 * base holds the array and a dirty flag, and the receive and transmit forms give names to
 * positions. In both forms entries 2 to 17 multiply into the rate, and a non-zero entry 2 marks
 * the chain as designed. Factors arrive through deserialize() or the raw pointer; the transmit
 * form can then move one of them into its preprocessor entry and derive the chain of its loopback
 * receiver.
 */
#ifndef TALVIK_DATA_PATH_H
#define TALVIK_DATA_PATH_H

// Designed decimation (receive) or interpolation (transmit) chain of one
// channel: one byte per stage factor plus a few stage selections. The clock
// search writes the factors through decimations()/interpolations().

#include "talvik/BlueprintEnums.h"
#include "talvik/ErrorHandler.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Corvane {
namespace Talvik {
namespace Native {

template <typename T, std::size_t N>
class DataPath
{
public:
    using Entries = std::array<T, N>;

    // Returned by findLast when nothing matches.
    static constexpr std::size_t kNotFound = 0xFFFFFFFFu;

    DataPath() : m_entries{} { clean(); }
    DataPath(const DataPath&) = default;
    DataPath& operator=(const DataPath&) = default;
    virtual ~DataPath() = default;

    virtual bool isDesigned() const = 0;

    // The dirty flag is not part of the result, so a path rebuilt through deserialize() starts
    // clean, while a copied object keeps its flag.
    Entries serialize() const { return m_entries; }
    void deserialize(Entries entries)
    {
        m_entries = entries;
        clean();
    }

    void clean() { m_dirty = false; }
    void touch() { m_dirty = true; }
    bool dirty() const { return m_dirty; }

    // Product of the entries in [first, last), wrapping modulo 2^32.
    std::uint32_t rateFactor(std::size_t first, std::size_t last) const
    {
        if (last > N)
            last = N;
        std::uint32_t product = 1;
        // The cast keeps the product in unsigned arithmetic, where wrapping is defined. One zero
        // entry makes the whole product 0, so a chain that was never filled reports a rate of 0.
        for (std::size_t i = first; i < last; ++i)
            product *= static_cast<std::uint32_t>(m_entries[i]);
        return product;
    }

    // Highest position in [first, last) holding value, or kNotFound.
    std::size_t findLast(std::size_t first, std::size_t last, T value) const
    {
        if (last > N)
            last = N;
        // p stays one above the position tested, so the unsigned index cannot wrap below zero when
        // first is 0.
        for (std::size_t p = last; p > first; --p) {
            if (m_entries[p - 1] == value)
                return p - 1;
        }
        return kNotFound;
    }

protected:
    T entry(std::size_t i) const { return m_entries[i]; }
    void entry(std::size_t i, T value) { m_entries[i] = value; }
    // Writes through this pointer bypass the dirty flag, as do the entry setters.
    T* data() { return m_entries.data(); }
    const T* data() const { return m_entries.data(); }

private:
    bool m_dirty = false;
    Entries m_entries;
};

// Receive layout: 2 to 17 are rate factors and 19 to 23 are stage selections, which do not affect
// decimation().
template <typename T>
class RxDataPath : public DataPath<T, 24>
{
    using Base = DataPath<T, 24>;

public:
    bool isDesigned() const override { return Base::entry(2) != 0; }

    // Entries 0, 1 and 18 are outside the chain's rate.
    std::uint32_t decimation() const { return Base::rateFactor(2, 18); }
    T* decimations() { return Base::data(); }
    const T* decimations() const { return Base::data(); }

    void sincMux(std::uint8_t v) { Base::entry(19, v); }
    std::uint8_t sincMux() const { return Base::entry(19); }
    void hb012(std::uint8_t v) { Base::entry(20, v); }
    std::uint8_t hb012() const { return Base::entry(20); }
    void hb34(std::uint8_t v) { Base::entry(21, v); }
    std::uint8_t hb34() const { return Base::entry(21); }
    void hb56(std::uint8_t v) { Base::entry(22, v); }
    std::uint8_t hb56() const { return Base::entry(22); }
    void wblpf(std::uint8_t v) { Base::entry(23, v); }
    std::uint8_t wblpf() const { return Base::entry(23); }
    void wblpfEnum(WidebandFilterSelect w) { wblpf(static_cast<std::uint8_t>(w)); }

    std::uint8_t overrideDecimationValue(std::uint8_t index, std::uint8_t value)
    {
        // The accepted range is exactly the one decimation() multiplies, so an override cannot
        // reach the selections. Overriding entry 2 with 0 makes the path count as undesigned.
        if (index < 2 || index > 17) {
            TALVIK_ERROR("Decimation override index out of range.");
            return kStatusFailure;
        }
        Base::entry(index, value);
        return 0;
    }
};

// Transmit layout: 2 to 17 are rate factors as on receive, but the selections sit elsewhere (the
// wideband filter at 21, not 23), and 25 is a further rate factor.
template <typename T>
class TxDataPath : public DataPath<T, 26>
{
    using Base = DataPath<T, 26>;

public:
    bool isDesigned() const override { return Base::entry(2) != 0; }

    // Direct FM/FSK runs at a fixed interpolation whatever the stages hold.
    std::uint32_t interpolation() const
    {
        if (isDirectFmFsk())
            return 1920u;
        // Stages multiplying to 20 with a preprocessor factor of 2 give 40. Entry 25 starts at 0,
        // which holds the result at 0 until it is loaded or set.
        return Base::rateFactor(2, 18) * static_cast<std::uint32_t>(Base::entry(25));
    }
    T* interpolations() { return Base::data(); }
    const T* interpolations() const { return Base::data(); }

    void int3sinc3(std::uint8_t v) { Base::entry(19, v); }
    std::uint8_t int3sinc3() const { return Base::entry(19); }
    void int3sinc3Enum(TxInt3Sinc3 v) { Base::entry(19, static_cast<T>(v)); }
    TxInt3Sinc3 int3sinc3Enum() const { return TxInt3Sinc3(Base::entry(19)); }
    std::uint8_t int3sinc3Select() const
    {
        const T v = Base::entry(19);
        // Folds the three forms into one bit: 0 and 1 give 0, 2 gives 1.
        return (v != 0 && v != 1) ? 1 : 0;
    }
    void sinc2(bool on) { Base::entry(20, on ? 1 : 0); }
    bool sinc2() const { return Base::entry(20) != 0; }
    void sinc2Enum(TxSinc2 e) { sinc2(static_cast<std::int32_t>(e) == 1); }
    void wblpf(std::uint8_t v) { Base::entry(21, v); }
    std::uint8_t wblpf() const { return Base::entry(21); }
    void wblpfEnum(WidebandFilterSelect w) { wblpf(static_cast<std::uint8_t>(w)); }
    void isDirectFmFsk(bool on) { Base::entry(24, on ? 1 : 0); }
    bool isDirectFmFsk() const { return Base::entry(24) != 0; }
    std::uint8_t preprocessorInterpolation() const { return Base::entry(25); }

    std::uint8_t overrideInterpolationValue(std::uint8_t index, std::uint8_t value)
    {
        if (index < 2 || index > 17) {
            TALVIK_ERROR("Interpolation override index out of range.");
            return kStatusFailure;
        }
        Base::entry(index, value);
        return 0;
    }

    // Moves a factor of the chain into the preprocessor; the path stays dirty
    // afterwards so the same loaded chain cannot give up a factor twice.
    std::uint8_t PreprocessorInterpolation_Set(std::uint8_t factor)
    {
        // An undesigned chain reports success but stores nothing, so the factor has to be set
        // after the chain is loaded.
        if (!isDesigned())
            return 0;
        if (Base::dirty()) {
            TALVIK_ERROR("Unable to set the preprocessor interpolation.");
            return kStatusFailure;
        }
        Base::entry(25, factor);
        // A factor of 1 takes nothing from the chain and leaves the path clean, so a later call
        // can still move a real factor.
        if (factor == 1)
            return 0;
        // Entries 2 to 4 are never given up. With 2 at positions 5 and 9, a 5 at 12 and entry 25
        // at 1, the rate is 20; moving a 2 turns position 9 into 1, and 10 times 2 is still 20.
        const std::size_t i = Base::findLast(5, 18, factor);
        if (i != Base::kNotFound) {
            Base::entry(i, 1);
            Base::touch();
            return 0;
        }
        TALVIK_ERROR("Current configuration does not support a preprocessor interpolation of " +
                     std::to_string(static_cast<unsigned>(factor)) + ".");
        return kStatusFailure;
    }

    // Receive chain of the loopback receiver that observes this chain.
    RxDataPath<T> loopBackDataPath(AdcRate rate) const
    {
        RxDataPath<T> rx;
        // Direct FM/FSK yields an all-zero receive path, which isDesigned() reports as false.
        if (isDirectFmFsk())
            return rx;
        std::uint8_t s = 0;
        switch (static_cast<std::int32_t>(rate)) {
        case 1: s = 3; break;
        case 2: s = 4; break;
        case 3: s = 6; break;
        default: s = 0; break;
        }
        typename RxDataPath<T>::Entries entries{};
        entries[0] = s;
        entries[1] = 2;
        // Entry 25 is not carried over, so the loopback decimation is the stage product alone:
        // stages of 20 with a preprocessor factor of 2 interpolate by 40 but decimate by 20.
        for (std::size_t i = 2; i <= 18; ++i)
            entries[i] = Base::entry(i);
        // Must come before the selection setters, because it replaces every entry, theirs
        // included.
        rx.deserialize(entries);
        rx.sincMux(s);
        rx.hb012(2);
        rx.hb34(3);
        rx.hb56(5);
        rx.wblpfEnum(WidebandFilterSelect(1));
        return rx;
    }
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
