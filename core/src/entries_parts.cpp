// Entries of the magnitude and part built-ins.
#include "core/src/dispatch.h"
#include "core/src/families.h"
#include "kernels/parts.h"

namespace Tov {

using namespace entry;

Kra::object Core::abs(const object& x) {
    return unary<UnaryVectorOp<Rr<TovAbs>>, Direct<&zuabs>>(x);
}
Kra::object Core::re(const object& x) {
    using L = UnaryMappedOp<Rr<TovRe>>;
    return unary<L, ViaOpN<L>>(x);
}
Kra::object Core::im(const object& x) {
    using L = UnaryMappedOp<Rr<TovIm>>;
    return unary<L, ViaOpN<L>>(x);
}
Kra::object Core::conjugate(const object& x) {
    using L = UnaryMappedOp<Rr<TovConjugate>>;
    return unary<L, ViaOpN<L>>(x);
}
Kra::object Core::neg(const object& x) {
    using L = UnaryMappedOp<Rr<TovNeg>>;
    return unary<L, ViaOpN<L>>(x);
}

namespace families {

std::span<const CatalogueEntry> parts() {
    static constexpr CatalogueEntry rows[] = {
        unary_entry("abs", &Core::abs, "abs(z): magnitude |z|, real; column vectors"),
        unary_entry("re", &Core::re, "re(z): real part; any matrix shape"),
        unary_entry("im", &Core::im, "im(z): imaginary part; any matrix shape"),
        unary_entry("conjugate", &Core::conjugate, "conjugate(z): x - iy; any matrix shape"),
        unary_entry("neg", &Core::neg, "neg(z): -z (a zero part becomes -0); any matrix shape"),
    };
    return rows;
}

}  // namespace families
}  // namespace Tov
