// Error function, complementary error function, cumulative standard normal
// distribution and factorial: erf, erfc, cnorm, fact; zuerf, zuerfc, zucnorm, zufact.
// Methods and accuracy in erf.cpp.
#pragma once

#include <cstddef>

#include "tov/host/values.h"

namespace Tov {

// Real error functions: Taylor polynomials of fixed degree for |x| <= 1.5 (erf's about 0
// up to 1/2, erfc's about eight centres from 1/2 to 1.5), a continued fraction of fixed
// depth beyond, with e^(-x^2) from x^2 carried to twice the precision. A NaN argument is
// returned as it is.
double zuerf(double x);
double zuerfc(double x);

// Complex erfc(y) = unit + res: *unit receives the whole number 0, 1 or 2 and res the
// rest. Taylor polynomials of erfc for 1/2 <= Re z <= 1.5, |Im z| <= 1.2 (unit 0), a
// continued fraction away from the imaginary axis, a power series for erf near the
// origin, an asymptotic series near the imaginary axis far out; the left half-plane by
// the reflection erfc(-z) = 2 - erfc(z). Every loop has a fixed bound, so a call ends
// whatever the rounding mode. res must not be y.
void zuerfc(Kra::num_val& res, double* unit, const Kra::num_val& y);
// Complex error function, (1 - unit) - res. res must not be a.
void zuerf(Kra::num_val& res, const Kra::num_val& a);

// Cumulative standard normal distribution; "must be real" for a nonzero imaginary part.
void zucnorm(Kra::num_val& res, const Kra::num_val& a);
// Factorial of a whole number from 0 to 170.
void zufact(Kra::num_val& res, const Kra::num_val& a);

// The real element of cnorm: erfc(-x/sqrt 2)/2 for negative x (no cancellation in the
// lower tail; the rounding of x/sqrt 2 kept apart), (erf(x/sqrt 2) + 1)/2 otherwise.
double cnorm_real(double x);
// The real element of fact: the checks and value of zufact for a real argument.
double fact_real(double x);

// Whole arrays of real elements, n at a time: out[k] is bit for bit the real function
// of in[k]. Several elements' continued fractions run interleaved, which hides the
// latency of their long chains of divisions. in and out must not overlap.
void erf_block(const double* in, double* out, std::size_t n);
void erfc_block(const double* in, double* out, std::size_t n);
void cnorm_block(const double* in, double* out, std::size_t n);

struct TovErf {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuerf(r, a); }
    static double real(double x) { return zuerf(x); }
    static void real_block(const double* in, double* out, std::size_t n) { erf_block(in, out, n); }
};
struct TovErfc {
    // The whole number of the split is added back to the real part.
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        double unit = 0.0;
        zuerfc(r, &unit, a);
        r.rp = r.rp + unit;
    }
    static double real(double x) { return zuerfc(x); }
    static void real_block(const double* in, double* out, std::size_t n) { erfc_block(in, out, n); }
};
struct TovCnorm {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zucnorm(r, a); }
    static double real(double x) { return cnorm_real(x); }
    static void real_block(const double* in, double* out, std::size_t n) { cnorm_block(in, out, n); }
};
struct TovFact {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zufact(r, a); }
    static double real(double x) { return fact_real(x); }
};

}  // namespace Tov
