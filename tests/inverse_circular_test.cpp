// Inverse circular functions and the branch-cut sign: the formula of every zone with
// points either side of each zone boundary, the side each cut joins, the vector paths
// and the errors.
#include <string_view>

#include "kernels/inverse_circular.h"
#include "support_cases.h"

using namespace tovtest;

namespace {

// Reference values (mpmath, 800 digits, rounded to doubles) at points either side of
// each boundary: the small imaginary axis of asin, the far-field, real-part, small-A
// and tiny-y branches of the arcsine core, the imaginary axis of atan, the region
// where acot is atan(1/z), and a few points on each cut (compared with the side the
// cut joins).
const Case kAccuracy[] = {
    {"asin", 0.0, 0.9999999999999999, 0.0, 0.8813735870195429},
    {"asin", 0.0, 1.0, 0.0, 0.881373587019543},
    {"asin", 0.0, -0.9999999999999999, 0.0, -0.8813735870195429},
    {"asin", 0.0, -1.0, 0.0, -0.881373587019543},
    {"asin", 0.0, 1e-10, 0.0, 1e-10},
    {"asin", 0.0, -1e-300, 0.0, -1e-300},
    {"asin", 0.0, 3.0, 0.0, 1.8184464592320668},
    {"asin", 10000000000.0, 1.0, 1.5707963266948965, 23.7189981105004},
    {"asin", 10000000000.000002, 1.0, 1.5707963266948965, 23.7189981105004},
    {"asin", 1.0, 10000000000.0, 1e-10, 23.7189981105004},
    {"asin", 1.0, 10000000000.000002, 9.999999999999998e-11, 23.7189981105004},
    {"asin", 0.6416, 0.001, 0.6965816820509396, 0.001303712851125572},
    {"asin", 0.6418, 0.001, 0.6968424526062735, 0.001303997329167358},
    {"asin", 1.4999, 1e-05, 1.570787381449517, 0.9623342020867004},
    {"asin", 1.5001, 1e-05, 1.5707873835961423, 0.9625130875259182},
    {"asin", 0.5, 1e-17, 0.5235987755982989, 1.1547005383792516e-17},
    {"asin", 0.5, 1.2e-16, 0.5235987755982989, 1.385640646055102e-16},
    {"asin", 0.5, 1e-15, 0.5235987755982989, 1.1547005383792517e-15},
    {"asin", 0.5, 1e-20, 0.5235987755982989, 1.1547005383792515e-20},
    {"asin", 0.9999999999999999, 1e-08, 1.570696326794425, 9.999999952822183e-05},
    {"asin", 1.0, 1e-08, 1.57069632679498, 0.00010000000008333333},
    {"asin", 1.0000000000000002, 1e-08, 1.5706963267960903, 0.00010000000119355637},
    {"asin", -3.0, 4.0, -0.6339838656391767, 2.305509031243477},
    {"asin", 3.0, -4.0, 0.6339838656391767, -2.305509031243477},
    {"asin", 1e+300, 1e+300, 0.7853981633974483, 691.8152486690536},
    {"asin", -1e-300, 1e-300, -1e-300, 1e-300},
    {"asin", 1e-300, -5.0, 1.96116135138184e-301, -2.3124383412727525},
    {"asin", -700000.0, 3e-09, -1.5707963267948923, 14.151982794584978},
    {"asin", 0.5, 0.0, 0.5235987755982989, 0.0},
    {"asin", -0.25, 0.0, -0.25268025514207865, 0.0},
    {"asin", 1e-300, 0.0, 1e-300, 0.0},
    {"acos", 44.43129236913733, -2.2713239808986028e-06, 5.113286937434457e-08, 4.486964523343061},
    {"acos", 0.0, 0.9999999999999999, 1.5707963267948966, -0.8813735870195429},
    {"acos", 0.0, 1.0, 1.5707963267948966, -0.881373587019543},
    {"acos", 0.0, -1e-10, 1.5707963267948966, 1e-10},
    {"acos", 10000000000.0, 1.0, 1e-10, -23.7189981105004},
    {"acos", 10000000000.000002, -1.0, 9.999999999999998e-11, 23.7189981105004},
    {"acos", 0.6416, 0.001, 0.874214644743957, -0.001303712851125572},
    {"acos", 0.6418, -0.001, 0.873953874188623, 0.001303997329167358},
    {"acos", -1.4999, 1e-05, 3.1415837082444136, -0.9623342020867004},
    {"acos", -1.5001, 1e-05, 3.141583710391039, -0.9625130875259182},
    {"acos", 0.5, 1e-17, 1.0471975511965979, -1.1547005383792516e-17},
    {"acos", -0.5, 1.2e-16, 2.0943951023931957, -1.385640646055102e-16},
    {"acos", 0.9999999999999999, 1e-08, 0.00010000000047177818, -9.999999952822183e-05},
    {"acos", 1.0, -1e-08, 9.999999991666667e-05, 0.00010000000008333333},
    {"acos", 1.0000000000000002, 1e-08, 9.999999880644364e-05, -0.00010000000119355637},
    {"acos", 1.0, 1e-300, 1e-150, -1e-150},
    {"acos", -3.0, 4.0, 2.2047801924340735, -2.305509031243477},
    {"acos", 1e-300, 1e-300, 1.5707963267948966, -1e-300},
    {"acos", -1e+300, -1e+300, 2.356194490192345, 691.8152486690536},
    {"acos", 0.5, 0.0, 1.0471975511965979, 0.0},
    {"acos", -0.999, 0.0, 3.09686756642106, 0.0},
    {"atan", 0.0, 1e-10, 0.0, 1e-10},
    {"atan", 0.0, 0.49999999999999994, 0.0, 0.5493061443340548},
    {"atan", 0.0, 0.5, 0.0, 0.5493061443340549},
    {"atan", 0.0, -0.3, 0.0, -0.3095196042031117},
    {"atan", 0.0, 2.0, 1.5707963267948966, 0.5493061443340549},
    {"atan", 0.0, 2.0000000000000004, 1.5707963267948966, 0.5493061443340547},
    {"atan", 0.0, -2.0000000000000004, -1.5707963267948966, -0.5493061443340547},
    {"atan", 0.0, 10000000000.0, 1.5707963267948966, 1e-10},
    {"atan", 0.0, 1e+49, 1.5707963267948966, 1.0000000000000001e-49},
    {"atan", 0.0, -1e+300, -1.5707963267948966, -1e-300},
    {"atan", 1e-300, 1e-300, 1e-300, 1e-300},
    {"atan", 0.5, 1.0, 0.9078874949608804, 0.708303336014054},
    {"atan", 0.5, -1.0, 0.9078874949608804, -0.708303336014054},
    {"atan", 0.5, 0.5, 0.5535743588970452, 0.40235947810852507},
    {"atan", -2.0, 3.0, -1.4099210495965755, 0.22907268296853878},
    {"atan", 1e+76, 1.0, 1.5707963267948966, 9.999999999999999e-153},
    {"atan", 1.0000000000000002e+76, 1.0, 1.5707963267948966, 9.999999999999996e-153},
    {"atan", -3e+75, 2e+75, -1.5707963267948966, 1.5384615384615385e-76},
    {"atan", 0.7, 0.0, 0.6107259643892086, 0.0},
    {"atan", -1e+300, 0.0, -1.5707963267948966, 0.0},
    {"acot", 1e+17, 0.0, 1e-17, 0.0},
    {"acot", 7.244368819042276e+75, 3171665410915.5776, 1.3803825080957192e-76, -6.043468470644324e-140},
    {"acot", 1.0, 0.0, 0.7853981633974483, 0.0},
    {"acot", 1.0000000000000002, 0.0, 0.7853981633974482, 0.0},
    {"acot", 0.6, 0.8, 0.7853981633974483, -0.5493061443340549},
    {"acot", 0.8, 0.6000001, 0.7853981258974452, -0.3465736402799703},
    {"acot", -1e+17, 0.0, 3.141592653589793, 0.0},
    {"acot", -1.0, 0.0, 2.356194490192345, 0.0},
    {"acot", 0.0, 0.5, 1.5707963267948966, -0.5493061443340549},
    {"acot", 0.0, 3.0, 1.25e-301, -0.34657359027997264},
    {"acot", 0.0, -3.0, 3.141592653589793, 0.34657359027997264},
    {"acot", 2.0, -3.0, 0.1608752771983211, 0.22907268296853878},
    {"acot", -2.0, -3.0, 2.980717376391472, 0.22907268296853878},
    {"acot", 1e-300, 1e-300, 1.5707963267948966, -1e-300},
    {"acot", 1e+300, 0.0, 1e-300, 0.0},
    {"acot", 1e+200, 1e+200, 5e-201, -5e-201},
    {"asec", -17794055.91591716, 6415010.766413339, 1.5707963765294168, 1.793000340530482e-08},
    {"asec", 2.0, 0.0, 1.0471975511965979, 0.0},
    {"asec", -2.0, 0.0, 2.0943951023931957, 0.0},
    {"asec", 3.0, 4.0, 1.452045595487485, 0.16044553377450493},
    {"asec", 1e-300, 1e-300, 0.7853981633974483, 691.1221014884936},
    {"asec", 0.25, 0.001, 0.004131160790733484, 2.0634293574192326},
    {"asec", 1e+300, -1.0, 1.5707963267948966, -0.0},
    {"acsc", 2.0, 0.0, 0.5235987755982989, 0.0},
    {"acsc", -5.0, 0.0, -0.2013579207903308, 0.0},
    {"acsc", 3.0, -4.0, 0.11875073130741176, 0.16044553377450493},
    {"acsc", 1e-300, -1e-300, 0.7853981633974483, 691.1221014884936},
    {"acsc", 0.25, 0.001, 1.566665166004163, -2.0634293574192326},
    {"acsc", 1e+300, 1.0, 1e-300, -0.0},
    {"acsc", -10000000000.0, 1e-10, -1e-10, -1e-30},
};

}  // namespace

TEST(Csgn, SignWithTheTieBrokenByTheSecondArgument) {
    struct {
        double a, b, want;
    } cases[] = {
        {0.0, -1.0, -1.0}, {0.0, 1.0, 1.0},    {0.0, 0.0, 1.0},     {-0.0, -1.0, -1.0}, {-0.0, 0.0, 1.0},
        {0.0, -0.0, 1.0},  {0.0, kNaN, -1.0},  {2.0, -5.0, 1.0},    {-2.0, 5.0, -1.0},  {kNaN, 1.0, -1.0},
        {kInf, -1.0, 1.0}, {-kInf, 1.0, -1.0}, {1e-320, -1.0, 1.0},
    };
    for (const auto& c : cases) EXPECT_SAME(Tov::csgn(c.a, c.b), c.want) << c.a << ", " << c.b;
}

// Results that hold bit for bit: the axis and cut formulas, the limits, the signed
// zeros, and the values of the cancellation-free forms.
TEST(InverseCircular, ExactValues) {
    const double L = 1.3169578969248166;  // ln(2 + sqrt 3)
    const Case cases[] = {
        {"asin", 0.0, 0.0, 0.0, 0.0},
        {"asin", -0.0, 0.0, 0.0, 0.0},
        {"asin", 1.0, 0.0, Tov::HALF_PI, 0.0},
        {"asin", -1.0, 0.0, -Tov::HALF_PI, 0.0},
        {"asin", 2.0, 0.0, Tov::HALF_PI, -L},
        {"asin", -2.0, 0.0, -Tov::HALF_PI, L},
        {"asin", 1e200, 0.0, Tov::HALF_PI, -461.2101657793691},
        {"asin", -1e200, 0.0, -Tov::HALF_PI, 461.2101657793691},
        {"asin", 0.0, 3.0, 0.0, 1.8184464592320668},
        {"asin", 0.0, -3.0, 0.0, -1.8184464592320668},
        {"asin", kNaN, 0.0, 0.0, 0.0},
        {"asin", 0.0, 1e-10, 0.0, 1e-10},
        {"asin", 0.5, 1e-20, 0.5235987755982989, 1.1547005383792515e-20},
        {"asin", -1.3144821836923516e-107, 1.3623274352344866e-107, -1.3144821836923516e-107, 1.3623274352344866e-107},
        {"acos", 2.0, 0.0, 0.0, L},
        {"acos", -2.0, 0.0, Tov::PI, -L},
        {"acos", 0.0, 0.0, Tov::HALF_PI, -0.0},
        {"acos", kNaN, 0.0, Tov::HALF_PI, -0.0},
        {"acos", 44.43129236913733, -2.2713239808986028e-06, 5.113286937434457e-08, 4.486964523343061},
        {"atan", 0.0, 2.0, Tov::HALF_PI, 0.5493061443340549},
        {"atan", 1e80, 1.0, Tov::HALF_PI, 0.0},
        {"atan", -1e80, 1.0, -Tov::HALF_PI, 0.0},
        {"atan", 0.0, 1e-10, 0.0, 1e-10},
        {"atan", 0.0, 1e10, Tov::HALF_PI, 9.999999999999999e-11},
        {"atan", 1e-300, 1e-300, 1e-300, 1e-300},
        {"acot", 0.0, 0.0, Tov::HALF_PI, -0.0},
        {"acot", -1.0, 0.0, 2.356194490192345, -0.0},
        {"acot", 1e17, 0.0, 1e-17, -0.0},
        {"acot", 7.244368819042276e+75, 3171665410915.5776, 1.3803825080957192e-76, -6.043468470644323e-140},
        {"asec", 0.5, 0.0, 0.0, L},
        {"asec", 2.0, 0.0, 1.0471975511965976, -0.0},
        {"asec", -17794055.91591716, 6415010.766413339, 1.5707963765294168, 1.793000340530482e-08},
    };
    expect_cases(cases);
}

TEST(InverseCircular, AccuracyEitherSideOfEachZoneBoundary) {
    for (const Case& c : kAccuracy) expect_near(c, scalar_of(builtin(c.f)(num(c.x, c.y))));
}

// Either side of each boundary the formula of that side runs, exactly: the small imaginary axis of asin and acos, the far field (1e10), the real-part
// switch (0.6417), the small-A and tiny-y branches and x = 1 of the arcsine core, the
// imaginary axis of atan (0.5, 2), |y| = 1 in its general case, and |z| = 1 for acot.
// The values come from the same formulas evaluated separately, in another language,
// over the same C library, and differ from the formula across the boundary in most
// rows.
TEST(InverseCircular, EachSideOfAZoneBoundaryKeepsItsOwnFormula) {
    const Case cases[] = {
        {"asin", 10000000000.0, 240.98099746355962, 1.5707963026967968, 23.7189981105004},
        {"asin", 9999999999.999998, 240.98099746355962, 1.5707963026967968, 23.7189981105004},
        {"acos", 0.6417146289230367, 2.8945284079436636e-08, 0.8740644812169124, -3.774109045804339e-08},
        {"asin", 0.6416865306503141, 2.8868050421441436e-07, 0.696695209447618, 3.763923349649925e-07},
        {"asin", 0.37090253089216296, 1.3968929162103554e-16, 0.379980683606402, 1.5041836263745247e-16},
        {"asin", 0.15711546846410773, 1.8713995892404207e-16, 0.1577691626034065, 1.8949342182811107e-16},
        {"acos", 1.0, 6.019185145334703e-11, 7.758340766732483e-06, -7.758340766810316e-06},
        {"asin", 0.0, 1.0, 0.0, 0.8813735870195429},
        {"asin", 0.0, 0.9999999999999999, 0.0, 0.8813735870195429},
        {"asin", 0.0, -1.0, 0.0, -0.8813735870195429},
        {"asin", 0.0, -0.9999999999999999, 0.0, -0.8813735870195429},
        {"asin", 10000000000.0, 0.5, 1.5707963267448966, 23.7189981105004},
        {"asin", 10000000000.000002, 0.5, 1.5707963267448966, 23.7189981105004},
        {"asin", 3.0, 10000000000.0, 3e-10, 23.7189981105004},
        {"asin", 3.0, 10000000000.000002, 2.9999999999999995e-10, 23.7189981105004},
        {"asin", 0.6417, 1e-09, 0.6967127714137643, 1.303856201077583e-09},
        {"asin", 0.6417000000000002, 1e-09, 0.6967127714137645, 1.3038562010775832e-09},
        {"asin", 1.4, 0.3, 1.2846497816379492, 0.9251306240744654},
        {"asin", 1.45, 0.3, 1.3006548824054127, 0.9664963328480227},
        {"asin", 0.25, 1.6e-16, 0.25268025514207865, 1.6524728943818312e-16},
        {"asin", 0.25, 1.7e-16, 0.25268025514207865, 1.7557524502806957e-16},
        {"asin", 1.0, 1e-09, 1.5707647040182975, 3.162277660431903e-05},
        {"asin", 0.9999999999999999, 1e-09, 1.5707647040165422, 3.162277484890234e-05},
        {"asin", 1.0000000000000002, 1e-09, 1.5707647040218085, 3.162278011515268e-05},
        {"acos", 0.0, 1.0, 1.5707963267948966, -0.8813735870195429},
        {"acos", 0.0, 0.9999999999999999, 1.5707963267948966, -0.8813735870195429},
        {"acos", 10000000000.0, -0.5, 5e-11, 23.7189981105004},
        {"acos", 10000000000.000002, -0.5, 4.999999999999999e-11, 23.7189981105004},
        {"acos", -0.6417, 1e-09, 2.2675090982086608, -1.303856201077583e-09},
        {"acos", -1.0, 1e-09, 3.141561030813194, -3.162277660431903e-05},
        {"acos", 0.9999999999999999, -1e-09, 3.1622778354465356e-05, 3.162277484890234e-05},
        {"acos", 0.25, 1.6e-16, 1.318116071652818, -1.6524728943818312e-16},
        {"acos", 0.25, 1.7e-16, 1.318116071652818, -1.7557524502806957e-16},
        {"atan", 0.0, 0.5, 0.0, 0.5493061443340549},
        {"atan", 0.0, 0.49999999999999994, 0.0, 0.5493061443340548},
        {"atan", 0.0, -0.5, 0.0, -0.5493061443340549},
        {"atan", 0.0, 2.0, 1.5707963267948966, 0.5493061443340549},
        {"atan", 0.0, 2.0000000000000004, 1.5707963267948966, 0.5493061443340547},
        {"atan", 0.0, -2.0000000000000004, -1.5707963267948966, -0.5493061443340547},
        {"atan", 0.3, 1.0, 0.859843137202197, 0.9541226446766455},
        {"atan", 0.3, 0.9999999999999999, 0.8598431372021967, 0.9541226446766455},
        {"atan", 0.3, -1.0, 0.859843137202197, -0.9541226446766455},
        {"atan", 0.3, -1.0000000000000002, 0.8598431372021973, -0.9541226446766456},
        {"acot", 0.6, 0.8, 0.7853981633974482, -0.5493061443340549},
        {"acot", 0.6, 0.8000000000000002, 0.7853981633974483, -0.549306144334055},
        {"acot", 0.28, 0.96, 0.7853981633974483, -0.9729550745276566},
        {"acot", 0.28, 0.9600000000000001, 0.7853981633974483, -0.9729550745276566},
        {"acot", 1.0, 1e-09, 0.7853981633974483, -5e-10},
        {"acot", 0.9999999999999999, 1e-09, 0.7853981633974483, -5.000000000000001e-10},
    };
    expect_cases(cases);
}

// A value on a cut equals the limit from the side the cut joins and differs from the
// limit from the other side.
// On the lines through +-i atan's imaginary part is 0.25 ln((x^2 + 4) / x^2), summed by
// log1p, and for |x| < 1e-150 (x^2 not normal) as ln 2 / 2 - ln|x| / 2; from 2^26 on
// the plain steps stay. Values checked against mpmath (within 1 ulp per component,
// 3 ulps on the row marked "as before").
TEST(InverseCircular, LinesThroughPlusAndMinusI) {
    const Case cases[] = {
        {"atan", 1e-160, 1.0, 0.7853981633974483, 184.55338102980363},
        {"atan", 1e-170, -1.0, 0.7853981633974483, -196.06630649477387},
        {"atan", -1e-170, 1.0, -0.7853981633974483, 196.06630649477387},
        {"atan", 1e-150, 1.0, 0.7853981633974483, 173.0404555648334},
        {"atan", 9.999999999999999e-151, 1.0, 0.7853981633974483, 173.0404555648334},
        {"atan", 0.3, 1.0, 0.859843137202197, 0.9541226446766455},
        {"atan", 0.3, -1.0, 0.859843137202197, -0.9541226446766455},
        {"atan", 1000.0, 1.0, 1.5697963281282268, 9.999980000053332e-07},
        {"atan", -1000.0, -1.0, -1.5697963281282268, -9.999980000053332e-07},
        {"atan", 67108863.99999999, 1.0, 1.5707963118937354, 2.2204460492503126e-16},
        // from 2^26 on, the closed form too wherever the general form has a nonzero part
        {"atan", 67108864.0, 1.0, 1.5707963118937354, 2.220446049250312e-16},
        {"atan", 1e-160, 1.0000000000000002, 1.5707963267948966, 18.36840028483855},
        {"acot", 1e-160, 1.0, 0.7853981633974483, -184.55338102980363},
    };
    expect_cases(cases);
}

// Where 1/z overflows (|z| below about 5.6e-309) asec and acsc take the reciprocal of
// z 2^64 and add 64 ln 2 to the logarithmic part. Values checked against mpmath (within
// 1 ulp per component); 5.56268464626801e-309 is the smallest double whose reciprocal
// is finite (the row marked "as before").
TEST(InverseCircular, ReciprocalBeyondTheRange) {
    const Case cases[] = {
        {"acsc", 1e-310, 0.0, 1.5707963267948966, -714.494526008714},
        {"acsc", -1e-310, 0.0, -1.5707963267948966, 714.494526008714},
        {"acsc", 5.56268464626801e-309, 0.0, 1.5707963267948966, -710.4758600739439},  // as before
        {"acsc", 5.562684646268003e-309, 0.0, 1.5707963267948966, -710.4758600739439},
        {"acsc", 3e-309, -4e-309, 0.6435011087932848, 710.582503003286},
        {"asec", -1e-310, 5e-324, 3.141592653589744, 714.4945260087142},
        {"asec", 0.0, 1e-310, 1.5707963267948966, 714.494526008714},
        {"asec", -1e-310, 0.0, 3.141592653589793, -714.494526008714},
    };
    expect_cases(cases);
}

TEST(InverseCircular, BranchCutsJoinTheirDocumentedSide) {
    const Cut cuts[] = {
        {"asin", 2.0, 0.0, 0, -1},    {"asin", -2.0, 0.0, 0, 1}, {"asin", 1e200, 0.0, 0, -1}, {"acos", 2.0, 0.0, 0, -1},
        {"acos", -3.0, 0.0, 0, 1},    {"atan", 0.0, 2.0, 1, 0},  {"atan", 0.0, -2.0, -1, 0},  {"atan", 0.0, 1e10, 1, 0},
        {"atan", 0.0, -1e300, -1, 0}, {"acot", 0.0, 3.0, 1, 0},  {"acot", 0.0, -3.0, -1, 0},  {"asec", 0.5, 0.0, 0, 1},
        {"asec", -0.5, 0.0, 0, -1},   {"acsc", 0.5, 0.0, 0, 1},  {"acsc", -0.5, 0.0, 0, -1},
    };
    expect_cuts_join(cuts);
}

// A complex vector element goes through the same kernel as a scalar; a real element
// too, with y = 0.
TEST(InverseCircular, VectorElementsMatchTheScalarPath) {
    for (const char* name : {"asin", "acos", "atan", "acot", "asec", "acsc"})
        expect_vectors_match_scalars(name, kAccuracy);
}

TEST(InverseCircular, RealVectorsBecomeComplexOnlyWhereNeeded) {
    for (const char* name : {"asin", "acos"}) {
        const Dense mixed = dense_of(builtin(name)(col({0.5, 2.0})));
        ASSERT_TRUE(mixed.im.has_value()) << name;
        EXPECT_SAME(mixed.im->at(0), 0.0);
        EXPECT_SAME(std::fabs(mixed.im->at(1)), 1.3169578969248166);
        const Dense inside = dense_of(builtin(name)(col({0.5, -0.5, kNaN})));
        EXPECT_FALSE(inside.im.has_value()) << name;
    }
    // acos(NaN) has an imaginary part of -0, which counts as zero in a vector.
    const Dense a = dense_of(Tov::Core::acos(col({kNaN, 0.0})));
    EXPECT_FALSE(a.im.has_value());
    EXPECT_SAME(a.re[0], Tov::HALF_PI);
    // atan and acot of a real vector stay real, with the cancellation-free acot.
    const Dense t = dense_of(Tov::Core::atan(col({0.0, 1e80, -1.0})));
    EXPECT_FALSE(t.im.has_value());
    EXPECT_EQ(t.re, (std::vector<double>{0.0, Tov::HALF_PI, -Tov::FOURTH_PI}));
    const Dense c = dense_of(Tov::Core::acot(col({1e17, -1.0, 0.0})));
    EXPECT_FALSE(c.im.has_value());
    EXPECT_EQ(c.re, (std::vector<double>{1e-17, 2.356194490192345, Tov::HALF_PI}));
    // A window walks only its own elements.
    const Dense w = dense_of(Tov::Core::asin(window({9.0, 1.0, -1.0, 9.0}, {}, 2, 1, 2, 1)));
    EXPECT_EQ(w.re, (std::vector<double>{Tov::HALF_PI, -Tov::HALF_PI}));
    EXPECT_FALSE(w.im.has_value());
}

TEST(InverseCircular, Errors) {
    // The logarithmic poles of atan and acot.
    for (const char* name : {"atan", "acot"}) {
        const Fn f = builtin(name);
        EXPECT_RAISES(f(num(0.0, 1.0)), "domain error", NoArg);
        EXPECT_RAISES(f(num(-0.0, -1.0)), "domain error", NoArg);
        EXPECT_RAISES(f(ccol({1.0, 0.0}, {0.0, 1.0})), "domain error", NoArg);
        EXPECT_NO_THROW(f(num(1e-300, 1.0)));
    }
    // The pole of asec and acsc at 0, scalar or element, real or complex.
    expect_pole_at_zero({"asec", "acsc"});
    // Argument kinds and shapes.
    for (const char* name : {"asin", "acos", "atan", "acot", "asec", "acsc"}) {
        const Fn f = builtin(name);
        EXPECT_RAISES(f(object::string(u"1")), "must be a scalar or a vector", 1);
        EXPECT_RAISES(f(object()), "must be a scalar or a vector", 1);
        EXPECT_RAISES(f(object::range(1, 2)), "must be a scalar or a vector", 1);
        EXPECT_RAISES(f(mat(2, 2, {0.1, 0.2, 0.3, 0.4})), "must be vector", 1);
        EXPECT_RAISES(f(nested(2, 1)), "may not be nested", 1);
    }
}

// No input makes a kernel loop or fail outside its documented errors; the few NaN
// results the formulas fix are kept.
TEST(InverseCircular, NonFiniteArgumentsEndWithAValueOrADocumentedError) {
    expect_only_documented_errors({"asin", "acos", "atan", "acot", "asec", "acsc"}, {1.0, 0.5},
                                  {"domain error", "singularity"});
    const Kra::num_val a = scalar_of(Tov::Core::asin(num(0.0, kInf)));
    EXPECT_SAME(a.ip, kInf);
    const Kra::num_val b = scalar_of(Tov::Core::atan(num(kInf, 0.0)));
    EXPECT_SAME(b.rp, Tov::HALF_PI);
    const Kra::num_val c = scalar_of(Tov::Core::asin(num(kNaN, 1.0)));
    EXPECT_TRUE(std::isnan(c.rp) && std::isnan(c.ip));
}
