// Magnitude: |z| as the larger part times sqrt(1 + q^2), q the smaller over the larger,
// so that no square overflows or underflows; the plain magnitude on the axes.
// docs/accuracy.md#abs, docs/accuracy.md#zuabs.
#include "kernels/parts.h"

#include <cmath>

namespace Tov {

void zuabs(Kra::num_val& r, const Kra::num_val& a) {
    r.ip = 0.0;
    const double x = a.rp, y = a.ip;
    if (y == 0.0) {
        r.rp = std::fabs(x);
    } else if (x == 0.0) {
        r.rp = std::fabs(y);
    } else if (std::fabs(x) > std::fabs(y)) {
        // The ratio stays within 1 in magnitude, so q*q + 1 lies in [1, 2].
        const double q = y / x;
        r.rp = std::fabs(x) * std::sqrt(q * q + 1.0);
    } else {
        const double q = x / y;
        r.rp = std::fabs(y) * std::sqrt(q * q + 1.0);
    }
}

}  // namespace Tov
