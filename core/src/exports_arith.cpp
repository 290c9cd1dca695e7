// The scalar kernels the host calls on its own records: each forwards unchanged.
#include "kernels/arith.h"
#include "kernels/explog.h"
#include "kernels/parts.h"
#include "kernels/power.h"
#include "tov/Core.h"

namespace Tov {

void CoreExports::zuabs(Kra::num_val& r, const Kra::num_val& a) { Tov::zuabs(r, a); }
void CoreExports::zudiv(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { Tov::zudiv(r, a, b); }
void CoreExports::zumult(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { Tov::zumult(r, a, b); }
void CoreExports::zupwr(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { Tov::zupwr(r, a, b); }
void CoreExports::zulog(Kra::num_val& r, const Kra::num_val& a) { Tov::zulog(r, a); }

}  // namespace Tov
