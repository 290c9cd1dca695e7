// Floor, ceiling and truncation, part by part.
//
// floor, ceil, trunc: the IEEE floor and ceiling, or the tolerant forms of
//   kernels/snapping.h, by the host option. docs/accuracy.md#floor,
//   docs/accuracy.md#ceil, docs/accuracy.md#trunc; the always-tolerant floorFuzzy,
//   ceilFuzzy, truncFuzzy: docs/accuracy.md#floorfuzzy, docs/accuracy.md#ceilfuzzy,
//   docs/accuracy.md#truncfuzzy.
// Floor, Ceil, Trunc and their Fuzzy forms: to multiples of |b|, after the step's checks
//   ("must be real", then "must be nonzero", argument 2); the ceiling as minus the floor
//   of -a, truncation as the floor or the ceiling by the sign. docs/accuracy.md#floor-1,
//   docs/accuracy.md#ceil-1, docs/accuracy.md#trunc-1, docs/accuracy.md#floorfuzzy-1,
//   docs/accuracy.md#ceilfuzzy-1, docs/accuracy.md#truncfuzzy-1.
#include "kernels/floor.h"

#include <cmath>

#include "engine/errors.h"

namespace Tov {

namespace {

// The step must be real and nonzero; a NaN imaginary part is not zero, a NaN real
// part is not zero either and passes.
void check_step(const Kra::num_val& b) {
    if (b.ip != 0.0) Throw(Msg::MustBeReal, 2);
    if (b.rp == 0.0) Throw(Msg::Nonzero, 2);
}

double trunc_exact(double p) { return p < 0.0 ? std::ceil(p) : std::floor(p); }

// Ceiling to a multiple, by the floor of the negated value.
template <double (*Floor)(double, double)>
double ceil_to(double p, double step) {
    return -Floor(-p, step);
}

// Truncation to a multiple: the floor for p >= 0 (NaN included), the ceiling below.
template <double (*Floor)(double, double)>
double trunc_to(double p, double step) {
    return p < 0.0 ? ceil_to<Floor>(p, step) : Floor(p, step);
}

// Both parts of a rounded to multiples of |b.rp| by F, once the step has passed.
template <double (*F)(double, double)>
void to_step(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    check_step(b);
    res.rp = F(a.rp, b.rp);
    res.ip = F(a.ip, b.rp);
}

// The double overload of the tolerant floor to a multiple.
constexpr double (*floor_fuzzy)(double, double) = &zuFloorFuzzy;

}  // namespace

void zufloor(Kra::num_val& res, const Kra::num_val& a) {
    if (Kra::RuntimeOptions::strict()) {
        res.rp = std::floor(a.rp);
        res.ip = std::floor(a.ip);
    } else {
        res.rp = zufloorFuzzy(a.rp);
        res.ip = zufloorFuzzy(a.ip);
    }
}

void zuceil(Kra::num_val& res, const Kra::num_val& a) {
    if (Kra::RuntimeOptions::strict()) {
        res.rp = std::ceil(a.rp);
        res.ip = std::ceil(a.ip);
    } else {
        res.rp = zuceilFuzzy(a.rp);
        res.ip = zuceilFuzzy(a.ip);
    }
}

void zutruncStrict(Kra::num_val& r, const Kra::num_val& a) {
    r.rp = trunc_exact(a.rp);
    r.ip = trunc_exact(a.ip);
}

void zutrunc(Kra::num_val& r, const Kra::num_val& a) {
    if (Kra::RuntimeOptions::strict()) {
        zutruncStrict(r, a);
    } else {
        r.rp = zutruncFuzzy(a.rp);
        r.ip = zutruncFuzzy(a.ip);
    }
}

void zuFloorStrict(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) { to_step<zuFloor>(res, a, b); }

void zuFloorFuzzy(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) { to_step<floor_fuzzy>(res, a, b); }

void zuCeilStrict(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    to_step<ceil_to<zuFloor>>(res, a, b);
}

void zuCeilFuzzy(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    to_step<ceil_to<floor_fuzzy>>(res, a, b);
}

void zuTruncStrict(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    to_step<trunc_to<zuFloor>>(res, a, b);
}

void zuTruncFuzzy(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    to_step<trunc_to<floor_fuzzy>>(res, a, b);
}

}  // namespace Tov
