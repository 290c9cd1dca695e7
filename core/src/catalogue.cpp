#include "tov/catalogue.h"

#include <array>
#include <vector>

#include "core/src/families.h"

namespace Tov {

std::span<const CatalogueEntry> catalogue() {
    // Built once, on first use, from the families' own tables.
    static const std::vector<CatalogueEntry> all = [] {
        std::vector<CatalogueEntry> v;
        for (auto family : {families::parts(), families::arithmetic(), families::trig(), families::inverse(),
                            families::rounding(), families::special(), families::text()})
            v.insert(v.end(), family.begin(), family.end());
        return v;
    }();
    return all;
}

const CatalogueEntry* find_builtin(std::string_view name) {
    for (const CatalogueEntry& e : catalogue())
        if (name == e.name) return &e;
    return nullptr;
}

}  // namespace Tov
