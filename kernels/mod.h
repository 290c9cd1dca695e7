// Modulus: the remainder of a real dividend on division by a real divisor, with the
// sign of the dividend. A quotient within one relative unit of a whole number counts
// as that number, and a remainder that is only rounding noise is exactly 0.
#pragma once

#include "tov/host/values.h"

namespace Tov {

// a the dividend, b the divisor; raises "must be nonzero" (argument 2) for
// |b| < MIN_REAL. The sign of b plays no part.
double zumod(double a, double b);
// Both operands must be real ("must be real", argument 1 or 2), and the quotient must
// stay within 1e-32 to 1e32 in magnitude ("significance lost", no argument).
void zumod(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);

struct TovMod {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zumod(r, a, b); }
    static double real(double a, double b) { return zumod(a, b); }
};

}  // namespace Tov
