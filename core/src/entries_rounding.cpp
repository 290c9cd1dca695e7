// Catalogue rows of this family; its entries join as their kernels are built.
#include "core/src/families.h"

namespace Tov::families {

std::span<const CatalogueEntry> rounding() { return {}; }

}  // namespace Tov::families
