// Modulus: a - k |b| with the sign of a, k the floored quotient moved to the next whole
// number when the quotient lies within one relative unit (2^-52) of it, and a remainder
// below |a| 2^-52 taken as 0. |b| < MIN_REAL raises "must be nonzero" (argument 2), |a|
// below it gives 0. The scalar kernel also wants real operands ("must be real", argument
// 1 or 2) and a quotient within 10^-32 to 10^32 ("significance lost").
// docs/accuracy.md#mod.
#include "kernels/mod.h"

#include <cmath>

#include "engine/constants.h"
#include "engine/errors.h"
#include "kernels/limits.h"

namespace Tov {

namespace {

constexpr double kSignificance = 32.0;  // largest |log10 |quotient|| accepted

// The remainder of a by |b| once both are known to be of usable size.
double remainder_of(double a, double b) {
    const double m = std::fabs(b);
    const double q = a / m;
    const double tq = std::fabs(q) * EPSILON;
    const double ta = std::fabs(a) * EPSILON;
    double k = std::floor(q);
    if (std::fabs((k + 1.0) - q) < tq) k = k + 1.0;
    else if (std::fabs((k - 1.0) - q) < tq) k = k - 1.0;
    double r = a - k * m;
    if (std::fabs(r) < ta) r = 0.0;
    if (a < 0.0 && r > 0.0) return r - m;
    return r;
}

}  // namespace

double zumod(double a, double b) {
    if (std::fabs(b) < MIN_REAL) Throw(Msg::Nonzero, 2);
    if (std::fabs(a) < MIN_REAL) return 0.0;
    if (a < 0.0 && -a < std::fabs(b)) {
        // A small negative dividend: taking (a + |b|) - |b| would lose every digit of a
        // below one unit of |b|. Its magnitude floors to a quotient of 0, so the
        // remainder is worked on |a| and given a's sign (a snapped zero stays +0).
        const double r = remainder_of(-a, b);
        return r == 0.0 ? 0.0 : -r;
    }
    return remainder_of(a, b);
}

void zumod(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    if (a.ip != 0.0) Throw(Msg::MustBeReal, 1);
    if (b.ip != 0.0) Throw(Msg::MustBeReal, 2);
    if (std::fabs(b.rp) < MIN_REAL) Throw(Msg::Nonzero, 2);
    if (std::fabs(a.rp) < MIN_REAL) {
        res.rp = 0.0;
        res.ip = 0.0;
        return;
    }
    // Beyond 32 decades either way the quotient keeps no significant remainder.
    if (std::fabs(std::log10(std::fabs(a.rp / b.rp))) > kSignificance) Throw(Msg::Significance, NoArg);
    res.rp = zumod(a.rp, b.rp);
    res.ip = 0.0;
}

}  // namespace Tov
