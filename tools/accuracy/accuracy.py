#!/usr/bin/python3
"""Accuracy of the built-ins against a high-precision reference.

Samples every numeric built-in and direct export per region (seeded), evaluates the
samples with `tov --json --batch`, computes the exact values with mpmath (at least 80
digits, raised until two precisions agree), and measures each component in ulps. A
component below 1e-8*|w| is measured in ulps of |w|. The condition number of the exact
function tells ill-conditioned errors apart from faults.

  /usr/bin/python3 tools/accuracy/accuracy.py --write docs/accuracy.md   the published tables
  /usr/bin/python3 tools/accuracy/accuracy.py --ci                       small sample; exit 1 on
                                                                          any plainly wrong result
Options: --tov PATH, --samples N (per region), --seed S, --only a,b,c, --show N.
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import mpmath as M  # noqa: E402

from functions import BY_NAME, DBL_MAX, FUNCTIONS, KIND_LIMITS  # noqa: E402
import rounding  # noqa: E402

BASE_DIGITS = 80
AGREE = M.mpf(10) ** -34      # two precisions agree when every part differs by less than this times |w|
OK_ULPS = 4.0                 # the budget of a well-behaved result (plus 4 per unit of condition)
MIN_NORMAL = M.mpf(2) ** -1022  # components are measured in ulps of themselves, floored here


# ---- formatting inputs --------------------------------------------------------------

def num(v):
    if math.isnan(v):
        return "nan"
    if math.isinf(v):
        return "inf" if v > 0 else "-inf"
    return repr(v)


def arg_text(z):
    return f"complex({num(z[0])}, {num(z[1])})"


VECTOR = "real vector elements"


def expr(fn, args, label=""):
    if label == VECTOR:  # a one-element real column: the real-element path of the lifting
        return f"{fn.name}([{num(args[0][0])}])"
    return f"{fn.name}({', '.join(arg_text(a) for a in args)})"


def as_scalar(out):
    """A one-element matrix answer as a scalar answer."""
    if "mat" in out:
        m = out["mat"]
        return {"num": [m["re"][0], m["im"][0] if m["im"] else 0.0]}
    return out


def pretty(z):
    x, y = z
    if y == 0 and not math.copysign(1, y) < 0:
        return num(x)
    return f"{num(x)} {'-' if math.copysign(1, y) < 0 else '+'} {num(abs(y))}i"


def pretty_args(args):
    return ", ".join(pretty(a) for a in args)


# ---- the exact value ----------------------------------------------------------------

SIDE = {"+i": M.mpc(0, 1), "-i": M.mpc(0, -1), "+1": M.mpc(1, 0), "-1": M.mpc(-1, 0)}


def evaluate(fn, args, digits, perturb=None):
    """The exact function at the given precision; perturb = (argument index, part, relative step).
    A point on a cut is moved to the documented side by 10^-(2/3 digits)."""
    with M.workdps(digits):
        vals = []
        for k, (x, y) in enumerate(args):
            x, y = M.mpf(x), M.mpf(y)
            if perturb and perturb[0] == k:
                if perturb[1] == 0:
                    x = x * (1 + perturb[2])
                else:
                    y = y * (1 + perturb[2])
            z = M.mpc(x, y)
            side = fn.sides[k](args[k]) if k < len(fn.sides) and fn.sides[k] else None
            if side:
                z = z + SIDE[side] * M.mpf(10) ** (-(digits * 2 // 3)) * max(1, abs(z))
            vals.append(z)
        w = fn.ref(*vals)
        return M.mpc(w)


def on_cut(fn, args):
    return any(k < len(fn.sides) and fn.sides[k] and fn.sides[k](a) for k, a in enumerate(args))


def shrinks(a, b):
    return abs(b) < abs(a) * M.mpf(10) ** -10


def agree(v1, v2, v3=None):
    """Two evaluations, the second 30 digits more precise, agree when each component agrees
    to 1e-34 of itself. A component that shrinks by ten orders of magnitude from the first to
    the second is rounding noise around an exact zero (or the trace of the step that puts a
    point on a cut onto its side, which shrinks with the precision too) when it shrinks again
    in a third evaluation another 30 digits up (v3); a tiny value that the first precision
    could not resolve stays put there. Returns the second value with the zeros set, None when
    the evaluations disagree, or "more" when the third evaluation is needed."""
    if not (M.isfinite(v2.real) and M.isfinite(v2.imag)):
        same = (M.isinf(v1.real) == M.isinf(v2.real)) and (M.isinf(v1.imag) == M.isinf(v2.imag))
        return v2 if same else None
    parts = []
    for k, (a, b) in enumerate(((v1.real, v2.real), (v1.imag, v2.imag))):
        if shrinks(a, b):
            if v3 is None:
                return "more"
            c = (v3.real, v3.imag)[k]
            if shrinks(b, c):
                parts.append(M.mpf(0))
            elif abs(c - b) <= AGREE * abs(c):
                parts.append(c)
            else:
                return None
        elif abs(a - b) <= AGREE * abs(b):
            parts.append(b)
        else:
            return None
    return M.mpc(*parts)


def reference(fn, args):
    parts = [abs(p) for a in args for p in a if p != 0 and math.isfinite(p)]
    spread = max((abs(math.log10(p)) for p in parts), default=0.0)
    digits = BASE_DIGITS + int(2 * spread)
    for _ in range(5):
        try:
            v1 = evaluate(fn, args, digits)
            v2 = evaluate(fn, args, digits + 30)
            w = agree(v1, v2)
            if isinstance(w, str):
                w = agree(v1, v2, evaluate(fn, args, digits + 60))
        except (ZeroDivisionError, ValueError, OverflowError):
            return None, digits
        if w is not None:
            return w, digits + 30
        digits *= 2
    return None, digits


def ulp(v):
    """Unit in the last place of a double of magnitude |v| (mpf), that of the largest double beyond."""
    a = abs(v)
    if a == 0:
        return M.mpf(2) ** -1074
    if a > DBL_MAX:
        return M.mpf(2) ** 971
    e = int(M.floor(M.log(a, 2)))
    return M.mpf(2) ** max(e - 52, -1074)


def condition(fn, args, exact, digits, scales):
    """Per component: how many ulps an input change of one relative unit moves it (summed
    over the nonzero input parts). For the piecewise built-ins a second step of a few units
    finds jumps within reach of rounding; a jump makes the condition infinite."""
    kappa = [0.0, 0.0]
    steps = [M.mpf(10) ** -25] + ([] if fn.smooth else [M.mpf(2) ** -50])
    for k, a in enumerate(args):
        for part in (0, 1):
            if a[part] == 0 or not math.isfinite(a[part]):
                continue
            rates = []
            for h in steps:
                try:
                    up = evaluate(fn, args, digits, (k, part, h))
                    down = evaluate(fn, args, digits, (k, part, -h))
                except (ZeroDivisionError, ValueError, OverflowError):
                    return [math.inf, math.inf]
                rates.append((abs(up.real - down.real) / (2 * h), abs(up.imag - down.imag) / (2 * h)))
            for comp in (0, 1):
                rate = rates[0][comp]
                if len(rates) > 1 and rates[1][comp] > 2 * rate + M.mpf(10) ** -(digits // 2) * abs(exact):
                    kappa[comp] = math.inf  # a jump between the two steps
                    continue
                if scales[comp] == 0:
                    kappa[comp] = math.inf if rate > 0 else kappa[comp]
                    continue
                kappa[comp] += float(rate / scales[comp])
    return kappa


# ---- one sample ---------------------------------------------------------------------

class Result:
    __slots__ = ("args", "err", "errs", "kappa", "kappas", "kind", "got", "exact", "message")

    def __init__(self, args):
        self.args = args
        self.err = 0.0                # the larger component error, in ulps of that component
        self.errs = (0.0, 0.0)        # per component
        self.kappa = 0.0
        self.kappas = (0.0, 0.0)      # condition number per component (measured only beyond 4 ulps)
        self.kind = "ok"  # ok, ill, wrong, flush, refused, unexpected-refusal, noref
        self.got = None
        self.exact = None
        self.message = None


def judge(fn, args, out):
    """Per component: the error in ulps of that component (floored at the smallest normal
    double), the component's condition number, and the verdict. A result is plainly wrong
    when a component is NaN or infinite, or of the wrong sign, where the exact component is
    finite and nonzero, or when a component is off by more than 4 + 4*condition ulps."""
    res = Result(args)
    exact, digits = reference(fn, args)
    if exact is None:
        res.kind = "noref"
        return res
    res.exact = exact
    if "error" in out:
        res.message = out["error"]
        res.kind = "refused" if documented_refusal(fn, args, out["error"], exact) else "unexpected-refusal"
        return res
    if "num" not in out:
        res.kind = "noref"
        res.message = json.dumps(out)
        return res
    got = out["num"]
    res.got = got
    comps = (exact.real, exact.imag)
    scales, errs, wrong_parts = [], [], [False, False]
    for comp in (0, 1):
        e, g = comps[comp], got[comp]
        scales.append(max(abs(e), MIN_NORMAL))
        if not M.isfinite(e) or abs(e) > DBL_MAX * (1 + 2 ** -53):
            # The exact part lies beyond the double range: an infinity of its sign is right.
            errs.append(0.0 if (math.isinf(g) and (g > 0) == (e > 0)) else math.inf)
            continue
        if math.isnan(g) or math.isinf(g):
            errs.append(math.inf)
            wrong_parts[comp] = True
            continue
        errs.append(float(abs(M.mpf(g) - e) / ulp(scales[comp])))
        if e != 0 and g != 0 and (g > 0) != (e > 0):
            wrong_parts[comp] = True
    res.err = max(errs)
    res.errs = errs
    worst = 0 if errs[0] >= errs[1] else 1
    if res.err <= OK_ULPS and not any(wrong_parts):
        return res
    if fn.flush and fn.flush(args) and got == [0, 0]:
        res.kind = "flush"
        return res
    kappa = condition(fn, args, exact, digits, scales)
    res.kappas = kappa
    res.kappa = kappa[worst]
    unexplained = [errs[k] > OK_ULPS + 4 * kappa[k] for k in (0, 1)]
    if any(wrong_parts) or any(unexplained):
        res.kind = "wrong"
        if not any(wrong_parts):
            bad = [k for k in (0, 1) if unexplained[k]]
            k = max(bad, key=lambda k: errs[k])
            res.err, res.kappa = errs[k], kappa[k]
    else:
        res.kind = "ill"
    return res


def documented_refusal(fn, args, message, exact):
    if fn.refusals(args, message):
        if message in ("overflow", "significance lost") and fn.name == "zupwr":
            return message == "significance lost" or abs(exact) > 1e307
        return True
    if message == "overflow" and abs(exact) > 1e307:
        return True
    return False


# ---- driving tov --------------------------------------------------------------------

def run_tov(tov, lines):
    proc = subprocess.run([tov, "--json", "--batch"], input="\n".join(lines) + "\n", capture_output=True,
                          text=True, check=False)
    outs = [json.loads(line) for line in proc.stdout.splitlines()]
    if len(outs) != len(lines):
        sys.exit(f"tov answered {len(outs)} lines for {len(lines)} inputs: {proc.stderr.strip()}")
    return outs


# ---- report -------------------------------------------------------------------------

def quantile(values, q):
    if not values:
        return 0.0
    v = sorted(values)
    return v[min(len(v) - 1, int(math.ceil(q * len(v))) - 1)]


def fmt_ulps(v):
    if math.isinf(v):
        return "inf"
    if v < 10:
        return f"{v:.2f}"
    if v < 1e6:
        return f"{v:.0f}"
    return f"{v:.1e}"


def fmt_got(r):
    if r.got is None:
        return f'"{r.message}"' if r.message else "-"
    return pretty(tuple(r.got))


def fmt_exact(r):
    if r.exact is None:
        return "-"
    return f"{M.nstr(r.exact.real, 17)} {'+' if r.exact.imag >= 0 else '-'} {M.nstr(abs(r.exact.imag), 17)}i"


def well_conditioned_error(r):
    """The larger error of the components whose condition number is at most 1 (every
    component of a sample within 4 ulps, whose condition is not measured)."""
    if r.err <= OK_ULPS:
        return r.err
    return max((r.errs[k] for k in (0, 1) if r.kappas[k] <= 1), default=0.0)


def summarise(fn, label, results):
    measured = [r for r in results if r.kind in ("ok", "ill", "wrong")]
    errs = [r.err for r in measured]
    return {
        "fn": fn.name, "region": label, "n": len(results), "measured": len(measured),
        "max": max(errs, default=0.0), "p99": quantile(errs, 0.99),
        "max_re": max((r.errs[0] for r in measured), default=0.0),
        "max_im": max((r.errs[1] for r in measured), default=0.0),
        "max_well": max((well_conditioned_error(r) for r in measured), default=0.0),
        "ill": sum(r.kind == "ill" for r in results),
        "wrong": sum(r.kind == "wrong" for r in results), "flush": sum(r.kind == "flush" for r in results),
        "refused": sum(r.kind == "refused" for r in results),
        "unexpected": sum(r.kind == "unexpected-refusal" for r in results),
        "noref": sum(r.kind == "noref" for r in results),
        "worst": sorted(measured, key=lambda r: -r.err)[:2],
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    ap.add_argument("--tov", default=os.path.join(root, "build", "cli", "tov"))
    ap.add_argument("--samples", type=int, default=None, help="samples per region (default 400, 20 with --ci)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--only", default="", help="comma-separated built-ins")
    ap.add_argument("--write", metavar="FILE", help="write the markdown report to FILE")
    ap.add_argument("--ci", action="store_true", help="small sample; exit 1 on any plainly wrong result")
    ap.add_argument("--show", type=int, default=10, help="findings printed")
    opts = ap.parse_args()
    n = opts.samples if opts.samples is not None else (20 if opts.ci else 400)
    names = [s for s in opts.only.split(",") if s]
    fns = [BY_NAME[s] for s in names] if names else FUNCTIONS

    started = time.time()
    plan = []
    for fn in fns:
        for label, gen in fn.regions:
            rng = random.Random(opts.seed * 1000003 + zlib.crc32(f"{fn.name}/{label}".encode()))
            for args in gen(rng, n):
                plan.append((fn, label, args))
        # The same real samples once more as elements of a real vector, whose element
        # functions differ from the scalar kernels for several built-ins.
        labels = dict(fn.regions)
        source = "real axis" if "real axis" in labels else "main"
        if fn.arity == 1 and source in labels:
            rng = random.Random(opts.seed * 1000003 + zlib.crc32(f"{fn.name}/{VECTOR}".encode()))
            samples = labels[source](rng, n)
            if all(a[0][1] == 0 for a in samples):
                plan.extend((fn, VECTOR, ((a[0][0], 0.0),)) for a in samples)
    outs = run_tov(opts.tov, [expr(fn, args, label) for fn, label, args in plan])

    results = {}
    for (fn, label, args), out in zip(plan, outs):
        results.setdefault((fn.name, label), (fn, []))[1].append(judge(fn, args, as_scalar(out)))
    summaries = [summarise(fn, label, rs) for (_, label), (fn, rs) in results.items()]

    findings = [(fn, label, r) for (_, label), (fn, rs) in results.items() for r in rs
                if r.kind in ("wrong", "unexpected-refusal")]
    wrong = [f for f in findings if f[2].kind == "wrong"]
    elapsed = time.time() - started
    for fn, label, r in sorted(findings, key=lambda f: (f[2].kind != "wrong", -f[2].err))[:opts.show]:
        print(f"{r.kind:>18}  {fn.name}({pretty_args(r.args)})  [{label}]  got {fmt_got(r)}  exact {fmt_exact(r)}"
              f"  {fmt_ulps(r.err)} ulps, condition {fmt_ulps(r.kappa)}")
    for sm in summaries:
        if sm["wrong"]:
            print(f"  {sm['wrong']:>5} plainly wrong of {sm['measured']:>5}  {sm['fn']}  [{sm['region']}]")
    print(f"{len(plan)} samples of {len(fns)} built-ins in {elapsed:.0f} s: {len(wrong)} plainly wrong, "
          f"{len(findings) - len(wrong)} other findings")

    # Correct rounding of the real exp, log, sinh and cosh (scalar and column forms).
    rounding_rows = []
    if not names or any(s in rounding.EXACT for s in names):
        rounding_rows = rounding.check(run_tov, opts.tov, max(n * 5, 100), opts.seed)
        for name, count, miss_s, miss_c, first in rounding_rows:
            print(f"  {name:>5}: {count} real inputs, {miss_s} scalar and {miss_c} column results not "
                  f"correctly rounded" + (f" (first: {first[0]!r})" if first else ""))

    if opts.write:
        command = "/usr/bin/python3 tools/accuracy/accuracy.py --write " + opts.write
        if opts.samples is not None:
            command += f" --samples {opts.samples}"
        if opts.seed != 1:
            command += f" --seed {opts.seed}"
        if names:
            command += f" --only {opts.only}"
        import report
        with open(opts.write, "w", encoding="utf-8") as f:
            f.write(report.render(command, n, opts.seed, summaries, findings, len(plan), elapsed, rounding_rows))
    if opts.ci:
        fresh = [f for f in wrong if (f[0].name, f[1]) not in KIND_LIMITS]
        if fresh:
            print(f"{len(fresh)} plainly wrong results outside the documented limits")
        missed = sum(r[2] + r[3] for r in rounding_rows)
        if missed:
            print(f"{missed} results of exp, log, sinh, cosh not correctly rounded")
        if fresh or missed:
            sys.exit(1)


if __name__ == "__main__":
    main()
