// Complex arithmetic: add, sub and the kernels zuadd, zumult, zudiv.
// All three read every operand part before writing, so the result record may be
// an operand. add and sub (the tags below) are the IEEE sums part by part, exact to
// their one rounding; methods of the others in arith.cpp. Accuracy:
// docs/accuracy.md#add, docs/accuracy.md#sub.
#pragma once

#include <cstddef>

#include "tov/elementary.h"
#include "tov/host/values.h"

namespace Tov {

void zuadd(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);
void zumult(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b);
void zudiv(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);
// 1/(x + iy) for |x| and |y| below TINY = 1.5e-154 (not both 0), where the squares of
// the parts underflow: both parts are scaled by 2^600 first.
void tiny_reciprocal(Kra::num_val& r, double x, double y);

// The rounding error of the product a * b = p (Dekker's exact product; the splitting
// constant 2^27 + 1 keeps it finite for |a|, |b| below 1e300).
inline double product_error(double a, double b, double p) {
    constexpr double SPLIT = 134217729.0;
    const double ca = SPLIT * a, cb = SPLIT * b;
    const double ah = ca - (ca - a), al = a - ah;
    const double bh = cb - (cb - b), bl = b - bh;
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

struct TovAdd {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
        r.rp = a.rp + b.rp;
        r.ip = a.ip + b.ip;
    }
    static double real(double a, double b) { return a + b; }
    static void real_block(const double* a, const double* b, double* out, std::size_t n) {
        tov::elementary::add_n(a, b, out, n);
    }
};
struct TovSub {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
        r.rp = a.rp - b.rp;
        r.ip = a.ip - b.ip;
    }
    static double real(double a, double b) { return a - b; }
    static void real_block(const double* a, const double* b, double* out, std::size_t n) {
        tov::elementary::sub_n(a, b, out, n);
    }
};

}  // namespace Tov
