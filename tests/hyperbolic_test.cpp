// Hyperbolic functions sinh, cosh, tanh, coth, sech, csch through their entries: each
// branch of the complex kernels bit for bit, the accurate forms near poles, for tiny
// arguments and for large real parts (with points either side of each switch), the
// lighter real-vector paths, and termination on every non-finite argument.
//
// Reference values: multi-precision evaluation (mpmath, 200 bits) at the time the
// tests were written; bit-for-bit values were also checked to lie within a few units
// in the last place of the true value.
#include <cmath>
#include <string>

#include "kernels/hyperbolic.h"
#include "support_cases.h"

using namespace tovtest;

TEST(HyperbolicScalar, EachBranchOfTheKernels) {
    // Real argument, imaginary argument (x = 0) and the general step of each kernel.
    static const Case cases[] = {
        {"sinh", 0.5, 0.0, 0.5210953054937474, 0.0},
        {"sinh", -2.0, 0.0, -3.6268604078470186, 0.0},
        {"sinh", 0.0, 0.75, 0.0, 0.6816387600233341},
        {"sinh", 0.0, -3.0, 0.0, -0.1411200080598672},
        {"sinh", 1.25, 0.5, 1.4058162504314684, 0.9053586344209573},
        {"sinh", -2.5, -1.75, 1.0784250846182244, -6.034086670151954},
        {"sinh", 20.0, 3.0, -240154951.53369063, 34233258.14329833},
        {"sinh", -12.0, 0.7, -62240.865327621155, 52424.75765938086},
        {"cosh", 0.5, 0.0, 1.1276259652063807, 0.0},
        {"cosh", -2.0, 0.0, 3.7621956910836314, 0.0},
        {"cosh", 0.0, 0.75, 0.7316888688738209, 0.0},
        {"cosh", 0.0, -3.0, -0.9899924966004454, 0.0},
        {"cosh", 1.25, 0.5, 1.6572478640539148, 0.7680009178735728},
        {"cosh", -2.5, -1.75, -1.0930564118509283, 5.953316185056871},
        {"cosh", 20.0, 3.0, -240154951.53369063, 34233258.14329833},
        {"cosh", -12.0, 0.7, 62240.86533232051, -52424.757655422654},
        {"tanh", 0.5, 0.0, 0.46211715726000974, 0.0},
        {"tanh", -2.0, 0.0, -0.9640275800758169, 0.0},
        {"tanh", 0.0, 0.75, 0.0, 0.9315964599440724},
        {"tanh", 0.0, -3.0, 0.0, 0.1425465430742778},
        {"tanh", 1.25, 0.5, 0.9067248043194311, 0.1261085664842344},
        {"tanh", -2.5, -1.75, -1.0126883367637727, 0.00478731419634774},
        {"tanh", 20.0, 3.0, 1.0, -2.374112041535652e-18},
        {"tanh", -12.0, 0.7, -0.9999999999871669, 7.440410634564408e-11},
        {"coth", 0.5, 0.0, 2.163953413738653, 0.0},
        {"coth", -2.0, 0.0, -1.0373147207275482, 0.0},
        {"coth", 0.0, 0.75, 0.0, -1.0734261485493775},
        {"coth", 0.0, -3.0, 0.0, -7.015252551434534},
        {"coth", 1.25, 0.5, 1.081941766496082, -0.15047798906819562},
        {"coth", -2.5, -1.75, -0.9874485728009479, -0.004667997447111906},
        {"coth", 20.0, 3.0, 1.0, 2.374112041535652e-18},
        {"coth", -12.0, 0.7, -1.0000000000128328, -7.440410634755373e-11},
        {"sech", 0.5, 0.0, 0.886818883970074, 0.0},
        {"sech", -2.0, 0.0, 0.2658022288340797, 0.0},
        {"sech", 0.0, 0.75, 1.366701124672226, 0.0},
        {"sech", 0.0, -3.0, -1.0101086659079939, 0.0},
        {"sech", 1.25, 0.5, 0.4967328790133164, -0.23019568484283076},
        {"sech", -2.5, -1.75, -0.029834975362578977, -0.16249576854505285},
        {"sech", 20.0, 3.0, -4.0810532411099995e-09, -5.817400316223076e-10},
        {"sech", -12.0, 0.7, 9.398705631154043e-06, 7.916420543916253e-06},
        {"csch", 0.5, 0.0, 1.9190347513349437, 0.0},
        {"csch", -2.0, 0.0, -0.27572056477178325, 0.0},
        {"csch", 0.0, 0.75, 0.0, -1.4670527244750102},
        {"csch", 0.0, -3.0, 0.0, 7.086167395737187},
        {"csch", 1.25, 0.5, 0.5027966648490269, -0.32380569063660686},
        {"csch", -2.5, -1.75, 0.02870197400859527, 0.1605954843248328},
        {"csch", 20.0, 3.0, -4.0810532411099995e-09, -5.817400316223076e-10},
        {"csch", -12.0, 0.7, -9.398705630685644e-06, -7.916420544717146e-06},
    };
    expect_cases(cases);
}

TEST(HyperbolicScalar, LimitsSaturationAndExactValues) {
    static const Case cases[] = {
        {"sinh", 0.0, 0.0, 0.0, 0.0},
        {"cosh", 0.0, 0.0, 1.0, 0.0},
        {"tanh", 0.0, 0.0, 0.0, 0.0},
        {"sech", 0.0, 0.0, 1.0, 0.0},
        // sinh: nothing is raised between the overflow of the value and 1e12.
        {"sinh", 800.0, 0.0, kInf, 0.0},
        {"sinh", -1e12, 0.0, -kInf, 0.0},
        // cosh: the scalar limit 710.47 still computes.
        {"cosh", 710.47, 0.0, 1.7871893267684048e+308, 0.0},
        // tanh: +-1 beyond |x| = 25 whatever y is; on the imaginary axis sin y / cos y.
        {"tanh", 30.0, 5.0, 1.0, 0.0},
        {"tanh", -30.0, 0.0, -1.0, 0.0},
        {"tanh", -25.000000000000004, kNaN, -1.0, 0.0},
        {"tanh", 0.0, 1.5707963267948966, 0.0, 1.633123935319537e+16},
        {"tanh", 0.0, -1.5707963267948966, 0.0, -1.633123935319537e+16},
        // coth on the imaginary axis: -cos y / sin y, no test of sin y.
        {"coth", 0.0, 1.5707963267948966, 0.0, -6.123233995736766e-17},
        // sech and csch beyond +-706 are exactly 0, whatever y is.
        {"sech", 800.0, 0.0, 0.0, 0.0},
        {"csch", -800.0, 0.0, 0.0, 0.0},
        {"sech", 1e300, 1.0, 0.0, 0.0},
        {"csch", 707.0, 0.0, 0.0, 0.0},
        {"csch", -707.0, kNaN, 0.0, 0.0},
        {"csch", 0.0, 1.5707963267948966, 0.0, -1.0},
        // A NaN passes every limit and flows through.
        {"cosh", kNaN, 0.0, kNaN, 0.0},
        {"sinh", kNaN, 1.0, kNaN, kNaN},
        {"tanh", kNaN, 0.0, kNaN, 0.0},
        {"sech", kNaN, 0.0, kNaN, 0.0},
    };
    expect_cases(cases);
}

TEST(HyperbolicAccuracy, WhereThePlainFormulasFail) {
    static const Case cases[] = {
        // Near a pole of tanh, cosh 2x + cos 2y cancels.
        {"tanh", 1e-15, -1.5707963267948966, 996264606027476.4, -61003613043767.38},
        // |x| beyond the overflow of cosh: the small factor comes first.
        {"sinh", -712.0, 1e-5, -kInf, 8.253556325805612e+303},
        // Large |x|: the products of cosh x and sinh x overflow.
        {"coth", -360.0, 1.0, -1.0, -3.69580447874e-313},
        {"coth", kInf, 1.0, 1.0, -0.0},
        {"sech", -600.0, 2.0, -2.205908282256389e-261, 4.819997531428952e-261},
        {"csch", 400.0, 1.0, 2.069541098466265e-174, -3.2231192932421525e-174},
        // Tiny |z|: the squares of the parts underflow.
        {"coth", 1e-170, 1e-160, 9.999999999999998e+149, -9.999999999999999e+159},
        {"csch", -2e-160, 1e-161, -4.987531172069825e+159, -2.493765586034913e+158},
    };
    expect_cases(cases);
}

TEST(HyperbolicAccuracy, PointsEitherSideOfEachSwitch) {
    // Pairs of adjacent doubles on either side of each switch.
    static const Case cases[] = {
        // tanh at y = pi/2: cosh 2x + cos 2y falls below 0.5 at x = 0.4812118250596034.
        {"tanh", 0.4812118250596034, 1.5707963267948966, 2.2360679774997894, 2.4492935982947064e-16},
        {"tanh", 0.48121182505960347, 1.5707963267948966, 2.23606797749979, 2.4492935982947064e-16},
        // |x| = 354.5 and the next double, both signs.
        {"sech", 354.5, 1.0, 1.1919910154695195e-154, -1.8564160152114706e-154},
        {"sech", 354.50000000000006, 1.0, 1.191991015469452e-154, -1.8564160152113653e-154},
        {"sech", -354.5, 1.0, 1.1919910154695195e-154, 1.8564160152114706e-154},
        {"sech", -354.50000000000006, 1.0, 1.191991015469452e-154, 1.8564160152113653e-154},
        {"csch", 354.5, 1.0, 1.1919910154695195e-154, -1.8564160152114706e-154},
        {"csch", 354.50000000000006, 1.0, 1.191991015469452e-154, -1.8564160152113653e-154},
        {"csch", -354.5, 1.0, -1.1919910154695195e-154, -1.8564160152114706e-154},
        {"csch", -354.50000000000006, 1.0, -1.191991015469452e-154, -1.8564160152113653e-154},
        {"coth", 354.5, 1.0, 1.0, -2.2128312111058e-308},
        {"coth", 354.50000000000006, 1.0, 1.0, -2.212831211105549e-308},
        {"coth", -354.5, 1.0, -1.0, -2.2128312111058e-308},
        {"coth", -354.50000000000006, 1.0, -1.0, -2.212831211105549e-308},
        // coth's large-x form needs a finite y.
        {"coth", 400.0, kInf, kNaN, kNaN},
        // |x| = 706 still computes; the next double is exactly 0.
        {"sech", 706.0, 1.0, 2.6409646795839554e-307, -4.1130587925248105e-307},
        {"sech", 706.0000000000001, 1.0, 0.0, 0.0},
        {"sech", -706.0, 1.0, 2.6409646795839554e-307, 4.1130587925248105e-307},
        {"csch", 706.0, 1.0, 2.6409646795839554e-307, -4.1130587925248105e-307},
        {"csch", 706.0000000000001, 1.0, 0.0, 0.0},
        {"csch", -706.0, 1.0, -2.6409646795839554e-307, -4.1130587925248105e-307},
        // Both parts below 1.5e-154 (the largest double below it is 1.4999999999999998e-154).
        {"csch", 1.4999999999999998e-154, 1.4999999999999998e-154, 3.3333333333333333e+153, -3.3333333333333333e+153},
        {"csch", 1.5e-154, 1.4999999999999998e-154, 3.3333333333333333e+153, -3.3333333333333326e+153},
        {"csch", 1.4999999999999998e-154, 1.5e-154, 3.3333333333333326e+153, -3.3333333333333333e+153},
        {"csch", -1.4999999999999998e-154, 7.499999999999999e-155, -5.333333333333333e+153, -2.6666666666666667e+153},
        {"csch", 7.499999999999999e-155, -1.5e-154, 2.666666666666666e+153, 5.333333333333333e+153},
        {"coth", 1.4999999999999998e-154, 1.4999999999999998e-154, 3.3333333333333333e+153, -3.3333333333333333e+153},
        {"coth", 1.5e-154, 1.4999999999999998e-154, 3.3333333333333333e+153, -3.3333333333333326e+153},
        {"coth", 1.4999999999999998e-154, 1.5e-154, 3.3333333333333326e+153, -3.3333333333333333e+153},
        {"coth", -1.4999999999999998e-154, 7.499999999999999e-155, -5.333333333333333e+153, -2.6666666666666667e+153},
        {"coth", 7.499999999999999e-155, -1.5e-154, 2.666666666666666e+153, 5.333333333333333e+153},
        // |x| at the largest double whose cosh is finite, and the next double.
        {"sinh", 710.4758600739439, 1e-300, 1.7976931348621744e+308, 179769313.48621744},
        {"sinh", 710.475860073944, 1e-300, kInf, 179769313.48623788},
        {"sinh", 710.4758600739439, 2.0, -7.481043111554093e+307, 1.6346377417523683e+308},
        {"sinh", 710.475860073944, 2.0, -7.481043111554944e+307, 1.6346377417525543e+308},
        {"sinh", -710.4758600739439, 2.0, 7.481043111554093e+307, 1.6346377417523683e+308},
        {"sinh", -710.475860073944, 2.0, 7.481043111554944e+307, 1.6346377417525543e+308},
        {"sinh", -710.4758600739439, 1e-300, -1.7976931348621744e+308, 179769313.48621744},
        {"sinh", -710.475860073944, 1e-300, -kInf, 179769313.48623788},
    };
    expect_cases(cases);
}

TEST(HyperbolicAccuracy, OverflowInsideTheFormulas) {
    // Each value was checked against mpmath to lie within 3 ulps of every component
    // (the true infinities are infinities). Rows marked "as before" are on the unchanged
    // side of a switch.
    static const Case cases[] = {
        // sinh beyond |x| = 1419.565..., where even e^(|x|/2) overflows.
        {"sinh", 1440.0, 5e-324, kInf, 5.981479269486132e+301},
        {"sinh", -1440.0, -5e-324, -kInf, -5.981479269486132e+301},
        {"sinh", 1419.565425786768, 1e-320, kInf, 1.6158323145992326e+296},  // as before
        {"sinh", 1419.5654257867682, 1e-320, kInf, 1.6158323145996003e+296},
        // tanh where 2y overflows: the double angle from sin y and cos y.
        {"tanh", 1.0, 8.98846567431158e+307, 0.8786063118883068, -0.22546279249975454},
        {"tanh", -1.0, -1.7976931348623157e+308, -0.7616020310626553, 0.0020838895895863505},
        {"tanh", 0.5, 1e+308, 0.5512345821481115, -0.3791059869481057},
        {"tanh", 1.0, 8.988465674311579e+307, 1.3130294335803947, 0.001796372607061939},  // as before
    };
    expect_cases(cases);
}

TEST(HyperbolicErrors, MessagesAndArguments) {
    const ErrorCase cases[] = {
        {"sinh", num(2e12), "overflow", NoArg},
        {"sinh", num(-2e12, 1.0), "overflow", NoArg},
        {"sinh", num(-kInf), "overflow", NoArg},
        {"cosh", num(710.48), "overflow", NoArg},
        {"cosh", num(710.475), "overflow", NoArg},  // the real element still computes (below)
        {"cosh", num(-710.48, 1.0), "overflow", NoArg},
        {"cosh", col({1.0, 710.48}), "overflow", NoArg},
        {"cosh", col({-kInf}), "overflow", NoArg},
        {"coth", num(0.0), "singularity", NoArg},
        {"coth", num(-0.0, -0.0), "singularity", NoArg},
        {"coth", ccol({1.0, 0.0}, {1.0, 0.0}), "singularity", NoArg},
        {"csch", num(0.0), "singularity", NoArg},
        {"csch", num(-0.0, 0.0), "singularity", NoArg},
        {"csch", col({2.0, 0.0}), "singularity", NoArg},
        {"csch", col({-0.0}), "singularity", NoArg},
        {"sinh", object(), "must be a scalar or a vector", 1},
        {"tanh", object::string(u"x"), "must be a scalar or a vector", 1},
        {"sech", object::boolean(true), "must be a scalar or a vector", 1},
        {"coth", mat(1, 2, {1, 2}), "must be vector", 1},
        {"csch", nested(2, 1), "may not be nested", 1},
    };
    expect_errors(cases);
}

TEST(HyperbolicVectors, RealElementPathsDifferFromTheScalarKernels) {
    // sinh of a real vector has no limit.
    Dense s = dense_of(Tov::Core::sinh(col({2e12, -2e12, 0.5})));
    EXPECT_FALSE(s.im);
    EXPECT_SAME(s.re[0], kInf);
    EXPECT_SAME(s.re[1], -kInf);
    EXPECT_SAME(s.re[2], 0.5210953054937474);

    // cosh of a real element fails only when the value is infinite.
    Dense c = dense_of(Tov::Core::cosh(col({710.475, -710.4758600739439, 0.5})));
    EXPECT_SAME(c.re[0], 1.7961476505485222e+308);
    EXPECT_TRUE(std::isfinite(c.re[1]));
    EXPECT_SAME(c.re[2], 1.1276259652063807);

    // coth of a real vector: 1 / tanh x with no pole check.
    Dense k = dense_of(Tov::Core::coth(col({0.0, 1.0, -0.0})));
    EXPECT_FALSE(k.im);
    EXPECT_SAME(k.re[0], kInf);
    EXPECT_SAME(k.re[1], 1.3130352854993315);
    EXPECT_SAME(k.re[2], -kInf);

    // csch of a real vector has no 706 cut-off; sech goes through the complex kernel.
    Dense h = dense_of(Tov::Core::csch(col({707.0, -707.0, 800.0})));
    EXPECT_SAME(h.re[0], 1.798172245291084e-307);
    EXPECT_SAME(h.re[1], -1.798172245291084e-307);
    EXPECT_SAME(h.re[2], 0.0);  // 1 / inf
    Dense e = dense_of(Tov::Core::sech(col({800.0, 0.5, -2.0})));
    EXPECT_SAME(e.re[0], 0.0);
    EXPECT_SAME(e.re[1], 0.886818883970074);
    EXPECT_SAME(e.re[2], 0.2658022288340797);

    Dense t = dense_of(Tov::Core::tanh(col({-30.0, 0.5})));
    EXPECT_SAME(t.re[0], -1.0);
    EXPECT_SAME(t.re[1], 0.46211715726000974);

    // A complex vector whose answers are all real comes back real: cosh(iy) = cos y.
    Dense ci = dense_of(Tov::Core::cosh(ccol({0.0, 0.0}, {0.75, -3.0})));
    EXPECT_FALSE(ci.im);
    EXPECT_SAME(ci.re[0], 0.7316888688738209);
    EXPECT_SAME(ci.re[1], -0.9899924966004454);

    // A complex vector element goes through the same kernel as a scalar.
    Dense cv = dense_of(Tov::Core::coth(ccol({-360.0, 1e-170}, {1.0, 1e-160})));
    ASSERT_TRUE(cv.im);
    EXPECT_SAME(cv.re[0], -1.0);
    EXPECT_SAME((*cv.im)[0], -3.69580447874e-313);
    EXPECT_SAME(cv.re[1], 9.999999999999998e+149);
    EXPECT_SAME((*cv.im)[1], -9.999999999999999e+159);
}

TEST(Hyperbolic, NonFiniteArgumentsEndEveryCall) {
    // Each call ends with a value or with one of the library's own messages.
    expect_nonfinite_calls_end({"sinh", "cosh", "tanh", "coth", "sech", "csch"});
}
