// Limits the kernels share: the magnitudes at which a method changes form, and the
// finiteness and sign tests written around them.
//
// Mathematical constants (pi and its parts, ln 2, 1/sqrt 2) and the bounds of the host
// (MAX_REAL, MIN_REAL, MAXSIG, INT_TOL, maxarg) live in engine/constants.h; the limits
// here belong to the kernels' own methods. Exact values are written as hex floats with
// the decimal beside them; round decimal bounds stay decimal, since that is what they are.
#pragma once

#include <cfloat>
#include <limits>

namespace Tov {

// 2^-52 (2.220446049250313e-16), the gap between 1 and the next double: the relative
// tolerance of the snapping helpers and of mod, the small-part test of asin and the
// nudge before a floor of an exponent modulo 4.
inline constexpr double EPSILON = std::numeric_limits<double>::epsilon();
// 1 + 2^-52 and 1 - 2^-52, the neighbours of 1 one EPSILON away.
inline constexpr double ONE_UP = 0x1.0000000000001p+0;    // 1.0000000000000002
inline constexpr double ONE_DOWN = 0x1.ffffffffffffep-1;  // 0.9999999999999998
static_assert(ONE_UP == 1.0 + EPSILON && ONE_DOWN == 1.0 - EPSILON);

// Beyond this angle the argument reduction of sin and cos keeps no significant digit:
// the circular kernels raise "significance lost" for such a real part, exp for such an
// imaginary part, and sinh calls such a real part an overflow.
inline constexpr double SIGNIFICANCE_LIMIT = 1e12;

// Below this magnitude t*t + 1 and t*t - 1 are finite; from it on sqrt(t^2 +- 1) is |t|
// to far below one rounding, so ln(|t| + sqrt(t^2 +- 1)) is taken as ln|t| + ln 2. The
// inverse circular and inverse hyperbolic kernels split at it.
inline constexpr double SQUARE_LIMIT = 1e+153;

// The largest double whose cosh (and sinh) is finite; beyond it cosh t is formed as
// e * (e / 2) with e = exp(|t| / 2) so that a small factor can come in between.
inline constexpr double COSH_LIMIT = 0x1.633ce8fb9f87dp+9;  // 710.4758600739439
// Up to this |t| the factor is put in between quarters, f^3 (f / 2) with f = exp(|t| / 4),
// where even e^(|t| / 2) overflows; beyond it the product overflows whatever the factor.
inline constexpr double QUARTERS_LIMIT = 1500.0;

// Beyond this |t| the squares of cosh t and sinh t (and cosh 2t, sinh 2t) are within a
// factor 10 of overflow, and overflow soon after; the kernels switch to forms in e^-|t|
// or 1/sinh t, which are exact to far below one rounding there.
inline constexpr double SQUARE_OVERFLOW = 354.5;

// Beyond this |t| 1/cosh t and 1/sinh t (2 e^-|t| < 5e-307) are flushed to 0 by sec,
// csc, sech and csch.
inline constexpr double RECIPROCAL_FLUSH = 706.0;

// Beyond this |t| tanh t is 1 in doubles (1 - tanh t = 2 e^(-2|t|) < 2e-21).
inline constexpr double TANH_SATURATION = 25.0;

// Below this in both parts the squares of the parts reach the subnormal range (TINY^2
// is 1.011 DBL_MIN) and keep few digits: 1/(x + iy) goes through tiny_reciprocal
// (kernels/arith.h).
inline constexpr double TINY = 0x1.016e0ebac2efap-511;  // 1.5e-154

// Written so that NaN and both infinities are not finite.
inline bool finite(double v) { return -DBL_MAX <= v && v <= DBL_MAX; }
// Sign of a nonzero, non-NaN v.
inline double sgn(double v) { return v > 0.0 ? 1.0 : -1.0; }

}  // namespace Tov
