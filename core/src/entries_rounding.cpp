// Entries of floor, ceiling, truncation and rounding, of the modulus and of the sign
// and step functions.
#include "core/src/dispatch.h"
#include "core/src/families.h"
#include "kernels/floor.h"
#include "kernels/mod.h"
#include "kernels/rounding.h"
#include "kernels/sign.h"

namespace Tov {

using namespace entry;

// ---- to integers, exact or tolerant by the host option ----
Kra::object Core::floor(const object& x) { return unary<UnaryVectorOp<Rr<TovFloor>>>(x); }
Kra::object Core::ceil(const object& x) { return unary<UnaryVectorOp<Rr<TovCeil>>>(x); }
// Works on each part alone and moves toward zero: 2.7 - 1.2i gives 2 - 1i, where floor gives 2 -
// 2i.
Kra::object Core::trunc(const object& x) { return unary<UnaryVectorOp<Rr<TovTrunc>>>(x); }

// ---- to multiples, exact or tolerant by the host option ----
Kra::object Core::Floor(const object& x, const object& step) { return binary<BinaryVectorOp<BRr<TovFloor2>>>(x, step); }
// Only the magnitude of the step counts, so Ceil(7, 5) and Ceil(7, -5) are both 10.
Kra::object Core::Ceil(const object& x, const object& step) { return binary<BinaryVectorOp<BRr<TovCeil2>>>(x, step); }
// Parts from Floor for negative values: Trunc(-7, 5) is -5, but Floor(-7, 5) is -10.
Kra::object Core::Trunc(const object& x, const object& step) { return binary<BinaryVectorOp<BRr<TovTrunc2>>>(x, step); }

// ---- always tolerant ----
Kra::object Core::floorFuzzy(const object& x) { return unary<UnaryVectorOp<Rr<TovFloor3>>>(x); }
// Ignores the strict option that ceil obeys: a value one rounding error above 3 gives 3 here,
// while a strict ceil gives 4.
Kra::object Core::ceilFuzzy(const object& x) { return unary<UnaryVectorOp<Rr<TovCeil3>>>(x); }
Kra::object Core::truncFuzzy(const object& x) { return unary<UnaryVectorOp<Rr<TovTrunc3>>>(x); }
// The tolerance matters most with a step, because the quotient is itself rounded: 0.3 / 0.1 is
// 2.9999999999999996 in doubles, and an exact floor of it would count two steps instead of three.
Kra::object Core::FloorFuzzy(const object& x, const object& step) {
    return binary<BinaryVectorOp<BRr<TovFloor4>>>(x, step);
}
// The mirror case of FloorFuzzy: (0.1 + 0.2) / 0.1 comes out as 3.0000000000000004, which an exact
// ceiling would raise to four steps.
Kra::object Core::CeilFuzzy(const object& x, const object& step) {
    return binary<BinaryVectorOp<BRr<TovCeil4>>>(x, step);
}
// Needs the tolerance on the side away from zero, since a quotient just short of a whole number
// would otherwise lose a full step.
Kra::object Core::TruncFuzzy(const object& x, const object& step) {
    return binary<BinaryVectorOp<BRr<TovTrunc4>>>(x, step);
}

// ---- rounding to nearest ----
Kra::object Core::round(const object& x, const object& places) {
    // The kernel tags Tovround and TovRound differ only in the case of one letter, yet read the
    // second argument differently: here it is a number of decimal places, in Round a step. For 17
    // and 2 this gives 17, and Round gives 18, as 17 lies halfway between 16 and 18 and halves go
    // away from zero.
    return binary<BinaryVectorOp<BRr<Tovround>>>(x, places);
}
Kra::object Core::Round(const object& x, const object& step) { return binary<BinaryVectorOp<BRr<TovRound>>>(x, step); }

// ---- modulus, sign and step ----
Kra::object Core::mod(const object& x, const object& y) { return binary<BinaryVectorOp<BRr<TovMod>>>(x, y); }
Kra::object Core::sign(const object& x) { return unary<UnaryVectorOp<Rr<TovSign>>>(x); }
// Not interchangeable with sign: signum(0) is 1 where sign(0) is 0, and a complex argument keeps
// its direction, so 3 + 4i gives 0.6 + 0.8i.
Kra::object Core::signum(const object& x) { return unary<UnaryVectorOp<Rc<TovSignum>>>(x); }
// The imaginary part decides only when the real part is zero: -2 + 5i gives -1, and 5i gives 1.
Kra::object Core::csign(const object& x) { return unary<UnaryVectorOp<Rc<TovCsign>>>(x); }
// The step includes its edge, so heaviside(0) is 1, not 0 or 0.5.
Kra::object Core::heaviside(const object& x) { return unary<UnaryVectorOp<Rr<TovHeaviside>>>(x); }
Kra::object Core::delta(const object& x, const object& y) { return binary<BinaryVectorOp<BRr<TovDelta>>>(x, y); }

namespace families {

// Several names here differ only in the case of the first letter, such as floor and Floor, and
// take different numbers of arguments. A lookup by name must therefore be case-sensitive.
std::span<const CatalogueEntry> rounding() {
    static constexpr CatalogueEntry rows[] = {
        unary_entry("floor", &Core::floor, "floor(z): largest integer not above, per part; tolerant unless strict"),
        unary_entry("ceil", &Core::ceil, "ceil(z): smallest integer not below, per part; tolerant unless strict"),
        unary_entry("trunc", &Core::trunc, "trunc(z): integer toward zero, per part; tolerant unless strict"),
        binary_entry("Floor", &Core::Floor, "Floor(z, y): largest multiple of |y| not above, per part"),
        binary_entry("Ceil", &Core::Ceil, "Ceil(z, y): smallest multiple of |y| not below, per part"),
        binary_entry("Trunc", &Core::Trunc, "Trunc(z, y): multiple of |y| toward zero, per part"),
        unary_entry("floorFuzzy", &Core::floorFuzzy, "floorFuzzy(z): floor within one relative unit, always"),
        unary_entry("ceilFuzzy", &Core::ceilFuzzy, "ceilFuzzy(z): ceiling within one relative unit, always"),
        unary_entry("truncFuzzy", &Core::truncFuzzy, "truncFuzzy(z): truncation within one relative unit, always"),
        binary_entry("FloorFuzzy", &Core::FloorFuzzy, "FloorFuzzy(z, y): tolerant floor to a multiple of |y|"),
        binary_entry("CeilFuzzy", &Core::CeilFuzzy, "CeilFuzzy(z, y): tolerant ceiling to a multiple of |y|"),
        binary_entry("TruncFuzzy", &Core::TruncFuzzy, "TruncFuzzy(z, y): tolerant truncation to a multiple of |y|"),
        binary_entry("round", &Core::round, "round(z, n): to n decimal places, halves away from zero"),
        binary_entry("Round", &Core::Round, "Round(z, y): to the nearest multiple of |y|, halves away from zero"),
        binary_entry("mod", &Core::mod, "mod(x, y): remainder of x by |y| with the sign of x; real only"),
        unary_entry("sign", &Core::sign, "sign(x): -1, 0 or 1 of a real x"),
        unary_entry("signum", &Core::signum, "signum(z): z / |z|, 1 for zero"),
        unary_entry("csign", &Core::csign, "csign(z): sign of the real part, or of the imaginary part on the axis"),
        unary_entry("heaviside", &Core::heaviside, "heaviside(x): 0 below zero, 1 from zero up; real only"),
        binary_entry("delta", &Core::delta, "delta(m, n): 1 when the integers m and n are equal, else 0"),
    };
    return rows;
}

}  // namespace families
}  // namespace Tov
