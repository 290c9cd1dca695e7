// Powers and roots: sqrt, nthroot; the power kernels and the floored remainder. The
// integer classifier nonint comes with kernels/integers.h. IntPwr below is a^b by
// repeated squaring; methods and accuracy of the kernels in power.cpp.
#pragma once

#include "kernels/integers.h"
#include "tov/host/values.h"

namespace Tov {

// Floored remainder: x reduced into [0, y) for y > 0 (never negative for a positive y),
// unlike the standard library's truncated remainder of the same name.
double fmod(double x, double y);

// a^b by repeated squaring. The exponent's magnitude is taken without overflow, so
// every int is accepted. An overflow of the product gives +-infinity (and 0 through
// the reciprocal of a negative exponent).
template <class T>
T IntPwr(T a, int b) {
    if (b == 0) return T(1.0);
    const bool negative = b < 0;
    unsigned int e = negative ? 0u - static_cast<unsigned int>(b) : static_cast<unsigned int>(b);
    T p = T(1.0);
    T s = a;
    for (;;) {
        if (e & 1u) p = p * s;
        e >>= 1;
        if (e == 0) break;
        s = s * s;
    }
    return negative ? T(1.0) / p : p;
}

// a^b with an integer exponent, by repeated squaring on complex numbers; a negative
// exponent takes the reciprocal of the product through zudiv.
void zupwr(Kra::num_val& res, const Kra::num_val& a, int b);
// a^b with a complex exponent: exact integer powers, the IEEE power or the general
// logarithm-exponential route, chosen from the kinds of base and exponent.
void zupwr(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);
// Principal square root: real part >= 0, imaginary part of the sign of a's.
void zusqrt(Kra::num_val& res, const Kra::num_val& a);
// N-th root of base; N must be a positive integer (argument 2). A negative real base
// with an odd N gives the real root, otherwise the principal root.
void zunthroot(Kra::num_val& result, const Kra::num_val& base, const Kra::num_val& N);

struct TovSqrt {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zusqrt(r, a); }
};
struct TovNthroot {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zunthroot(r, a, b); }
};

}  // namespace Tov
