// Clock-search entries, one table row each: only documented statuses, the
// rows written within their size (guard words after them), null output
// places skipped, null records give -5 with nothing written, a status 0 only
// with an accepted chain (or, two-channel, a recorded chain for every path in
// use), 64-bit record values of 2^32 or more and (two-path entries)
// isResponseIgnored values above 2 refused with the refusal outputs, and the
// same outputs for the same input twice. No chain carries more bandwidth than
// its rate: such a request succeeds only from a lookup (two-channel, unscored
// walks aside) or from the direct FM/FSK stock row or the sweep
// (single-direction); and no lookup serves a path in use at rate 0. The
// modelled roads (single-direction searches, the two-channel search behind
// useModelingSearch) take up to a second per input.

#include <cmath>
#include <cstring>
#include <limits>

#include "FuzzSupport.h"
#include "selvo/clock_search.h"

namespace {

struct Input {
    ChannelClockConfig a, b;
    selvo_design_criteria k;
    uint32_t nullMask;  // output places and records to pass as null
    uint8_t forcedFrontRatio;
};

ChannelClockConfig channelOf(fuzz::Bytes& in)
{
    ChannelClockConfig c;
    std::memset(&c, 0, sizeof c);
    c.rxEnabled = in.byte();
    c.txEnabled = in.byte();
    c.rxFixedFrequency_Hz = in.take<uint32_t>();
    c.txFixedFrequency_Hz = in.take<uint32_t>();
    c.rxBandwidth_Hz = in.take<uint32_t>();
    c.txBandwidth_Hz = in.take<uint32_t>();
    c.rxSamplingRate_Hz = in.take<uint64_t>();
    c.txSamplingRate_Hz = in.take<uint64_t>();
    for (uint8_t* f : {&c.rxSincMux, &c.rxHb012, &c.txInt3Sinc3, &c.txSinc2, &c.txIsDirectFmFsk, &c.rxLifVlif,
                       &c.rxHb22Wblpf, &c.txHb22Wblpf})
        *f = in.byte();
    c.txSignalType = in.take<int32_t>();
    return c;
}

Input inputOf(fuzz::Bytes& in)
{
    Input r;
    r.nullMask = in.take<uint32_t>();
    r.a = channelOf(in);
    r.b = channelOf(in);
    std::memset(&r.k, 0, sizeof r.k);
    r.k.searchMode = in.byte();
    const uint8_t flags = in.byte();
    r.k.isRxSearchBifurcated = flags & 1;
    r.k.isTxSearchBifurcated = flags & 2;
    r.k.isRscicSearchFirst = flags & 4;
    r.k.isDebug = false;
    r.k.useExtendedLookup = flags & 8;
    r.k.useModelingSearch = false;
    r.k.isResponseIgnored = in.byte();
    r.k.minSystemClock = in.take<uint64_t>();
    r.k.maxSystemClock = in.take<uint64_t>();
    r.k.targetRipple = in.take<double>();
    // The targets at and past the no-chain ripple, picked often.
    const double targets[] = {r.k.targetRipple, 1e6, 1e6 + 1, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), 0.2};
    r.k.targetRipple = targets[in.byte() % 6];
    r.forcedFrontRatio = in.byte();
    return r;
}

// Every output place of one channel, each with guard words.
struct ChannelOut {
    fuzz::Guarded<uint8_t> rxRow = fuzz::guarded<uint8_t>(18);
    fuzz::Guarded<uint8_t> txRow = fuzz::guarded<uint8_t>(18);
    fuzz::Guarded<double> rxRipple = fuzz::guarded<double>(1);
    fuzz::Guarded<double> txRipple = fuzz::guarded<double>(1);
    fuzz::Guarded<uint8_t> hb34 = fuzz::guarded<uint8_t>(1);
    fuzz::Guarded<uint8_t> hb56 = fuzz::guarded<uint8_t>(1);
    fuzz::Guarded<uint8_t> rxWblpf = fuzz::guarded<uint8_t>(1);
    fuzz::Guarded<uint8_t> txWblpf = fuzz::guarded<uint8_t>(1);
    fuzz::Guarded<uint8_t> lowIf = fuzz::guarded<uint8_t>(1);
    fuzz::Guarded<uint8_t> row16 = fuzz::guarded<uint8_t>(16);  // single-direction row
    fuzz::Guarded<uint32_t> bandwidthFound = fuzz::guarded<uint32_t>(1);

    void check() const
    {
        rxRow.checkGuard("a receive row");
        txRow.checkGuard("a transmit row");
        rxRipple.checkGuard("a receive ripple");
        txRipple.checkGuard("a transmit ripple");
        for (const auto* g : {&hb34, &hb56, &rxWblpf, &txWblpf, &lowIf}) g->checkGuard("a selector");
        row16.checkGuard("a single-direction row");
        bandwidthFound.checkGuard("the bandwidth found");
    }
    bool operator==(const ChannelOut& o) const
    {
        return rxRow.same(o.rxRow) && txRow.same(o.txRow) && rxRipple.same(o.rxRipple) &&
               txRipple.same(o.txRipple) && hb34.same(o.hb34) && hb56.same(o.hb56) && rxWblpf.same(o.rxWblpf) &&
               txWblpf.same(o.txWblpf) && lowIf.same(o.lowIf) && row16.same(o.row16) &&
               bandwidthFound.same(o.bandwidthFound);
    }
    bool untouched() const
    {
        return rxRow.untouched() && txRow.untouched() && rxRipple.untouched() && txRipple.untouched() &&
               hb34.untouched() && hb56.untouched() && rxWblpf.untouched() && txWblpf.untouched() &&
               lowIf.untouched() && row16.untouched() && bandwidthFound.untouched();
    }
};

// The place to hand over: null when the input's mask bit says so.
template <typename T>
T* place(fuzz::Guarded<T>& g, uint32_t mask, int bit)
{
    return (mask >> bit & 1) ? nullptr : g.data();
}

int8_t determine(const Input& in, ChannelOut& oa, ChannelOut& ob)
{
    const uint32_t m = in.nullMask;
    return selvo_determine_clocks_rxtx(
        (m >> 30 & 1) ? nullptr : &in.a, &in.b, (m >> 31 & 1) ? nullptr : &in.k, place(oa.rxRow, m, 0),
        place(oa.txRow, m, 1), place(ob.rxRow, m, 2), place(ob.txRow, m, 3), place(oa.rxRipple, m, 4),
        place(oa.txRipple, m, 5), place(ob.rxRipple, m, 6), place(ob.txRipple, m, 7), place(oa.hb34, m, 8),
        place(oa.hb56, m, 9), place(ob.hb34, m, 10), place(ob.hb56, m, 11), place(oa.rxWblpf, m, 12),
        place(ob.rxWblpf, m, 13), place(oa.txWblpf, m, 14), place(ob.txWblpf, m, 15));
}

int8_t modelled(const Input& in, ChannelOut& oa, ChannelOut& ob)
{
    Input m = in;
    m.k.useModelingSearch = true;
    return determine(m, oa, ob);
}

int8_t singleChannel(const Input& in, ChannelOut& oa, ChannelOut&)
{
    const uint32_t m = in.nullMask;
    return selvo_determine_clocks_rxtx_single_chan(
        (m >> 30 & 1) ? nullptr : &in.a, (m >> 31 & 1) ? nullptr : &in.k, place(oa.rxRow, m, 0),
        place(oa.txRow, m, 1), place(oa.rxRipple, m, 4), place(oa.txRipple, m, 5), place(oa.hb34, m, 8),
        place(oa.hb56, m, 9), place(oa.rxWblpf, m, 12), place(oa.txWblpf, m, 14));
}

int8_t flat(const Input& in, ChannelOut& oa, ChannelOut&)
{
    const ChannelClockConfig& a = in.a;
    const selvo_design_criteria& k = in.k;
    int8_t st = 0;
    selvo_arb_clocks_rxtx(uint32_t(k.minSystemClock), uint32_t(k.maxSystemClock), a.rxFixedFrequency_Hz,
                          a.txFixedFrequency_Hz, a.rxBandwidth_Hz, a.txBandwidth_Hz, k.targetRipple,
                          uint32_t(a.rxSamplingRate_Hz), uint32_t(a.txSamplingRate_Hz), a.rxSincMux, a.rxHb012,
                          k.isRxSearchBifurcated, a.rxLifVlif, a.rxHb22Wblpf, a.txHb22Wblpf, a.txInt3Sinc3,
                          a.txSinc2, k.isTxSearchBifurcated, a.txIsDirectFmFsk, k.searchMode,
                          k.isRscicSearchFirst, k.isResponseIgnored, k.useExtendedLookup, 0, 0, oa.rxRow.data(),
                          oa.hb34.data(), oa.hb56.data(), oa.txRow.data(), oa.rxRipple.data(), oa.txRipple.data(),
                          oa.lowIf.data(), oa.rxWblpf.data(), oa.txWblpf.data(), &st);
    return st;
}

int8_t flatMimo(const Input& in, ChannelOut& oa, ChannelOut& ob)
{
    const ChannelClockConfig& a = in.a;
    const ChannelClockConfig& b = in.b;
    const selvo_design_criteria& k = in.k;
    int8_t st = 0;
    selvo_arb_clocks_rxtx_mimo(
        uint32_t(k.minSystemClock), uint32_t(k.maxSystemClock), a.rxFixedFrequency_Hz, a.txFixedFrequency_Hz,
        b.rxFixedFrequency_Hz, b.txFixedFrequency_Hz, k.targetRipple, a.rxBandwidth_Hz, a.txBandwidth_Hz,
        b.rxBandwidth_Hz, b.txBandwidth_Hz, uint32_t(a.rxSamplingRate_Hz), uint32_t(a.txSamplingRate_Hz),
        uint32_t(b.rxSamplingRate_Hz), uint32_t(b.txSamplingRate_Hz), a.rxSincMux, a.rxHb012,
        k.isRxSearchBifurcated, a.rxLifVlif, a.rxHb22Wblpf, b.rxLifVlif, b.rxHb22Wblpf, a.txHb22Wblpf,
        b.txHb22Wblpf, a.txInt3Sinc3, a.txSinc2, k.isTxSearchBifurcated, a.txIsDirectFmFsk, b.txIsDirectFmFsk,
        a.rxEnabled, b.rxEnabled, a.txEnabled, b.txEnabled, k.searchMode, k.isRscicSearchFirst,
        k.isResponseIgnored, k.useExtendedLookup, 0, 0, oa.rxRow.data(), oa.hb34.data(), oa.hb56.data(),
        ob.rxRow.data(), ob.hb34.data(), ob.hb56.data(), oa.txRow.data(), ob.txRow.data(), oa.rxRipple.data(),
        oa.txRipple.data(), ob.rxRipple.data(), ob.txRipple.data(), oa.lowIf.data(), ob.lowIf.data(),
        oa.rxWblpf.data(), ob.rxWblpf.data(), oa.txWblpf.data(), ob.txWblpf.data(), &st);
    return st;
}

const ChannelClockConfig* recordOf(const Input& in) { return (in.nullMask >> 30 & 1) ? nullptr : &in.a; }
const selvo_design_criteria* criteriaOf(const Input& in) { return (in.nullMask >> 31 & 1) ? nullptr : &in.k; }

int8_t rxSingle(const Input& in, ChannelOut& oa, ChannelOut&)
{
    const uint32_t m = in.nullMask;
    return selvo_determine_clocks_rx(recordOf(in), criteriaOf(in), place(oa.row16, m, 0), place(oa.rxRipple, m, 4),
                                     place(oa.hb34, m, 8), place(oa.hb56, m, 9));
}

int8_t rxSweep(const Input& in, ChannelOut& oa, ChannelOut&)
{
    const uint32_t m = in.nullMask;
    return selvo_determine_clocks_rx_search(recordOf(in), criteriaOf(in), place(oa.row16, m, 0),
                                            place(oa.rxRipple, m, 4), place(oa.hb34, m, 8), place(oa.hb56, m, 9),
                                            place(oa.bandwidthFound, m, 16), in.forcedFrontRatio);
}

int8_t txSingle(const Input& in, ChannelOut& oa, ChannelOut&)
{
    const uint32_t m = in.nullMask;
    return selvo_determine_clocks_tx(recordOf(in), criteriaOf(in), place(oa.row16, m, 0), place(oa.txRipple, m, 5));
}

int8_t txSweep(const Input& in, ChannelOut& oa, ChannelOut&)
{
    const uint32_t m = in.nullMask;
    return selvo_determine_clocks_tx_search(recordOf(in), criteriaOf(in), place(oa.row16, m, 0),
                                            place(oa.txRipple, m, 5), place(oa.bandwidthFound, m, 16),
                                            in.forcedFrontRatio);
}

enum class Kind { TwoChannel, OneChannel, Receive, Transmit };

struct Entry {
    const char* name;
    int8_t (*run)(const Input&, ChannelOut&, ChannelOut&);
    bool takesRecords;  // null records are possible
    Kind kind;
    bool sweeps;  // the bandwidth sweep of the _search forms
};

const Entry kEntries[] = {
    {"selvo_determine_clocks_rxtx", determine, true, Kind::TwoChannel, false},
    {"selvo_determine_clocks_rxtx_single_chan", singleChannel, true, Kind::OneChannel, false},
    {"selvo_arb_clocks_rxtx", flat, false, Kind::OneChannel, false},
    {"selvo_arb_clocks_rxtx_mimo", flatMimo, false, Kind::TwoChannel, false},
    {"selvo_determine_clocks_rxtx (modelled)", modelled, true, Kind::TwoChannel, false},
    {"selvo_determine_clocks_rx", rxSingle, true, Kind::Receive, false},
    {"selvo_determine_clocks_rx_search", rxSweep, true, Kind::Receive, true},
    {"selvo_determine_clocks_tx", txSingle, true, Kind::Transmit, false},
    {"selvo_determine_clocks_tx_search", txSweep, true, Kind::Transmit, true},
};

bool given(const Input& in, int bit) { return (in.nullMask >> bit & 1) == 0; }
bool fits32(uint64_t v) { return v <= UINT32_MAX; }

bool zero(const uint8_t* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

// A chain row (18 bytes, lead bytes first) that holds a chain.
bool holdsChain(const fuzz::Guarded<uint8_t>& row) { return !zero(row.data() + 2, 16); }

void checkSingleDirection(const Entry& e, const Input& in, int8_t st, const ChannelOut& oa)
{
    const bool rx = e.kind == Kind::Receive;
    const double ripple = rx ? *oa.rxRipple.data() : *oa.txRipple.data();
    const bool rippleGiven = given(in, rx ? 4 : 5);
    const uint64_t rate = rx ? in.a.rxSamplingRate_Hz : in.a.txSamplingRate_Hz;
    const uint32_t bandwidth = rx ? in.a.rxBandwidth_Hz : in.a.txBandwidth_Hz;
    // Inputs no search serves end as a search that accepted nothing.
    if (!fits32(rate) || rate == 0 || bandwidth == 0 || std::isnan(in.k.targetRipple)) {
        fuzz::require(st == -1, "a rate of 0 or of 2^32 or more, a bandwidth of 0 or a NaN target searched by",
                      e.name);
        if (rippleGiven) fuzz::require(ripple == 1000000.0, "refused input without the no-chain ripple from", e.name);
        if (e.sweeps && given(in, 16))
            fuzz::require(*oa.bandwidthFound.data() == 0, "refused input with a bandwidth found from", e.name);
    }
    if (st != 0) {
        if (given(in, 0)) fuzz::require(zero(oa.row16.data(), 16), "a failed search wrote a row from", e.name);
        return;
    }
    if (given(in, 0)) fuzz::require(!zero(oa.row16.data(), 16), "status 0 with a zero row from", e.name);
    // No chain carries more bandwidth than its rate; the direct FM/FSK stock
    // row has no such bound, and the sweep scores its own points up to the rate.
    const bool directFmFsk = !rx && in.a.txIsDirectFmFsk != 0;
    if (bandwidth > rate && !e.sweeps) {
        fuzz::require(directFmFsk, "status 0 for a bandwidth above the rate from", e.name);
        if (rippleGiven)
            fuzz::require(ripple == -2.0, "a bandwidth above the rate served by the model from", e.name);
    }
    if (!rippleGiven) return;
    fuzz::require(ripple == -2.0 || (ripple <= in.k.targetRipple && ripple < 1000000.0),
                  "status 0 without an accepted ripple from", e.name);
    // A stock row carries no more bandwidth than the rate (an FM/FSK signal's may).
    if (ripple == -2.0 && !directFmFsk)
        fuzz::require(bandwidth <= rate, "a stock row carried more bandwidth than the rate from", e.name);
}

// A request refused before any search: -2, zero rows, ripples 1000000.0 and
// the codes of zero rows in every output place handed over.
void checkRefused(const Entry& e, const Input& in, int8_t st, const ChannelOut& oa, const ChannelOut& ob,
                  const char* what)
{
    fuzz::require(st == -2, what, e.name);
    const bool two = e.kind == Kind::TwoChannel;
    // Output bits by channel: rows, ripples, hb34, hb56, receive and transmit wideband codes.
    const int bits[2][8] = {{0, 1, 4, 5, 8, 9, 12, 14}, {2, 3, 6, 7, 10, 11, 13, 15}};
    for (int ch = 0; ch < (two ? 2 : 1); ++ch) {
        const ChannelOut& o = ch == 0 ? oa : ob;
        auto handed = [&](int i) { return !e.takesRecords || given(in, bits[ch][i]); };
        bool refused = true;
        if (handed(0)) refused = refused && zero(o.rxRow.data(), 18);
        if (handed(1)) refused = refused && zero(o.txRow.data(), 18);
        if (handed(2)) refused = refused && *o.rxRipple.data() == 1000000.0;
        if (handed(3)) refused = refused && *o.txRipple.data() == 1000000.0;
        if (handed(4)) refused = refused && *o.hb34.data() == 1;
        if (handed(5)) refused = refused && *o.hb56.data() == 1;
        if (handed(6)) refused = refused && *o.rxWblpf.data() == 0;
        if (handed(7)) refused = refused && *o.txWblpf.data() == 0;
        if (!e.takesRecords) refused = refused && *o.lowIf.data() == 0;
        fuzz::require(refused, "refused without the refusal outputs from", e.name);
    }
}

void checkTwoPath(const Entry& e, const Input& in, int8_t st, const ChannelOut& oa, const ChannelOut& ob)
{
    const bool two = e.kind == Kind::TwoChannel;
    const ChannelClockConfig& a = in.a;
    const ChannelClockConfig& b = in.b;
    // Which of A receive, A transmit, B receive, B transmit take part.
    const bool on[4] = {!two || a.rxEnabled != 0, !two || a.txEnabled != 0, two && b.rxEnabled != 0,
                        two && b.txEnabled != 0};
    const uint64_t rates[4] = {a.rxSamplingRate_Hz, a.txSamplingRate_Hz, b.rxSamplingRate_Hz, b.txSamplingRate_Hz};
    // Nothing enabled is -5 with nothing written, before any refusal.
    const bool nothingEnabled = e.takesRecords && st == -5;
    if (e.takesRecords && !nothingEnabled) {
        bool fits = fits32(in.k.minSystemClock) && fits32(in.k.maxSystemClock);
        for (int p = 0; p < 4; ++p) fits = fits && (!on[p] || fits32(rates[p]));
        if (!fits) checkRefused(e, in, st, oa, ob, "a 64-bit value of 2^32 or more searched by");
    }
    // isResponseIgnored names three walks (0, 1, 2); any other value is
    // refused before any lookup.
    if (in.k.isResponseIgnored > 2 && !nothingEnabled)
        checkRefused(e, in, st, oa, ob, "an isResponseIgnored above 2 searched by");
    if (st != 0) return;
    // The table road answers with ripples of -1.0 on every path in use; the
    // model never reports a negative ripple.
    const double* ripples[4] = {oa.rxRipple.data(), oa.txRipple.data(), ob.rxRipple.data(), ob.txRipple.data()};
    int rippleCount = 0, tableRipples = 0;
    for (int p = 0; p < 4; ++p) {
        if (!on[p] || (e.takesRecords && !given(in, 4 + p))) continue;
        ++rippleCount;
        if (*ripples[p] == -1.0) ++tableRipples;
    }
    // The search sees the low 32 bits (the record forms refused any more).
    const uint32_t seen[4] = {uint32_t(rates[0]), uint32_t(rates[1]), uint32_t(rates[2]), uint32_t(rates[3])};
    for (int p = 0; p < 4; ++p)
        if (on[p] && seen[p] == 0)
            fuzz::require(tableRipples == 0, "a stock answer for a path in use at rate 0 from", e.name);
    // No chain carries more bandwidth than its rate: the modelled road
    // refuses such a channel-1 direction whenever it scores.
    const bool over = (on[0] && a.rxBandwidth_Hz > seen[0]) || (on[1] && a.txBandwidth_Hz > seen[1]);
    if (over && in.k.isResponseIgnored != 1 && in.k.isResponseIgnored != 2)
        fuzz::require(tableRipples == rippleCount, "a modelled success for a bandwidth above the rate from", e.name);
    if (in.k.isResponseIgnored != 0) return;
    const fuzz::Guarded<uint8_t>* rows[4] = {&oa.rxRow, &oa.txRow, &ob.rxRow, &ob.txRow};
    for (int p = 0; p < 4; ++p) {
        if (!on[p] || !given(in, p)) continue;
        fuzz::require(holdsChain(*rows[p]), "status 0 without a chain for a path in use from", e.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Bytes bytes(data, size);
    const Entry& e = kEntries[bytes.byte() % (sizeof kEntries / sizeof kEntries[0])];
    const Input in = inputOf(bytes);
    ChannelOut oa, ob, oa2, ob2;
    int8_t st = 0, st2 = 0;
    try {
        st = e.run(in, oa, ob);
        st2 = e.run(in, oa2, ob2);
    } catch (...) {
        fuzz::fail("exception out of", e.name);
    }
    fuzz::require(st == st2 && oa == oa2 && ob == ob2, "the same input gave other outputs from", e.name);
    if (!fuzz::isOneOf<int8_t>(st, {0, -1, -2, -3, -4, -5, -6, -7})) fuzz::fail("undocumented status from", e.name);
    oa.check();
    ob.check();
    if (e.takesRecords && (in.nullMask >> 30) != 0) {
        fuzz::require(st == -5, "null record or criteria without -5 from", e.name);
        fuzz::require(oa.untouched() && ob.untouched(), "output written for null records by", e.name);
        return 0;
    }
    if (e.kind == Kind::Receive || e.kind == Kind::Transmit) checkSingleDirection(e, in, st, oa);
    else checkTwoPath(e, in, st, oa, ob);
    return 0;
}
