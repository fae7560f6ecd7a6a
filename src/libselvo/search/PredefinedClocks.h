#ifndef SELVO_SEARCH_PREDEFINEDCLOCKS_H
#define SELVO_SEARCH_PREDEFINEDCLOCKS_H

// Predefined clock configurations: ready-made chains per sampling-rate window,
// keyed by the receive (LIF/VLIF, HB22/WBLPF) and transmit HB22/WBLPF selectors.

#include <cstdint>

#include "search/Clocking.h"
#include "search/PredefinedTables.h"

namespace selvo {

// A configuration refers to the constant columns; nothing is copied.
struct PredefinedRxConfig {
    double lowIfMode;
    double wblpfSelect;
    const std::int32_t* rate;
    const std::int32_t* bw;
    const double* ripple;
    const std::int8_t* dec;     // row + kRows * stage
    const double* max;
    const double* min;
    const std::int8_t* hb34;
    const std::int8_t* hb56;
};

struct PredefinedTxConfig {
    double wblpfSelect;
    const std::int32_t* rate;
    const std::int32_t* bw;
    const double* ripple;
    const std::int8_t* dec;
    const double* max;
    const double* min;
};

// 0.0 when a configuration matched the key(s), 1.0 (after printing the
// unknown-configuration line) when none did.
double Clocking_import_rx_config(double lowIfMode, double wblpfSelect, PredefinedRxConfig& out);
double Clocking_import_tx_config(double wblpfSelect, PredefinedTxConfig& out);

// Picks one row per enabled path so that all enabled paths share one front
// ratio and one system clock inside the window. Per-path arrays in Path order;
// the selectors per channel. Disabled paths take no part.
void Clocking_LookupPredefinedClocks(const Clocking& c, const double rate[kPathCount],
                                     const double bandwidth[kPathCount], const double lowIfMode[2],
                                     const double rxWblpfSelect[2], const double txWblpfSelect[2],
                                     PathChains& out, double ripple[kPathCount], double& status);

}  // namespace selvo

#endif
