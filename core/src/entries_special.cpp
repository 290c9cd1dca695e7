// Entries of the error functions, the normal distribution and the factorial.
#include "core/src/dispatch.h"
#include "core/src/families.h"
#include "kernels/erf.h"

namespace Tov {

using namespace entry;

Kra::object Core::erf(const object& x) { return unary<UnaryVectorOp<Rr<TovErf>>>(x); }
// Has its own kernel because subtracting erf from 1 loses the tail: at x = 10 erf rounds to 1 and
// the difference would be 0, while the true value is about 2.1e-45.
Kra::object Core::erfc(const object& x) { return unary<UnaryVectorOp<Rr<TovErfc>>>(x); }
// Related to erfc by erfc(-x / sqrt(2)) / 2, so cnorm(0) is 0.5.
Kra::object Core::cnorm(const object& x) { return unary<UnaryVectorOp<Rr<TovCnorm>>>(x); }
// The upper limit comes from the double range: 170! is about 7.26e306, and 171! no longer fits.
Kra::object Core::fact(const object& x) { return unary<UnaryVectorOp<Rr<TovFact>>>(x); }

namespace families {

std::span<const CatalogueEntry> special() {
    static constexpr CatalogueEntry rows[] = {
        unary_entry("erf", &Core::erf, "erf(z): error function; column vectors"),
        unary_entry("erfc", &Core::erfc, "erfc(z): complementary error function 1 - erf(z); column vectors"),
        unary_entry("cnorm", &Core::cnorm, "cnorm(x): cumulative standard normal distribution, real x; column vectors"),
        unary_entry("fact", &Core::fact, "fact(n): factorial of a whole number 0 to 170; column vectors"),
    };
    return rows;
}

}  // namespace families
}  // namespace Tov
