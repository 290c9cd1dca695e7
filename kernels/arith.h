// Complex arithmetic: add, sub and the kernels zuadd, zumult, zudiv.
// All three read every operand part before writing, so the result record may be
// an operand.
#pragma once

#include <cstddef>

#include "tov/elementary.h"
#include "tov/host/values.h"

namespace Tov {

void zuadd(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);
void zumult(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b);
void zudiv(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);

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
