#ifndef TALVIK_FUZZ_STREAM_DEVICE_H
#define TALVIK_FUZZ_STREAM_DEVICE_H

// The built-in stream device, with its register maps reachable, for the
// stream-generator targets.

#include <memory>
#include <string>
#include <vector>

#include "streamgen/Talvik.h"

namespace fuzz {

class BuiltinDevice : public Corvane::StreamGen::Talvik {
public:
    BuiltinDevice() : Talvik("c0", "MEMORY") {}
    const Corvane::StreamGen::SpiRegNameMap& names() const { return spiRegsNameToAddress_; }
    const Corvane::StreamGen::SpiRegAddressMap& addresses() const { return spiRegsAddressToNames_; }
    const std::string& mainName() const { return mainProcessorName_; }
};

// One device per process: building it reads the built-in tables.
inline BuiltinDevice& builtinDevice()
{
    static BuiltinDevice device;
    return device;
}

}  // namespace fuzz

#endif
