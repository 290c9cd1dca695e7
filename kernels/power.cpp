#include "kernels/power.h"

#include <cmath>

#include "engine/constants.h"

namespace Tov {

int nonint(double v) {
    if (v > 2147483647.0) return 2;
    if (v < -2147483648.0) return 3;
    if (std::isnan(v)) return 1;
    const double m = std::fabs(v);
    if (m > 0.0 && m < 1.0) return 1;
    const double f = v - std::floor(v + 0.1);
    return std::fabs(f) <= INT_TOL ? 0 : 1;
}

}  // namespace Tov
