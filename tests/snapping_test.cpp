// The integer test and the snapping helpers: the two tolerances (absolute 1e-10 on the
// fraction, relative 2^-52 on the value), their strict edges, and the plain results
// past MAXSIG where the relative tolerance would reach a whole unit.
#include <cmath>

#include "engine/constants.h"
#include "kernels/snapping.h"
#include "support.h"

using namespace tovtest;

namespace {

constexpr double kJustBelow3 = 2.9999999999999996;  // 3 - 2^-51
constexpr double kJustAbove3 = 3.0000000000000004;  // 3 + 2^-51
constexpr double k2p52 = 4503599627370496.0;        // 2^52
constexpr double k2p53 = 9007199254740992.0;        // 2^53

}  // namespace

TEST(IsBigInteger, AbsoluteToleranceOnTheFraction) {
    struct Case {
        double x;
        int expected;
    } cases[] = {
        {3.0, 1},
        {2.5, 0},
        {0.0, 1},
        {-0.0, 1},
        {-7.0, 1},
        {1e-11, 1},           // fraction below INT_TOL
        {1e-10, 0},           // the comparison is strict
        {0.99999999995, 1},   // fraction above 0.9999999999
        {0.9999999999, 0},    // the bound itself is refused
        {-3.00000000005, 1},  // tiny negative remainder, taken from above
        {-2.99999999995, 1},
        {-1e-11, 1},  // -1e-11 + 1 lies above the upper bound
        {3.0000000002, 0},
        {9007199254740991.0, 1},  // 2^53 - 1, the largest accepted
        {k2p53, 0},               // beyond the range
        {-k2p53, 0},
        {1e20, 0},
        {kInf, 0},
        {-kInf, 0},
        {kNaN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Tov::isBigInteger(c.x), c.expected) << c.x;
}

TEST(SnappingHelpers, OneRelativeUnitToTheInteger) {
    struct Case {
        double r, floor, ceil, trunc;
    } cases[] = {
        {kJustBelow3, 3.0, 3.0, 3.0},
        {kJustAbove3, 3.0, 3.0, 3.0},
        {-kJustBelow3, -3.0, -3.0, -3.0},
        {-kJustAbove3, -3.0, -3.0, -3.0},
        {2.5, 2.0, 3.0, 2.0},
        {-2.5, -3.0, -2.0, -2.0},
        {2.9999999999999991, 2.0, 3.0, 2.0},  // two units below: beyond the tolerance
        {7.0, 7.0, 7.0, 7.0},
        {-0.5, -1.0, 0.0, -0.0},  // the fuzzy ceiling never gives -0; truncation keeps it
        {0.5, 0.0, 1.0, 0.0},
        {-0.0, -0.0, 0.0, -0.0},
        {1e-300, 0.0, 1.0, 0.0},
        {kInf, kInf, kInf, kInf},
        {-kInf, -kInf, -kInf, -kInf},
        {kNaN, kNaN, kNaN, kNaN},
    };
    for (const Case& c : cases) {
        EXPECT_SAME(Tov::zufloorFuzzy(c.r), c.floor) << c.r;
        EXPECT_SAME(Tov::zuceilFuzzy(c.r), c.ceil) << c.r;
        EXPECT_SAME(Tov::zutruncFuzzy(c.r), c.trunc) << c.r;
    }
}

TEST(SnappingHelpers, AboveMaxsigTheyAreExact) {
    // There the tolerance |r| * 2^-52 is a unit or more; the helpers give the plain
    // floor, ceiling and truncation and never move an integer to its neighbour.
    struct Case {
        double r, floor, ceil, trunc;
    } cases[] = {
        {k2p52 + 1.0, k2p52 + 1.0, k2p52 + 1.0, k2p52 + 1.0},
        {-(k2p52 + 1.0), -(k2p52 + 1.0), -(k2p52 + 1.0), -(k2p52 + 1.0)},
        {k2p52 - 0.5, Tov::MAXSIG, k2p52, Tov::MAXSIG},
        {-(k2p52 - 0.5), -k2p52, -Tov::MAXSIG, -Tov::MAXSIG},
        {1e300, 1e300, 1e300, 1e300},
        {-1e300, -1e300, -1e300, -1e300},
    };
    for (const Case& c : cases) {
        EXPECT_SAME(Tov::zufloorFuzzy(c.r), c.floor) << c.r;
        EXPECT_SAME(Tov::zuceilFuzzy(c.r), c.ceil) << c.r;
        EXPECT_SAME(Tov::zutruncFuzzy(c.r), c.trunc) << c.r;
    }
    // MAXSIG itself still takes the tolerant path, and stays put.
    EXPECT_SAME(Tov::zufloorFuzzy(Tov::MAXSIG), Tov::MAXSIG);
    EXPECT_SAME(Tov::zuceilFuzzy(Tov::MAXSIG), Tov::MAXSIG);
}

TEST(FloorToMultiple, ExactAndTolerant) {
    struct Case {
        double r, sig, exact, fuzzy;
    } cases[] = {
        {7.3, 2.0, 6.0, 6.0},
        {-7.3, 2.0, -8.0, -8.0},
        {7.3, -2.0, 6.0, 6.0},  // the sign of the step is ignored
        {7.3, 0.5, 7.0, 7.0},
        {0.3, 0.1, 0.3, 0.30000000000000004},  // exact: the reciprocal 10 keeps 0.3; tolerant:
                                               // t - m is not re-rounded to the decimal multiple
        {kJustBelow3, 1.0, 2.0, 3.0},          // only the tolerant form reaches the multiple
        {6.0, 3.0, 6.0, 6.0},
        {-6.0, 3.0, -6.0, -6.0},
    };
    for (const Case& c : cases) {
        EXPECT_SAME(Tov::zuFloor(c.r, c.sig), c.exact) << c.r << ", " << c.sig;
        EXPECT_SAME(Tov::zuFloorFuzzy(c.r, c.sig), c.fuzzy) << c.r << ", " << c.sig;
    }
    // The naive quotient form would give 0.2 for (0.3, 0.1).
    EXPECT_NE(std::floor(0.3 / 0.1) * 0.1, 0.3);
}

TEST(FloorToMultiple, ZeroAndNonFiniteSteps) {
    for (double r : {7.3, 0.0, -1.0, kNaN, kInf}) {
        EXPECT_RAISES(Tov::zuFloor(r, 0.0), "must be nonzero", 2);
        EXPECT_RAISES(Tov::zuFloor(r, -0.0), "must be nonzero", 2);
        EXPECT_SAME(Tov::zuFloorFuzzy(r, 0.0), kNaN);  // no check: the remainder by zero is NaN
    }
    EXPECT_SAME(Tov::zuFloor(7.3, kNaN), kNaN);  // NaN is not zero and flows through
    EXPECT_SAME(Tov::zuFloorFuzzy(7.3, kNaN), kNaN);
    EXPECT_SAME(Tov::zuFloor(kNaN, 2.0), kNaN);
    EXPECT_SAME(Tov::zuFloorFuzzy(kInf, 2.0), kNaN);
}
