// Magnitude and parts: abs, re, im, conjugate, neg.
//
// re, im, conjugate and neg copy or negate a part, exactly; abs is zuabs (parts.cpp).
// Accuracy: docs/accuracy.md#abs, docs/accuracy.md#re, docs/accuracy.md#im,
// docs/accuracy.md#conjugate, docs/accuracy.md#neg.
#pragma once

#include <cmath>

#include "tov/host/values.h"

namespace Tov {

// Magnitude of a, scaled so that no square overflows. r must not be a.
void zuabs(Kra::num_val& r, const Kra::num_val& a);

struct TovAbs {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuabs(r, a); }
    static double real(double x) { return std::fabs(x); }
};
struct TovRe {
    static void op(Kra::num_val& r, const Kra::num_val& a) { r.rp = a.rp; r.ip = 0.0; }
    static double real(double x) { return x; }
};
struct TovIm {
    static void op(Kra::num_val& r, const Kra::num_val& a) { r.rp = a.ip; r.ip = 0.0; }
    static double real(double) { return 0.0; }
};
struct TovConjugate {
    static void op(Kra::num_val& r, const Kra::num_val& a) { r.rp = a.rp; r.ip = -a.ip; }
};
struct TovNeg {
    static void op(Kra::num_val& r, const Kra::num_val& a) { r.rp = -a.rp; r.ip = -a.ip; }
    static double real(double x) { return -x; }
};

}  // namespace Tov
