// The sign of every zero the library fixes: imaginary parts of lifted vectors (a real
// vector that turns complex, a complex vector that comes back real), and the kernels'
// zero results that must be +0. Each check reads the sign bit, which == cannot see.
#include <cmath>

#include "support.h"

using namespace tovtest;
using Tov::Core;

namespace {

// The sign bits of a part, as a string of '+' and '-' (a nonzero value shows as 'x').
std::string zero_signs(const std::vector<double>& v) {
    std::string s;
    for (double x : v) s.push_back(x != 0.0 ? 'x' : std::signbit(x) ? '-' : '+');
    return s;
}

}  // namespace

// A real vector under acos turns complex at its first element beyond [-1, 1]. The
// kernel gives acos(x + 0i) = acos x - 0i inside [-1, 1]; in the vector every zero
// imaginary part is +0, before the first complex element (never computed) and after it.
TEST(SignedZeros, RealVectorTurningComplexStoresPlusZeros) {
    // The scalar answer inside [-1, 1] does carry -0: the vector must fold it.
    EXPECT_TRUE(std::signbit(scalar_of(Core::acos(num(0.5))).ip));
    const struct {
        std::vector<double> x;
        std::string signs;  // of the imaginary parts
    } cases[] = {
        {{2, 0.5, -0.5, 1, 0}, "x++++"},
        {{0.5, 2, 0.5}, "+x+"},
        {{0.5, -1, 3, -0.0, 1}, "++x++"},
        {{-2, 2, 0.25}, "xx+"},
    };
    for (const auto& c : cases) {
        const Dense d = dense_of(Core::acos(col(c.x)));
        ASSERT_TRUE(d.im.has_value());
        EXPECT_EQ(zero_signs(*d.im), c.signs);
        for (std::size_t k = 0; k < c.x.size(); ++k) {
            const Kra::num_val z = scalar_of(Core::acos(num(c.x[k])));
            EXPECT_SAME(d.re[k], z.rp) << c.x[k];
            if (z.ip != 0.0) {
                EXPECT_SAME((*d.im)[k], z.ip) << c.x[k];
            }
        }
    }
}

// A complex vector comes back real when every answer's imaginary part is zero, -0
// included; when it stays complex its zero parts are stored as +0.
TEST(SignedZeros, ComplexVectorComingBackReal) {
    // neg(x + 0i) = -x - 0i: every imaginary part is -0.
    const Dense n = dense_of(Core::neg(ccol({1, 2, 3}, {0, 0, 0})));
    EXPECT_FALSE(n.im.has_value());
    EXPECT_EQ(n.re, (std::vector<double>{-1, -2, -3}));
    // conjugate of x + 0i likewise.
    EXPECT_FALSE(dense_of(Core::conjugate(ccol({1, -2}, {0, 0}))).im.has_value());
    // One nonzero part keeps the vector complex; the -0 ones are stored as +0.
    const Dense m = dense_of(Core::neg(ccol({1, 2, 3}, {0, 5, 0})));
    ASSERT_TRUE(m.im.has_value());
    EXPECT_EQ(zero_signs(*m.im), "+x+");
    // A NaN imaginary part is not zero.
    EXPECT_TRUE(dense_of(Core::neg(ccol({1, 2}, {0, kNaN}))).im.has_value());
}

// Zero results of kernels that must be +0 whatever the sign of the input.
TEST(SignedZeros, KernelZerosArePositive) {
    const struct {
        const char* what;
        object (*call)();
        double re;
    } cases[] = {
        // The tolerant ceiling of a value in (-1, 0) is +0.
        {"ceilFuzzy(-0.5)", [] { return Core::ceilFuzzy(num(-0.5)); }, 0.0},
        {"ceilFuzzy(-1e-300)", [] { return Core::ceilFuzzy(num(-1e-300)); }, 0.0},
        {"ceil(-0.5)", [] { return Core::ceil(num(-0.5)); }, 0.0},
        {"ceilFuzzy(-1.0000000000000002)", [] { return Core::ceilFuzzy(num(-1.0000000000000002)); }, -1.0},
        // A small negative dividend whose remainder snaps to zero gives +0.
        {"mod(-0.9999999999999999, 1)", [] { return Core::mod(num(-0.9999999999999999), num(1)); }, 0.0},
        {"mod(-2.9999999999999996, 3)", [] { return Core::mod(num(-2.9999999999999996), num(3)); }, 0.0},
        {"mod(-0.5, 1)", [] { return Core::mod(num(-0.5), num(1)); }, -0.5},
        {"mod(-3, 3)", [] { return Core::mod(num(-3), num(3)); }, 0.0},
        // Just below the positive real axis the arctangent underflows to -0; the angle
        // there is 2 pi (less far below one rounding), just above it +0.
        {"angle(1e300, -1e-300)", [] { return Core::angle(num(1e300), num(-1e-300)); }, 6.283185307179586},
        {"angle(1, -5e-324)", [] { return Core::angle(num(1), num(-5e-324)); }, 6.283185307179586},
        {"angle(1e300, 1e-300)", [] { return Core::angle(num(1e300), num(1e-300)); }, 0.0},
        {"angle(1, -0.0)", [] { return Core::angle(num(1), num(-0.0)); }, 0.0},
    };
    for (const auto& c : cases) {
        const Kra::num_val z = scalar_of(c.call());
        EXPECT_SAME(z.rp, c.re) << c.what;
        EXPECT_SAME(z.ip, 0.0) << c.what;
    }
}
