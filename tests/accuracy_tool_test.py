#!/usr/bin/python3
"""Tests of the accuracy tool's judgement: given the library's answer for an input, is it
counted as fine, ill-conditioned, a fault or plainly wrong? The answers below are made up
(no tov needed), next to exact values that are known."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "accuracy"))

import accuracy  # noqa: E402
from functions import BY_NAME  # noqa: E402


def judge(name, args, got=None, error=None):
    out = {"error": error, "argument": 4294967295} if error else {"num": list(got)}
    return accuracy.judge(BY_NAME[name], [tuple(a) for a in args], out)


class Judgement(unittest.TestCase):
    def test_kinds(self):
        ulp1 = math.ulp(1.0)
        cases = [
            # (built-in, input, library's answer, kind)
            ("sin", [(0.5, 0.0)], (math.sin(0.5), 0.0), "ok"),
            ("exp", [(1.0, 0.0)], (math.e * (1 + 3 * ulp1), 0.0), "ok"),
            # 1000 units off a well-conditioned value: beyond 4 + 4*condition, so plainly wrong
            ("exp", [(1.0, 0.0)], (math.e * (1 + 1000 * ulp1), 0.0), "wrong"),
            # 7 units off where the condition number is about 1: still beyond 4 + 4*condition
            ("exp", [(1.0, 0.0)], (math.e * (1 + 7 * ulp1), 0.0), "wrong"),
            # off in the fourth digit: plainly wrong
            ("exp", [(1.0, 0.0)], (2.7185, 0.0), "wrong"),
            # NaN and infinity where the exact value is finite
            ("sin", [(1.0, 1.0)], (math.nan, 0.6349639147847361), "wrong"),
            ("tan", [(1.5707963267948966, 1e-300)], (math.inf, math.inf), "wrong"),
            # a dropped imaginary part that is not small next to |w|
            ("asin", [(0.5, 1e-5)], (0.5235987755982989, 0.0), "wrong"),
            # every part is measured in ulps of itself: a small imaginary part beside a large
            # real part is judged on its own digits, so dropping it is wrong
            ("asin", [(0.5, 1e-20)], (0.5235987755982989, 1.1547005383792516e-20), "ok"),
            ("asin", [(0.5, 1e-20)], (0.5235987755982989, 0.0), "wrong"),
            ("asin", [(0.5, 1e-20)], (0.5235987755982989, 1e-8), "wrong"),
            # the small part 20 ulps off: ill-conditioned only if its condition explains it
            ("asin", [(0.5, 1e-20)], (0.5235987755982989, 1.1547005383792516e-20 * (1 + 20 * ulp1)), "wrong"),
            # a tiny part of the wrong sign is wrong even when it is tiny beside |w|
            ("sinc", [(4.936737560179806e-09, 1.1592338187630372e-08)], (1.0, 6.04e-17), "wrong"),
            # a component below the smallest normal is measured in ulps of the smallest normal
            ("sqrt", [(0.0, 5e-324)], (1.5717277847026288e-162, 1.5717277847026288e-162), "ok"),
            ("sqrt", [(0.0, 5e-324)], (0.0, 0.0), "wrong"),
            # a part of the wrong sign
            ("log", [(-1.0, 1e-3)], (4.999998333333083e-07, -3.1405926539231266), "wrong"),
            # log of a double next to 1 is ill-conditioned: 1 + 2^-52 evaluated as if it were 1 + 2^-51
            ("log", [(1.0 + 2 * ulp1, 0.0)], (2 * ulp1 * 2, 0.0), "ill"),
            # the documented flush of sec beyond |Im z| = 706
            ("sec", [(1.0, 710.0)], (0.0, 0.0), "flush"),
            ("sec", [(1.0, 700.0)], (0.0, 0.0), "wrong"),
            # an infinity of the right sign where the exact value overflows
            ("sinh", [(800.0, 0.0)], (math.inf, 0.0), "ok"),
            ("sinh", [(800.0, 0.0)], (-math.inf, 0.0), "wrong"),
        ]
        for name, args, got, kind in cases:
            with self.subTest(name=name, args=args, got=got):
                self.assertEqual(judge(name, args, got).kind, kind)

    def test_refusals(self):
        cases = [
            ("sin", [(2e12, 1.0)], "significance lost", "refused"),
            ("sin", [(1.0, 1.0)], "significance lost", "unexpected-refusal"),
            ("exp", [(710.0, 0.0)], "overflow", "refused"),        # e^710 lies beyond the double range
            ("exp", [(700.0, 0.0)], "overflow", "unexpected-refusal"),
            ("cosh", [(710.474, 0.0)], "overflow", "refused"),
        ]
        for name, args, message, kind in cases:
            with self.subTest(name=name, args=args, message=message):
                self.assertEqual(judge(name, args, error=message).kind, kind)

    def test_cut_sides(self):
        # On the cuts the exact value is taken on the documented side, whatever the sign of
        # the zero part: asin(2) has a negative imaginary part, acosh(-2) a positive one.
        cases = [
            ("asin", (2.0, 0.0), (1.5707963267948966, -1.3169578969248166), "ok"),
            ("asin", (2.0, -0.0), (1.5707963267948966, 1.3169578969248166), "wrong"),
            ("acosh", (-2.0, -0.0), (1.3169578969248166, 3.141592653589793), "ok"),
            ("sqrt", (-4.0, -0.0), (0.0, 2.0), "ok"),
            ("acoth", (0.5, 0.0), (0.5493061443340549, 1.5707963267948966), "ok"),
            ("atan", (0.0, -2.0), (-1.5707963267948966, -0.5493061443340549), "ok"),
        ]
        for name, z, got, kind in cases:
            with self.subTest(name=name, z=z):
                self.assertEqual(judge(name, [z], got).kind, kind)

    def test_jumps_are_ill_conditioned(self):
        # floor of a value one unit below an integer: snapping there is a matter of conditioning
        x = 3.0 - math.ulp(3.0)
        self.assertEqual(judge("floor", [(x, 0.0)], (3.0, 0.0)).kind, "ill")
        # but a floor off by one far from any integer is plainly wrong
        self.assertEqual(judge("floor", [(2.5, 0.0)], (3.0, 0.0)).kind, "wrong")


class Measures(unittest.TestCase):
    def test_ulp(self):
        for v, u in [(1.0, 2.0 ** -52), (1.5, 2.0 ** -52), (2.0, 2.0 ** -51), (0.0, 2.0 ** -1074),
                     (1e-310, 2.0 ** -1074)]:
            with self.subTest(v=v):
                self.assertEqual(float(accuracy.ulp(accuracy.M.mpf(v))), u)

    def test_reference_resolves_tiny_parts_and_exact_zeros(self):
        # erf far out: an imaginary part of about 1e-99 beside a real part of 1, below what
        # the first precision resolves; it must not be taken for rounding noise
        w, _ = accuracy.reference(BY_NAME["erf"], [(15.93886739922098, 5.638058078299497)])
        self.assertAlmostEqual(float(w.imag) / -8.33054669400014e-99, 1.0, places=10)
        # asin of a real number in [-1, 1] has an imaginary part of exactly 0
        w, _ = accuracy.reference(BY_NAME["asin"], [(-1.0001613326976493e-73, 0.0)])
        self.assertEqual(w.imag, 0)
        # on a cut the step to the documented side leaves no real part: sqrt(-4) = 2i
        w, _ = accuracy.reference(BY_NAME["sqrt"], [(-4.0, 0.0)])
        self.assertEqual((w.real, w.imag), (0, 2))

    def test_reference_keeps_tiny_parts(self):
        # atan(1e-300 + 1e-300i) = 1e-300 + 1e-300i to far below one ulp of each part
        w, _ = accuracy.reference(BY_NAME["atan"], [(1e-300, 1e-300)])
        self.assertAlmostEqual(float(w.real) / 1e-300, 1.0, places=14)
        self.assertAlmostEqual(float(w.imag) / 1e-300, 1.0, places=14)


if __name__ == "__main__":
    unittest.main()
