// Magnitude and parts: abs, re, im, conjugate, neg.
//
// re, im, conjugate and neg copy or negate a part, exactly; abs is zuabs (parts.cpp).
// Accuracy: docs/accuracy.md#abs, docs/accuracy.md#re, docs/accuracy.md#im,
// docs/accuracy.md#conjugate, docs/accuracy.md#neg.
#pragma once

#include <cmath>

#include "tov/elementary.h"
#include "tov/host/values.h"

namespace Tov {

// Magnitude of a, scaled so that no square overflows. r must not be a.
void zuabs(Kra::num_val& r, const Kra::num_val& a);

struct TovAbs {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuabs(r, a); }
    static double real(double x) { return std::fabs(x); }
    static void real_block(const double* in, double* out, std::size_t n) { tov::elementary::abs_n(in, out, n); }
};
struct TovRe {
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        r.rp = a.rp;
        r.ip = 0.0;
    }
    static double real(double x) { return x; }
    static void real_block(const double* in, double* out, std::size_t n) { tov::elementary::copy_n(in, out, n); }
};
struct TovIm {
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        r.rp = a.ip;
        r.ip = 0.0;
    }
    static double real(double) { return 0.0; }
};
struct TovConjugate {
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        r.rp = a.rp;
        r.ip = -a.ip;
    }
    static double real(double x) { return x; }
    static void real_block(const double* in, double* out, std::size_t n) { tov::elementary::copy_n(in, out, n); }
};
struct TovNeg {
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        r.rp = -a.rp;
        r.ip = -a.ip;
    }
    static double real(double x) { return -x; }
    static void real_block(const double* in, double* out, std::size_t n) { tov::elementary::neg_n(in, out, n); }
};

}  // namespace Tov
