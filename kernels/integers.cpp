// Integer predicates: nonint and isBigInteger.
//
// nonint: above 2^31 - 1 and below -2^31 first (2 and 3), then NaN and 0 < |v| < 1 (not
//   integers), then v against floor(v + 0.1): an absolute tolerance of INT_TOL on the
//   distance to the nearest integer. Used by nthroot (the root's order) and fact.
// isBigInteger: |x| up to 2^53 - 1, then the fractional part from the IEEE remainder
//   brought into [0, 1), within INT_TOL of 0 or above 0.9999999999 (of 1). Used by round
//   (the places) and delta.
// Both are exact tests with fixed tolerances; their accuracy is their tables of cases in
// tests/power_test.cpp and tests/snapping_test.cpp.
#include "kernels/integers.h"

#include <cmath>

#include "engine/constants.h"

namespace Tov {

namespace {

constexpr double kUpperFraction = 0.9999999999;       // a fraction above it is a whole one
constexpr double kIntegerRange = 9007199254740991.0;  // 2^53 - 1

}  // namespace

int nonint(double v) {
    if (v > INT32_LIMIT) return 2;
    if (v < INT32_LOW) return 3;
    // NaN is not an integer; it is classified here, before anything could convert it.
    if (std::isnan(v)) return 1;
    const double m = std::fabs(v);
    if (m > 0.0 && m < 1.0) return 1;
    const double f = v - std::floor(v + 0.1);
    return std::fabs(f) <= INT_TOL ? 0 : 1;
}

int isBigInteger(double x) {
    if (std::fabs(x) > kIntegerRange) return 0;
    double f = std::remainder(x, 1.0);
    if (f < 0.0) f = f + 1.0;
    return (f < INT_TOL || f > kUpperFraction) ? 1 : 0;
}

}  // namespace Tov
