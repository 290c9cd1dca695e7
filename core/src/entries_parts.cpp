// Entries of the magnitude and part built-ins.
#include "core/src/dispatch.h"
#include "core/src/families.h"
#include "kernels/parts.h"

namespace Tov {

using namespace entry;

// The one entry of this group on the vector lifting, hence the column vectors in its row; the four
// below accept any matrix shape.
Kra::object Core::abs(const object& x) { return unary<UnaryVectorOp<Rr<TovAbs>>>(x); }
Kra::object Core::re(const object& x) { return unary<UnaryMappedOp<Rr<TovRe>>>(x); }
Kra::object Core::im(const object& x) { return unary<UnaryMappedOp<Rr<TovIm>>>(x); }
Kra::object Core::conjugate(const object& x) { return unary<UnaryMappedOp<Rr<TovConjugate>>>(x); }
// Both parts change sign, so 3 + 0i becomes -3 - 0i. The negative zero compares equal to 0 but can
// select the other side of a branch cut in a later function.
Kra::object Core::neg(const object& x) { return unary<UnaryMappedOp<Rr<TovNeg>>>(x); }

namespace families {

// A new entry needs a row here to be listed; the span takes its length from the array.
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
