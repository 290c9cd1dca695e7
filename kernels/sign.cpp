// Sign and step functions; exact by construction.
//
// sign: -1, 0 or 1 of a real value (NaN -1). docs/accuracy.md#sign.
// signum: z / |z|, and for a real value 1 from zero up, -1 below and for NaN.
//   docs/accuracy.md#signum.
// csign: the sign of the real part, or of the imaginary part on the imaginary axis; 0
//   for 0. docs/accuracy.md#csign.
// heaviside: 0 below zero and for NaN, 1 from zero up. docs/accuracy.md#heaviside.
// delta: 1 where two integers (by isBigInteger, "must be integer" for argument 1 or 2)
//   are equal. docs/accuracy.md#delta.
// sign and heaviside want a real argument ("must be real", argument 1).
#include "kernels/sign.h"

#include <cmath>

#include "engine/errors.h"
#include "kernels/parts.h"
#include "kernels/snapping.h"

namespace Tov {

void zusign(Kra::num_val& r, const Kra::num_val& a) {
    if (a.ip != 0.0) Throw(Msg::MustBeReal, 1);
    r.rp = sign_of(a.rp);
    r.ip = 0.0;
}

void zusignum(Kra::num_val& res, const Kra::num_val& a) {
    if (a.ip == 0.0) {
        res.rp = (a.rp < 0.0 || std::isnan(a.rp)) ? -1.0 : 1.0;
        res.ip = 0.0;
        return;
    }
    Kra::num_val m;
    zuabs(m, a);
    res.rp = a.rp / m.rp;
    res.ip = a.ip / m.rp;
}

void zucsign(Kra::num_val& res, const Kra::num_val& a) {
    const double x = a.rp, y = a.ip;
    double s;
    if (x == 0.0 && y == 0.0) s = 0.0;
    // NOLINTNEXTLINE(bugprone-branch-clone): the right half-plane and the upper imaginary axis, one case each
    else if (x > 0.0) s = 1.0;
    else if (x == 0.0 && y > 0.0) s = 1.0;
    else s = -1.0;  // x < 0, the lower imaginary axis, any NaN
    res.rp = s;
    res.ip = 0.0;
}

void zuheaviside(Kra::num_val& res, const Kra::num_val& a) {
    if (a.ip != 0.0) Throw(Msg::MustBeReal, 1);
    res.rp = step_of(a.rp);
    res.ip = 0.0;
}

void zudelta(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    if (!(a.ip == 0.0 && isBigInteger(a.rp) == 1)) Throw(Msg::MustBeInteger, 1);
    if (!(b.ip == 0.0 && isBigInteger(b.rp) == 1)) Throw(Msg::MustBeInteger, 2);
    res.rp = a.rp == b.rp ? 1.0 : 0.0;
    res.ip = 0.0;
}

}  // namespace Tov
