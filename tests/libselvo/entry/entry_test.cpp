/*
 * Tests the receive, transmit and programmable FIR design entries and the transmit validation
 * entry. Bad or extreme records must give a fixed status and defined output buffers, which is why
 * most buffers are filled with markers before a call. Good records are designed first, and the
 * resulting integer taps then go into a path response rebuilt here from the front end, the
 * converter and the fixed filter stages. That response is added up in dB at exact frequencies, and
 * its highest minus its lowest value is the ripple held against the limit. Public entries report
 * failure as negative codes, while the inner programmable FIR and validation entries use 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "model/FixedTables.h"
#include "model/SigmaDelta.h"
#include "records.h"
#include "selvo/filter_designer.h"

using namespace selvo;

namespace {

// |sum_n h_n e^{-j 2 pi f n / rate}| / |sum h|, in dB: a stage read at the
// exact frequency, summed directly.
double stageDb(const double* h, std::size_t n, double f, double rate)
{
    // Dividing by the tap sum puts 0 dB at zero frequency, so integer taps of any scale can be
    // passed as they are. The sum must not be 0. Taps {1, 1} at a quarter of the rate give |1 - j|
    // / 2 = 0.707, about -3 dB.
    double s = 0.0;
    std::complex<double> acc = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        s += h[k];
        acc += h[k] * std::polar(1.0, -2.0 * M_PI * f * static_cast<double>(k) / rate);
    }
    return 20.0 * std::log10(std::abs(acc) / std::fabs(s));
}

// The rate is the one this stage's taps run at, not the converter rate. A wrong rate would stretch
// or squeeze the response along the frequency axis.
double tableDb(FixedTableId id, double f, double rate)
{
    const FixedTable& t = fixedTable(id);
    return stageDb(t.data(), t.size(), f, rate);
}

}  // namespace

TEST(RxCompensation, LowRateTestsComeFirstAndKeepDefaults)
{
    struct Case {
        int32_t corner;
        bool tia;
        uint8_t position;
        int8_t expect;
    };
    // Low rate 2211840000 / 48 = 46080000 Hz; limit 40089600 Hz.
    const Case cases[] = {
        {41000000, true, 2, -3},
        {41000000, false, 2, -3},  // the corner test comes before the biquad test
        {40000000, false, 2, -4},
        {40089600, false, 2, -4},  // equal to the limit passes the corner test
    };
    for (const Case& c : cases) {
        const rx_mag_comp_filter_config cfg = rxConfig(c.corner, c.tia, c.position);
        int32_t c21[21], c13[13];
        // The markers make sure the zeros expected below were written by the call and not left
        // over.
        for (int i = 0; i < 13; ++i) c13[i] = 7;
        EXPECT_EQ(selvo_generate_rx_compmag_filter(&cfg, c21, c13), c.expect) << c.corner;
        EXPECT_TRUE(isUnityDefault(c21));
        for (int i = 0; i < 13; ++i) EXPECT_EQ(c13[i], 0);
        std::vector<double> resp(SELVO_RESPONSE_POINTS, 1.0), freq(SELVO_RESPONSE_POINTS, 1.0);
        // The complete-response entry must refuse the same record with the same code, and clear
        // both of its arrays, which start at 1.0.
        EXPECT_EQ(selvo_generate_rx_complete_response(&cfg, resp.data(), freq.data()), c.expect);
        EXPECT_EQ(resp, std::vector<double>(SELVO_RESPONSE_POINTS, 0.0));
        EXPECT_EQ(freq, std::vector<double>(SELVO_RESPONSE_POINTS, 0.0));
    }
}

TEST(RxCompensation, BadInputIsAFailureWithDefaults)
{
    uint8_t zero[18];
    for (int i = 0; i < 18; ++i) zero[i] = kRxChain[i];
    // One zero among the factors is enough to make the chain unusable, as no rate can be divided
    // by it.
    zero[7] = 0;
    struct Case {
        rx_mag_comp_filter_config cfg;
        const char* what;
    };
    rx_mag_comp_filter_config noRate = rxConfig(40000000, true, 1);
    noRate.adcRate_Hz = 0;
    const Case cases[] = {
        {rxConfig(40000000, true, 0), "position 0"},
        {rxConfig(40000000, true, 3), "position 3"},
        {rxConfig(40000000, true, 1, zero), "factor 0"},
        {noRate, "rate 0"},
    };
    for (const Case& c : cases) {
        int32_t c21[21], c13[13];
        EXPECT_EQ(selvo_generate_rx_compmag_filter(&c.cfg, c21, c13), -1) << c.what;
        EXPECT_TRUE(isUnityDefault(c21)) << c.what;
    }
    int32_t c21[21], c13[13];
    EXPECT_EQ(selvo_generate_rx_compmag_filter(nullptr, c21, c13), -1);
    // The record itself is fine here and only its pointer to the decimation factors is null.
    rx_mag_comp_filter_config noChain = rxConfig(40000000, true, 1, nullptr);
    EXPECT_EQ(selvo_generate_rx_compmag_filter(&noChain, c21, c13), -1);
}

TEST(RxCompensation, InnerEntryOutputsFollowTheStatusRules)
{
    // Status from the two measures: ripple above 0.1 dB first, then gain
    // above 13 dB. The low-rate outcomes keep the presets (measures 0).
    struct Case {
        uint32_t corner;
        uint8_t tia, position;
    };
    // At position 2, the 2 MHz corner without tia must give -4 and the 100 MHz corner -3. The
    // three records at position 1 therefore have to yield 0, -1 and -2 between them for the seen
    // check to pass.
    const Case cases[] = {{2000000, 0, 1}, {2000000, 1, 1}, {20000000, 1, 1}, {2000000, 0, 2}, {100000000, 1, 2}};
    bool seen[5] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.corner << " tia " << int(c.tia) << " position " << int(c.position));
        // The start values 7, 5 and -5.0 differ from every result accepted below, so an output
        // that is not written makes a check fail.
        int32_t c21[21], s21[2] = {7, 7}, c13[13], s13[2] = {7, 7};
        int8_t st = 5;
        double ripple = -5.0, gain = -5.0;
        selvo_design_filter_rx(c.corner, 20000000, 2211840000u, 1, c.tia, kRxChain, 0, 3, 5, 0, c.position, 0, c21, s21,
                               c13, s13, &st, &ripple, &gain);
        for (int i = 0; i < 13; ++i) EXPECT_EQ(c13[i], 0);
        EXPECT_EQ(s21[0], 1);
        EXPECT_EQ(s21[1], 21);
        EXPECT_EQ(s13[0], 1);
        if (st == -3 || st == -4) {
            // The limit is 0.87 of the low rate: 0.87 * 46080000 = 40089600 Hz. A corner above it
            // gives -3 before tia is looked at.
            EXPECT_EQ(st, c.corner > 0.87 * (kAdc / 48) ? -3 : -4);
            EXPECT_EQ(ripple, 0.0);
            EXPECT_EQ(gain, 0.0);
            EXPECT_EQ(s13[1], 13);
            EXPECT_TRUE(isUnityDefault(c21));
        } else {
            ASSERT_EQ(c.position, 1);
            ASSERT_TRUE(std::isfinite(ripple) && std::isfinite(gain));
            // The ripple is judged first, so a design that misses both limits reports -1 and not
            // -2.
            EXPECT_EQ(st, ripple > 0.1 ? -1 : gain > 13.0 ? -2 : 0);
            EXPECT_EQ(s13[1], 2);  // no narrow-band set: two zeros
            // A missed limit replaces the designed taps with the unity default, so unity taps and
            // a nonzero status must go together.
            EXPECT_EQ(isUnityDefault(c21), st != 0);
        }
        // Statuses 0 to -4 map to slots 0 to 4; the range test keeps an unexpected status from
        // indexing outside the array.
        if (st <= 0 && st >= -4) seen[-st] = true;
    }
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(seen[k]) << "no case gave status " << -k;
}

TEST(RxCompensation, TypicalPathsMeetTheRippleIndependently)
{
    struct Case {
        uint8_t position;
        bool tia, highPower;
        int32_t corner;
    };
    const Case cases[] = {
        {1, true, true, 40000000},  {1, false, true, 40000000}, {1, true, false, 40000000},
        {1, false, false, 60000000}, {2, true, true, 40000000},  {2, true, false, 40000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << int(c.position) << " tia " << c.tia << " hp " << c.highPower);
        rx_mag_comp_filter_config cfg = rxConfig(c.corner, c.tia, c.position);
        cfg.isHighPowerAdc = c.highPower;
        int32_t c21[21], c13[13];
        // An assertion and not an expectation, because the ripple below would say nothing about
        // default taps.
        ASSERT_EQ(selvo_generate_rx_compmag_filter(&cfg, c21, c13), 0);
        // Mirrored taps give the filter a linear phase, and a magnitude correction should not add
        // phase distortion.
        for (int i = 0; i < 21; ++i) EXPECT_EQ(c21[i], c21[20 - i]);
        const double h21[21] = {double(c21[0]),  double(c21[1]),  double(c21[2]),  double(c21[3]),  double(c21[4]),
                                double(c21[5]),  double(c21[6]),  double(c21[7]),  double(c21[8]),  double(c21[9]),
                                double(c21[10]), double(c21[11]), double(c21[12]), double(c21[13]), double(c21[14]),
                                double(c21[15]), double(c21[16]), double(c21[17]), double(c21[18]), double(c21[19]),
                                double(c21[20])};
        // Passband edge of the design: ceil(lambda / bin) bins.
        const double fc = c.corner;
        // With tia the passband is half the corner, otherwise the corner itself, and each position
        // has its own cap. A 40 MHz corner with tia at position 1 gives min(20, 50) = 20 MHz; a 60
        // MHz corner without tia stays at 60 MHz, below the cap of about 70.7 MHz.
        const double lambda = c.tia ? std::min(fc / 2, c.position == 1 ? 50e6 : 20e6)
                                    : std::min(fc, c.position == 1 ? 70710678.11865476 : 28284271.247461904);
        const double bin = kAdc / 16384;
        // A bin is 2211840000 / 16384 = 135000 Hz. For 20 MHz the quotient is 148.15, so edge is
        // 149 and the loop reads bins 0 to 148, the last at 19.98 MHz.
        const int edge = static_cast<int>(std::ceil(lambda / bin));
        const AbcdMatrix m = PelFsBW2ABCDc(kAdc, 20e6);
        double lo = 1e9, hi = -1e9;
        for (int k = 0; k < edge; ++k) {
            const double f = k * bin;
            double db = 0.0;
            // Front end.
            const double x = f / fc;
            // With tia this is a single pole, down 3 dB at the corner and about 1 dB at half of
            // it. Without it, a second-order low-pass with a quality factor of 0.707 is used, also
            // about 3 dB down at its corner.
            db += c.tia ? -10 * std::log10(1 + x * x)
                        : -20 * std::log10(std::abs(std::complex<double>(1 - x * x, x / 0.707)));
            // ADC.
            if (c.highPower) {
                // The frequency goes in as a fraction of the ADC rate, and the result is added
                // directly because it is already in dB.
                const double v = f / kAdc;
                double stf;
                PelABCDc2STFNTF(m, &v, 1, &stf, nullptr);
                db += stf;
            } else if (f > 0) {
                // The sample-and-hold droop is sin(y) / y. Zero frequency is skipped because it
                // would divide 0 by 0; the true value there is 0 dB, so nothing is lost.
                const double y = M_PI * f / kAdc;
                db += 20 * std::log10(std::fabs(std::sin(y) / y));
            }
            // Stages before the filter: uv at fs, iv12 at fs/6; position 2 adds iv14, iv15.
            db += tableDb(FixedTableId::uv, f, kAdc) + tableDb(FixedTableId::iv12, f, kAdc / 6);
            // The 21 taps run at the rate left after the stages before them: a twelfth of the ADC
            // rate at position 1, and after two more halvings a 48th at position 2.
            double rate = kAdc / 12;
            if (c.position == 2) {
                db += tableDb(FixedTableId::iv14, f, kAdc / 12) + tableDb(FixedTableId::iv15, f, kAdc / 24);
                rate = kAdc / 48;
            }
            db += stageDb(h21, 21, f, rate);
            // Just the spread between the extremes counts, so a constant gain along the path has
            // no effect on the result.
            lo = std::min(lo, db);
            hi = std::max(hi, db);
        }
        // The model reads stages at the nearest bin; exact frequencies may
        // differ by a few thousandths of a dB.
        EXPECT_LE(hi - lo, 0.1 + 0.005);
    }
}

TEST(RxCompensation, ThirteenTapTableFilter)
{
    uint8_t chain[18];
    for (int i = 0; i < 18; ++i) chain[i] = kRxChain[i];
    chain[10] = 10;
    rx_mag_comp_filter_config cfg = rxConfig(40000000, true, 1, chain);
    cfg.isMagComp13Enabled = true;
    int32_t c21[21], c13[13];
    // The status is not checked here, because the 13 taps come from a table and are the only
    // subject of this test.
    selvo_generate_rx_compmag_filter(&cfg, c21, c13);
    const int32_t m10[7] = {-406, 907, 2125, -5900, -6511, 21202, 42701};
    // Seven values describe all 13 taps, since the filter mirrors around index 6. Each is scaled
    // by 2^15; the largest, 42701 * 32768 = 1399226368, still fits in int32_t.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(c13[i], m10[i] * 32768);
        EXPECT_EQ(c13[12 - i], m10[i] * 32768);
    }
    // The chain still holds the factor 10, so the zeros must come from the flag alone.
    cfg.isMagComp13Enabled = false;
    selvo_generate_rx_compmag_filter(&cfg, c21, c13);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(c13[i], 0);
}


TEST(TxCompensation, TypicalPathsMeetTheRippleIndependently)
{
    // Pairs a fixed table with the rate its taps run at. For an interpolator that is the rate
    // after its zero stuffing, so the stage next to the DAC runs at the full DAC rate.
    struct Stage {
        FixedTableId table;
        double rate;
    };
    // Wide band: interpolation 3 (int3), then entries 3 and 4 (x12 in all).
    // Narrow band: SCIC 3 and entries 3 to 5 as well (x72), with the 13-tap filter.
    const uint8_t narrow[18] = {3, 1, 1, 2, 2, 2, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1};
    struct Case {
        uint32_t bandwidth;
        const uint8_t* chain;
        bool with13;
        std::vector<Stage> stages;
    };
    // Going back from the DAC, the factors 3, 2 and 2 give tap rates of DAC, DAC / 3 and DAC / 6.
    // The narrow chain goes on with another 2 and a 3, hence DAC / 12 and DAC / 24, and its input
    // rate is DAC / 72.
    const std::vector<Stage> wide = {
        {FixedTableId::iv15, kDac / 6}, {FixedTableId::iv14, kDac / 3}, {FixedTableId::iv56, kDac}};
    const std::vector<Stage> nb = {{FixedTableId::iv35, kDac / 24},
                                   {FixedTableId::iv16, kDac / 12},
                                   {FixedTableId::iv15, kDac / 6},
                                   {FixedTableId::iv14, kDac / 3},
                                   {FixedTableId::iv56, kDac}};
    const Case cases[] = {{40000000, kTxChain, false, wide}, {20000000, kTxChain, false, wide},
                          {5000000, narrow, true, nb}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bandwidth);
        tx_mag_comp_filter_config cfg = txConfig(c.bandwidth, c.with13);
        // The record holds a pointer to the chain, so the array has to outlive the design call.
        cfg.interpolations = c.chain;
        int32_t c21[21], c13[13];
        ASSERT_EQ(selvo_generate_tx_compmag_filter(&cfg, c21, c13), 0);
        double h21[21], h13[13];
        for (int i = 0; i < 21; ++i) {
            EXPECT_EQ(c21[i], c21[20 - i]);
            h21[i] = c21[i];
        }
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(c13[i], c13[12 - i]);
            h13[i] = c13[i];
        }
        // Whole path read at exact frequencies: the fixed stages, DAC hold,
        // baseband biquad, 21 taps at fs/3, 13 taps at fs/72.
        const double bin = kDac / 16384;
        double lo = 1e9, hi = -1e9;
        // The channel lies around zero frequency, so half its bandwidth is the band edge. With
        // bins of 33750 Hz, 40 MHz reads k from 0 to 592 and 5 MHz reads k from 0 to 74.
        for (int k = 0; k * bin < c.bandwidth / 2.0; ++k) {
            const double f = k * bin;
            double db = 0.0;
            for (const Stage& st : c.stages) db += tableDb(st.table, f, st.rate);
            if (f > 0) db += 20 * std::log10(std::fabs(std::sin(M_PI * f / kDac) / (M_PI * f / kDac)));
            const double x = f / 50e6;
            // This is the magnitude of the low-pass denominator, so it is subtracted, unlike the
            // stages that are added.
            db -= 20 * std::log10(std::abs(std::complex<double>(1 - x * x, x / 0.707)));
            db += stageDb(h21, 21, f, kDac / 3);
            // The 13 taps work at the chain's input rate and join the sum just when they were
            // asked for; otherwise they would all be 0 and have no defined response.
            if (c.with13) db += stageDb(h13, 13, f, kDac / 72);
            lo = std::min(lo, db);
            hi = std::max(hi, db);
        }
        // The limit is the design's 0.1 dB, and the extra 0.005 dB allows for reading at exact
        // frequencies instead of the nearest bin.
        EXPECT_LE(hi - lo, 0.1 + 0.005);
    }
}

TEST(TxCompensation, BuffersPerOutcome)
{
    // No 21-tap filter asked for: the whole 21-tap buffer is zero.
    tx_mag_comp_filter_config cfg = txConfig(20000000, false);
    cfg.isMagComp21Enabled = false;
    int32_t c21[21], c13[13];
    // Prefilled so that a buffer the call skipped can't pass for a cleared one.
    for (int i = 0; i < 21; ++i) c21[i] = 7;
    for (int i = 0; i < 13; ++i) c13[i] = 7;
    selvo_generate_tx_compmag_filter(&cfg, c21, c13);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(c21[i], 0);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(c13[i], 0);

    uint8_t zero[18];
    for (int i = 0; i < 18; ++i) zero[i] = kTxChain[i];
    zero[9] = 0;
    tx_mag_comp_filter_config bad = txConfig(20000000, false);
    bad.interpolations = zero;
    EXPECT_EQ(selvo_generate_tx_compmag_filter(&bad, c21, c13), -1);
    tx_mag_comp_filter_config noRate = txConfig(20000000, false);
    noRate.dacRate_Hz = 0;
    EXPECT_EQ(selvo_generate_tx_compmag_filter(&noRate, c21, c13), -1);
    EXPECT_EQ(selvo_generate_tx_compmag_filter(nullptr, c21, c13), -1);

    // With the 13-tap filter the status follows its ripple: on this wide
    // chain the path is flat past half the 13-tap rate, so the design misses.
    const tx_mag_comp_filter_config wide13 = txConfig(20000000, true);
    EXPECT_EQ(selvo_generate_tx_compmag_filter(&wide13, c21, c13), -1);
    int nonzero = 0;
    // Each comparison adds 1 for a nonzero tap, so 13 means that not a single tap was cleared
    // despite the failed status.
    for (int i = 0; i < 13; ++i) nonzero += c13[i] != 0;
    EXPECT_EQ(nonzero, 13);  // the designed taps are still handed out

    // Inner entry: the 13-tap ripple stays -1 without the 13-tap design.
    int32_t s21[2], s13[2];
    int8_t st = 5;
    double r21 = 0, r13 = 0;
    selvo_design_filter_tx(50000000, 20000000, 552960000u, kTxChain, 1, 0, 1, 0, c21, s21, c13, s13, &st, &r21, &r13);
    EXPECT_EQ(st, 0);
    // A measured ripple can't be negative, so -1 clearly means that no 13-tap filter was designed.
    EXPECT_EQ(r13, -1.0);
    EXPECT_TRUE(std::isfinite(r21) && r21 <= 0.1);
    EXPECT_EQ(s21[0], 1);
    EXPECT_EQ(s21[1], 21);
}

TEST(TxCompensation, SelectorBytesAreTakenAsGiven)
{
    // The inner entry takes the int3/sinc3 and wideband bytes as numbers: the
    // int3 filter and the wideband low-pass table need exactly 1, so 2 selects
    // what 0 selects. The narrow-band design sees entry 9 (wideband stage);
    // the 21-tap design sees entry 0 (int3 or sinc3).
    const uint8_t chain[18] = {3, 1, 1, 2, 2, 2, 1, 1, 1, 2, 3, 1, 1, 1, 1, 1, 1, 1};
    // Holds what one run produced, so that runs differing in a single selector byte can be
    // compared as a whole.
    struct Out {
        int32_t c21[21], c13[13];
        double r21, r13;
    };
    const auto run = [&](uint8_t int3, uint8_t wblpf) {
        // Zeroed first, so outputs a run might leave alone don't compare as random memory.
        Out o{};
        int32_t s21[2], s13[2];
        int8_t st;
        selvo_design_filter_tx(50000000, 5000000, 552960000u, chain, int3, wblpf, 1, 1, o.c21, s21, o.c13, s13, &st,
                               &o.r21, &o.r13);
        return o;
    };
    const auto same21 = [](const Out& a, const Out& b) {
        return std::equal(a.c21, a.c21 + 21, b.c21);
    };
    // Exact comparison of the doubles is intended: two selector values that mean the same must
    // lead to the same calculation, bit for bit.
    const auto same13 = [](const Out& a, const Out& b) {
        return std::equal(a.c13, a.c13 + 13, b.c13) && a.r13 == b.r13;
    };
    // Just the wideband byte changes among these three runs. The check that 2 differs from 1 shows
    // that the byte matters at all; without it, equal results for 2 and 0 would prove little.
    const Out w0 = run(1, 0), w1 = run(1, 1), w2 = run(1, 2);
    EXPECT_TRUE(same13(w2, w0));
    EXPECT_FALSE(same13(w2, w1));
    // Now only the int3 byte changes, and w0 serves again as the run with that byte at 1.
    const Out i0 = run(0, 0), i2 = run(2, 0);
    EXPECT_TRUE(same21(i2, i0));
    EXPECT_FALSE(same21(i2, w0));
}


TEST(DesignEntries, RecordsWhoseRateCannotHoldTheBandFailWithDefaults)
{
    // Found by fuzzing: converter rates far too low for the bandwidth put the
    // design's band edges millions of bins beyond half the filter rate; these
    // records hung or took seconds and gigabytes. The filter rate (converter
    // rate over the factors up to the filter) is below the bandwidth here, so
    // each design fails at once with its default taps.
    const uint8_t fours[18] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 1, 1, 1};  // 4^13
    const uint8_t tens[18] = {10, 10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    struct RxCase {
        const char* what;
        uint64_t adc;
        // Signed, which lets a case pass -479. Taken as an unsigned 32-bit number, that is
        // 4294967296 - 479 = 4294966817 Hz.
        int32_t corner;
        bool tia;
        const uint8_t* chain;
    };
    const RxCase rx[] = {
        {"ADC 32765 Hz, decimations 10 and 10 (hung)", 32765, 40000000, true, tens},
        {"ADC 4096 Hz (0.9 s, 430 MB)", 4096, 40000000, true, kRxChain},
        {"ADC 4096 Hz, corner 4294966817 Hz, biquad (2.4 s, 1.5 GB)", 4096, -479, false, kRxChain},
    };
    for (const RxCase& c : rx) {
        // For kRxChain the filter sits behind a division by 12, so a 4096 Hz ADC leaves about 341
        // Hz for a band of many megahertz.
        rx_mag_comp_filter_config cfg = rxConfig(c.corner, c.tia, 1, c.chain);
        cfg.adcRate_Hz = c.adc;
        int32_t c21[21], c13[13];
        for (int i = 0; i < 13; ++i) c13[i] = 7;
        EXPECT_EQ(selvo_generate_rx_compmag_filter(&cfg, c21, c13), -1) << c.what;
        EXPECT_TRUE(isUnityDefault(c21)) << c.what;
        for (int i = 0; i < 13; ++i) EXPECT_EQ(c13[i], 0) << c.what;
    }
    // Transmit: DAC 12032 Hz, 20 MHz, interpolation product 4^13 (hung).
    tx_mag_comp_filter_config tx{};
    // Fields not named here are zero from the braces, so the 13-tap filter is off and its buffer
    // is expected to be cleared.
    tx.analogFilterCorner_Hz = 50000000;
    tx.rfChannelBandwidth_Hz = 20000000;
    tx.dacRate_Hz = 12032;
    tx.interpolations = fours;
    tx.isMagComp21Enabled = true;
    int32_t c21[21], c13[13];
    for (int i = 0; i < 21; ++i) c21[i] = 7;
    EXPECT_EQ(selvo_generate_tx_compmag_filter(&tx, c21, c13), -1);
    // Transmit clears the 21 taps on this failure, where receive hands out the unity filter.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(c21[i], 0);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(c13[i], 0);
}

// C linkage is needed for the linker to find the function under its plain name. A return of 0
// means the check passed.
extern "C" int selvo_size_pairs_check(void);

TEST(DesignEntries, SizeOutputsArePairs)
{
    EXPECT_EQ(selvo_size_pairs_check(), 0);
}

namespace {

// The factors multiply to 36, which takes an ADC rate of 2211840000 Hz down to 61440000 Hz.
const uint8_t kPfirChain[18] = {6, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Caller buffers of a programmable-FIR call, filled with a marker.
struct PfirBuffers {
    int32_t coef[128];
    double ripple = 7.0;
    std::vector<double> with, without, freq;
    PfirBuffers() : with(SELVO_RESPONSE_POINTS, 7.0), without(SELVO_RESPONSE_POINTS, 7.0), freq(SELVO_RESPONSE_POINTS, 7.0)
    {
        // The vectors get their marker through the initialiser list, but a plain array has to be
        // filled element by element.
        for (int32_t& c : coef) c = 7;
    }
};

bool allZero(const std::vector<double>& v)
{
    // NaN never equals 0.0, so a buffer holding NaN fails this test; an empty vector would pass
    // it.
    return std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; });
}

}  // namespace

TEST(PfirEntry, UnusableInputFailsWithDefinedOutputs)
{
    // Every bad case below is a copy of this usable record with one thing changed, so a failure
    // points to that one thing.
    rx_mag_comp_filter_config good = rxConfig(40000000, true, 1, kPfirChain);
    uint8_t zero[18];
    std::copy(kPfirChain, kPfirChain + 18, zero);
    zero[2] = 0;
    const rx_pfir_design_spec pfir{20e6, 23e6, 0.0, 0.0, 1.0, 1.0};
    struct Case {
        const char* what;
        rx_mag_comp_filter_config cfg;
        rx_pfir_design_spec pfir;
        bool noRecord, noSpec;
    };
    // The copied records share their factor arrays by pointer, so zero and kPfirChain must stay
    // alive until the loop over the cases is done.
    std::vector<Case> cases;
    cases.push_back({"no record", good, pfir, true, false});
    cases.push_back({"no request", good, pfir, false, true});
    for (uint8_t pos : {0, 3}) {
        Case c{"position 0 or 3", good, pfir, false, false};
        c.cfg.magCompPosition = pos;
        cases.push_back(c);
    }
    Case z{"a zero decimation", good, pfir, false, false};
    z.cfg.decimations = zero;
    cases.push_back(z);
    Case noChain{"no decimations", good, pfir, false, false};
    noChain.cfg.decimations = nullptr;
    cases.push_back(noChain);
    Case rate{"ADC rate 0", good, pfir, false, false};
    rate.cfg.adcRate_Hz = 0;
    cases.push_back(rate);
    Case low32{"ADC rate with zero low 32 bits", good, pfir, false, false};
    // As a 64-bit number this is not 0, but its low 32 bits are, so a plain test for zero on the
    // full value would let it through.
    low32.cfg.adcRate_Hz = 1ull << 32;
    cases.push_back(low32);
    // 1e-60 narrows to 0 and 1e300 to infinity in single precision.
    for (double w : {0.0, -1.0, double(NAN), double(INFINITY), 1e-60, 1e300}) {
        // The two weights are spoiled one at a time, so a check on one can't hide a missing check
        // on the other.
        Case a{"pass weight not a positive number", good, pfir, false, false};
        a.pfir.passbandWeight = w;
        cases.push_back(a);
        Case b{"stop weight not a positive number", good, pfir, false, false};
        b.pfir.stopbandWeight = w;
        cases.push_back(b);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh buffers for each case bring the markers back; zeros from an earlier call would
        // otherwise hide an output that was not written.
        PfirBuffers b;
        EXPECT_EQ(selvo_design_rx_pfir(c.noRecord ? nullptr : &c.cfg, c.noSpec ? nullptr : &c.pfir, b.coef, &b.ripple,
                                       b.with.data(), b.without.data(), b.freq.data()),
                  -1);
        for (int32_t v : b.coef) EXPECT_EQ(v, 0);
        // NaN marks the ripple as unknown, where 0 would read as a perfect filter. It needs isnan,
        // since NaN is not even equal to itself.
        EXPECT_TRUE(std::isnan(b.ripple));
        EXPECT_TRUE(allZero(b.with));
        EXPECT_TRUE(allZero(b.without));
        EXPECT_TRUE(allZero(b.freq));
    }
    // A missing buffer: the others still get their defined values.
    for (int missing = 0; missing < 5; ++missing) {
        SCOPED_TRACE(missing);
        PfirBuffers b;
        // The index picks the one pointer passed as null: 0 the taps, 1 the ripple, 2 to 4 the
        // response arrays in argument order. Record and request are both usable, so only the
        // missing buffer can cause the -1.
        EXPECT_EQ(selvo_design_rx_pfir(&good, &pfir, missing == 0 ? nullptr : b.coef, missing == 1 ? nullptr : &b.ripple,
                                       missing == 2 ? nullptr : b.with.data(), missing == 3 ? nullptr : b.without.data(),
                                       missing == 4 ? nullptr : b.freq.data()),
                  -1);
        if (missing != 0) {
            for (int32_t v : b.coef) EXPECT_EQ(v, 0);
        }
        if (missing != 1) {
            EXPECT_TRUE(std::isnan(b.ripple));
        }
        if (missing != 2) {
            EXPECT_TRUE(allZero(b.with));
        }
        if (missing != 4) {
            EXPECT_TRUE(allZero(b.freq));
        }
    }
    // The inner entry reports 1 for the same inputs.
    PfirBuffers b;
    // 9 is a marker, distinct from the failure status of 1 expected after the call.
    uint8_t st = 9;
    // The pass weight of -1 is what makes this call unusable; the other arguments repeat the good
    // request.
    selvo_design_filter_pfir_rx(40000000, 20000000, 2211840000u, 1, 1, kPfirChain, 20e6f, 23e6f, 0.0f, 0.0f, -1.0f, 1.0f,
                                0, 3, 5, 0, 1, &st, b.coef, &b.ripple, b.with.data(), b.without.data(), b.freq.data());
    EXPECT_EQ(st, 1);
}

namespace {

// The inner validation entry on a transmit path, with the caller's taps.
struct Validation {
    // The markers 9 and 7.0 show whether the entry wrote its outputs, since the tests expect other
    // values.
    uint8_t status = 9;
    double ripple = 7.0, ripple13 = 7.0;
};

Validation validate(const tx_mag_comp_filter_config& c, const int32_t* c21, const int32_t* c13, uint8_t searchGrid)
{
    Validation v;
    // The inner entry takes 32-bit numbers, so the corner and the DAC rate are narrowed here. A
    // rate of 2^32 would arrive as 0.
    selvo_validate_path_tx(static_cast<uint32_t>(c.analogFilterCorner_Hz), c.rfChannelBandwidth_Hz,
                           static_cast<uint32_t>(c.dacRate_Hz), c.interpolations, c.int3sinc3Select ? 1 : 0,
                           c.isWblpfEnabled, c.isMagComp21Enabled, c.isMagComp13Enabled, c21, c13, searchGrid,
                           &v.ripple, &v.ripple13, &v.status);
    return v;
}

}  // namespace

TEST(TxValidation, DesignGridWindowIsFiftyMegahertzOfThePostCompensationStages)
{
    // searchGrid and narrow band clear: no edge estimate, so the window is
    // floor(50e6 / bin) = 1481 bins of the stages next to the DAC (int3 at
    // the DAC rate), the DAC hold, the baseband biquad and the 21-tap filter
    // at DAC / 3, read here at the exact grid frequencies.
    const tx_mag_comp_filter_config cfg = txConfig(40000000, false);
    int32_t c21[21], c13[13];
    ASSERT_EQ(selvo_generate_tx_compmag_filter(&cfg, c21, c13), 0);
    // A copy taken before the validation, to show that measuring the path leaves the caller's taps
    // as they were.
    const int32_t keep21[21] = {c21[0],  c21[1],  c21[2],  c21[3],  c21[4],  c21[5],  c21[6],
                                c21[7],  c21[8],  c21[9],  c21[10], c21[11], c21[12], c21[13],
                                c21[14], c21[15], c21[16], c21[17], c21[18], c21[19], c21[20]};
    const Validation v = validate(cfg, c21, c13, 0);
    EXPECT_TRUE(std::equal(c21, c21 + 21, keep21));
    double h21[21];
    for (int i = 0; i < 21; ++i) h21[i] = c21[i];
    const double bin = kDac / 16384;
    // A bin is 33750 Hz, so 50 MHz spans 1481.48 bins. Rounding down gives 1481, and the last one
    // read, k = 1480, lies at 49.95 MHz.
    const int window = static_cast<int>(std::floor(50e6 / bin));
    ASSERT_EQ(window, 1481);
    double lo = 1e9, hi = -1e9;
    for (int k = 0; k < window; ++k) {
        const double f = k * bin;
        // Only the int3 table is added, because the other interpolators come before the 21-tap
        // filter and lie outside this measurement.
        double db = tableDb(FixedTableId::iv56, f, kDac);
        if (f > 0) db += 20 * std::log10(std::fabs(std::sin(M_PI * f / kDac) / (M_PI * f / kDac)));
        const double x = f / 50e6;
        db -= 20 * std::log10(std::abs(std::complex<double>(1 - x * x, x / 0.707)));
        db += stageDb(h21, 21, f, kDac / 3);
        lo = std::min(lo, db);
        hi = std::max(hi, db);
    }
    // Both sides read the same grid frequencies, so the tolerance just has to cover rounding and
    // not the bin error allowed in the design tests.
    EXPECT_NEAR(v.ripple, hi - lo, 1e-9);
    EXPECT_EQ(v.ripple13, -1.0);
    // Written as "at most 0.1 passes", so that NaN, for which every comparison is false, counts as
    // a failure.
    EXPECT_EQ(v.status, v.ripple <= 0.1 ? 0 : 1);
}

TEST(TxValidation, UnusableInputAndUndefinedSetsFail)
{
    const tx_mag_comp_filter_config good = txConfig(20000000, false);
    int32_t zeros21[21] = {}, zeros13[13] = {};
    int32_t c21[21], c13[13];
    // Real taps are needed for the cases below; with unusable taps they would fail whatever the
    // record held.
    ASSERT_EQ(selvo_generate_tx_compmag_filter(&good, c21, c13), 0);
    uint8_t zero[18];
    std::copy(kTxChain, kTxChain + 18, zero);
    zero[4] = 0;
    struct Case {
        const char* what;
        tx_mag_comp_filter_config cfg;
        bool narrow;
    };
    tx_mag_comp_filter_config noRate = good, zeroFactor = good, noChain = good, narrow = good;
    noRate.dacRate_Hz = 0;
    zeroFactor.interpolations = zero;
    noChain.interpolations = nullptr;
    // Turning on the 13-tap filter selects the narrow-band path, where the second ripple is
    // expected to be NaN instead of -1.
    narrow.isMagComp13Enabled = true;
    narrow.dacRate_Hz = 1ull << 32;  // low 32 bits 0
    const Case cases[] = {{"DAC rate 0", noRate, false},
                          {"a zero interpolation", zeroFactor, false},
                          {"no interpolations", noChain, false},
                          {"narrow band, low 32 bits of the rate 0", narrow, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double r21 = 7.0, r13 = 7.0;
        EXPECT_EQ(selvo_validate_design_tx(&c.cfg, c21, c13, &r21, &r13), -1);
        EXPECT_TRUE(std::isnan(r21));
        // -1 says that no 13-tap filter was asked for; NaN says that one was, but its ripple could
        // not be measured.
        if (c.narrow) {
            EXPECT_TRUE(std::isnan(r13));
        } else {
            EXPECT_EQ(r13, -1.0);
        }
    }
    double r21 = 7.0, r13 = 7.0;
    EXPECT_EQ(selvo_validate_design_tx(nullptr, c21, c13, &r21, &r13), -1);
    EXPECT_TRUE(std::isnan(r21));
    EXPECT_EQ(r13, -1.0);
    // From here on the record is good again and one pointer at a time is null, so each call tests
    // a single missing buffer.
    EXPECT_EQ(selvo_validate_design_tx(&good, nullptr, c13, &r21, &r13), -1);
    EXPECT_EQ(selvo_validate_design_tx(&good, c21, nullptr, &r21, &r13), -1);
    EXPECT_EQ(selvo_validate_design_tx(&good, c21, c13, nullptr, &r13), -1);
    EXPECT_EQ(selvo_validate_design_tx(&good, c21, c13, &r21, nullptr), -1);

    // Taps summing to 0 have no defined response (NaN row): a ripple of NaN
    // fails where "above 0.1" alone would pass it.
    const Validation v = validate(good, zeros21, zeros13, 0);
    EXPECT_TRUE(std::isnan(v.ripple));
    EXPECT_EQ(v.status, 1);
    // The public entry must turn the same undefined response into -1 and still pass the NaN out to
    // the caller.
    EXPECT_EQ(selvo_validate_design_tx(&good, zeros21, zeros13, &r21, &r13), -1);
    EXPECT_TRUE(std::isnan(r21));
    tx_mag_comp_filter_config nb = txConfig(5000000, true);
    const uint8_t chain[18] = {3, 1, 1, 2, 2, 2, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1};
    nb.interpolations = chain;
    // Designs a working pair first, so that in the next call the zeroed 13 taps are the only thing
    // wrong.
    ASSERT_EQ(selvo_generate_tx_compmag_filter(&nb, c21, c13), 0);
    const Validation v13 = validate(nb, c21, zeros13, 0);
    EXPECT_TRUE(std::isnan(v13.ripple13));
    EXPECT_EQ(v13.status, 1);

    // More counted positions than the whole cascade has stages (factors the
    // tables do not know): the trailing selection takes them all.
    const uint8_t unknown[18] = {3, 1, 5, 5, 5, 5, 5, 5, 5, 5, 1, 5, 1, 1, 1, 1, 1, 1};
    tx_mag_comp_filter_config odd = txConfig(20000000, true);
    odd.interpolations = unknown;
    // The taps are left over from the narrow-band design and don't fit this chain, which doesn't
    // matter here: the call has to finish and report a status.
    const Validation vo = validate(odd, c21, c13, 0);
    // Pass or fail are both accepted. The status starts at 9, so a value of at most 1 proves that
    // the entry ran to its end and wrote it.
    EXPECT_LE(vo.status, 1);
}
