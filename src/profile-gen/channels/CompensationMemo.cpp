#include "talvik/CompensationMemo.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Corvane {
namespace Talvik {
namespace Native {

namespace {

constexpr std::size_t kFactors = 18;

// The key compares every byte of a record; a changed record layout must be
// looked at here (a new pointer would compare its address, not its data).
static_assert(sizeof(rx_mag_comp_filter_config) == 40, "receive record layout changed");
static_assert(sizeof(tx_mag_comp_filter_config) == 32, "transmit record layout changed");

}  // namespace

template <typename Record, typename Design>
std::int8_t CompensationMemo::Answer(const Record& config, const std::uint8_t* factors, std::size_t factorsAt,
                                     std::int32_t* coef21, std::int32_t* coef13, Design design)
{
    // Without buffers or factors the design has nothing to share.
    if (coef21 == nullptr || coef13 == nullptr || factors == nullptr)
        return design(&config, coef21, coef13);

    // Two channels carry equal factors at different addresses: the key holds
    // the factors, and zeros where the record holds their address.
    std::vector<unsigned char> key(sizeof(Record) + kFactors + sizeof(Entry::coef21) + sizeof(Entry::coef13));
    unsigned char* k = key.data();
    std::memcpy(k, &config, sizeof(Record));
    std::memset(k + factorsAt, 0, sizeof(const std::uint8_t*));
    k += sizeof(Record);
    std::memcpy(k, factors, kFactors);
    k += kFactors;
    std::memcpy(k, coef21, sizeof(Entry::coef21));
    k += sizeof(Entry::coef21);
    std::memcpy(k, coef13, sizeof(Entry::coef13));

    for (const Entry& e : m_entries) {
        if (e.key == key) {
            std::memcpy(coef21, e.coef21, sizeof(e.coef21));
            std::memcpy(coef13, e.coef13, sizeof(e.coef13));
            return e.code;
        }
    }
    Entry e;
    e.code = design(&config, coef21, coef13);
    e.key = std::move(key);
    std::memcpy(e.coef21, coef21, sizeof(e.coef21));
    std::memcpy(e.coef13, coef13, sizeof(e.coef13));
    m_entries.push_back(std::move(e));
    return m_entries.back().code;
}

std::int8_t CompensationMemo::Rx(const rx_mag_comp_filter_config& config, std::int32_t* coef21, std::int32_t* coef13)
{
    return Answer(config, config.decimations, offsetof(rx_mag_comp_filter_config, decimations), coef21, coef13,
                  selvo_generate_rx_compmag_filter);
}

std::int8_t CompensationMemo::Tx(const tx_mag_comp_filter_config& config, std::int32_t* coef21, std::int32_t* coef13)
{
    return Answer(config, config.interpolations, offsetof(tx_mag_comp_filter_config, interpolations), coef21, coef13,
                  selvo_generate_tx_compmag_filter);
}

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane
