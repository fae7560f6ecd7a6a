/*
 * Holds the transceiver's concrete settings on top of the token dictionary and macro table of
 * StreamSettings. Each value exists twice, as a typed field here and as replacement text in the
 * dictionary, and the setters keep the two together. Code that writes a field directly therefore
 * leaves the template text unchanged.
 */
#ifndef STREAMGEN_TALVIKSETTINGS_H
#define STREAMGEN_TALVIKSETTINGS_H

#include <cstdint>

#include "streamgen/StreamSettings.h"

namespace Corvane {
namespace StreamGen {

// The transceiver's settings: eight switches and six delay words, each setter
// rewriting the tokens it controls.
class TALVIK_API TalvikSettings : public StreamSettings {
public:
    TalvikSettings();
    // Copies the base's tokenReplace_ pointer, so both objects then share one dictionary while
    // their fields are separate: a setter called on either one rewrites tokens that both use.
    TalvikSettings(const TalvikSettings&) = default;
    // Runs the base assignment first, then copies the switches and delays, so fields and
    // dictionary arrive together. The using declaration below keeps assignment from a plain
    // StreamSettings visible, which this operator would otherwise hide.
    TalvikSettings& operator=(const TalvikSettings&) = default;
    using StreamSettings::operator=;
    ~TalvikSettings() override = default;

    void loadSettings(const std::string& path) override;
    void from_json(const nlohmann::json& value) override;
    void to_json(nlohmann::json& value) const override;

    bool tx1IntLo() const { return tx1IntLo_; }
    void tx1IntLo(bool on);
    bool tx1FMDM() const { return tx1FMDM_; }
    void tx1FMDM(bool on);
    bool tx2IntLo() const { return tx2IntLo_; }
    void tx2IntLo(bool on);
    bool tx2FMDM() const { return tx2FMDM_; }
    void tx2FMDM(bool on);
    bool rx1IntLo() const { return rx1IntLo_; }
    void rx1IntLo(bool on);
    bool rx1A() const { return rx1A_; }
    void rx1A(bool on);
    bool rx2IntLo() const { return rx2IntLo_; }
    void rx2IntLo(bool on);
    bool rx2A() const { return rx2A_; }
    void rx2A(bool on);

    uint16_t pll1LockWait() const { return pll1LockWait_; }
    void pll1LockWait(uint16_t v);
    uint16_t pll2LockWait() const { return pll2LockWait_; }
    void pll2LockWait(uint16_t v);
    uint16_t pllPhaseSyncWait() const { return pllPhaseSyncWait_; }
    void pllPhaseSyncWait(uint16_t v);
    uint16_t ldoPowerUpWait() const { return ldoPowerUpWait_; }
    void ldoPowerUpWait(uint16_t v);
    uint16_t delay_80ns() const { return delay_80ns_; }
    void delay_80ns(uint16_t v);
    uint16_t delay_1us() const { return delay_1us_; }
    void delay_1us(uint16_t v);

private:
    // Takes the field by reference, so one routine can serve any of the switches; setDelay does
    // the same for the delay words.
    void setSwitch(bool& field, bool on, const char* name);
    void setDelay(uint16_t& field, uint16_t v, const char* name);

    bool tx1IntLo_ = false;
    bool tx1FMDM_ = false;
    bool tx2IntLo_ = false;
    bool tx2FMDM_ = false;
    bool rx1IntLo_ = false;
    bool rx1A_ = false;
    bool rx2IntLo_ = false;
    bool rx2A_ = false;
    // These initial values fill the fields without running a setter, so they write no token by
    // themselves.
    uint16_t pll1LockWait_ = 0x82EE;
    uint16_t pll2LockWait_ = 0x82EE;
    uint16_t pllPhaseSyncWait_ = 0x80C8;
    uint16_t ldoPowerUpWait_ = 0x80C8;
    uint16_t delay_80ns_ = 15;
    uint16_t delay_1us_ = 184;
};

} // namespace StreamGen
} // namespace Corvane

#endif
