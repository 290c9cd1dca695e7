// Entries of the circular and hyperbolic built-ins.
#include "core/src/dispatch.h"
#include "core/src/families.h"
#include "kernels/circular.h"
#include "kernels/hyperbolic.h"

namespace Tov {

using namespace entry;

Kra::object Core::sin(const object& x) { return unary<UnaryVectorOp<Rr<TovSin>>>(x); }
Kra::object Core::cos(const object& x) { return unary<UnaryVectorOp<Rr<TovCos>>>(x); }
Kra::object Core::tan(const object& x) { return unary<UnaryVectorOp<Rr<TovTan>>>(x); }
// Singular at 0, where tan is 0; at pi/2 the roles are exchanged.
Kra::object Core::cot(const object& x) { return unary<UnaryVectorOp<Rr<TovCot>>>(x); }
// This entry and sech use a different tag wrapper from the rest of the group, so a line copied
// from a neighbour would change more than the kernel.
Kra::object Core::sec(const object& x) { return unary<UnaryVectorOp<Rc<TovSec>>>(x); }
// At |Im z| = 706 the sine already has magnitude near 2e306, close to the largest double, and its
// reciprocal is below 1e-306; the result is cut to 0 from there on.
Kra::object Core::csc(const object& x) { return unary<UnaryVectorOp<Rr<TovCsc>>>(x); }
// There is no factor pi in the argument: the first zero is at z = pi, and sinc(1) is about 0.841.
// The value 1 near 0 avoids the quotient 0 / 0.
Kra::object Core::sinc(const object& x) { return unary<UnaryVectorOp<Rr<TovSinc>>>(x); }
Kra::object Core::sinh(const object& x) { return unary<UnaryVectorOp<Rr<TovSinh>>>(x); }
// The overflow bound lies ln 2 above that of exp, 709.78 + 0.69, because cosh is about half of
// e^|x| for large x.
Kra::object Core::cosh(const object& x) { return unary<UnaryVectorOp<Rr<TovCosh>>>(x); }
// At 25 the distance from 1 is about 2e^-50, or 4e-22, far less than half the spacing of doubles
// next to 1, so the cut to +-1 loses nothing in the real case.
Kra::object Core::tanh(const object& x) { return unary<UnaryVectorOp<Rr<TovTanh>>>(x); }
Kra::object Core::coth(const object& x) { return unary<UnaryVectorOp<Rr<TovCoth>>>(x); }
// The cut at 706 applies to the real part here, but to the imaginary part in sec, since cosh z =
// cos(iz) exchanges the two.
Kra::object Core::sech(const object& x) { return unary<UnaryVectorOp<Rc<TovSech>>>(x); }
Kra::object Core::csch(const object& x) { return unary<UnaryVectorOp<Rr<TovCsch>>>(x); }

namespace families {

// The limits quoted in the synopses are plain text and follow the kernels only by hand, so a
// changed cut-off has to be changed here as well.
std::span<const CatalogueEntry> trig() {
    static constexpr CatalogueEntry rows[] = {
        unary_entry("sin", &Core::sin, "sin(z): sine; real part beyond 1e12 loses significance"),
        unary_entry("cos", &Core::cos, "cos(z): cosine; real part beyond 1e12 loses significance"),
        unary_entry("tan", &Core::tan, "tan(z): tangent; a real vector takes the plain IEEE tangent"),
        unary_entry("cot", &Core::cot, "cot(z): cotangent; singular at 0"),
        unary_entry("sec", &Core::sec, "sec(z): secant 1/cos z; 0 beyond |Im z| 706"),
        unary_entry("csc", &Core::csc, "csc(z): cosecant 1/sin z; singular at 0; 0 beyond |Im z| 706"),
        unary_entry("sinc", &Core::sinc, "sinc(z): sin z / z, 1 near 0"),
        unary_entry("sinh", &Core::sinh, "sinh(z): hyperbolic sine"),
        unary_entry("cosh", &Core::cosh, "cosh(z): hyperbolic cosine; overflow beyond |Re z| 710.47"),
        unary_entry("tanh", &Core::tanh, "tanh(z): hyperbolic tangent; +-1 beyond |Re z| 25"),
        unary_entry("coth", &Core::coth, "coth(z): hyperbolic cotangent; singular at 0"),
        unary_entry("sech", &Core::sech, "sech(z): hyperbolic secant 1/cosh z; 0 beyond |Re z| 706"),
        unary_entry("csch", &Core::csch, "csch(z): hyperbolic cosecant 1/sinh z; singular at 0; 0 beyond |Re z| 706"),
    };
    return rows;
}

}  // namespace families
}  // namespace Tov
