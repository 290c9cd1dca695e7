// Every callable of the library by name: the built-ins of Tov::Core and the direct
// exports of Tov::CoreExports, with their arity and a one-line synopsis. Tools
// (the evaluator, tests, fuzzers) walk this table instead of listing names again.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tov/Core.h"

namespace Tov {

struct CatalogueEntry {
    enum class Kind {
        Unary,        // object f(object)
        Binary,       // object f(object, object)
        IsNan,        // int f(double)
        ParseNumber,  // double f(string)
        Export1,      // void f(num_val&, const num_val&)
        Export2,      // void f(num_val&, const num_val&, const num_val&)
        ExportText,   // string f(string)
    };
    const char* name;
    Kind kind;
    Kra::object (*unary)(const Kra::object&) = nullptr;
    Kra::object (*binary)(const Kra::object&, const Kra::object&) = nullptr;
    int (*is_nan)(double) = nullptr;
    double (*parse)(const std::u16string&) = nullptr;
    void (*export1)(Kra::num_val&, const Kra::num_val&) = nullptr;
    void (*export2)(Kra::num_val&, const Kra::num_val&, const Kra::num_val&) = nullptr;
    std::u16string (*text)(const std::u16string&) = nullptr;
    const char* synopsis = "";
    // The family the entry belongs to: parts, arithmetic, trig, inverse, rounding,
    // special or text. Every family but text holds numeric built-ins and exports.
    const char* family = "";

    bool numeric() const noexcept { return std::string_view(family) != "text"; }

    int arity() const noexcept {
        switch (kind) {
            case Kind::Binary:
            case Kind::Export2: return 2;
            default: return 1;
        }
    }
};

// All entries, in a fixed order.
std::span<const CatalogueEntry> catalogue();
// The entry of that exact, case-sensitive name, or null.
const CatalogueEntry* find_builtin(std::string_view name);

}  // namespace Tov
