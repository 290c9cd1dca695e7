// Complex arithmetic: add and sub part by part (docs/accuracy.md#add,
// docs/accuracy.md#sub).
//
// zumult: the schoolbook product; a real first operand never forms y d or y c, so an
//   infinite or NaN part of the second cannot leak into an exact 0.
//   docs/accuracy.md#zumult.
// zudiv: Smith's division, the smaller part of the divisor over the larger; a divisor
//   part from 2^1021 on scales both operands by 2^-4, and a ratio below 2^-1022 is used
//   scaled by 2^600. A real or imaginary divisor divides part by part.
//   docs/accuracy.md#zudiv.
// tiny_reciprocal: 1/(x + iy) with both parts below TINY, scaled by 2^600 first.
#include "kernels/arith.h"

#include <cfloat>
#include <cmath>

namespace Tov {

void zuadd(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    const double re = a.rp + b.rp;
    const double im = a.ip + b.ip;
    res.rp = re;
    res.ip = im;
}

void zumult(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
    const double x = a.rp, y = a.ip, c = b.rp, d = b.ip;
    const double p = x * c;
    // A real first operand never forms y*d or y*c, so an infinite or NaN part of b
    // cannot leak into a part that is exactly 0.
    if (y == 0.0) {
        if (d == 0.0) {
            r.rp = p;
            r.ip = 0.0;
        } else {
            r.rp = p;
            r.ip = x * d;
        }
        return;
    }
    const double re = p - y * d;
    const double im = y * c + x * d;
    r.rp = re;
    r.ip = im;
}

void zudiv(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    const double x = a.rp, y = a.ip, c = b.rp, d = b.ip;
    if (d == 0.0) {
        if (x == 0.0 && y == 0.0) {
            // Zero divided by a real number, by zero or by NaN is zero.
            res.rp = 0.0;
            res.ip = 0.0;
        } else {
            res.rp = x / c;
            res.ip = y / c;
        }
        return;
    }
    if (c == 0.0) {
        res.rp = y / d;
        res.ip = -(x / d);
        return;
    }
    const double big = std::fabs(c) > std::fabs(d) ? std::fabs(c) : std::fabs(d);
    if (big >= 0x1p1021 && big <= DBL_MAX) {
        // 1 / (c + d r) below would be subnormal or 0: both operands are scaled by 2^-4
        // (exact, except for a dividend part whose quotient underflows anyway), which
        // leaves every other quotient as it is.
        zudiv(res, Kra::num_val(x * 0x1p-4, y * 0x1p-4), Kra::num_val(c * 0x1p-4, d * 0x1p-4));
        return;
    }
    // Smith's scaled division: the smaller part of the divisor is divided by the larger.
    // Where that ratio is below 2^-1022 (subnormal or 0, so it keeps few digits) the
    // products with it are formed from the ratio scaled by 2^600 instead; the sum in t
    // is unchanged (the product there is far below one rounding of the larger part).
    constexpr double UP = 0x1p600, DOWN = 0x1p-600;
    if (std::fabs(d) <= std::fabs(c)) {
        const double r = d / c;
        const double t = 1.0 / (c + d * r);
        if (std::fabs(r) < 0x1p-1022) {
            const double rs = (d * UP) / c;
            res.rp = (x + (y * rs) * DOWN) * t;
            res.ip = (y - (x * rs) * DOWN) * t;
            return;
        }
        res.rp = (x + y * r) * t;
        res.ip = (y - x * r) * t;
    } else {
        const double r = c / d;
        const double t = 1.0 / (c * r + d);
        if (std::fabs(r) < 0x1p-1022) {
            const double rs = (c * UP) / d;
            res.rp = ((x * rs) * DOWN + y) * t;
            res.ip = ((y * rs) * DOWN - x) * t;
            return;
        }
        res.rp = (x * r + y) * t;
        res.ip = (y * r - x) * t;
    }
}

void tiny_reciprocal(Kra::num_val& r, double x, double y) {
    constexpr double P = 0x1p600;  // scaling by a power of two is exact here
    const double xs = x * P;
    const double ys = y * P;
    const double D = xs * xs + ys * ys;
    const double q = 1.0 / D;
    r.rp = (xs * q) * P;
    r.ip = -((ys * q) * P);
}

}  // namespace Tov
