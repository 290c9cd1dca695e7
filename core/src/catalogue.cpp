#include "tov/catalogue.h"

#include <array>
#include <vector>

#include "core/src/families.h"

// Every source of the library is compiled with the same options, so this one check
// covers all kernels: their results are specified to the last bit, and optimisations
// that reassociate or drop the NaN and signed-zero rules would change them.
#if defined(__FAST_MATH__)
#error "the library must not be compiled with value-changing math optimisations"
#endif

namespace Tov {

std::span<const CatalogueEntry> catalogue() {
    // Built once, on first use, from the families' own tables.
    static const std::vector<CatalogueEntry> all = [] {
        struct Family {
            const char* name;
            std::span<const CatalogueEntry> rows;
        };
        const Family families[] = {{"parts", families::parts()},       {"arithmetic", families::arithmetic()},
                                   {"trig", families::trig()},         {"inverse", families::inverse()},
                                   {"rounding", families::rounding()}, {"special", families::special()},
                                   {"text", families::text()}};
        std::vector<CatalogueEntry> v;
        for (const Family& f : families)
            for (CatalogueEntry e : f.rows) {
                e.family = f.name;
                v.push_back(e);
            }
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
