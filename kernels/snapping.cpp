// Snapping helpers of the rounding built-ins.
//
// zufloorFuzzy, zuceilFuzzy, zutruncFuzzy: the IEEE result moved to its neighbour when
//   r lies within |r| 2^-52 of it; above MAXSIG the plain result.
// zuFloor: the floor to a multiple of |sig|, through the reciprocal for steps below 1 so
//   that decimal steps stay exact; a zero step raises "must be nonzero" (argument 2).
// zuFloorFuzzy: r moved up by one relative unit (1 +- 2^-52), less its IEEE remainder
//   brought into [0, |sig|).
// Measured with their built-ins: docs/accuracy.md#floorfuzzy, docs/accuracy.md#floor-1,
// docs/accuracy.md#floorfuzzy-1.
#include "kernels/snapping.h"

#include <cmath>

#include "engine/constants.h"
#include "engine/errors.h"
#include "kernels/limits.h"

namespace Tov {

namespace {

// Moves c to its neighbour when r lies within one relative unit of it. The
// comparisons are strict and false when unordered, so NaN and the infinities come
// back as c.
double snap(double c, double r) {
    const double tol = std::fabs(r) * EPSILON;
    if (std::fabs((c + 1.0) - r) < tol) return c + 1.0;
    if (std::fabs((c - 1.0) - r) < tol) return c - 1.0;
    return c;
}

// Above MAXSIG the relative tolerance is a unit or more and would move integers to
// their neighbours; there every double has at most one fractional bit and the exact
// result is what callers expect.
bool beyond_tolerance(double r) { return std::fabs(r) > MAXSIG; }

}  // namespace

double zufloorFuzzy(double r) {
    const double c = std::floor(r);
    if (beyond_tolerance(r)) return c;
    return snap(c, r);
}

double zuceilFuzzy(double r) {
    const double c = std::ceil(r);
    if (beyond_tolerance(r)) return c;
    const double v = snap(c, r);
    return v == 0.0 ? 0.0 : v;
}

double zutruncFuzzy(double r) {
    const double c = r < 0.0 ? std::ceil(r) : std::floor(r);
    if (beyond_tolerance(r)) return c;
    return snap(c, r);
}

double zuFloor(double r, double sig) {
    if (sig == 0.0) Throw(Msg::Nonzero, 2);
    const double s = std::fabs(sig);
    if (s < 1.0) {
        // The reciprocal keeps decimal steps exact where it is an integer: with 0.1,
        // k is 10 and 0.3 stays 0.3.
        const double k = 1.0 / s;
        return std::floor(k * r) / k;
    }
    return std::floor(r / s) * s;
}

double zuFloorFuzzy(double r, double sig) {
    const double s = std::fabs(sig);
    const double t = r < 0.0 ? r * ONE_DOWN : r * ONE_UP;
    double m = std::remainder(t, s);
    if (m < 0.0) m = m + s;
    return t - m;
}

}  // namespace Tov
