#ifndef TALVIK_BLUEPRINT_ENUMS_H
#define TALVIK_BLUEPRINT_ENUMS_H

// Enumerations of the blueprint model and the two common device-interface
// enumerations. All are 32-bit values used by number: they carry no
// enumerator names, are stored unchecked, and are written as `AdcRate(3)`.
// Out-of-range values are caught where the profile model converts them.

#include "talvik/InitRecords.h"

#include <cstdint>

// Device interface: port and channel number of a path.
enum cvn_common_Port : std::uint32_t {};           // 0 Rx, 1 Tx, 2 ORx, 3 ILB, 4 ELB
enum cvn_common_ChannelNumber : std::uint32_t {};  // 1 or 2

namespace Corvane {
namespace Talvik {
namespace Native {

enum AdcRate : std::int32_t {};                            // 1, 2, 3
enum AnalogFilterOrder : std::int32_t {};                  // 1 or 2
enum ChannelFilterInterpolation : std::int32_t {};
enum ChannelFilterType : std::int32_t {};                  // 0 none, 1 caller taps, else built-in
enum ClockPllMode : std::int32_t {};
enum DacRate : std::int32_t {};                            // 3 or 1
enum Duplex : std::int32_t {};                             // 0 TDD, 1 FDD, 2 TDM_FDD
enum ElbType : std::int32_t {};
enum IntermediateFrequencyFilterSelect : std::int32_t {};
enum LoSource : std::int32_t {};                           // 1 external
enum ProcessorClockDivisor : std::int32_t {};
enum RxChannelSignalSetup : std::int32_t {};
enum SsiDataRate : std::int32_t {};                        // 1 halves the CMOS clock
enum TxInt3Sinc3 : std::int32_t {};                        // 0, 1, 2
enum TxSinc2 : std::int32_t {};                            // 1 enables sinc2
enum WidebandFilterSelect : std::int32_t {};               // 1 or 2

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
