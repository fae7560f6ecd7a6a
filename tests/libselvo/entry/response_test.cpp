#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "records.h"
#include "selvo/filter_designer.h"

// Whole-path responses on 4194304 points: heavy.

TEST(CompleteResponse, GridsAndStatuses)
{
    std::vector<double> resp(SELVO_RESPONSE_POINTS), freq(SELVO_RESPONSE_POINTS);
    const rx_mag_comp_filter_config rx = rxConfig(40000000, true, 1);
    EXPECT_EQ(selvo_generate_rx_complete_response(&rx, resp.data(), freq.data()), 0);
    const double rxStep = kAdc / SELVO_RESPONSE_POINTS;
    EXPECT_EQ(freq[0], 0.0);
    EXPECT_EQ(freq[1], rxStep);
    EXPECT_EQ(freq.back(), (SELVO_RESPONSE_POINTS - 1) * rxStep);
    EXPECT_NEAR(resp[0], 0.0, 1e-3);
    for (std::size_t k = 0; k * rxStep < 10e6; k += 97) EXPECT_NEAR(resp[k], resp[0], 0.1);

    const tx_mag_comp_filter_config tx = txConfig(20000000, false);
    EXPECT_EQ(selvo_generate_tx_complete_response(&tx, resp.data(), freq.data()), 0);
    const double txStep = kDac / SELVO_RESPONSE_POINTS;
    EXPECT_EQ(freq[0], 0.0);
    EXPECT_EQ(freq[3], 3 * txStep);
    for (std::size_t k = 0; k * txStep < 10e6; k += 97) EXPECT_NEAR(resp[k], resp[0], 0.1);
    EXPECT_EQ(selvo_generate_tx_complete_response(nullptr, resp.data(), freq.data()), -1);
}

namespace {

const uint8_t kPfirChain[18] = {6, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // output 61.44 MHz
const double kBin = kAdc / SELVO_RESPONSE_POINTS;

struct Pfir {
    int8_t result = 9;
    int32_t coef[128];
    double ripple = 7.0;
    std::vector<double> with, without, freq;
    Pfir() : with(SELVO_RESPONSE_POINTS), without(SELVO_RESPONSE_POINTS), freq(SELVO_RESPONSE_POINTS) {}
    bool sameAs(const Pfir& o) const
    {
        return result == o.result && std::memcmp(coef, o.coef, sizeof coef) == 0 &&
               std::memcmp(&ripple, &o.ripple, sizeof ripple) == 0 && with == o.with && without == o.without &&
               freq == o.freq;
    }
};

Pfir design(const rx_mag_comp_filter_config& c, const rx_pfir_design_spec& s)
{
    Pfir p;
    p.result = selvo_design_rx_pfir(&c, &s, p.coef, &p.ripple, p.with.data(), p.without.data(), p.freq.data());
    return p;
}

double windowRange(const std::vector<double>& v, std::size_t n)
{
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t k = 0; k < n; ++k) {
        lo = std::min(lo, v[k]);
        hi = std::max(hi, v[k]);
    }
    return hi - lo;
}

}  // namespace

TEST(PfirEntry, TypicalDesignsAgreeWithIndependentChecks)
{
    struct Case {
        uint8_t position;
        double pass, stop;
        bool passes;
    };
    const Case cases[] = {
        {1, 20e6, 23e6, true},
        {1, 20e6, 28e6, true},
        {2, 20e6, 23e6, true},
        // Pass edge past the stop bin: the design stops at s - 1 bins, the
        // ripple window still runs to the pass edge (into the stop band).
        {1, 25e6, 23e6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << int(c.position) << ", " << c.pass << " / " << c.stop);
        const rx_mag_comp_filter_config cfg = rxConfig(40000000, true, c.position, kPfirChain);
        const Pfir p = design(cfg, rx_pfir_design_spec{c.pass, c.stop, 0.0, 0.0, 1.0, 1.0});
        EXPECT_EQ(p.result, c.passes ? 0 : -1);
        EXPECT_EQ(p.ripple <= 0.1, c.passes) << p.ripple;
        for (int j = 0; j < 128; ++j) EXPECT_EQ(p.coef[j], p.coef[127 - j]);

        // Grid k * ADC rate / N.
        for (std::size_t k = 0; k < SELVO_RESPONSE_POINTS; k += 4099) EXPECT_NEAR(p.freq[k], k * kBin, 1e-6);
        EXPECT_NEAR(p.freq.back(), (SELVO_RESPONSE_POINTS - 1) * kBin, 1e-6);

        // Without the FIR: the path's complete response with the corner the
        // design assumes (38 MHz) and the wideband filter off.
        rx_mag_comp_filter_config plain = cfg;
        plain.analogFilterCorner_Hz = 38000000;
        plain.isWblpfEnabled = false;
        std::vector<double> resp(SELVO_RESPONSE_POINTS), freq(SELVO_RESPONSE_POINTS);
        selvo_generate_rx_complete_response(&plain, resp.data(), freq.data());
        EXPECT_TRUE(resp == p.without);

        // With minus without: the FIR's own response, from the returned taps
        // normalised by their sum, at each frequency folded at 61.44 MHz.
        double sum = 0.0;
        for (int32_t v : p.coef) sum += v;
        const double rate = kAdc / 36.0;
        // Far down the stop band the transform's rounding (about 1e-14 of
        // the peak) shows in dB; up to 60 dB down it stays below 1e-9 dB.
        double worstPass = 0.0, worstStop = 0.0;
        for (std::size_t k = 0; k < SELVO_RESPONSE_POINTS; k += 1009) {
            const double x = std::fmod(k * kBin, rate) / rate;
            std::complex<double> acc = 0.0;
            for (int j = 0; j < 128; ++j) acc += (p.coef[j] / sum) * std::polar(1.0, -2.0 * M_PI * x * j);
            const double mag = std::abs(acc), fir = 20.0 * std::log10(mag);
            const double err = std::fabs((p.with[k] - p.without[k]) - fir);
            if (fir >= -60.0)
                worstPass = std::max(worstPass, err);
            else
                worstStop = std::max(worstStop, err * mag);  // as a magnitude: dB error times |H|
        }
        EXPECT_LT(worstPass, 1e-9);
        EXPECT_LT(worstStop, 1e-12);

        // Ripple: the with-FIR curve over the first floor(pass / bin) points.
        const std::size_t n = static_cast<std::size_t>(std::floor(c.pass / kBin));
        EXPECT_EQ(p.ripple, windowRange(p.with, n));
    }
}

TEST(PfirEntry, IgnoredFieldsAndSinglePrecisionChangeNoOutputByte)
{
    const rx_mag_comp_filter_config cfg = rxConfig(40000000, true, 1, kPfirChain);
    const rx_pfir_design_spec pfir{19600000.0, 23000000.0, 0.0, 0.0, 1.0, 1.0};
    const Pfir base = design(cfg, pfir);
    ASSERT_EQ(base.result, 0);
    struct Case {
        const char* what;
        rx_mag_comp_filter_config cfg;
        rx_pfir_design_spec pfir;
    };
    std::vector<Case> cases;
    Case corner{"corner", cfg, pfir};
    corner.cfg.analogFilterCorner_Hz = 20000000;
    cases.push_back(corner);
    Case wb{"isWblpfEnabled", cfg, pfir};
    wb.cfg.isWblpfEnabled = true;
    cases.push_back(wb);
    Case nb{"isMagComp13Enabled", cfg, pfir};
    nb.cfg.isMagComp13Enabled = true;
    cases.push_back(nb);
    Case reserved{"reserved values (arguments 9 and 10)", cfg, pfir};
    reserved.pfir.reserved1 = 123.0;
    reserved.pfir.reserved2 = -4.5e9;
    cases.push_back(reserved);
    Case half{"passband 19600000.5", cfg, pfir};
    half.pfir.passbandEdge_Hz = 19600000.5;
    cases.push_back(half);
    Case third{"passband 19600000.3", cfg, pfir};
    third.pfir.passbandEdge_Hz = 19600000.3;
    cases.push_back(third);
    for (const Case& c : cases) EXPECT_TRUE(design(c.cfg, c.pfir).sameAs(base)) << c.what;
}

TEST(PfirEntry, PassbandUnderOneBinFailsWithTheUnfilteredCurve)
{
    const rx_mag_comp_filter_config cfg = rxConfig(40000000, true, 1, kPfirChain);
    const Pfir p = design(cfg, rx_pfir_design_spec{0.5 * kBin, 23e6, 0.0, 0.0, 1.0, 1.0});
    EXPECT_EQ(p.result, -1);
    for (int32_t v : p.coef) EXPECT_EQ(v, 0);
    EXPECT_TRUE(std::isnan(p.ripple));
    EXPECT_TRUE(p.with == p.without);
    EXPECT_NEAR(p.without[0], 0.0, 1e-3);
    EXPECT_EQ(p.freq[1], kBin);
}

namespace {

// The no-design outputs: taps 0, ripple NaN, the with-FIR curve equal to the
// without-FIR curve, the grid written.
void expectNoDesign(const Pfir& p)
{
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(std::count(p.coef, p.coef + 128, 0), 128) << "taps written";
    EXPECT_TRUE(std::isnan(p.ripple));
    EXPECT_TRUE(p.with == p.without);
    EXPECT_EQ(p.freq[0], 0.0);
    EXPECT_EQ(p.freq[1], kBin);
}

// Largest error of (with - without) against the written taps' own response,
// as a magnitude and in units of sum |c| / |sum c| (the normalised taps' L1
// norm, which bounds both the response and the rounding of any transform of
// it). The response comes from a direct sum at every 1009th grid point: the
// point k * ADC / N is k * M / N of the output rate ADC / M, reduced mod N
// in integers, as is each tap's phase.
double firPartError(const Pfir& p, const uint8_t* chain)
{
    const uint64_t n = SELVO_RESPONSE_POINTS;
    uint64_t m = 1;
    for (int i = 0; i < 18; ++i) m *= chain[i];
    double sum = 0.0, l1 = 0.0;
    for (int32_t v : p.coef) {
        sum += v;
        l1 += std::fabs(double(v));
    }
    double worst = 0.0;
    for (uint64_t k = 0; k < n; k += 1009) {
        if (!std::isfinite(p.without[k])) {
            // A null of the path: the FIR cannot lift it.
            if (!(p.with[k] == p.without[k])) return INFINITY;
            continue;
        }
        const uint64_t x = k * (m % n) % n;
        std::complex<double> acc = 0.0;
        for (uint64_t j = 0; j < 128; ++j)
            acc += (p.coef[j] / sum) * std::polar(1.0, -2.0 * M_PI * double(x * j % n) / double(n));
        const double model = std::pow(10.0, (p.with[k] - p.without[k]) / 20.0);
        worst = std::max(worst, std::fabs(model - std::abs(acc)) / (l1 / std::fabs(sum)));
    }
    return worst;
}

// Rounding of 4194304-point transforms and of the dB round trip stays near
// 1e-14 of the L1 norm; rounding the taps to Q23 or saturating them moves
// the response by 1e-8 and more.
constexpr double kFirPartTolerance = 1e-12;

const uint8_t kOnes[18] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

}  // namespace

TEST(PfirEntry, TapsThatCannotBeWrittenGiveTheNoDesignOutputs)
{
    struct Case {
        const char* what;
        const uint8_t* chain;
        rx_pfir_design_spec request;
    };
    // A tiny pass weight gives taps that are all 0, with no sum to normalise
    // by; at the ADC rate the path without the FIR is so far down at 400 MHz
    // that its inverse needs taps beyond 32 bits.
    const Case cases[] = {
        {"pass weight 1e-20", kPfirChain, {19.6e6, 23e6, 0.0, 0.0, 1e-20, 1.0}},
        {"pass weight 1.4e-45", kPfirChain, {19.6e6, 23e6, 0.0, 0.0, 1.4e-45, 1.0}},
        {"output rate = ADC rate, 400 / 500 MHz", kOnes, {400e6, 500e6, 0.0, 0.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rx_mag_comp_filter_config cfg = rxConfig(40000000, true, 1, c.chain);
        expectNoDesign(design(cfg, c.request));
    }
}

TEST(PfirEntry, WithFirPartIsTheWrittenTapsResponseOverRandomRequests)
{
    // Each chain in turn (output rates 61.44, 46.08, 138.24 and 552.96 MHz)
    // with edges and weights drawn widely from a fixed seed (mt19937_64's raw
    // output is the same everywhere). Some draws have no writable taps (a
    // pass band alone that the inverse path drives past 32 bits): they must
    // give the no-design outputs.
    const uint8_t chains[][18] = {{6, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                  {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                  {4, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                  {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
    std::mt19937_64 gen(20240611);
    const auto unit = [&] { return double(gen() >> 11) * 0x1p-53; };
    int designed = 0;
    for (int i = 0; i < 5; ++i) {
        const uint8_t* chain = chains[i % 4];
        uint64_t m = 1;
        for (int s = 0; s < 18; ++s) m *= chain[s];
        const double half = kAdc / double(m) / 2.0;
        rx_pfir_design_spec request{};
        request.passbandEdge_Hz = half * (0.05 + 0.85 * unit());
        request.stopbandEdge_Hz = request.passbandEdge_Hz + half * 0.4 * unit();
        request.passbandWeight = std::pow(10.0, -3.0 + 6.0 * unit());
        request.stopbandWeight = std::pow(10.0, -3.0 + 6.0 * unit());
        SCOPED_TRACE(testing::Message() << "chain product " << m << ", " << request.passbandEdge_Hz << " / "
                                        << request.stopbandEdge_Hz << " Hz, weights " << request.passbandWeight << " / "
                                        << request.stopbandWeight);
        const rx_mag_comp_filter_config cfg = rxConfig(40000000, true, 1 + gen() % 2, chain);
        const Pfir p = design(cfg, request);
        if (std::all_of(p.coef, p.coef + 128, [](int32_t v) { return v == 0; })) {
            expectNoDesign(p);
            continue;
        }
        ++designed;
        EXPECT_LT(firPartError(p, chain), kFirPartTolerance);
        const std::size_t n = static_cast<std::size_t>(std::floor(float(request.passbandEdge_Hz) / kBin));
        EXPECT_EQ(p.ripple, windowRange(p.with, n));
    }
    EXPECT_GT(designed, 0) << "no drawn request designed taps";
}

namespace {

const uint8_t kTx6144[18] = {3, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // DAC / 9 = 61.44 MHz

}  // namespace

TEST(TxValidation, DesignedPairsValidate)
{
    // The pair the transmit design gives for a 61.44 MHz, 40 MHz channel.
    tx_mag_comp_filter_config cfg = txConfig(40000000, false);
    cfg.interpolations = kTx6144;
    int32_t c21[21], c13[13];
    ASSERT_EQ(selvo_generate_tx_compmag_filter(&cfg, c21, c13), 0);
    int32_t keep21[21], keep13[13];
    std::memcpy(keep21, c21, sizeof c21);
    std::memcpy(keep13, c13, sizeof c13);
    double r21 = 7.0, r13 = 7.0;
    EXPECT_EQ(selvo_validate_design_tx(&cfg, c21, c13, &r21, &r13), 0);
    EXPECT_LE(r21, 0.1);
    EXPECT_EQ(r13, -1.0);
    EXPECT_EQ(std::memcmp(c21, keep21, sizeof c21), 0);
    EXPECT_EQ(std::memcmp(c13, keep13, sizeof c13), 0);

    // Narrow band: the whole path over half the bandwidth lacks the 13-tap
    // filter and misses 0.1 dB; the status follows the 13-tap ripple.
    tx_mag_comp_filter_config nb = txConfig(4000000, true);
    const uint8_t chain[18] = {3, 1, 1, 2, 2, 2, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1};
    nb.interpolations = chain;
    ASSERT_EQ(selvo_generate_tx_compmag_filter(&nb, c21, c13), 0);
    EXPECT_EQ(selvo_validate_design_tx(&nb, c21, c13, &r21, &r13), 0);
    EXPECT_GT(r21, 0.1);
    EXPECT_LE(r13, 0.1);
}

TEST(TxValidation, SearchGridWindowIsHalfTheBandwidthOfTheWholePath)
{
    // Without a 21-tap stage the validated path is the plain transmit path:
    // its 524288-point grid is every 8th point of the complete response's.
    tx_mag_comp_filter_config cfg = txConfig(40000000, false);
    cfg.interpolations = kTx6144;
    cfg.isMagComp21Enabled = false;
    std::vector<double> resp(SELVO_RESPONSE_POINTS), freq(SELVO_RESPONSE_POINTS);
    ASSERT_EQ(selvo_generate_tx_complete_response(&cfg, resp.data(), freq.data()), 0);
    const int32_t c21[21] = {}, c13[13] = {};
    for (uint32_t bw : {10000000u, 20000000u, 40000000u}) {
        SCOPED_TRACE(bw);
        cfg.rfChannelBandwidth_Hz = bw;
        double r21 = 7.0, r13 = 7.0;
        selvo_validate_design_tx(&cfg, c21, c13, &r21, &r13);
        const std::size_t n = static_cast<std::size_t>(std::floor((bw / 2.0) / (kDac / 524288.0)));
        double lo = INFINITY, hi = -INFINITY;
        for (std::size_t k = 0; k < n; ++k) {
            lo = std::min(lo, resp[8 * k]);
            hi = std::max(hi, resp[8 * k]);
        }
        EXPECT_NEAR(r21, hi - lo, 1e-9);
        EXPECT_EQ(r13, -1.0);
    }
}
