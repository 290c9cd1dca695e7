// Angles of a point (x, y) or of a complex number.
//
// atan2: the IEEE arctangent in (-pi, pi], fixed on the axes (zu_atan2).
//   docs/accuracy.md#atan2.
// angle: the same folded into [0, 2pi); just below the positive real axis a -0 angle
//   folds to 2pi. docs/accuracy.md#angle.
// Both want real coordinates ("must be real", argument 1 or 2) and raise "domain error"
//   at the origin. arg: the angle of a nonzero complex number ("must be nonzero",
//   argument 1). docs/accuracy.md#arg.
#include "kernels/angle.h"

#include <cmath>

#include "engine/constants.h"
#include "engine/errors.h"

namespace Tov {

namespace {

// Both coordinates must be real; a NaN imaginary part counts as nonzero.
void check_point(const Kra::num_val& a, const Kra::num_val& b) {
    if (a.ip != 0.0) Throw(Msg::MustBeReal, 1);
    if (b.ip != 0.0) Throw(Msg::MustBeReal, 2);
    if (a.rp == 0.0 && b.rp == 0.0) Throw(Msg::Domain, NoArg);
}

}  // namespace

void zuatan2(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
    check_point(a, b);
    r.rp = zu_atan2(b.rp, a.rp);
    r.ip = 0.0;
}

double zuangle(double a, double b) {
    const double x = a, y = b;
    if (x == 0.0) return y > 0.0 ? HALF_PI : -HALF_PI + _2PI;
    if (y == 0.0) return x > 0.0 ? 0.0 : PI;
    const double t = std::atan2(y, x);
    // y is nonzero here. Just below the positive real axis the arctangent can
    // underflow to -0; the angle there is 2pi less an amount below one rounding, so it
    // folds like any other negative angle (a NaN t is returned unchanged).
    return t < 0.0 || (t == 0.0 && y < 0.0) ? t + _2PI : t;
}

void zuangle(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
    check_point(a, b);
    r.rp = zuangle(a.rp, b.rp);
    r.ip = 0.0;
}

void zuarg(Kra::num_val& r, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (x == 0.0 && y == 0.0) Throw(Msg::Nonzero, 1);
    if (x == 0.0) r.rp = y > 0.0 ? HALF_PI : -HALF_PI;
    else if (y == 0.0) r.rp = x > 0.0 ? 0.0 : PI;
    else r.rp = std::atan2(y, x);
    r.ip = 0.0;
}

}  // namespace Tov
