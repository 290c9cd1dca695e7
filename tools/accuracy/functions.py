"""The built-ins under measurement: exact references, branch-cut sides, sample regions and
the refusals each built-in documents.

A reference is a function of mpmath values evaluated at whatever precision the caller
has set. Inverse functions are written out from their logarithm and square-root
definitions (mpmath's own complex inverse functions lose tiny parts at fixed precision);
the driver raises the precision until two evaluations agree.

A side is where a point lying exactly on a branch cut takes its value from: "+i" (the
limit from above), "-i" (from below), "+1" (from the right) or "-1" (from the left). The
library ignores the sign of a zero part, so a point on a cut always takes the side listed
here, whatever the sign of its zero part.
"""

import math

import mpmath as M

from regions import (beside, box, branch_points, extreme_parts, imag_axis, logu, near_axes, near_poles,
                     real_axis, ring, sgn, switch_magnitudes, pairs, integers, tiny_times_huge,
                     uniform_real)

I = M.mpc(0, 1)
DBL_MAX = 1.7976931348623157e308
MAXARG = 709.782712893384


def c(z):
    return M.mpc(z)


# ---- references of the inverse functions, from log and sqrt -------------------------
# On the part of the real axis where a function is real, the real function is used: the
# complex formula leaves an imaginary residue of the order of x^4 that no precision removes.

def real_on(lo, hi, f):
    """A decorator: for real z in [lo, hi] use the real function f instead."""
    def wrap(g):
        def h(z):
            z = M.mpc(z)
            if z.imag == 0 and lo <= z.real <= hi:
                return M.mpc(f(z.real))
            return g(z)
        return h
    return wrap


def imag_on(lo, hi, f):
    """For z = iy with y in [lo, hi], f(y) is the imaginary part of the value (real part 0)."""
    def wrap(g):
        def h(z):
            z = M.mpc(z)
            if z.real == 0 and lo <= z.imag <= hi:
                return M.mpc(0, f(z.imag))
            return g(z)
        return h
    return wrap


@imag_on(-M.inf, M.inf, M.asinh)
@real_on(-1, 1, M.asin)
def asin_(z):
    return -I * M.log(I * z + M.sqrt(1 - z * z))


@real_on(-1, 1, M.acos)
def acos_(z):
    return M.pi / 2 - asin_(z)


@imag_on(-1 + M.mpf(2) ** -2000, 1 - M.mpf(2) ** -2000, M.atanh)
@real_on(-M.inf, M.inf, M.atan)
def atan_(z):
    return I / 2 * (M.log(1 - I * z) - M.log(1 + I * z))


@real_on(-M.inf, M.inf, lambda x: M.pi / 2 - M.atan(x))
def acot_(z):  # the library's arccotangent: real values in (0, pi)
    return M.pi / 2 - atan_(z)


@imag_on(-1, 1, M.asin)
@real_on(-M.inf, M.inf, M.asinh)
def asinh_(z):
    return M.log(z + M.sqrt(z * z + 1))


@real_on(1, M.inf, M.acosh)
def acosh_(z):
    return M.log(z + M.sqrt(z + 1) * M.sqrt(z - 1))


@imag_on(-M.inf, M.inf, M.atan)
@real_on(-1 + M.mpf(2) ** -2000, 1 - M.mpf(2) ** -2000, M.atanh)
def atanh_(z):
    return (M.log(1 + z) - M.log(1 - z)) / 2


def acoth_(z):
    z = M.mpc(z)
    if z.imag == 0 and abs(z.real) > 1:
        return M.mpc(M.atanh(1 / z.real))
    return atanh_(1 / z)


# ---- sides of the cuts (z as a pair of floats) --------------------------------------

def side_negative_real(z):
    x, y = z
    return "+i" if y == 0 and x < 0 else None


def side_asin(z):  # also acos: (1, inf) from below, (-inf, -1) from above
    x, y = z
    if y == 0 and x > 1:
        return "-i"
    if y == 0 and x < -1:
        return "+i"
    return None


def side_atan(z):  # also acot and asinh: i(1, inf) from the right, i(-inf, -1) from the left
    x, y = z
    if x == 0 and y > 1:
        return "+1"
    if x == 0 and y < -1:
        return "-1"
    return None


def side_acosh(z):  # (-inf, 1) from above
    x, y = z
    return "+i" if y == 0 and x < 1 else None


def side_atanh(z):  # (1, inf) from below, (-inf, -1) from above
    return side_asin(z)


def side_acoth(z):  # [-1, 1] from below
    x, y = z
    return "-i" if y == 0 and -1 < x < 1 else None


def side_asec(z):  # also acsc: (0, 1) from above, (-1, 0) from below
    x, y = z
    if y == 0 and 0 < x < 1:
        return "+i"
    if y == 0 and -1 < x < 0:
        return "-i"
    return None


def side_asech(z):  # (-inf, 0) and (1, inf) from below
    x, y = z
    return "-i" if y == 0 and (x < 0 or x > 1) else None


def side_acsch(z):  # i(0, 1) from the left, i(-1, 0) from the right
    x, y = z
    if x == 0 and 0 < y < 1:
        return "-1"
    if x == 0 and -1 < y < 0:
        return "+1"
    return None


# ---- documented refusals: (z..., message) -> true when the library documents it -----

def big_re(limit):
    return lambda a, msg: msg == "significance lost" and abs(a[0][0]) > limit


def any_of(*tests):
    return lambda a, msg: any(t(a, msg) for t in tests)


def msg_is(message, cond=lambda a: True):
    return lambda a, m: m == message and cond(a)


def overflow_if_exact_huge(a, msg, exact=None):
    return msg == "overflow" and exact is not None and exact


# ---- the table ----------------------------------------------------------------------

class Fn:
    def __init__(self, name, ref, regions, *, arity=1, sides=(None, None), refusals=None,
                 smooth=True, flush=None, main=("main",), expr=None, strict=False):
        self.name = name
        self.ref = ref
        self.regions = regions          # list of (label, generator(rng, n) -> list of arg tuples)
        self.arity = arity
        self.sides = sides              # per argument: function z -> side or None
        self.refusals = refusals or (lambda a, msg: False)
        self.smooth = smooth            # False: piecewise, jumps count as ill-conditioning
        self.flush = flush              # documented flush to zero: a -> bool
        self.main = main                # region labels that make up the main domain
        self.expr = expr                # custom expression builder
        self.strict = strict


def ring_regions(lim_small=1e-300, lim_large=1e300, extra=()):
    regs = [
        ("main", lambda r, n: ring(r, n, 1e-8, 1e3)),
        ("tiny |z|", lambda r, n: ring(r, n, lim_small, 1e-8)),
        ("large |z|", lambda r, n: ring(r, n, 1e3, lim_large)),
        ("real axis", lambda r, n: real_axis(r, n, lim_small, lim_large)),
        ("imaginary axis", lambda r, n: imag_axis(r, n, lim_small, lim_large)),
        ("near the axes", lambda r, n: near_axes(r, n, 1e-8, min(lim_large, 1e6))),
    ]
    return regs + list(extra)


def clipped(gen, lim_re, lim_im):
    def g(r, n):
        out = []
        for (z,) in gen(r, n):
            x, y = z
            if abs(x) <= lim_re and abs(y) <= lim_im:
                out.append((z,))
        return out
    return g


def clip_regions(regs, lim_re, lim_im):
    return [(label, clipped(g, lim_re, lim_im)) for label, g in regs]


def circ_regions(lim_im):
    regs = ring_regions(1e-300, 1e12) + [
        ("near poles k*pi/2", lambda r, n: near_poles(r, n, imaginary=False)),
        ("|Im z| 355..720", lambda r, n: switch_magnitudes(r, n, which="im")),
    ]
    return clip_regions(regs, 1e12, lim_im)


def hyp_regions(lim_re):
    regs = ring_regions(1e-300, 1e12) + [
        ("near poles i*k*pi/2", lambda r, n: near_poles(r, n, imaginary=True)),
        ("|Re z| 355..720", lambda r, n: switch_magnitudes(r, n, which="re")),
    ]
    return clip_regions(regs, lim_re, 1e12)


def inverse_regions(points):
    return ring_regions(1e-300, 1e300) + [
        ("near branch points", lambda r, n: branch_points(r, n, points)),
        ("|z| near 1e7, 1e76, 1e153", lambda r, n: switch_magnitudes(r, n, which="big")),
    ]


def sig_lost(limit):
    return lambda a, msg: msg == "significance lost" and abs(a[0][0]) > limit


def exact_pole(msg_set):
    return lambda a, msg: msg in msg_set and a[0][0] == 0 and a[0][1] == 0


def sinc_ref(z):
    return M.mpf(1) if z == 0 else M.sin(z) / z


def pwr_ref(a, b):
    if a == 0:
        if b == 0:
            return M.mpc(1)
        if M.re(b) > 0:
            return M.mpc(0)
        return M.mpc(M.inf)
    return M.exp(b * M.log(a)) if M.im(b) != 0 or M.re(b) != int(M.re(b)) else M.power(a, b)


def nthroot_ref(zv, nv):
    n = int(M.re(nv))
    if n % 2 == 1 and M.im(zv) == 0 and M.re(zv) < 0:
        return -M.root(-M.re(zv), n)
    if zv == 0:
        return M.mpc(0)
    return M.exp(M.log(zv) / n)


def logb_ref(zv, bv):
    return M.log(zv) / M.log(M.re(bv))


def atan2_ref(xv, yv):
    x, y = M.re(xv), M.re(yv)
    if x == 0:
        return M.pi / 2 if y > 0 else -M.pi / 2
    if y == 0:
        return M.mpf(0) if x > 0 else M.pi
    return M.atan2(y, x)


def angle_ref(xv, yv):
    t = atan2_ref(xv, yv)
    return t + 2 * M.pi if t < 0 else t


def arg_ref(z):
    x, y = M.re(z), M.im(z)
    if y == 0:
        return M.mpf(0) if x > 0 else M.pi
    return M.atan2(y, x)


def mod_ref(av, bv):
    a, m = M.re(av), abs(M.re(bv))
    k = M.floor(abs(a) / m)
    r = abs(a) - k * m
    return -r if a < 0 else r


def round_half_away(v):
    return M.sign(v) * M.floor(abs(v) + M.mpf(1) / 2)


def round_places_ref(av, nv):
    n = int(M.nint(M.re(nv)))
    p = M.mpf(10) ** n
    return M.mpc(round_half_away(M.re(av) * p) / p, round_half_away(M.im(av) * p) / p)


def round_step_ref(av, sv):
    s = abs(M.re(sv))
    return M.mpc(round_half_away(M.re(av) / s) * s, round_half_away(M.im(av) / s) * s)


def partwise(f):
    return lambda z: M.mpc(f(M.re(z)), f(M.im(z)))


def partwise_step(f):
    return lambda a, s: M.mpc(f(M.re(a), abs(M.re(s))), f(M.im(a), abs(M.re(s))))


def floor_step(v, s):
    return M.floor(v / s) * s


def ceil_step(v, s):
    return M.ceil(v / s) * s


def trunc_step(v, s):
    return floor_step(v, s) if v >= 0 else ceil_step(v, s)


def trunc_(v):
    return M.floor(v) if v >= 0 else M.ceil(v)


def sign_ref(z):
    x = M.re(z)
    return M.mpf(0) if x == 0 else M.sign(x)


def signum_ref(z):
    if M.im(z) == 0:
        return M.mpf(-1) if M.re(z) < 0 else M.mpf(1)
    return z / abs(z)


def csign_ref(z):
    x, y = M.re(z), M.im(z)
    if x == 0 and y == 0:
        return M.mpf(0)
    if x > 0 or (x == 0 and y > 0):
        return M.mpf(1)
    return M.mpf(-1)


def heaviside_ref(z):
    return M.mpf(0) if M.re(z) < 0 else M.mpf(1)


def cnorm_ref(z):
    return M.ncdf(M.re(z))


def fact_ref(z):
    return M.factorial(int(M.nint(M.re(z))))


def real_regions(lo, hi):
    return [
        ("main", lambda r, n: real_axis(r, n, 1e-8, min(hi, 1e3))),
        ("real, tiny", lambda r, n: real_axis(r, n, lo, 1e-8)),
        ("real, large", lambda r, n: real_axis(r, n, 1e3, hi)),
    ]


def complex_pairs(lo, hi, real_first=False, real_second=False, positive_second=False):
    return lambda r, n: pairs(r, n, lo, hi, real_first=real_first, real_second=real_second,
                              positive_second=positive_second)


def erf_refusals(a, msg):
    x, y = a[0]
    if msg == "overflow":
        return y * y - x * x > MAXARG - 1
    if msg == "significance lost":
        return abs(2 * x * y) > 1e12
    return False


def pwr_refusals(a, msg):
    (x, y), (c_, d) = a
    if msg == "singularity":
        return x == 0 and y == 0
    if msg == "domain error":
        return x == 0 and y == 0
    return msg in ("overflow", "significance lost")  # judged against the exact value below


FUNCTIONS = [
    # parts and arithmetic
    Fn("abs", lambda z: abs(z), ring_regions()),
    Fn("re", lambda z: M.re(z), ring_regions()),
    Fn("im", lambda z: M.im(z), ring_regions()),
    Fn("conjugate", M.conj, ring_regions()),
    Fn("neg", lambda z: -z, ring_regions()),
    Fn("add", lambda a, b: a + b, [("main", complex_pairs(1e-8, 1e3)), ("wide", complex_pairs(1e-300, 1e300))],
       arity=2),
    Fn("sub", lambda a, b: a - b, [("main", complex_pairs(1e-8, 1e3)), ("wide", complex_pairs(1e-300, 1e300))],
       arity=2),
    Fn("zumult", lambda a, b: a * b, [("main", complex_pairs(1e-8, 1e3)), ("wide", complex_pairs(1e-150, 1e150))],
       arity=2),
    Fn("zudiv", lambda a, b: a / b, [("main", complex_pairs(1e-8, 1e3)), ("wide", complex_pairs(1e-150, 1e150))],
       arity=2),
    Fn("zuabs", lambda z: abs(z), ring_regions()),
    # exponential, logarithms, powers
    Fn("exp", M.exp, clip_regions(ring_regions(1e-300, 1e12), 720, 1e12),
       refusals=lambda a, msg: (msg == "overflow" and a[0][0] > MAXARG)
       or (msg == "significance lost" and abs(a[0][1]) > 1e12)),
    Fn("log", M.log, ring_regions() + [("near 1", lambda r, n: branch_points(r, n, [1]))],
       sides=(side_negative_real,), refusals=exact_pole({"domain error"})),
    Fn("log0", M.log, ring_regions(), sides=(side_negative_real,)),
    Fn("zulog", M.log, ring_regions(), sides=(side_negative_real,), refusals=exact_pole({"domain error"})),
    Fn("logb", logb_ref, [("main", complex_pairs(1e-8, 1e3, real_second=True, positive_second=True)),
                          ("wide", complex_pairs(1e-300, 1e300, real_second=True, positive_second=True))],
       arity=2, sides=(side_negative_real, None),
       refusals=lambda a, msg: msg == "Invalid base" and (a[1][0] < 1e-15 or a[1][0] == 1)),
    Fn("sqrt", M.sqrt, ring_regions(), sides=(side_negative_real,)),
    Fn("zupwr", pwr_ref, [("main", complex_pairs(1e-2, 1e1)),
                          ("real base, real exponent", lambda r, n: pairs(r, n, 1e-3, 1e3, real_first=True,
                                                                          real_second=True)),
                          ("integer exponent", lambda r, n: integers(r, n, -40, 40, base_lo=1e-2, base_hi=1e1))],
       arity=2, sides=(side_negative_real, None), refusals=pwr_refusals),
    Fn("nthroot", nthroot_ref, [("main", lambda r, n: integers(r, n, 1, 12, base_lo=1e-8, base_hi=1e3, root=True)),
                                ("wide", lambda r, n: integers(r, n, 1, 40, base_lo=1e-300, base_hi=1e300,
                                                               root=True))],
       arity=2),
    # circular
    Fn("sin", M.sin, circ_regions(720), refusals=sig_lost(1e12)),
    Fn("cos", M.cos, circ_regions(720), refusals=sig_lost(1e12)),
    Fn("tan", M.tan, circ_regions(800), refusals=sig_lost(1e12)),
    Fn("cot", M.cot, circ_regions(800), refusals=sig_lost(1e12)),
    Fn("sec", M.sec, circ_regions(760), refusals=sig_lost(1e12), flush=lambda a: abs(a[0][1]) > 706),
    Fn("csc", M.csc, circ_regions(760), refusals=sig_lost(1e12), flush=lambda a: abs(a[0][1]) > 706),
    Fn("sinc", sinc_ref, circ_regions(700), refusals=sig_lost(1e12)),
    # hyperbolic
    Fn("sinh", M.sinh, hyp_regions(720)),
    Fn("cosh", M.cosh, hyp_regions(720),
       refusals=lambda a, msg: msg == "overflow" and abs(a[0][0]) > 705),
    Fn("tanh", M.tanh, hyp_regions(800)),
    Fn("coth", M.coth, hyp_regions(800)),
    Fn("sech", M.sech, hyp_regions(760), flush=lambda a: abs(a[0][0]) > 706),
    Fn("csch", M.csch, hyp_regions(760), flush=lambda a: abs(a[0][0]) > 706),
    # inverse circular
    Fn("asin", asin_, inverse_regions([1, -1]), sides=(side_asin,)),
    Fn("acos", acos_, inverse_regions([1, -1]), sides=(side_asin,)),
    Fn("atan", atan_, inverse_regions([1j, -1j]), sides=(side_atan,)),
    Fn("acot", acot_, inverse_regions([1j, -1j]), sides=(side_atan,)),
    Fn("asec", lambda z: acos_(1 / z), inverse_regions([1, -1]), sides=(side_asec,)),
    Fn("acsc", lambda z: asin_(1 / z), inverse_regions([1, -1]), sides=(side_asec,)),
    # inverse hyperbolic
    Fn("asinh", asinh_, inverse_regions([1j, -1j]), sides=(side_atan,)),
    Fn("acosh", acosh_, inverse_regions([1, -1]), sides=(side_acosh,)),
    Fn("atanh", atanh_, inverse_regions([1, -1]), sides=(side_atanh,)),
    Fn("acoth", acoth_, inverse_regions([1, -1]), sides=(side_acoth,)),
    Fn("asech", lambda z: acosh_(1 / z), inverse_regions([1, -1]), sides=(side_asech,)),
    Fn("acsch", lambda z: asinh_(1 / z), inverse_regions([1j, -1j]), sides=(side_acsch,)),
    # angles
    Fn("atan2", atan2_ref, [("main", complex_pairs(1e-8, 1e3, real_second=True, real_first=True)),
                            ("wide", complex_pairs(1e-300, 1e300, real_second=True, real_first=True))], arity=2),
    Fn("angle", angle_ref, [("main", complex_pairs(1e-8, 1e3, real_second=True, real_first=True)),
                            ("wide", complex_pairs(1e-300, 1e300, real_second=True, real_first=True))], arity=2),
    Fn("arg", arg_ref, ring_regions()),
    # error functions, normal distribution, factorial
    Fn("erf", M.erf, real_regions(1e-300, 30) + clip_regions(
        [("complex, |z| 1e-8..6", lambda r, n: ring(r, n, 1e-8, 6)),
         ("complex, |z| 6..25", lambda r, n: ring(r, n, 6, 25))], 30, 30), refusals=erf_refusals),
    Fn("erfc", M.erfc, real_regions(1e-300, 27) + clip_regions(
        [("complex, |z| 1e-8..6", lambda r, n: ring(r, n, 1e-8, 6)),
         ("complex, |z| 6..25", lambda r, n: ring(r, n, 6, 25))], 30, 30), refusals=erf_refusals),
    Fn("cnorm", cnorm_ref, real_regions(1e-300, 38)),
    Fn("fact", fact_ref, [("main", lambda r, n: [((float(r.randint(0, 170)), 0.0),) for _ in range(n)])],
       smooth=False),
    # rounding, modulus, signs (exact functions: a jump within a few units counts as ill-conditioned)
    Fn("floor", partwise(M.floor), ring_regions(1e-300, 1e17), smooth=False),
    Fn("ceil", partwise(M.ceil), ring_regions(1e-300, 1e17), smooth=False),
    Fn("trunc", partwise(trunc_), ring_regions(1e-300, 1e17), smooth=False),
    Fn("floorFuzzy", partwise(M.floor), ring_regions(1e-300, 1e17), smooth=False),
    Fn("ceilFuzzy", partwise(M.ceil), ring_regions(1e-300, 1e17), smooth=False),
    Fn("truncFuzzy", partwise(trunc_), ring_regions(1e-300, 1e17), smooth=False),
    Fn("Floor", partwise_step(floor_step), [("main", complex_pairs(1e-3, 1e6, real_second=True))],
       arity=2, smooth=False),
    Fn("Ceil", partwise_step(ceil_step), [("main", complex_pairs(1e-3, 1e6, real_second=True))],
       arity=2, smooth=False),
    Fn("Trunc", partwise_step(trunc_step), [("main", complex_pairs(1e-3, 1e6, real_second=True))],
       arity=2, smooth=False),
    Fn("FloorFuzzy", partwise_step(floor_step), [("main", complex_pairs(1e-3, 1e6, real_second=True))],
       arity=2, smooth=False),
    Fn("CeilFuzzy", partwise_step(ceil_step), [("main", complex_pairs(1e-3, 1e6, real_second=True))],
       arity=2, smooth=False),
    Fn("TruncFuzzy", partwise_step(trunc_step), [("main", complex_pairs(1e-3, 1e6, real_second=True))],
       arity=2, smooth=False),
    Fn("round", round_places_ref, [("main", lambda r, n: integers(r, n, -8, 12, base_lo=1e-6, base_hi=1e8,
                                                                   complex_base=True))],
       arity=2, smooth=False),
    Fn("Round", round_step_ref, [("main", complex_pairs(1e-3, 1e6, real_second=True))], arity=2, smooth=False),
    Fn("mod", mod_ref, [("main", complex_pairs(1e-8, 1e3, real_first=True, real_second=True)),
                        ("wide quotients", complex_pairs(1e-30, 1e30, real_first=True, real_second=True))],
       arity=2, smooth=False,
       refusals=lambda a, msg: msg == "significance lost" and a[0][0] != 0
       and abs(math.log10(abs(a[0][0] / a[1][0]))) > 32),
    Fn("sign", sign_ref, real_regions(1e-300, 1e300), smooth=False),
    Fn("signum", signum_ref, ring_regions()),
    Fn("csign", csign_ref, ring_regions(), smooth=False),
    Fn("delta", lambda a, b: M.mpf(1) if a == b else M.mpf(0),
       [("main", lambda r, n: [((float(m), 0.0), (float(m if k % 2 else r.randint(-9, 9)), 0.0))
                               for k, m in ((k, r.randint(-9, 9)) for k in range(n))])],
       arity=2, smooth=False),
    Fn("heaviside", heaviside_ref, real_regions(1e-300, 1e300), smooth=False),
]


# ---- dedicated samples of the zones where a kernel once went wrong -------------------
# Each is a region of its own in the report, so a zone's worst error stays visible.

def near_imag_axis_small(r, n):
    """Small |z| next to the imaginary axis: Re z a tiny fraction of Im z."""
    out = []
    for _ in range(n):
        y = sgn(r) * logu(r, 1e-12, 0.5)
        out.append(((sgn(r) * abs(y) * logu(r, 1e-30, 1e-6), y),))
    return out


ZONES = {
    "acoth": [("zone: |z| < 0.5", lambda r, n: ring(r, n, 1e-12, 0.5)),
              ("zone: small, next to the imaginary axis", near_imag_axis_small)],
    "sinc": [("zone: small off the axes", lambda r, n: ring(r, n, 1e-10, 1e-2)),
             ("zone: 710 < |Im z| < 717", lambda r, n: box(r, n, 0.0, 4.0, 710.0, 717.0))],
    "cnorm": [("zone: -2.2 < x < 0", lambda r, n: [((-r.uniform(0.0, 2.2), 0.0),) for _ in range(n)]),
              ("zone: x < -2.2", lambda r, n: [((-r.uniform(2.2, 38.0), 0.0),) for _ in range(n)])],
    "erfc": [("zone: 0.8 < x < 1.5", lambda r, n: uniform_real(r, n, 0.8, 1.5)),
             ("zone: 0.8 < Re z < 1.5", lambda r, n: box(r, n, 0.8, 1.5, 0.0, 1.0, signs=False)),
             ("zone: far tail 20 < x < 27", lambda r, n: uniform_real(r, n, 20.0, 27.0))],
    "erf": [("zone: 1 < |x| < 1.5", lambda r, n: uniform_real(r, n, 1.0, 1.5, both_signs=True))],
    "atan": [("zone: next to +-i, tiny real part", lambda r, n: beside(r, n, (0.0, 1.0), 1e-300, 1e-100, False))],
    "atanh": [("zone: next to +-1, tiny imaginary part", lambda r, n: beside(r, n, (1.0, 0.0), 1e-300, 1e-100, True)),
              ("zone: both parts huge", lambda r, n: ring(r, n, 1e150, 1e300))],
    "sqrt": [("zone: subnormal parts", lambda r, n: extreme_parts(r, n, huge=False)),
             ("zone: parts near the largest double", lambda r, n: extreme_parts(r, n, huge=True))],
    "log": [("zone: subnormal parts", lambda r, n: extreme_parts(r, n, huge=False)),
            ("zone: parts near the largest double", lambda r, n: extreme_parts(r, n, huge=True))],
    "tanh": [("zone: huge imaginary part", lambda r, n: [((sgn(r) * logu(r, 1e-3, 20.0),
                                                          sgn(r) * logu(r, 1e300, 1.7e308)),) for _ in range(n)])],
    "cos": [("zone: tiny real part, overflowing cosh", lambda r, n: tiny_times_huge(r, n, tiny_imag=False))],
    "sin": [("zone: tiny real part, overflowing cosh", lambda r, n: tiny_times_huge(r, n, tiny_imag=False))],
    "sinh": [("zone: tiny imaginary part, overflowing sinh", lambda r, n: tiny_times_huge(r, n, tiny_imag=True))],
    "cosh": [("zone: tiny imaginary part, overflowing sinh", lambda r, n: tiny_times_huge(r, n, tiny_imag=True))],
}
# Zones still plainly wrong under the per-component measure, each with its cause; the
# published report lists them, and the CI sample fails on any plainly wrong result
# outside them. (built-in, region) -> cause.
KIND_KEPT = ("the exact part is tiny but not 0; giving it would make a complex vector whose elements all "
             "come back real stay complex, a change of the result's kind that existing callers would see")
# Zones where a component stays 0 although the exact one is not: documented limits, each
# with its reason. The CI sample fails on any plainly wrong result outside them.
KIND_LIMITS = {
    ("atan", "large |z|"): "beyond |z| = 1e76 the imaginary part is 0 (exact: Im z/|z|^2); " + KIND_KEPT,
    ("atan", "|z| near 1e7, 1e76, 1e153"): "beyond |z| = 1e76 the imaginary part is 0 (exact: Im z/|z|^2); "
                                          + KIND_KEPT,
    ("acot", "large |z|"): "as atan: beyond |z| = 1e76 the imaginary part is 0; " + KIND_KEPT,
    ("acot", "|z| near 1e7, 1e76, 1e153"): "as atan: beyond |z| = 1e76 the imaginary part is 0; " + KIND_KEPT,
    ("tanh", "main"): "for |Re z| > 25 the imaginary part is 0 (exact: 4 sin y cos y e^(-2|x|)); " + KIND_KEPT,
    ("tanh", "large |z|"): "for |Re z| > 25 the imaginary part is 0; " + KIND_KEPT,
    ("tanh", "near the axes"): "for |Re z| > 25 the imaginary part is 0; " + KIND_KEPT,
    ("tanh", "|Re z| 355..720"): "for |Re z| > 25 the imaginary part is 0; " + KIND_KEPT,
    ("sinc", "tiny |z|"): "for |x|, |y| <= 1e-12 the value is 1 (exact imaginary part: -xy/3); " + KIND_KEPT,
    ("nthroot", "main"): "a square root of a negative real number has the real part cos(pi/2)*r, about "
                         "6e-17 of the imaginary part, where the exact real part is 0; the bits of the written "
                         "polar form are what existing callers are promised there",
    ("nthroot", "wide"): "a square root of a negative real number has the real part cos(pi/2)*r, about "
                         "6e-17 of the imaginary part, where the exact real part is 0; the bits of the written "
                         "polar form are what existing callers are promised there",
}

for _fn in FUNCTIONS:
    _fn.regions = _fn.regions + ZONES.get(_fn.name, [])

BY_NAME = {f.name: f for f in FUNCTIONS}
