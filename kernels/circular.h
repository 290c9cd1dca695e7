// Circular functions: sin, cos, tan, cot, sec, csc, sinc.
//
// The complex kernels check the significance of the real part and the poles; the
// real-element functions of real vectors are deliberately lighter for some of them
// (tan never raises on a real vector; cot uses its own real reduction).
#pragma once

#include <cmath>

#include "engine/errors.h"
#include "tov/elementary.h"
#include "tov/host/values.h"

namespace Tov {

// Beyond this real part the argument reduction of sin and cos keeps no significant
// digit of the angle.
inline constexpr double SIGNIFICANCE_LIMIT = 1000000000000.0;

void zusin(Kra::num_val& r, const Kra::num_val& a);
void zucos(Kra::num_val& r, const Kra::num_val& a);
void zutan(Kra::num_val& r, const Kra::num_val& a);
// Real cotangent with its own octant reduction; raises "singularity" at 0.
double zucot(double x);
void zucot(Kra::num_val& r, const Kra::num_val& a);
void zusec(Kra::num_val& r, const Kra::num_val& a);
void zucsc(Kra::num_val& r, const Kra::num_val& a);
void zusinc(Kra::num_val& r, const Kra::num_val& a);

// The largest double whose cosh (and sinh) is finite; beyond it cosh y is formed as
// e * (e / 2) with e = exp(|y| / 2) so that a small factor can come in between.
inline constexpr double COSH_LIMIT = 0x1.633ce8fb9f87dp+9;
static_assert(COSH_LIMIT == 710.4758600739439);

// Below this in both parts the squares of the parts underflow.
inline constexpr double TINY = 0x1.016e0ebac2efap-511;
static_assert(TINY == 1.5e-154);

// 1/(x + iy) for |x| and |y| below 1.5e-154 (not both 0), where the squares of the
// parts underflow: both parts are scaled by 2^600 first.
void tiny_reciprocal(Kra::num_val& r, double x, double y);

struct TovSin {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zusin(r, a); }
    static double real(double x) {
        if (std::fabs(x) > SIGNIFICANCE_LIMIT) Throw(Msg::Significance, NoArg);
        return std::sin(x);
    }
};
struct TovCos {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zucos(r, a); }
    static double real(double x) {
        if (std::fabs(x) > SIGNIFICANCE_LIMIT) Throw(Msg::Significance, NoArg);
        return std::cos(x);
    }
};
struct TovTan {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zutan(r, a); }
    // A real vector gets the plain IEEE tangent: no significance or pole check.
    static double real(double x) { return std::tan(x); }
};
struct TovCot {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zucot(r, a); }
    // No significance check on a real vector: above 2^30 it is 1 / tan x.
    static double real(double x) { return zucot(x); }
};
struct TovSec {
    // Real vectors go through the complex kernel (policy Rc).
    static void op(Kra::num_val& r, const Kra::num_val& a) { zusec(r, a); }
};
struct TovCsc {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zucsc(r, a); }
    static double real(double x) {
        if (std::fabs(x) > SIGNIFICANCE_LIMIT) Throw(Msg::Significance, NoArg);
        if (x == 0.0) Throw(Msg::Singularity, NoArg);
        return 1.0 / std::sin(x);
    }
};
struct TovSinc {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zusinc(r, a); }
    static double real(double x) {
        if (std::fabs(x) > SIGNIFICANCE_LIMIT) Throw(Msg::Significance, NoArg);
        if (-1e-12 < x && x < 1e-12) return 1.0;
        return std::sin(x) / x;
    }
};

}  // namespace Tov
