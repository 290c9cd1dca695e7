// Floor, ceiling and truncation, to integers or to multiples of a step, exact or
// tolerant: floor, ceil, trunc, Floor, Ceil, Trunc and their Fuzzy forms.
//
// A complex value is rounded part by part, both parts with the same step. The forms
// without Fuzzy in their name choose by the host option, read at each use: set means
// exact, clear means tolerant. The real functions of their tags are always exact, so
// the option acts only on scalars and where a complex operand takes part. Methods and
// accuracy in floor.cpp and snapping.cpp.
#pragma once

#include <cmath>

#include "kernels/snapping.h"
#include "tov/host/options.h"
#include "tov/host/values.h"

namespace Tov {

// To integers; each reads the host option once.
void zufloor(Kra::num_val& res, const Kra::num_val& a);
void zuceil(Kra::num_val& res, const Kra::num_val& a);
void zutrunc(Kra::num_val& r, const Kra::num_val& a);
void zutruncStrict(Kra::num_val& r, const Kra::num_val& a);

// To multiples of the step b. Each first checks the step ("must be real", then "must
// be nonzero", both argument 2) and then uses only |b.rp|.
void zuFloorStrict(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);
void zuFloorFuzzy(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);
void zuCeilStrict(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);
void zuCeilFuzzy(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);
void zuTruncStrict(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);
void zuTruncFuzzy(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);

// ---- to integers, exact or tolerant by the option ----
struct TovFloor {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zufloor(r, a); }
    static double real(double x) { return std::floor(x); }
};
struct TovCeil {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuceil(r, a); }
    static double real(double x) { return std::ceil(x); }
};
struct TovTrunc {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zutrunc(r, a); }
    static double real(double x) { return x < 0.0 ? std::ceil(x) : std::floor(x); }
};

// ---- to multiples, exact or tolerant by the option ----
struct TovFloor2 {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
        if (Kra::RuntimeOptions::strict()) zuFloorStrict(r, a, b);
        else zuFloorFuzzy(r, a, b);
    }
    static double real(double x, double y) { return zuFloor(x, y); }
};
struct TovCeil2 {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
        if (Kra::RuntimeOptions::strict()) zuCeilStrict(r, a, b);
        else zuCeilFuzzy(r, a, b);
    }
    static double real(double x, double y) { return -zuFloor(-x, y); }
};
struct TovTrunc2 {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
        if (Kra::RuntimeOptions::strict()) zuTruncStrict(r, a, b);
        else zuTruncFuzzy(r, a, b);
    }
    static double real(double x, double y) { return x < 0.0 ? -zuFloor(-x, y) : zuFloor(x, y); }
};

// ---- to integers, always tolerant ----
struct TovFloor3 {
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        r.rp = zufloorFuzzy(a.rp);
        r.ip = zufloorFuzzy(a.ip);
    }
    static double real(double x) { return zufloorFuzzy(x); }
};
struct TovCeil3 {
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        r.rp = zuceilFuzzy(a.rp);
        r.ip = zuceilFuzzy(a.ip);
    }
    static double real(double x) { return zuceilFuzzy(x); }
};
struct TovTrunc3 {
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        r.rp = zutruncFuzzy(a.rp);
        r.ip = zutruncFuzzy(a.ip);
    }
    static double real(double x) { return zutruncFuzzy(x); }
};

// ---- to multiples, always tolerant; the real functions do not check the step ----
struct TovFloor4 {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zuFloorFuzzy(r, a, b); }
    static double real(double x, double y) { return zuFloorFuzzy(x, y); }
};
struct TovCeil4 {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zuCeilFuzzy(r, a, b); }
    static double real(double x, double y) { return -zuFloorFuzzy(-x, y); }
};
struct TovTrunc4 {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zuTruncFuzzy(r, a, b); }
    static double real(double x, double y) { return x < 0.0 ? -zuFloorFuzzy(-x, y) : zuFloorFuzzy(x, y); }
};

}  // namespace Tov
