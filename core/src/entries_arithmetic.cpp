// Entries of the arithmetic, exponential, logarithm and root built-ins, and the
// catalogue rows of the five scalar exports.
#include "core/src/dispatch.h"
#include "core/src/families.h"
#include "kernels/arith.h"
#include "kernels/explog.h"
#include "kernels/power.h"

namespace Tov {

using namespace entry;

// Addition goes through the mapped lifting, as subtraction does, while the other entries of this
// group use the vector lifting. That choice is what the catalogue rows below report as any matrix
// shape against column vectors, so a change of lifting here needs a change of synopsis there.
Kra::object Core::add(const object& a, const object& b) { return binary<BinaryMappedOp<BRr<TovAdd>>>(a, b); }
Kra::object Core::sub(const object& a, const object& b) { return binary<BinaryMappedOp<BRr<TovSub>>>(a, b); }
Kra::object Core::exp(const object& x) { return unary<UnaryVectorOp<Rr<TovExp>>>(x); }
Kra::object Core::log(const object& x) { return unary<UnaryVectorOp<Nc<TovLog>>>(x); }
// Has a kernel of its own because it differs from log at zero, where the row promises the finite
// value -1e307 in place of a singularity.
Kra::object Core::log0(const object& x) { return unary<UnaryVectorOp<Nc<TovLog0>>>(x); }
// The argument order is fixed by position: the value first, the base second. Swapping them gives
// the reciprocal, for example 3 for logb(8, 2) but 1/3 for logb(2, 8).
Kra::object Core::logb(const object& x, const object& base) { return binary<BinaryVectorOp<BNc<TovLogb>>>(x, base); }
Kra::object Core::sqrt(const object& x) { return unary<UnaryVectorOp<Nc<TovSqrt>>>(x); }
// Not the same as power(x, 1/n): for x = -8 and n = 3 the result is the real root -2, whereas the
// principal power is the complex number 1 + 1.732i.
Kra::object Core::nthroot(const object& x, const object& n) { return binary<BinaryVectorOp<BNc<TovNthroot>>>(x, n); }

namespace families {

namespace {

constexpr CatalogueEntry export1_entry(const char* name, void (*f)(Kra::num_val&, const Kra::num_val&),
                                       const char* synopsis) {
    // The kind tells a reader of the row which function pointer is filled in, so it must change
    // together with the member assigned below.
    CatalogueEntry e{name, CatalogueEntry::Kind::Export1};
    e.export1 = f;
    e.synopsis = synopsis;
    return e;
}
constexpr CatalogueEntry export2_entry(const char* name,
                                       void (*f)(Kra::num_val&, const Kra::num_val&, const Kra::num_val&),
                                       const char* synopsis) {
    CatalogueEntry e{name, CatalogueEntry::Kind::Export2};
    e.export2 = f;
    e.synopsis = synopsis;
    return e;
}

}  // namespace

// The last five rows point at the CoreExports wrappers, not at the kernels of the same names.
// Calls made through the catalogue therefore keep the environment guard and the operand copies
// that let the result record be one of the operands.
std::span<const CatalogueEntry> arithmetic() {
    // The array must stay static: the returned span only refers to it and would dangle if the rows
    // lived on the stack.
    static constexpr CatalogueEntry rows[] = {
        binary_entry("add", &Core::add, "add(a, b): a + b; any matrix shapes of one size"),
        binary_entry("sub", &Core::sub, "sub(a, b): a - b; any matrix shapes of one size"),
        unary_entry("exp", &Core::exp, "exp(z): e^z; column vectors"),
        unary_entry("log", &Core::log, "log(z): natural logarithm, complex for z < 0; column vectors"),
        unary_entry("log0", &Core::log0, "log0(z): natural logarithm, -1e307 for 0; column vectors"),
        binary_entry("logb", &Core::logb, "logb(z, b): logarithm of z to the real base b; column vectors"),
        unary_entry("sqrt", &Core::sqrt, "sqrt(z): principal square root; column vectors"),
        binary_entry("nthroot", &Core::nthroot, "nthroot(z, n): n-th root, real for z < 0 and odd n; column vectors"),
        export1_entry("zuabs", &CoreExports::zuabs, "zuabs(r, a): r = |a| + 0i"),
        export2_entry("zumult", &CoreExports::zumult, "zumult(r, a, b): r = a * b"),
        export2_entry("zudiv", &CoreExports::zudiv, "zudiv(r, a, b): r = a / b (IEEE results for b = 0)"),
        export2_entry("zupwr", &CoreExports::zupwr, "zupwr(r, a, b): r = a^b"),
        export1_entry("zulog", &CoreExports::zulog, "zulog(r, a): r = natural logarithm of a"),
    };
    return rows;
}

}  // namespace families
}  // namespace Tov
