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

// Truncation to a multiple: the floor for p >= 0 (NaN included), the ceiling below.
template <double (*Floor)(double, double)>
double trunc_to(double p, double step) {
    return p < 0.0 ? -Floor(-p, step) : Floor(p, step);
}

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

void zuFloorStrict(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    check_step(b);
    res.rp = zuFloor(a.rp, b.rp);
    res.ip = zuFloor(a.ip, b.rp);
}

void zuFloorFuzzy(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    check_step(b);
    res.rp = zuFloorFuzzy(a.rp, b.rp);
    res.ip = zuFloorFuzzy(a.ip, b.rp);
}

void zuCeilStrict(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    check_step(b);
    res.rp = -zuFloor(-a.rp, b.rp);
    res.ip = -zuFloor(-a.ip, b.rp);
}

void zuCeilFuzzy(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    check_step(b);
    res.rp = -zuFloorFuzzy(-a.rp, b.rp);
    res.ip = -zuFloorFuzzy(-a.ip, b.rp);
}

void zuTruncStrict(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    check_step(b);
    res.rp = trunc_to<zuFloor>(a.rp, b.rp);
    res.ip = trunc_to<zuFloor>(a.ip, b.rp);
}

void zuTruncFuzzy(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    check_step(b);
    // The double overload of the tolerant floor to a multiple.
    constexpr double (*fuzzy)(double, double) = &zuFloorFuzzy;
    res.rp = trunc_to<fuzzy>(a.rp, b.rp);
    res.ip = trunc_to<fuzzy>(a.ip, b.rp);
}

}  // namespace Tov
