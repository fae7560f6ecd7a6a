/*
 * Decides which of two LOs drives each receive and transmit path and whether that LO is external.
 * An active override is returned as it is. Otherwise the duplex mode, enabled paths, NCO use,
 * diversity and retuning permission pick one of four fixed assignments, which is checked for
 * conflicting sources, swapped on request and passed to the feature hooks.
 */
#include "talvik/Blueprint.h"
#include "talvik/Decode.h"
#include "talvik/ErrorHandler.h"

#include <string>

namespace Corvane {
namespace Talvik {
namespace Native {

namespace {

// LO of RX1, RX2, TX1, TX2.
struct Assignment
{
    int rx1, rx2, tx1, tx2;
};

constexpr Assignment kA{2, 2, 1, 1};
constexpr Assignment kB{1, 2, 1, 2};
constexpr Assignment kC{1, 1, 2, 2};
constexpr Assignment kD{1, 1, 1, 1};

std::string selectionPlusOne(cvn_talvik_LoSel lo)
{
    return std::to_string(static_cast<std::uint64_t>(static_cast<std::uint32_t>(lo)) + 1);
}

}  // namespace

std::uint8_t TalvikBlueprint::LoMapping_Get(LoMapping& out) const
{
    // An override skips the source check, the swap and the hooks, so it has to be complete and
    // consistent already.
    if (m_loMappingOverrideActive && m_loMappingOverride) {
        out = *m_loMappingOverride;
        return 0;
    }

    const RxChannelBlueprint& rxc1 = rxChannels[0];
    const RxChannelBlueprint& rxc2 = rxChannels[1];
    const bool rx1 = rxc1.enabled();
    const bool rx2 = rxc2.enabled();
    const bool tx1 = txChannels[0].enabled();
    const bool tx2 = txChannels[1].enabled();
    const bool both = (rx1 && rx2) || (tx1 && tx2);
    // An NCO setting on a disabled receiver is ignored.
    const bool noNco = !((rx1 && rxc1.ncoEnable()) || (rx2 && rxc2.ncoEnable()));
    const std::int32_t mode = static_cast<std::int32_t>(duplex());

    Assignment a{};
    // Mode 1 keeps enabled receivers and transmitters on different LOs. RX2 with TX2 takes kC,
    // giving LO 1 and LO 2; RX1 with TX2 falls through to kB, again LO 1 and LO 2.
    if (mode == 1) {
        if (both)
            a = kA;
        else if (rx1 && tx1)
            a = kA;
        else if (rx2 && tx2)
            a = kC;
        else
            a = kB;
    } else if (mode == 0 && noNco) {
        a = (both && diversity()) ? kD : kB;
    } else if (mode == 0 || mode == 2) {
        // Without retuning, receive and transmit get an LO each, and TX1 decides which: enabled,
        // transmit takes LO 1, otherwise LO 2.
        if (!allowPllRetuning())
            a = tx1 ? kA : kC;
        else if (rx1 && rx2 && diversity() && rxc1.intermediateFrequency_Hz() == rxc2.intermediateFrequency_Hz())
            a = kD;
        else
            a = kB;
    } else {
        TALVIK_ERROR("Invalid System Duplex.  Must be TDD, FDD or TDM_FDD.");
        return kStatusFailure;
    }

    out.rxLo = {cvn_talvik_LoSel(a.rx1), cvn_talvik_LoSel(a.rx2)};
    out.txLo = {cvn_talvik_LoSel(a.tx1), cvn_talvik_LoSel(a.tx2)};

    // Every enabled path on one LO must agree on whether that LO is external.
    struct Path
    {
        bool enabled;
        cvn_talvik_LoSel lo;
        bool external;
    };
    const Path paths[4] = {
        {rx1, out.rxLo[0], static_cast<std::int32_t>(rxc1.loSource()) == 1},
        {rx2, out.rxLo[1], static_cast<std::int32_t>(rxc2.loSource()) == 1},
        {tx1, out.txLo[0], static_cast<std::int32_t>(txChannels[0].loSource()) == 1},
        {tx2, out.txLo[1], static_cast<std::int32_t>(txChannels[1].loSource()) == 1},
    };
    // The first enabled path on an LO sets its flag and later ones must match. An LO without
    // enabled paths keeps the flag that out came in with.
    for (const cvn_talvik_LoSel lo : {cvn_talvik_LoSel(1), cvn_talvik_LoSel(2)}) {
        const std::size_t k = Decode::LoSelToIndex(lo);
        bool first = true;
        for (const Path& p : paths) {
            if (!p.enabled || p.lo != lo)
                continue;
            if (first) {
                out.loIsExternal[k] = p.external;
                first = false;
            } else if (out.loIsExternal[k] != p.external) {
                TALVIK_ERROR("External LO Sources are conflicting.  RX1 = " + selectionPlusOne(out.rxLo[0]) +
                             ", RX2 = " + selectionPlusOne(out.rxLo[1]) + ", TX1 = " + selectionPlusOne(out.txLo[0]) +
                             ", TX2 = " + selectionPlusOne(out.txLo[1]));
                return kStatusFailure;
            }
        }
    }

    // Flags and selections swap together, so a path keeps its kind of source. RX1 on LO 1 with
    // flags {true, false} becomes RX1 on LO 2 with {false, true}, still external.
    if (swapExternalLoMapping() && (out.loIsExternal[0] || out.loIsExternal[1])) {
        std::swap(out.loIsExternal[0], out.loIsExternal[1]);
        auto other = [](cvn_talvik_LoSel lo) {
            return cvn_talvik_LoSel(static_cast<std::uint32_t>(lo) == 1 ? 2 : 1);
        };
        out.rxLo = {other(out.rxLo[0]), other(out.rxLo[1])};
        out.txLo = {other(out.txLo[0]), other(out.txLo[1])};
    }

    for (const auto& entry : m_features) {
        const std::uint8_t status = entry.second->LoMapping_Modify(out);
        if (status != 0)
            return status;
    }
    return 0;
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
