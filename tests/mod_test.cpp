// mod: truncated remainder with a snapped quotient and a noise-free zero, the small
// negative dividend, and the checks that only the complex-record kernel makes.
#include "kernels/mod.h"
#include "support.h"

using namespace tovtest;
using Core = Tov::Core;

TEST(Mod, RemainderCarriesTheSignOfTheDividend) {
    struct Case {
        double a, b, expected;
    } cases[] = {
        {7.0, 3.0, 1.0},
        {-7.0, 3.0, -1.0},
        {7.0, -3.0, 1.0},  // the sign of the divisor plays no part
        {-7.0, -3.0, -1.0},
        {5.5, 2.0, 1.5},
        {-5.5, 2.0, -1.5},
        {0.3, 0.1, 0.0},  // quotient 2.9999999999999996 snapped to 3, remainder noise dropped
        {-0.3, 0.1, 0.0},
        {1.0, 0.1, 0.0},
        {-6.0, 3.0, 0.0},  // +0, not -0
        {6.0, 3.0, 0.0},
        {1e-310, 3.0, 0.0},  // dividend below MIN_REAL
        {-1e-310, 3.0, 0.0},
        {2.0, 3.0, 2.0},
        // A small negative dividend keeps all its digits.
        {-1e-20, 1.0, -1e-20},
        {-1e-166, 6e-152, -1e-166},
        {-0.9999999999999999, 1.0, 0.0},  // snapped to a whole quotient: +0
        {-2.0, 3.0, -2.0},
        {-2.0, -3.0, -2.0},
        {kNaN, 3.0, kNaN},
        {3.0, kNaN, kNaN},
    };
    for (const Case& c : cases) {
        EXPECT_SAME(Tov::zumod(c.a, c.b), c.expected) << "double " << c.a << ", " << c.b;
        const double scalar = scalar_of(Core::mod(num(c.a), num(c.b))).rp;
        EXPECT_SAME(scalar, c.expected) << "scalars " << c.a << ", " << c.b;
        EXPECT_SAME(dense_of(Core::mod(col({c.a}), num(c.b))).re.at(0), c.expected) << c.a << ", " << c.b;
        EXPECT_SAME(dense_of(Core::mod(num(c.a), col({c.b}))).re.at(0), c.expected) << c.a << ", " << c.b;
        // A complex vector with zero imaginary parts takes the complex-record kernel.
        const Dense d = dense_of(Core::mod(ccol({c.a}, {0.0}), num(c.b)));
        EXPECT_SAME(d.re.at(0), c.expected) << c.a << ", " << c.b;
        ASSERT_TRUE(d.im);
        EXPECT_SAME(d.im->at(0), 0.0);
    }
}

TEST(Mod, TinyDivisorIsZero) {
    for (double b : {0.0, -0.0, 1e-308, -1e-308, 5e-324}) {
        EXPECT_RAISES(Tov::zumod(3.0, b), "must be nonzero", 2) << b;
        EXPECT_RAISES(Core::mod(num(3.0), num(b)), "must be nonzero", 2) << b;
        EXPECT_RAISES(Core::mod(col({3.0}), num(b)), "must be nonzero", 2) << b;
        EXPECT_RAISES(Core::mod(num(3.0), col({1.0, b})), "must be nonzero", 2) << b;
        EXPECT_RAISES(Core::mod(col({3.0, 4.0}), col({1.0, b})), "must be nonzero", 2) << b;
        // The divisor is checked before the dividend is looked at.
        EXPECT_RAISES(Core::mod(num(0.0), num(b)), "must be nonzero", 2) << b;
    }
    EXPECT_SAME(Tov::zumod(3.0, 1e-307), 0.0);  // MIN_REAL itself is a divisor
}

TEST(Mod, SignificanceOnlyInTheComplexRecordKernel) {
    // Quotients beyond 1e32 or below 1e-32 in magnitude lose every digit of the remainder.
    struct Case {
        double a, b, vector_result;
    } cases[] = {
        {1e40, 3.0, 0.0},
        {-1e40, 3.0, 0.0},
        {1e-35, 1.0, 1e-35},
        {3.0, 1e35, 3.0},
    };
    for (const Case& c : cases) {
        EXPECT_RAISES(Core::mod(num(c.a), num(c.b)), "significance lost", NoArg) << c.a;
        EXPECT_RAISES(Core::mod(ccol({c.a}, {0.0}), num(c.b)), "significance lost", NoArg) << c.a;
        EXPECT_RAISES(Core::mod(col({c.a}), ccol({c.b}, {0.0})), "significance lost", NoArg) << c.a;
        // The all-real paths call the double kernel and raise nothing.
        EXPECT_SAME(dense_of(Core::mod(col({c.a}), num(c.b))).re.at(0), c.vector_result) << c.a;
    }
    const Dense d = dense_of(Core::mod(col({1e40, 6.0}), num(3.0)));
    EXPECT_EQ(d.re, (std::vector<double>{0.0, 0.0}));
    // Quotients just inside the limit are computed.
    EXPECT_SAME(scalar_of(Core::mod(num(1e31), num(1.0))).rp, 0.0);
    EXPECT_SAME(scalar_of(Core::mod(num(1e-31), num(1.0))).rp, 1e-31);
    // An infinite dividend has no remainder: refused as a scalar, NaN in a real vector.
    EXPECT_RAISES(Core::mod(num(kInf), num(3.0)), "significance lost", NoArg);
    EXPECT_SAME(dense_of(Core::mod(col({kInf}), num(3.0))).re.at(0), kNaN);
}

TEST(Mod, OperandsMustBeReal) {
    EXPECT_RAISES(Core::mod(num(2.0, 1.0), num(3.0)), "must be real", 1);
    EXPECT_RAISES(Core::mod(num(2.0), num(3.0, 1.0)), "must be real", 2);
    EXPECT_RAISES(Core::mod(num(2.0, 1.0), num(3.0, 1.0)), "must be real", 1);
    EXPECT_RAISES(Core::mod(num(2.0, kNaN), num(3.0)), "must be real", 1);
    // Reality is checked before the divisor's size.
    EXPECT_RAISES(Core::mod(num(2.0, 1.0), num(0.0)), "must be real", 1);
    EXPECT_RAISES(Core::mod(col({2.0}), num(3.0, 1.0)), "must be real", 2);
    EXPECT_RAISES(Core::mod(num(2.0, 1.0), col({3.0})), "must be real", 1);  // operands kept in order
    EXPECT_RAISES(Core::mod(ccol({2.0, 2.0}, {0.0, 1.0}), col({3.0, 3.0})), "must be real", 1);
    EXPECT_RAISES(Core::mod(col({2.0, 2.0}), ccol({3.0, 3.0}, {0.0, 1.0})), "must be real", 2);
}

TEST(Mod, VectorsElementByElement) {
    const Dense d = dense_of(Core::mod(col({7.0, -7.0, 5.5, -0.3}), col({3.0, -3.0, 2.0, 0.1})));
    EXPECT_FALSE(d.im);
    EXPECT_EQ(d.rows, 4);
    EXPECT_SAME(d.re[0], 1.0);
    EXPECT_SAME(d.re[1], -1.0);
    EXPECT_SAME(d.re[2], 1.5);
    EXPECT_SAME(d.re[3], 0.0);
    // A scalar dividend with a vector of divisors.
    EXPECT_EQ(dense_of(Core::mod(num(7.0), col({2.0, 3.0, 4.0}))).re, (std::vector<double>{1.0, 1.0, 3.0}));
    EXPECT_RAISES(Core::mod(mat(2, 2, {1, 2, 3, 4}), num(3.0)), "must be vector", 1);
    EXPECT_RAISES(Core::mod(num(3.0), mat(2, 2, {1, 2, 3, 4})), "must be vector", 2);
    EXPECT_RAISES(Core::mod(col({1.0}), col({1.0, 2.0})), "array size mismatch", NoArg);
    EXPECT_RAISES(Core::mod(object::string(u"7"), num(3.0)), "must be a scalar or a matrix", 1);
    EXPECT_RAISES(Core::mod(num(7.0), object::string(u"3")), "must be a scalar or a matrix", 2);
}
