// The double-valued snapping helpers of the rounding built-ins, and (from
// kernels/integers.h) their integer test.
//
// Two tolerances, not interchangeable: an absolute one on the fractional part
// (INT_TOL) in the integer test isBigInteger, and a relative one of |r| * 2^-52 in the
// snapping helpers. None of these reads the host option; their callers choose the
// exact or the tolerant form.
#pragma once

#include "kernels/integers.h"

namespace Tov {

// Floor, ceiling and truncation that take a value within one relative unit of an
// integer as that integer. Above MAXSIG the tolerance reaches a whole unit, so there
// they are the plain floor, ceiling and truncation. The fuzzy ceiling never returns -0.
double zufloorFuzzy(double r);
double zuceilFuzzy(double r);
double zutruncFuzzy(double r);

// The largest multiple of |sig| not above r; raises "must be nonzero" (argument 2)
// for a zero step.
double zuFloor(double r, double sig);
// The same with r first moved up by one relative unit; no step check (a zero or NaN
// step gives NaN).
double zuFloorFuzzy(double r, double sig);

}  // namespace Tov
