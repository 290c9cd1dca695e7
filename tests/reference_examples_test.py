#!/usr/bin/python3
"""Every worked example of docs/reference.md, evaluated through `tov`.

The reference writes its examples in prose: `asin(2) = π/2 − 1.3169578969248166i`,
`logb(8, 2) = 3`, `erf(0) = −0`. This test finds each `NAME(ARGS) = VALUE` whose NAME is a
built-in, turns the arguments into a `tov` expression, and compares tov's answer with the
value: to the bit where the value is written as plain digits, within 2 ulps per component
where it is a formula in π, and with the sign of zero where the value is a signed zero.
So the reference cannot drift from the library.

  /usr/bin/python3 tests/reference_examples_test.py [PATH_TO_TOV]
  /usr/bin/python3 tests/reference_examples_test.py --list      the examples as found
"""

import json
import math
import os
import re
import subprocess
import sys
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TOV = os.path.join(ROOT, "build", "cli", "tov")


# ---- reading the prose ----------------------------------------------------------------

def entries():
    """(built-in name, text of its entry with the lines of each bullet joined)."""
    text = open(os.path.join(ROOT, "docs", "reference.md"), encoding="utf-8").read()
    parts = re.split(r"^### `([A-Za-z_0-9]+)`\n", text, flags=re.M)
    out = []
    for name, body in zip(parts[1::2], parts[2::2]):
        out.append((name, re.sub(r"\n(?!- |\n)\s*", " ", body)))
    # Sections between the entries (families' introductions) carry examples too.
    out.append(("", re.sub(r"\n(?!- |\n)\s*", " ", parts[0])))
    return out


NUMBER = r"(?:\d+(?:\.\d*)?(?:e[−+-]?\d+)?|∞|NaN)"
ATOM = rf"(?:{NUMBER}|π|i|[()/·×√])"
# A value: signed terms of numbers, π, i, products and quotients, with single spaces
# only around the binary + and −.
VALUE = rf"[+−-]?\s?{ATOM}+(?:\s[+−]\s{ATOM}+)*"


def examples():
    """(built-in, argument text, value text) for every example in the reference."""
    names = set(n for n, _ in entries() if n)
    found = []
    for _, text in entries():
        text = text.replace("`", "")
        for m in re.finditer(r"\b([A-Za-z][A-Za-z0-9_]*)\(([^()=]*)\) = (" + VALUE + ")", text):
            name, args, value = m.group(1), m.group(2), m.group(3).strip()
            if name not in names:
                continue
            value = re.sub(r"[\s.,;:]+$", "", value)
            while value.count(")") > value.count("("):  # the close of a parenthesis around the example
                value = value[:value.rindex(")")].rstrip()
            found.append((name, args.strip(), value))
    return found


# ---- evaluating the written numbers ---------------------------------------------------

def tokens(text):
    text = text.replace("−", "-").replace("·", "*").replace("×", "*").replace("∞", "inf")
    return re.findall(r"\d+(?:\.\d*)?(?:e[-+]?\d+)?|inf|NaN|π|√|i|[-+*/()]", text.replace(" ", ""))


class Value:
    """A complex number written in the reference, with each part's sign of zero kept."""

    def __init__(self, text):
        self.toks = tokens(text)
        self.pos = 0
        self.formula = any(t in ("π", "√", "/", "*") for t in self.toks)
        self.re, self.im = self.sum()
        if self.pos != len(self.toks):
            raise ValueError(f"cannot read {text!r}")

    def peek(self):
        return self.toks[self.pos] if self.pos < len(self.toks) else None

    def take(self):
        self.pos += 1
        return self.toks[self.pos - 1]

    def sum(self):
        sign = 1.0
        if self.peek() in ("+", "-"):
            sign = -1.0 if self.take() == "-" else 1.0
        re_, im = self.signed(sign, *self.product())
        while self.peek() in ("+", "-"):
            s = -1.0 if self.take() == "-" else 1.0
            r2, i2 = self.signed(s, *self.product())
            # a zero term keeps the sign it is written with: x − 0i has an imaginary part of −0
            re_ = re_ + r2 if re_ != 0 or r2 != 0 or not self.last_real else r2
            im = im + i2 if im != 0 or i2 != 0 or self.last_real else i2
        return re_, im

    def signed(self, sign, re_, im):
        """A term with its sign: only the part the term writes takes the sign of a zero."""
        if self.last_real:
            return sign * re_, (sign * im if im != 0 else im)
        return (sign * re_ if re_ != 0 else re_), sign * im

    def product(self):
        self.has_i = False
        re_, im = self.factor()
        while self.peek() is not None and self.peek() not in ("+", "-", ")"):
            if self.peek() == "/":
                self.take()
                d, di = self.factor()
                if di != 0:
                    raise ValueError("complex divisor")
                re_, im = re_ / d, im / d
            else:
                if self.peek() == "*":
                    self.take()
                r2, i2 = self.factor()
                re_, im = re_ * r2 - im * i2, re_ * i2 + im * r2
        self.last_real = not self.has_i
        return re_, im

    def factor(self):
        t = self.take()
        if t == "π":
            return math.pi, 0.0
        if t == "i":
            self.has_i = True
            return 0.0, 1.0
        if t == "√":
            r, _ = self.factor()
            return math.sqrt(r), 0.0
        if t == "(":
            outer = self.has_i
            v = self.sum()
            self.has_i = outer or not self.last_real
            if self.take() != ")":
                raise ValueError("unbalanced")
            return v
        if t == "inf":
            return math.inf, 0.0
        if t == "NaN":
            return math.nan, 0.0
        return float(t), 0.0


def argument_expr(text):
    """A tov expression for one written argument."""
    v = Value(text)
    part = lambda x: "nan" if math.isnan(x) else ("inf" if x == math.inf else "-inf" if x == -math.inf else repr(x))
    if v.im == 0 and math.copysign(1, v.im) > 0:
        return part(v.re)
    return f"complex({part(v.re)}, {part(v.im)})"


def split_args(text):
    return [a.strip() for a in text.split(",")]


def ulps_apart(a, b):
    if a == b:
        return 0.0
    if math.isnan(a) or math.isnan(b) or math.isinf(a) or math.isinf(b):
        return math.inf
    return abs(a - b) / math.ulp(max(abs(a), abs(b)))


# ---- the test -------------------------------------------------------------------------

def run_tov(tov, lines):
    proc = subprocess.run([tov, "--json", "--batch"], input="\n".join(lines) + "\n",
                          capture_output=True, text=True, check=False)
    return [json.loads(line, parse_int=float) for line in proc.stdout.splitlines()]


class ReferenceExamples(unittest.TestCase):
    def test_examples_are_found(self):
        # The reference has examples for the cuts of every inverse function, for the
        # rounding built-ins and more; finding far fewer means the reader broke.
        found = {name for name, _, _ in examples()}
        for name in ("asin", "acos", "atan", "acosh", "atanh", "acoth", "asech", "acsch", "atan2",
                     "angle", "round", "logb", "sqrt", "log"):
            with self.subTest(name=name):
                self.assertIn(name, found)

    def test_every_example_holds(self):
        cases = examples()
        exprs = [f"{name}({', '.join(argument_expr(a) for a in split_args(args))})" for name, args, _ in cases]
        outs = run_tov(TOV, exprs)
        self.assertEqual(len(outs), len(cases))
        for (name, args, value), expr, out in zip(cases, exprs, outs):
            with self.subTest(example=f"{name}({args}) = {value}", expr=expr):
                want = Value(value)
                if "num" in out:
                    got = out["num"]
                elif "mat" in out and len(out["mat"]["re"]) == 1:
                    m = out["mat"]
                    got = [m["re"][0], m["im"][0] if m["im"] else 0.0]
                else:
                    self.fail(f"tov answered {out}")
                slack = 2.0 if want.formula else 0.0
                for g, w in zip(got, (want.re, want.im)):
                    self.assertLessEqual(ulps_apart(g, w), slack, f"tov gives {got}")
                    if w == 0 and value.lstrip("−-").strip() in ("0", "0.0"):
                        # a written signed zero: −0 or 0
                        self.assertEqual(math.copysign(1, g), math.copysign(1, w), f"tov gives {got}")

    def test_reader(self):
        # the number reader itself, on the forms the reference uses
        cases = [("π/2 − 1.3169578969248166i", (math.pi / 2, -1.3169578969248166)),
                 ("2πi/3", (0.0, 2 * math.pi / 3)), ("iπ/2", (0.0, math.pi / 2)),
                 ("−0", (-0.0, 0.0)), ("3π/4", (3 * math.pi / 4, 0.0)),
                 ("−1 − 0i", (-1.0, -0.0)), ("1e-310 + 1.5707963267948966i", (1e-310, 1.5707963267948966))]
        for text, (re_, im) in cases:
            with self.subTest(text=text):
                v = Value(text)
                self.assertEqual((v.re, v.im), (re_, im))
                self.assertEqual(math.copysign(1, v.re), math.copysign(1, re_))
                self.assertEqual(math.copysign(1, v.im), math.copysign(1, im))


if __name__ == "__main__":
    if "--list" in sys.argv:
        for name, args, value in examples():
            print(f"{name}({args}) = {value}")
        sys.exit(0)
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        TOV = sys.argv.pop(1)
    unittest.main()
