// The shared kernel limits hold what their names promise: at each bound the form the
// kernels switch away from is still finite (or still exact), and just past it, it is not.
// A limit moved by a "tidy" rewrite of its literal fails here before any result changes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "kernels/limits.h"
#include "tov/elementary.h"

namespace {

using tov::elementary::cosh;
using tov::elementary::exp;
using tov::elementary::sinh;

TEST(KernelLimits, CoshLimitIsTheLastFiniteCoshAndSinh) {
    EXPECT_TRUE(std::isfinite(cosh(Tov::COSH_LIMIT)));
    EXPECT_TRUE(std::isfinite(sinh(Tov::COSH_LIMIT)));
    const double past = std::nextafter(Tov::COSH_LIMIT, INFINITY);
    EXPECT_TRUE(std::isinf(cosh(past)));
    EXPECT_TRUE(std::isinf(sinh(past)));
}

TEST(KernelLimits, QuartersAreNeededAboveCoshLimitAndSufficeUpToTheirLimit) {
    // Between the two bounds e^(|t|/2) overflows somewhere, so halves alone cannot
    // carry the small factor; e^(|t|/4) stays finite up to QUARTERS_LIMIT.
    EXPECT_TRUE(std::isinf(exp(Tov::QUARTERS_LIMIT * 0.5)));
    EXPECT_TRUE(std::isfinite(exp(Tov::QUARTERS_LIMIT * 0.25)));
    EXPECT_LT(Tov::COSH_LIMIT, Tov::QUARTERS_LIMIT);
}

TEST(KernelLimits, SquareOverflowComesJustBeforeTheSquaresOverflow) {
    const double t = Tov::SQUARE_OVERFLOW;
    // At the bound the squares and the double-angle values are still finite, within a
    // factor 10 of overflow...
    for (const double v : {cosh(t) * cosh(t), sinh(t) * sinh(t), cosh(2.0 * t), sinh(2.0 * t)}) {
        EXPECT_TRUE(std::isfinite(v)) << v;
        EXPECT_GT(v * 10.0, DBL_MAX) << v;
    }
    // ...and a little further on they overflow.
    EXPECT_TRUE(std::isinf(cosh(t + 2.0) * cosh(t + 2.0)));
    EXPECT_TRUE(std::isinf(cosh(2.0 * (t + 2.0))));
}

TEST(KernelLimits, ReciprocalFlushDropsOnlyValuesBelowTheHostsZero) {
    // 1/cosh t and 1/sinh t at the bound are below 5e-307, the size the host calls zero
    // (MIN_REAL is 1e-307), but not below it by much.
    for (const double v : {1.0 / cosh(Tov::RECIPROCAL_FLUSH), 1.0 / sinh(Tov::RECIPROCAL_FLUSH)}) {
        EXPECT_LT(v, 5e-307) << v;
        EXPECT_GT(v, 1e-308) << v;
    }
}

TEST(KernelLimits, TanhIsOneFromTheSaturationOn) {
    EXPECT_EQ(std::tanh(Tov::TANH_SATURATION), 1.0);
    EXPECT_EQ(std::tanh(-Tov::TANH_SATURATION), -1.0);
    // 2 e^(-2t), the distance from 1, is far below half an ulp of 1.
    EXPECT_LT(2.0 * exp(-2.0 * Tov::TANH_SATURATION), 0x1p-60);
}

TEST(KernelLimits, SquareLimitKeepsSquaresFiniteAndTheirRootsExact) {
    // Below the bound t^2 +- 1 is finite; at it sqrt(t^2 +- 1) is already t, so the
    // logarithmic forms ln|t| + ln 2 used from there on lose nothing.
    const double t = Tov::SQUARE_LIMIT;
    EXPECT_TRUE(std::isfinite(t * t + 1.0));
    EXPECT_EQ(std::sqrt(t * t + 1.0), t);
    EXPECT_EQ(std::sqrt(t * t - 1.0), t);
    EXPECT_TRUE(std::isinf(1e155 * 1e155));  // a little further the square is gone
}

TEST(KernelLimits, TinyIsWhereTheSquaresReachTheSubnormalRange) {
    // TINY^2 lies just above DBL_MIN, so the square of a part noticeably below TINY is
    // subnormal and keeps fewer digits: the reciprocals scale such arguments first.
    EXPECT_GT(Tov::TINY * Tov::TINY, DBL_MIN);
    EXPECT_LT(Tov::TINY * Tov::TINY, DBL_MIN * 1.02);
}

TEST(KernelLimits, EpsilonAndTheNeighboursOfOne) {
    EXPECT_EQ(Tov::EPSILON, std::nextafter(1.0, 2.0) - 1.0);
    EXPECT_EQ(Tov::ONE_UP, std::nextafter(1.0, 2.0));
    // One EPSILON below 1 is two steps down: the gap below 1 is half that above.
    EXPECT_EQ(Tov::ONE_DOWN, std::nextafter(std::nextafter(1.0, 0.0), 0.0));
}

TEST(KernelLimits, FiniteAndSgnOnEveryKindOfValue) {
    struct Case {
        double v;
        bool finite;
    };
    const Case cases[] = {
        {0.0, true},       {-0.0, true},      {DBL_MAX, true},    {-DBL_MAX, true},
        {0x1p-1074, true}, {HUGE_VAL, false}, {-HUGE_VAL, false}, {std::nan(""), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Tov::finite(c.v), c.finite) << c.v;
    EXPECT_EQ(Tov::sgn(0x1p-1074), 1.0);
    EXPECT_EQ(Tov::sgn(-0x1p-1074), -1.0);
    EXPECT_EQ(Tov::sgn(-DBL_MAX), -1.0);
}

}  // namespace
