#ifndef SELVO_SEARCH_PREDEFINEDTABLES_H
#define SELVO_SEARCH_PREDEFINEDTABLES_H

// Constant columns of the predefined clock configurations. Rows 0-55 of the
// base columns are the 60 MHz family, rows 56-111 the 45 MHz family; the t7
// columns hold the same rows with the two halves exchanged. Chain factors are
// stored stage after stage: row r, stage s (both from 0) at r + kRows * s.

#include <cstdint>

namespace selvo {
namespace predefined {

constexpr int kRows = 112;
constexpr int kStages = 16;
constexpr int kFamilyRows = 56;

extern const std::int32_t kBaseRate[kRows];
extern const double kBaseMax[kRows];
extern const double kBaseMin[kRows];
extern const std::int32_t kT7Rate[kRows];
extern const double kT7Max[kRows];
extern const double kT7Min[kRows];

// Receive tables t9, t10 and t11 share factors, bandwidths and HB34.
extern const std::int32_t kRxBandwidth[kRows];
extern const std::int8_t kRxDec[kRows * kStages];
extern const std::int8_t kRxHb34[kRows];
extern const std::int8_t kT9Hb56[kRows];
extern const std::int8_t kT10Hb56[kRows];  // also t11

// Transmit tables: t8 follows the base rows, t7 the t7 rows.
extern const std::int32_t kT8Bandwidth[kRows];
extern const std::int8_t kT8Dec[kRows * kStages];
extern const std::int32_t kT7Bandwidth[kRows];
extern const std::int8_t kT7Dec[kRows * kStages];

extern const double kT9Ripple[kRows];
extern const double kT10Ripple[kRows];
extern const double kT11Ripple[kRows];
extern const double kT7Ripple[kRows];
extern const double kT8Ripple[kRows];

}  // namespace predefined
}  // namespace selvo

#endif
