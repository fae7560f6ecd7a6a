#ifndef TALVIK_BLUEPRINT_JSON_H
#define TALVIK_BLUEPRINT_JSON_H

// Blueprint JSON hooks. Writing lists the keys in their fixed order; reading
// takes each field by its getter, replaces it where its key is present, and
// applies every setter in a fixed order at the end.

#include "talvik/Blueprint.h"
#include "talvik/JsonTypes.h"
#include "talvik/LoMapping.h"
#include "talvik/export.h"

namespace Corvane {
namespace Talvik {
namespace Native {

TALVIK_API void to_json(OrderedJson& j, const LoExternalBlueprint& lo);
TALVIK_API void from_json(const OrderedJson& j, LoExternalBlueprint& lo);
TALVIK_API void to_json(OrderedJson& j, const RxChannelBlueprint& rx);
TALVIK_API void from_json(const OrderedJson& j, RxChannelBlueprint& rx);
TALVIK_API void to_json(OrderedJson& j, const TxChannelBlueprint& tx);
TALVIK_API void from_json(const OrderedJson& j, TxChannelBlueprint& tx);
TALVIK_API void to_json(OrderedJson& j, const TalvikBlueprint& bp);
TALVIK_API void from_json(const OrderedJson& j, TalvikBlueprint& bp);

}  // namespace Native
}  // namespace Talvik
}  // namespace Corvane

#endif
