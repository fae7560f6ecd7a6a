// Clock-search entries, one table row each: only documented statuses, the
// rows written within their size (guard words after them), null output
// places skipped, null records give -5 with nothing written. The modelled
// roads (single-direction searches, the two-channel search behind
// useModelingSearch) take up to a second per input.

#include <cstring>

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
    c.rxSamplingRate_Hz = in.take<uint32_t>();
    c.txSamplingRate_Hz = in.take<uint32_t>();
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
    r.k.minSystemClock = in.take<uint32_t>();
    r.k.maxSystemClock = in.take<uint32_t>();
    r.k.targetRipple = in.take<double>();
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

struct Entry {
    const char* name;
    int8_t (*run)(const Input&, ChannelOut&, ChannelOut&);
    bool takesRecords;  // null records are possible
};

const Entry kEntries[] = {
    {"selvo_determine_clocks_rxtx", determine, true},
    {"selvo_determine_clocks_rxtx_single_chan", singleChannel, true},
    {"selvo_arb_clocks_rxtx", flat, false},
    {"selvo_arb_clocks_rxtx_mimo", flatMimo, false},
    {"selvo_determine_clocks_rxtx (modelled)", modelled, true},
    {"selvo_determine_clocks_rx", rxSingle, true},
    {"selvo_determine_clocks_rx_search", rxSweep, true},
    {"selvo_determine_clocks_tx", txSingle, true},
    {"selvo_determine_clocks_tx_search", txSweep, true},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Bytes bytes(data, size);
    const Entry& e = kEntries[bytes.byte() % (sizeof kEntries / sizeof kEntries[0])];
    const Input in = inputOf(bytes);
    ChannelOut oa, ob;
    int8_t st = 0;
    try {
        st = e.run(in, oa, ob);
    } catch (...) {
        fuzz::fail("exception out of", e.name);
    }
    if (!fuzz::isOneOf<int8_t>(st, {0, -1, -2, -3, -4, -5, -6, -7})) fuzz::fail("undocumented status from", e.name);
    oa.check();
    ob.check();
    if (e.takesRecords && (in.nullMask >> 30) != 0) {
        fuzz::require(st == -5, "null record or criteria without -5 from", e.name);
        fuzz::require(oa.untouched() && ob.untouched(), "output written for null records by", e.name);
    }
    return 0;
}
