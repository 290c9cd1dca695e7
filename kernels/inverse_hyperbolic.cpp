// Inverse hyperbolic functions of z = x + iy.
//
// asinh: -i asin(iz), the arcsine core asin_parts (Hull, Fairgrieve and Tang) with the
//   parts exchanged; asinh of the real axis below 1 in magnitude; on the axes the closed
//   forms, ln(2|t|) from SQUARE_LIMIT on; NaN and infinite parts through the scaled
//   |z + i| and |z - i|. docs/accuracy.md#asinh.
// acosh: from the same core, real part |Im asin z| and imaginary part Re acos z with the
//   sign of y; asinh |y| near the origin on the imaginary axis; +pi on the cut x < -1.
//   docs/accuracy.md#acosh.
// atanh: (1/4) log1p(4|x| / ((1 - |x|)^2 + y^2)) with the sign of x, plus
//   i (atan2(y, 1 - x) + atan2(y, 1 + x)) / 2; atanh of the real axis below 1/2 and log1p
//   beyond 2; 1/z far out. +-1 raise "singularity". docs/accuracy.md#atanh.
// acoth: atanh(1/z) off the real axis beyond |z| = 2 and on the real axis beyond 1,
//   else (1/2) ln((z + 1) / (z - 1)) with the real part by log1p; 0 beyond SQUARE_LIMIT.
//   +-1 raise "singularity". docs/accuracy.md#acoth.
// asech, acsch: acosh(1/z) and asinh(1/z) (of_reciprocal), with 64 ln 2 added back where
//   1/z overflows. 0 raises "singularity". docs/accuracy.md#asech, docs/accuracy.md#acsch.
#include "kernels/inverse_hyperbolic.h"

#include <cmath>

#include "engine/constants.h"
#include "engine/errors.h"
#include "kernels/arith.h"
#include "kernels/explog.h"
#include "kernels/inverse_circular.h"
#include "kernels/limits.h"
#include "tov/elementary.h"

namespace Tov {

void zuasinh(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    const double ax = std::fabs(x), ay = std::fabs(y);

    // Small real arguments: ln(sqrt(x*x + 1) + x) would lose everything below 1 ulp of 1.
    if (y == 0.0 && 0.0 < ax && ax < 1.0) {
        r.rp = std::asinh(x);
        r.ip = 0.0;
        return;
    }
    // Off the axes, finite: asinh z = -i asin(iz), so the arcsine core with the parts
    // exchanged; R carries the sign of x and I the sign of y.
    if (x != 0.0 && y != 0.0 && finite(x) && finite(y)) {
        const AsinParts p = asin_parts(ay, ax);
        r.rp = sgn(x) * p.im;
        r.ip = sgn(y) * p.ra;
        return;
    }

    r.rp = 0.0;
    r.ip = 0.0;
    if (x == 0.0 && y == 0.0) return;

    if (y == 0.0) {
        if (ax > SQUARE_LIMIT) r.rp = x >= 0.0 ? tov::elementary::log(x) + LOG_2 : -(tov::elementary::log(-x) + LOG_2);
        else if (x >= 0.0) r.rp = tov::elementary::log(std::sqrt(x * x + 1.0) + x);
        else r.rp = -tov::elementary::log(std::sqrt(x * x + 1.0) - x);
        return;
    }

    if (x == 0.0) {
        // Imaginary axis: the cuts beyond +-i, where the real part follows the sign of y.
        if (-SQUARE_LIMIT < y && y < -1.0) {
            r.rp = -tov::elementary::log(std::sqrt(y * y - 1.0) - y);
            r.ip = -HALF_PI;
        } else if (y <= -SQUARE_LIMIT) {
            r.rp = -tov::elementary::log(-y) - LOG_2;
            r.ip = -HALF_PI;
        } else if (-1.0 <= y && y <= 1.0) {
            r.ip = std::asin(y);
        } else if (1.0 < y && y < SQUARE_LIMIT) {
            r.rp = tov::elementary::log(std::sqrt(y * y - 1.0) + y);
            r.ip = HALF_PI;
        } else {
            r.rp = tov::elementary::log(y) + LOG_2;
            r.ip = HALF_PI;
        }
        return;
    }

    // Off the axes with a NaN or infinite part. r1 = |z + i|, r2 = |z - i|.
    double r1, r2, h1, h2;
    if (!(ax > SQUARE_LIMIT) && !(ay > SQUARE_LIMIT)) {
        const double q = x * x;
        r1 = std::sqrt(((y + 2.0) * y + q) + 1.0);
        r2 = std::sqrt(((y * y + q) - y * 2.0) + 1.0);
        h1 = r1 * 0.5;
        h2 = r2 * 0.5;
        double A = h1 + h2;
        if (A < 1.0) A = 1.0;
        r.rp = tov::elementary::log(std::sqrt(A * A - 1.0) + A) * csgn(x, y);
    } else {
        if (ax > ay) {
            const double u = 1.0 / x;
            const double p = (y + 1.0) * u, m = (y - 1.0) * u;
            r1 = ax * std::sqrt(p * p + 1.0);
            r2 = ax * std::sqrt(m * m + 1.0);
        } else {
            const double u = 1.0 / y;
            const double p = (y + 1.0) * u, m = (y - 1.0) * u, q = u * x;
            r1 = ay * std::sqrt(p * p + q * q);
            r2 = ay * std::sqrt(m * m + q * q);
        }
        h1 = r1 * 0.5;
        h2 = r2 * 0.5;
        r.rp = (tov::elementary::log(h1 + h2) + LOG_2) * csgn(x, y);
    }
    double B = h1 - h2;
    if (B == 0.0) B = (y * 2.0) / (r2 + r1);
    if (B > 1.0) B = 1.0;
    else if (B < -1.0) B = -1.0;
    r.ip = std::asin(B);
}

void zuacosh(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    const double ax = std::fabs(x), ay = std::fabs(y);

    // Near the origin on the imaginary axis sqrt(s*s - 1) and ln(t + s) both cancel.
    if (x == 0.0 && 0.0 < ay && ay < 2.0) {
        r.rp = std::asinh(ay);
        r.ip = y > 0.0 ? HALF_PI : -HALF_PI;
        return;
    }
    // Off the axes, finite: R = |Im asin| >= 0, I = Re acos with the sign of y.
    if (x != 0.0 && y != 0.0 && finite(x) && finite(y)) {
        const AsinParts p = asin_parts(ax, ay);
        const double rcos = x > 0.0 ? p.rc : PI - p.rc;
        r.rp = p.im;
        r.ip = sgn(y) * rcos;
        return;
    }

    if (y == 0.0) {
        // Real axis: complex below 1, with +pi on the cut x < -1.
        if (x < -1.0) {
            r.rp = x > -SQUARE_LIMIT ? tov::elementary::log(std::sqrt(x * x - 1.0) - x)
                                     : tov::elementary::log(-x) + LOG_2;
            r.ip = PI;
        } else if (-1.0 <= x && x < 1.0) {
            r.rp = 0.0;
            r.ip = csgn(1.0 - x, 0.0) * std::acos(x);
        } else {
            r.rp = x < SQUARE_LIMIT ? tov::elementary::log(std::sqrt(x * x - 1.0) + x)
                                    : tov::elementary::log(x) + LOG_2;
            r.ip = 0.0;
        }
        return;
    }

    if (x == 0.0) {
        if (y > SQUARE_LIMIT) {
            r.rp = tov::elementary::log(y) + LOG_2;
            r.ip = HALF_PI;
        } else if (y < -SQUARE_LIMIT) {
            r.rp = tov::elementary::log(-y) + LOG_2;
            r.ip = -HALF_PI;
        } else {
            const double s = std::sqrt(y * y + 1.0);
            const double t = std::sqrt(s * s - 1.0);
            const double g = csgn(y, 1.0);
            r.rp = -(tov::elementary::log(t + s) * csgn(-y, 0.0) * g);
            r.ip = g * HALF_PI;
        }
        return;
    }

    // Off the axes with a NaN or infinite part. r1 = |z + 1|, r2 = |z - 1|.
    double r1, r2, h1, h2;
    if (!(ax > SQUARE_LIMIT) && !(ay > SQUARE_LIMIT)) {
        r1 = std::sqrt((x + 1.0) * (x + 1.0) + y * y);
        r2 = std::sqrt((x - 1.0) * (x - 1.0) + y * y);
        h1 = r1 * 0.5;
        h2 = r2 * 0.5;
        double A = h1 + h2;
        if (A < 1.0) A = 1.0;
        r.rp = -(tov::elementary::log(std::sqrt(A * A - 1.0) + A) * csgn(y, 1.0 - x) * csgn(-y, x));
    } else {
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
        h1 = r1 * 0.5;
        h2 = r2 * 0.5;
        r.rp = -((tov::elementary::log(h1 + h2) + LOG_2) * csgn(y, 1.0 - x) * csgn(-y, x));
    }
    double B = h1 - h2;
    if (B == 0.0) B = (x * 2.0) / (r2 + r1);
    if (B > 1.0) B = 1.0;
    else if (B < -1.0) B = -1.0;
    const double c = std::acos(B);
    r.ip = (y < 0.0 || std::isnan(y)) ? -c : c;
}

void zuatanh(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    const double ax = std::fabs(x), ay = std::fabs(y);

    if (y == 0.0) {
        if (-SQUARE_LIMIT < x && x < SQUARE_LIMIT) {
            if (x == 1.0 || x == -1.0) Throw(Msg::Singularity, NoArg);
            if (0.0 < ax && ax < 0.5) {
                // ln|x + 1| - ln|x - 1| cancels near 0.
                r.rp = std::atanh(x);
                r.ip = 0.0;
            } else if (ax > 2.0) {
                // |x + 1| / |x - 1| = 1 + 2/(|x| - 1), summed by log1p.
                r.rp = sgn(x) * (0.5 * std::log1p(2.0 / (ax - 1.0)));
                r.ip = csgn(x, 0.0) * -HALF_PI;
            } else {
                r.rp = 0.5 * (tov::elementary::log(std::fabs(x + 1.0)) - tov::elementary::log(std::fabs(x - 1.0)));
                r.ip = (x > 1.0 || x < -1.0) ? csgn(x, 0.0) * -HALF_PI : 0.0;
            }
        } else {
            // Beyond the range of the logarithms, or NaN: the limit on the cuts, with
            // the real part 1/x (to O(x^-3)) for a finite x.
            r.rp = finite(x) ? 1.0 / x : 0.0;
            r.ip = x > 0.0 ? -HALF_PI : HALF_PI;
        }
        return;
    }

    if (x == 0.0) {
        r.rp = 0.0;
        r.ip = std::atan(y);
        return;
    }

    if (!(ax > SQUARE_LIMIT) && !(ay > SQUARE_LIMIT)) {
        if (ax != 1.0 && !std::isnan(x) && !std::isnan(y)) {
            // |1 + z|^2 / |1 - z|^2 = 1 + 4x / |1 - z|^2, summed by log1p.
            const double t = 1.0 - ax;
            r.rp = sgn(x) * (0.25 * std::log1p((4.0 * ax) / (t * t + y * y)));
        } else if (ax == 1.0 && finite(y)) {
            r.rp = sgn(x) * unit_real_part(ay);
        } else {
            const double L = tov::elementary::log((x + 1.0) * (x + 1.0) + y * y) -
                             tov::elementary::log((x - 1.0) * (x - 1.0) + y * y);
            r.rp = 0.25 * L;
        }
    } else if (finite(x) && finite(y)) {
        // Far out atanh z = 1/z + O(|z|^-3): the logarithms below round to the same
        // value and their difference to 0, while x / |z|^2 is formed without overflow.
        Kra::num_val w;
        zudiv(w, Kra::num_val(1.0), a);
        r.rp = w.rp;
    } else {
        double L;
        if (ax > ay) {
            const double u = 1.0 / x;
            const double p = u * (x + 1.0), m = (x - 1.0) * u, q = u * y;
            L = tov::elementary::log(p * p + q * q) - tov::elementary::log(m * m + q * q);
        } else {
            const double u = 1.0 / y;
            const double p = u * (x + 1.0), m = (x - 1.0) * u;
            L = tov::elementary::log(p * p + 1.0) - tov::elementary::log(m * m + 1.0);
        }
        r.rp = 0.25 * L;
    }
    r.ip = 0.5 * (zu_atan2(y, 1.0 - x) + zu_atan2(y, x + 1.0));
}

void zuacoth(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (y != 0.0 && finite(x) && finite(y) && x * x + y * y > 4.0) {
        // Away from the real axis and from +-1: acoth z = atanh(1/z), whose value
        // (about 1/z) the quotient (z + 1)/(z - 1) would round away.
        Kra::num_val w;
        zudiv(w, Kra::num_val(1.0), a);
        zuatanh(r, w);
        return;
    }
    if (y == 0.0 && std::fabs(x) > 1.0) {
        zuatanh(r, Kra::num_val(1.0 / x, 0.0));
        return;
    }
    if ((x == 0.0 && std::fabs(y) > SQUARE_LIMIT) || std::fabs(x) > SQUARE_LIMIT || std::fabs(y) > SQUARE_LIMIT) {
        r.rp = 0.0;
        r.ip = 0.0;
        return;
    }
    if (y == 0.0 && (x == 1.0 || x == -1.0)) Throw(Msg::Singularity, NoArg);
    // W = (z + 1) / (z - 1), then half its logarithm.
    const double pre = x + 1.0, pim = y;
    const double mre = x - 1.0, mim = y;
    const double D = mre * mre + mim * mim;
    if (D == 0.0) Throw(Msg::Singularity, NoArg);
    const double q = 1.0 / D;
    const Kra::num_val W(q * (pre * mre + pim * mim), q * (mre * pim - pre * mim));
    zulog(r, W);
    r.rp = 0.5 * r.rp;
    r.ip = 0.5 * r.ip;
    const double ax = std::fabs(x);
    if (ax != 1.0 && !std::isnan(x) && !std::isnan(y)) {
        // |W| = 1 + 4x / |1 - z|^2 rounds to 1 for small |z| and near the imaginary
        // axis, and its logarithm to noise; log1p keeps the value (that of atanh).
        const double t = 1.0 - ax;
        const double v = 0.25 * std::log1p((4.0 * ax) / (t * t + y * y));
        r.rp = x < 0.0 ? -v : v;
    }
}

void zuasech(Kra::num_val& r, const Kra::num_val& a) { of_reciprocal<zuacosh, &Kra::num_val::rp>(r, a); }

void zuacsch(Kra::num_val& r, const Kra::num_val& a) { of_reciprocal<zuasinh, &Kra::num_val::rp>(r, a); }

}  // namespace Tov
