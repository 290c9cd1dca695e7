// sign, signum, csign, heaviside and delta: the NaN and signed-zero branches, the
// reality checks on scalars and complex vectors, and delta's integer test, which the
// all-real vector paths skip.
#include "support.h"

using namespace tovtest;
using Core = Tov::Core;

namespace {

using Unary = object (*)(const object&);

// The built-in on a scalar, on a real vector and on a complex vector with zero
// imaginary parts; all three must agree and the vectors must come back real.
void expect_everywhere(Unary f, const char* name, double x, double expected) {
    EXPECT_SAME(scalar_of(f(num(x))).rp, expected) << name << "(" << x << ") scalar";
    EXPECT_SAME(scalar_of(f(num(x))).ip, 0.0) << name << "(" << x << ") scalar";
    Dense d = dense_of(f(col({x})));
    EXPECT_FALSE(d.im);
    EXPECT_SAME(d.re.at(0), expected) << name << "(" << x << ") real vector";
    d = dense_of(f(ccol({x}, {0.0})));
    EXPECT_FALSE(d.im);
    EXPECT_SAME(d.re.at(0), expected) << name << "(" << x << ") complex vector";
}

}  // namespace

TEST(Sign, RealValues) {
    struct Case {
        double x, sign, signum, csign, heaviside;
    } cases[] = {
        {-2.0, -1.0, -1.0, -1.0, 0.0},    {3.0, 1.0, 1.0, 1.0, 1.0},     {0.0, 0.0, 1.0, 0.0, 1.0},
        {-0.0, 0.0, 1.0, 0.0, 1.0},  // -0 is zero everywhere: sign +0, step 1
        {-1e-300, -1.0, -1.0, -1.0, 0.0}, {5e-324, 1.0, 1.0, 1.0, 1.0},  {kInf, 1.0, 1.0, 1.0, 1.0},
        {-kInf, -1.0, -1.0, -1.0, 0.0},   {kNaN, -1.0, -1.0, -1.0, 0.0},  // NaN takes the negative branch, also in real vectors
    };
    for (const Case& c : cases) {
        expect_everywhere(&Core::sign, "sign", c.x, c.sign);
        expect_everywhere(&Core::signum, "signum", c.x, c.signum);
        expect_everywhere(&Core::csign, "csign", c.x, c.csign);
        expect_everywhere(&Core::heaviside, "heaviside", c.x, c.heaviside);
    }
    EXPECT_EQ(dense_of(Core::csign(col({-2.0, 0.0, 5.0}))).re, (std::vector<double>{-1.0, 0.0, 1.0}));
    EXPECT_EQ(dense_of(Core::sign(col({-2.0, 0.0, 5.0, kNaN}))).re, (std::vector<double>{-1.0, 0.0, 1.0, -1.0}));
}

TEST(Sign, SignAndHeavisideRefuseComplexValues) {
    for (Unary f : {&Core::sign, &Core::heaviside}) {
        EXPECT_RAISES(f(num(2.0, 1.0)), "must be real", 1);
        EXPECT_RAISES(f(num(1.0, 1.0)), "must be real", 1);
        EXPECT_RAISES(f(num(0.0, -1e-300)), "must be real", 1);
        EXPECT_RAISES(f(num(2.0, kNaN)), "must be real", 1);  // a NaN imaginary part is not zero
        EXPECT_RAISES(f(ccol({1.0, 2.0}, {0.0, 1.0})), "must be real", 1);
        // A -0 imaginary part is zero.
        EXPECT_SAME(scalar_of(f(num(2.0, -0.0))).rp, 1.0);
    }
}

TEST(Signum, ComplexValuesDivideByTheirMagnitude) {
    struct Case {
        double x, y, rp, ip;
    } cases[] = {
        {3.0, 4.0, 0.6, 0.8},
        {0.0, -2.0, 0.0, -1.0},
        {-0.0, 2.0, -0.0, 1.0},
        {-3.0, -4.0, -0.6, -0.8},
        {1e300, 1e300, 0.7071067811865475, 0.7071067811865475},  // no overflow in the magnitude
        {kNaN, 1.0, kNaN, kNaN},
    };
    for (const Case& c : cases) {
        const Kra::num_val r = scalar_of(Core::signum(num(c.x, c.y)));
        EXPECT_SAME(r.rp, c.rp) << c.x << " + " << c.y << "i";
        EXPECT_SAME(r.ip, c.ip) << c.x << " + " << c.y << "i";
    }
    const Dense d = dense_of(Core::signum(ccol({3.0, -5.0}, {4.0, 0.0})));
    ASSERT_TRUE(d.im);
    EXPECT_EQ(d.re, (std::vector<double>{0.6, -1.0}));
    EXPECT_EQ(*d.im, (std::vector<double>{0.8, 0.0}));
}

TEST(Csign, ByTheRealPartThenTheImaginaryAxis) {
    struct Case {
        double x, y, expected;
    } cases[] = {
        {0.0, 0.0, 0.0},  {0.0, 2.0, 1.0},   {0.0, -2.0, -1.0}, {-1.0, 5.0, -1.0}, {2.0, -7.0, 1.0},
        {-0.0, 2.0, 1.0}, {-0.0, -0.0, 0.0}, {0.0, kNaN, -1.0}, {kNaN, 1.0, -1.0}, {kInf, kNaN, 1.0},
    };
    for (const Case& c : cases) {
        const Kra::num_val r = scalar_of(Core::csign(num(c.x, c.y)));
        EXPECT_SAME(r.rp, c.expected) << c.x << " + " << c.y << "i";
        EXPECT_SAME(r.ip, 0.0);
    }
    const Dense d = dense_of(Core::csign(ccol({0.0, 0.0, -1.0}, {2.0, -2.0, 5.0})));
    EXPECT_FALSE(d.im);  // always real
    EXPECT_EQ(d.re, (std::vector<double>{1.0, -1.0, -1.0}));
}

TEST(Delta, IntegersComparedExactly) {
    struct Case {
        double a, b, expected;
    } cases[] = {
        {3.0, 3.0, 1.0},
        {3.0, 4.0, 0.0},
        {3.00000000001, 3.0, 0.0},  // both pass the integer test, but differ
        {3.00000000001, 3.00000000001, 1.0},
        {-0.0, 0.0, 1.0},
        {-5.0, -5.0, 1.0},
        {9007199254740991.0, 9007199254740991.0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_SAME(scalar_of(Core::delta(num(c.a), num(c.b))).rp, c.expected) << c.a << ", " << c.b;
        EXPECT_SAME(dense_of(Core::delta(col({c.a}), num(c.b))).re.at(0), c.expected) << c.a << ", " << c.b;
        EXPECT_SAME(dense_of(Core::delta(ccol({c.a}, {0.0}), num(c.b))).re.at(0), c.expected) << c.a;
    }
}

TEST(Delta, IntegerTestWithArgumentNumbers) {
    struct Case {
        double ar, ai, br, bi;
        std::uint32_t argument;
    } cases[] = {
        {2.5, 0.0, 2.5, 0.0, 1},  // the first operand is examined first
        {2.0, 0.0, 2.5, 0.0, 2},  {2.0, 1.0, 2.0, 0.0, 1},  {2.0, 0.0, 2.0, 1.0, 2},
        {kNaN, 0.0, 1.0, 0.0, 1}, {1.0, 0.0, kInf, 0.0, 2}, {1e20, 0.0, 1e20, 0.0, 1},  // beyond 2^53 - 1
        {2.0, kNaN, 2.0, 0.0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_RAISES(Core::delta(num(c.ar, c.ai), num(c.br, c.bi)), "must be integer", c.argument)
            << c.ar << "+" << c.ai << "i, " << c.br << "+" << c.bi << "i";
    }
}

TEST(Delta, RealVectorPathsHaveNoIntegerTest) {
    // A real vector with a real scalar compares the elements as they are.
    EXPECT_EQ(dense_of(Core::delta(col({2.5, 3.0}), num(2.5))).re, (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(dense_of(Core::delta(num(2.5), col({2.5, 3.0}))).re, (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(dense_of(Core::delta(col({2.5, kNaN}), col({2.5, kNaN}))).re, (std::vector<double>{1.0, 0.0}));
    // A complex operand anywhere sends every pair through the kernel, operands in order.
    EXPECT_RAISES(Core::delta(col({2.0, 3.0}), num(2.0, 1.0)), "must be integer", 2);
    EXPECT_RAISES(Core::delta(num(2.0, 1.0), col({2.0, 3.0})), "must be integer", 1);
    EXPECT_RAISES(Core::delta(ccol({2.5}, {0.0}), num(2.5)), "must be integer", 1);
    EXPECT_RAISES(Core::delta(num(2.5), ccol({2.0}, {0.0})), "must be integer", 1);
    EXPECT_RAISES(Core::delta(col({2.0, 2.0}), ccol({2.0, 2.5}, {0.0, 0.0})), "must be integer", 2);
    const Dense d = dense_of(Core::delta(ccol({2.0, 3.0}, {0.0, 0.0}), col({2.0, 4.0})));
    EXPECT_EQ(d.re, (std::vector<double>{1.0, 0.0}));
}

TEST(SignFamily, WrongKindsAndShapes) {
    for (Unary f : {&Core::sign, &Core::signum, &Core::csign, &Core::heaviside}) {
        EXPECT_RAISES(f(object::string(u"1")), "must be a scalar or a vector", 1);
        EXPECT_RAISES(f(object::boolean(true)), "must be a scalar or a vector", 1);
        EXPECT_RAISES(f(mat(1, 2, {1, 2})), "must be vector", 1);
        EXPECT_RAISES(f(nested(1, 1)), "may not be nested", 1);
    }
    EXPECT_RAISES(Core::delta(object(), num(1.0)), "must be a scalar or a matrix", 1);
    EXPECT_RAISES(Core::delta(num(1.0), object()), "must be a scalar or a matrix", 2);
    EXPECT_RAISES(Core::delta(col({1.0, 2.0}), col({1.0})), "array size mismatch", NoArg);
    EXPECT_RAISES(Core::delta(num(1.0), mat(1, 2, {1, 2})), "must be vector", 2);
}
