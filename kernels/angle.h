// Angles of a point or a complex number: atan2 (in (-pi, pi]), angle (in [0, 2pi))
// and arg.
#pragma once

#include "kernels/explog.h"
#include "tov/host/values.h"

namespace Tov {

// a holds the abscissa x, b the ordinate y; both must be real ("must be real" for
// the argument at fault, the first tested first), and the origin is a "domain error".
void zuatan2(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b);
void zuangle(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b);
// Angle of the real point (a, b) folded into [0, 2pi); the origin gives 3pi/2.
double zuangle(double a, double b);
// Argument of a nonzero complex number ("must be nonzero", argument 1, at 0).
void zuarg(Kra::num_val& r, const Kra::num_val& a);

// The real functions serve the both-real vector paths, which raise nothing: the
// origin gives -pi/2 (atan2) and 3pi/2 (angle) there.
struct TovAtan2 {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zuatan2(r, a, b); }
    static double real(double x, double y) { return zu_atan2(y, x); }
};
struct TovAngle {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zuangle(r, a, b); }
    static double real(double x, double y) { return zuangle(x, y); }
};
struct TovArg {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuarg(r, a); }
};

}  // namespace Tov
