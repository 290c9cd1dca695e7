// Circular functions: sin, cos, tan, cot, sec, csc, sinc.
//
// The complex kernels check the significance of the real part and the poles; the
// real-element functions of real vectors are deliberately lighter for some of them
// (tan never raises on a real vector; cot uses its own real reduction). The real
// functions below are the IEEE sin, cos and tan with the checks each names; methods and
// accuracy of the complex kernels in circular.cpp.
#pragma once

#include <cmath>

#include "engine/errors.h"
#include "kernels/limits.h"
#include "tov/elementary.h"
#include "tov/host/values.h"

namespace Tov {

// Strictly within this of 0 (in both parts) sinc is 1.
inline constexpr double SINC_ONE = 1e-12;

void zusin(Kra::num_val& r, const Kra::num_val& a);
void zucos(Kra::num_val& r, const Kra::num_val& a);
void zutan(Kra::num_val& r, const Kra::num_val& a);
// Real cotangent with its own octant reduction; raises "singularity" at 0.
double zucot(double x);
void zucot(Kra::num_val& r, const Kra::num_val& a);
void zusec(Kra::num_val& r, const Kra::num_val& a);
void zucsc(Kra::num_val& r, const Kra::num_val& a);
void zusinc(Kra::num_val& r, const Kra::num_val& a);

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
        if (-SINC_ONE < x && x < SINC_ONE) return 1.0;
        return std::sin(x) / x;
    }
};

}  // namespace Tov
