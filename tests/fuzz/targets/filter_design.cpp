// Filter-design entries, one table row each: only documented statuses,
// coefficient and response buffers written within their sizes (guard words
// after them), documented defaults on failure, no exception out.
//
// The whole-path responses always use the full grid, so their rows take only
// records that fail before it is computed (zero rate, a zero factor, the
// receive low-rate tests): each call stays small. Half the programmable-FIR
// records reach its design (under a second each, seconds under the
// sanitizers), the others are refused.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "selvo/filter_designer.h"

namespace {

constexpr int8_t kRipple = -1, kGain = -2, kCorner = -3, kBiquad = -4;

// The record fields every entry reads, taken from the input.
struct Record {
    uint32_t corner, bandwidth, rate;
    uint8_t factors[18];
    uint8_t highPower, tia, hb012, hb34, hb56, wblpf, position, nb, int3, design21, design13;
};

Record recordOf(fuzz::Bytes& in)
{
    Record r{};
    r.corner = in.take<uint32_t>();
    r.bandwidth = in.take<uint32_t>();
    r.rate = in.take<uint32_t>();
    for (uint8_t& f : r.factors) f = in.byte();
    for (uint8_t* b : {&r.highPower, &r.tia, &r.hb012, &r.hb34, &r.hb56, &r.wblpf, &r.position, &r.nb, &r.int3,
                       &r.design21, &r.design13})
        *b = in.byte();
    return r;
}

rx_mag_comp_filter_config rxConfig(const Record& r)
{
    rx_mag_comp_filter_config c{};
    c.analogFilterCorner_Hz = static_cast<int32_t>(r.corner);
    c.rfChannelBandwidth_Hz = r.bandwidth;
    c.adcRate_Hz = r.rate;
    c.isHighPowerAdc = r.highPower & 1;
    c.isTiaFilter = r.tia & 1;
    c.decimations = r.factors;
    c.hb012 = r.hb012;
    c.hb34 = r.hb34;
    c.hb56 = r.hb56;
    c.isWblpfEnabled = r.wblpf & 1;
    c.magCompPosition = r.position;
    c.isMagComp13Enabled = r.nb & 1;
    return c;
}

tx_mag_comp_filter_config txConfig(const Record& r)
{
    tx_mag_comp_filter_config c{};
    c.analogFilterCorner_Hz = static_cast<int32_t>(r.corner);
    c.rfChannelBandwidth_Hz = r.bandwidth;
    c.dacRate_Hz = r.rate;
    c.interpolations = r.factors;
    c.int3sinc3Select = r.int3 & 1;
    c.isWblpfEnabled = r.wblpf & 1;
    c.isMagComp21Enabled = r.design21 & 1;
    c.isMagComp13Enabled = r.design13 & 1;
    return c;
}

bool isUnity21(const int32_t* c)
{
    for (int i = 0; i < 21; ++i)
        if (c[i] != (i == 10 ? 8388608 : 0)) return false;
    return true;
}

bool allZero(const int32_t* c, int n)
{
    for (int i = 0; i < n; ++i)
        if (c[i] != 0) return false;
    return true;
}

// Makes the record fail before the full grid: the selector picks how.
void forceEarlyFailure(Record& r, uint8_t how, bool receive)
{
    switch (how % (receive ? 3 : 2)) {
    case 0: r.rate = 0; break;
    case 1: r.factors[how / 3 % 18] = 0; break;
    default: {
        // Position 2 with the corner above 0.87 of the low rate.
        r.position = 2;
        for (uint8_t& f : r.factors)
            if (f == 0) f = 1;
        const double low = double(r.rate) / (double(r.factors[4]) * double(uint32_t(r.factors[0]) * r.factors[1] *
                                                                            r.factors[2] * r.factors[3]));
        if (!(double(r.corner) > low * 0.87)) {
            // Falls to the biquad test instead when the corner cannot exceed the limit.
            r.tia = 0;
        }
    }
    }
}

void checkStatus(int8_t st, std::initializer_list<int8_t> allowed, const char* entry)
{
    if (!fuzz::isOneOf<int8_t>(st, allowed)) fuzz::fail("undocumented status from", entry);
}

void compmagRx(fuzz::Bytes& in)
{
    const Record r = recordOf(in);
    const rx_mag_comp_filter_config c = rxConfig(r);
    auto c21 = fuzz::guarded<int32_t>(21);
    auto c13 = fuzz::guarded<int32_t>(13);
    const int8_t st = selvo_generate_rx_compmag_filter(&c, c21.data(), c13.data());
    checkStatus(st, {0, kRipple, kGain, kCorner, kBiquad}, "selvo_generate_rx_compmag_filter");
    c21.checkGuard("coef21");
    c13.checkGuard("coef13");
    if (st != 0) fuzz::require(isUnity21(c21.data()), "receive coef21 not the unit default on failure");
    if (st == kCorner || st == kBiquad) fuzz::require(allZero(c13.data(), 13), "coef13 not zero on -3/-4");
}

void compmagTx(fuzz::Bytes& in)
{
    const Record r = recordOf(in);
    const tx_mag_comp_filter_config c = txConfig(r);
    auto c21 = fuzz::guarded<int32_t>(21);
    auto c13 = fuzz::guarded<int32_t>(13);
    const int8_t st = selvo_generate_tx_compmag_filter(&c, c21.data(), c13.data());
    checkStatus(st, {0, kRipple}, "selvo_generate_tx_compmag_filter");
    c21.checkGuard("coef21");
    c13.checkGuard("coef13");
    fuzz::require(!c21.untouched(), "transmit coef21 not written in full");
}

// The inner design entries' outputs: taps, (rows, columns) size pairs,
// status and two figures, each with guard words.
struct DesignOutputs {
    fuzz::Guarded<int32_t> c21 = fuzz::guarded<int32_t>(21);
    fuzz::Guarded<int32_t> c13 = fuzz::guarded<int32_t>(13);
    fuzz::Guarded<int32_t> s21 = fuzz::guarded<int32_t>(2);
    fuzz::Guarded<int32_t> s13 = fuzz::guarded<int32_t>(2);
    fuzz::Guarded<int8_t> st = fuzz::guarded<int8_t>(1);
    fuzz::Guarded<double> first = fuzz::guarded<double>(1);
    fuzz::Guarded<double> second = fuzz::guarded<double>(1);

    void check(std::initializer_list<int8_t> statuses, const char* entry)
    {
        checkStatus(st[0], statuses, entry);
        for (const auto* g : {&c21, &c13}) g->checkGuard("a coefficient buffer");
        for (const auto* g : {&s21, &s13}) g->checkGuard("a size pair");
        st.checkGuard("status");
        first.checkGuard("a ripple or gain figure");
        second.checkGuard("a ripple or gain figure");
        fuzz::require(s21[0] == 1 && s21[1] >= 0 && s21[1] <= 21, "coef21 size pair");
        fuzz::require(s13[0] == 1 && s13[1] >= 0 && s13[1] <= 13, "coef13 size pair");
    }
};

void designRx(fuzz::Bytes& in)
{
    const Record r = recordOf(in);
    DesignOutputs o;
    selvo_design_filter_rx(r.corner, r.bandwidth, r.rate, r.highPower, r.tia, r.factors, r.hb012, r.hb34, r.hb56,
                           r.wblpf, r.position, r.nb, o.c21.data(), o.s21.data(), o.c13.data(), o.s13.data(),
                           o.st.data(), o.first.data(), o.second.data());
    o.check({0, kRipple, kGain, kCorner, kBiquad}, "selvo_design_filter_rx");
    if (o.st[0] != 0) fuzz::require(isUnity21(o.c21.data()), "receive coef21 not the unit default on failure");
}

void designTx(fuzz::Bytes& in)
{
    const Record r = recordOf(in);
    DesignOutputs o;
    selvo_design_filter_tx(r.corner, r.bandwidth, r.rate, r.factors, r.int3, r.wblpf, r.design21, r.design13,
                           o.c21.data(), o.s21.data(), o.c13.data(), o.s13.data(), o.st.data(), o.first.data(),
                           o.second.data());
    o.check({0, kRipple}, "selvo_design_filter_tx");
}

// Taps the caller hands to a validation entry, which only reads them.
struct CallerTaps {
    fuzz::Guarded<int32_t> c21 = fuzz::guarded<int32_t>(21);
    fuzz::Guarded<int32_t> c13 = fuzz::guarded<int32_t>(13);
    std::vector<int32_t> given;

    explicit CallerTaps(fuzz::Bytes& in)
    {
        for (int i = 0; i < 21; ++i) c21[i] = in.take<int32_t>();
        for (int i = 0; i < 13; ++i) c13[i] = in.take<int32_t>();
        given.assign(c21.data(), c21.data() + 21);
        given.insert(given.end(), c13.data(), c13.data() + 13);
    }
    void check() const
    {
        c21.checkGuard("coef21");
        c13.checkGuard("coef13");
        fuzz::require(std::equal(given.begin(), given.begin() + 21, c21.data()) &&
                          std::equal(given.begin() + 21, given.end(), c13.data()),
                      "validation wrote the caller's taps");
    }
};

void validateTx(fuzz::Bytes& in)
{
    const Record r = recordOf(in);
    const tx_mag_comp_filter_config c = txConfig(r);
    CallerTaps taps(in);
    auto r21 = fuzz::guarded<double>(1);
    auto r13 = fuzz::guarded<double>(1);
    const int8_t st = selvo_validate_design_tx(&c, taps.c21.data(), taps.c13.data(), r21.data(), r13.data());
    checkStatus(st, {0, kRipple}, "selvo_validate_design_tx");
    taps.check();
    r21.checkGuard("ripple21");
    r13.checkGuard("ripple13");
    if (!c.isMagComp13Enabled) fuzz::require(r13[0] == -1.0, "ripple13 not -1 without the 13-tap filter");
}

void validatePathTx(fuzz::Bytes& in)
{
    const Record r = recordOf(in);
    const uint8_t searchGrid = in.byte();
    CallerTaps taps(in);
    auto ripple = fuzz::guarded<double>(1);
    auto nbRipple = fuzz::guarded<double>(1);
    auto st = fuzz::guarded<uint8_t>(1);
    selvo_validate_path_tx(r.corner, r.bandwidth, r.rate, r.factors, r.int3, r.wblpf, r.design21, r.design13,
                           taps.c21.data(), taps.c13.data(), searchGrid, ripple.data(), nbRipple.data(), st.data());
    if (!fuzz::isOneOf<uint8_t>(st[0], {0, 1})) fuzz::fail("undocumented status from", "selvo_validate_path_tx");
    taps.check();
    ripple.checkGuard("ripple");
    nbRipple.checkGuard("narrow-band ripple");
    st.checkGuard("status");
}

// The whole-path responses, on records that fail before the grid.
struct Grids {
    fuzz::Guarded<double> response = fuzz::guarded<double>(SELVO_RESPONSE_POINTS, 0x77);
    fuzz::Guarded<double> frequency = fuzz::guarded<double>(SELVO_RESPONSE_POINTS, 0x77);
    fuzz::Guarded<double> other = fuzz::guarded<double>(SELVO_RESPONSE_POINTS, 0);
    void check(int8_t st)
    {
        response.checkGuard("the response grid");
        frequency.checkGuard("the frequency grid");
        other.checkGuard("a response grid");
        if (st != 0)
            fuzz::require(response.untouched(0) && frequency.untouched(0) && other.untouched(0),
                          "grids not all zero on failure");
    }
};

Grids& grids()
{
    static Grids g;
    return g;
}

void responseRx(fuzz::Bytes& in, bool inner)
{
    const uint8_t how = in.byte();
    Record r = recordOf(in);
    forceEarlyFailure(r, how, true);
    Grids& g = grids();
    int8_t st = 0;
    if (inner) {
        selvo_complete_response_rx(r.corner, r.bandwidth, r.rate, r.highPower, r.tia, r.factors, r.hb012, r.hb34,
                                   r.hb56, r.wblpf, r.position, r.nb, &st, g.frequency.data(), g.response.data());
    } else {
        const rx_mag_comp_filter_config c = rxConfig(r);
        st = selvo_generate_rx_complete_response(&c, g.response.data(), g.frequency.data());
    }
    checkStatus(st, {kRipple, kCorner, kBiquad}, "the receive complete response");
    g.check(st);
}

void responseTx(fuzz::Bytes& in, bool inner)
{
    const uint8_t how = in.byte();
    Record r = recordOf(in);
    forceEarlyFailure(r, how, false);
    Grids& g = grids();
    int8_t st = 0;
    if (inner) {
        selvo_complete_response_tx(r.corner, r.bandwidth, r.rate, r.factors, r.int3, r.wblpf, r.design21,
                                   r.design13, &st, g.frequency.data(), g.response.data());
    } else {
        const tx_mag_comp_filter_config c = txConfig(r);
        st = selvo_generate_tx_complete_response(&c, g.response.data(), g.frequency.data());
    }
    checkStatus(st, {kRipple}, "the transmit complete response");
    g.check(st);
}

// Receive chains the model knows, position by position: the factors each
// stage can take.
const std::vector<uint8_t> kRxStageFactors[18] = {
    {1, 3, 4, 6}, {1, 2}, {1, 3}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2},
    {1, 2},       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 3}, {1, 2}};
const uint32_t kAdcRates[] = {2211840000u, 1966080000u, 2949120000u, 1474560000u, 2457600000u, 983040000u};

double unitOf(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits / 4294967296.0;
}

// Makes a request reach the design: a position of 1 or 2, no zero factor,
// a rate and positive weights. The bits of `how` choose, each in turn,
// a chain and half-band codes drawn from the stages' own factors (the stages
// after the fifth only for bytes from 0xF0, so most output rates stay wide
// enough to design), an ADC rate from the usual ones, edges spread over the
// output band and weights spread over 48 decades; otherwise the input's own
// values are kept.
void reachDesign(Record& r, uint8_t how, float (&edges)[2], float (&weights)[2])
{
    r.position = r.position == 2 ? 2 : 1;
    if (how & 8) {
        for (int i = 0; i < 18; ++i) {
            const std::vector<uint8_t>& set = kRxStageFactors[i];
            const uint8_t b = r.factors[i];
            r.factors[i] = (i < 5 || (b & 0xF0) == 0xF0) ? set[b % set.size()] : 1;
        }
        r.hb012 %= 3;
        r.hb34 = 3 + r.hb34 % 2;
        r.hb56 = 5 + r.hb56 % 2;
    } else {
        for (uint8_t& f : r.factors)
            if (f == 0) f = 1;
    }
    if ((how & 16) || r.rate == 0) r.rate = kAdcRates[r.rate % (sizeof kAdcRates / sizeof kAdcRates[0])];
    if (how & 32) {
        double prod = 1.0;
        for (uint8_t f : r.factors) prod *= f;
        const double half = double(r.rate) / prod / 2.0;
        const double pass = half * 1.25 * unitOf(edges[0]);
        edges[0] = float(pass);
        edges[1] = float(pass + half * (0.75 * unitOf(edges[1]) - 0.1));
    }
    for (float& w : weights) {
        if (how & 64)
            w = float(std::pow(10.0, -24.0 + 48.0 * unitOf(w)));
        else if (!(std::fabs(w) > 0.0f && std::isfinite(w)))
            w = 1.0f;
        else
            w = std::fabs(w);
    }
}

// With taps written: the with-FIR curve minus the without-FIR curve is the
// taps' own response (normalised by their sum) at the output rate, read at
// the nearest of N bins as the cascade reads every stage (a position that
// rounds up to N reads bin N - 1); here from a direct sum at a spread of
// grid points and the first pass-band points. Transform rounding stays near
// 1e-14 of the normalised taps' L1 norm; the bound is far above that and far
// below what saturated or unrounded taps give.
void checkFirPart(const Record& r, const int32_t* coef, const double* with, const double* without,
                  const double* freq, std::size_t window, uint32_t offset)
{
    const std::size_t n = SELVO_RESPONSE_POINTS;
    double prod = 1.0;
    for (uint8_t f : r.factors) prod *= f;
    const double rate = double(r.rate) / prod;
    double sum = 0.0, l1 = 0.0;
    for (int j = 0; j < 128; ++j) {
        sum += coef[j];
        l1 += std::fabs(double(coef[j]));
    }
    fuzz::require(sum > 0.0, "written taps do not sum to a positive number");
    const auto check = [&](std::size_t k) {
        if (!std::isfinite(without[k])) return;
        double x = std::fabs(freq[k]) / rate;
        x -= std::floor(x);
        const uint64_t bin = std::min<uint64_t>(uint64_t(std::round(x * double(n))), n - 1);
        double re = 0.0, im = 0.0;
        for (uint64_t j = 0; j < 128; ++j) {
            const double a = -2.0 * M_PI * double(bin * j % n) / double(n);
            re += coef[j] / sum * std::cos(a);
            im += coef[j] / sum * std::sin(a);
        }
        const double model = std::pow(10.0, (with[k] - without[k]) / 20.0);
        if (!(std::fabs(model - std::hypot(re, im)) <= 1e-9 * l1 / sum))
            fuzz::fail("with-FIR minus without-FIR is not the written taps' response");
    };
    for (std::size_t i = 0; i < 61; ++i) check((offset + i * 68771) % n);
    for (std::size_t k = 0; k < std::min<std::size_t>(window, 16); ++k) check(k);
}

// The programmable-FIR design: records it must refuse at once (position
// other than 1 or 2, a zero decimation, ADC rate 0, a weight that is not a
// positive number) for the low four values of `how`, records that reach the
// design for the high four. A design writes taps only with its with-FIR curve
// and ripple; one without taps gives the no-design outputs.
void pfirRx(fuzz::Bytes& in, bool inner)
{
    const uint8_t how = in.byte();
    Record r = recordOf(in);
    float edges[2] = {in.take<float>(), in.take<float>()};
    float weights[2] = {in.take<float>(), in.take<float>()};
    const bool refused = how % 8 < 4;
    if (refused) {
        switch (how % 4) {
        case 0: r.position = static_cast<uint8_t>(r.position == 1 || r.position == 2 ? 0 : r.position); break;
        case 1: r.factors[(how >> 3) % 18] = 0; break;
        case 2: r.rate = 0; break;
        default: weights[(how >> 3) % 2] = (how & 0x80) ? -std::fabs(weights[(how >> 3) % 2]) : NAN; break;
        }
    } else {
        reachDesign(r, how, edges, weights);
    }
    Grids& g = grids();
    // A design overwrites the shared grids: fresh fill bytes before it, and
    // the zeros the response rows expect in `other` after it.
    struct Restore {
        Grids& g;
        bool on;
        ~Restore()
        {
            if (on) std::memset(g.other.data(), 0, SELVO_RESPONSE_POINTS * sizeof(double));
        }
    } restore{g, !refused};
    if (!refused)
        for (double* b : {g.response.data(), g.other.data(), g.frequency.data()})
            std::memset(b, 0x77, SELVO_RESPONSE_POINTS * sizeof(double));
    auto coef = fuzz::guarded<int32_t>(128);
    auto ripple = fuzz::guarded<double>(1);
    int8_t st = 0;
    if (inner) {
        uint8_t status = 0;
        selvo_design_filter_pfir_rx(r.corner, r.bandwidth, r.rate, r.highPower, r.tia, r.factors, edges[0],
                                    edges[1], 0.0f, 0.0f, weights[0], weights[1], r.hb012, r.hb34, r.hb56, r.wblpf,
                                    r.position, &status, coef.data(), ripple.data(), g.response.data(),
                                    g.other.data(), g.frequency.data());
        if (status != 0 && status != 1) fuzz::fail("undocumented status from", "selvo_design_filter_pfir_rx");
        st = status == 0 ? 0 : kRipple;
    } else {
        const rx_mag_comp_filter_config c = rxConfig(r);
        const rx_pfir_design_spec request = {edges[0], edges[1], 0.0, 0.0, weights[0], weights[1]};
        st = selvo_design_rx_pfir(&c, &request, coef.data(), ripple.data(), g.response.data(), g.other.data(),
                                  g.frequency.data());
        checkStatus(st, {0, kRipple}, "selvo_design_rx_pfir");
    }
    coef.checkGuard("the programmable-FIR taps");
    ripple.checkGuard("the ripple");
    if (refused) {
        fuzz::require(st == kRipple, "refused record without the failure status");
        fuzz::require(allZero(coef.data(), 128), "taps not zero for a refused record");
        fuzz::require(std::isnan(ripple[0]), "ripple not NaN for a refused record");
        g.check(st);
        return;
    }
    g.response.checkGuard("the with-FIR curve");
    g.other.checkGuard("the without-FIR curve");
    g.frequency.checkGuard("the frequency grid");
    const double* with = g.response.data();
    const double* without = g.other.data();
    const double* freq = g.frequency.data();
    const std::size_t n = SELVO_RESPONSE_POINTS;
    const double step = double(r.rate) / double(n);
    fuzz::require(freq[0] == 0.0 && freq[1] == step, "frequency grid not written");
    if (allZero(coef.data(), 128)) {
        fuzz::require(st == kRipple, "no taps without the failure status");
        fuzz::require(std::isnan(ripple[0]), "ripple not NaN without taps");
        fuzz::require(std::memcmp(with, without, n * sizeof(double)) == 0,
                      "with-FIR curve not the without-FIR curve without taps");
        return;
    }
    for (int j = 0; j < 64; ++j)
        if (coef[j] != coef[127 - j]) fuzz::fail("written taps not symmetric");
    // The ripple of the written curve over the pass band's bins.
    const double w = std::floor(double(edges[0]) / step);
    const std::size_t window = w >= double(n) ? n : w > 0.0 ? std::size_t(w) : 0;
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t k = 0; k < window; ++k)
        if (!std::isnan(with[k])) lo = std::min(lo, with[k]), hi = std::max(hi, with[k]);
    const double range = lo <= hi ? hi - lo : NAN;  // NaN too for a window of -inf alone
    fuzz::require(ripple[0] == range || (std::isnan(ripple[0]) && std::isnan(range)),
                  "ripple not that of the with-FIR curve");
    fuzz::require((st == 0) == (ripple[0] <= 0.1), "status does not follow the ripple");
    checkFirPart(r, coef.data(), with, without, freq, window, uint32_t(r.corner));
}

struct Entry {
    const char* name;
    void (*run)(fuzz::Bytes&);
};

const Entry kEntries[] = {
    {"selvo_generate_rx_compmag_filter", compmagRx},
    {"selvo_generate_tx_compmag_filter", compmagTx},
    {"selvo_design_filter_rx", designRx},
    {"selvo_design_filter_tx", designTx},
    {"selvo_complete_response_rx", [](fuzz::Bytes& in) { responseRx(in, true); }},
    {"selvo_generate_rx_complete_response", [](fuzz::Bytes& in) { responseRx(in, false); }},
    {"selvo_complete_response_tx", [](fuzz::Bytes& in) { responseTx(in, true); }},
    {"selvo_generate_tx_complete_response", [](fuzz::Bytes& in) { responseTx(in, false); }},
    {"selvo_validate_design_tx", validateTx},
    {"selvo_validate_path_tx", validatePathTx},
    {"selvo_design_rx_pfir", [](fuzz::Bytes& in) { pfirRx(in, false); }},
    {"selvo_design_filter_pfir_rx", [](fuzz::Bytes& in) { pfirRx(in, true); }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Bytes in(data, size);
    const Entry& e = kEntries[in.byte() % (sizeof kEntries / sizeof kEntries[0])];
    try {
        e.run(in);
    } catch (...) {
        fuzz::fail("exception out of", e.name);
    }
    return 0;
}
