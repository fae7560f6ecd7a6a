/* The size outputs of the inner design entries are pairs: a C caller passes
 * exactly two-element arrays, with guard words around them. */
#include <stdint.h>
#include <string.h>

#include "selvo/filter_designer.h"

#define GUARD 0x5A5A5A5A

typedef struct guarded_pair {
    int32_t before;
    int32_t size[2];
    int32_t after;
} guarded_pair;

static int intact(const guarded_pair* g) { return g->before == GUARD && g->after == GUARD; }

static void arm(guarded_pair* g)
{
    g->before = GUARD;
    g->size[0] = -1;
    g->size[1] = -1;
    g->after = GUARD;
}

/* 0 when every pair came back as {1, n} with its guards intact; otherwise the
 * number of the first check that failed. */
int selvo_size_pairs_check(void)
{
    static const uint8_t rx[18] = {6, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    static const uint8_t tx[18] = {3, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int32_t c21[21], c13[13];
    guarded_pair s21, s13;
    int8_t status = 0;
    double a = 0.0, b = 0.0;

    arm(&s21);
    arm(&s13);
    selvo_design_filter_rx(40000000u, 20000000u, 2211840000u, 1, 1, rx, 0, 3, 5, 0, 1, 0, c21, s21.size, c13,
                           s13.size, &status, &a, &b);
    if (!intact(&s21) || !intact(&s13)) return 1;
    if (s21.size[0] != 1 || s21.size[1] != 21 || s13.size[0] != 1 || s13.size[1] != 2) return 2;

    arm(&s21);
    arm(&s13);
    selvo_design_filter_tx(50000000u, 20000000u, 552960000u, tx, 1, 0, 1, 0, c21, s21.size, c13, s13.size, &status,
                           &a, &b);
    if (!intact(&s21) || !intact(&s13)) return 3;
    if (s21.size[0] != 1 || s21.size[1] != 21 || s13.size[0] != 1 || s13.size[1] != 13) return 4;
    return 0;
}
