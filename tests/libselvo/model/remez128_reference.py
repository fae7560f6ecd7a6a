#!/usr/bin/python3
"""Reference errors of 128-tap low-pass designs for the equiripple engine.

Run:  /usr/bin/python3 tests/libselvo/model/remez128_reference.py > tests/libselvo/model/remez128_reference.inc

Bands in units of half the sample rate (fs = 2). For each case the reference
filter is scipy.signal.remez(128, bands, desired, weight, grid_density=16);
where scipy gives up (wide transitions, "Failure to converge"), it is a
weighted least-squares design solved with numpy.linalg.lstsq on a grid of
16 points per coefficient. Printed: pass edge, stop edge, the two weights, the
largest weighted pass-band and stop-band errors of the reference on 20001
evenly spaced points per band, and 1 when the reference is scipy's remez.
An equiripple design may not do worse than either.
"""
import numpy as np
import scipy.signal as sig

TAPS = 128
CASES = [
    (0.3, 0.35, 1.0, 1.0),
    (0.3, 0.45, 1.0, 1.0),
    (0.3, 0.5, 1.0, 1.0),
    (0.3, 0.6, 1.0, 10.0),
    (0.5, 0.6, 1.0, 10.0),
    (0.5, 0.7, 1.0, 1.0),
    (0.5, 0.8, 1.0, 1.0),
    (0.65, 0.8, 1.0, 1.0),
    (0.651, 0.749, 1.0, 1.0),
    (0.651, 0.911, 1.0, 1.0),
    (0.7, 0.85, 10.0, 1.0),
    (0.8, 0.85, 1.0, 1.0),
    (0.8, 0.95, 1.0, 1.0),
]
n = np.arange(TAPS) - (TAPS - 1) / 2.0


def amplitude(h, f):
    return np.cos(np.pi * np.outer(f, n)) @ h


def least_squares(p, s, wp, ws):
    half = TAPS // 2
    step = 1.0 / (16 * half)
    f = np.concatenate([np.arange(0.0, p, step), [p], np.arange(s, 1.0, step), [1.0]])
    d = np.where(f <= p, 1.0, 0.0)
    w = np.where(f <= p, wp, ws)
    basis = 2.0 * np.cos(np.pi * np.outer(f, n[half:]))  # taps h[half + k] = h[half - 1 - k]
    c, *_ = np.linalg.lstsq(basis * w[:, None], d * w, rcond=None)
    return np.concatenate([c[::-1], c])


for p, s, wp, ws in CASES:
    try:
        h = sig.remez(TAPS, [0.0, p, s, 1.0], [1.0, 0.0], weight=[wp, ws], fs=2.0, grid_density=16)
        from_remez = 1
    except ValueError:
        h = least_squares(p, s, wp, ws)
        from_remez = 0
    ep = wp * np.max(np.abs(amplitude(h, np.linspace(0.0, p, 20001)) - 1.0))
    es = ws * np.max(np.abs(amplitude(h, np.linspace(s, 1.0, 20001))))
    print("    {%r, %r, %r, %r, %.6g, %.6g, %d}," % (p, s, wp, ws, ep, es, from_remez))
