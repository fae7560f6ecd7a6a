/*
 * Implements the Feature interface for tests: an overridden hook first runs its optional callback
 * on the object it was handed, then passes its own name to one private helper that logs the call
 * and looks up the status to return. A test fills the callbacks and the status map before the
 * feature is used and reads the call list afterwards.
 */
#ifndef TALVIK_TEST_RECORDING_FEATURE_H
#define TALVIK_TEST_RECORDING_FEATURE_H

// A feature that records which hooks ran and returns a chosen status from
// each; optionally it also changes what it is given.

#include "talvik/Blueprint.h"
#include "talvik/Feature.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class RecordingFeature : public Corvane::Talvik::Native::Feature
{
public:
    std::vector<std::string> calls;
    // Keys must match the strings the hooks pass to record(), such as "LoMapping_Modify"; any
    // other spelling leaves that hook at 0.
    std::map<std::string, std::uint8_t> status;  // per hook name; 0 when absent

    std::function<void(Corvane::Talvik::Native::LoMapping&)> onLoMapping;
    std::function<void(cvn_talvik_InitCals&)> onInitCals;
    std::function<void(cvn_talvik_TrackingCals&)> onTrackingCals;
    std::function<void(bool&)> onTwoStage;
    std::function<void(Corvane::Talvik::Native::TalvikBlueprint&)> onBlueprint;

    std::string name() const override { return "recording"; }

    std::uint8_t LoMapping_Modify(Corvane::Talvik::Native::LoMapping& m) override
    {
        // Invoking an empty std::function throws, hence the test. The callback runs before the
        // logging, so one that throws leaves no entry.
        if (onLoMapping)
            onLoMapping(m);
        return record("LoMapping_Modify");
    }
    std::uint8_t InitCals_Modify(cvn_talvik_InitCals& c) override
    {
        if (onInitCals)
            onInitCals(c);
        return record("InitCals_Modify");
    }
    std::uint8_t TrackingCals_Modify(cvn_talvik_TrackingCals& c) override
    {
        if (onTrackingCals)
            onTrackingCals(c);
        return record("TrackingCals_Modify");
    }
    std::uint8_t TwoStageInitCal_Modify(bool& b) override
    {
        if (onTwoStage)
            onTwoStage(b);
        return record("TwoStageInitCal_Modify");
    }
    std::uint8_t Blueprint_Modify(Corvane::Talvik::Native::TalvikBlueprint& bp) override
    {
        if (onBlueprint)
            onBlueprint(bp);
        return record("Blueprint_Modify");
    }

private:
    std::uint8_t record(const std::string& hook)
    {
        calls.push_back(hook);
        // find, unlike operator[], adds no entry for an absent hook.
        const auto it = status.find(hook);
        return it == status.end() ? 0 : it->second;
    }
};

#endif
