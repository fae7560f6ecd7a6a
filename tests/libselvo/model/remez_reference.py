#!/usr/bin/python3
"""Reference low-pass designs from scipy.signal.remez for the equiripple engine.

Run:  /usr/bin/python3 tests/libselvo/model/remez_reference.py > tests/libselvo/model/remez_reference.inc
Bands are in units of half the sample rate (fs = 2), grid density 16.
"""
import scipy.signal as sig

CASES = [
    (21, [0.0, 0.3, 0.5, 1.0], [1.0, 0.0], [1.0, 1.0]),
    (21, [0.0, 0.4, 0.55, 1.0], [1.0, 0.0], [1.0, 10.0]),
    (13, [0.0, 0.25, 0.6, 1.0], [1.0, 0.0], [1.0, 1.0]),
    (13, [0.0, 0.2, 0.45, 1.0], [1.0, 0.0], [3.0, 1.0]),
    (20, [0.0, 0.3, 0.5, 1.0], [1.0, 0.0], [1.0, 1.0]),
]
for n, bands, desired, weight in CASES:
    h = sig.remez(n, bands, desired, weight=weight, fs=2.0, grid_density=16)
    print("    {%d, {%s}, {%s}, {%s},\n     {%s}}," % (
        n, ", ".join(repr(b) for b in bands), ", ".join(repr(d) for d in desired),
        ", ".join(repr(w) for w in weight), ", ".join("%.17g" % v for v in h)))
