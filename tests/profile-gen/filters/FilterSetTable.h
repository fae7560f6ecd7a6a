/*
 * Holds the expected properties of the built-in coefficient sets in one table and fetches the
 * actual taps for a row. Tests are instantiated over the table, pass their row to Taps() and
 * compare the result with the other members of that row. A set that several selects share has a
 * single row under one of them, so select 4 also stands for 5, 6 and 7. A change to a stored set
 * has to be matched by its row here.
 */
#ifndef TALVIK_TEST_FILTER_SET_TABLE_H
#define TALVIK_TEST_FILTER_SET_TABLE_H

// Design properties of the built-in coefficient sets, and the select that
// reaches each set.

#include "talvik/ChannelFilter.h"

#include <iterator>
#include <ostream>
#include <vector>

namespace filter_sets {

using namespace Corvane::Talvik::Native;

// The kind fixes which positions are compared with each other. channel2 is Even with span 32 to
// 95, and its ends are partners because 127 - 32 = 95.
enum class Mirror {
    Odd,   // h[i] == h[126 - i], centre tap 63
    Even,  // h[i] == h[127 - i], centre pair 63, 64
    Lead,  // positions 1..126 as Even, an extra tap at 0, position 127 zero
};

// Shape of the pass band up to 0.8 * f3. Flat stays within 0.1 dB both ways; Droop and Rise exceed
// that on one side, where passExtremeDb applies, and keep the 0.1 dB limit on the other.
enum class Pass { Flat, Droop, Rise };

struct SetProps {
    // Becomes part of the test name, so it has to be unique and made of characters GoogleTest
    // accepts there.
    const char* name;
    // Chooses the lookup table. The selects of the two tables overlap, so a select means nothing
    // without this flag.
    bool pulse;
    // The select is not the row number: channel5 is reached by select 8.
    int select;
    // Both ends are inclusive.
    int first, last;  // nonzero span
    Mirror mirror;
    long long sum;
    int centre;
    // Taps at positions first and last. They differ in the Lead sets, such as -235 and -352 in
    // channel3, because the extra tap at 0 has no partner.
    int endFirst, endLast;
    // The first frequencies at which the level reaches -3 dB and -60 dB, as fractions of the
    // filter rate, so 0.5 is the upper limit.
    double f3, f60;
    Pass pass;
    // Flat rows hold 0.0, which no check reads.
    double passExtremeDb;  // Droop: lowest, Rise: highest value up to 0.8 * f3
    // The value -60 also selects the kind of check: it is an upper limit, while another value,
    // such as -39 for pulse0, is a side lobe level to be matched.
    double stopDb;         // highest level from the -60 dB point on
};

// clang-format off
inline const SetProps kSets[] = {
    {"channel0",  false, 0,  0, 126, Mirror::Odd,  8388601, 3674001,     1,     1, 0.214, 0.245, Pass::Flat,   0.0,  -60},
    {"channel1",  false, 1,  0, 126, Mirror::Odd,  8388610, 2001178,     1,     1, 0.114, 0.145, Pass::Flat,   0.0,  -60},
    {"channel2",  false, 2, 32,  95, Mirror::Even, 8388190, 4480229,  -392,  -392, 0.309, 0.358, Pass::Flat,   0.0,  -60},
    {"channel3",  false, 3,  0, 126, Mirror::Lead, 8388183, 4882163,  -235,  -352, 0.363, 0.387, Pass::Flat,   0.0,  -60},
    {"channel4",  false, 4,  0, 126, Mirror::Lead, 8388869, 4391599,   475,   312, 0.304, 0.325, Pass::Flat,   0.0,  -60},
    {"channel5",  false, 8,  0, 126, Mirror::Odd,  8388614, 4099798,     3,     3, 0.239, 0.270, Pass::Flat,   0.0,  -60},
    {"channel6",  false, 9,  0, 126, Mirror::Odd,  8388616, 1411374,     4,     4, 0.079, 0.110, Pass::Flat,   0.0,  -60},
    {"channel7",  false, 10, 1, 125, Mirror::Odd,  8388613, 2825719,    -1,    -1, 0.164, 0.195, Pass::Flat,   0.0,  -60},
    {"channel8",  false, 12, 0, 126, Mirror::Odd,  8388609, 4254577,     5,     5, 0.249, 0.280, Pass::Flat,   0.0,  -60},
    {"channel9",  false, 13, 2, 124, Mirror::Odd,  8388606,  991196,    -2,    -2, 0.054, 0.085, Pass::Droop, -0.25, -60},
    {"channel10", false, 14, 0, 127, Mirror::Even, 8305418, 2344899,   414,   414, 0.142, 0.162, Pass::Rise,   0.18, -60},
    {"channel11", false, 15, 0, 127, Mirror::Even, 8299048, 3024823,   682,   682, 0.189, 0.209, Pass::Rise,   0.19, -60},
    {"channel12", false, 16, 0, 127, Mirror::Even, 8120314, 3609412, -1862, -1862, 0.233, 0.252, Pass::Rise,   0.56, -60},
    {"channel13", false, 17, 0, 127, Mirror::Even, 8385310,  319816,    13,    13, 0.015, 0.038, Pass::Droop, -1.34, -60},
    {"channel14", false, 18, 0, 127, Mirror::Even, 8395116,  546496,  -123,  -123, 0.029, 0.051, Pass::Droop, -0.61, -60},
    {"channel15", false, 19, 0, 127, Mirror::Even, 8394492,  820851,  -129,  -129, 0.045, 0.068, Pass::Droop, -0.13, -60},
    {"channel16", false, 20, 0, 127, Mirror::Even, 8383056, 1637380,   -25,   -25, 0.096, 0.118, Pass::Flat,   0.0,  -60},
    {"channel17", false, 21, 0, 127, Mirror::Even, 8383030, 2898179,   164,   164, 0.179, 0.201, Pass::Flat,   0.0,  -60},
    {"channel18", false, 22, 0, 126, Mirror::Odd,  8391121, 4198997,   561,   561, 0.247, 0.269, Pass::Flat,   0.0,  -60},
    {"pulse0",    true,  0,  3, 123, Mirror::Odd,  8388611, 1771863,  -985,  -985, 0.100, 0.122, Pass::Flat,   0.0,  -39},
    {"pulse1",    true,  1,  3, 123, Mirror::Odd,  8388614,  882404,  6637,  6637, 0.050, 0.062, Pass::Flat,   0.0,  -33},
    {"pulse2",    true,  2,  1, 125, Mirror::Odd,  8388596, 2265498,     2,     2, 0.130, 0.162, Pass::Flat,   0.0,  -60},
    {"pulse3",    true,  3,  2, 124, Mirror::Odd,  8388610, 1218646,     2,     2, 0.068, 0.099, Pass::Droop, -0.14, -60},
};
// clang-format on

inline void PrintTo(const SetProps& p, std::ostream* os) { *os << p.name; }

inline std::vector<int> Taps(const SetProps& p)
{
    if (p.pulse) {
        // The filter is kept in a variable so that both iterators belong to the same object; two
        // separate lookups would give unrelated ranges. The vector returned is a copy and does not
        // depend on f.
        const PulseShapeFilter f = PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect(p.select));
        return {std::begin(f.buffer().coefficients), std::end(f.buffer().coefficients)};
    }
    const ChannelFilter f = ChannelFiltersLut::Lookup(ChannelFilterSelect(p.select));
    return {std::begin(f.buffer().coefficients), std::end(f.buffer().coefficients)};
}

}  // namespace filter_sets

#endif
