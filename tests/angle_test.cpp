// Angle built-ins: atan2 and angle of a point (x, y), arg of a complex number. The
// scalar kernels check their operands; the both-real vector paths do not, so the
// origin gives a value there instead of "domain error".
#include "kernels/angle.h"
#include "engine/constants.h"
#include "support.h"

using namespace tovtest;

namespace {

using Fn2 = object (*)(const object&, const object&);

const double PI = Tov::PI, HALF_PI = Tov::HALF_PI;
const double THREE_FOURTH_PI = 2.356194490192345;  // IEEE atan2(1, -1)
const double THREE_HALF_PI = -HALF_PI + Tov::_2PI;

}  // namespace

TEST(Atan2, ScalarsGiveTheAngleOfThePointXY) {
    struct {
        double x, y, want;
    } cases[] = {
        {1.0, 1.0, Tov::FOURTH_PI},
        {-1.0, 1.0, THREE_FOURTH_PI},
        {-1.0, -1.0, -THREE_FOURTH_PI},
        {1.0, 0.0, 0.0},
        {-1.0, 0.0, PI},
        {-1.0, -0.0, PI},  // both zeros of y give +pi
        {0.0, 1.0, HALF_PI},
        {0.0, -1.0, -HALF_PI},
        {-0.0, 1e-300, HALF_PI},
        {1.0, -1.0, -Tov::FOURTH_PI},
        {1e-300, -1.0, -HALF_PI},
        {kInf, 1.0, 0.0},
        {kNaN, 1.0, kNaN},
    };
    for (const auto& c : cases) {
        const Kra::num_val r = scalar_of(Tov::Core::atan2(num(c.x), num(c.y)));
        EXPECT_SAME(r.rp, c.want) << "atan2(" << c.x << ", " << c.y << ")";
        EXPECT_SAME(r.ip, 0.0);
    }
}

TEST(Angle, ScalarsGiveTheAngleFoldedIntoZeroToTwoPi) {
    struct {
        double x, y, want;
    } cases[] = {
        {1.0, 0.0, 0.0},
        {0.0, 1.0, HALF_PI},
        {-1.0, 0.0, PI},
        {0.0, -1.0, -HALF_PI + Tov::_2PI},  // 3pi/2
        {1.0, -1.0, 5.497787143782138},     // 7pi/4
        {-1.0, -1.0, 3.9269908169872414},   // 5pi/4
        {-1.0, 1.0, THREE_FOURTH_PI},
        {1.0, 1e-300, 1e-300},
        {1.0, -1e-300, Tov::_2PI},  // -1e-300 + 2pi rounds to 2pi
        // The arctangent underflows to -0 just below the positive axis: still 2pi,
        // not 0 on the wrong side of the fold.
        {1e300, -1e-300, Tov::_2PI},
        {2.4004243636646283e296, -2.3640558363253654e-204, Tov::_2PI},
        {1e300, 1e-300, 0.0},  // above the axis it underflows to +0
        {kNaN, 0.0, PI},       // a NaN x is not 0 and not > 0
        {1.0, kNaN, kNaN},
    };
    for (const auto& c : cases) {
        const Kra::num_val r = scalar_of(Tov::Core::angle(num(c.x), num(c.y)));
        EXPECT_SAME(r.rp, c.want) << "angle(" << c.x << ", " << c.y << ")";
        EXPECT_SAME(r.ip, 0.0);
        EXPECT_SAME(Tov::zuangle(c.x, c.y), c.want);
    }
}

// The origin: "domain error" wherever the scalar kernel runs, a value on the paths
// where both operands are real vectors or real scalars.
TEST(AngleFunctions, OriginIsAnErrorOnlyWhereTheKernelRuns) {
    struct {
        const char* name;
        Fn2 f;
        double origin;  // the value of the real paths at (0, 0)
    } fns[] = {{"atan2", &Tov::Core::atan2, -HALF_PI}, {"angle", &Tov::Core::angle, THREE_HALF_PI}};
    for (const auto& fn : fns) {
        SCOPED_TRACE(fn.name);
        EXPECT_RAISES(fn.f(num(0.0), num(0.0)), "domain error", NoArg);
        EXPECT_RAISES(fn.f(num(-0.0), num(-0.0)), "domain error", NoArg);
        // Two real vectors, real vector and real scalar either way round.
        EXPECT_SAME(dense_of(fn.f(col({0.0, 1.0}), col({0.0, 0.0}))).re[0], fn.origin);
        EXPECT_SAME(dense_of(fn.f(col({0.0, 1.0}), num(0.0))).re[0], fn.origin);
        EXPECT_SAME(dense_of(fn.f(num(0.0), col({0.0, 1.0}))).re[0], fn.origin);
        EXPECT_FALSE(dense_of(fn.f(col({0.0}), col({0.0}))).im.has_value());
        // An operand with an imaginary array, or a complex scalar, sends every element
        // through the kernel.
        EXPECT_RAISES(fn.f(ccol({1.0, 0.0}, {0.0, 0.0}), col({1.0, 0.0})), "domain error", NoArg);
        EXPECT_RAISES(fn.f(col({1.0, 0.0}), ccol({1.0, 0.0}, {0.0, 0.0})), "domain error", NoArg);
        EXPECT_RAISES(fn.f(ccol({0.0}, {0.0}), num(0.0)), "domain error", NoArg);
    }
}

// The x-then-y order survives every pairing of scalar and vector.
TEST(AngleFunctions, OperandOrderIsKeptOnEveryPath) {
    const Dense vv = dense_of(Tov::Core::atan2(col({0.0, -1.0, 1.0}), col({1.0, 0.0, -1.0})));
    EXPECT_EQ(vv.re, (std::vector<double>{HALF_PI, PI, -Tov::FOURTH_PI}));
    const Dense vs = dense_of(Tov::Core::atan2(col({0.0, -1.0}), num(1.0)));
    EXPECT_EQ(vs.re, (std::vector<double>{HALF_PI, THREE_FOURTH_PI}));
    const Dense sv = dense_of(Tov::Core::atan2(num(-1.0), col({0.0, 1.0})));
    EXPECT_EQ(sv.re, (std::vector<double>{PI, THREE_FOURTH_PI}));
    // The same pairs through the kernel: a complex operand with zero imaginary parts.
    const Dense cv = dense_of(Tov::Core::angle(ccol({0.0, -1.0}, {0.0, 0.0}), col({-1.0, -1.0})));
    EXPECT_EQ(cv.re, (std::vector<double>{THREE_HALF_PI, 3.9269908169872414}));
    const Dense sc = dense_of(Tov::Core::angle(num(-1.0), ccol({0.0, -1.0}, {0.0, 0.0})));
    EXPECT_EQ(sc.re, (std::vector<double>{PI, 3.9269908169872414}));
    const Dense cs = dense_of(Tov::Core::angle(ccol({1.0, 0.0}, {0.0, 0.0}), num(-1.0)));
    EXPECT_EQ(cs.re, (std::vector<double>{5.497787143782138, THREE_HALF_PI}));
    // Windows of larger arrays.
    const Dense w = dense_of(
        Tov::Core::angle(window({9, -1, 9, 1}, {}, 2, 1, 2, 1), window({0, 9, 1}, {}, 2, 1, 2, 0)));
    EXPECT_EQ(w.re, (std::vector<double>{PI, Tov::FOURTH_PI}));
}

TEST(AngleFunctions, ImaginaryPartsAreRefusedWithTheirArgumentNumber) {
    for (Fn2 f : {&Tov::Core::atan2, &Tov::Core::angle}) {
        EXPECT_RAISES(f(num(1.0), num(0.0, 2.0)), "must be real", 2);
        EXPECT_RAISES(f(num(0.0, 2.0), num(1.0)), "must be real", 1);
        EXPECT_RAISES(f(num(0.0, 2.0), num(0.0, 2.0)), "must be real", 1);  // first tested first
        EXPECT_RAISES(f(num(1.0, kNaN), num(1.0)), "must be real", 1);      // a NaN is not zero
        EXPECT_RAISES(f(num(0.0, 1.0), num(0.0)), "must be real", 1);       // before the origin
        EXPECT_RAISES(f(ccol({1.0, 2.0}, {0.0, 1.0}), col({1.0, 1.0})), "must be real", 1);
        EXPECT_RAISES(f(col({1.0, 1.0}), ccol({1.0, 2.0}, {0.0, 1.0})), "must be real", 2);
        EXPECT_RAISES(f(num(1.0, 1.0), col({1.0})), "must be real", 1);  // scalar first, swapped back
        EXPECT_RAISES(f(col({1.0}), num(1.0, 1.0)), "must be real", 2);
    }
}

TEST(AngleFunctions, ArgumentKindsAndShapes) {
    for (Fn2 f : {&Tov::Core::atan2, &Tov::Core::angle}) {
        const object s = object::string(u"x");
        EXPECT_RAISES(f(s, num(1.0)), "must be a scalar or a matrix", 1);
        EXPECT_RAISES(f(s, s), "must be a scalar or a matrix", 1);
        EXPECT_RAISES(f(num(1.0), s), "must be a scalar or a matrix", 2);
        EXPECT_RAISES(f(col({1.0}), object()), "must be a scalar or a matrix", 2);
        EXPECT_RAISES(f(mat(2, 2, {1, 2, 3, 4}), num(1.0)), "must be vector", 1);
        EXPECT_RAISES(f(num(1.0), mat(2, 2, {1, 2, 3, 4})), "must be vector", 2);
        EXPECT_RAISES(f(col({1.0}), mat(1, 2, {1, 2})), "must be vector", 2);
        EXPECT_RAISES(f(col({1.0, 2.0}), col({1.0})), "array size mismatch", NoArg);
        EXPECT_RAISES(f(nested(2, 1), num(1.0)), "may not be nested", 1);
        EXPECT_RAISES(f(num(1.0), nested(2, 1)), "may not be nested", 2);
    }
}

TEST(Arg, ArgumentOfAComplexNumber) {
    struct {
        double x, y, want;
    } cases[] = {
        {-1.0, 0.0, PI},
        {-1.0, -0.0, PI},
        {-1.0, 1e-300, PI},
        {-1.0, -1e-300, -PI},  // both sides of the cut
        {0.0, -1.0, -HALF_PI},
        {-0.0, 1.0, HALF_PI},
        {1.0, 1.0, Tov::FOURTH_PI},
        {2.0, 0.0, 0.0},
        {1e-300, -1.0, -1.5707963267948966},
        {kNaN, 0.0, PI},
        {0.0, kNaN, -HALF_PI},
        {kInf, kInf, Tov::FOURTH_PI},
    };
    for (const auto& c : cases) {
        const Kra::num_val r = scalar_of(Tov::Core::arg(num(c.x, c.y)));
        EXPECT_SAME(r.rp, c.want) << "arg(" << c.x << ", " << c.y << ")";
        EXPECT_SAME(r.ip, 0.0);
    }
    const Dense v = dense_of(Tov::Core::arg(col({1.0, -2.0})));
    EXPECT_EQ(v.re, (std::vector<double>{0.0, PI}));
    EXPECT_FALSE(v.im.has_value());
    const Dense c = dense_of(Tov::Core::arg(ccol({1.0, 0.0}, {1.0, -3.0})));
    EXPECT_EQ(c.re, (std::vector<double>{Tov::FOURTH_PI, -HALF_PI}));
    EXPECT_FALSE(c.im.has_value());

    EXPECT_RAISES(Tov::Core::arg(num(0.0)), "must be nonzero", 1);
    EXPECT_RAISES(Tov::Core::arg(num(-0.0, -0.0)), "must be nonzero", 1);
    EXPECT_RAISES(Tov::Core::arg(col({1.0, 0.0})), "must be nonzero", 1);
    EXPECT_RAISES(Tov::Core::arg(ccol({1.0, 0.0}, {1.0, 0.0})), "must be nonzero", 1);
    EXPECT_RAISES(Tov::Core::arg(object::string(u"1")), "must be a scalar or a vector", 1);
    EXPECT_RAISES(Tov::Core::arg(mat(2, 2, {1, 2, 3, 4})), "must be vector", 1);
}

TEST(AngleFunctions, NonFiniteOperandsEndWithAValue) {
    const double v[] = {kNaN, kInf, -kInf, 1.0, -1.0};
    for (double x : v)
        for (double y : v) {
            EXPECT_NO_THROW(Tov::Core::atan2(num(x), num(y))) << x << ", " << y;
            EXPECT_NO_THROW(Tov::Core::angle(num(x), num(y))) << x << ", " << y;
            EXPECT_NO_THROW(Tov::Core::arg(num(x, y))) << x << ", " << y;
            EXPECT_NO_THROW(Tov::Core::atan2(col({x}), col({y})));
            EXPECT_NO_THROW(Tov::Core::angle(col({x}), num(y)));
        }
}
