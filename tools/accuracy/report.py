"""The markdown report of an accuracy run."""

import datetime

from functions import KIND_LIMITS

from accuracy import fmt_exact, fmt_got, fmt_ulps, pretty_args

ILL_BY_NATURE = """\
- **log near 1**, and `logb`, `log0`, `zulog` there: log z has condition number 1/|log z|; an
  input a few ulps from 1 has an exact value near z - 1 which the input's own rounding
  already moves by ulps of 1.
- **The inverse functions on the real axis next to their branch points** (asin/acos for
  |x| -> 1, acosh for x -> 1, atanh/acoth for x -> +-1, asec/acsc/asech for x -> +-1, and
  atan/acot/asinh/acsch next to +-i): the condition number grows like 1/|1 - |z||, and
  like 1/sqrt|z -+ 1| off the axis.
- **The circular functions near their zeros and poles** (sin, tan near k*pi; cos, tan, sec
  near (k + 1/2)*pi; cot, csc near k*pi, with k != 0), and the hyperbolic ones near
  i*k*pi/2: the relative condition number |z f'(z)/f(z)| grows like |z|/|z - pole|.
- **Large real parts of the circular functions** (and large imaginary parts of the
  hyperbolic ones): one unit of a real part of 1e12 is 1e-4 radians, so every
  component has a condition number of about |x|.
- **Small components of complex products and quotients** (`zumult`, `zudiv`, the complex
  power): a part that cancels (x*c - y*d) has condition (|x*c| + |y*d|)/|x*c - y*d|.
- **Powers a^b with large |b*log a|**: the condition number with respect to b is |b log a|.
- **The rounding, modulus and sign functions at their jumps**: an input within a few
  units of an integer, a multiple of the step, or a half is ill-conditioned by nature;
  the tolerant forms snap there on purpose.
"""


# Why a built-in exceeds 4 ulps on well-conditioned inputs of its main domain (filled in
# from the findings of the runs; a built-in missing here while over 4 is reported as such).
CAUSES = {}


# The error maps tools/plots draws into docs/img.
ERROR_MAPS = ["asin", "acosh", "atanh", "tan", "erf"]

# Zones whose kernels were mended for accuracy: bounds, method, worst error before and after.
MENDED_ZONES = """\
Zones where the kernels were changed for accuracy, with the worst error per component in
ulps of that component before and after (seeded samples of each zone, mpmath reference).
Everywhere else the kernels give the same bits as before. "inf" stands for a NaN, an
infinity or a wrong sign where the exact value is finite.

| built-in | zone | method | before (re / im) | after (re / im) |
|---|---|---|---|---|
| `acoth` | \\|z\\|² ≤ 4, and real \\|x\\| < 1 | real part as 0.25·log1p(4\\|x\\|/((1−\\|x\\|)² + y²)) instead of a difference of two logarithms | 8.8e15 / 0.28 | 1.0 / 0.28 |
| `sinc` | off the axes, x² + y² < 2 (outside \\|x\\|, \\|y\\| ≤ 1e-12) | Taylor series in z², 14 terms, instead of sin z / z | 2.8 / 1.2e24 | 0.5 / 1.8 |
| `sinc` | 710.476 < \\|y\\| ≤ 720 | sin z scaled by 2^-64 before the division, scaled back after | inf / inf | 2.2 / 2.2 |
| `sin`, `cos`, `sinh` | 1419.565 < \\|y\\| (sinh: \\|x\\|) < 1500 | e^(\\|y\\|/2) applied in quarters, the small factor first | inf | 3.7 (condition 1440) |
| `tan` | 25 < \\|y\\| < 380, x ≠ 0 | real part sin(2x)·2·e·e with e = exp(−\\|y\\|) instead of 0 | 8.7e15 / 0 | 2.1 / 0 |
| `tanh` | \\|y\\| > DBL_MAX/2 | sin 2y as 2 sin y cos y, denominator 2(sinh² x + cos² y) | inf / inf | 1.7 / 2.6 |
| `atan` | y = ±1, \\|x\\| < 2^26 | imaginary part 0.25·log1p(4/x²); below 1e-150, ln2/2 − ln\\|x\\|/2 | 78 / inf | 78 / 0.9 (the real part's 78 is the branch point's condition) |
| `atanh` | x = ±1 | the same form in y | inf / 0.4 | 1.1 / 0.4 |
| `atanh` | \\|x\\| or \\|y\\| > 1e153 | real part Re(1/z); on the real axis 1/x | 9e15 / 0.7 | 0.7 / 0.7 |
| `sqrt` | both parts < 2^-1000, or a part > 2^1020 | scaled by 2^600 or 2^-4, the root scaled back | 8.5e14 / 8.9e15 | 1.4 / 1.5 |
| `sqrt` | half-angle part below 2^-1020 | small part \\|y\\|/(2m) | 4.6e4 | 0.5 |
| `log`, `log0`, `zulog` | both parts subnormal | ln\\|z·2^600\\| − 600 ln 2 | 5.6e10 | 0.9 |
| `log`, `log0`, `zulog` | \\|z\\| beyond the largest double, parts finite | ln\\|z/2\\| + ln 2 | inf | 1.0 |
| `asec`, `acsc`, `asech`, `acsch` | 1/z overflows (\\|z\\| < 5.56e-309) | reciprocal of z·2^64, 64 ln 2 added to the logarithm | inf | 0.9 |
| the same four | a part of 1/z underflows to 0 | that part ±2^-1074 with its true sign, keeping the side of the cut | wrong sign | 0.7 |
| `zudiv` (and all that divide) | Smith ratio below 2^-1022; divisor part of 2^1021 or more | products formed from the ratio scaled by 2^600; both operands scaled by 2^-4 | 8.8e12; 1.1e15 | 2; 0.8 |
| `erf` | real \\|x\\| ≤ 1.5 | Taylor polynomial in t² below 0.5; 1 − erfc from 0.5 to 1.5 | 8.3 | 0.7 |
| `erfc` | real 0.5 ≤ \\|x\\| ≤ 1.5 | Taylor polynomials about eight centres (width 1/8, degree 13) | 132 | 1.2 |
| `erfc` | real x > 1.5 | the continued fraction with e^(−x²) from x² carried exactly | 498 (x up to 27) | 2.3 |
| `cnorm` | x < 0 | (1 − erf t)/2, the erfc polynomials, or the continued fraction, with t = −x/√2 and its rounding error | 1665 (6.5 to 118 for −2.2 < x < 0) | 3.4 (1.7) |
| `zupwr` (and the power operator) | negative real base, real exponent neither whole nor half-whole | \\|x\\|^c by one pow, the angle π·(c mod 2) carried as a double-double, instead of exp(c·ln x) | 5.0 (condition 0.86) | 1.0 |
| `erf`, `erfc` | complex, 0.5 ≤ \\|Re z\\| ≤ 1.5, \\|Im z\\| ≤ 1.2 | Taylor polynomials about real centres and centres + 0.875i | 354 per part | 8.8 per part (within 4 + 4·condition) |

The error-function loops are bounded by the number of terms that can matter in double
precision: at most 470 terms of the complex power series (|z|² ≤ 36) and 754 of the
asymptotic series; the real forms have fixed degrees. Every entry also runs in the default
floating-point environment whatever the caller has set (docs/reliability.md).
"""

# Limits the library keeps on purpose, each with its reason.
DOCUMENTED_LIMITS = """\
- **sec, csc beyond |Im z| = 706 and sech, csch beyond |Re z| = 706** flush to 0: the exact
  value is below about 1e-306 there; the flush keeps the formula free of an overflowing
  cosh or sinh. Counted as *flush*, not as an error.
- **"significance lost"** for the circular functions beyond |Re z| = 1e12 (and the
  hyperbolic ones beyond |Im z| = 1e12, erf and erfc where |2xy| > 1e12, exp where
  |Im z| > 1e12): the argument reduction would keep no correct digit of the phase.
- **"overflow"** where the exact value lies beyond the double range (exp, cosh, the
  powers, erf/erfc where y^2 - x^2 is beyond the exponent range): the design raises an
  error instead of returning an infinity.
- **"domain error" / "singularity"** at the poles the reference names (log 0, 0 to a
  negative power).
"""


def cell(text):
    return str(text).replace("|", "\\|")


def render(command, n, seed, summaries, findings, total, elapsed, rounding_rows=()):
    out = []
    w = out.append
    w("# Accuracy of the built-ins\n")
    w("Generated by\n")
    w("```\n" + command + "\n```\n")
    w(f"({total} samples, {n} per region, seed {seed}, {elapsed:.0f} s, "
      f"{datetime.date.today().isoformat()}.) Re-run it after any change to a kernel; `--ci` runs the small "
      "sample that continuous integration uses.\n")
    w("## How the numbers are made\n")
    w("- Every sample is a double (or a pair of doubles) drawn from a seeded generator per region: rings of "
      "magnitudes with uniform angles, the real and imaginary axes, points next to the axes (one part 1e-30 to "
      "1e-8 times the other), points within 1e-15 to 1e-3 of the branch points, points near the poles k*pi/2, "
      "and the magnitudes where the formulas switch (1e7, 1e76, 1e153, 355 to 720). The *main* region is "
      "|z| from 1e-8 to 1e3 (real samples for real built-ins).")
    w("- The library's value comes from `tov --json --batch`. The exact value comes from mpmath at 80 digits "
      "or more, raised until two precisions 30 digits apart agree to 1e-34 of |w|. The inverse functions are "
      "computed from their logarithm and square-root definitions. A point lying exactly on a branch cut is "
      "computed on the side the library documents (see docs/reference.md).")
    w("- Error: per component, in units in the last place of that component of the exact value (for a "
      "component below the smallest normal double, 2^-1074, the unit of the smallest normal). A small "
      "imaginary part is thus judged on its own digits, not hidden beside a large real part.")
    w("- Condition: for a sample off by more than 4 ulps, the number of ulps each component moves when "
      "an input part changes by one relative unit (summed over the nonzero parts). For the piecewise "
      "built-ins (rounding, modulus, signs, factorial) it is measured with a step of a few units as well, so "
      "that a jump within reach of rounding counts as ill-conditioning.")
    w("- Verdict: *plainly wrong* when a component is NaN or infinite, or has the wrong sign, where the exact "
      "component is finite and nonzero, or when a component is off by more than 4 + 4*condition ulps. A "
      "sample beyond 4 ulps whose every component is within 4 + 4*condition is *ill-conditioned*.")
    w("- Refusals: an error message the library documents for that input (\"overflow\" where the exact value "
      "lies beyond 1e307, \"significance lost\" beyond the documented limits, ...) is counted as *refused*; "
      "any other is a finding. The flush of sec, csc, sech and csch to 0 beyond 706 is documented and counted "
      "apart.")
    w("- Regions named *zone: ...* sample the places where a kernel once went wrong (see *Mended zones*).\n")

    w("## Headline: main domain\n")
    w("Maximum error per component over the main region (|z| from 1e-8 to 1e3); *where condition <= 1* "
      "counts only the components whose condition number is at most 1.\n")
    w("| built-in | samples | max ulps, real part | max ulps, imaginary part | max ulps where condition <= 1 "
      "| 99th percentile | ill-conditioned |")
    w("|---|---:|---:|---:|---:|---:|---:|")
    for s in summaries:
        if s["region"] != "main":
            continue
        w(f"| `{s['fn']}` | {s['measured']} | {fmt_ulps(s['max_re'])} | {fmt_ulps(s['max_im'])} | "
          f"{fmt_ulps(s['max_well'])} | {fmt_ulps(s['p99'])} | {s['ill']} |")
    w("")

    over = [s for s in summaries if s["max_well"] > 4]
    w("### Beyond 4 ulps where the condition number is at most 1 (every region)\n")
    if not over:
        w("None.\n")
    for s in over:
        limit = KIND_LIMITS.get((s["fn"], s["region"]))
        cause = ("documented limit: " + limit) if limit else CAUSES.get(s["fn"], "cause not yet known")
        w(f"- `{s['fn']}`, {s['region']} ({fmt_ulps(s['max_well'])} ulps): {cause}.")
    w("")

    wrong = [f for f in findings if f[2].kind == "wrong"]
    outside = [f for f in wrong if (f[0].name, f[1]) not in KIND_LIMITS]
    w("## Plainly wrong results\n")
    w(f"**Outside the documented limits: {'none' if not outside else len(outside)} in this run.** Within "
      "them (a component kept at 0 where the exact one is tiny, see *Documented limits*): "
      f"{len(wrong) - len(outside)}.\n")
    if wrong:
        groups = {}
        for f in wrong:
            groups.setdefault((f[0].name, f[1]), []).append(f)
        w("Per built-in and region: how many, and the three worst.\n")
        w("| built-in | region | documented limit | count | input | got | exact | ulps | condition |")
        w("|---|---|---|---:|---|---|---|---:|---:|")
        for (name, label), fs in sorted(groups.items()):
            for k, (fn, _, r) in enumerate(sorted(fs, key=lambda f: -f[2].err)[:3]):
                count = str(len(fs)) if k == 0 else ""
                limit = ("yes" if (name, label) in KIND_LIMITS else "**no**") if k == 0 else ""
                w(f"| `{name}` | {cell(label)} | {limit} | {count} | `{pretty_args(r.args)}` | `{fmt_got(r)}` | "
                  f"`{fmt_exact(r)}` | {fmt_ulps(r.err)} | {fmt_ulps(r.kappa)} |")
        w("")
    if rounding_rows:
        w("## Correctly rounded: exp, log, sinh, cosh\n")
        w("The real exp, log, sinh and cosh come from the library's own correctly rounded functions "
          "(docs/elementary.md): each value must be the double nearest the exact one. Random real inputs over "
          "each function's range (every binary exponent, subnormal results, |x| < 1, near 1 for log) and the "
          "hardest-to-round inputs kept in tests/data, against MPFR (through gmpy2, rounding once to the "
          "double, subnormals included); each input as a scalar and as an element of a real column (the "
          "column takes the whole-run form of the function).\n")
        w("| built-in | real inputs | not correctly rounded, scalar | not correctly rounded, column |")
        w("|---|---:|---:|---:|")
        for name, count, miss_s, miss_c, first in rounding_rows:
            w(f"| `{name}` | {count} | {miss_s} | {miss_c} |")
        w("")
    other = [f for f in findings if f[2].kind != "wrong"]
    w("## Other findings\n")
    w("Refusals the library does not document for that input.\n")
    if not other:
        w("None in this run.\n")
    else:
        w("| built-in | region | kind | input | got | exact | ulps | condition |")
        w("|---|---|---|---|---|---|---:|---:|")
        for fn, label, r in sorted(other, key=lambda f: (f[0].name, -f[2].err))[:200]:
            w(f"| `{fn.name}` | {cell(label)} | {r.kind} | `{pretty_args(r.args)}` | `{fmt_got(r)}` | "
              f"`{fmt_exact(r)}` | {fmt_ulps(r.err)} | {fmt_ulps(r.kappa)} |")
        if len(other) > 200:
            w(f"\n({len(other) - 200} more; run the command above to see them all.)")
        w("")

    w("## Error maps\n")
    w("Per-component error in ulps of that component over [-3, 3]², drawn by `tools/plots/plots.py` "
      "(one pixel per sample, mpmath reference). Bright lines are where a part of the value crosses zero: "
      "there the condition of that part is unbounded, not the error large.\n")
    for name in ERROR_MAPS:
        w(f"![error map of {name}](img/error_{name}.png)")
    w("")
    w("## Mended zones\n")
    w(MENDED_ZONES)
    w("## Documented limits\n")
    w(DOCUMENTED_LIMITS)
    w("- **A component kept at 0 where the exact one is tiny.** The results in these zones are within one "
      "ulp of |w| but one component is 0; giving the exact tiny part would change the result's kind from "
      "real to complex for inputs whose result callers receive as real today (and, for the even root of a "
      "negative number, change bits that callers are promised), so these stay as they are:\n")
    for (name, region), cause in KIND_LIMITS.items():
        w(f"  - `{name}`, {region}: {cause}.")
    w("")
    w("## Ill-conditioned by nature\n")
    w(ILL_BY_NATURE)

    w("## Per built-in and region\n")
    w("Samples measured (refused ones apart), maximum error per component and 99th-percentile error in ulps, "
      "counts of ill-conditioned samples, plainly wrong results, documented refusals and flushes, and the "
      "worst inputs.\n")
    current = None
    for s in summaries:
        if s["fn"] != current:
            current = s["fn"]
            w(f"\n### `{current}`\n")
            w("| region | measured | max re | max im | p99 | ill | wrong | refused | flush | worst inputs |")
            w("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|")
        worst = "; ".join(f"`{pretty_args(r.args)}` ({fmt_ulps(r.err)})" for r in s["worst"] if r.err > 0.5)
        refused = s["refused"] + s["unexpected"]
        w(f"| {cell(s['region'])} | {s['measured']} | {fmt_ulps(s['max_re'])} | {fmt_ulps(s['max_im'])} | "
          f"{fmt_ulps(s['p99'])} | {s['ill']} | {s['wrong']} | {refused} | {s['flush']} | {worst} |")
    w("")
    return "\n".join(out)
