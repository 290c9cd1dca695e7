// Inverse circular functions of z = x + iy.
//
// asin, acos: off the axes the cancellation-free core asin_parts, after Hull, Fairgrieve
//   and Tang (ACM TOMS 23, 1997): with A = (|z + 1| + |z - 1|) / 2 and B = x / A, the real
//   parts are asin B and acos B while B <= 0.6417 and atan(x / D), atan(D / x) nearer 1,
//   D = sqrt(A^2 - x^2) formed from exact differences; the imaginary part is
//   ln(A + sqrt(A^2 - 1)), by log1p of A - 1 (formed without cancellation) while
//   A <= 1.5; far-out forms beyond FAR_OUT. On the axes the closed forms, ln(2|t|) from
//   SQUARE_LIMIT on; a NaN or infinite part through the scaled |z + 1| and |z - 1|.
//   acos is pi/2 - asin, save off the axes, where its real part comes from the core.
//   docs/accuracy.md#asin, docs/accuracy.md#acos.
// atan: (1/2) atan2(2x, 1 - x^2 - y^2) + i (1/4) log1p(4|y| / (x^2 + (1 - |y|)^2)) with
//   the sign of y; on the imaginary axis atanh y near 0 and log1p far out; +-pi/2 beyond
//   1e76. +-i raise "domain error". docs/accuracy.md#atan.
// acot: atan(1/z) where Re z > 0 and |z| > 1, pi/2 - atan z elsewhere.
//   docs/accuracy.md#acot.
// asec, acsc: acos(1/z) and asin(1/z) (of_reciprocal); where 1/z overflows, the function
//   of 1/(z 2^64) with 64 ln 2 added back to the magnitude of the logarithmic part. 0
//   raises "singularity". docs/accuracy.md#asec, docs/accuracy.md#acsc.
#include "kernels/inverse_circular.h"

#include <cfloat>
#include <cmath>

#include "engine/errors.h"
#include "kernels/arith.h"
#include "kernels/explog.h"
#include "kernels/limits.h"
#include "tov/elementary.h"

namespace Tov {

namespace {

// Beyond this in either part asin_parts takes the far-out forms.
constexpr double FAR_OUT = 1e10;

}  // namespace

double unit_real_part(double v) {
    // 0.25 ln((4 + v^2) / v^2): by log1p while v^2 is a normal number, and as
    // ln 2 / 2 - ln v / 2 below, where 4 + v^2 is 4 to far below one rounding.
    if (v < 1e-150) return 0.5 * LOG_2 - 0.5 * tov::elementary::log(v);
    return 0.25 * std::log1p(4.0 / (v * v));
}

double csgn(double a, double b) {
    if (a == 0.0) return (b < 0.0 || std::isnan(b)) ? -1.0 : 1.0;
    return (a < 0.0 || std::isnan(a)) ? -1.0 : 1.0;
}

AsinParts asin_parts(double X, double Y) {
    AsinParts p;
    if (X > FAR_OUT || Y > FAR_OUT) {
        // Far from the branch points the angle and ln(2|z|) are right to O(|z|^-2).
        p.ra = std::atan2(X, Y);
        p.rc = std::atan2(Y, X);
        p.im = tov::elementary::log(std::hypot(X * 0.5, Y * 0.5)) + LOG_2 * 2.0;
        return p;
    }
    const double xp1 = X + 1.0, xm1 = X - 1.0;
    const double r = std::hypot(xp1, Y), s = std::hypot(xm1, Y);
    const double A = (r + s) * 0.5;
    const double B = X / A;
    const double yy = Y * Y;
    // Real parts: asin B directly while B is well away from 1; nearer 1 the angle is
    // taken from X and D = sqrt(A*A - X*X), formed from differences that are exact.
    if (B <= 0.6417) {
        p.ra = std::asin(B);
        p.rc = std::acos(B);
    } else {
        double D;
        if (X <= 1.0) {
            D = std::sqrt(0.5 * (A + X) * (yy / (r + xp1) + (s + (1.0 - X))));
        } else {
            const double apx = A + X;
            D = Y * std::sqrt(0.5 * (apx / (r + xp1) + apx / (s + xm1)));
        }
        p.ra = std::atan(X / D);  // D = 0 gives pi/2
        p.rc = std::atan(D / X);
    }
    // Imaginary part: ln(A + sqrt(A*A - 1)) with A - 1 formed without cancellation
    // while A is small.
    if (A <= 1.5) {
        double Am1;
        if (X < 1.0) {
            if (Y < EPSILON * (1.0 - X)) {
                p.im = Y / std::sqrt((1.0 - X) * (1.0 + X));
                return p;
            }
            Am1 = 0.5 * (yy / (r + xp1) + yy / (s + (1.0 - X)));
        } else {
            Am1 = 0.5 * (yy / (r + xp1) + (s + xm1));
        }
        p.im = std::log1p(Am1 + std::sqrt(Am1 * (A + 1.0)));
    } else {
        p.im = tov::elementary::log(A + std::sqrt(A * A - 1.0));
    }
    return p;
}

void zuasin(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    const double ax = std::fabs(x), ay = std::fabs(y);

    // Near the origin on the imaginary axis ln(sqrt(y*y + 1) + y) is only ln(1 + y)
    // rounded; asinh keeps the small value.
    if (x == 0.0 && 0.0 < ay && ay < 1.0) {
        r.rp = 0.0;
        r.ip = std::asinh(y);
        return;
    }
    // Off the axes, finite: the cancellation-free core; R carries the sign of x and
    // I the sign of y.
    if (x != 0.0 && y != 0.0 && finite(x) && finite(y)) {
        const AsinParts p = asin_parts(ax, ay);
        r.rp = sgn(x) * p.ra;
        r.ip = sgn(y) * p.im;
        return;
    }

    r.rp = 0.0;
    r.ip = 0.0;
    if (x == 0.0 && y == 0.0) return;

    if (y == 0.0) {
        // Real axis: beyond +-1 the cuts, with a negative imaginary part on x > 1 and
        // a positive one on x < -1. A NaN x matches no case and leaves 0 + 0i.
        if (std::fabs(x) <= 1.0) {
            r.rp = std::asin(x);
        } else if (1.0 < x && x < SQUARE_LIMIT) {
            r.rp = HALF_PI;
            r.ip = -tov::elementary::log(std::sqrt(x * x - 1.0) + x);
        } else if (x >= SQUARE_LIMIT) {
            r.rp = HALF_PI;
            r.ip = -LOG_2 - tov::elementary::log(x);
        } else if (-SQUARE_LIMIT < x && x < -1.0) {
            r.rp = -HALF_PI;
            r.ip = tov::elementary::log(std::sqrt(x * x - 1.0) - x);
        } else if (x <= -SQUARE_LIMIT) {
            r.rp = -HALF_PI;
            r.ip = tov::elementary::log(-x) + LOG_2;
        }
        return;
    }

    if (x == 0.0) {
        // Imaginary axis.
        if (0.0 < y && y < SQUARE_LIMIT) r.ip = tov::elementary::log(std::sqrt(y * y + 1.0) + y);
        else if (y >= SQUARE_LIMIT) r.ip = tov::elementary::log(y) + LOG_2;
        else if (-SQUARE_LIMIT < y && y < 0.0) r.ip = -tov::elementary::log(std::sqrt(y * y + 1.0) - y);
        else r.ip = -tov::elementary::log(-y) - LOG_2;
        return;
    }

    // Off the axes with a NaN or infinite part. r1 = |z + 1|, r2 = |z - 1|.
    double r1, r2, B, S;
    if (!(ax > 1e7) && !(ay > 1e7)) {
        r1 = std::sqrt((x + 1.0) * (x + 1.0) + y * y);
        r2 = std::sqrt((x - 1.0) * (x - 1.0) + y * y);
        B = r1 * 0.5 - r2 * 0.5;
        S = r1 + r2;
        const double T = S < 2.0 ? 2.0 : S;
        r.ip = -((tov::elementary::log(std::sqrt((T - 2.0) * (T + 2.0)) + T) - LOG_2) * csgn(-y, x));
    } else {
        // The parts are scaled by the larger magnitude so that no square overflows.
        if (ax > ay) {
            const double u = 1.0 / x;
            const double p = (x + 1.0) * u, m = (x - 1.0) * u, q = u * y;
            r1 = ax * std::sqrt(p * p + q * q);
            r2 = ax * std::sqrt(m * m + q * q);
        } else {
            const double u = 1.0 / y;
            const double p = (x + 1.0) * u, m = (x - 1.0) * u;
            r1 = ay * std::sqrt(p * p + 1.0);
            r2 = ay * std::sqrt(m * m + 1.0);
        }
        B = r1 * 0.5 - r2 * 0.5;
        S = r1 + r2;
        r.ip = -(tov::elementary::log(S) * csgn(-y, x));
    }
    if (B == 0.0) B = (x * 2.0) / S;
    if (B > 1.0) B = 1.0;
    else if (B < -1.0) B = -1.0;
    r.rp = std::asin(B);
}

void zuacos(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (x != 0.0 && y != 0.0 && finite(x) && finite(y)) {
        // The real part is formed directly: HALF_PI - asin would cancel where acos is small.
        const AsinParts p = asin_parts(std::fabs(x), std::fabs(y));
        r.rp = x > 0.0 ? p.rc : PI - p.rc;
        r.ip = -(sgn(y) * p.im);
        return;
    }
    zuasin(r, a);
    r.rp = HALF_PI - r.rp;
    r.ip = -r.ip;
}

void zuatan(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    const double ay = std::fabs(y);
    if (y == 0.0) {
        r.rp = std::atan(x);
        r.ip = 0.0;
        return;
    }
    if (x == 0.0) {
        // Imaginary axis: logarithmic poles at +-i, the cuts beyond them.
        if (y == 1.0 || y == -1.0) Throw(Msg::Domain, NoArg);
        if (y > 1.0) r.rp = HALF_PI;
        else if (y < -1.0) r.rp = -HALF_PI;
        else r.rp = 0.0;
        if (0.0 < ay && ay < 0.5) {
            // Near 0 the ratio (y + 1)/(1 - y) is 1 + O(y) and its logarithm cancels.
            r.ip = std::atanh(y);
        } else if (2.0 < ay && ay <= DBL_MAX) {
            // Far out the ratio is 1 + 2/(|y| - 1), summed by log1p.
            r.ip = sgn(y) * (0.5 * std::log1p(2.0 / (ay - 1.0)));
        } else {
            r.ip = 0.5 * tov::elementary::log(std::fabs((y + 1.0) / (1.0 - y)));
        }
        return;
    }
    if (std::fabs(x) > 1e+76 || ay > 1e+76) {
        r.rp = x > 0.0 ? HALF_PI : -HALF_PI;
        r.ip = 0.0;
        return;
    }
    const double q = x * x;
    const double d = (1.0 - q) - y * y;
    r.rp = 0.5 * zu_atan2(x * 2.0, d);
    if (ay != 1.0 && !std::isnan(x) && !std::isnan(y)) {
        // |z + i|^2 / |z - i|^2 = 1 + 4|y| / |z - i|^2: the logarithm by log1p.
        const double t = 1.0 - ay;
        r.ip = sgn(y) * (0.25 * std::log1p((4.0 * ay) / (t * t + q)));
    } else if (ay == 1.0 && std::fabs(x) < 0x1p26) {
        // On the line through +-i: 0.25 ln((x^2 + 4) / x^2), which x^2 underflowing
        // (or d and w cancelling) would lose.
        r.ip = sgn(y) * unit_real_part(std::fabs(x));
    } else {
        const double w = std::sqrt(d * d + q * 4.0) / ((y + 1.0) * (y + 1.0) + q);
        r.ip = -0.5 * tov::elementary::log(w);
        // Beyond 2^26 on that line w is 1 + 4/x^2 rounded to a few units of 2^-53, so its
        // logarithm keeps almost no digit of the part: where w is not 1 the part comes
        // from the form above. (Where w rounds to 1 the part stays 0, and the result real.)
        if (ay == 1.0 && w != 1.0 && finite(x)) r.ip = sgn(y) * unit_real_part(std::fabs(x));
    }
}

void TovAcot::op(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (x > 0.0 && finite(x) && finite(y) && x * x + y * y > 1.0) {
        Kra::num_val w;
        zudiv(w, Kra::num_val(1.0), a);
        zuatan(r, w);
        if (y == 0.0) r.ip = -0.0;  // the zero HALF_PI - atan x would give
        return;
    }
    zuatan(r, a);
    r.rp = HALF_PI - r.rp;
    r.ip = -r.ip;
}

bool reciprocal(Kra::num_val& w, const Kra::num_val& a) {
    zudiv(w, Kra::num_val(1.0), a);
    if (finite(w.rp) && finite(w.ip)) {
        // A part of 1/z that underflows to 0 would put w on an axis, where the cuts
        // take a fixed side; the smallest subnormal of the true sign keeps the side
        // of z (and changes no other digit).
        if (!finite(a.rp) || !finite(a.ip)) return false;
        if (w.ip == 0.0 && a.ip != 0.0) w.ip = a.ip > 0.0 ? -0x1p-1074 : 0x1p-1074;
        if (w.rp == 0.0 && a.rp != 0.0) w.rp = a.rp > 0.0 ? 0x1p-1074 : -0x1p-1074;
        return false;
    }
    if (!finite(a.rp) || !finite(a.ip)) return false;
    // The scaling by 2^64 is exact, and the scaled reciprocal (below 1.1e304 in
    // magnitude) stays beyond FAR_OUT = 1e10, where the kernels use their far-out forms.
    zudiv(w, Kra::num_val(1.0), Kra::num_val(a.rp * 0x1p64, a.ip * 0x1p64));
    return true;
}

void zuasec(Kra::num_val& r, const Kra::num_val& a) { of_reciprocal<zuacos, &Kra::num_val::ip>(r, a); }

void zuacsc(Kra::num_val& r, const Kra::num_val& a) { of_reciprocal<zuasin, &Kra::num_val::ip>(r, a); }

}  // namespace Tov
