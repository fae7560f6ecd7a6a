#ifndef SELVO_MODEL_QUILLON_H
#define SELVO_MODEL_QUILLON_H

// Model record of one receive or transmit path: grid, converter rate, analog
// corner, bandwidth, the 18 stage factors (entry 0 next to the converter),
// stage options, compensation switches and the compensation design's
// parameters and results. One type serves the four layouts; each creator sets
// the defaults of its layout and leaves the rest at 0 / false / empty.

#include <string>
#include <vector>

namespace selvo {

enum class QuillonLayout { TxSearch, TxDesign, RxSearch, RxDesign };

struct quillon {
    QuillonLayout layout = QuillonLayout::RxDesign;

    // Path description
    double numPoints = 0.0;
    double rfChannelBandwidth_Hz = 0.0;
    double analogFilterCorner_Hz = 0.0;
    double converterRate_Hz = 0.0;
    std::vector<double> stageFactors;  // 18 entries in the design layouts
    double isWblpfEnabled = 0.0;

    // Receive only
    std::string powerMode;
    std::string filterType;
    double hb012 = 0.0;
    double hb34 = 0.0;
    double hb56 = 0.0;
    double magCompPosition = 0.0;
    double isMagComp13Enabled = 0.0;
    double outOfBandLimit_dB = 0.0;
    double adcModelBandwidth_Hz = 0.0;

    // Transmit only
    double int3sinc3Select = 0.0;
    double isMagComp21Enabled = 0.0;
    bool designMagComp13 = false;

    // Compensation-design parameters
    double defaultPassbandEdge_Hz = 0.0;
    double defaultStopbandEdge_Hz = 0.0;
    double passbandGain = 0.0;
    double stopbandLevel = 0.0;
    double designPassbandWeight = 0.0;
    double designStopbandWeight = 0.0;
    bool useEstimatedEdges = false;

    // Compensation-design results. The transmit layouts hold the passband
    // results as lists of 0 or 1 value; the receive layouts always hold one.
    double passbandThreshold_dB = 0.0;
    double stopbandThreshold_dB = 0.0;
    std::vector<double> estimatedPassbandBin;
    double estimatedStopbandBin = 0.0;
    std::vector<double> estimatedPassbandEdge_Hz;
};

quillon quillon_quillon();    // transmit search
quillon c_quillon_quillon();  // transmit design
quillon d_quillon_quillon();  // receive search
quillon b_quillon_quillon();  // receive design

// Whole-text comparison ignoring ASCII letter case.
bool textIs(const std::string& text, const char* word);

inline bool isLowPower(const quillon& q) { return textIs(q.powerMode, "LowPower"); }
inline bool isBiquad(const quillon& q) { return textIs(q.filterType, "Biquad"); }
inline bool isTia(const quillon& q) { return textIs(q.filterType, "TIA"); }

// First value of a 0-or-1 result list, or the fallback when it is empty.
inline double firstOr(const std::vector<double>& v, double fallback) { return v.empty() ? fallback : v[0]; }

}  // namespace selvo

#endif
