// Powers and roots.
//
// zupwr, real base and exponent: a whole exponent below 32 in magnitude (below 2^31 - 1
//   for a negative base) by repeated squaring; otherwise the IEEE power for a positive
//   base, 0, 1 or "singularity" for a zero base. A complex base or a negative base with
//   a fractional exponent: z^2 and z^1 as they are, (iy)^n by quarter turns, other whole
//   exponents from 0 to 2^31 - 1 by repeated complex squaring; a negative real base with
//   an exponent neither whole nor half-whole as |x|^c (cos pi c, sin pi c), the modulus
//   from one IEEE power and the angle pi (c mod 2) as a double-double; the rest, and every
//   complex exponent, as exp(b ln a), "overflow" above MAX_REAL. docs/accuracy.md#zupwr.
// sqrt: the principal root from sqrt|z| and half the angle, the argument scaled by an
//   even power of two at the ends of the range; where the half-angle is subnormal the
//   small part is y / (2 Re sqrt z). docs/accuracy.md#sqrt.
// nthroot: N must be a positive integer ("must be positive integer", argument 2); a
//   negative real base with an odd N gives the real root -(-x)^(1/N), anything else the
//   principal z^(1/N). docs/accuracy.md#nthroot.
// fmod: the floored remainder, from the IEEE remainder.
#include "kernels/power.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/constants.h"
#include "engine/errors.h"
#include "kernels/arith.h"
#include "kernels/explog.h"
#include "kernels/limits.h"
#include "kernels/parts.h"

namespace Tov {

namespace {

// pi - PI: the second part of pi.
constexpr double PI_LO = 0x1.1a62633145c07p-53;  // 1.2246467991473532e-16

// The general path: exp(b * log(a)). The result is checked against MAX_REAL before it
// is stored, so on an error res is left as it was.
void general_power(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    Kra::num_val l, m, e;
    zulog(l, a);
    zumult(m, l, b);
    zuexp(e, m);
    if (e.rp > MAX_REAL || e.ip > MAX_REAL) Throw(Msg::Overflow, NoArg);
    res = e;
}

// A negative real base x to a real exponent c that is neither whole nor half-whole:
// |x|^c (cos pi c + i sin pi c). The modulus is one correctly rounded-to-an-ulp power
// instead of the exponential of the rounded product c ln|x|, and the angle is pi times
// c reduced modulo 2 (exactly), carried as a double-double, so that neither rounding is
// magnified. The errors are those of exp(c log x): "overflow" when c ln|x| is beyond the
// exponent range or the value beyond MAX_REAL, "significance lost" when pi c is beyond
// 1e12. (At a half-whole exponent one part is exactly 0, which the product form does
// not give either; those keep the product form's bits.)
void negative_base_power(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    Kra::num_val l, m;
    zulog(l, a);
    zumult(m, l, b);
    if (m.rp > maxarg) Throw(Msg::Overflow, NoArg);
    if (std::fabs(m.ip) > SIGNIFICANCE_LIMIT) Throw(Msg::Significance, NoArg);
    const double c = b.rp;
    const double r = std::pow(-a.rp, c);
    const double f = c - 2.0 * std::nearbyint(c * 0.5);  // exact: |c| < 2^52 here
    const double h = PI * f;
    const double lo = product_error(PI, f, h) + PI_LO * f;
    const double sh = std::sin(h), ch = std::cos(h);
    const double re = r * (ch - sh * lo), im = r * (sh + ch * lo);
    if (re > MAX_REAL || im > MAX_REAL) Throw(Msg::Overflow, NoArg);
    res.rp = re;
    res.ip = im;
}

}  // namespace

double fmod(double x, double y) {
    const double r = std::remainder(x, y);
    return r < 0.0 ? r + y : r;
}

void zupwr(Kra::num_val& res, const Kra::num_val& a, int b) {
    // The base is copied before res is written, so res may be the base record.
    Kra::num_val s = a;
    res.rp = 1.0;
    res.ip = 0.0;
    if (b == 0) return;
    const bool negative = b < 0;
    unsigned int e = negative ? 0u - static_cast<unsigned int>(b) : static_cast<unsigned int>(b);
    for (;;) {
        if (e & 1u) {
            const double t = res.rp * s.ip + res.ip * s.rp;
            res.rp = res.rp * s.rp - res.ip * s.ip;
            res.ip = t;
        }
        e >>= 1;
        if (e == 0) break;
        const double t = s.ip * s.rp * 2.0;
        s.rp = s.rp * s.rp - s.ip * s.ip;
        s.ip = t;
    }
    if (negative) {
        const Kra::num_val p = res;
        zudiv(res, Kra::num_val(1.0, 0.0), p);
    }
}

void zupwr(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    // Copies of both operands: res may be either of them.
    const Kra::num_val A = a, B = b;
    const double x = A.rp, y = A.ip, c = B.rp, d = B.ip;

    if (d != 0.0) {
        general_power(res, A, B);
        return;
    }
    if (y == 0.0) {
        // Real base, real exponent.
        const double n = std::floor(c);
        if (n == c && (std::fabs(n) < MAX_INT_POWER || (x < 0.0 && std::fabs(n) < INT32_LIMIT))) {
            // |n| < 2^31 - 1 here, so the conversion is exact. An overflow of the
            // product is an IEEE infinity (0 through the reciprocal), never a trap.
            const double p = IntPwr<double>(x, static_cast<int>(n));
            res.rp = p;
            res.ip = 0.0;
            return;
        }
        if (x > 0.0) {
            res.rp = std::pow(x, c);
            res.ip = 0.0;
            return;
        }
        if (x == 0.0) {
            if (c > 0.0) {
                res.rp = 0.0;
            } else if (c == 0.0) {
                res.rp = 1.0;
            } else {
                Throw(Msg::Singularity, NoArg);  // c < 0, or NaN
            }
            res.ip = 0.0;
            return;
        }
        // x < 0 (or NaN) with an exponent the integer path did not take.
    }

    // Real exponent with a complex base, or a negative base the integer path did not take.
    if (c == 2.0) {
        zumult(res, A, A);
        return;
    }
    if (c == 1.0) {
        res = A;
        return;
    }
    // Passes for whole 0 <= c < 3 * 2^50 only; a negative whole c lands just below itself.
    // Scaled by 1 + 2^-52, the whole-number test of a real exponent on the complex-base path.
    const double n = std::floor(c * ONE_UP);
    if (n != c) {
        if (y == 0.0 && x < 0.0 && x >= -DBL_MAX && std::fabs(c) < 0x1p52 && std::floor(c * 2.0) != c * 2.0) {
            negative_base_power(res, A, B);
            return;
        }
        general_power(res, A, B);
        return;
    }
    if (y == 0.0) {
        // A negative real base with a whole exponent of magnitude 2^31 - 1 or more.
        res.rp = std::pow(x, c);
        res.ip = 0.0;
        return;
    }
    if (x == 0.0) {
        // Purely imaginary base iy: (iy)^n = y^n * i^n. An infinite exponent has no
        // quarter turn (its remainder modulo 4 is NaN) and takes the general path.
        if (std::isinf(c)) {
            general_power(res, A, B);
            return;
        }
        const double p = std::pow(y, c);
        const double k = std::floor(Tov::fmod(n, 4.0) + EPSILON);  // nudged up by 2^-52
        if (k == 0.0) {
            res.rp = p;
            res.ip = 0.0;
        } else if (k == 1.0) {
            res.rp = 0.0;
            res.ip = p;
        } else if (k == 2.0) {
            res.rp = -p;
            res.ip = 0.0;
        } else {
            res.rp = 0.0;
            res.ip = -p;
        }
        return;
    }
    if (std::fabs(c) >= INT32_LIMIT) {
        general_power(res, A, B);
        return;
    }
    zupwr(res, A, static_cast<int>(c));
}

void zusqrt(Kra::num_val& res, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (y == 0.0) {
        if (x < 0.0) {
            res.rp = 0.0;
            res.ip = std::sqrt(-x);
        } else {
            res.rp = std::sqrt(x);
            res.ip = 0.0;
        }
        return;
    }
    // At the ends of the range |y| / 2 or |z| is subnormal or overflows: the argument is
    // scaled by an even power of two and the root by half that power. Both scalings are
    // exact, so elsewhere the scaled steps would give the same doubles.
    const double big = std::fabs(x) > std::fabs(y) ? std::fabs(x) : std::fabs(y);
    double scale = 1.0, unscale = 1.0;
    if (big < 0x1p-1000) {
        scale = 0x1p600;
        unscale = 0x1p-300;
    } else if (big > 0x1p1020 && big <= DBL_MAX) {
        scale = 0x1p-4;
        unscale = 4.0;
    }
    const double xs = x * scale, ys = y * scale;
    if (x == 0.0) {
        const double s = std::sqrt(std::fabs(ys) * 0.5) * unscale;
        res.rp = s;
        res.ip = y < 0.0 ? -s : s;
        return;
    }
    // The half-angle is taken in the first quadrant; the swap and the sign flip put the
    // root back in the right half-plane with the sign of y.
    Kra::num_val mag;
    zuabs(mag, Kra::num_val(xs, ys));
    const double m = std::sqrt(mag.rp) * unscale;
    const double theta = zu_atan2(std::fabs(ys), std::fabs(xs)) * 0.5;
    double re = m * std::cos(theta);
    double im = m * std::sin(theta);
    if (theta < 0x1p-1020 && m <= DBL_MAX) {
        // The half-angle is subnormal (or 0) and keeps few digits: the small part is
        // |y| / (2 m) instead, by Im sqrt(z) = y / (2 Re sqrt(z)) (m is the large part).
        re = m;
        im = std::fabs(y) / m * 0.5;
    }
    if (x < 0.0) std::swap(re, im);
    if (y < 0.0) im = -im;
    res.rp = re;
    res.ip = im;
}

void zunthroot(Kra::num_val& result, const Kra::num_val& base, const Kra::num_val& N) {
    const double n = N.rp;
    if (n <= 0.0) Throw(Msg::PositiveInteger, 2);
    if (nonint(n) != 0) Throw(Msg::PositiveInteger, 2);
    if (N.ip != 0.0) Throw(Msg::PositiveInteger, 2);
    // 0 < n <= 2^31 - 1 here, so truncation fits 32 bits. The parity is that of the
    // truncated n: an n accepted just below a whole number counts as the one below it.
    const std::int32_t k = static_cast<std::int32_t>(n);
    const Kra::num_val b = base;
    if ((k & 1) != 0 && b.ip == 0.0 && b.rp < 0.0) {
        result.rp = -std::pow(-b.rp, 1.0 / n);
        result.ip = 0.0;
        return;
    }
    if (b.ip == 0.0 && b.rp < 0.0) {
        // An even root of a negative number keeps the product form exp(log(b) / n).
        general_power(result, b, Kra::num_val(1.0 / n, 0.0));
        return;
    }
    zupwr(result, b, Kra::num_val(1.0 / n, 0.0));
}

}  // namespace Tov
