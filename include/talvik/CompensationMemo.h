#ifndef TALVIK_COMPENSATION_MEMO_H
#define TALVIK_COMPENSATION_MEMO_H

// The magnitude-compensation designs of one profile build. A design asked
// again with the same path record and the same coefficient buffers gets the
// first design's status and buffers back instead of a second design: a
// four-channel profile repeats the first receive channel's six designs and
// the first transmit channel's design exactly. A memo belongs to one build,
// so builds stay independent.

#include "selvo/filter_designer.h"
#include "talvik/export.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvane {
namespace Talvik {
namespace Native {

class TALVIK_API CompensationMemo
{
public:
    // selvo_generate_rx_compmag_filter / selvo_generate_tx_compmag_filter on
    // 21 and 13 taps, or the answer they gave this memo before.
    std::int8_t Rx(const rx_mag_comp_filter_config& config, std::int32_t* coef21, std::int32_t* coef13);
    std::int8_t Tx(const tx_mag_comp_filter_config& config, std::int32_t* coef21, std::int32_t* coef13);

    // Designs run so far (answers from the memo not counted).
    std::size_t designs() const { return m_entries.size(); }

private:
    struct Entry
    {
        // The record's bytes with its stage factors in place of their
        // address, then the 21 and 13 taps before the design.
        std::vector<unsigned char> key;
        std::int8_t code;
        std::int32_t coef21[21];
        std::int32_t coef13[13];
    };

    template <typename Record, typename Design>
    std::int8_t Answer(const Record& config, const std::uint8_t* factors, std::size_t factorsAt,
                       std::int32_t* coef21, std::int32_t* coef13, Design design);

    std::vector<Entry> m_entries;
};

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
