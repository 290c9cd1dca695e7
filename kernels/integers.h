// Integer predicates of real values: the classifier of exponents and roots (nonint) and
// the integer test of places and Kronecker arguments (isBigInteger). Neither converts
// its argument to an integer type, so NaN and out-of-range values are safe.
#pragma once

namespace Tov {

// The 32-bit range as doubles: 2^31 - 1 and -2^31.
inline constexpr double INT32_LIMIT = 2147483647.0;
inline constexpr double INT32_LOW = -2147483648.0;

// Integer classification of v: 0 an integer (within 1e-10), 1 not an integer (NaN
// included; a nonzero value below 1 in magnitude is never one), 2 above the 32-bit
// range, 3 below it. Never converts v to an integer.
int nonint(double v);

// 1 when x lies within INT_TOL of an integer of magnitude up to 2^53 - 1, else 0
// (NaN and the infinities give 0).
int isBigInteger(double x);

}  // namespace Tov
