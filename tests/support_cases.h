// Shared helpers of the inverse-function tests: a built-in by name, and comparison
// with high-precision reference values within a few ulps.
#pragma once

#include <string_view>

#include "support.h"
#include "tov/catalogue.h"

namespace tovtest {

using Fn = object (*)(const object&);

inline Fn builtin(std::string_view name) {
    const Tov::CatalogueEntry* e = Tov::find_builtin(name);
    EXPECT_NE(e, nullptr) << name;
    return e ? e->unary : nullptr;
}

inline double ulp(double v) {
    v = std::fabs(v);
    return std::nextafter(v, kInf) - v;
}

// Each part within 4 ulps of the reference; a part below 1e-8 of the modulus may
// instead be within 4 ulps of the modulus.
inline ::testing::AssertionResult near_ref(double got, double ref, double modulus) {
    const double err = std::fabs(got - ref);
    if (err <= 4 * ulp(ref)) return ::testing::AssertionSuccess();
    if (std::fabs(ref) < 1e-8 * modulus && err <= 4 * ulp(modulus)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << got << " vs reference " << ref << std::defaultfloat
                                         << " (" << err / ulp(ref) << " ulps)";
}

struct Case {
    const char* f;
    double x, y, re, im;  // argument and result
};

inline void expect_near(const Case& c, const Kra::num_val& r) {
    const double m = std::hypot(c.re, c.im);
    EXPECT_TRUE(near_ref(r.rp, c.re, m)) << c.f << "(" << c.x << ", " << c.y << ") real part";
    EXPECT_TRUE(near_ref(r.ip, c.im, m)) << c.f << "(" << c.x << ", " << c.y << ") imaginary part";
}

inline void expect_same(const Case& c, const Kra::num_val& r) {
    EXPECT_SAME(r.rp, c.re) << c.f << "(" << c.x << ", " << c.y << ")";
    EXPECT_SAME(r.ip, c.im) << c.f << "(" << c.x << ", " << c.y << ")";
}


}  // namespace tovtest
