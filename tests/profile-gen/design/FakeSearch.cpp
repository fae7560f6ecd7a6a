/*
 * Defines the clock search entry point with C linkage, so that the designer's call ends up in this
 * script. Each call records its inputs in g_fakeSearch, clears the four rows, copies the scripted
 * outputs if asked to, and returns the scripted status.
 */
#include "FakeSearch.h"

#include "selvo/clock_search.h"

#include <cstring>

FakeSearch g_fakeSearch;

// Neighbouring parameters share types, so a mix-up would still compile: hb34 and hb56 are grouped
// by position, the wblpf pointers by direction.
extern "C" int8_t selvo_determine_clocks_rxtx(const ChannelClockConfig* channelA, const ChannelClockConfig* channelB,
                                              const selvo_design_criteria* criteria, uint8_t rxRowA[18],
                                              uint8_t txRowA[18], uint8_t rxRowB[18], uint8_t txRowB[18],
                                              double* rxRippleA, double* txRippleA, double* rxRippleB,
                                              double* txRippleB, uint8_t* hb34A, uint8_t* hb56A, uint8_t* hb34B,
                                              uint8_t* hb56B, uint8_t* rxWblpfA, uint8_t* rxWblpfB,
                                              uint8_t* txWblpfA, uint8_t* txWblpfB)
{
    FakeSearch& f = g_fakeSearch;
    ++f.calls;
    // Copies, so that tests can inspect the inputs after the caller's structs are gone.
    f.seen[0] = *channelA;
    f.seen[1] = *channelB;
    f.seenCriteria = *criteria;

    // The search clears the stage bytes it owns before anything else.
    std::memset(rxRowA, 0, 18);
    std::memset(txRowA, 0, 18);
    std::memset(rxRowB, 0, 18);
    std::memset(txRowB, 0, 18);
    // Leaves zeroed rows behind, while the ripples, hb and wblpf outputs stay untouched.
    if (!f.writeOutputs)
        return f.status;

    // Index 0 is A and 1 is B, matching out[k].
    uint8_t* rxRows[2] = {rxRowA, rxRowB};
    uint8_t* txRows[2] = {txRowA, txRowB};
    double* rxRipples[2] = {rxRippleA, rxRippleB};
    double* txRipples[2] = {txRippleA, txRippleB};
    uint8_t* hb34[2] = {hb34A, hb34B};
    uint8_t* hb56[2] = {hb56A, hb56B};
    uint8_t* rxWblpf[2] = {rxWblpfA, rxWblpfB};
    uint8_t* txWblpf[2] = {txWblpfA, txWblpfB};
    for (int k = 0; k < 2; ++k) {
        std::memcpy(rxRows[k], f.out[k].rxRow.data(), 18);
        std::memcpy(txRows[k], f.out[k].txRow.data(), 18);
        *rxRipples[k] = f.out[k].rxRipple;
        *txRipples[k] = f.out[k].txRipple;
        *hb34[k] = f.out[k].hb34;
        *hb56[k] = f.out[k].hb56;
        *rxWblpf[k] = f.out[k].rxWblpf;
        *txWblpf[k] = f.out[k].txWblpf;
    }
    return f.status;
}
