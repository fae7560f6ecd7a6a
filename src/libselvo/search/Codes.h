#ifndef SELVO_SEARCH_CODES_H
#define SELVO_SEARCH_CODES_H

// Codes the two-channel entries derive from a chosen chain for the profile's
// data paths.

#include <cstdint>

namespace selvo {

// From a LIF/VLIF or HB22/WBLPF selector and the factor of the stage it steers.
inline std::uint8_t selectorCode(unsigned selector, double factor)
{
    if (selector == 2) return factor == 2.0 ? 1 : (factor == 3.0 ? 2 : 0);
    if (selector == 0) return factor == 2.0 ? 1 : 0;
    return factor == 2.0 ? 2 : 0;
}

// Half-band selections from a low-IF code: 1 gives 3 and 5, 2 gives 4 and 6,
// anything else 1 and 1 (no half-band).
inline std::uint8_t hb34FromLowIfCode(std::uint8_t code) { return code == 1 ? 3 : (code == 2 ? 4 : 1); }
inline std::uint8_t hb56FromLowIfCode(std::uint8_t code) { return code == 1 ? 5 : (code == 2 ? 6 : 1); }

// Half-band chosen by a stage-2 (stage-3) option code, as the response model
// reads it: code 2 is the second variant when lowIfMode is 1, code 3 always
// is; anything else is no half-band (1).
inline int halfBandFromOptionCode(int code, double lowIfMode, int first, int second)
{
    if (code == 2) return lowIfMode == 1.0 ? second : first;
    if (code == 3) return second;
    return 1;
}

}  // namespace selvo

#endif
