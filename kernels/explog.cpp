// Exponential and logarithms of z = x + iy, with the correctly rounded exp and log.
//
// exp: e^x (cos y + i sin y); x > maxarg raises "overflow" and |y| > SIGNIFICANCE_LIMIT
//   "significance lost". docs/accuracy.md#exp.
// log: ln|z| + i arg z, |z| by the scaled magnitude; where |z| is subnormal it is taken
//   of z 2^600 and 600 ln 2 (in two parts) subtracted, where it overflows of z / 2 and
//   ln 2 added. The angle is fixed on the axes (zu_atan2). 0 raises "domain error".
//   docs/accuracy.md#log, docs/accuracy.md#zulog; log0 (docs/accuracy.md#log0) gives
//   -MAX_REAL at 0.
// logb: log10 x / log10 b for a positive real x, ln z / ln b otherwise; a complex base,
//   one below 1e-15 or 1 raises "Invalid base". docs/accuracy.md#logb.
#include "kernels/explog.h"

#include <cfloat>
#include <cmath>

#include "kernels/limits.h"
#include "kernels/parts.h"
#include "tov/elementary.h"

namespace Tov {

double zu_atan2(double y, double x) {
    if (x == 0.0) return y > 0.0 ? HALF_PI : -HALF_PI;
    if (y == 0.0) return x > 0.0 ? 0.0 : PI;
    return std::atan2(y, x);
}

void zuexp(Kra::num_val& res, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    if (x > maxarg) Throw(Msg::Overflow, NoArg);
    if (y == 0.0) {
        res.rp = tov::elementary::exp(x);
        res.ip = 0.0;
        return;
    }
    if (std::fabs(y) > SIGNIFICANCE_LIMIT) Throw(Msg::Significance, NoArg);
    const double e = tov::elementary::exp(x);
    res.rp = e * std::cos(y);
    res.ip = e * std::sin(y);
}

void zulog(Kra::num_val& res, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    Kra::num_val mag;
    zuabs(mag, a);
    const double m = mag.rp;
    if (m == 0.0) Throw(Msg::Domain, 1);
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (x != 0.0 && y != 0.0 && ax < 0x1p-1022 && ay < 0x1p-1022) {
        // |z| rounded to a subnormal keeps few digits: ln|z| = ln|z 2^600| - 600 ln 2,
        // with 600 ln 2 in two parts (415.88830833596717 and 1.8355172981578424e-14).
        zuabs(mag, Kra::num_val(x * 0x1p600, y * 0x1p600));
        res.rp = (tov::elementary::log(mag.rp) - 0x1.9fe3682cd3be4p+8) - 0x1.4aa84b6b3b125p-46;
    } else if (m > DBL_MAX && ax <= DBL_MAX && ay <= DBL_MAX) {
        // |z| beyond the largest double: ln|z| = ln|z / 2| + ln 2.
        zuabs(mag, Kra::num_val(x * 0.5, y * 0.5));
        res.rp = tov::elementary::log(mag.rp) + LOG_2;
    } else {
        res.rp = tov::elementary::log(m);
    }
    res.ip = zu_atan2(y, x);
}

void zulogb(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    const double x = a.rp, y = a.ip, c = b.rp, d = b.ip;
    if (x == 0.0 && y == 0.0) Throw(Msg::Domain, 1);
    if (d != 0.0) Throw(Msg::InvalidBase, 2);
    if (c < 1e-15) Throw(Msg::InvalidBase, 2);
    if (c == 1.0) Throw(Msg::InvalidBase, 2);
    if (y == 0.0 && x > 0.0) {
        res.rp = std::log10(x) / std::log10(c);
        res.ip = 0.0;
        return;
    }
    zulog(res, a);
    const double f = 1.0 / tov::elementary::log(c);
    res.rp = res.rp * f;
    res.ip = res.ip * f;
}

}  // namespace Tov
