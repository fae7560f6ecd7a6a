#ifndef SELVO_MODEL_CHAINSCORER_H
#define SELVO_MODEL_CHAINSCORER_H

// What the clock search hands the response model for one candidate chain, and
// the scorer that turns it into a pass-band ripple. The search's candidate
// loops talk only to this interface, so they can be driven by a stub in tests;
// the model's scorer lives for one entry-point call and caches what depends
// only on the table, the point count or the clock.

#include <cstddef>
#include <memory>

namespace selvo {

struct ScoredCandidate {
    bool transmit = false;
    double numPoints = 524288.0;
    double converterRate_Hz = 0.0;  // ADC rate (receive) or DAC rate (transmit)
    double analogCorner_Hz = 0.0;   // the search's reference frequency
    double bandwidth_Hz = 0.0;      // ripple window is 0 .. bandwidth / 2
    double factors[18] = {};        // lead factor 1, lead factor 2, stages 1..16
    // Receive stage options.
    double hb012 = 0.0;
    double hb34 = 1.0;
    double hb56 = 1.0;
    // Both directions: 1.0 selects the wideband low-pass filter at stage 8.
    double wblpf = 0.0;
    // Transmit: the search object's int3sinc3 selector minus 1.
    double int3sinc3Select = 0.0;
};

class ChainScorer {
public:
    virtual ~ChainScorer() = default;
    // Starts one candidate loop: every candidate scored until the next call is
    // measured with the compensation filter designed for `first`.
    virtual void beginLoop(const ScoredCandidate& first) = 0;
    // Ripple in dB of the candidate's compensated path over its window; NaN
    // when it has no score (empty window, failed model).
    virtual double ripple(const ScoredCandidate& candidate) = 0;
};

// The response-model scorer. May throw (bad input, exhausted memory); the
// search's entry points catch everything.
std::unique_ptr<ChainScorer> makeModelChainScorer();

}  // namespace selvo

#endif
