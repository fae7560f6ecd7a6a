#ifndef STREAMGEN_TALVIK_H
#define STREAMGEN_TALVIK_H

#include "streamgen/Device.h"
#include "streamgen/TalvikSettings.h"

namespace Corvane {
namespace StreamGen {

// The transceiver's stream device: processors main, tx1, tx2, rx1, rx2.
// Silicon "c0" or "b0"; location "MEMORY" for the built-in resources, empty
// for the default directory under APPDATA, else a path below a directory "asm".
class TALVIK_API Talvik : public Device {
public:
    Talvik();
    explicit Talvik(const std::string& siliconVersion);
    Talvik(const std::string& siliconVersion, const std::string& resourceLocation);
    ~Talvik() override;

    void initializeProcessorObjects() override;
    std::vector<uint8_t> packageFinalImageHeader() override;
    int unpackFinalImageHeader(const std::string& path) override;
    std::shared_ptr<StreamSettings> createStreamSettings() override;
    using Device::loadTopLevelInfo;
    void loadTopLevelInfo() override;

private:
    void initialize(const std::string& siliconVersion, const std::string& resourceLocation);
};

} // namespace StreamGen
} // namespace Corvane

#endif
