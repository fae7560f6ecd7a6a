/* A plain C caller: the public header must compile as C and link. */
#include <string.h>

#include "selvo/clock_search.h"

int search_c_caller_status(void)
{
    ChannelClockConfig a, b;
    selvo_design_criteria k;
    uint8_t rows[4][18], codes[8];
    double ripple[4];
    memset(&a, 0, sizeof a);
    memset(&b, 0, sizeof b);
    memset(&k, 0, sizeof k);
    return selvo_determine_clocks_rxtx(&a, &b, &k, rows[0], rows[1], rows[2], rows[3], &ripple[0], &ripple[1],
                                       &ripple[2], &ripple[3], &codes[0], &codes[1], &codes[2], &codes[3],
                                       &codes[4], &codes[5], &codes[6], &codes[7]);
}
