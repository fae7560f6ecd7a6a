#ifndef TALVIK_PROFILE_CHANNEL_RECORDS_H
#define TALVIK_PROFILE_CHANNEL_RECORDS_H

// Shorthands for the device records the channels carry.

#include "talvik/RxChannel.h"
#include "talvik/TxChannel.h"

namespace Corvane {
namespace Talvik {
namespace Native {

inline cvn_talvik_RxProfile& RxRecord(RxChannel& channel) { return channel.rxProfile; }
inline const cvn_talvik_RxProfile& RxRecord(const RxChannel& channel) { return channel.rxProfile; }
inline cvn_talvik_TxProfile& TxRecord(TxChannel& channel) { return channel.txProfile; }
inline const cvn_talvik_TxProfile& TxRecord(const TxChannel& channel) { return channel.txProfile; }

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
