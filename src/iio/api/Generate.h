#ifndef SELVO_IIO_GENERATE_H
#define SELVO_IIO_GENERATE_H

#include "selvo/selvo_iio.h"
#include "talvik/Blueprint.h"

#include <cstddef>
#include <cstdint>

namespace Corvane {
namespace SelvoIio {

// Loads the built-in reference text into the blueprint, takes over the
// record's settings with their range checks, checks the LO mapping and the
// calibration masks, and logs the viability verdict. 0 or the first failing
// check's code.
std::int32_t ConfigureBlueprint(const profile_gen_config& config, Talvik::Native::TalvikBlueprint& blueprint);

// Allocates the buffers handed to the caller; std::malloc unless a test
// swaps it to exercise the out-of-memory paths.
using BufferAllocator = void* (*)(std::size_t);
extern BufferAllocator allocateBuffer;

}  // namespace SelvoIio
}  // namespace Corvane

#endif
