// Circular functions of z = x + iy, with the correctly rounded exp, sinh and cosh.
//
// sin, cos: sin x cosh y + i cos x sinh y and cos x cosh y - i sin x sinh y, the one-part
//   forms on the axes. Beyond COSH_LIMIT in |y| the factor sin x or cos x goes in between
//   the halves (or quarters) of e^|y| (big_cosh_sinh). |x| > SIGNIFICANCE_LIMIT raises
//   "significance lost". Accuracy: docs/accuracy.md#sin, docs/accuracy.md#cos.
// tan: (sin 2x + i sinh 2y) / (cos 2x + cosh 2y), the denominator as 2(cos^2 x + sinh^2 y)
//   near a pole, where the sum cancels; beyond TANH_SATURATION in |y| the limit +-i plus
//   2 sin 2x e^(-2|y|). A real pole raises "singularity". docs/accuracy.md#tan.
// cot: real x by its own octant reduction, x - k pi/4 with pi/4 in three parts
//   (Cody-Waite), and the rational tangent z + z^3 P(z^2)/Q(z^2) of degrees 2 and 4 (the
//   Cephes tangent); above 2^30 1/tan x. Complex z as (sin 2x - i sinh 2y) /
//   (cosh 2y - cos 2x), the denominator summed as a series near its zeros; 1/z below
//   TINY, -i sign(y) + 2 sin 2x e^(-2|y|) beyond SQUARE_OVERFLOW. 0 raises "singularity".
//   docs/accuracy.md#cot.
// sec, csc: the conjugate of cos z (sin z) over |cos z|^2 = cos^2 x + sinh^2 y (|sin z|^2),
//   1/sinh y forms beyond SQUARE_OVERFLOW, 0 beyond RECIPROCAL_FLUSH, 1/z below TINY
//   (csc); real poles raise "singularity". docs/accuracy.md#sec, docs/accuracy.md#csc.
// sinc: sin z / z; 1 within SINC_ONE of 0; off the axes below |z|^2 = 2 the series in
//   z^2, whose imaginary part does not cancel; for COSH_LIMIT < |y| <= 720 the sine
//   scaled by 2^-64 before the division, since sin z overflows first.
//   docs/accuracy.md#sinc.
#include "kernels/circular.h"

#include <cstdint>

#include "kernels/arith.h"
#include "kernels/hyperbolic.h"
#include "kernels/limits.h"
#include "kernels/parts.h"

namespace Tov {

namespace {

void raise_significance() { Throw(Msg::Significance, NoArg); }

// Below this |z|^2 off the axes sinc is summed as its series.
constexpr double SINC_SERIES = 2.0;

// sin z / z = sum of (-1)^k w^k / (2k + 1)! with w = z^2 = (x^2 - y^2) + i 2xy, by
// Horner's rule (the coefficients are 1/(2k + 1)! rounded); fourteen terms reach far
// below one rounding for |w| < 2.
void sinc_series(Kra::num_val& r, double x, double y) {
    static constexpr double C[] = {
        0x1.0000000000000p+0,    // 1.0
        -0x1.5555555555555p-3,   // -0.16666666666666666
        0x1.1111111111111p-7,    // 0.008333333333333333
        -0x1.a01a01a01a01ap-13,  // -0.0001984126984126984
        0x1.71de3a556c734p-19,   // 2.7557319223985893e-06
        -0x1.ae64567f544e4p-26,  // -2.505210838544172e-08
        0x1.6124613a86d09p-33,   // 1.6059043836821613e-10
        -0x1.ae7f3e733b81fp-41,  // -7.647163731819816e-13
        0x1.952c77030ad4ap-49,   // 2.8114572543455206e-15
        -0x1.2f49b46814157p-57,  // -8.22063524662433e-18
        0x1.71b8ef6dcf572p-66,   // 1.9572941063391263e-20
        -0x1.761b41316381ap-75,  // -3.868170170630684e-23
        0x1.3f3ccdd165fa9p-84,   // 6.446950284384474e-26
        -0x1.d1ab1c2dccea3p-94,  // -9.183689863795546e-29
    };
    constexpr int N = sizeof(C) / sizeof(C[0]);
    const double wr = x * x - y * y;
    const double wi = x * y * 2.0;
    double pr = C[N - 1], pi = 0.0;
    for (int k = N - 2; k >= 0; --k) {
        const double t = wr * pi + wi * pr;
        pr = C[k] + (wr * pr - wi * pi);
        pi = t;
    }
    r.rp = pr;
    r.ip = pi;
}

}  // namespace

void zusin(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (std::fabs(x) > SIGNIFICANCE_LIMIT) raise_significance();
    if (y == 0.0) {
        r.rp = std::sin(x);
        r.ip = 0.0;
    } else if (x == 0.0) {
        r.rp = 0.0;
        r.ip = tov::elementary::sinh(y);
    } else if (std::fabs(y) > COSH_LIMIT) {
        // cosh y overflows while sin x * cosh y may not.
        big_cosh_sinh(y, std::sin(x), std::cos(x), r.rp, r.ip);
    } else {
        r.rp = std::sin(x) * tov::elementary::cosh(y);
        r.ip = std::cos(x) * tov::elementary::sinh(y);
    }
}

void zucos(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (std::fabs(x) > SIGNIFICANCE_LIMIT) raise_significance();
    if (y == 0.0) {
        r.rp = std::cos(x);
        r.ip = 0.0;
    } else if (x == 0.0) {
        r.rp = tov::elementary::cosh(y);
        r.ip = 0.0;
    } else if (std::fabs(y) > COSH_LIMIT) {
        big_cosh_sinh(y, std::cos(x), std::sin(x), r.rp, r.ip);
        r.ip = -r.ip;
    } else {
        r.rp = std::cos(x) * tov::elementary::cosh(y);
        r.ip = -(std::sin(x) * tov::elementary::sinh(y));
    }
}

void zutan(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (x != 0.0 && std::fabs(x) > SIGNIFICANCE_LIMIT) raise_significance();
    if (y == 0.0) {
        if (std::cos(x) == 0.0) Throw(Msg::Singularity, NoArg);
        r.rp = std::tan(x);
        r.ip = 0.0;
    } else if (std::fabs(y) > TANH_SATURATION) {
        // tanh of 2|y| > 50 is 1 in doubles: the imaginary part is +-1 whatever x is,
        // and the real part 2 sin 2x e^(-2|y|) to far below one rounding (0 from
        // |y| = 380 on, or on the axis).
        r.rp = 0.0;
        r.ip = y > 0.0 ? 1.0 : -1.0;
        if (x != 0.0 && std::fabs(x) <= SIGNIFICANCE_LIMIT && std::fabs(y) < 380.0) {
            const double e = tov::elementary::exp(-std::fabs(y));
            r.rp = std::sin(x * 2.0) * 2.0 * e * e;
        }
    } else if (x == 0.0) {
        r.rp = 0.0;
        r.ip = std::tanh(y);
    } else {
        const double x2 = x * 2.0;
        const double y2 = y * 2.0;
        double d = std::cos(x2) + tov::elementary::cosh(y2);
        if (d < 0.5) {
            // Near a pole cos 2x + cosh 2y cancels; 2(cos^2 x + sinh^2 y) does not.
            const double c = std::cos(x);
            const double s = tov::elementary::sinh(y);
            d = (c * c + s * s) * 2.0;
        }
        const double q = 1.0 / d;
        r.rp = std::sin(x2) * q;
        r.ip = tov::elementary::sinh(y2) * q;
    }
}

double zucot(double x) {
    if (x == 0.0) Throw(Msg::Singularity, NoArg);
    const double x0 = x;
    double sign = 1.0;
    if (x < 0.0) {
        x = -x;
        sign = -1.0;
    }
    if (x > 1073741824.0) return 1.0 / std::tan(x0);

    // Octant of x: k = floor(x / (pi/4)), reduced modulo 8 to j. A NaN has no octant;
    // it takes octant 0 and stays NaN through the rest.
    double k = std::floor(x * 0x1.45f306dc9c883p+0);  // 4/pi, 1.2732395447351628
    const double jd = k - 8.0 * std::floor(k * 0.125);
    std::int32_t j = jd == jd ? static_cast<std::int32_t>(jd) : 0;
    if ((j & 1) != 0) {
        j += 1;
        k += 1.0;
    }
    // x - k pi/4 with pi/4 split in three parts, so that the first products are exact
    // (DP1 and DP2 carry 25 and 24 significant bits; the sum is pi/4 to 7e-34).
    constexpr double DP1 = 0x1.921fb5p-1;          // 0.7853981554508209
    constexpr double DP2 = 0x1.110b46p-27;         // 7.946627356147928e-09
    constexpr double DP3 = 0x1.1a62633145c07p-55;  // 3.061616997868383e-17
    const double z = ((x - k * DP1) - k * DP2) - k * DP3;
    const double zz = z * z;
    double t;
    if (zz > 1e-14) {
        // tan z = z + z zz P(zz)/Q(zz) with
        //   P = (-13093.693918138379 zz + 1153516.6483858742) zz - 17956525.197648488,
        //   Q = (((zz + 13681.296347069296) zz - 1320892.3444021097) zz
        //        + 25008380.18233579) zz - 53869575.592945464.
        const double P = (-0x1.992d8d24f3f38p+13 * zz + 0x1.199eca5fc9dddp+20) * zz - 0x1.11fead3299176p+24;
        const double Q = (((zz + 0x1.ab8a5eeb36572p+13) * zz - 0x1.427bc582abc96p+20) * zz + 0x1.7d98fc2ead8efp+24) *
                             zz -
                         0x1.9afe03cbe5a31p+25;
        t = ((P / Q) * zz + 1.0) * z;
    } else {
        t = z;
    }
    double result = (j & 2) != 0 ? -t : 1.0 / t;
    if (sign == -1.0) result = -result;
    return result;
}

namespace {

// cosh 2y - cos 2x near a zero of it (x near a multiple of pi, y small), summed as
// the series over k >= 1 of (b^k - (-a)^k) / (2k)! with a = (2(x - n pi))^2 and
// b = (2y)^2, which has no cancellation.
double cot_denominator_series(double x, double y) {
    // The caller only gets here with a finite |x| <= 1e12, so p is finite and the
    // nearest multiple n of pi fits a 64-bit integer (a 32-bit one would wrap above
    // |x| of about 6.7e9).
    const double p = x * 0x1.45f306dc9c883p-2;  // 1/pi, 0.3183098861837907
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): p is near a whole number here, never near a half
    const std::int64_t n = p >= 0.0 ? static_cast<std::int64_t>(p + 0.5) : static_cast<std::int64_t>(p - 0.5);
    const double nd = static_cast<double>(n);
    // pi in three parts (3.141592651605606, 1.9841871479187034e-09 and
    // 1.1442377452219664e-17; the first two of 27 and 25 significant bits).
    const double u = 2.0 * (((x - nd * 0x1.921fb54p+1) - nd * 0x1.10b461p-29) - nd * 0x1.a62633145c06ep-57);
    const double a = u * u;
    const double b = y * y * 4.0;
    double S = (a + b) * 0.5;
    if (S == 0.0) Throw(Msg::Overflow, NoArg);
    double A = a, B = b, F = 2.0;
    // Where 2(x - n pi) = +-2y exactly every even term is 0, so only an odd term that
    // leaves the sum unchanged ends it. Both a and b are below 1 here, so the terms
    // shrink; once F overflows they are 0 and the next odd k stops the loop, long
    // before the cap (which only bounds the 32-bit product (2k - 1) 2k).
    for (std::int32_t k = 2; k < 1000; ++k) {
        A = A * -a;
        B = B * b;
        F = F * static_cast<double>((2 * k - 1) * (2 * k));
        const double before = S;
        S = S + (A + B) / F;
        if (!std::isfinite(S)) break;
        if ((k & 1) != 0 && S == before) break;
    }
    return S;
}

}  // namespace

void zucot(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (std::fabs(x) > SIGNIFICANCE_LIMIT) raise_significance();
    if (y == 0.0) {
        r.rp = zucot(x);
        r.ip = 0.0;
        return;
    }
    if (std::fabs(x) < TINY && std::fabs(y) < TINY) {
        // cot z = 1/z to within |z|^2 / 3, and the denominator below underflows.
        tiny_reciprocal(r, x, y);
        return;
    }
    if (std::fabs(y) > SQUARE_OVERFLOW && std::fabs(x) <= SIGNIFICANCE_LIMIT) {
        // cosh 2y and sinh 2y overflow; cot z = -i sign(y) + 2 sin 2x e^(-2|y|).
        const double e = tov::elementary::exp(-std::fabs(y));
        r.rp = std::sin(2.0 * x) * 2.0 * e * e;
        r.ip = -std::copysign(1.0, y);
        return;
    }
    double d = tov::elementary::cosh(2.0 * y) - std::cos(2.0 * x);
    const double s = std::sin(2.0 * x);
    const double t = -tov::elementary::sinh(2.0 * y);
    if (std::fabs(d) < 0.25) d = cot_denominator_series(x, y);
    if (d == 0.0) Throw(Msg::Overflow, NoArg);
    const double q = 1.0 / d;
    r.rp = q * s;
    r.ip = q * t;
}

void zusec(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (y != 0.0 && (y > RECIPROCAL_FLUSH || y < -RECIPROCAL_FLUSH)) {
        r.rp = 0.0;
        r.ip = 0.0;
        return;
    }
    if (std::fabs(x) > SIGNIFICANCE_LIMIT) raise_significance();
    if (y != 0.0 && std::fabs(y) > SQUARE_OVERFLOW) {
        // sinh^2 y overflows; cosh y = |sinh y| there, and cos^2 x is lost against it.
        const double u = 1.0 / tov::elementary::sinh(y);
        r.rp = std::cos(x) * std::fabs(u);
        r.ip = std::sin(x) * u;
        return;
    }
    if (y != 0.0) {
        const double c = std::cos(x);
        const double s = tov::elementary::sinh(y);
        const double D = s * s + c * c;
        if (D == 0.0) Throw(Msg::Overflow, NoArg);
        const double q = 1.0 / D;
        r.rp = q * (tov::elementary::cosh(y) * c);
        r.ip = q * (std::sin(x) * s);
        return;
    }
    const double c = std::cos(x);
    if (c == 0.0) Throw(Msg::Singularity, NoArg);
    r.rp = 1.0 / c;
    r.ip = 0.0;
}

void zucsc(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (y != 0.0 && std::fabs(y) > RECIPROCAL_FLUSH) {
        r.rp = 0.0;
        r.ip = 0.0;
        return;
    }
    if (x != 0.0 && std::fabs(x) > SIGNIFICANCE_LIMIT) raise_significance();
    Kra::num_val m;
    zuabs(m, a);
    if (m.rp == 0.0) Throw(Msg::Singularity, NoArg);
    if (y != 0.0) {
        if (std::fabs(x) < TINY && std::fabs(y) < TINY) {
            tiny_reciprocal(r, x, y);
            return;
        }
        if (std::fabs(y) > SQUARE_OVERFLOW) {
            const double u = 1.0 / tov::elementary::sinh(y);
            r.rp = std::sin(x) * std::fabs(u);
            r.ip = -(std::cos(x) * u);
            return;
        }
        const double sx = std::sin(x), cx = std::cos(x);
        const double ch = tov::elementary::cosh(y), sh = tov::elementary::sinh(y);
        const double D = sx * ch * ch * sx + sh * sh * cx * cx;
        const double q = 1.0 / D;
        r.rp = q * (sx * ch);
        r.ip = q * (-(cx * sh));
        return;
    }
    r.rp = 1.0 / std::sin(x);
    r.ip = 0.0;
}

void zusinc(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    // Within SINC_ONE in both parts (edges included) the written steps stay: their
    // imaginary part is 0 there, and a value of that size would turn a real-valued
    // vector complex.
    const bool tiny = std::fabs(x) <= SINC_ONE && std::fabs(y) <= SINC_ONE;
    if (x != 0.0 && y != 0.0 && !tiny && x * x + y * y < SINC_SERIES) {
        // Off the axes Im sin z / z is x cos x sinh y - y sin x cosh y over |z|^2, a
        // difference of nearly equal terms; the series in w = z^2 has Im w = 2xy as a
        // factor of every imaginary term and no cancellation.
        sinc_series(r, x, y);
        return;
    }
    if (-SINC_ONE < x && x < SINC_ONE && -SINC_ONE < y && y < SINC_ONE) {
        r.rp = 1.0;
        r.ip = 0.0;
        return;
    }
    const double ay = std::fabs(y);
    if (COSH_LIMIT < ay && ay <= 720.0 && std::fabs(x) <= SIGNIFICANCE_LIMIT) {
        // sin z overflows although sin z / z is finite up to |y| of about 717: the
        // same sine is divided scaled by 2^-64 (exact both ways, so where sin z is
        // finite the quotient is the same double).
        const double e = tov::elementary::exp(ay * 0.5);
        const double g = e * 0.5 * 0x1p-64;
        const Kra::num_val s(x == 0.0 ? 0.0 : std::sin(x) * e * g, std::cos(x) * e * std::copysign(g, y));
        zudiv(r, s, a);
        r.rp = r.rp * 0x1p64;
        r.ip = r.ip * 0x1p64;
        return;
    }
    Kra::num_val s;
    zusin(s, a);
    zudiv(r, s, a);
}

}  // namespace Tov
