// Entries of the inverse circular and hyperbolic built-ins and the angle built-ins.
#include "core/src/dispatch.h"
#include "core/src/families.h"
#include "kernels/angle.h"
#include "kernels/inverse_circular.h"
#include "kernels/inverse_hyperbolic.h"

namespace Tov {

using namespace entry;

// A real argument does not guarantee a real result: asin(2) has real part pi/2 and an imaginary
// part of magnitude about 1.317.
Kra::object Core::asin(const object& x) { return unary<UnaryVectorOp<Nc<TovAsin>>>(x); }
Kra::object Core::acos(const object& x) { return unary<UnaryVectorOp<Nc<TovAcos>>>(x); }
// The two excluded points +-i lie off the real axis, so no finite real element can meet the domain
// error.
Kra::object Core::atan(const object& x) { return unary<UnaryVectorOp<Rc<TovAtan>>>(x); }
// The range (0, pi) makes this differ from atan(1/x) for negative x: acot(-1) is 3pi/4, not -pi/4.
// It is also continuous through 0, where the value is pi/2.
Kra::object Core::acot(const object& x) { return unary<UnaryVectorOp<Rc<TovAcot>>>(x); }
// Because the value is acos(1/z), the real interval that turns complex is the inner one: asec(2) =
// acos(0.5) = pi/3 is real, but asec(0.5) = acos(2) is not.
Kra::object Core::asec(const object& x) { return unary<UnaryVectorOp<Nc<TovAsec>>>(x); }
Kra::object Core::acsc(const object& x) { return unary<UnaryVectorOp<Nc<TovAcsc>>>(x); }

Kra::object Core::asinh(const object& x) { return unary<UnaryVectorOp<Nc<TovAsinh>>>(x); }
// Below 1 the real line leaves the real range: acosh(0.5) is purely imaginary with magnitude pi/3.
Kra::object Core::acosh(const object& x) { return unary<UnaryVectorOp<Nc<TovAcosh>>>(x); }
Kra::object Core::atanh(const object& x) { return unary<UnaryVectorOp<Nc<TovAtanh>>>(x); }
// Real where atanh is complex and the reverse: acoth(2) equals atanh(0.5), about 0.549, while a
// real argument strictly between -1 and 1 gives a complex value.
Kra::object Core::acoth(const object& x) { return unary<UnaryVectorOp<Nc<TovAcoth>>>(x); }
// Through acosh(1/z), only 0 < x <= 1 gives real values: asech(0.5) = acosh(2), about 1.317, but
// asech(2) = acosh(0.5) is imaginary.
Kra::object Core::asech(const object& x) { return unary<UnaryVectorOp<Nc<TovAsech>>>(x); }
Kra::object Core::acsch(const object& x) { return unary<UnaryVectorOp<Nc<TovAcsch>>>(x); }

// The first argument is the abscissa, the second the ordinate, for both built-ins.
Kra::object Core::atan2(const object& a, const object& b) { return binary<BinaryVectorOp<BRr<TovAtan2>>>(a, b); }
// Differs from atan2 in the range alone: for the point (0, -1) atan2 gives -pi/2 and this gives
// 3pi/2. Points on or above the abscissa axis get the same angle from both.
Kra::object Core::angle(const object& a, const object& b) { return binary<BinaryVectorOp<BRr<TovAngle>>>(a, b); }
// Takes the point as one complex number instead of two real arguments, with the range of atan2:
// arg(-1) is pi.
Kra::object Core::arg(const object& x) { return unary<UnaryVectorOp<Rc<TovArg>>>(x); }

namespace families {

// Each row takes the address of a Core entry as a plain function pointer, so the entries have to
// be static members with exactly the signature the row builder expects.
std::span<const CatalogueEntry> inverse() {
    static constexpr CatalogueEntry rows[] = {
        unary_entry("asin", &Core::asin, "asin(z): arcsine; real |x| > 1 gives a complex result"),
        unary_entry("acos", &Core::acos, "acos(z): arccosine, pi/2 - asin(z); real |x| > 1 gives a complex result"),
        unary_entry("atan", &Core::atan, "atan(z): arctangent; domain error at +-i; real vectors stay real"),
        unary_entry("acot", &Core::acot, "acot(z): arccotangent, real values in (0, pi); domain error at +-i"),
        unary_entry("asec", &Core::asec, "asec(z): arcsecant, acos(1/z); singularity at 0"),
        unary_entry("acsc", &Core::acsc, "acsc(z): arccosecant, asin(1/z); singularity at 0"),
        unary_entry("asinh", &Core::asinh, "asinh(z): inverse hyperbolic sine"),
        unary_entry("acosh", &Core::acosh, "acosh(z): inverse hyperbolic cosine; real x < 1 gives a complex result"),
        unary_entry("atanh", &Core::atanh, "atanh(z): inverse hyperbolic tangent; singularity at +-1"),
        unary_entry("acoth", &Core::acoth, "acoth(z): inverse hyperbolic cotangent; singularity at +-1"),
        unary_entry("asech", &Core::asech, "asech(z): inverse hyperbolic secant, acosh(1/z); singularity at 0"),
        unary_entry("acsch", &Core::acsch, "acsch(z): inverse hyperbolic cosecant, asinh(1/z); singularity at 0"),
        binary_entry("atan2", &Core::atan2, "atan2(x, y): angle of the point (x, y) in (-pi, pi]; real arguments"),
        binary_entry("angle", &Core::angle, "angle(x, y): angle of the point (x, y) in [0, 2pi); real arguments"),
        unary_entry("arg", &Core::arg, "arg(z): argument of a nonzero z in (-pi, pi]"),
    };
    return rows;
}

}  // namespace families
}  // namespace Tov
