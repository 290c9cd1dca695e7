// Exponential and logarithms: exp, log, log0, logb; zuexp, zulog, zulogb and the
// two-argument real arctangent that fixes the angle on the axes. The real exp of a
// vector element is the correctly rounded one with the scalar kernel's overflow check;
// log0 is log with -MAX_REAL at 0. Methods and accuracy in explog.cpp.
#pragma once

#include <cmath>
#include <limits>

#include "engine/constants.h"
#include "engine/errors.h"
#include "kernels/columns.h"
#include "tov/elementary.h"
#include "tov/host/values.h"

namespace Tov {

// Angle of the point (x, y): HALF_PI or -HALF_PI on the imaginary axis (the origin
// gives -HALF_PI), 0 or PI on the real axis (both signed zeros of y give +PI).
double zu_atan2(double y, double x);

void zuexp(Kra::num_val& res, const Kra::num_val& a);
// Natural logarithm; "domain error" (argument 1) for 0. Both parts of a are read
// before res is written, so res may be a.
void zulog(Kra::num_val& res, const Kra::num_val& a);
// Logarithm of a to the base b: the value's zero test comes before the base's tests.
void zulogb(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);

struct TovExp {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuexp(r, a); }
    static double real(double x) {
        if (x > maxarg) Throw(Msg::Overflow, NoArg);
        return tov::elementary::exp(x);
    }
    // e^x is +inf exactly when x > maxarg (the largest x with a finite e^x), and the
    // layer reports a result that is not finite as it computes the column (only the few
    // elements it finishes one at a time can be): the column is read once, its results
    // written once, and read again only after such a report (an infinity, or a NaN from
    // a NaN). On failure the result array is dropped.
    static void real_block(const double* in, double* out, std::size_t n) {
        if (tov::elementary::exp_n(in, out, n) && columns::any_infinite(out, n)) Throw(Msg::Overflow, NoArg);
    }
};
struct TovLog {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zulog(r, a); }
    // The leading positive elements of a real run (+inf included) have real logarithms,
    // exactly the layer's: computed here, their count returned. A zero, a negative
    // value or a NaN stops the prefix; the element loop takes the rest. The layer takes
    // the run whole and reports whether some result is not finite: only then is the
    // prefix looked for, x > 0 failing first where log x > -inf does (log 0 = -inf, and
    // log of a negative number or NaN is NaN; log +inf = +inf belongs to the prefix).
    static std::size_t real_prefix(const double* in, double* out, std::size_t n) {
        if (!tov::elementary::log_n(in, out, n)) return n;
        return columns::above_prefix(out, n, -std::numeric_limits<double>::infinity());
    }
};
struct TovLog0 {
    // An exact zero (either sign) maps to -MAX_REAL instead of failing.
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        if (a.rp == 0.0 && a.ip == 0.0) {
            r.rp = -MAX_REAL;
            r.ip = 0.0;
        } else {
            zulog(r, a);
        }
    }
};
struct TovLogb {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zulogb(r, a, b); }
};

}  // namespace Tov
