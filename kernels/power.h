// Powers and roots: sqrt, nthroot; the power kernels, the integer classifier and the
// floored remainder.
#pragma once

#include "tov/host/values.h"

namespace Tov {

// Integer classification of v: 0 an integer (within 1e-10), 1 not an integer (NaN
// included; a nonzero value below 1 in magnitude is never one), 2 above the 32-bit
// range, 3 below it. Never converts v to an integer.
int nonint(double v);

}  // namespace Tov
