// Inverse hyperbolic functions: asinh, acosh, atanh, acoth, asech, acsch.
#pragma once

#include "tov/host/values.h"

namespace Tov {

// r must not be a in any of these.
void zuasinh(Kra::num_val& r, const Kra::num_val& a);
void zuacosh(Kra::num_val& r, const Kra::num_val& a);
void zuatanh(Kra::num_val& r, const Kra::num_val& a);  // "singularity" at +-1
void zuacoth(Kra::num_val& r, const Kra::num_val& a);  // "singularity" at +-1
void zuasech(Kra::num_val& r, const Kra::num_val& a);  // "singularity" at 0
void zuacsch(Kra::num_val& r, const Kra::num_val& a);  // "singularity" at 0

struct TovAsinh {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuasinh(r, a); }
};
struct TovAcosh {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuacosh(r, a); }
};
struct TovAtanh {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuatanh(r, a); }
};
struct TovAcoth {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuacoth(r, a); }
};
struct TovAsech {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuasech(r, a); }
};
struct TovAcsch {
    static void op(Kra::num_val& r, const Kra::num_val& a) { zuacsch(r, a); }
};

}  // namespace Tov
