#!/usr/bin/python3
"""Designs the built-in 128-position channel and pulse-shaping coefficient sets.

Every set is a linear-phase low-pass FIR in Q23 (8388608 = gain 1.0). Each one
is fixed by a handful of properties: which positions are nonzero, the mirror
centre, the exact tap sum, centre tap and end taps, the first -3 dB and -60 dB
frequencies (fraction of the filter rate), the pass-band shape up to 0.8 of the
-3 dB frequency, and the stop-band level.

All of these are linear in the taps once the DC gain is pinned by the sum, so
each set is a small linear programme (minimax pass-band error, HiGHS):
  * equalities: tap sum, centre tap, end tap, A(f3) = -3 dB, A(f60) = -60 dB,
    and for shaped pass bands the extreme value at 0.8 * f3;
  * inequalities on a dense grid: pass-band error <= delta, the response stays
    above -3 dB before f3, between -60 and -3 dB from f3 to f60, and inside the
    stop-band bound after f60.
The real-valued solution is rounded to integers; the fixed taps are set
exactly and the tap sum is restored by moving the taps whose rounding was
closest to a half. The integer sets are then measured again (dense DTFT) and
the script stops if any property is missed.

Regenerate from the repository root (numpy and scipy needed; the Debian
python3 has both; a few minutes, one process per core):
    /usr/bin/python3 tools/filter-tables/design_filter_tables.py src/profile-gen/filters/FilterTables.cpp
With set names after the output path ("channel 4" ...) only those sets are
designed and checked, and nothing is written.
"""

import multiprocessing
import sys

import numpy as np
from scipy.optimize import linprog

Q = 1 << 23
N = 128

# kind: "odd"  -> h[i] == h[126 - i], centre tap 63, position 127 zero
#       "even" -> h[i] == h[127 - i], centre pair 63/64
#       "asym" -> positions 1..126 mirror as "even", extra tap at 0, 127 zero
# pass: ("flat",) | ("droop", dB) | ("rise", dB)  (extreme at 0.8 * f3)
# stop: stop-band bound in dB after the -60 dB point
SETS = [
    # name, kind, first, last, sum, centre, ends, f3, f60, pass, stop
    ("channel 0", "odd", 0, 126, 8388601, 3674001, (1,), 0.214, 0.245, ("flat",), -60),
    ("channel 1", "odd", 0, 126, 8388610, 2001178, (1,), 0.114, 0.145, ("flat",), -60),
    ("channel 2", "even", 32, 95, 8388190, 4480229, (-392,), 0.309, 0.358, ("flat",), -60),
    ("channel 3", "asym", 0, 126, 8388183, 4882163, (-235, -352), 0.363, 0.387, ("flat",), -60),
    ("channel 4", "asym", 0, 126, 8388869, 4391599, (475, 312), 0.304, 0.325, ("flat",), -60),
    ("channel 5", "odd", 0, 126, 8388614, 4099798, (3,), 0.239, 0.270, ("flat",), -60),
    ("channel 6", "odd", 0, 126, 8388616, 1411374, (4,), 0.079, 0.110, ("flat",), -60),
    ("channel 7", "odd", 1, 125, 8388613, 2825719, (-1,), 0.164, 0.195, ("flat",), -60),
    ("channel 8", "odd", 0, 126, 8388609, 4254577, (5,), 0.249, 0.280, ("flat",), -60),
    ("channel 9", "odd", 2, 124, 8388606, 991196, (-2,), 0.054, 0.085, ("droop", -0.25), -60),
    ("channel 10", "even", 0, 127, 8305418, 2344899, (414,), 0.142, 0.162, ("rise", 0.18), -60),
    ("channel 11", "even", 0, 127, 8299048, 3024823, (682,), 0.189, 0.209, ("rise", 0.19), -60),
    ("channel 12", "even", 0, 127, 8120314, 3609412, (-1862,), 0.233, 0.252, ("rise", 0.56), -60),
    ("channel 13", "even", 0, 127, 8385310, 319816, (13,), 0.015, 0.038, ("droop", -1.34), -60),
    ("channel 14", "even", 0, 127, 8395116, 546496, (-123,), 0.029, 0.051, ("droop", -0.61), -60),
    ("channel 15", "even", 0, 127, 8394492, 820851, (-129,), 0.045, 0.068, ("droop", -0.13), -60),
    ("channel 16", "even", 0, 127, 8383056, 1637380, (-25,), 0.096, 0.118, ("flat",), -60),
    ("channel 17", "even", 0, 127, 8383030, 2898179, (164,), 0.179, 0.201, ("flat",), -60),
    ("channel 18", "odd", 0, 126, 8391121, 4198997, (561,), 0.247, 0.269, ("flat",), -60),
    ("pulse 0", "odd", 3, 123, 8388611, 1771863, (-985,), 0.100, 0.122, ("flat",), -39),
    ("pulse 1", "odd", 3, 123, 8388614, 882404, (6637,), 0.050, 0.062, ("flat",), -33),
    ("pulse 2", "odd", 1, 125, 8388596, 2265498, (2,), 0.130, 0.162, ("flat",), -60),
    ("pulse 3", "odd", 2, 124, 8388610, 1218646, (2,), 0.068, 0.099, ("droop", -0.14), -60),
]

STOP_MARGIN_DB = 0.05   # head-room for rounding in the stop band
EDGE_GAP = 0.0015       # no bound this close after f60 (the response is still falling)
GRID = 8192             # LP grid points on [0, 0.5]
SLOPE_GAP = 0.0002      # the response must have moved SLOPE_DB this far from a crossing
SLOPE_DB = 0.05
# Stop-band bound used in the design where it differs from the nominal level:
# pulse 1 cannot hold a 0.1 dB pass band against a full -33 dB stop band.
STOP_DESIGN = {"pulse 1": -32.8}


# Exponents tried for a shaped pass band: extreme * (f / fp) ** shape, in dB.
SHAPES = (2.0, 1.0, 3.0, 1.5, 4.0)


def db(x):
    return 20.0 * np.log10(x)


def undb(x):
    return 10.0 ** (x / 20.0)


class Layout:
    """Maps the independent taps of a set onto its 128 positions."""

    def __init__(self, kind, first, last):
        self.kind = kind
        self.first = first
        self.last = last
        if kind == "odd":
            self.pos = np.arange(first, 64)
            self.lag = 63.0 - self.pos
            self.weight = np.where(self.pos == 63, 1.0, 2.0)
        elif kind in ("even", "asym"):
            lo = 1 if kind == "asym" else first
            self.pos = np.arange(lo, 64)
            self.lag = 63.5 - self.pos
            self.weight = np.full(len(self.pos), 2.0)
        else:
            raise ValueError(kind)

    def basis(self, f):
        return self.weight[None, :] * np.cos(2.0 * np.pi * np.outer(f, self.lag))

    def expand(self, x):
        h = np.zeros(N, dtype=x.dtype)
        for p, v in zip(self.pos, x):
            h[p] = v
            h[(126 if self.kind == "odd" else 127) - p] = v
        return h


def design(entry, grid_points=GRID, shape=2.0):
    name, kind, first, last, total, centre, ends, f3, f60, pband, stop = entry
    stop = STOP_DESIGN.get(name, stop)
    lay = Layout(kind, first, last)
    n = len(lay.pos)
    g = total / Q
    h0 = ends[0] / Q if kind == "asym" else 0.0

    def rows(f):
        return lay.basis(np.atleast_1d(f))

    # Linearised |H| for the asymmetric sets: A_s(f) + h0 cos(2 pi f 63.5).
    def fixed(f):
        return h0 * np.cos(2.0 * np.pi * np.atleast_1d(f) * 63.5)

    fp = 0.8 * f3
    grid = np.linspace(0.0, 0.5, grid_points + 1)

    a_eq, b_eq = [], []

    def eq(row, val):
        a_eq.append(np.append(row, 0.0))
        b_eq.append(val)

    # Tap sum, centre and ends.
    eq(lay.weight, g - h0)
    e = np.zeros(n)
    e[list(lay.pos).index(63)] = 1.0
    eq(e, centre / Q)
    e = np.zeros(n)
    end_pos = 1 if kind == "asym" else first
    e[list(lay.pos).index(end_pos)] = 1.0
    eq(e, (ends[1] if kind == "asym" else ends[0]) / Q)
    # The two crossings, each with a clear slope so that rounding cannot move it.
    eq(rows(f3)[0], undb(-3.0) * g - fixed(f3)[0])
    eq(rows(f60)[0], undb(-60.0) * g - fixed(f60)[0])

    a_ub, b_ub = [], []

    def le(r, val, dcoef=0.0):
        a_ub.append(np.append(r, dcoef))
        b_ub.append(val)

    for fc, lvl in ((f3, -3.0), (f60, -60.0)):
        le(-rows(fc - SLOPE_GAP)[0], -(undb(lvl + SLOPE_DB) * g - fixed(fc - SLOPE_GAP)[0]))
        le(rows(fc + SLOPE_GAP)[0], undb(lvl - SLOPE_DB) * g - fixed(fc + SLOPE_GAP)[0])

    # Pass band.
    pf = np.unique(np.concatenate([grid[grid <= fp], [fp]]))
    if pband[0] == "flat":
        d = np.full(len(pf), g)
        top = None
    else:
        ext = pband[1]
        d = g * undb(ext * (pf / fp) ** shape)
        eq(rows(fp)[0], g * undb(ext) - fixed(fp)[0])
        top = g * undb(max(ext, 0.0))
        bottom = g * undb(min(ext, 0.0))
    B = rows(pf)
    fx = fixed(pf)
    for r, dv, c in zip(B, d, fx):
        le(r, dv - c, -1.0)
        le(-r, -(dv - c), -1.0)
    if pband[0] == "rise":
        for r, c in zip(rows(grid[grid < f3]), fixed(grid[grid < f3])):
            le(r, top - c)
    if pband[0] == "droop":
        for r, c in zip(B, fx):
            le(-r, -(bottom - c))
    # Between the pass band and f3: above -3 dB, not above the pass band.
    mf = grid[(grid > fp) & (grid < f3 - 0.0005)]
    for r, c in zip(rows(mf), fixed(mf)):
        le(-r, -(undb(-2.995) * g - c))
        if top is None:
            le(r, g - c, 1.0)
        else:
            le(r, top - c)
    # Transition: between -60 and -3 dB.
    tf = grid[(grid > f3 + 0.0005) & (grid < f60 - 0.0005)]
    for r, c in zip(rows(tf), fixed(tf)):
        le(-r, -(undb(-59.99) * g - c))
        le(r, undb(-3.005) * g - c)
    # Stop band; the extra tap of the asymmetric sets counts at full size.
    near = grid[(grid > f60) & (grid < f60 + EDGE_GAP)]
    far = grid[grid >= f60 + EDGE_GAP]
    margin = STOP_MARGIN_DB if stop == -60 else 0.0
    for fs_, bound in ((near, undb(-60.0) * g), (far, undb(stop - margin) * g)):
        for r in rows(fs_):
            le(r, bound - abs(h0))
            le(-r, bound - abs(h0))

    cost = np.zeros(n + 1)
    cost[-1] = 1.0
    res = linprog(cost, A_ub=np.array(a_ub), b_ub=np.array(b_ub),
                  A_eq=np.array(a_eq), b_eq=np.array(b_eq),
                  bounds=[(None, None)] * n + [(0, None)], method="highs")
    if res.status != 0:
        raise SystemExit(f"{name}: no design ({res.message})")
    x = res.x[:n]
    return lay, x, res.x[-1]


def quantise(entry, lay, x):
    name, kind, first, last, total, centre, ends, *_ = entry
    v = x * Q
    q = np.round(v).astype(np.int64)
    pos = list(lay.pos)
    fixed_idx = {pos.index(63): centre}
    if kind == "asym":
        fixed_idx[pos.index(1)] = ends[1]
    else:
        fixed_idx[pos.index(first)] = ends[0]
    for i, val in fixed_idx.items():
        q[i] = val
    free = [i for i in range(len(pos)) if i not in fixed_idx]
    h0 = ends[0] if kind == "asym" else 0
    cur = int(np.sum(q * lay.weight.astype(np.int64))) + h0
    diff = total - cur
    if diff % 2:
        raise SystemExit(f"{name}: sum parity cannot be met")
    steps = diff // 2
    # Move the taps nearest to their rounding boundary, one LSB each.
    sign = 1 if steps > 0 else -1
    resid = (v - q) * sign            # how far the real value lies in that direction
    order = sorted(free, key=lambda i: -resid[i])
    for i in order[:abs(steps)]:
        q[i] += sign
    # Positions inside the nonzero range must not round to 0.
    for i in free:
        if q[i] == 0:
            return None
    h = lay.expand(q)
    if kind == "asym":
        h[0] = ends[0]
    return h


def response(h, f):
    n = np.arange(N)
    return np.abs(np.exp(-2j * np.pi * np.outer(f, n)) @ h.astype(float))


def first_below(h, level_db, g):
    f = np.linspace(0.0, 0.5, 1 << 17)
    r = db(response(h, f) / g)
    k = int(np.argmax(r <= level_db))
    lo, hi = f[k - 1], f[k]
    for _ in range(60):
        mid = 0.5 * (lo + hi)
        if db(response(h, [mid])[0] / g) <= level_db:
            hi = mid
        else:
            lo = mid
    return hi


def check(entry, h):
    name, kind, first, last, total, centre, ends, f3, f60, pband, stop = entry
    g = float(total)
    assert int(h.sum()) == total, name
    assert h[63] == centre, name
    nz = np.nonzero(h)[0]
    assert nz[0] == first and nz[-1] == last and len(nz) == last - first + 1, name
    m3 = first_below(h, -3.0, g)
    m60 = first_below(h, -60.0, g)
    f = np.linspace(0.0, 0.8 * f3, 4001)
    pb = db(response(h, f) / g)
    fs = np.linspace(m60, 0.5, 1 << 16)
    sb = db(response(h, fs) / g).max()
    print(f"{name:11s} f3 {m3:.5f} f60 {m60:.5f} pass [{pb.min():+.3f}, {pb.max():+.3f}] dB"
          f" stop {sb:.2f} dB", file=sys.stderr)
    ok = round(m3, 3) == f3 and round(m60, 3) == f60
    if pband[0] == "flat":
        ok &= pb.max() <= 0.1 and pb.min() >= -0.1
    elif pband[0] == "rise":
        ok &= abs(pb.max() - pband[1]) < 0.005 and pb.min() >= -0.1
    else:
        ok &= abs(pb.min() - pband[1]) < 0.005 and pb.max() <= 0.1
    ok &= sb <= stop + 0.005 if stop == -60 else abs(sb - stop) <= 0.3
    return bool(ok)


def emit(out, results):
    lines = [
        "// Generated by tools/filter-tables/design_filter_tables.py; do not edit.",
        "// Regenerate from the repository root with",
        "//   /usr/bin/python3 tools/filter-tables/design_filter_tables.py src/profile-gen/filters/FilterTables.cpp",
        "",
        '#include "filters/FilterTables.h"',
        "",
        "namespace Corvane {",
        "namespace Talvik {",
        "namespace Native {",
        "namespace FilterTables {",
        "",
    ]

    def table(cname, count, items):
        lines.append(f"const std::int32_t {cname}[{count}][kSetLength] = {{")
        for nm, h in items:
            lines.append(f"    // {nm}")
            lines.append("    {")
            for r in range(0, N, 8):
                lines.append("        " + " ".join(f"{int(v)}," for v in h[r:r + 8]))
            lines.append("    },")
        lines.append("};")
        lines.append("")

    ch = [(nm, h) for nm, h in results if nm.startswith("channel")]
    pu = [(nm, h) for nm, h in results if nm.startswith("pulse")]
    table("kChannelSets", "kChannelSetCount", ch)
    table("kPulseSets", "kPulseSetCount", pu)
    lines += ["}  // namespace FilterTables", "}  // namespace Native",
              "}  // namespace Talvik", "}  // namespace Corvane", ""]
    with open(out, "w") as fh:
        fh.write("\n".join(lines))


def design_set(entry):
    shapes = (2.0,) if entry[9][0] == "flat" else SHAPES
    trials = [(g, s) for s in shapes for g in (GRID, 4096, 6144)]
    for grid_points, shape in trials:
        try:
            lay, x, _ = design(entry, grid_points, shape)
        except SystemExit as e:
            # HiGHS now and then gives up on a grid; a different grid does it.
            print(e, file=sys.stderr)
            continue
        h = quantise(entry, lay, x)
        if h is not None and check(entry, h):
            return h
    raise SystemExit(f"{entry[0]}: property missed")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else None
    only = sys.argv[2:]  # optional set names for a trial run
    specs = [s for s in SETS if not only or s[0] in only]
    with multiprocessing.Pool() as pool:
        taps = pool.map(design_set, specs)
    if out and not only:
        emit(out, [(s[0], h) for s, h in zip(specs, taps)])


if __name__ == "__main__":
    main()
