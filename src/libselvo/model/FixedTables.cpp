/*
 * Builds the fixed tap tables once, on first use, and hands out references to them by id. Taps
 * come from powers of all-ones sequences, from a difference of two such powers, or from listed
 * coefficients completed by symmetry. The store pads the results with zeros to one common length
 * and keeps the unpadded tap counts beside them, so a caller that needs the real filter length
 * must ask for it separately. The values are left unnormalised, and the tables differ widely in
 * gain.
 */
#include "model/FixedTables.h"

#include <stdexcept>
#include <vector>

namespace selvo {

namespace {

using Taps = std::vector<double>;

// Symmetric table from its first half (up to the centre tap for odd lengths).
Taps mirrored(const Taps& half, std::size_t length)
{
    // The half must hold length / 2 entries, rounded up. With 4 entries and length 7, the last one
    // lands on index 3 from both sides, so the centre is simply written twice; with length 8 the
    // two middle taps are equal. A shorter half would leave zeros in the middle.
    Taps t(length);
    for (std::size_t i = 0; i < half.size(); ++i) {
        t[i] = half[i];
        t[length - 1 - i] = half[i];
    }
    return t;
}

Taps convolve(const Taps& a, const Taps& b)
{
    // Full linear convolution. Both inputs must be nonempty: for two empty ones the unsigned size
    // would wrap around.
    Taps r(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
    return r;
}

// The M-tap all-ones sequence to the power p.
Taps boxcarPower(int m, int p)
{
    // The result has p (m - 1) + 1 taps that sum to m^p. For m = 2 and p = 6 it is 1, 6, 15, 20,
    // 15, 6, 1. The values are whole numbers small enough for a double to hold exactly, so the
    // repeated convolution adds no rounding error. Power 0 gives the single tap 1.
    const Taps box(static_cast<std::size_t>(m), 1.0);
    Taps r{1.0};
    for (int i = 0; i < p; ++i) r = convolve(r, box);
    return r;
}

// 2 B^6 - 3 B^4, both starting at the first tap.
Taps scic(int m)
{
    // The sixth power must be the base because it is the longer one, 6 (m - 1) + 1 taps against 4
    // (m - 1) + 1. For m = 2 the doubled taps 2, 12, 30, 40, 30, 12, 2 less 3, 12, 18, 12, 3 give
    // -1, 0, 12, 28, 27, 12, 2. The result is therefore not symmetric, and its sum is 2 m^6 - 3
    // m^4, here 80.
    Taps t = boxcarPower(m, 6);
    const Taps four = boxcarPower(m, 4);
    for (double& v : t) v *= 2.0;
    for (std::size_t i = 0; i < four.size(); ++i) t[i] -= 3.0 * four[i];
    return t;
}

// Half-band table of 115 taps: centre 1048575, zeros at even distances, the
// listed taps at odd distances 1, 3, ... 57 from the centre.
Taps iv15Taps()
{
    const double odd[] = {666467, -219304, 128221, -88090, 65036, -49841, 38969, -30778, 24400, -19331,
                          15255,  -11960,  9296,   -7149,  5429,  -4065,  2994,  -2166,  1535,  -1063,
                          717,    -469,    296,    -179,   103,   -56,    27,    -12,    4};
    Taps t(115, 0.0);
    t[57] = 1048575;
    // The 29 listed values fill the table exactly: the last has d = 57 and lands on indices 0 and
    // 114. One more entry would index outside the vector.
    for (std::size_t i = 0; i < sizeof(odd) / sizeof(odd[0]); ++i) {
        const std::size_t d = 2 * i + 1;
        t[57 - d] = odd[i];
        t[57 + d] = odd[i];
    }
    return t;
}

Taps tapsOf(FixedTableId id)
{
    // There is no default label, so compilers that check enum switches can report an id without a
    // case. Such an id, like count itself, reaches the throw below.
    switch (id) {
    case FixedTableId::uv: return boxcarPower(6, 4);
    case FixedTableId::uv1: return boxcarPower(4, 5);
    case FixedTableId::uv2: return boxcarPower(3, 6);
    case FixedTableId::iv42: return boxcarPower(3, 5);
    case FixedTableId::iv55: return boxcarPower(2, 6);
    case FixedTableId::iv36: return scic(2);
    case FixedTableId::iv35: return scic(3);
    case FixedTableId::iv34: return scic(4);
    case FixedTableId::iv33: return scic(5);
    case FixedTableId::iv32: return scic(6);
    case FixedTableId::iv31: return scic(7);
    case FixedTableId::iv30: return scic(8);
    case FixedTableId::iv29: return scic(9);
    case FixedTableId::iv21: return scic(10);
    case FixedTableId::iv15: return iv15Taps();
    // Odd length: the last listed value is the centre tap, so this expands to -257, 0, 2305, 4096,
    // 2305, 0, -257.
    case FixedTableId::iv12: return mirrored({-257, 0, 2305, 4096}, 7);
    case FixedTableId::iv40:
        return mirrored({-26, 0, 296, 0, -1664, 0, 6331, 0, -19768, 0, 80367, 131072}, 23);
    case FixedTableId::iv41: return mirrored({384, 0, -2157, 0, 7369, 0, -20942, 0, 80889, 131060}, 19);
    case FixedTableId::iv14:
        return mirrored({-236, 0, 2006, 0, -9092, 0, 29613, 0, -83603, 0, 323455, 524288}, 23);
    case FixedTableId::iv39: return mirrored({-673, 0, 6437, 0, -31654, 0, 156962, 262144}, 15);
    case FixedTableId::iv38: return mirrored({182, 0, -1897, 0, 9830, 0, -36311, 0, 159268, 262144}, 19);
    case FixedTableId::iv16: return mirrored({-6324, -16909, 24254, 147981, 226285}, 9);
    // Even length: the last listed value is used twice, at indices 3 and 4.
    case FixedTableId::iv17: return mirrored({-2581, -3562, 17984, 53696}, 8);
    case FixedTableId::iv18: return mirrored({409, 937, -2089, -6871, 4748, 38702, 59400}, 13);
    case FixedTableId::iv19:
        return mirrored({39, 60, -154, -305, 383, 958, -747, -2399, 1200, 5317, -1658, -11862, 1998, 40999,
                         63415},
                        29);
    case FixedTableId::iv22:
        return mirrored({637, 764, -5499, -9209, 19260, 44485, -42153, -152429, 65270, 640677, 973546}, 21);
    case FixedTableId::iv23: return mirrored({7035, 15635, -34748, -111812, 77040, 620464, 949922}, 13);
    case FixedTableId::iv24:
        return mirrored({116, -193, -1849, -1140, 6732, 7745, -16222, -27067, 29954, 72406, -45110, -179658,
                         57118, 652194, 987101},
                        29);
    case FixedTableId::iv25:
        return mirrored({989, 2710, -2863, -15234, 672, 49244, 20840, -124605, -107299, 340887, 883235}, 22);
    case FixedTableId::iv26: return mirrored({-1649, 587, 19675, 10029, -90182, -87869, 324019, 873966}, 16);
    case FixedTableId::iv27:
        return mirrored({119, 821, 2800, 6039, 8180, 3996, -11628, -36909, -56904, -45048, 23501, 152165,
                         310748, 443225, 494939},
                        29);
    case FixedTableId::iv28:
        return mirrored({-297, -1227, -1186, 2841, 7603, 758, -18637, -20003, 22704, 62359, 7313, -121629,
                         -122482, 175447, 629273, 851479},
                        31);
    case FixedTableId::iv13:
        return mirrored({157, 677, 1339, 1019, -1556, -5531, -6474, 567, 13765, 20583, 6359, -26882, -50452,
                         -27914, 43175, 106546, 80423, -59678, -218798, -217923, 71904, 596150, 1108736,
                         1321919},
                        47);
    case FixedTableId::iv20:
        return mirrored({18,   24,    -28, -54,   48,  111,  -77,  -200, 113,  337,    -158,
                         -534, 210,   813, -268,  -1195, 330, 1719, -394, -2439, 455,  3460,
                         -511, -5000, 559, 7632,  -596, -13467, 619, 41564, 64894},
                        61);
    case FixedTableId::iv37:
        return mirrored({-232,  -232,  610,   1184,  -521,   -2644, -201,  4917,  2591,
                         -7366, -7378, 9045,  15324, -8193,  -26644, 2427, 40924, 11465,
                         -56946, -38194, 72849, 87424, -86420, -192493, 95569, 656965, 949498},
                        53);
    case FixedTableId::iv56:
        return mirrored({-247, -1123, -2564, -3223, -593, 7191, 18950, 29927, 34435}, 17);
    case FixedTableId::count: break;
    }
    throw std::logic_error("unknown fixed table");
}

struct Store {
    std::array<FixedTable, static_cast<std::size_t>(FixedTableId::count)> tables{};
    std::array<std::size_t, static_cast<std::size_t>(FixedTableId::count)> lengths{};
    Store()
    {
        for (std::size_t i = 0; i < tables.size(); ++i) {
            // The index is the numeric value of the id, so the enumerators must run from 0 up to
            // count without gaps. An id that tapsOf doesn't know makes this constructor throw.
            const Taps t = tapsOf(static_cast<FixedTableId>(i));
            // The count is taken before padding and includes zero taps inside the filter, for
            // example 7 for iv12.
            lengths[i] = t.size();
            tables[i].fill(0.0);
            // Entries past the last tap stay zero, which leaves the transform of the filter
            // unchanged. The second bound protects the array from a longer filter, which would be
            // cut here while its length was still recorded in full.
            for (std::size_t j = 0; j < t.size() && j < kFixedTableLength; ++j) tables[i][j] = t[j];
        }
    }
};

const Store& store()
{
    // Initialisation of a local static is thread-safe and happens at the first call, so
    // initialisers of other static objects may use the tables too. If the constructor throws, the
    // next call tries again.
    static const Store s;  // constant data, built once
    return s;
}

}  // namespace

// The reference stays valid until static objects are destroyed, so callers need not copy the
// table. An id at or above count throws std::out_of_range.
const FixedTable& fixedTable(FixedTableId id) { return store().tables.at(static_cast<std::size_t>(id)); }

std::size_t fixedTableTaps(FixedTableId id) { return store().lengths.at(static_cast<std::size_t>(id)); }

FixedTableId scicTable(int m)
{
    // Ordered by factor, from 2 to 10, since the ids themselves follow no usable order. Each entry
    // must match the scic argument given for that id in tapsOf, or a corner would be reported for
    // the wrong factor.
    static const FixedTableId byM[] = {FixedTableId::iv36, FixedTableId::iv35, FixedTableId::iv34,
                                       FixedTableId::iv33, FixedTableId::iv32, FixedTableId::iv31,
                                       FixedTableId::iv30, FixedTableId::iv29, FixedTableId::iv21};
    // The check has to come before the lookup because the plain array has no bounds check of its
    // own. Factor 1 is refused as well.
    if (m < 2 || m > 10) throw std::out_of_range("scaled-CIC factor");
    return byM[m - 2];
}

}  // namespace selvo
