#!/usr/bin/python3
"""Draws the pictures of docs/img: a phase portrait of every complex-valued built-in, and
error maps (error in ulps of each part against a high-precision reference) of a few.

usage: tools/plots/plots.py [--small] [--out DIR] [--only NAME,...] [--no-errors]

Needs the module `tov` (PYTHONPATH=build/python after building, or installed), numpy,
matplotlib and, for the error maps, mpmath. --small draws tiny pictures quickly (for CI).

Phase portrait: the hue is the argument of f(z) (red for positive reals, then yellow,
green at +i, cyan at negative reals, blue, magenta at -i); the brightness rises from one
contour line |f| = 2^k to the next, so zeros and poles show as rings gathering to a point.
Branch cuts show as colour jumps. The real and imaginary axes are drawn as strips coloured
by the value exactly on them: where a cut lies on an axis, the strip takes the colour of
the side the cut belongs to.
"""
import argparse
import math
import os
import sys

import numpy as np

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.colors import LogNorm, hsv_to_rgb  # noqa: E402

import tov  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NOT_ELEMENTWISE = {"str2num", "str2vec", "vec2str", "sleep", "as_range"}
RADIUS = 3.0
# Error maps: where the plane shows more than a table (cuts, zeros, the switch between
# formulas), with the references of the accuracy tool.
ERROR_MAPS = ("asin", "acosh", "atanh", "erf", "tan")


def evaluate(f, z):
    """f over a complex array, element by element when the whole call fails (a pole or a
    domain error on one element); NaN where an element fails."""
    try:
        return np.asarray(f(z), dtype=np.complex128)
    except tov.Error:
        pass
    if z.size > 64:
        parts = np.array_split(z, 16)
        return np.concatenate([evaluate(f, p) for p in parts])
    out = np.empty(z.size, dtype=np.complex128)
    for k, v in enumerate(z):
        try:
            out[k] = f(complex(v))
        except tov.Error:
            out[k] = complex(math.nan, math.nan)
    return out


def colours(w):
    with np.errstate(divide="ignore", invalid="ignore", over="ignore"):
        hue = np.nan_to_num((np.angle(w) / (2 * np.pi)) % 1.0)
        level = np.log2(np.abs(w))
        frac = np.nan_to_num(level - np.floor(level))
    value = 0.62 + 0.38 * frac
    rgb = hsv_to_rgb(np.stack([hue, np.full_like(hue, 0.85), value], axis=-1))
    bad = ~np.isfinite(w)
    rgb[bad] = 0.5  # NaN or infinite: grey
    rgb[np.isinf(np.abs(w)) & ~np.isnan(w)] = 1.0  # infinite: white
    rgb[w == 0] = 0.0  # an exact zero: black
    return rgb


def is_complex_valued(f):
    """Whether f is a one-argument built-in whose values on the plane are complex."""
    probe = np.array([0.7 + 0.4j, -1.3 - 0.6j, 2.2 + 1.7j, -0.3 + 2.4j])
    try:
        r = f(probe)
    except tov.Error:
        return False
    return isinstance(r, np.ndarray) and r.dtype == np.complex128


def portrait(name, n, out):
    f = getattr(tov, name)
    h = 2 * RADIUS / n
    axis = -RADIUS + h * (np.arange(n) + 0.5)  # cell centres: no point lies on an axis
    x, y = np.meshgrid(axis, axis[::-1])  # row 0 at the top
    z = (x + 1j * y).reshape(-1)
    img = colours(evaluate(f, z).reshape(n, n))
    # The axes exactly (+0 imaginary or real parts), drawn as strips a few cells wide
    # around the line between the middle rows and columns.
    mid = n // 2
    width = max(1, n // 70)
    real_line = colours(evaluate(f, axis.astype(np.complex128)))
    imag_line = colours(evaluate(f, 1j * axis[::-1]))
    img[mid - width:mid + width, :, :] = real_line[None, :, :]
    img[:, mid - width:mid + width, :] = imag_line[:, None, :]
    img[mid - width:mid + width, mid - width:mid + width, :] = colours(evaluate(f, np.zeros(1, complex)))[0]

    size = 2.2 if n < 100 else 4.2
    fig, ax = plt.subplots(figsize=(size, size), dpi=100)
    ax.imshow(img, extent=(-RADIUS, RADIUS, -RADIUS, RADIUS), interpolation="nearest")
    ax.set_title("%s(z)" % name, fontsize=10)
    ax.set_xlabel("Re z", fontsize=8)
    ax.set_ylabel("Im z", fontsize=8)
    ax.tick_params(labelsize=7)
    fig.tight_layout()
    fig.savefig(os.path.join(out, name + ".png"))
    plt.close(fig)


def ulps(computed, exact):
    """|computed - exact| in units in the last place of the exact value rounded to a
    double (mpmath values in, floats out)."""
    import mpmath as M
    d = float(exact)
    if math.isnan(computed):
        return math.inf
    if math.isinf(d) or math.isinf(computed):
        return 0.0 if computed == d else math.inf
    unit = math.ulp(abs(d)) if d != 0 else math.ulp(0.0)
    return float(abs(M.mpf(computed) - exact) / unit)


def error_map(name, n, out):
    import mpmath as M
    sys.path.insert(0, os.path.join(ROOT, "tools", "accuracy"))
    import functions as F  # the accuracy tool's references

    ref = {"asin": F.asin_, "acosh": F.acosh_, "atanh": F.atanh_, "erf": M.erf, "tan": M.tan}[name]
    f = getattr(tov, name)
    h = 2 * RADIUS / n
    axis = -RADIUS + h * (np.arange(n) + 0.5)
    x, y = np.meshgrid(axis, axis[::-1])
    z = (x + 1j * y).reshape(-1)
    got = evaluate(f, z)
    err = np.zeros((2, z.size))
    M.mp.prec = 160
    for k, (zk, gk) in enumerate(zip(z.tolist(), got.tolist())):
        e = ref(M.mpc(zk.real, zk.imag))
        err[0, k] = ulps(gk.real, e.real)
        err[1, k] = ulps(gk.imag, e.imag)
    size = (4.4, 2.4) if n < 100 else (8.4, 4.0)
    fig, axes = plt.subplots(1, 2, figsize=size, dpi=100)
    norm = LogNorm(vmin=0.1, vmax=1e3)
    for ax, part, e in zip(axes, ("real part", "imaginary part"), err):
        im = ax.imshow(np.clip(e.reshape(n, n), 0.1, 1e3), extent=(-RADIUS, RADIUS, -RADIUS, RADIUS),
                       norm=norm, cmap="viridis", interpolation="nearest")
        ax.set_title("%s(z): %s, max %.3g ulp" % (name, part, e.max()), fontsize=9)
        ax.set_xlabel("Re z", fontsize=8)
        ax.set_ylabel("Im z", fontsize=8)
        ax.tick_params(labelsize=7)
    fig.colorbar(im, ax=list(axes), shrink=0.8, label="error (ulps, 0.1 and below at the bottom)")
    fig.savefig(os.path.join(out, "error_" + name + ".png"))
    plt.close(fig)
    return err.max(axis=1)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--small", action="store_true", help="tiny pictures, quickly (CI)")
    p.add_argument("--out", default=os.path.join(ROOT, "docs", "img"))
    p.add_argument("--only", help="comma-separated built-ins")
    p.add_argument("--no-errors", action="store_true", help="skip the error maps")
    a = p.parse_args(argv)
    os.makedirs(a.out, exist_ok=True)
    only = set(a.only.split(",")) if a.only else None
    n_portrait, n_error = (48, 16) if a.small else (420, 140)

    names = [n for n, kind, _, _ in tov.catalogue if kind == "unary" and n not in NOT_ELEMENTWISE]
    drawn = []
    for name in names:
        if only and name not in only:
            continue
        if is_complex_valued(getattr(tov, name)):
            portrait(name, n_portrait, a.out)
            drawn.append(name)
    print("phase portraits (%d): %s" % (len(drawn), " ".join(drawn)))
    if not a.no_errors:
        for name in ERROR_MAPS:
            if only and name not in only:
                continue
            worst = error_map(name, n_error, a.out)
            print("error map %s: max %.3g ulp (real), %.3g ulp (imaginary)" % (name, worst[0], worst[1]))
    return drawn


if __name__ == "__main__":
    main()
