#!/usr/bin/python3
"""Derives the polynomial of log's first stage (every path) and bounds its error.

P(w) = -1/2 + P1 w + P2 w^2 + P3 w^3 + P4 w^4 stands for g(w) = (log1p(w) - w)/w^2 =
sum_k (-1)^(k+1) w^k/(k+2) over |w| <= d = 2^-9. It is the series to w^6 economized
(Chebyshev) onto degree 4: the w^5 term moved onto w and w^3, the w^6 term onto w^2 and
w^4, the constant kept at -1/2 exactly. The coefficients are rounded to double.

The bound on |P(w) - g(w)| is rigorous: the largest error over a grid of N + 1 points,
plus half a grid step times a bound on the derivative of the error,
    e(w) = sum_{k=1..4} (P_k - g_k) w^k - sum_{k>=5} g_k w^k,
    |e'(w)| <= sum_{k=1..4} k |P_k - g_k| d^(k-1) + sum_{k>=5} k d^(k-1)/(k+2).
Prints the coefficients (for elementary/src/log_common.h) and the bound in units of
2^-53; refuses a bound above 2.30. With --check HEADER it also fails unless HEADER
holds each coefficient line as printed (a CTest test: the header and the derivation
cannot drift apart).
Run: /usr/bin/python3 tools/elementary/log_poly.py [--check elementary/src/log_common.h]
"""
import sys

import mpmath
from mpmath import mp, mpf

mp.prec = 200
D = mpf(2) ** -9
U = mpf(2) ** -53
N = 100000


def g(w):
    return mpf(-1) / 2 if w == 0 else (mpmath.log1p(w) - w) / w**2


def main():
    gk = [mpf((-1) ** (k + 1)) / (k + 2) for k in range(40)]
    c = gk[:5]
    # t^5 = (T5(t) + 20 t^3 - 5 t)/16 and t^6 = (T6(t) + 48 t^4 - 18 t^2 + 1)/32, w = d t;
    # the constant part of the latter (d^6/32 g6, 2^-59) stays in the error
    c[3] += gk[5] * 20 / 16 * D**2
    c[1] -= gk[5] * 5 / 16 * D**4
    c[4] += gk[6] * 48 / 32 * D**2
    c[2] -= gk[6] * 18 / 32 * D**4
    p = [mpf(-0.5)] + [mpf(float(v)) for v in c[1:]]

    def poly(w):
        r = mpf(0)
        for v in reversed(p):
            r = r * w + v
        return r

    worst = max(abs(poly(-D + 2 * D * i / N) - g(-D + 2 * D * i / N)) for i in range(N + 1))
    slope = sum(k * abs(p[k] - gk[k]) * D ** (k - 1) for k in range(1, 5))
    slope += sum(k * D ** (k - 1) / (k + 2) for k in range(5, 40))
    bound = worst + (D / N) * slope  # half of the step 2d/N
    lines = ["inline constexpr double P%d = %s;" % (k, float(p[k]).hex()) for k in range(1, 5)]
    print("\n".join(lines))
    print("grid max 2^%.4f, derivative bound 2^%.2f: |P - g| <= %.4f u" %
          (mpmath.log(worst, 2), mpmath.log(slope, 2), bound / U))
    assert bound <= mpf(2.30) * U
    if "--check" in sys.argv:
        header = open(sys.argv[sys.argv.index("--check") + 1]).read()
        missing = [line for line in lines if line not in header]
        if missing:
            sys.exit("not in the header as derived: " + "; ".join(missing))


main()
