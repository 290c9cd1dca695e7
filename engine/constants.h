// Named constants shared by the kernels (IEEE doubles, exactly as given). Each
// constant of pi or a logarithm is the double nearest the exact value, written as a
// hex float with its shortest decimal beside it; round decimal bounds stay decimal.
// The limits that belong to the kernels' own methods are in kernels/limits.h.
#pragma once

namespace Tov {

inline constexpr double HALF_PI = 0x1.921fb54442d18p+0;    // 1.5707963267948966
inline constexpr double PI = 0x1.921fb54442d18p+1;         // 3.141592653589793
inline constexpr double _2PI = 0x1.921fb54442d18p+2;       // 6.283185307179586
inline constexpr double FOURTH_PI = 0x1.921fb54442d18p-1;  // 0.7853981633974483
inline constexpr double LOG_2 = 0x1.62e42fefa39efp-1;      // 0.6931471805599453
inline constexpr double ROOT_HALF = 0x1.6a09e667f3bcdp-1;  // 0.7071067811865476, 1/sqrt 2
// An absolute tolerance on the distance to an integer.
inline constexpr double INT_TOL = 1e-10;
// The magnitudes below and above which the host calls a value zero or overflowed.
inline constexpr double MIN_REAL = 1e-307;
inline constexpr double MAX_REAL = 1e+307;
// 2^52 - 1: past it every double is an integer, save 2^52 - 0.5.
inline constexpr double MAXSIG = 0x1.ffffffffffffep+51;  // 4503599627370495.0
// Below this exponent magnitude a real power of a real base is formed by squaring.
inline constexpr double MAX_INT_POWER = 32.0;
// ln(DBL_MAX) rounded to the nearest double: exp overflows beyond it.
inline constexpr double maxarg = 0x1.62e42fefa39efp+9;  // 709.782712893384

}  // namespace Tov
