#!/usr/bin/python3
"""Prints the Taylor tables of kernels/erf.cpp (Debian's python3 with mpmath).

erfc about the centres 0.5625, 0.6875, ..., 1.4375 of the eight pieces of width 1/8 of
[0.5, 1.5], degree 30 (the real kernel uses the first 14 coefficients), and erf(t)/t
about 0 in powers of t^2, degree 12. The coefficients of erfc follow from erfc(c),
erfc'(c) = -2/sqrt(pi) e^(-c^2) and (n + 2)(n + 1) a[n+2] = -2c (n + 1) a[n+1] - 2n a[n],
all to 80 digits; each is printed as the nearest double, the leading one also with the
double nearest its remainder. The same about the complex centres c + 0.875i, degree 24,
as real and imaginary parts. Usage: /usr/bin/python3 tools/erf_taylor_tables.py
"""
import mpmath as M

M.mp.dps = 80
DEGREE = 30
WIDTH = M.mpf(1) / 8
BAND_CENTRE = M.mpf("0.875")
BAND_DEGREE = 24


def nearest(x):
    return repr(float(x))


def main():
    print(f"constexpr double ERFC_TAYLOR[8][{DEGREE + 1}] = {{")
    lows = []
    for i in range(8):
        c = M.mpf("0.5") + WIDTH * i + WIDTH / 2
        a = [M.erfc(c), -2 / M.sqrt(M.pi) * M.exp(-c * c)]
        for n in range(DEGREE - 1):
            a.append((-2 * c * (n + 1) * a[n + 1] - 2 * n * a[n]) / ((n + 2) * (n + 1)))
        lows.append(a[0] - M.mpf(float(a[0])))
        print("    {" + ", ".join(nearest(v) for v in a) + "},")
    print("};")
    print("constexpr double ERFC_TAYLOR_LO[8] = {" + ", ".join(nearest(v) for v in lows) + "};")
    band_re, band_im, lo_re, lo_im = [], [], [], []
    for i in range(8):
        c = M.mpc(M.mpf("0.5") + WIDTH * i + WIDTH / 2, BAND_CENTRE)
        a = [M.erfc(c), -2 / M.sqrt(M.pi) * M.exp(-c * c)]
        for n in range(BAND_DEGREE - 1):
            a.append((-2 * c * (n + 1) * a[n + 1] - 2 * n * a[n]) / ((n + 2) * (n + 1)))
        band_re.append("    {" + ", ".join(nearest(v.real) for v in a) + "},")
        band_im.append("    {" + ", ".join(nearest(v.imag) for v in a) + "},")
        lo_re.append(a[0].real - M.mpf(float(a[0].real)))
        lo_im.append(a[0].imag - M.mpf(float(a[0].imag)))
    for name, rows in (("RE", band_re), ("IM", band_im)):
        print(f"constexpr double ERFC_BAND_{name}[8][{BAND_DEGREE + 1}] = {{")
        print("\n".join(rows))
        print("};")
    print("constexpr double ERFC_BAND_LO_RE[8] = {" + ", ".join(nearest(v) for v in lo_re) + "};")
    print("constexpr double ERFC_BAND_LO_IM[8] = {" + ", ".join(nearest(v) for v in lo_im) + "};")
    cs = [2 / M.sqrt(M.pi) * (-1) ** n / (M.factorial(n) * (2 * n + 1)) for n in range(13)]
    print("constexpr double ERF_TAYLOR[13] = {" + ", ".join(nearest(v) for v in cs) + "};")
    print("constexpr double ERF_TAYLOR_LO = " + nearest(cs[0] - M.mpf(float(cs[0]))) + ";")


if __name__ == "__main__":
    main()
