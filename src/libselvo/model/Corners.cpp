/*
 * Turns fixed tap tables into corner fractions and gathers them into the candidate lists of the
 * receive and transmit stages. A table goes through a 1024-point transform and then a threshold
 * search over the lower half of the bins. Thin wrappers decide what a failed search becomes: 1.0,
 * a cleared flag or an omitted entry. No corner is kept between calls, so asking for one again
 * repeats its transform.
 */
#include "model/Corners.h"

#include <cmath>

#include "model/Dft.h"

namespace selvo {

namespace {

constexpr double kPi = 3.141592653589793;

double cornerOf(FixedTableId id)
{
    double c = 1.0;
    tableCorner(fixedTable(id), c);
    return c < 1.0 ? c : 1.0;
}

void pair(double (&dst)[2], FixedTableId id)
{
    dst[0] = 1.0;
    dst[1] = cornerOf(id);
}

// Two options chosen by a selector: 0 the first table, 1 the second, any
// other value (2 in practice, NaN too) both.
void choice(CornerList3& dst, double selector, FixedTableId first, FixedTableId second)
{
    // Only the first size[1] values are written: with selector 0 or 1, values[2] keeps its former
    // content and must not be read.
    dst.values[0] = 1.0;
    dst.size[0] = 1;
    if (selector == 0.0) {
        dst.values[1] = cornerOf(first);
        dst.size[1] = 2;
    } else if (selector == 1.0) {
        dst.values[1] = cornerOf(second);
        dst.size[1] = 2;
    } else {
        dst.values[1] = cornerOf(first);
        dst.values[2] = cornerOf(second);
        dst.size[1] = 3;
    }
}

void scicCorners(double (&dst)[10])
{
    dst[0] = 1.0;
    // Factor m sits at index m - 1; index 0 is factor 1, which has no table and gets 1.0.
    for (int m = 2; m <= 10; ++m) dst[m - 1] = cornerOf(scicTable(m));
}

void pointerForm(FixedTableId id, double* corner, std::int32_t* found)
{
    double c = 0.0;
    const bool hit = tableCorner(fixedTable(id), c);
    // Either pointer may be null when the caller wants just the other result.
    if (hit && corner) *corner = c;
    if (found) *found = hit ? 1 : 0;
}

}  // namespace

void fixedfir_resp(const FixedTable& table, std::complex<double> (&out)[1024])
{
    RealDft dft(1024);
    dft.transform(table.data(), table.size(), out);
}

void fixedTableTransform(FixedTableId id, std::complex<double> (&out)[1024]) { fixedfir_resp(fixedTable(id), out); }

bool tableCorner(const FixedTable& table, double& corner)
{
    std::complex<double> h[1024];
    fixedfir_resp(table, h);
    double level[512];
    // The level uses the magnitude, not its square, so 3 below the mean is about half the
    // amplitude (10^-0.3 = 0.501). The reference comes from the table itself, so its overall scale
    // cancels and unnormalised taps work.
    for (int k = 0; k < 512; ++k) level[k] = 10.0 * std::log10(std::hypot(h[k].real(), h[k].imag()));
    double m = 0.0;
    for (int k = 0; k < 10; ++k) m += level[k];
    m /= 10.0;
    // An exact zero of the response has level minus infinity and counts as a drop. Among the first
    // ten bins it would pull the mean to minus infinity as well, and no bin could then qualify.
    for (int k = 0; k < 512; ++k) {
        if (level[k] < m - 3.0) {
            // Equal to k / 512 up to rounding: bin 128 gives 0.25, and the last bin, 511, still
            // gives less than 1.0.
            corner = (static_cast<double>(k) * (kPi / 512.0)) / kPi;
            return true;
        }
    }
    return false;
}

double calc3db() { return cornerOf(FixedTableId::iv15); }
double b_calc3db() { return cornerOf(FixedTableId::iv38); }
double c_calc3db() { return cornerOf(FixedTableId::iv37); }
double d_calc3db() { return cornerOf(FixedTableId::iv20); }
void e_calc3db(double* corner, std::int32_t* found) { pointerForm(FixedTableId::iv37, corner, found); }
void f_calc3db(double* corner, std::int32_t* found) { pointerForm(FixedTableId::iv20, corner, found); }
void g_calc3db(double* corner, std::int32_t* found) { pointerForm(FixedTableId::iv28, corner, found); }

void calcCornersRx(RxStageCorners& r, double lowIfSelector, double widebandSelector)
{
    using T = FixedTableId;
    pair(r.position3, T::iv13);
    choice(r.position4, lowIfSelector, T::iv14, T::iv39);
    choice(r.position5, lowIfSelector, T::iv15, T::iv38);
    scicCorners(r.position11);
    pair(r.position6, T::iv16);
    pair(r.position7, T::iv17);
    pair(r.position8, T::iv18);
    pair(r.position9, T::iv19);
    choice(r.position10, widebandSelector, T::iv37, T::iv20);
    pair(r.position12, T::iv22);
    pair(r.position13, T::iv23);
    pair(r.position14, T::iv24);
    pair(r.position15, T::iv25);
    pair(r.position16, T::iv26);
    pair(r.position17, T::iv27);
    pair(r.position18, T::iv28);
}

void calcCorners(TxStageCorners& r, double widebandSelector)
{
    using T = FixedTableId;
    pair(r.position3, T::iv13);
    pair(r.position4, T::iv14);
    pair(r.position5, T::iv15);
    scicCorners(r.position11);
    pair(r.position6, T::iv16);
    pair(r.position7, T::iv17);
    pair(r.position8, T::iv18);
    pair(r.position9, T::iv19);
    // The transmit wideband corner is taken only when its bin was found.
    r.position10.values[0] = 1.0;
    r.position10.size[0] = 1;
    std::int32_t n = 1;
    double c = 0.0;
    std::int32_t hit = 0;
    // The two tests overlap: 0 admits only iv37, 1 only iv20, any other value (NaN too) both. A
    // corner not found is left out, where choice would store 1.0, so n ends between 1 and 3.
    if (widebandSelector != 1.0) {
        e_calc3db(&c, &hit);
        if (hit) r.position10.values[n++] = c;
    }
    if (widebandSelector != 0.0) {
        f_calc3db(&c, &hit);
        if (hit) r.position10.values[n++] = c;
    }
    r.position10.size[1] = n;
    pair(r.position12, T::iv22);
    pair(r.position13, T::iv23);
    pair(r.position14, T::iv24);
    pair(r.position15, T::iv25);
    pair(r.position16, T::iv26);
    pair(r.position17, T::iv27);
    // This start value reaches the list when no bin qualifies: the entry is then 0.0, not the 1.0
    // that pair stores.
    double c18 = 0.0;
    std::int32_t hit18 = 0;
    g_calc3db(&c18, &hit18);
    r.position18[0] = 1.0;
    r.position18[1] = c18;
}

}  // namespace selvo
