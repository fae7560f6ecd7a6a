/*
 * Creates path records for the four layouts, each starting from the member initialisers and adding
 * its own settings on top of a shared set of design defaults, and provides the case-insensitive
 * text match behind the power-mode and filter-type checks.
 */
#include "model/Quillon.h"

#include <cstring>

namespace selvo {

namespace {

// The layouts differ here only in the stop-band edge: 27 MHz for transmit, 23 MHz for receive.
void designDefaults(quillon& q, double stopbandEdge)
{
    q.defaultPassbandEdge_Hz = 19600000.0;
    q.defaultStopbandEdge_Hz = stopbandEdge;
    q.passbandGain = 1.0;
    q.stopbandLevel = 20.0;
    q.designPassbandWeight = 1.0;
    q.designStopbandWeight = 0.0001;
    // While this is true, rxDesignPlan ignores the two default edges above.
    q.useEstimatedEdges = true;
}

}  // namespace

quillon quillon_quillon()
{
    quillon q;
    q.layout = QuillonLayout::TxSearch;
    q.designMagComp13 = false;
    designDefaults(q, 27000000.0);
    return q;
}

quillon c_quillon_quillon()
{
    quillon q;
    q.layout = QuillonLayout::TxDesign;
    q.numPoints = 16384.0;
    // The zeros only provide the length; rates divide by products of these factors, so real values
    // must be filled in first.
    q.stageFactors.assign(18, 0.0);
    designDefaults(q, 27000000.0);
    q.estimatedPassbandEdge_Hz.assign(1, 0.0);
    return q;
}

quillon d_quillon_quillon()
{
    quillon q;
    q.layout = QuillonLayout::RxSearch;
    q.isMagComp13Enabled = 0.0;
    q.adcModelBandwidth_Hz = 20000000.0;
    designDefaults(q, 23000000.0);
    q.estimatedPassbandBin.assign(1, 0.0);
    q.estimatedPassbandEdge_Hz.assign(1, 0.0);
    return q;
}

quillon b_quillon_quillon()
{
    quillon q;
    q.layout = QuillonLayout::RxDesign;
    q.numPoints = 16384.0;
    q.stageFactors.assign(18, 0.0);
    q.outOfBandLimit_dB = 13.0;
    q.adcModelBandwidth_Hz = 20000000.0;
    designDefaults(q, 23000000.0);
    q.estimatedPassbandBin.assign(1, 0.0);
    q.estimatedPassbandEdge_Hz.assign(1, 0.0);
    return q;
}

bool textIs(const std::string& text, const char* word)
{
    const std::size_t n = std::strlen(word);
    // Equal lengths keep both indexes in range below: "lowpower" matches "LowPower", but a
    // trailing space does not.
    if (text.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char a = text[i], b = word[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

}  // namespace selvo
