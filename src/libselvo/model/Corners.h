#ifndef SELVO_MODEL_CORNERS_H
#define SELVO_MODEL_CORNERS_H

// Corner of each fixed stage table: the first of 512 bins whose level, in
// 10 log10 |H|, falls more than 3 below the mean of the first ten bins, as a
// fraction of half the stage's rate. The search reads them per stage option.

#include <complex>
#include <cstdint>

#include "model/FixedTables.h"

namespace selvo {

// 1024-point transform of a 115-entry table.
void fixedfir_resp(const FixedTable& table, std::complex<double> (&out)[1024]);
void fixedTableTransform(FixedTableId id, std::complex<double> (&out)[1024]);

// Corner of a table; false (corner untouched) when no bin qualifies.
bool tableCorner(const FixedTable& table, double& corner);

// Value forms: the smaller of the corner and 1.0 (1.0 when none is found).
double calc3db();    // iv15
double b_calc3db();  // iv38
double c_calc3db();  // iv37
double d_calc3db();  // iv20
// Pointer forms: corner written only when found; found = 1 or 0.
void e_calc3db(double* corner, std::int32_t* found);  // iv37
void f_calc3db(double* corner, std::int32_t* found);  // iv20
void g_calc3db(double* corner, std::int32_t* found);  // iv28

// A list whose length follows a selector: room for three, then its size pair.
struct CornerList3 {
    double values[3];
    std::int32_t size[2];
};

struct RxStageCorners {
    double position3[2];
    CornerList3 position4;
    CornerList3 position5;
    double position6[2];
    double position7[2];
    double position8[2];
    double position9[2];
    CornerList3 position10;
    double position11[10];
    double position12[2];
    double position13[2];
    double position14[2];
    double position15[2];
    double position16[2];
    double position17[2];
    double position18[2];
};

struct TxStageCorners {
    double position3[2];
    double position4[2];
    double position5[2];
    double position6[2];
    double position7[2];
    double position8[2];
    double position9[2];
    CornerList3 position10;
    double position11[10];
    double position12[2];
    double position13[2];
    double position14[2];
    double position15[2];
    double position16[2];
    double position17[2];
    double position18[2];
};

void calcCornersRx(RxStageCorners& r, double lowIfSelector, double widebandSelector);
void calcCorners(TxStageCorners& r, double widebandSelector);

}  // namespace selvo

#endif
