// Hyperbolic functions: sinh, cosh, tanh, coth, sech, csch.
//
// The real-element functions of real vectors are often the bare IEEE function with
// fewer checks than the scalar kernel; each difference is deliberate. Methods and
// accuracy of the complex kernels in hyperbolic.cpp.
#pragma once

#include <cmath>

#include "engine/errors.h"
#include "kernels/columns.h"
#include "tov/elementary.h"
#include "tov/host/values.h"

namespace Tov {

void zusinh(Kra::num_val& r, const Kra::num_val& a);
void zucosh(Kra::num_val& r, const Kra::num_val& a);
void zutanh(Kra::num_val& r, const Kra::num_val& a);
void zucoth(Kra::num_val& r, const Kra::num_val& a);
void zusech(Kra::num_val& r, const Kra::num_val& a);
void zucsch(Kra::num_val& r, const Kra::num_val& a);

// ca = a cosh t and sb = b sinh t for |t| > COSH_LIMIT, where cosh t and sinh t overflow
// while the products may not: e^|t| / 2 is formed as e (e / 2) with e = e^(|t|/2) and the
// factor put in between, and where even e overflows (up to QUARTERS_LIMIT) as f^3 (f / 2)
// with f = e^(|t|/4). The complex sin, cos and sinh share it.
void big_cosh_sinh(double t, double a, double b, double& ca, double& sb);

struct TovSinh {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zusinh(r, a); }
    // No limit on a real vector: beyond about 710.48 the result is +-inf.
    static double real(double x) { return tov::elementary::sinh(x); }
    static void real_block(const double* in, double* out, std::size_t n) { tov::elementary::sinh_n(in, out, n); }
};
struct TovCosh {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zucosh(r, a); }
    // Only an infinite value fails, so a real element up to the true overflow point
    // (710.4758600739439) is returned where the scalar kernel stops at 710.47.
    static double real(double x) {
        const double c = tov::elementary::cosh(x);
        if (std::isinf(c)) Throw(Msg::Overflow, NoArg);
        return c;
    }
    // The layer reports a result that is not finite as it computes the column (see exp).
    static void real_block(const double* in, double* out, std::size_t n) {
        if (tov::elementary::cosh_n(in, out, n) && columns::any_infinite(out, n)) Throw(Msg::Overflow, NoArg);
    }
};
struct TovTanh {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zutanh(r, a); }
    static double real(double x) { return std::tanh(x); }
};
struct TovCoth {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zucoth(r, a); }
    // No pole check on a real vector: 0 gives +inf and -0 gives -inf.
    static double real(double x) { return 1.0 / std::tanh(x); }
};
struct TovSech {
    // Real vectors go through the complex kernel (policy Rc).
    static void op(Kra::num_val& r, const Kra::num_val& a) { zusech(r, a); }
};
struct TovCsch {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zucsch(r, a); }
    // No 706 cut-off on a real vector: far out the value is tiny or a signed zero.
    static double real(double x) {
        if (x == 0.0) Throw(Msg::Singularity, NoArg);
        return 1.0 / tov::elementary::sinh(x);
    }
};

}  // namespace Tov
