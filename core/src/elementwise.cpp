// Element-wise times, divide and power through the binary lifting and the arithmetic
// and power kernels.
#include "tov/Elementwise.h"

#include "core/src/dispatch.h"
#include "kernels/arith.h"
#include "kernels/power.h"

namespace Tov {

namespace {

struct TovTimes {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zumult(r, a, b); }
    static double real(double a, double b) { return a * b; }
};
struct TovDivide {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zudiv(r, a, b); }
    static double real(double a, double b) { return a / b; }
};
struct TovPower {
    static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) { zupwr(r, a, b); }
};

// Two real scalars take the tag's real operation, like the elements of two real
// matrices; anything complex takes the kernel. Matrices go through the lifting as usual.
template <class Tag>
struct RealFirst : BinaryMappedOp<BRr<Tag>> {
    static void opNN(Kra::NumVal& r, const Kra::NumVal& a, const Kra::NumVal& b) {
        if (a.Data.ip == 0.0 && b.Data.ip == 0.0) r.Data = Kra::num_val(Tag::real(a.Data.rp, b.Data.rp), 0.0);
        else Tag::op(r.Data, a.Data, b.Data);
    }
};

}  // namespace

using namespace entry;

Kra::object Elementwise::times(const object& a, const object& b) { return binary<RealFirst<TovTimes>>(a, b); }
Kra::object Elementwise::divide(const object& a, const object& b) { return binary<RealFirst<TovDivide>>(a, b); }
Kra::object Elementwise::power(const object& a, const object& b) { return binary<BinaryMappedOp<BNc<TovPower>>>(a, b); }

}  // namespace Tov
