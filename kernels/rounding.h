// Rounding to nearest, halves away from zero: round (to decimal places) and Round
// (to a multiple of a step). Neither reads the host option. A complex value is
// rounded part by part.
#pragma once

#include "tov/host/values.h"

namespace Tov {

// x rounded to an integer, halves away from zero; -0 for a negative x above -0.5.
double zuround(double x);
// r rounded to `place` decimal places (a negative count rounds to tens, hundreds...).
double zuround(double r, int place);
// a rounded to b decimal places; b must be an integer within the tolerance of
// isBigInteger ("must be integer", argument 2).
double zuround(double a, double b);
// Each part of a rounded to b.rp decimal places; a complex b is "must be real".
void zuround(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b);

// r rounded to a multiple of |sig|; no step check (a zero step gives NaN).
double zuRound(double r, double sig);
// Each part of a rounded to a multiple of |b.rp|; the step must be real and nonzero.
void zuRound(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b);

struct Tovround {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zuround(r, a, b); }
    static double real(double a, double b) { return zuround(a, b); }
};
struct TovRound {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zuRound(r, a, b); }
    static double real(double r, double sig) { return zuRound(r, sig); }
};

}  // namespace Tov
