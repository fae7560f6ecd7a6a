#ifndef SELVO_SEARCH_STOCKPROFILES_H
#define SELVO_SEARCH_STOCKPROFILES_H

// Stock profiles: one ready-made chain per supported overall ratio, with the
// largest bandwidth (as a fraction of the sampling rate) it carries.

#include <cstdint>

#include "search/Clocking.h"

namespace selvo {

// One flag per block of the receive chain, named after the device profile key.
struct StockRxRecord {
    double decBy3Blk15En;
    double decBy2Hb3Blk17p1En;
    double decBy2Hb4Blk17p2En;
    double decBy2Hb5Blk19p1En;
    double decBy2Hb6Blk19p2En;
    double decBy2Blk25En;
    double decBy2Blk27En;
    double decBy2Blk29En;
    double decBy2Blk31En;
    double decBy2Blk33En;
    double wbLpfBlk33p1En;
    double scicBlk23En;
    double scicBlk23DivFactor;
    double scicBlk23LowRippleEn;
    double decBy2Blk35En;
    double decBy2Blk37En;
    double decBy2Blk39En;
    double decBy2Blk41En;
    double decBy2Blk43En;
    double decBy3Blk45En;
    double decBy2Blk47En;
};

// Transmit blocks in ascending block number (the reverse of the stage order).
struct StockTxRecord {
    double interpBy3Blk44p1En;
    double sinc3Blk44En;
    double sinc2Blk42En;
    double txInterpBy2Blk8En;
    double txInterpBy3Blk10En;
    double txInterpBy2Blk12En;
    double txInterpBy2Blk14En;
    double txInterpBy2Blk16En;
    double txInterpBy2Blk18En;
    double txInterpBy2Blk20En;
    double txScicBlk32En;
    double txScicBlk32DivFactor;
    double txInterpBy2Blk22En;
    double txWbLpfBlk22p1En;
    double txInterpBy2Blk24En;
    double txInterpBy2Blk26En;
    double txInterpBy2Blk28En;
    double txInterpBy2Blk30En;
    double interpBy2Blk36En;
    double interpBy2Blk38En;
    double interpBy3Blk40En;
};

// One row of the stock table, as transcribed.
struct StockRow {
    std::int32_t ratio;
    bool isDirectFmFsk;
    std::int8_t factors[kChainStages];
    bool hasRx;                // the receive map has this row
    bool rxLimited;            // false: the row carries any bandwidth
    double rxFraction;
    bool txLimited;
    double txFraction;
};

const StockRow* stockRows(int* count);

// status 0.0 when a usable row exists, -1.0 otherwise. stockVariant 92 puts a
// stage-8 factor on the wideband low-pass filter, anything else on the half-band.
double StockProfiles_MapDecimation(double stockVariant, double ratio, double requestedFraction,
                                   StockRxRecord& record);
double StockProfiles_MapInterpolation(double stockVariant, double ratio, double requestedFraction,
                                      std::uint8_t isDirectFmFsk, StockTxRecord& record);

void StockProfiles_MapStructToVector(const StockRxRecord& record, double factors[kChainStages],
                                     std::int8_t codes[kChainStages]);
void StockProfiles_MapStructToVector(const StockTxRecord& record, double factors[kChainStages],
                                     std::int8_t codes[kChainStages]);

// Stock lookup of the two-channel search. Per-path arrays are in Path order;
// isDirectFmFsk, rxWblpfSelect and txWblpfSelect are per channel.
void Clocking_LookupStockClocks(Clocking& c, const std::uint8_t isDirectFmFsk[2],
                                const double rate[kPathCount], const double bandwidth[kPathCount],
                                const double rxWblpfSelect[2], const double txWblpfSelect[2],
                                PathChains& out, double& status);

}  // namespace selvo

#endif
