// Sign and step functions: sign, signum, csign, heaviside, delta. sign_of and step_of
// below serve both the scalar kernels (sign.cpp) and the real elements of vectors.
#pragma once

#include <cmath>

#include "tov/host/values.h"

namespace Tov {

// -1, 0 or 1 for a real a (NaN gives -1); "must be real" (argument 1) otherwise.
void zusign(Kra::num_val& r, const Kra::num_val& a);
// a / |a|, and for a real a: 1 for zero and above, -1 below (NaN gives -1).
void zusignum(Kra::num_val& res, const Kra::num_val& a);
// Sign of the real part, or of the imaginary part on the imaginary axis; 0 for 0.
void zucsign(Kra::num_val& res, const Kra::num_val& a);
// Unit step: 0 below zero (NaN included), 1 from zero up; "must be real" (argument 1).
void zuheaviside(Kra::num_val& res, const Kra::num_val& a);
// Kronecker delta: both operands must be integers within tolerance ("must be
// integer", argument 1 or 2); they are then compared exactly.
void zudelta(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);

// Shared by the kernel and the real element of a vector, so that both agree on NaN.
inline double sign_of(double x) {
    if (x == 0.0) return 0.0;
    return x > 0.0 ? 1.0 : -1.0;
}
inline double step_of(double x) { return (x < 0.0 || std::isnan(x)) ? 0.0 : 1.0; }

struct TovSign {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zusign(r, a); }
    // A NaN element gives -1, as the scalar kernel does.
    static double real(double x) { return sign_of(x); }
};
struct TovSignum {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zusignum(r, a); }
};
struct TovCsign {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zucsign(r, a); }
};
struct TovHeaviside {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuheaviside(r, a); }
    static double real(double x) { return step_of(x); }
};
struct TovDelta {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zudelta(r, a, b); }
    // Real elements are compared as they are, with no integer test.
    static double real(double a, double b) { return a == b ? 1.0 : 0.0; }
};

}  // namespace Tov
