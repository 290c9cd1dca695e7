// The scalar kernels the host calls on its own records. Each runs in the default
// floating-point environment and reads its operands into locals before the kernel
// writes the result, so the result record may be any of the operand records.
#include "core/src/fpenv.h"
#include "kernels/arith.h"
#include "kernels/explog.h"
#include "kernels/parts.h"
#include "kernels/power.h"
#include "tov/Core.h"

namespace Tov {

using entry::FpEnvGuard;

void CoreExports::zuabs(Kra::num_val& r, const Kra::num_val& a) {
    const FpEnvGuard env;
    const Kra::num_val x = a;
    Tov::zuabs(r, x);
}
void CoreExports::zudiv(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
    const FpEnvGuard env;
    const Kra::num_val x = a, y = b;
    Tov::zudiv(r, x, y);
}
void CoreExports::zumult(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
    const FpEnvGuard env;
    const Kra::num_val x = a, y = b;
    Tov::zumult(r, x, y);
}
void CoreExports::zupwr(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
    const FpEnvGuard env;
    const Kra::num_val x = a, y = b;
    Tov::zupwr(r, x, y);
}
void CoreExports::zulog(Kra::num_val& r, const Kra::num_val& a) {
    const FpEnvGuard env;
    const Kra::num_val x = a;
    Tov::zulog(r, x);
}

}  // namespace Tov
