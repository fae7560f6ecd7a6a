#!/usr/bin/python3
"""Independent reference values of the sigma-delta ADC transfer functions.

Builds the ABCD matrix from the fitted quadratics, then uses scipy's expm
(Ad, and the integral of e^{A t} over one sample from the augmented
exponential) and numpy.poly (characteristic polynomials from eigenvalues)
instead of the Taylor series and recursion of the library.

Run:  /usr/bin/python3 tests/libselvo/model/sigma_delta_reference.py
Its output is pasted into sigma_delta_reference.inc.
"""
import numpy as np
from scipy.linalg import expm

LO = {(1, 4): (0.009989623946763365, 0.0006042167413899685, 0.05005463737536343),
      (2, 1): (0.46796680407805574, -0.39924132282139785, 25.20191505871924),
      (2, 3): (-0.008265374386366944, 0.4858330798345938, -27.089826956635147),
      (3, 2): (1.5500442682930313, -0.3601865405998905, -32.593699249717176),
      (1, 5): (-0.009989623946763922, -0.0006042167413668766, -0.05005463737558763),
      (2, 5): (-0.019194964714563792, -0.010810777854866645, 0.8941448467101062),
      (3, 5): (-0.061780309517977444, 0.006245197726687706, 1.1271405375648549),
      (4, 6): (-1.5339036202545095, 0.06160851760794762, 16.42535390716001)}
HI = {(1, 4): (0.009999176514300132, 7.465221717678621e-05, 0.06544208452006173),
      (2, 1): (0.46153723038341055, -0.0448519931624923, 23.042012645405592),
      (2, 3): (-0.0004366202261377236, 0.05443899491829846, -23.96873098601261),
      (3, 2): (1.5443573171270186, -0.04495672590311738, -42.139504758967554),
      (1, 5): (-0.009999176514299603, -7.465221722909455e-05, -0.0654420845187735),
      (2, 5): (-0.01936831217992337, -0.0012449791086819183, 0.8650215536730658),
      (3, 5): (-0.06168161798831193, 0.0007747661035578509, 1.370145040026271),
      (4, 6): (-1.5329293512231899, 0.007616422857251958, 19.55379772767091)}


def abcd(fs, bw):
    ratio = fs / (2 * bw)
    coeffs = HI if ratio >= 18 else LO
    x = 0.5 / min(max(ratio, 7.36), 30.72)
    m = np.zeros((4, 6))
    for (r, c), (c0, c1, c2) in coeffs.items():
        m[r - 1, c - 1] = c0 + c1 * x + c2 * x * x
    m[3, 2] = 32.0
    return m


def stf_ntf(m, freqs):
    a = m[:3, :3]; bu = m[:3, 3]; bv = m[:3, 4]; bw = m[:3, 5]
    c = m[3, :3]; du = m[3, 3]; dw = m[3, 5]
    aug = np.zeros((6, 6)); aug[:3, :3] = a; aug[:3, 3:] = np.eye(3)
    e = expm(aug)
    ad = e[:3, :3]; gam = e[:3, 3:]
    v = gam @ bv; w = gam @ bw
    phi0 = np.zeros((4, 4)); phi0[:3, :3] = ad; phi0[:3, 3] = v
    phi = phi0 + np.outer(np.append(w, 1.0), np.append(c, dw))
    p0 = np.real(np.poly(phi0)); p = np.real(np.poly(phi))
    d = np.real(np.poly(a)); n = np.real(np.poly(a - np.outer(bu, c))) - d + du * d
    out = []
    for f in freqs:
        f = 1e-9 if f == 0 else f
        s = 2j * np.pi * f; z = np.exp(s)
        ntf = 1 + (np.polyval(p0, z) - np.polyval(p, z)) / np.polyval(p, z)
        stf = ntf * np.polyval(n, s) / np.polyval(d, s)
        out.append((f, 20 * np.log10(abs(stf)), 20 * np.log10(abs(ntf))))
    return out


for fs in (2211840000.0, 491520000.0):
    for f, s, n in stf_ntf(abcd(fs, 20e6), [0.0, 0.001, 0.01, 0.05, 0.1, 0.25, 0.4, 1.01]):
        print("    {%.1f, %.17g, %.17g, %.17g}," % (fs, f, s, n))
