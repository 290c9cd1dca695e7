// Catalogue rows of each family of built-ins, defined next to that family's entries.
#pragma once

#include <span>

#include "tov/catalogue.h"

namespace Tov {

// Row builders of the per-family tables.
constexpr CatalogueEntry unary_entry(const char* name, Kra::object (*f)(const Kra::object&), const char* synopsis) {
    CatalogueEntry e{name, CatalogueEntry::Kind::Unary};
    e.unary = f;
    e.synopsis = synopsis;
    return e;
}
constexpr CatalogueEntry binary_entry(const char* name, Kra::object (*f)(const Kra::object&, const Kra::object&),
                                      const char* synopsis) {
    CatalogueEntry e{name, CatalogueEntry::Kind::Binary};
    e.binary = f;
    e.synopsis = synopsis;
    return e;
}

}  // namespace Tov

namespace Tov::families {

std::span<const CatalogueEntry> parts();       // magnitude and parts
std::span<const CatalogueEntry> arithmetic();  // arithmetic, exp/log, powers, scalar exports
std::span<const CatalogueEntry> trig();        // circular and hyperbolic functions
std::span<const CatalogueEntry> inverse();     // inverse circular and hyperbolic functions, angles
std::span<const CatalogueEntry> rounding();    // floor/ceil/trunc/round, mod, sign and step
std::span<const CatalogueEntry> special();     // error functions, normal distribution, factorial
std::span<const CatalogueEntry> text();        // text conversions and utilities

}  // namespace Tov::families
