// Named constants shared by the kernels (IEEE doubles, exactly as given).
#pragma once

namespace Tov {

inline constexpr double HALF_PI = 1.5707963267948966;
inline constexpr double PI = 3.141592653589793;
inline constexpr double _2PI = 6.283185307179586;
inline constexpr double FOURTH_PI = 0.7853981633974483;
inline constexpr double LOG_2 = 0.6931471805599453;
inline constexpr double ROOT_HALF = 0.7071067811865476;
inline constexpr double INT_TOL = 1e-10;
inline constexpr double MIN_REAL = 1e-307;
inline constexpr double MAX_REAL = 1e+307;
inline constexpr double MAXSIG = 4503599627370495.0;
inline constexpr double MAX_INT_POWER = 32.0;
inline constexpr double maxarg = 709.782712893384;

}  // namespace Tov
