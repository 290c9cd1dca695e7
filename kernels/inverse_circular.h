// Inverse circular functions: asin, acos, atan, acot, asec, acsc; the branch-cut sign
// csgn and the shared arcsine core used by the inverse hyperbolic kernels too.
#pragma once

#include "engine/constants.h"
#include "engine/errors.h"
#include "tov/host/values.h"

namespace Tov {

// Sign of a, with the tie at a = 0 (either sign of zero) broken by b: -1 when b < 0
// or b is NaN, else +1. A NaN a gives -1. Never 0.
double csgn(double a, double b);
// 0.25 ln((4 + v^2) / v^2) for v = |v| > 0 finite: the real part of atanh(+-1 + iv) and
// the imaginary part of atan(v +- i), without the underflow of v^2 or the cancellation
// of the two logarithms.
double unit_real_part(double v);

// w = 1/a for the reciprocal functions (a finite and nonzero). Where 1/a overflows
// (|a| below about 5.6e-309) w is 1/(a 2^64) instead and the result is true: the
// function of w is then far out, where its logarithmic part is ln|w| + ln 2 to far
// below one rounding, and the caller adds RECIPROCAL_SHIFT = 64 ln 2 to its magnitude.
bool reciprocal(Kra::num_val& w, const Kra::num_val& a);
inline constexpr double RECIPROCAL_SHIFT = 0x1.62e42fefa39efp+5;  // 44.3614195558365
// v with its magnitude raised by RECIPROCAL_SHIFT (v is a logarithm far from 0).
inline double shifted(double v) { return v < 0.0 ? v - RECIPROCAL_SHIFT : v + RECIPROCAL_SHIFT; }
// The reciprocal functions asec, acsc, asech, acsch: F(1/a), "singularity" at 0; where
// 1/a overflows, F of the scaled reciprocal with its logarithmic part (Log, the
// imaginary part of acos and asin, the real part of acosh and asinh) shifted back.
template <void (*F)(Kra::num_val&, const Kra::num_val&), double Kra::num_val::*Log>
void of_reciprocal(Kra::num_val& r, const Kra::num_val& a) {
    if (a.rp == 0.0 && a.ip == 0.0) Throw(Msg::Singularity, NoArg);
    Kra::num_val w;
    const bool scaled = reciprocal(w, a);
    F(r, w);
    if (scaled) r.*Log = shifted(r.*Log);
}

// Real parts of asin and acos and the magnitude of the imaginary part of
// asin(X + iY), for finite X > 0 and Y > 0, each without cancellation.
struct AsinParts {
    double ra;  // Re asin, in [0, pi/2]
    double rc;  // Re acos, in [0, pi/2]
    double im;  // |Im asin| = ln(A + sqrt(A*A - 1)), A = (|z + 1| + |z - 1|) / 2
};
AsinParts asin_parts(double X, double Y);

// r must not be a in any of these.
void zuasin(Kra::num_val& r, const Kra::num_val& a);
void zuacos(Kra::num_val& r, const Kra::num_val& a);
void zuatan(Kra::num_val& r, const Kra::num_val& a);  // "domain error" at +-i
void zuasec(Kra::num_val& r, const Kra::num_val& a);  // "singularity" at 0
void zuacsc(Kra::num_val& r, const Kra::num_val& a);  // "singularity" at 0

struct TovAsin {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuasin(r, a); }
};
struct TovAcos {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuacos(r, a); }
};
struct TovAtan {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuatan(r, a); }
};
// The inverse cotangent has no kernel of its own: atan(1/z) where Re z > 0 and
// |z| > 1 (HALF_PI - atan z would cancel there), HALF_PI - atan z elsewhere, so
// real values lie in (0, pi). "domain error" at +-i.
struct TovAcot {
    static void op(Kra::num_val& r, const Kra::num_val& a);
};
struct TovAsec {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuasec(r, a); }
};
struct TovAcsc {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuacsc(r, a); }
};

}  // namespace Tov
