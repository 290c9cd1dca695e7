// Error functions, normal distribution and factorial: the real and complex kernels
// against exact values and a high-precision reference, the region choice of the
// complex kernel, the entries on scalars and vectors, and every error.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/constants.h"
#include "engine/errors.h"
#include "kernels/arith.h"
#include "kernels/erf.h"
#include "kernels/explog.h"
#include "support.h"
#include "tov/catalogue.h"

using namespace tovtest;
using Tov::Core;

namespace {

constexpr double kEps = 2.220446049250313e-16;

Kra::num_val cerf(double x, double y) {
    Kra::num_val r;
    Tov::zuerf(r, Kra::num_val(x, y));
    return r;
}
// erfc as the entry gives it (unit added back), with the unit on the side.
Kra::num_val cerfc(double x, double y, double* unit = nullptr) {
    Kra::num_val r;
    double u = -1.0;
    Tov::zuerfc(r, &u, Kra::num_val(x, y));
    if (unit) *unit = u;
    r.rp = r.rp + u;
    return r;
}

// Error of a double against a reference carried in long double, in ulps of scale, and
// in ulps of the reference itself (subnormal references in ulps of the smallest
// subnormal).
double ulps_in(double got, long double exact, double scale) {
    const double a = std::fabs(scale);
    const double ulp = std::nextafter(a, kInf) - a;
    return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}
double ulps_off(double got, long double exact) { return ulps_in(got, exact, static_cast<double>(exact)); }

}  // namespace

// ---- real kernels ----

TEST(RealErrorFunctions, ExactValues) {
    // erf(0) comes out as -0 (0 is not above 0); erfc(0) as 1.
    EXPECT_SAME(Tov::zuerf(0.0), -0.0);
    EXPECT_SAME(Tov::zuerf(-0.0), -0.0);
    EXPECT_SAME(Tov::zuerfc(0.0), 1.0);
    struct Case {
        double x, value;
        double (*f)(double);
    } cases[] = {
        {1.0, 0.8427007929497149, Tov::zuerf},    // polynomial
        {2.0, 0.9953222650189527, Tov::zuerf},    // continued fraction
        {-1.0, -0.8427007929497149, Tov::zuerf},  // odd
        {6.0, 1.0, Tov::zuerf},
        {kInf, 1.0, Tov::zuerf},
        {-kInf, -1.0, Tov::zuerf},
        {1e300, 1.0, Tov::zuerf},
        {1.0, 0.15729920705028513, Tov::zuerfc},
        {3.0, 2.2090496998585445e-05, Tov::zuerfc},
        {-1.0, 1.8427007929497148, Tov::zuerfc},  // 2 - erfc(1)
        {kInf, 0.0, Tov::zuerfc},
        {-kInf, 2.0, Tov::zuerfc},
        {-1e300, 2.0, Tov::zuerfc},
    };
    for (const Case& c : cases) EXPECT_SAME(c.f(c.x), c.value) << "x = " << c.x;
    // Deep in the tail the value is subnormal, with no error.
    const double tail = Tov::zuerfc(27.0);
    EXPECT_GT(tail, 5.1e-319);
    EXPECT_LT(tail, 5.3e-319);
}

TEST(RealErrorFunctions, NaNReturnsNaN) {
    // The series would never settle on a NaN sum; the NaN comes back instead.
    EXPECT_TRUE(std::isnan(Tov::zuerf(kNaN)));
    EXPECT_TRUE(std::isnan(Tov::zuerfc(kNaN)));
    EXPECT_TRUE(std::isnan(Tov::cnorm_real(kNaN)));
}

// High-precision values (40 digits, rounded to 20). The error allowed grows with t^2:
// the rounding of t^2 is magnified by e^(-t^2), and 1 - (series) below t = 1.5
// cancels a few bits of erfc.
TEST(RealErrorFunctions, AgreeWithHighPrecisionValues) {
    struct Ref {
        double x, erf, erfc;
    } refs[] = {
        {1e-300, 1.1283791670955126022e-300, 1.0},
        {1e-10, 1.128379167095512615e-10, 0.99999999988716208329},
        {0.3, 0.32862675945912741619, 0.67137324054087258381},
        {1.0, 0.84270079294971486934, 0.15729920705028513066},
        {1.4999999999999998, 0.96610514647531070066, 0.033894853524689299341},
        {1.5, 0.96610514647531072707, 0.033894853524689272933},
        {1.5000000000000002, 0.96610514647531075347, 0.033894853524689246525},
        {1.5000001, 0.96610515836833787242, 0.03389484163166212758},
        {2.5, 0.99959304798255504106, 0.00040695201744495893956},
        {4.0, 0.99999998458274209972, 1.5417257900280018852e-8},
        {5.9, 0.9999999999999999281, 7.1904097835504777249e-17},
        {-0.7, -0.67780119383741844228, 1.6778011938374184423},
        {-1.5, -0.96610514647531072707, 1.9661051464753107271},
        {-2.0, -0.99532226501895273416, 1.9953222650189527342},
        {-4.5, -0.99999999980338395585, 1.9999999998033839558},
        {10.0, 1.0, 2.088487583762544757e-45},
        {26.0, 1.0, 5.6631924088561428465e-296},
    };
    auto close = [](double got, double want, double t) {
        return std::fabs(got - want) <= 32 * kEps * (1 + t * t) * std::fabs(want);
    };
    for (const Ref& r : refs) {
        const double t = std::fabs(r.x);
        EXPECT_TRUE(close(Tov::zuerf(r.x), r.erf, t)) << "erf(" << r.x << ") = " << Tov::zuerf(r.x);
        EXPECT_TRUE(close(Tov::zuerfc(r.x), r.erfc, t)) << "erfc(" << r.x << ") = " << Tov::zuerfc(r.x);
    }
    // Both sides of the switch at 1.5 give erf to about 15 digits.
    EXPECT_NEAR(Tov::zuerf(1.5), Tov::zuerf(std::nextafter(1.5, 2.0)), 1e-15);
}

// ---- cnorm ----

TEST(Cnorm, ExactValues) {
    struct Case {
        double x, value;
    } cases[] = {
        {0.0, 0.5},
        {1.0, 0.8413447460685429},
        {-10.0, 7.619853024160525e-24},  // the lower tail without cancellation
        {-3.0, 0.0013498980316300944},
        {kInf, 1.0},
        {-kInf, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_SAME(Tov::cnorm_real(c.x), c.value) << "x = " << c.x;
        EXPECT_SAME(scalar_of(Core::cnorm(num(c.x))).rp, c.value) << "x = " << c.x;
    }
    EXPECT_NEAR(Tov::cnorm_real(-1.96), 0.0249978951482204, 1e-16);
}

TEST(Cnorm, LowerTailAgreesWithHighPrecisionValues) {
    struct Ref {
        double x, value;
    } refs[] = {
        {-38.0, 2.8854283600687843084e-316}, {-20.0, 2.7536241186062336951e-89}, {-10.0, 7.619853024160526066e-24},
        {-5.0, 2.8665157187919391167e-7},    {-3.0, 0.0013498980316300945267},   {-2.2, 0.013903447513498604313},
        {-2.1, 0.017864420562816552877},     {-1.96, 0.024997895148220436213},   {-1.0, 0.15865525393145705141},
        {-1e-05, 0.49999601057719605216},    {0.5, 0.69146246127401310364},      {1.0, 0.84134474606854294859},
        {2.12, 0.98299697735236720209},      {3.0, 0.99865010196836990547},      {8.0, 0.9999999999999993779},

    };
    for (const Ref& r : refs) {
        const double t = r.x * Tov::ROOT_HALF;
        const double got = Tov::cnorm_real(r.x);
        EXPECT_LE(std::fabs(got - r.value), 32 * kEps * (1 + t * t) * r.value) << "cnorm(" << r.x << ") = " << got;
    }
}

// The polynomial zone |x| <= 1.5 (on both sides of its split at 1/2, of the pieces at
// 0.625 and 1, and of the switch to the continued fraction at 1.5) and the far tail of
// erfc, against 25-digit values: within about an ulp below 1.5, and in the tail within
// 3 ulps although the relative condition of erfc there is 2x^2 (1,300 at 25.84).
TEST(RealErrorFunctions, WithinAnUlpOrTwo) {
    struct Ref {
        double x;
        long double erf, erfc;
    } refs[] = {
        {5e-324, 5.574933819448522712675509e-324L, 1.0L},
        {1e-300, 1.128379167095512602172316e-300L, 1.0L},
        {1e-08, 1.128379167095512559892102e-8L, 0.9999999887162083290448744L},
        {0.25, 0.2763263901682369329850683L, 0.7236736098317630670149317L},
        {0.49999999999999994, 0.520499877813046488900514L, 0.479500122186953511099486L},
        {0.5, 0.5204998778130465376827467L, 0.4795001221869534623172533L},
        {0.5000000000000001, 0.5204998778130466352472119L, 0.4795001221869533647527881L},
        {0.5625, 0.5736744566155919539905535L, 0.4263255433844080460094465L},
        {0.6249999999999999, 0.6232408821884178876831641L, 0.3767591178115821123168359L},
        {0.625, 0.6232408821884179724486405L, 0.3767591178115820275513595L},
        {0.75, 0.7111556336535151315989378L, 0.2888443663464848684010622L},
        {0.8, 0.7421009647076605125897874L, 0.2578990352923394874102126L},
        {0.9999999999999999, 0.8427007929497148232550305L, 0.1572992070502851767449695L},
        {1.0, 0.8427007929497148693412206L, 0.1572992070502851306587794L},
        {1.0000000000000002, 0.8427007929497149615136009L, 0.1572992070502850384863991L},
        {1.026372213182541, 0.8533619622570004469295417L, 0.1466380377429995530704583L},
        {1.25, 0.9229001282564582301365235L, 0.07709987174354176986347652L},
        {1.3534105071355547, 0.9443813129541936338195578L, 0.05561868704580636618044215L},
        {1.4259814341883403, 0.9562671429758341087685692L, 0.04373285702416589123143076L},
        {1.4375, 0.9579406060564600637129543L, 0.04205939394353993628704567L},
        {1.4999999999999998, 0.9661051464753107006591472L, 0.03389485352468929934085282L},
        {1.5, 0.9661051464753107270669763L, 0.03389485352468927293302374L},
        {1.5000000000000002, 0.9661051464753107534748053L, 0.03389485352468924652519465L},
        {1.75, 0.9866716712191824437722111L, 0.0133283287808175562277889L},
        {2.0, 0.9953222650189527341620693L, 0.004677734981047265837930744L},
        {3.0, 0.9999779095030014145586272L, 0.00002209049699858544137277613L},
        {5.0, 0.999999999998462540205572L, 1.537459794428034850188343e-12L},
        {10.0, 1.0L, 2.088487583762544757000786e-45L},
        {25.84, 1.0L, 2.280081290661178868936481e-292L},
        {26.5, 1.0L, 2.210907664263734275929239e-307L},
    };
    for (const Ref& r : refs) {
        const double budget = r.x <= 1.5 ? 1.5 : 3.0;
        EXPECT_LE(ulps_off(Tov::zuerf(r.x), r.erf), budget) << "erf(" << r.x << ")";
        EXPECT_LE(ulps_off(Tov::zuerfc(r.x), r.erfc), budget) << "erfc(" << r.x << ")";
        // Odd erf, bit for bit; erfc(-x) = 2 - erfc(x) = 1 + erf(x), which keeps no error
        // of the small erfc(x).
        EXPECT_SAME(Tov::zuerf(-r.x), -Tov::zuerf(r.x)) << "x = " << r.x;
        EXPECT_LE(ulps_off(Tov::zuerfc(-r.x), 2.0L - r.erfc), 1.0) << "erfc(" << -r.x << ")";
        EXPECT_GT(Tov::zuerfc(r.x), 0.0) << "x = " << r.x;
    }
}

// The lower tail without cancellation, on both sides of the polynomial's ends (x/sqrt 2
// = -1/2 and -1.5); the rounding of x/sqrt 2 is carried into the polynomial, so the
// values are within 2 ulps there although the relative condition reaches 4.5.
TEST(Cnorm, WithinAFewUlps) {
    struct Ref {
        double x;
        long double value;
    } refs[] = {
        {-38.0, 2.88542836006878430835097e-316L},
        {-20.0, 2.753624118606233695075623e-89L},
        {-10.0, 7.619853024160526065973343e-24L},
        {-5.0, 0.0000002866515718791939116737523L},
        {-3.0, 0.001349898031630094526651815L},
        {-2.2, 0.01390344751349860431320031L},
        {-2.121320343559643, 0.01694742676234462570083786L},
        {-2.1213203435596424, 0.01694742676234464437399288L},
        {-2.121320343559642, 0.0169474267623446630471479L},
        {-1.864414622719539, 0.03113175048499464872150596L},
        {-1.5, 0.06680720126885806600449404L},
        {-1.4142135623730951, 0.07864960352514255114141256L},
        {-1.0, 0.1586552539314570514147675L},
        {-0.7071067811865477, 0.2397500610934766816464053L},
        {-0.7071067811865476, 0.2397500610934767161406528L},
        {-0.7071067811865475, 0.2397500610934767506349003L},
        {-0.3, 0.3820885778110473669277264L},
        {-1e-300, 0.5L},
        {0.0, 0.5L},
        {0.5, 0.6914624612740131036377046L},
        {1.0, 0.8413447460685429485852325L},
        {2.0, 0.9772498680518207927997174L},
        {3.0, 0.9986501019683699054733482L},
        {8.0, 0.9999999999999993779039426L},
    };
    for (const Ref& r : refs) {
        const double budget = r.x >= -2.1213203435596424 ? 2.0 : 4.0;
        EXPECT_LE(ulps_off(Tov::cnorm_real(r.x), r.value), budget) << "cnorm(" << r.x << ")";
        EXPECT_GT(Tov::cnorm_real(r.x), 0.0) << "x = " << r.x;
    }
}

TEST(Cnorm, ComplexArgumentMustBeReal) {
    EXPECT_RAISES(Core::cnorm(num(1, 1)), "must be real", 1);
    EXPECT_RAISES(Core::cnorm(num(0, kNaN)), "must be real", 1);  // a NaN part is nonzero
    EXPECT_RAISES(Core::cnorm(ccol({0, 1, 2}, {0, 0, 1e-300})), "must be real", 1);
    // A complex vector whose imaginary parts are all 0 is computed as real.
    Dense d = dense_of(Core::cnorm(ccol({0, -10}, {0, -0.0})));
    EXPECT_FALSE(d.im.has_value());
    EXPECT_SAME(d.re[0], 0.5);
    EXPECT_SAME(d.re[1], 7.619853024160525e-24);
}

// ---- complex kernels ----

// erf and erfc at points of every region and on both sides of each border, against
// values computed once to 40 digits (rounded to 20). unit is the whole number the
// region gives: 0 for the continued fraction and for the Taylor polynomials (1/2 <=
// Re z <= 1.5, |Im z| <= 1.2), 1 for either series, 2 - that after the reflection. The
// error allowed in each part is measured against the modulus and grows
// with |z|^2: the phase of e^(-z^2) carries the rounding of z^2.
TEST(ComplexErrorFunctions, AgreeWithHighPrecisionValuesInEveryRegion) {
    struct Ref {
        double x, y, unit, erf_re, erf_im, erfc_re, erfc_im;
    } refs[] = {
        // Region A: continued fraction (Re z > 0.1, |z|^2 > 1.5, outside the slow band)
        {2, 1, 0, 1.0036063427256517509, -0.011259006028815025076, -0.0036063427256517509129, 0.011259006028815025076},
        {1.2, 3, 0, 166.20137436963781121, 304.76242468621369864, -165.20137436963781121, -304.76242468621369864},
        {3, 3, 0, 0.86782649757545114215, -0.012152181790312256514, 0.13217350242454885785, 0.012152181790312256514},
        {0.2, 6.5, 0, 102180988118261478.62, -158324902865286195.09, -102180988118261477.62, 158324902865286195.09},
        {1.5, 0.5, 0, 1.0076054862213702522, 0.041697093665554597969, -0.0076054862213702521822,
         -0.041697093665554597969},
        {5, 5, 0, 0.93037960374309511585, 0.038936190895121378954, 0.069620396256904884146, -0.038936190895121378954},
        {10, 0.5, 0, 1.0, -2.1746984326822918661e-45, -2.1725791006372490245e-45, 1.5664741417015799232e-45},
        {0.5, 10, 0, -5.9398727494098785463e+41, -1.0260784858252675793e+42, 5.9398727494098785463e+41,
         1.0260784858252675793e+42},
        {25, 1, 0, 1.0, -3.1777236830221873667e-47, 2.1973160562850434939e-273, 5.042235635542422656e-274},
        {0.11, 9, 0, 8.6564334709525757291e+33, -3.6275411755509105248e+33, -8.6564334709525757291e+33,
         3.6275411755509105248e+33},
        {1.6, 0.001, 0, 0.97634852291108851632, 0.000087228938839367094855, 0.023651477088911483676,
         -0.000087228938839367094855},
        // Region B: power series (near the origin, and the slow band of the continued fraction)
        {0.5, 0.5, 0, 0.64261291485482052832, 0.45788139443519221584, 0.35738708514517947168, -0.45788139443519221584},
        {0.05, 1, 1, 0.15297982910609625017, 1.6427735818590881321, 0.84702017089390374983, -1.6427735818590881321},
        {1, 1, 0, 1.3161512816979476449, 0.19045346923783468628, -0.31615128169794764488, -0.19045346923783468628},
        {0.5, 2, 1, 13.839985667741278683, -1.0429925008314202586, -12.839985667741278683, 1.0429925008314202586},
        {0.13, 1.22, 1, 0.6354581938775050912, 2.4121540627645516278, 0.3645418061224949088, -2.4121540627645516278},
        {0.05, 5.9, 1, 69723028450685.182995, 106127456282437.79687, -69723028450684.182995, -106127456282437.79687},
        {1.1, 0.1, 0, 0.88390990923958731741, 0.033488056460147020203, 0.11609009076041268259,
         -0.033488056460147020203},
        {0.001, 0.001, 1, 0.0011283799193478393092, 0.0011283784148422831823, 0.99887162008065216069,
         -0.0011283784148422831823},
        {1e-20, 2e-20, 1, 1.128379167095512512e-20, 2.256758334191025024e-20, 0.99999999999999999999,
         -2.256758334191025024e-20},
        {0, 1, 1, 0.0, 1.650425758797542876, 1.0, -1.650425758797542876},
        {0, 5.5, 1, 0.0, 1432099172039.8328215, 1.0, -1432099172039.8328215},
        {0.3, 1e-10, 1, 0.32862675945912741619, 1.0312609096189630947e-10, 0.67137324054087258381,
         -1.0312609096189630947e-10},
        {0.9, 3.9, 0, 123499.58624038715196, 229348.07545921395495, -123498.58624038715196, -229348.07545921395495},
        // Region C: asymptotic series (Re z <= 0.1, |z|^2 > 36)
        {0, 7, 1, 0.0, 1.5534862534605039939e+20, 1.0, -1.5534862534605039939e+20},
        {0.05, 7, 1, 98958314253848104514.0, 1.1924250665143117736e+20, -98958314253848104513.0,
         -1.1924250665143117736e+20},
        {0.1, 6.5, 1, 186326520300610149.76, 54906374431341338.134, -186326520300610148.76, -54906374431341338.134},
        {0.01, 10, 1, 3.0129344562477771232e+41, 1.4940777511863701269e+42, -3.0129344562477771232e+41,
         -1.4940777511863701269e+42},
        {0.05, 20, 1, 1.3392071483874620735e+172, -6.0884347062722197257e+171, -1.3392071483874620735e+172,
         6.0884347062722197257e+171},
        {0, 25, 1, 0.0, 6.1359862498219512538e+269, 1.0, -6.1359862498219512538e+269},
        {0.1, 6.01, 1, 424579605259513.26077, 172508748277492.99755, -424579605259512.26077, -172508748277492.99755},
        // Across the borders: Re z = 1.1, the line 5 Re z + |Im z| = 7.5, |z|^2 = 1.5, |z|^2 = 36, Re z = 0.1
        {1.1, 1, 0, 1.2650767110795151678, 0.10241870565212790891, -0.26507671107951516783, -0.10241870565212790891},
        {1.1000000001, 1, 0, 1.2650767110256881219, 0.1024187055781790722, -0.26507671102568812194,
         -0.1024187055781790722},
        {0.5, 4.99, 1, -5739801594.9709694984, 1005069174.1021626849, 5739801595.9709694984, -1005069174.1021626849},
        {0.5, 5.01, 0, -6955276025.936992345, 1365062585.5085519221, 6955276026.936992345, -1365062585.5085519221},
        {1.15, 0.5, 0, 0.98355498881684799838, 0.12782433111544355428, 0.016445011183152001618,
         -0.12782433111544355428},
        {1.15, 0.3, 0, 0.92739677529877105019, 0.085606758811346466727, 0.072603224701228949814,
         -0.085606758811346466727},
        {0.05, 5.99, 1, 202918605052729.52156, 302801083077327.15643, -202918605052728.52156, -302801083077327.15643},
        {0.05, 6.0, 1, 228720398376594.47724, 340555144180843.1966, -228720398376593.47724, -340555144180843.1966},
        {0.1, 3, 1, 857.73642788747450969, 1365.1380099649577041, -856.73642788747450969, -1365.1380099649577041},
        {0.1000000001, 3, 1, 857.73642863459907025, 1365.1380094538222915, -856.73642863459907025,
         -1365.1380094538222915},
        {0.1000000001, 6.5, 0, 186326520367348556.45, 54906374190942759.401, -186326520367348555.45,
         -54906374190942759.401},
        {1.0954451150103321, 0.1, 0, 0.88239145289698181127, 0.033826885427594222547, 0.11760854710301818873,
         -0.033826885427594222547},
        {1.224744871391589, 1e-05, 0, 0.91673548336728563681, 2.5177542424538864182e-6, 0.083264516632714363194,
         -2.5177542424538864182e-6},
        // Left half-plane, by the reflection
        {-2, -1, 2, -1.0036063427256517509, 0.011259006028815025076, 2.0036063427256517509, -0.011259006028815025076},
        {-0.5, 0.5, 2, -0.64261291485482052832, 0.45788139443519221584, 1.6426129148548205283, -0.45788139443519221584},
        {-0.05, 7, 1, -98958314253848104514.0, 1.1924250665143117736e+20, 98958314253848104515.0,
         -1.1924250665143117736e+20},
        {-1, -1, 2, -1.3161512816979476449, -0.19045346923783468628, 2.3161512816979476449, 0.19045346923783468628},
        {-3, 2, 2, -0.99896327885681726888, -0.000011546724379290603406, 1.9989632788568172689,
         0.000011546724379290603406},
        {-0.13, -1.22, 1, -0.6354581938775050912, -2.4121540627645516278, 1.6354581938775050912, 2.4121540627645516278},
    };
    for (const Ref& r : refs) {
        const double tol = 16 * kEps * (1 + r.x * r.x + r.y * r.y);
        double unit = -1;
        const Kra::num_val c = cerfc(r.x, r.y, &unit);
        const Kra::num_val e = cerf(r.x, r.y);
        const double me = std::hypot(r.erf_re, r.erf_im), mc = std::hypot(r.erfc_re, r.erfc_im);
        EXPECT_EQ(unit, r.unit) << "z = " << r.x << " + " << r.y << "i";
        EXPECT_LE(std::fabs(e.rp - r.erf_re), tol * me) << "erf(" << r.x << " + " << r.y << "i) = " << e.rp;
        EXPECT_LE(std::fabs(e.ip - r.erf_im), tol * me) << "erf(" << r.x << " + " << r.y << "i) = " << e.ip << "i";
        EXPECT_LE(std::fabs(c.rp - r.erfc_re), tol * mc) << "erfc(" << r.x << " + " << r.y << "i) = " << c.rp;
        EXPECT_LE(std::fabs(c.ip - r.erfc_im), tol * mc) << "erfc(" << r.x << " + " << r.y << "i) = " << c.ip << "i";
    }
}

// From Re z = 1/2 to 1.5 with |Im z| <= 1.2 erfc comes from Taylor polynomials (about
// real centres up to |Im z| = 0.6, about centres + 0.875i above) instead of 1 - erf z,
// which lost up to 7 bits as erfc fell below erf, or the continued fraction, which has
// not converged there. Each part within 4 ulps of itself, on both sides of every border
// of the zone and of the two sets of centres, with the right sign; erf z as 1 - erfc z,
// and the reflection to the left half-plane.
TEST(ComplexErrorFunctions, TaylorZoneWithinAFewUlpsPerPart) {
    struct Ref {
        double x, y;
        long double re, im;
    } refs[] = {
        {1.026372213182541, 0.5517521571720757, 0.01836596947015580568397L, -0.1890144561212211608583L},
        {0.5, 0.3, 0.4384348114757868397783L, -0.2676058649576035825702L},
        {0.49999999999999994, 0.3, 0.4384348114757868907706L, -0.267605864957603598344L},
        {0.5, 0.6, 0.2950786843436952278557L, -0.5593000959708602666753L},
        {0.5, 0.6000000000000001, 0.2950786843436951488949L, -0.5593000959708603820919L},
        {1.0, 0.6, -0.0008025169202687924887473L, -0.2133534488902756312404L},
        {1.0, 0.6000000000000001, -0.0008025169202688540561661L, -0.2133534488902756551765L},
        {1.0, -0.6, -0.0008025169202687924887473L, 0.2133534488902756312404L},
        {1.5, 0.6, -0.0236068672254986039805L, -0.04038269065643202560575L},
        {1.5000000000000002, 0.6, -0.02360686722549859538065L, -0.04038269065643198874453L},
        {1.5, 0.2, 0.02683163725843336188868L, -0.02267134619213743376223L},
        {1.5000000000000002, 0.2, 0.02683163725843333920388L, -0.02267134619213741824272L},
        {0.625, 0.1, 0.3719695583159451492598L, -0.07640534988845803154307L},
        {0.6249999999999999, 0.1, 0.3719695583159452342092L, -0.0764053498884580422174L},
        {1.4375, 1e-300, 0.04205939394353993628705L, -1.428980253759380299205e-301L},
        {0.8289981592743433, -0.1388072546927399, 0.2319318811534188840714L, 0.07858499275400715347551L},
        {1.3534105071355547, 0.001, 0.0556184424896126847524L, -0.000180696102411767199082L},
        {0.9, 0.45, 0.1072924322248930641127L, -0.2150978114125210255404L},
        {1.0, 1.2, -0.539881385125516855223L, -0.02251606480607828280929L},
        {1.0, 1.2000000000000002, -0.5398813851255171179995L, -0.02251606480607799593985L},
        {0.5, 1.2, -0.7372383820048922505426L, -1.29047298183150883387L},
        {0.49999999999999994, 1.0, -0.2048475583142179310559L, -1.024400881608445993307L},
        {1.5, -1.2, -0.06412775186035705090523L, -0.1061574725812652402552L},
        {1.5000000000000002, 1.0, -0.07839920749893337927379L, 0.02796371123865585957861L},
        {1.4, -1.0, -0.1147707282613965823121L, -0.01881514120374691939916L},
        {0.9, 0.9, -0.2333062683348529574708L, -0.3257179647900099831075L},
        {1.105615151618778, 0.7936014880484358, -0.1223799336991882021786L, -0.1617522907645347742701L},
        {1.0386948198789772, 0.6118304884991899, -0.01458602156546831500405L, -0.1945494745540017148001L},
        {1.1087975431002965, 1.1581096020131847, -0.3730956478186951269122L, 0.02780435239586270118689L},
    };
    for (const Ref& r : refs) {
        const std::string at = "z = " + std::to_string(r.x) + " + " + std::to_string(r.y) + "i";
        double unit = 0.0;
        const Kra::num_val w = cerfc(r.x, r.y, &unit);
        const bool inside = r.x >= 0.5 && r.x <= 1.5 && std::fabs(r.y) <= 1.2;
        const long double modulus = std::hypot(r.re, r.im);
        for (int part = 0; part < 2; ++part) {
            const long double exact = part ? r.im : r.re;
            const double got = part ? w.ip : w.rp;
            if (inside) {
                // In ulps of the part where it is not near its zero, and always in ulps of
                // |w|/2: near its zero a part moves hundreds of its ulps with one ulp of z.
                if (std::fabs(exact) >= modulus / 8) {
                    EXPECT_LE(ulps_off(got, exact), 4.0) << "part " << part << ", " << at << ": " << got;
                }
                const double scale = static_cast<double>(std::max(std::fabs(exact), modulus / 2));
                EXPECT_LE(ulps_in(got, exact, scale), 4.0) << "part " << part << ", " << at << ": " << got;
            } else {
                // Beside the zone, the old regions: 4 + 4 kappa ulps of the part, kappa =
                // |z erfc'(z)| / |part| = 2/sqrt(pi) e^(y^2 - x^2) |z| / |part|.
                const double kappa = static_cast<double>(1.1283791670955126L * std::exp(r.y * r.y - r.x * r.x) *
                                                         std::hypot(r.x, r.y) / std::fabs(exact));
                EXPECT_LE(ulps_off(got, exact), 4.0 + 4.0 * kappa) << "part " << part << ", " << at << ": " << got;
            }
            if (std::fabs(exact) > modulus / 8) {
                EXPECT_EQ(std::signbit(got), exact < 0) << "part " << part << ", " << at;
            }
        }
        EXPECT_EQ(unit, inside || r.x > 1.1 ? 0.0 : 1.0) << at;
        // erf z = 1 - erfc z; erfc(-z) = 2 - erfc z.
        const Kra::num_val e = cerf(r.x, r.y);
        EXPECT_LE(std::fabs(e.rp - (1.0 - static_cast<double>(r.re))), 2 * kEps) << at;
        EXPECT_SAME(e.ip, -w.ip);
        const Kra::num_val m = cerfc(-r.x, -r.y, &unit);
        EXPECT_EQ(unit, inside || r.x > 1.1 ? 2.0 : 1.0) << at;
        EXPECT_LE(ulps_off(m.rp, 2.0L - r.re), 2.0) << "Re erfc(-z), " << at;
        EXPECT_SAME(m.ip, -w.ip);
    }
}

TEST(ComplexErrorFunctions, ExactValues) {
    struct Case {
        double x, y;
        bool complementary;
        double re, im;
    } cases[] = {
        // The slow band of the continued fraction goes to the power series.
        {-0.13, -1.22, false, -0.6354581938775055, -2.4121540627645532},
        {0.5, 2.0, true, -12.83998566774128, 1.0429925008314187},
        // The Taylor polynomial about 1.0625 + 0.875i: the doubles nearest the exact parts
        // (the power series gave -0.31615128169794793 - 0.1904534692378348i).
        {1.0, 1.0, true, -0.31615128169794765, -0.19045346923783468},
        // The asymptotic series on the imaginary axis.
        {0.0, 7.0, true, 1.0, -1.553486253460504e20},
    };
    for (const Case& c : cases) {
        const Kra::num_val v = c.complementary ? cerfc(c.x, c.y) : cerf(c.x, c.y);
        EXPECT_SAME(v.rp, c.re) << c.x << " + " << c.y << "i";
        EXPECT_SAME(v.ip, c.im) << c.x << " + " << c.y << "i";
    }
}

TEST(ComplexErrorFunctions, SplitAndReflection) {
    // erf = (1 - unit) - res and erfc = unit + res, from the same split.
    for (auto [x, y] : {std::pair{0.5, 0.5}, {2.0, 1.0}, {0.05, 7.0}, {-1.0, -1.0}, {-3.0, 2.0}}) {
        Kra::num_val res, e;
        double unit = -1;
        Tov::zuerfc(res, &unit, Kra::num_val(x, y));
        Tov::zuerf(e, Kra::num_val(x, y));
        EXPECT_SAME(e.rp, -res.rp + (1.0 - unit)) << x << " + " << y << "i";
        EXPECT_SAME(e.ip, -res.ip) << x << " + " << y << "i";
    }
    // erfc(-z) = 2 - erfc(z): the reflected call negates the rest and takes 2 - unit.
    for (auto [x, y] : {std::pair{2.0, 1.0}, {0.5, 0.5}, {0.05, 7.0}, {3.0, -2.0}}) {
        Kra::num_val p, m;
        double up = -1, um = -1;
        Tov::zuerfc(p, &up, Kra::num_val(x, y));
        Tov::zuerfc(m, &um, Kra::num_val(-x, -y));
        EXPECT_EQ(um, 2.0 - up);
        EXPECT_SAME(m.rp, -p.rp);
        EXPECT_SAME(m.ip, -p.ip);
    }
}

TEST(ComplexErrorFunctions, RealAxisUsesTheRealForms) {
    for (double x : {-3.0, -1.0, -0.0, 0.0, 0.7, 1.5, 2.0, 27.0}) {
        double unit = -1;
        const Kra::num_val c = cerfc(x, 0.0, &unit);
        EXPECT_EQ(unit, 0.0);
        EXPECT_SAME(c.rp, Tov::zuerfc(x));
        EXPECT_SAME(c.ip, 0.0);
        const Kra::num_val e = cerf(x, -0.0);
        EXPECT_SAME(e.rp, Tov::zuerf(x));
        EXPECT_SAME(e.ip, 0.0);
    }
}

// The asymptotic series divides each term by 2z^2 into the term's own record. Done
// again here with every quotient in a record of its own, it gives the same terms and
// the same value.
TEST(ComplexErrorFunctions, AsymptoticTermsDividedInPlaceMatchSeparateRecords) {
    for (auto [x, y] : {std::pair{0.0, 7.0}, {0.05, 7.0}, {0.1, 6.5}, {0.01, 10.0}, {0.05, 20.0}, {0.1, 6.01}}) {
        const Kra::num_val z(x, y);
        Kra::num_val w;
        Tov::zumult(w, z, z);
        const Kra::num_val w2(w.rp * 2.0, w.ip * 2.0);
        const double L = 2.0 * (x * x + y * y);
        Kra::num_val in_place(1.0, 0.0), separate(1.0, 0.0), s(1.0, 0.0);
        int terms = 0;
        for (double n = 1.0, m = -1.0; n < L; n += 2.0, m -= 2.0) {
            in_place.rp = in_place.rp * m;
            in_place.ip = in_place.ip * m;
            Tov::zudiv(in_place, in_place, w2);
            const Kra::num_val scaled(separate.rp * m, separate.ip * m);
            Kra::num_val next;
            Tov::zudiv(next, scaled, w2);
            separate = next;
            ASSERT_TRUE(same(in_place.rp, separate.rp) && same(in_place.ip, separate.ip)) << "term " << terms;
            if (std::fabs(next.rp) <= std::fabs(s.rp) * 1e-16 && std::fabs(next.ip) <= std::fabs(s.ip) * 1e-16) break;
            Tov::zuadd(s, s, next);
            ++terms;
        }
        EXPECT_GT(terms, 3) << x << " + " << y << "i";
        Kra::num_val q, e, expected;
        Tov::zudiv(q, s, Kra::num_val(x * 1.772453850905516, y * 1.772453850905516));
        Tov::zuexp(e, Kra::num_val(-w.rp, -w.ip));
        Tov::zumult(expected, e, q);
        double unit = -1;
        Kra::num_val res;
        Tov::zuerfc(res, &unit, z);
        EXPECT_EQ(unit, 1.0);
        EXPECT_SAME(res.rp, expected.rp) << x << " + " << y << "i";
        EXPECT_SAME(res.ip, expected.ip) << x << " + " << y << "i";
    }
}

TEST(ComplexErrorFunctions, Errors) {
    // e^(-z^2) out of range near the imaginary axis, and a phase beyond 1e12.
    EXPECT_RAISES(Core::erfc(num(0.05, 30)), "overflow", NoArg);
    EXPECT_RAISES(Core::erf(num(0.05, 30)), "overflow", NoArg);
    EXPECT_RAISES(Core::erfc(num(1e7, 1e7)), "significance lost", NoArg);
    EXPECT_RAISES(Core::erf(num(-1e7, 1e7)), "significance lost", NoArg);
    // An infinite imaginary part on the axis makes every asymptotic term NaN: the
    // series stops and e^(-z^2) raises.
    EXPECT_RAISES(Core::erfc(num(0, kInf)), "overflow", NoArg);
    EXPECT_RAISES(Core::erf(num(0.05, -kInf)), "overflow", NoArg);
    EXPECT_RAISES(Core::erfc(num(-0.1, kInf)), "overflow", NoArg);
    // In a vector the first failing element ends the call.
    EXPECT_RAISES(Core::erfc(ccol({1, 0.05, 2}, {1, 30, 1})), "overflow", NoArg);
}

TEST(ComplexErrorFunctions, NaNPartsGiveNaN) {
    for (auto [x, y] : {std::pair{kNaN, 1.0}, {1.0, kNaN}, {kNaN, kNaN}, {-kNaN, -1.0}, {0.05, kNaN}}) {
        const Kra::num_val c = cerfc(x, y);
        const Kra::num_val e = cerf(x, y);
        EXPECT_TRUE(std::isnan(c.rp) && std::isnan(c.ip)) << x << " + " << y << "i";
        EXPECT_TRUE(std::isnan(e.rp) && std::isnan(e.ip)) << x << " + " << y << "i";
    }
}

// ---- entries ----

TEST(ErrorFunctionEntries, ScalarsStayScalars) {
    EXPECT_SAME(scalar_of(Core::erf(num(0))).rp, -0.0);
    EXPECT_SAME(scalar_of(Core::erf(num(1))).rp, 0.8427007929497149);
    EXPECT_SAME(scalar_of(Core::erfc(num(0))).rp, 1.0);
    EXPECT_SAME(scalar_of(Core::erfc(num(-1))).rp, 1.8427007929497148);
    // erfc adds the whole number back: region B gives 1 + res.
    const Kra::num_val c = scalar_of(Core::erfc(num(0.5, 0.5)));
    EXPECT_NEAR(c.rp, 0.35738708514518, 1e-14);
    EXPECT_NEAR(c.ip, -0.45788139443519, 1e-14);
    const Kra::num_val e = scalar_of(Core::erf(num(0.5, 0.5)));
    EXPECT_NEAR(e.rp, 0.64261291485482, 1e-14);
    EXPECT_NEAR(e.ip, 0.45788139443519, 1e-14);
    const Kra::num_val r = scalar_of(Core::erfc(num(-1, -1)));
    EXPECT_NEAR(r.rp, 2.3161512816979, 1e-13);
    EXPECT_NEAR(r.ip, 0.1904534692378, 1e-13);
}

TEST(ErrorFunctionEntries, RealVectorsUseTheRealForms) {
    const std::vector<double> xs = {-kInf, -27, -3, -1.5, -1, -0.0, 0, 1e-300, 0.5, 1.5, 1.5000001, 2, 6, 27, kInf};
    struct Fn {
        object (*entry)(const object&);
        double (*real)(double);
    } fns[] = {{&Core::erf, Tov::zuerf}, {&Core::erfc, Tov::zuerfc}, {&Core::cnorm, Tov::cnorm_real}};
    for (const Fn& f : fns) {
        Dense d = dense_of(f.entry(col(xs)));
        EXPECT_FALSE(d.im.has_value());
        ASSERT_EQ(d.re.size(), xs.size());
        for (std::size_t k = 0; k < xs.size(); ++k) EXPECT_SAME(d.re[k], f.real(xs[k])) << "x = " << xs[k];
    }
    // NaN elements give NaN; the walk goes on past them.
    Dense d = dense_of(Core::erf(col({1, kNaN, 2})));
    EXPECT_SAME(d.re[0], 0.8427007929497149);
    EXPECT_TRUE(std::isnan(d.re[1]));
    EXPECT_SAME(d.re[2], 0.9953222650189527);
}

TEST(ErrorFunctionEntries, ComplexVectorsUseTheComplexForms) {
    const std::vector<double> re = {0.5, 1, 2, -1, 0.05, 3};
    const std::vector<double> im = {0.5, 0, 1, -1, 7, 0};
    for (auto entry : {&Core::erf, &Core::erfc}) {
        Dense d = dense_of(entry(ccol(re, im)));
        ASSERT_TRUE(d.im.has_value());
        for (std::size_t k = 0; k < re.size(); ++k) {
            const object s = entry(num(re[k], im[k]));
            EXPECT_SAME(d.re[k], scalar_of(s).rp) << k;
            EXPECT_SAME(d.im->at(k), scalar_of(s).ip) << k;
        }
    }
    // Elements on the real axis only: the result is a real vector.
    Dense d = dense_of(Core::erfc(ccol({1, -1}, {0, -0.0})));
    EXPECT_FALSE(d.im.has_value());
    EXPECT_SAME(d.re[0], 0.15729920705028513);
    EXPECT_SAME(d.re[1], 1.8427007929497148);
}

TEST(ErrorFunctionEntries, ShapesAndKinds) {
    for (auto entry : {&Core::erf, &Core::erfc, &Core::cnorm, &Core::fact}) {
        EXPECT_RAISES(entry(object::string(u"1")), "must be a scalar or a vector", 1);
        EXPECT_RAISES(entry(object()), "must be a scalar or a vector", 1);
        EXPECT_RAISES(entry(object::range(1, 2)), "must be a scalar or a vector", 1);
        EXPECT_RAISES(entry(mat(2, 2, {1, 2, 3, 4})), "must be vector", 1);
        EXPECT_RAISES(entry(mat(1, 2, {1, 2})), "must be vector", 1);
        EXPECT_RAISES(entry(nested(2, 1)), "may not be nested", 1);
        EXPECT_RAISES(entry(nested(2, 2)), "must be vector", 1);
        // A window of a larger matrix: only its elements, densely.
        Dense d = dense_of(entry(window({9, 1, 2, 9, 3, 4}, {}, 2, 1, 3, 1)));
        ASSERT_EQ(d.re.size(), 2u);
        EXPECT_SAME(d.re[0], scalar_of(entry(num(1))).rp);
        EXPECT_SAME(d.re[1], scalar_of(entry(num(2))).rp);
    }
}

TEST(ErrorFunctionEntries, InTheCatalogue) {
    for (const char* name : {"erf", "erfc", "cnorm", "fact"}) {
        const Tov::CatalogueEntry* e = Tov::find_builtin(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->kind, Tov::CatalogueEntry::Kind::Unary);
    }
    EXPECT_EQ(Tov::find_builtin("erf")->unary, &Core::erf);
    EXPECT_EQ(Tov::find_builtin("erfc")->unary, &Core::erfc);
    EXPECT_EQ(Tov::find_builtin("cnorm")->unary, &Core::cnorm);
    EXPECT_EQ(Tov::find_builtin("fact")->unary, &Core::fact);
}

// ---- factorial ----

TEST(Factorial, Values) {
    struct Case {
        double x, value;
    } cases[] = {
        {0, 1},
        {-0.0, 1},
        {1, 1},
        {5, 120},
        {2.99999999995, 6},  // within the integer tolerance
        {3.00000000005, 6},
        {22, 1.1240007277776077e21},
        {170, 7.257415615307999e306},
    };
    for (const Case& c : cases) {
        const Kra::num_val r = scalar_of(Core::fact(num(c.x)));
        EXPECT_SAME(r.rp, c.value) << "fact(" << c.x << ")";
        EXPECT_SAME(r.ip, 0.0);
    }
    std::vector<double> xs, want;
    for (const Case& c : cases) xs.push_back(c.x), want.push_back(c.value);
    Dense d = dense_of(Core::fact(col(xs)));
    EXPECT_FALSE(d.im.has_value());
    EXPECT_EQ(d.re, want);
    // Complex vectors with real elements.
    d = dense_of(Core::fact(ccol({4, 3}, {0, 0})));
    EXPECT_FALSE(d.im.has_value());
    EXPECT_EQ(d.re, (std::vector<double>{24, 6}));
}

TEST(Factorial, Errors) {
    struct Case {
        double re, im;
        const char* message;
        std::uint32_t arg;
    } cases[] = {
        {2, 1, "must be real", 1},
        {2, kNaN, "must be real", 1},
        {-1, 0, "domain error", 1},
        {-1e-20, 0, "domain error", 1},
        {2.5, 0, "domain error", 1},
        {0.5, 0, "domain error", 1},
        {1e-11, 0, "domain error", 1},  // a nonzero value below 1 is never a whole number
        {kNaN, 0, "domain error", 1},
        {-kInf, 0, "domain error", 1},
        {-1e300, 0, "domain error", 1},
        {171, 0, "overflow", NoArg},
        {170.00000000005, 0, "overflow", NoArg},
        {1e10, 0, "overflow", NoArg},  // beyond 32 bits: not refused as non-integral
        {1e300, 0, "overflow", NoArg},
        {kInf, 0, "overflow", NoArg},
    };
    for (const Case& c : cases) {
        EXPECT_RAISES(Core::fact(num(c.re, c.im)), c.message, c.arg) << "fact(" << c.re << " + " << c.im << "i)";
        EXPECT_RAISES(Core::fact(ccol({3, c.re}, {0, c.im})), c.message, c.arg) << c.re << " + " << c.im << "i";
        if (c.im == 0) {
            EXPECT_RAISES(Core::fact(col({3, c.re, 4})), c.message, c.arg) << c.re;
        }
    }
}

// ---- every built-in of this family on the awkward values ----

// Each call either returns or raises one of the library's own errors; none loops or
// converts a NaN or an out-of-range double (the sanitizer build checks the latter).
TEST(ErrorFunctionEntries, AwkwardValuesTerminate) {
    const double v[] = {0, -0.0, 1, -1, 0.05, kNaN, kInf, -kInf, 1e300, -1e300, 5e-324};
    int raised = 0, returned = 0;
    for (auto entry : {&Core::erf, &Core::erfc, &Core::cnorm, &Core::fact}) {
        for (double x : v) {
            for (double y : v) {
                for (const object& arg : {num(x, y), ccol({x}, {y}), col({x, y})}) {
                    try {
                        const object r = entry(arg);
                        EXPECT_TRUE(r.as_num() || r.as_mat());
                        ++returned;
                    } catch (const Oru::Run::AppException& e) {
                        EXPECT_TRUE(library_message(e.Message)) << e.Message;
                        ++raised;
                    }
                }
            }
        }
    }
    EXPECT_GT(raised, 0);
    EXPECT_GT(returned, 0);
}
