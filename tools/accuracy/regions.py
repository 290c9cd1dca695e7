"""Seeded sample generators. Each returns a list of argument tuples; an argument is a
pair of floats (real part, imaginary part)."""

import math


def logu(rng, lo, hi):
    """A magnitude log-uniform in [lo, hi]."""
    return 10.0 ** rng.uniform(math.log10(lo), math.log10(hi))


def sgn(rng):
    return 1.0 if rng.random() < 0.5 else -1.0


def ring(rng, n, lo, hi):
    out = []
    for _ in range(n):
        r = logu(rng, lo, hi)
        t = rng.uniform(-math.pi, math.pi)
        out.append(((r * math.cos(t), r * math.sin(t)),))
    return out


def real_axis(rng, n, lo, hi):
    """Both signs; every other sample carries a -0 imaginary part."""
    return [((sgn(rng) * logu(rng, lo, hi), -0.0 if k % 2 else 0.0),) for k in range(n)]


def imag_axis(rng, n, lo, hi):
    """Both signs; every other sample carries a -0 real part."""
    return [((-0.0 if k % 2 else 0.0, sgn(rng) * logu(rng, lo, hi)),) for k in range(n)]


def near_axes(rng, n, lo, hi):
    """One part tiny next to the other (ratio 1e-30 to 1e-8), both axes, all signs."""
    out = []
    for k in range(n):
        big = sgn(rng) * logu(rng, lo, hi)
        small = sgn(rng) * abs(big) * logu(rng, 1e-30, 1e-8)
        out.append(((big, small) if k % 2 == 0 else (small, big),))
    return out


def branch_points(rng, n, points):
    """Within 1e-15 to 1e-3 of the given points, every direction (and on the axes)."""
    out = []
    for k in range(n):
        p = complex(points[k % len(points)])
        e = logu(rng, 1e-15, 1e-3)
        if k % 4 == 3:  # along the axis through the point
            t = rng.choice([0.0, math.pi]) if p.imag == 0 else rng.choice([math.pi / 2, -math.pi / 2])
        else:
            t = rng.uniform(-math.pi, math.pi)
        x = p.real + e * math.cos(t)
        y = p.imag + e * math.sin(t)
        if k % 4 == 3:
            x, y = (x, 0.0) if p.imag == 0 else (0.0, y)
        out.append(((x, y),))
    return out


def near_poles(rng, n, imaginary):
    """Near k*pi/2 for |k| up to 1e6: the double nearest, a few units off, and tiny offsets
    in the other part (0 included). imaginary=True puts the multiples on the imaginary axis."""
    out = []
    for j in range(n):
        k = rng.choice([1, 2, 3, 5, 7, 100, 1001, 65537, 999999]) * sgn(rng)
        v = k * math.pi / 2
        v += rng.choice([0, 1, -1, 3, -17]) * math.ulp(v)
        w = 0.0 if j % 3 == 0 else sgn(rng) * logu(rng, 1e-300, 1e-2)
        out.append(((w, v) if imaginary else (v, w),))
    return out


def switch_magnitudes(rng, n, which):
    """Parts near the magnitudes where the formulas switch."""
    out = []
    for j in range(n):
        if which == "big":
            m = rng.choice([1e7, 1e76, 1e153]) * rng.uniform(0.5, 2.0)
            t = rng.uniform(-math.pi, math.pi)
            out.append(((m * math.cos(t), m * math.sin(t)),))
        else:
            big = sgn(rng) * rng.uniform(354.0, 720.0)
            small = sgn(rng) * logu(rng, 1e-10, 3.0)
            out.append(((small, big) if which == "im" else (big, small),))
    return out


def pairs(rng, n, lo, hi, real_first=False, real_second=False, positive_second=False):
    out = []
    for _ in range(n):
        a = ring(rng, 1, lo, hi)[0][0]
        b = ring(rng, 1, lo, hi)[0][0]
        if real_first:
            a = (sgn(rng) * logu(rng, lo, hi), 0.0)
        if real_second:
            b = (sgn(rng) * logu(rng, lo, hi), 0.0)
        if positive_second:
            b = (abs(b[0]), b[1])
        out.append((a, b))
    return out


def integers(rng, n, lo, hi, base_lo, base_hi, root=False, complex_base=False):
    """A complex (or real) base with a whole second argument in [lo, hi]."""
    out = []
    for j in range(n):
        m = rng.randint(lo, hi)
        if root and m == 0:
            m = 1
        if j % 2 == 0 and not complex_base:
            a = (sgn(rng) * logu(rng, base_lo, base_hi), 0.0)
        else:
            a = ring(rng, 1, base_lo, base_hi)[0][0]
        out.append((a, (float(m), 0.0)))
    return out


def uniform_real(rng, n, lo, hi, both_signs=False):
    """Real samples uniform in [lo, hi] (and their negatives when both_signs)."""
    return [(((sgn(rng) if both_signs else 1.0) * rng.uniform(lo, hi), 0.0),) for _ in range(n)]


def box(rng, n, re_lo, re_hi, im_lo, im_hi, signs=True):
    """Uniform in a rectangle of |Re z| and |Im z|, all four sign combinations when signs."""
    out = []
    for _ in range(n):
        x = rng.uniform(re_lo, re_hi)
        y = rng.uniform(im_lo, im_hi)
        if signs:
            x, y = sgn(rng) * x, sgn(rng) * y
        out.append(((x, y),))
    return out


def beside(rng, n, point, lo, hi, along_imag):
    """point (a real pair) with a log-uniform tiny other part: (p.re, +-t) or (+-t, p.im)."""
    out = []
    for _ in range(n):
        t = sgn(rng) * logu(rng, lo, hi)
        s = sgn(rng)
        out.append(((s * point[0], t) if along_imag else (t, s * point[1]),))
    return out


def extreme_parts(rng, n, huge):
    """Both parts subnormal-to-tiny (huge=False) or within a factor 2 of the largest double."""
    out = []
    for _ in range(n):
        if huge:
            x, y = (sgn(rng) * 1.7976931348623157e308 * rng.uniform(0.5, 1.0) for _ in range(2))
        else:
            x, y = (sgn(rng) * logu(rng, 5e-324, 1e-300) for _ in range(2))
        out.append(((x, y),))
    return out


def tiny_times_huge(rng, n, tiny_imag):
    """A large part (710 to 1440) whose exponential overflows next to a part small enough
    that the product of the two stays finite: the overflow happens only mid-formula."""
    out = []
    for _ in range(n):
        big = rng.uniform(710.0, 1440.0)
        top = min(1e-10, 0.25 * math.exp(709.0 - big))
        small = sgn(rng) * logu(rng, 5e-324, max(top, 5e-324))
        big *= sgn(rng)
        out.append(((big, small) if tiny_imag else (small, big),))
    return out
