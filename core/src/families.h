// Catalogue rows of each family of built-ins, defined next to that family's entries.
#pragma once

#include <span>

#include "tov/catalogue.h"

namespace Tov::families {

std::span<const CatalogueEntry> parts();       // magnitude and parts
std::span<const CatalogueEntry> arithmetic();  // arithmetic, exp/log, powers, scalar exports
std::span<const CatalogueEntry> trig();        // circular and hyperbolic functions
std::span<const CatalogueEntry> inverse();     // inverse circular and hyperbolic functions, angles
std::span<const CatalogueEntry> rounding();    // floor/ceil/trunc/round, mod, sign and step
std::span<const CatalogueEntry> special();     // error functions, normal distribution, factorial
std::span<const CatalogueEntry> text();        // text conversions and utilities

}  // namespace Tov::families
