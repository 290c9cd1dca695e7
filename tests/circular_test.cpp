// Circular functions sin, cos, tan, cot, sec, csc, sinc through their entries: each
// branch of the complex kernels bit for bit, the accurate forms near poles, for tiny
// arguments and for large imaginary parts (with points either side of each switch),
// the lighter real-vector paths, the real cotangent's octant reduction against
// independently computed values, and termination on every non-finite argument.
//
// Reference values: multi-precision evaluation (mpmath, 200 bits) at the time the
// tests were written; where a case is bit for bit, the value was also checked to lie
// within a few units in the last place of the true value unless noted.
#include <cmath>
#include <cstring>
#include <string>

#include "kernels/circular.h"
#include "support_cases.h"

using namespace tovtest;

TEST(CircularScalar, EachBranchOfTheKernels) {
    // Real argument, imaginary argument (x = 0) and the general step of each kernel.
    static const Case cases[] = {
        {"sin", 0.5, 0.0, 0.479425538604203, 0.0},
        {"sin", -2.0, 0.0, -0.9092974268256817, 0.0},
        {"sin", 0.0, 0.75, 0.0, 0.82231673193583},
        {"sin", 0.0, -3.0, 0.0, -10.017874927409903},
        {"sin", 1.25, 0.5, 1.0700996973668526, 0.16431300276137265},
        {"sin", -2.5, -1.75, -1.7739841332508515, 2.2355226542737765},
        {"sin", 3.0, 20.0, 34233258.14329833, -240154951.53369063},
        {"sin", 0.7, -12.0, 52424.75765938086, -62240.865327621155},
        {"cos", 0.5, 0.0, 0.8775825618903728, 0.0},
        {"cos", -2.0, 0.0, -0.4161468365471424, 0.0},
        {"cos", 0.0, 0.75, 1.2946832846768448, 0.0},
        {"cos", 0.0, -3.0, 10.067661995777765, 0.0},
        {"cos", 1.25, 0.5, 0.355565683247121, -0.49451143013196674},
        {"cos", -2.5, -1.75, -2.3747405396175143, -1.669985268724664},
        {"cos", 3.0, 20.0, -240154951.53369063, -34233258.14329833},
        {"cos", 0.7, -12.0, 62240.86533232051, 52424.757655422654},
        {"tan", 0.5, 0.0, 0.5463024898437905, 0.0},
        {"tan", -2.0, 0.0, 2.185039863261519, 0.0},
        {"tan", 0.0, 0.75, 0.0, 0.6351489523872873},
        {"tan", 0.0, -3.0, 0.0, -0.9950547536867305},
        {"tan", 1.25, 0.5, 0.8066346988510739, 1.583963548284424},
        {"tan", -2.5, -1.75, 0.05688755212312825, -0.9813804874315116},
        {"tan", 3.0, 20.0, -2.374112041535652e-18, 1.0},
        {"tan", 0.7, -12.0, 7.440410634564408e-11, -0.9999999999871669},
        {"cot", 0.5, 0.0, 1.830487721712452, 0.0},
        {"cot", -2.0, 0.0, 0.4576575543602858, 0.0},
        {"cot", 0.0, 0.75, 0.0, -1.5744338335777364},
        {"cot", 0.0, -3.0, 0.0, 1.0049698233136892},
        {"cot", 1.25, 0.5, 0.25529645639127485, -0.5013177359044193},
        {"cot", -2.5, -1.75, 0.0588688507166159, 1.0155603335816108},
        {"cot", 3.0, 20.0, -2.374112041535652e-18, -1.0},
        {"cot", 0.7, -12.0, 7.440410634755374e-11, 1.000000000012833},
        {"sec", 0.5, 0.0, 1.139493927324549, 0.0},
        {"sec", -2.0, 0.0, -2.402997961722381, 0.0},
        {"sec", 0.0, 0.75, 0.7723896738572646, 0.0},
        {"sec", 0.0, -3.0, 0.09932792741943319, -0.0},
        {"sec", 1.25, 0.5, 0.9584794234900851, 1.333028053027057},
        {"sec", -2.5, -1.75, -0.2817598423480396, 0.19814155617825774},
        {"sec", 3.0, 20.0, -4.0810532411099995e-09, 5.817400316223076e-10},
        {"sec", 0.7, -12.0, 9.398705631154043e-06, -7.916420543916253e-06},
        {"csc", 0.5, 0.0, 2.085829642933488, 0.0},
        {"csc", -2.0, 0.0, -1.0997501702946164, 0.0},
        {"csc", 0.0, 0.75, 0.0, -1.2160764352269504},
        {"csc", 0.0, -3.0, 0.0, 0.09982156966882273},
        {"csc", 1.25, 0.5, 0.9129670057815713, -0.14018539628705462},
        {"csc", -2.5, -1.75, -0.21781158298589487, -0.27447975379346135},
        {"csc", 3.0, 20.0, 5.817400316223076e-10, 4.0810532411099995e-09},
        {"csc", 0.7, -12.0, 7.916420544717146e-06, 9.398705630685644e-06},
    };
    expect_cases(cases);
}

TEST(CircularScalar, LimitsSaturationAndExactValues) {
    static const Case cases[] = {
        {"sin", 0.0, 0.0, 0.0, 0.0},
        {"cos", 0.0, 0.0, 1.0, 0.0},
        {"tan", 0.0, 0.0, 0.0, 0.0},
        {"sinc", 0.0, 0.0, 1.0, 0.0},
        // The significance limit itself still computes.
        {"sin", 1e12, 0.0, -0.6112387023768895, 0.0},
        {"cos", -1e12, 0.0, 0.7914463018528902, 0.0},
        // tan: beyond |y| = 25 the imaginary part is +-1 whatever x is, exactly; the
        // real part is 2 sin 2x e^(-2|y|), 0 on the axis.
        {"tan", 1.0, 30.0, 1.592454540898267e-26, 1.0},
        {"tan", 1.0, -30.0, 1.592454540898267e-26, -1.0},
        {"tan", 0.0, 30.0, 0.0, 1.0},
        // sec and csc beyond |y| = 706 are 0 before any other test, also beyond 1e12.
        {"sec", 1.0, 800.0, 0.0, 0.0},
        {"csc", 1.0, 800.0, 0.0, 0.0},
        {"sec", 1e13, 800.0, 0.0, 0.0},
        {"csc", 1e13, -800.0, 0.0, 0.0},
        // sinc: 1 inside the open box of +-1e-12 in both parts, sin z / z outside it.
        {"sinc", 9.99e-13, -9.99e-13, 1.0, 0.0},
        {"sinc", -1e-13, 1e-13, 1.0, 0.0},
        {"sinc", 2.0, 0.0, 0.45464871341284085, 0.0},
        {"sinc", -3.5, 0.0, -0.10022377933989138, -0.0},  // zudiv: 0 / -3.5 is -0
        // A NaN real part passes every limit and flows through.
        {"sin", kNaN, 0.0, kNaN, 0.0},
        {"cos", kNaN, 1.0, kNaN, kNaN},
        {"tan", kNaN, 0.0, kNaN, 0.0},
        {"sinc", kNaN, 0.0, kNaN, kNaN},
    };
    expect_cases(cases);

    // The complex sinc is sin z / z to within a few ulps of the true value.
    struct Cplx {
        double x, y, wr, wi;
    } cplx[] = {
        {2.0, 1.0, 0.4634364484405575, -0.4762463537409256},
        {-0.5, 3.0, 3.112203693825573, 1.0901974759660114},
    };
    for (const Cplx& c : cplx) {
        Kra::num_val r = scalar_of(Tov::Core::sinc(num(c.x, c.y)));
        EXPECT_LE(ulps(r.rp, c.wr), 4.0) << c.x << " " << c.y;
        EXPECT_LE(ulps(r.ip, c.wi), 4.0) << c.x << " " << c.y;
    }
}

TEST(CircularAccuracy, WhereThePlainFormulasFail) {
    // Where the plain formulas overflow, cancel or underflow; every value here is
    // within a couple of ulps of the true one.
    static const Case cases[] = {
        // Near a pole of tan, cos 2x + cosh 2y cancels.
        {"tan", 4.71238898038469, 1.5e-14, 816308772724.8121, 66656669767410.33},
        {"tan", 1.5707963267948966, 1e-300, 1.633123935319537e+16, 2.667093788113571e-268},
        // Large |y|: sinh^2 y overflows.
        {"sec", 1.0, 400.0, 2.069541098466265e-174, 3.2231192932421525e-174},
        {"csc", 1.0, -500.0, 1.1990248650639386e-217, 7.698850121792123e-218},
        {"cot", 1.0, 360.0, 3.69580447874e-313, -1.0},
        {"cot", 0.0, 400.0, 0.0, -1.0},
        // Tiny |z|: the squares of the parts underflow.
        {"csc", 1e-200, 2e-200, 2e+199, -4e+199},
        {"csc", 0.0, 1e-200, 0.0, -1.0000000000000001e+200},
        {"cot", 1e-300, 1e-300, 4.9999999999999995e+299, -4.9999999999999995e+299},
        {"cot", 3e-160, -4e-160, 1.2e+159, 1.6e+159},
        // |y| beyond the overflow of cosh: the small factor comes first.
        {"sin", 1e-10, 720.0, 2.4603504651319084e+302, kInf},
        {"cos", 1.5707963267948966, -715.0, 1.0150920377019932e+294, kInf},
        {"sin", 1.0, kInf, kInf, kInf},
        {"cos", 1.0, -kInf, kInf, kInf},
    };
    expect_cases(cases);
}

TEST(CircularAccuracy, PointsEitherSideOfEachSwitch) {
    // Pairs of adjacent doubles: the first of each pair on one side of the switch,
    // the second on the other. Outside the accurate forms the plain formulas give
    // exactly these doubles too.
    static const Case cases[] = {
        // tan at x = pi/2: cos 2x + cosh 2y falls below 0.5 at y = 0.4812118250596034.
        {"tan", 1.5707963267948966, 0.4812118250596034, 2.4492935982947064e-16, 2.2360679774997894},
        {"tan", 1.5707963267948966, 0.48121182505960347, 2.4492935982947064e-16, 2.23606797749979},
        // |y| = 354.5 and the next double, both signs.
        {"sec", 1.0, 354.5, 1.1919910154695195e-154, 1.8564160152114706e-154},
        {"sec", 1.0, 354.50000000000006, 1.191991015469452e-154, 1.8564160152113653e-154},
        {"sec", 1.0, -354.5, 1.1919910154695195e-154, -1.8564160152114706e-154},
        {"sec", 1.0, -354.50000000000006, 1.191991015469452e-154, -1.8564160152113653e-154},
        {"csc", 1.0, 354.5, 1.8564160152114706e-154, -1.1919910154695195e-154},
        {"csc", 1.0, 354.50000000000006, 1.8564160152113653e-154, -1.191991015469452e-154},
        {"csc", 1.0, -354.5, 1.8564160152114706e-154, 1.1919910154695195e-154},
        {"csc", 1.0, -354.50000000000006, 1.8564160152113653e-154, 1.191991015469452e-154},
        {"cot", 1.0, 354.5, 2.2128312111058e-308, -0.9999999999999999},
        {"cot", 1.0, 354.50000000000006, 2.2128312111055487e-308, -1.0},
        {"cot", 1.0, -354.5, 2.2128312111058e-308, 0.9999999999999999},
        {"cot", 1.0, -354.50000000000006, 2.2128312111055487e-308, 1.0},
        // |y| = 706 still computes; the next double is exactly 0.
        {"sec", 1.0, 706.0, 2.6409646795839554e-307, 4.1130587925248105e-307},
        {"sec", 1.0, 706.0000000000001, 0.0, 0.0},
        {"csc", 1.0, 706.0, 4.1130587925248105e-307, -2.6409646795839554e-307},
        {"csc", 1.0, 706.0000000000001, 0.0, 0.0},
        // Both parts below 1.5e-154 (the largest double below it is 1.4999999999999998e-154).
        {"csc", 1.4999999999999998e-154, 1.4999999999999998e-154, 3.3333333333333333e+153, -3.3333333333333333e+153},
        {"csc", 1.5e-154, 1.4999999999999998e-154, 3.3333333333333333e+153, -3.3333333333333326e+153},
        {"csc", 1.4999999999999998e-154, 1.5e-154, 3.3333333333333326e+153, -3.3333333333333333e+153},
        {"csc", -1.4999999999999998e-154, 7.499999999999999e-155, -5.333333333333333e+153, -2.6666666666666667e+153},
        {"csc", 7.499999999999999e-155, -1.5e-154, 2.666666666666666e+153, 5.333333333333333e+153},
        {"cot", 1.4999999999999998e-154, 1.4999999999999998e-154, 3.3333333333333333e+153, -3.3333333333333333e+153},
        {"cot", 1.5e-154, 1.4999999999999998e-154, 3.3333333333333333e+153, -3.3333333333333326e+153},
        {"cot", 1.4999999999999998e-154, 1.5e-154, 3.3333333333333326e+153, -3.3333333333333333e+153},
        {"cot", -1.4999999999999998e-154, 7.499999999999999e-155, -5.333333333333333e+153, -2.6666666666666667e+153},
        {"cot", 7.499999999999999e-155, -1.5e-154, 2.666666666666666e+153, 5.333333333333333e+153},
        // |y| at the largest double whose cosh is finite, and the next double.
        {"sin", 1e-300, 710.4758600739439, 179769313.48621744, 1.7976931348621744e+308},
        {"sin", 1e-300, 710.475860073944, 179769313.48623788, kInf},
        {"sin", 2.0, 710.4758600739439, 1.6346377417523683e+308, -7.481043111554093e+307},
        {"sin", 2.0, 710.475860073944, 1.6346377417525543e+308, -7.481043111554944e+307},
        {"sin", 1e-300, -710.4758600739439, 179769313.48621744, -1.7976931348621744e+308},
        {"sin", 1e-300, -710.475860073944, 179769313.48623788, -kInf},
        {"cos", 1e-300, 710.4758600739439, 1.7976931348621744e+308, -179769313.48621744},
        {"cos", 1e-300, 710.475860073944, kInf, -179769313.48623788},
        {"cos", 2.0, -710.4758600739439, -7.481043111554093e+307, 1.6346377417523683e+308},
        {"cos", 2.0, -710.475860073944, -7.481043111554944e+307, 1.6346377417525543e+308},
    };
    expect_cases(cases);
}

TEST(CircularAccuracy, OverflowUnderflowAndCancellationInsideTheFormulas) {
    // Each value was checked against mpmath to lie within 3 ulps of every component
    // (the true infinities are infinities). Rows marked "as before" are on the unchanged
    // side of a switch and give the doubles the plain steps give.
    static const Case cases[] = {
        // |y| beyond 1419.565..., where even e^(|y|/2) overflows: the exponent in quarters.
        {"sin", 5e-324, 1440.0, 5.981479269486132e+301, kInf},
        {"sin", -5e-324, -1440.0, -5.981479269486132e+301, -kInf},
        {"cos", 5e-324, 1440.0, kInf, -5.981479269486132e+301},
        {"cos", 1e-320, -1419.5, kInf, 1.5134993230857472e+296},
        {"sin", 1e-320, 1419.565425786768, 1.6158323145992326e+296, kInf},  // as before
        {"sin", 1e-320, 1419.5654257867682, 1.6158323145996003e+296, kInf},
        // tan beyond |y| = 25: the real part 2 sin 2x e^(-2|y|) instead of 0.
        {"tan", 1.0, 25.0, 3.507614547488031e-22, 1.0},  // as before
        {"tan", 1.0, 25.000000000000004, 3.5076145474880056e-22, 1.0},
        {"tan", -2.0, -40.0, 2.731832067962775e-35, -1.0},
        {"tan", 1.0, 379.99999999999994, 0.0, 1.0},  // below the smallest subnormal
        {"tan", 1e-300, 30.0, 0.0, 1.0},
        // sinc off the axes below |z|^2 = 2: the series, whose imaginary part has the
        // right sign and digits where sin z / z cancels.
        {"sinc", 4.936737560179806e-09, 1.1592338187630372e-08, 1.0, -1.907611044706052e-17},
        {"sinc", 0.0002, 0.0001, 0.999999995, -6.666666646666667e-09},
        {"sinc", -0.0002, 0.0001, 0.999999995, 6.666666646666667e-09},
        {"sinc", 1e-12, 2e-12, 1.0, -6.666666666666666e-25},
        {"sinc", 0.6500883170511677, 0.7598586579315791, 1.0177740326424054, -0.16702800949939875},
        {"sinc", 1.0, 0.9999999999999999, 0.9667107481003567, -0.3317468333156205},
        {"sinc", 1.0, 1.0, 0.9667107481003567, -0.3317468333156206},  // as before
        // Within 1e-12 in both parts the value stays 1 (documented: a part below
        // 3.4e-25 would turn a real-valued vector complex).
        {"sinc", 1e-12, 1e-12, 1.0, 0.0},
        // sinc for |y| beyond the overflow of sin z, up to 720: finite where the value is.
        {"sinc", 0.0, 712.0, 1.1592073491493217e+306, -0.0},  // the sign of the written division
        {"sinc", 3.0, 716.0, -6.226884903571992e+307, -9.142572681729298e+306},
        {"sinc", -3.0, -716.0, -6.226884903571992e+307, -9.142572681729298e+306},
        {"sinc", 0.5, 716.5, 9.103395291222904e+307, -4.964962038111175e+307},
        {"sinc", 1.0, 720.0, kInf, -kInf},
        {"sinc", 1.0, 710.4758600739439, 1.3701027972497314e+305, -2.1272172563615663e+305},  // as before
        {"sinc", 1.0, 710.475860073944, 1.3701027972498872e+305, -2.127217256361808e+305},
        // A tiny real part beside a large imaginary one: the division's ratio x/y is
        // subnormal (the imaginary part had 4e6 and 9e12 ulps of error).
        {"sinc", 1e-315, 300.0, 3.2373773254020933e+127, -3.226586062751775e-188},
        {"sinc", 5e-324, -716.0, 6.293699812721397e+307, 3.1051579844032647e-16},
    };
    expect_cases(cases);

    // A complex vector element goes through the same kernel as a scalar.
    Dense v = dense_of(Tov::Core::sinc(ccol({0.0002, 3.0}, {0.0001, 716.0})));
    ASSERT_TRUE(v.im);
    EXPECT_SAME(v.re[0], 0.999999995);
    EXPECT_SAME((*v.im)[0], -6.666666646666667e-09);
    EXPECT_SAME(v.re[1], -6.226884903571992e+307);
    EXPECT_SAME((*v.im)[1], -9.142572681729298e+306);
}

TEST(CircularErrors, MessagesAndArguments) {
    const ErrorCase cases[] = {
        // Real part beyond 1e12, in scalars and in the real-vector paths that check it.
        {"sin", num(1.0000001e12), "significance lost", NoArg},
        {"sin", col({1.0, 1.0000001e12}), "significance lost", NoArg},
        {"cos", num(-2e12, 1.0), "significance lost", NoArg},
        {"cos", col({-2e12}), "significance lost", NoArg},
        {"tan", num(2e12), "significance lost", NoArg},
        {"tan", num(-2e12, 3.0), "significance lost", NoArg},
        {"tan", num(1e13, 26.0), "significance lost", NoArg},  // checked before the +-i saturation
        {"cot", num(2e12), "significance lost", NoArg},
        {"cot", num(2e12, 1.0), "significance lost", NoArg},
        {"sec", num(2e12), "significance lost", NoArg},
        {"sec", col({2e12}), "significance lost", NoArg},
        {"csc", num(2e12, 1.0), "significance lost", NoArg},
        {"csc", col({-2e12}), "significance lost", NoArg},
        {"sinc", num(2e12), "significance lost", NoArg},
        {"sinc", col({2e12}), "significance lost", NoArg},
        {"sin", num(kInf), "significance lost", NoArg},
        {"sin", ccol({1.0, kInf}, {1.0, 0.0}), "significance lost", NoArg},
        // Poles.
        {"cot", num(0.0), "singularity", NoArg},
        {"cot", num(-0.0, 0.0), "singularity", NoArg},
        {"cot", col({1.0, 0.0}), "singularity", NoArg},
        {"csc", num(0.0), "singularity", NoArg},
        {"csc", num(-0.0, -0.0), "singularity", NoArg},
        {"csc", col({0.0}), "singularity", NoArg},
        // Kinds and shapes.
        {"sin", object(), "must be a scalar or a vector", 1},
        {"sinc", object::string(u"1"), "must be a scalar or a vector", 1},
        {"csc", object::range(1, 2), "must be a scalar or a vector", 1},
        {"cos", mat(2, 2, {1, 2, 3, 4}), "must be vector", 1},
        {"tan", nested(2, 1), "may not be nested", 1},
    };
    expect_errors(cases);
}

TEST(CircularVectors, RealElementPathsDifferFromTheScalarKernels) {
    // tan and cot of a real vector check neither significance nor poles of tan.
    Dense t = dense_of(Tov::Core::tan(col({2e12, 0.5})));
    EXPECT_FALSE(t.im);
    EXPECT_SAME(t.re[0], -3.827621974984473);  // the IEEE tangent of 2e12
    EXPECT_SAME(t.re[1], 0.5463024898437905);

    // Above 2^30 the real cotangent is 1 / tan x.
    Dense c = dense_of(Tov::Core::cot(col({2e12, -2e12, 0.5})));
    EXPECT_FALSE(c.im);
    EXPECT_SAME(c.re[0], -0.2612588198457233);
    EXPECT_SAME(c.re[1], 0.2612588198457233);
    EXPECT_SAME(c.re[2], 1.830487721712452);

    // sec goes through the complex kernel with y = 0; csc and sinc through their own.
    Dense s = dense_of(Tov::Core::sec(col({0.5, -2.0})));
    EXPECT_FALSE(s.im);
    EXPECT_SAME(s.re[0], 1.139493927324549);
    EXPECT_SAME(s.re[1], -2.402997961722381);
    Dense k = dense_of(Tov::Core::csc(col({0.5, -2.0})));
    EXPECT_SAME(k.re[0], 2.085829642933488);
    EXPECT_SAME(k.re[1], -1.0997501702946164);
    Dense n = dense_of(Tov::Core::sinc(col({0.0, -9.99e-13, 2.0, kNaN})));
    EXPECT_SAME(n.re[0], 1.0);
    EXPECT_SAME(n.re[1], 1.0);
    EXPECT_SAME(n.re[2], 0.45464871341284085);
    EXPECT_SAME(n.re[3], kNaN);

    // A complex vector whose answers are all real comes back real: cos(iy) = cosh y.
    Dense ci = dense_of(Tov::Core::cos(ccol({0.0, 0.0}, {0.75, -3.0})));
    EXPECT_FALSE(ci.im);
    EXPECT_SAME(ci.re[0], 1.2946832846768448);
    EXPECT_SAME(ci.re[1], 10.067661995777765);

    // A complex vector element goes through the same kernel as a scalar.
    Dense sv = dense_of(Tov::Core::tan(ccol({1.0, 4.71238898038469}, {30.0, 1.5e-14})));
    ASSERT_TRUE(sv.im);
    EXPECT_SAME(sv.re[0], 1.592454540898267e-26);
    EXPECT_SAME((*sv.im)[0], 1.0);
    EXPECT_SAME(sv.re[1], 816308772724.8121);
    EXPECT_SAME((*sv.im)[1], 66656669767410.33);
}

TEST(RealCot, OctantReductionAgainstIndependentValues) {
    // True cotangents (multi-precision), one or more per octant of x / (pi/4).
    struct Ref {
        double x, cot;
    } refs[] = {
        {0.3, 3.2327281437658275},     // octant 0
        {0.9, 0.7935511478423171},     // 1
        {1.7, -0.12992746433821378},   // 2
        {2.5, -1.3386481283041514},    // 3
        {3.0, -7.015252551434534},     // 3
        {3.9, 1.0554929091908944},     // 4
        {4.6, 0.11286458921834393},    // 5
        {5.2, -0.5303233938118341},    // 6
        {6.0, -3.436353004180128},     // 7
        {7.3, 0.6185969708033943},     // 1 of the next turn
        {10.0, 1.54235104535692},      // 4
        {100.0, -1.7029569194264693},  // 7
        {10000.5, 0.9508563926330107},
        {123456.789, -0.05174165530962029},
        {10000000.3, -7.41522112738365},
        {0.7853981633974483, 1.0},            // pi/4 (the double just below it)
        {1073741824.0, -1.2743778716848086},  // 2^30: still reduced
    };
    for (const Ref& r : refs) {
        const double got = Tov::zucot(r.x);
        EXPECT_LE(ulps(got, r.cot), 2.0) << "cot(" << r.x << ") = " << got << ", true " << r.cot;
        // Odd: the sign is taken off before the reduction and put back after it.
        EXPECT_SAME(Tov::zucot(-r.x), -got) << r.x;
        Kra::num_val c;
        Tov::zucot(c, Kra::num_val(-r.x, 0.0));  // y = 0 takes the real overload
        EXPECT_SAME(c.rp, -got);
        EXPECT_SAME(c.ip, 0.0);
    }
    // Oddness over a sweep of arguments, small to the 2^30 switch and beyond it.
    for (double x = 1e-9; x < 4e9; x *= 1.37) EXPECT_SAME(Tov::zucot(-x), -Tov::zucot(x)) << x;

    // 2^30 itself is still reduced (1 / tan x would give -1.2743778716848086);
    // above 2^30 the real cotangent is 1 / tan x.
    EXPECT_SAME(Tov::zucot(1073741824.0), -1.2743778716848089);
    const double above = std::nextafter(1073741824.0, 2e9);
    EXPECT_SAME(Tov::zucot(above), -1.2743784973046393);
    EXPECT_SAME(Tov::zucot(2e12), -0.2612588198457233);

    // Non-finite arguments: NaN takes octant 0 and stays NaN; +-inf is 1 / tan(inf).
    EXPECT_SAME(Tov::zucot(kNaN), kNaN);
    EXPECT_SAME(Tov::zucot(kInf), kNaN);
    EXPECT_SAME(Tov::zucot(-kInf), kNaN);
    EXPECT_RAISES(Tov::zucot(-0.0), "singularity", NoArg);
}

TEST(ComplexCot, NearPoleSeries) {
    // x - 0 * pi = y exactly: every even term of the series is 0, and only an odd
    // term may end it. Stopping at the first unchanged sum would give 2.43386... here.
    Kra::num_val r = scalar_of(Tov::Core::cot(num(0.2, 0.2)));
    EXPECT_SAME(r.rp, 2.433691576037943);
    EXPECT_SAME(r.ip, -2.567019491732089);
    // True value 2.4336915760379430 - 2.5670194917320892i.
    EXPECT_LE(ulps(r.ip, -2.5670194917320892), 1.0);

    // Near multiples of pi, including ones whose index does not fit 32 bits
    // (2^31 pi and 3e9 pi, rounded to doubles): true values to a few ulps.
    struct Near {
        double x, y, wr, wi;
    } near[] = {
        {9.42477796076938, 0.001, -3.673939172795505e-10, -1000.0003333333111},
        {9.42477796076938, 1e-09, -367.3940397441563, -999999999.9998649},
        {3141.5926535897934, 1e-09, 133330.7025886706, -999999982.2229234},
        {6746518852.261009, 0.001, -0.26299079172127615, -1000.0002641691036},
        {6746518852.261009, 1e-09, -3802357.9944683933, -14458.135355776667},
        {9424777960.76938, 0.001, 0.8540691699839441, -999.9996038981456},
        {9424777960.76938, 1e-09, 1170862.5032451411, -1370.92088093054},
        {-9424777960.76938, -1e-09, -1170862.5032451411, 1370.92088093054},
    };
    for (const Near& c : near) {
        Kra::num_val z = scalar_of(Tov::Core::cot(num(c.x, c.y)));
        EXPECT_LE(ulps(z.rp, c.wr), 4.0) << c.x << " " << c.y << ": " << z.rp;
        EXPECT_LE(ulps(z.ip, c.wi), 4.0) << c.x << " " << c.y << ": " << z.ip;
    }
    // Up to the significance limit the series ends with a finite value.
    for (double x : {6.7465e9, 7e9, 123456789012.0, 999999999999.0, -1e12}) {
        Kra::num_val z = scalar_of(Tov::Core::cot(num(x, 1e-6)));
        EXPECT_TRUE(std::isfinite(z.rp) && std::isfinite(z.ip)) << x;
    }
}

TEST(Circular, NonFiniteArgumentsEndEveryCall) {
    // Each call ends with a value or with one of the library's own messages.
    expect_nonfinite_calls_end({"sin", "cos", "tan", "cot", "sec", "csc", "sinc"});
}
