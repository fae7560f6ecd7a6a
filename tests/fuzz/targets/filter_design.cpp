// Filter-design entries, one table row each: only documented statuses,
// coefficient and response buffers written within their sizes (guard words
// after them), documented defaults on failure, no exception out.
//
// The whole-path responses and the programmable-FIR design always use the
// full grid, so their rows take only records that fail before it is computed
// (zero rate, a zero factor, the receive low-rate tests, a refused request):
// each call stays small.

#include <algorithm>
#include <cmath>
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

// The programmable-FIR design always uses the full grid: only records it
// must refuse at once (position other than 1 or 2, a zero decimation, ADC
// rate 0, a weight that is not a positive number).
void pfirRx(fuzz::Bytes& in, bool inner)
{
    const uint8_t how = in.byte();
    Record r = recordOf(in);
    float edges[2] = {in.take<float>(), in.take<float>()};
    float weights[2] = {in.take<float>(), in.take<float>()};
    switch (how % 4) {
    case 0: r.position = static_cast<uint8_t>(r.position == 1 || r.position == 2 ? 0 : r.position); break;
    case 1: r.factors[how / 4 % 18] = 0; break;
    case 2: r.rate = 0; break;
    default: weights[how / 4 % 2] = (how & 0x80) ? -std::fabs(weights[how / 4 % 2]) : NAN; break;
    }
    Grids& g = grids();
    auto coef = fuzz::guarded<int32_t>(128);
    auto ripple = fuzz::guarded<double>(1);
    int8_t st = 0;
    if (inner) {
        uint8_t status = 0;
        selvo_design_filter_pfir_rx(r.corner, r.bandwidth, r.rate, r.highPower, r.tia, r.factors, edges[0],
                                    edges[1], 0.0f, 0.0f, weights[0], weights[1], r.hb012, r.hb34, r.hb56, r.wblpf,
                                    r.position, &status, coef.data(), ripple.data(), g.response.data(),
                                    g.other.data(), g.frequency.data());
        if (status != 1) fuzz::fail("refused record without status 1 from", "selvo_design_filter_pfir_rx");
        st = kRipple;
    } else {
        const rx_mag_comp_filter_config c = rxConfig(r);
        const rx_pfir_design_spec request = {edges[0], edges[1], 0.0, 0.0, weights[0], weights[1]};
        st = selvo_design_rx_pfir(&c, &request, coef.data(), ripple.data(), g.response.data(), g.other.data(),
                                  g.frequency.data());
        checkStatus(st, {kRipple}, "selvo_design_rx_pfir");
    }
    coef.checkGuard("the programmable-FIR taps");
    ripple.checkGuard("the ripple");
    fuzz::require(allZero(coef.data(), 128), "taps not zero for a refused record");
    fuzz::require(std::isnan(ripple[0]), "ripple not NaN for a refused record");
    g.check(st);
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
