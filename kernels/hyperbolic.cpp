// Hyperbolic functions of z = x + iy: the circular forms with the parts exchanged, with
// the correctly rounded exp, sinh and cosh.
//
// sinh: sinh x cos y + i cosh x sin y, the one-part forms on the axes; beyond COSH_LIMIT
//   in |x| by big_cosh_sinh; |x| > SIGNIFICANCE_LIMIT raises "overflow".
//   docs/accuracy.md#sinh.
// cosh: cosh x cos y + i sinh x sin y; |x| > 710.47 or an infinite part raises "overflow".
//   docs/accuracy.md#cosh.
// tanh: (sinh 2x + i sin 2y) / (cosh 2x + cos 2y), the denominator as 2(sinh^2 x + cos^2 y)
//   near a pole or where 2y overflows; +-1 beyond TANH_SATURATION in |x|.
//   docs/accuracy.md#tanh.
// coth: (cosh x sinh x - i cos y sin y) / (sinh^2 x cos^2 y + cosh^2 x sin^2 y); 1/z below
//   TINY, sign(x) - 4i sin y cos y e^(-2|x|) beyond SQUARE_OVERFLOW; 0 raises
//   "singularity". docs/accuracy.md#coth.
// sech, csch: the conjugate of cosh z (sinh z) over |cosh z|^2 (|sinh z|^2), 1/sinh x
//   forms beyond SQUARE_OVERFLOW, 0 beyond RECIPROCAL_FLUSH, 1/z below TINY (csch); poles
//   on the imaginary axis raise "singularity". docs/accuracy.md#sech,
//   docs/accuracy.md#csch.
#include "kernels/hyperbolic.h"

#include <cfloat>

#include "kernels/arith.h"
#include "kernels/limits.h"

namespace Tov {

namespace {

void zero(Kra::num_val& r) {
    r.rp = 0.0;
    r.ip = 0.0;
}

}  // namespace

void big_cosh_sinh(double t, double a, double b, double& ca, double& sb) {
    const double e = tov::elementary::exp(std::fabs(t) * 0.5);
    if (e > DBL_MAX && std::fabs(t) < QUARTERS_LIMIT) {
        const double f = tov::elementary::exp(std::fabs(t) * 0.25);
        const double h = f * 0.5;
        ca = a * f * f * f * h;
        sb = b * f * f * f * std::copysign(h, t);
        return;
    }
    const double g = e * 0.5;
    ca = a * e * g;
    sb = b * e * std::copysign(g, t);
}

void zusinh(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    // The real part is held to the bound sin and cos put on their angle; beyond it the
    // scaled products below would only give infinities or NaN.
    if (x != 0.0 && std::fabs(x) > SIGNIFICANCE_LIMIT) Throw(Msg::Overflow, NoArg);
    if (y == 0.0) {
        r.rp = tov::elementary::sinh(x);
        r.ip = 0.0;
    } else if (x == 0.0) {
        r.rp = 0.0;
        r.ip = std::sin(y);
    } else if (std::fabs(x) > COSH_LIMIT) {
        // cosh x overflows while cosh x * sin y may not.
        big_cosh_sinh(x, std::sin(y), std::cos(y), r.ip, r.rp);
    } else {
        r.rp = tov::elementary::sinh(x) * std::cos(y);
        r.ip = tov::elementary::cosh(x) * std::sin(y);
    }
}

void zucosh(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (std::fabs(x) > 710.47) Throw(Msg::Overflow, NoArg);
    if (y == 0.0) {
        r.rp = tov::elementary::cosh(x);
        r.ip = 0.0;
    } else if (x == 0.0) {
        r.rp = std::cos(y);
        r.ip = 0.0;
    } else {
        r.rp = tov::elementary::cosh(x) * std::cos(y);
        r.ip = tov::elementary::sinh(x) * std::sin(y);
    }
    if (std::isinf(r.rp) || std::isinf(r.ip)) Throw(Msg::Overflow, NoArg);
}

void zutanh(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (x == 0.0) {
        r.rp = 0.0;
        r.ip = std::sin(y) / std::cos(y);
    } else if (x > TANH_SATURATION) {
        r.rp = 1.0;
        r.ip = 0.0;
    } else if (x < -TANH_SATURATION) {
        r.rp = -1.0;
        r.ip = 0.0;
    } else if (y == 0.0) {
        r.rp = std::tanh(x);
        r.ip = 0.0;
    } else if (std::fabs(y) > 0x1.fffffffffffffp1022 && std::fabs(y) <= DBL_MAX) {
        // 2y overflows: the double angle from sin y and cos y, with the denominator
        // cosh 2x + cos 2y as 2(sinh^2 x + cos^2 y).
        const double s = tov::elementary::sinh(x);
        const double c = std::cos(y);
        const double q = 1.0 / ((s * s + c * c) * 2.0);
        r.rp = tov::elementary::sinh(x * 2.0) * q;
        r.ip = std::sin(y) * c * 2.0 * q;
    } else {
        const double x2 = x * 2.0;
        const double y2 = y * 2.0;
        double d = tov::elementary::cosh(x2) + std::cos(y2);
        if (d < 0.5) {
            // Near a pole cosh 2x + cos 2y cancels; 2(sinh^2 x + cos^2 y) does not.
            const double s = tov::elementary::sinh(x);
            const double c = std::cos(y);
            d = (s * s + c * c) * 2.0;
        }
        const double q = 1.0 / d;
        r.rp = tov::elementary::sinh(x2) * q;
        r.ip = std::sin(y2) * q;
    }
}

void zucoth(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (x == 0.0 && y == 0.0) Throw(Msg::Singularity, NoArg);
    if (x == 0.0) {
        r.rp = 0.0;
        r.ip = -(std::cos(y) / std::sin(y));
        return;
    }
    if (y == 0.0) {
        r.rp = 1.0 / std::tanh(x);
        r.ip = 0.0;
        return;
    }
    if (std::fabs(x) < TINY && std::fabs(y) < TINY) {
        // coth z = 1/z to within |z|^2 / 3, and the denominator below underflows.
        tiny_reciprocal(r, x, y);
        return;
    }
    if (std::fabs(x) > SQUARE_OVERFLOW && std::fabs(y) <= DBL_MAX) {
        // cosh x sinh x overflows; coth z = sign(x) - i 2 sin 2y e^(-2|x|).
        const double e = tov::elementary::exp(-std::fabs(x));
        r.rp = std::copysign(1.0, x);
        r.ip = -(std::sin(y) * std::cos(y) * 4.0 * e * e);
        return;
    }
    const double ch = tov::elementary::cosh(x), sh = tov::elementary::sinh(x);
    const double cy = std::cos(y), sy = std::sin(y);
    const double N = ch * sh;
    const double M = -(cy * sy);
    const double D = cy * sh * sh * cy + ch * ch * sy * sy;
    const double q = 1.0 / D;
    r.rp = q * N;
    r.ip = q * M;
}

void zusech(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (x > RECIPROCAL_FLUSH || x < -RECIPROCAL_FLUSH) return zero(r);
    if (y == 0.0) {
        r.rp = 1.0 / tov::elementary::cosh(x);
        r.ip = 0.0;
        return;
    }
    if (x == 0.0) {
        const double c = std::cos(y);
        if (c == 0.0) Throw(Msg::Singularity, NoArg);
        r.rp = 1.0 / c;
        r.ip = 0.0;
        return;
    }
    if (std::fabs(x) > SQUARE_OVERFLOW) {
        // sinh^2 x overflows; cosh x = |sinh x| there.
        const double u = 1.0 / tov::elementary::sinh(x);
        r.rp = std::cos(y) * std::fabs(u);
        r.ip = -(std::sin(y) * u);
        return;
    }
    const double ch = tov::elementary::cosh(x), sh = tov::elementary::sinh(x);
    const double cy = std::cos(y), sy = std::sin(y);
    const double N = cy * ch;
    const double M = -(sy * sh);
    const double D = cy * ch * ch * cy + sh * sh * sy * sy;
    const double q = 1.0 / D;
    r.rp = q * N;
    r.ip = q * M;
}

void zucsch(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (x > RECIPROCAL_FLUSH || x < -RECIPROCAL_FLUSH) return zero(r);
    if (y == 0.0) {
        if (x == 0.0) Throw(Msg::Singularity, NoArg);
        r.rp = 1.0 / tov::elementary::sinh(x);
        r.ip = 0.0;
        return;
    }
    if (x == 0.0) {
        const double s = std::sin(y);
        if (s == 0.0) Throw(Msg::Singularity, NoArg);
        r.rp = 0.0;
        r.ip = -1.0 / s;
        return;
    }
    if (std::fabs(x) < TINY && std::fabs(y) < TINY) {
        tiny_reciprocal(r, x, y);
        return;
    }
    if (std::fabs(x) > SQUARE_OVERFLOW) {
        const double u = 1.0 / tov::elementary::sinh(x);
        r.rp = std::cos(y) * u;
        r.ip = -(std::sin(y) * std::fabs(u));
        return;
    }
    const double ch = tov::elementary::cosh(x), sh = tov::elementary::sinh(x);
    const double cy = std::cos(y), sy = std::sin(y);
    const double N = cy * sh;
    const double M = -(sy * ch);
    const double D = cy * sh * sh * cy + ch * ch * sy * sy;
    const double q = 1.0 / D;
    r.rp = q * N;
    r.ip = q * M;
}

}  // namespace Tov
