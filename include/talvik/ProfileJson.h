#ifndef TALVIK_PROFILE_JSON_H
#define TALVIK_PROFILE_JSON_H

// JSON conversion hooks of the device initialisation records (the profile
// JSON). Found by argument-dependent lookup: `OrderedJson j = init;` writes,
// `j.get_to(init)` reads in place, `j.get<cvn_talvik_Init>()` reads into a
// zero-filled record.
//
// Writing: one key per field, in declaration order; bool as JSON boolean,
// every other field as a number, arrays at full length.
// Reading: every key optional (absent keys leave their fields as they were),
// unknown keys ignored, a value that is not an object reads nothing, arrays of
// records read element by element into fresh zero-filled records; the JSON
// library's type and range errors pass out with their type and id, their
// text naming the key path of the failing value.

#include "talvik/InitRecords.h"
#include "talvik/JsonTypes.h"
#include "talvik/export.h"

#define TALVIK_DECLARE_RECORD_JSON(Type)                                                                               \
    TALVIK_API void to_json(Corvane::Talvik::Native::OrderedJson& j, const Type& r);                                   \
    TALVIK_API void from_json(const Corvane::Talvik::Native::OrderedJson& j, Type& r);

TALVIK_DECLARE_RECORD_JSON(cvn_talvik_ClockSettings)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxNbDecTop)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxWbDecTop)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxDecTop)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxSincHbTop)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxDpInFifoConfig)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_NcoDpConfig)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxNbNcoConfig)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxWbNbCompPFir)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxResampConfig)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxNbDemConfig)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxDpProfile)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxLnaConfig)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_SsiConfig)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxProfile)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxChannelCfg)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_RxSettings)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_TxPreProc)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_TxWbIntTop)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_TxNbIntTop)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_TxIntTop)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_TxIntTopFreqDevMap)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_TxIqdmDuc)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_TxDpProfile)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_TxProfile)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_TxSettings)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_pllModulus)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_DeviceSysConfig)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_PfirWbNbBuffer)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_PfirPulseBuffer_t)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_PfirMag21Buffer)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_PfirMag13Buffer_t)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_PfirBuffer)
TALVIK_DECLARE_RECORD_JSON(cvn_talvik_Init)

#undef TALVIK_DECLARE_RECORD_JSON

#endif
