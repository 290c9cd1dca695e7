"""Correct rounding of the real exp, log, sinh and cosh: every sample's value from tov must
be the double nearest the exact value (MPFR through gmpy2, which rounds correctly,
subnormals included). Each sample goes through tov twice: as a scalar and as an element
of a real column, whose loop takes the whole-run (vector) form of the function."""

import math
import os
import random

import gmpy2

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Binary64 with subnormals: MPFR rounds once, to the double.
CTX = gmpy2.context(precision=53, emin=-1073, emax=1024, subnormalize=True, round=gmpy2.RoundToNearest)

EXACT = {"exp": gmpy2.exp, "log": gmpy2.log, "sinh": gmpy2.sinh, "cosh": gmpy2.cosh}

# Largest arguments without an error: exp raises "overflow" beyond maxarg, cosh when
# its value is infinite; sinh of a real element has no limit.
EXP_MAX = 709.782712893384
COSH_MAX = 710.4758600739439


def any_magnitude(rng, lo_exp, hi_exp, limit):
    """A double with a uniformly drawn binary exponent in [lo_exp, hi_exp] and random
    significand bits, at most limit."""
    while True:
        x = math.ldexp(1.0 + rng.random(), rng.randint(lo_exp, hi_exp))
        if x <= limit:
            return x


def samples(name, rng, n):
    out = []
    if name == "exp":
        for _ in range(n):
            out.append(rng.uniform(-745.2, EXP_MAX))                        # the whole range
            out.append(rng.uniform(-745.2, -708.3))                         # subnormal results
            out.append(rng.choice((-1, 1)) * any_magnitude(rng, -60, 0, 1.0))  # |x| < 1
    elif name == "log":
        for _ in range(n):
            out.append(math.ldexp(1.0 + rng.random(), rng.randint(-1074, 1023)))  # any magnitude
            out.append(1.0 + rng.uniform(-2**-8, 2**-8))                    # near 1
            out.append(rng.uniform(0.5, 2.0))
    else:
        limit = COSH_MAX if name == "cosh" else 720.0
        for _ in range(n):
            out.append(rng.choice((-1, 1)) * any_magnitude(rng, -30, 9, limit))  # all magnitudes
            out.append(rng.uniform(-limit, limit))
            out.append(rng.choice((-1, 1)) * any_magnitude(rng, -60, -1, 1.0))  # |x| < 1/2
    return [x for x in out if x != 0.0 or name != "log"]


def hard_cases(name):
    path = {"log": "hardcases_log.txt"}.get(name, f"elementary_hard_{name}.txt")
    xs = []
    with open(os.path.join(ROOT, "tests", "data", path)) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                x = float.fromhex(line.split()[0])
                if name == "exp" and x > EXP_MAX or name == "cosh" and abs(x) > COSH_MAX:
                    continue
                xs.append(x)
                if name in ("sinh", "cosh"):
                    xs.append(-x)
    return xs


def check(run_tov, tov, n, seed):
    """Rows (name, inputs, scalar misses, column misses, first miss) per function."""
    rows = []
    for name, exact in EXACT.items():
        rng = random.Random(seed * 7919 + len(name))
        xs = samples(name, rng, n) + hard_cases(name)
        with gmpy2.local_context(CTX):
            want = [float(exact(gmpy2.mpfr(x))) for x in xs]
        scalar = run_tov(tov, [f"{name}({x!r})" for x in xs])
        chunk = 256
        lines = [f"{name}([{'; '.join(repr(x) for x in xs[i:i + chunk])}])" for i in range(0, len(xs), chunk)]
        column = []
        for out in run_tov(tov, lines):
            column.extend(out["mat"]["re"] if "mat" in out else [out["num"][0]])
        miss_s = [(x, w, o) for x, w, o in zip(xs, want, scalar) if "num" not in o or o["num"][0] != w]
        miss_c = [(x, w, g) for x, w, g in zip(xs, want, column) if g != w]
        first = (miss_s + miss_c)[:1]
        rows.append((name, len(xs), len(miss_s), len(miss_c), first[0] if first else None))
    return rows
