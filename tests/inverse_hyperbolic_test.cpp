// Inverse hyperbolic functions: the formula of every zone with points either side of
// each zone boundary, the side each cut joins, the vector paths and the errors.
#include <string_view>

#include "engine/constants.h"
#include "support_cases.h"

using namespace tovtest;

namespace {

// Reference values (mpmath, 800 digits, rounded to doubles) at points either side of
// each boundary: the small real axis of asinh, the small imaginary axis of acosh, the
// real axis of atanh around 0.5 and 2, the general atanh near Re z = 1, the region
// where acoth is atanh(1/z), the arcsine core with exchanged parts, and a few points on
// each cut (compared with the side the cut joins).
const Case kAccuracy[] = {
    {"asinh", 1e-300, 0.0, 1e-300, 0.0},
    {"asinh", -1e-300, 0.0, -1e-300, 0.0},
    {"asinh", 0.9999999999999999, 0.0, 0.8813735870195429, 0.0},
    {"asinh", 1.0, 0.0, 0.881373587019543, 0.0},
    {"asinh", -0.9999999999999999, 0.0, -0.8813735870195429, 0.0},
    {"asinh", -1.0, 0.0, -0.881373587019543, 0.0},
    {"asinh", 1e+200, 0.0, 461.2101657793691, 0.0},
    {"asinh", -1e+200, 0.0, -461.2101657793691, 0.0},
    {"asinh", 2.9411863059314496e-185, -1.0642975017178014e-185, 2.9411863059314496e-185, -1.0642975017178014e-185},
    {"asinh", 0.0, 0.5, 0.0, 0.5235987755982989},
    {"asinh", 0.0, 2.0, 1.3169578969248168, 1.5707963267948966},
    {"asinh", 0.0, -1e+200, -461.2101657793691, -1.5707963267948966},
    {"asinh", 1e-08, 1.0, 0.00010000000008333333, 1.57069632679498},
    {"asinh", 1e-08, 0.9999999999999999, 9.999999952822183e-05, 1.570696326794425},
    {"asinh", -3.0, 4.0, -2.2999140408792695, 0.9176168533514787},
    {"asinh", 10000000000.0, -1.0, 23.7189981105004, -1e-10},
    {"asinh", 10000000000.000002, 1.0, 23.7189981105004, 9.999999999999998e-11},
    {"asinh", 0.001, 0.6418, 0.001303997329167358, 0.6968424526062735},
    {"asinh", 0.001, 0.6416, 0.001303712851125572, 0.6965816820509396},
    {"asinh", 1e+300, 1e+300, 691.8152486690536, 0.7853981633974483},
    {"acosh", 0.0, -1e-10, 1e-10, -1.5707963267948966},
    {"acosh", 0.0, 1.9999999999999998, 1.4436354751788103, 1.5707963267948966},
    {"acosh", 0.0, 2.0, 1.4436354751788103, 1.5707963267948966},
    {"acosh", 0.0, -1.9999999999999998, 1.4436354751788103, -1.5707963267948966},
    {"acosh", 0.0, -2.0, 1.4436354751788103, -1.5707963267948966},
    {"acosh", 0.0, 1e-300, 1e-300, 1.5707963267948966},
    {"acosh", 0.0, 1e+200, 461.2101657793691, 1.5707963267948966},
    {"acosh", -1.1429218781742636e-08, 1.9620201491681153e-08, 1.9620201491681153e-08, 1.5707963382241155},
    {"acosh", 2.0, 0.0, 1.3169578969248168, 0.0},
    {"acosh", 1e+200, 0.0, 461.2101657793691, 0.0},
    {"acosh", 0.5, 0.0, 1.1547005383792515e-300, 1.0471975511965979},
    {"acosh", -0.5, 0.0, 1.1547005383792515e-300, 2.0943951023931957},
    {"acosh", -2.0, 0.0, 1.3169578969248168, 3.141592653589793},
    {"acosh", 1.0, 1e-08, 0.00010000000008333333, 9.999999991666667e-05},
    {"acosh", -3.0, 4.0, 2.305509031243477, 2.2047801924340735},
    {"acosh", 3.0, -4.0, 2.305509031243477, -0.9368124611557199},
    {"acosh", 10000000000.0, 1.0, 23.7189981105004, 1e-10},
    {"acosh", -1e+300, 1e+300, 691.8152486690536, 2.356194490192345},
    {"acosh", 1e-300, -1e-300, 1e-300, -1.5707963267948966},
    {"atanh", 1e-300, 0.0, 1e-300, 0.0},
    {"atanh", -1e-300, 0.0, -1e-300, 0.0},
    {"atanh", 0.49999999999999994, 0.0, 0.5493061443340548, 0.0},
    {"atanh", 0.5, 0.0, 0.5493061443340549, 0.0},
    {"atanh", -0.5, 0.0, -0.5493061443340549, 0.0},
    {"atanh", 0.9, 0.0, 1.4722194895832204, 0.0},
    {"atanh", 2e-10, 3e-10, 2e-10, 3e-10},
    {"atanh", 1.0, 1e-05, 6.103036322771337, 0.7854006633974483},
    {"atanh", 0.9999999999999999, 1e-05, 6.103036322771337, 0.7854006633918972},
    {"atanh", 0.5, 0.5, 0.40235947810852507, 0.5535743588970452},
    {"atanh", -3.0, 4.0, -0.1175009073114339, 1.4099210495965755},
    {"atanh", 1e+153, 1e+153, 5e-154, 1.5707963267948966},
    {"atanh", 2e+153, 1.0, 5e-154, 1.5707963267948966},
    {"atanh", 1.0, 3e+153, 1.111111111111111e-307, 1.5707963267948966},
    {"atanh", 0.0, 2.0, 0.0, 1.1071487177940904},
    {"atanh", 0.0, -1e-300, 0.0, -1e-300},
    {"atanh", 1e-300, 1e+300, 0.0, 1.5707963267948966},
    {"acoth", 1e+20, 0.0, 1e-20, 0.0},
    {"acoth", -1e+20, 0.0, -1e-20, 0.0},
    {"acoth", 3.0, 0.0, 0.34657359027997264, 0.0},
    {"acoth", 1.5, 0.0, 0.8047189562170501, 0.0},
    {"acoth", 2.525699048243748e+152, 7.651735216904355e+152, 3.889987333749058e-154, -1.1784916772113775e-153},
    {"acoth", 0.0, 1e+200, 0.0, -1e-200},
    {"acoth", 0.0, 2.0, 0.0, -0.4636476090008061},
    {"acoth", 0.0, 2.0000000000000004, 0.0, -0.46364760900080604},
    {"acoth", 1.9, 0.7, 0.4809217530676508, -0.21209720395188333},
    {"acoth", 1.9, 0.9, 0.4347372220810524, -0.24223896451851162},
    {"acoth", -0.3, 0.2, -0.2957499202364143, -1.3553218330947083},
    {"acoth", 1e+200, 1e+200, 5e-201, -5e-201},
    {"acoth", 1.0, 0.001, 3.8004512922710334, -0.7851481634182816},
    {"acoth", 0.0, 0.5, 0.0, -1.1071487177940904},
    {"asech", 0.5, 0.0, 1.3169578969248168, 0.0},
    {"asech", 0.25, 0.001, 2.0634293574192326, -0.004131160790733484},
    {"asech", 3.0, 4.0, 0.16044553377450493, -1.452045595487485},
    {"asech", 1e-300, 1e-300, 691.1221014884936, -0.7853981633974483},
    {"asech", 1e+300, 1e-300, 0.0, -1.5707963267948966},  // 1/z = 1e-300 - 1e-900i, below the cut
    {"asech", -0.2, 0.5, 1.3635732869057702, -1.9082617504099402},
    {"acsch", -6.153135088318373e+259, 0.0, -1.6251877874394205e-260, 0.0},
    {"acsch", 2.0, 0.0, 0.48121182505960347, 0.0},
    {"acsch", -0.5, 0.0, -1.4436354751788103, 0.0},
    {"acsch", 1e-300, 0.0, 691.4686750787737, 0.0},
    {"acsch", 3.0, -4.0, 0.12124561370968745, 0.15950663187736358},
    {"acsch", 1e-200, 2e-200, 460.40544682315203, -1.1071487177940904},
    {"acsch", 0.0, 5.0, 0.0, -0.2013579207903308},
};

}  // namespace

TEST(InverseHyperbolic, ExactValues) {
    const double L = 1.3169578969248166;  // ln(2 + sqrt 3)
    const double M = 1.4436354751788103;  // ln(2 + sqrt 5)
    const Case cases[] = {
        {"asinh", 0.0, 0.0, 0.0, 0.0},
        {"asinh", 2.0, 0.0, M, 0.0},
        {"asinh", -2.0, 0.0, -M, 0.0},
        {"asinh", 0.0, 2.0, L, Tov::HALF_PI},
        {"asinh", 0.0, -2.0, -L, -Tov::HALF_PI},
        {"asinh", 1e200, 0.0, 461.2101657793691, 0.0},
        {"asinh", -1e200, 0.0, -461.2101657793691, 0.0},
        {"asinh", 1e-300, 0.0, 1e-300, 0.0},
        {"asinh", 2.9411863059314496e-185, -1.0642975017178014e-185, 2.9411863059314496e-185, -1.0642975017178014e-185},
        {"acsch", -6.153135088318373e+259, 0.0, -1.6251877874394205e-260, 0.0},
        {"acosh", 1.0, 0.0, 0.0, 0.0},
        {"acosh", 0.5, 0.0, 0.0, 1.0471975511965979},
        {"acosh", -1.0, 0.0, 0.0, Tov::PI},
        {"acosh", -2.0, 0.0, L, Tov::PI},
        {"acosh", 0.0, 2.0, M, Tov::HALF_PI},
        {"acosh", 0.0, -2.0, M, -Tov::HALF_PI},
        {"acosh", 0.0, -1e-10, 1e-10, -Tov::HALF_PI},
        {"acosh", -1.1429218781742636e-08, 1.9620201491681153e-08, 1.9620201491681153e-08, 1.5707963382241152},
        {"atanh", 0.0, 0.0, 0.0, 0.0},
        {"atanh", 2.0, 0.0, 0.5493061443340549, -Tov::HALF_PI},
        {"atanh", -2.0, 0.0, -0.5493061443340549, Tov::HALF_PI},
        {"atanh", 1e200, 0.0, 1e-200, -Tov::HALF_PI},
        {"atanh", -1e200, 0.0, -1e-200, Tov::HALF_PI},
        {"atanh", 0.0, 2.0, 0.0, 1.1071487177940904},
        {"atanh", 1e-300, 0.0, 1e-300, 0.0},
        {"atanh", 2e-10, 3e-10, 2e-10, 3e-10},
        {"atanh", 1e10, 0.0, 9.999999999999999e-11, -Tov::HALF_PI},
        {"acoth", 0.0, 0.0, 0.0, Tov::HALF_PI},
        {"acoth", 0.5, 0.0, 0.5493061443340549, Tov::HALF_PI},
        {"acoth", 1e20, 0.0, 1e-20, 0.0},
        {"acoth", 2.525699048243748e+152, 7.651735216904355e+152, 3.889987333749058e-154, -1.1784916772113775e-153},
        {"acoth", 0.0, 1e200, 0.0, -1e-200},
        {"asech", 0.5, 0.0, L, 0.0},
        {"asech", 2.0, 0.0, 0.0, 1.0471975511965979},
    };
    expect_cases(cases);
    // Built from the other kernels as documented.
    EXPECT_SAME(scalar_of(Tov::Core::acoth(num(2.0))).rp, scalar_of(Tov::Core::atanh(num(0.5))).rp);
    EXPECT_SAME(scalar_of(Tov::Core::acsch(num(2.0))).rp, scalar_of(Tov::Core::asinh(num(0.5))).rp);
}

TEST(InverseHyperbolic, AccuracyEitherSideOfEachZoneBoundary) {
    for (const Case& c : kAccuracy) expect_near(c, scalar_of(builtin(c.f)(num(c.x, c.y))));
}

// Either side of each boundary the formula of that side runs, exactly: the small real axis of asinh (1), the far field of its core (1e10), the small
// imaginary axis of acosh (2), the real axis of atanh (0.5, 2), |Re z| = 1 in its
// general case, and |z| = 2 for acoth.
// The values come from the same formulas evaluated separately, in another language,
// over the same C library, and differ from the formula across the boundary in most
// rows (at acosh(+-2i) and atanh(+-0.5) both formulas give the same double).
TEST(InverseHyperbolic, EachSideOfAZoneBoundaryKeepsItsOwnFormula) {
    const Case cases[] = {
        {"atanh", 1.0, 6.472953126028878e-08, 8.62309774321762, 0.785398179579831},
        {"atanh", -1.0, -6.472953126028878e-08, -8.62309774321762, -0.785398179579831},
        {"asinh", 1.0, 0.0, 0.8813735870195429, 0.0},
        {"asinh", 0.9999999999999999, 0.0, 0.8813735870195429, 0.0},
        {"asinh", -1.0, 0.0, -0.8813735870195429, 0.0},
        {"asinh", -0.9999999999999999, 0.0, -0.8813735870195429, 0.0},
        {"asinh", 0.5, 10000000000.0, 23.7189981105004, 1.5707963267448966},
        {"asinh", 0.5, 10000000000.000002, 23.7189981105004, 1.5707963267448966},
        {"acosh", 0.0, 2.0, 1.4436354751788103, 1.5707963267948966},
        {"acosh", 0.0, 1.9999999999999998, 1.4436354751788103, 1.5707963267948966},
        {"acosh", 0.0, -2.0, 1.4436354751788103, -1.5707963267948966},
        {"acosh", 0.0, -1.9999999999999998, 1.4436354751788103, -1.5707963267948966},
        {"acosh", 1e-09, 2.0, 1.4436354751788103, 1.570796326347683},
        {"atanh", 0.5, 0.0, 0.5493061443340548, 0.0},
        {"atanh", 0.49999999999999994, 0.0, 0.5493061443340548, 0.0},
        {"atanh", -0.5, 0.0, -0.5493061443340548, 0.0},
        {"atanh", -0.49999999999999994, 0.0, -0.5493061443340548, 0.0},
        {"atanh", 2.0, 0.0, 0.5493061443340549, -1.5707963267948966},
        {"atanh", 2.0000000000000004, 0.0, 0.5493061443340547, -1.5707963267948966},
        {"atanh", -2.0, 0.0, -0.5493061443340549, 1.5707963267948966},
        {"atanh", -2.0000000000000004, 0.0, -0.5493061443340547, 1.5707963267948966},
        {"atanh", 1.0, 0.001, 3.8004512922710334, 0.7856481633766149},
        {"atanh", 0.9999999999999999, 0.001, 3.8004512922710334, 0.7856481633765594},
        {"atanh", -1.0, 0.001, -3.8004512922710334, 0.7856481633766149},
        {"atanh", -1.0000000000000002, 0.001, -3.8004512922710334, 0.7856481633767259},
        {"acoth", 0.0, 2.0, 0.0, -0.4636476090008061},
        {"acoth", 0.0, 2.0000000000000004, 0.0, -0.46364760900080604},
        {"acoth", 1.2, 1.6, 0.2614921387956719, -0.4088225229163511},
        {"acoth", 1.2, 1.6000000000000003, 0.26149213879567185, -0.4088225229163511},
        {"acoth", -2.0, 1e-300, -0.5493061443340549, -3.3333333333333342e-301},
        {"acoth", 1.5, 0.0, 0.80471895621705, 0.0},
        {"acoth", 0.99, 0.0, 2.6466524123622457, 1.5707963267948966},
    };
    expect_cases(cases);
}

// A value on a cut equals the limit from the side the cut joins and differs from the
// limit from the other side.
// acoth's real part equals atanh's, 0.25 ln(1 + 4|x| / |1 - z|^2), summed by log1p
// (the quotient (z + 1)/(z - 1) rounds it away for small |z| and near the imaginary
// axis); atanh on the lines Re z = +-1 as atan on those through +-i; atanh far out as
// Re 1/z. Values checked against mpmath (within 1 ulp per component, subnormal parts
// within 1e-323); rows marked "as before" keep the plain steps.
TEST(InverseHyperbolic, SmallAcothLinesThroughPlusAndMinusOneAndFarAtanh) {
    const Case cases[] = {
        {"acoth", 1e-09, 0.0, 9.999999999999999e-10, 1.5707963267948966},
        {"acoth", -1e-09, 0.0, -9.999999999999999e-10, 1.5707963267948966},
        {"acoth", 0.001, 0.0, 0.0010000003333335333, 1.5707963267948966},
        {"acoth", 1e-12, 0.0, 9.999999999999998e-13, 1.5707963267948966},
        {"acoth", 5e-324, 0.0, 5e-324, 1.5707963267948966},
        {"acoth", 2.741040860896315e-35, -9.365953238769195e-08, 2.7410408608962903e-35, 1.5707962331353642},
        {"acoth", 0.0, 0.5, 0.0, -1.1071487177940906},
        {"acoth", 1e-20, 1.5, 3.076923076923077e-21, -0.5880026035475675},
        {"acoth", -1.0000000000000002, 1e-10, -11.859499055248968, -0.7853970531494237},
        {"acoth", 1.0, 0.5, 0.708303336014054, -0.6629088318340163},  // as before
        {"atanh", 1.0, 1e-170, 196.06630649477387, 0.7853981633974483},
        {"atanh", -1.0, -1e-170, -196.06630649477387, -0.7853981633974483},
        {"atanh", 1.0, 1e-150, 173.0404555648334, 0.7853981633974483},
        {"atanh", 1.0, 9.999999999999999e-151, 173.0404555648334, 0.7853981633974483},
        {"atanh", 1.0, 1000.0, 9.999980000053332e-07, 1.5697963281282266},
        {"atanh", 1e+160, 1e+160, 5e-161, 1.5707963267948966},
        {"atanh", -1e+160, 1e+160, -5e-161, 1.5707963267948966},
        {"atanh", 1e+153, -1.0, 1e-153, -1.5707963267948966},
        {"atanh", 9.999999999999998e+152, -1.0, 1.0000000000000003e-153, -1.5707963267948966},  // as before
        {"atanh", 1.7976931348623157e+308, 1.7976931348623157e+308, 2.781342323134e-309, 1.5707963267948966},
        {"atanh", -1.7976931348623157e+308, 1e+300, -5.562684646268003e-309, 1.5707963267948966},
        {"atanh", 1e+300, 0.0, 1e-300, -1.5707963267948966},
        {"atanh", -1e+300, 0.0, -1e-300, 1.5707963267948966},
        {"atanh", 9.999999999999998e+152, 0.0, 1.0000000000000002e-153, -1.5707963267948966},  // as before
    };
    expect_cases(cases);
}

// Where 1/z overflows asech and acsch take the reciprocal of z 2^64 and add 64 ln 2 to
// the real part. Values checked against mpmath (within 1 ulp per component, subnormal
// parts within 1e-323).
TEST(InverseHyperbolic, ReciprocalBeyondTheRange) {
    const Case cases[] = {
        {"acsch", -1e-310, 0.0, -714.494526008714, 0.0},
        {"acsch", -5e-324, 0.0, -745.1332191019411, 0.0},
        {"acsch", 0.0, 5e-324, -745.1332191019411, -1.5707963267948966},
        {"acsch", 3e-309, -4e-309, 710.582503003286, 0.9272952180016119},
        {"asech", 0.0, 1e-310, 714.494526008714, -1.5707963267948966},
        {"asech", 1e-310, -1e-312, 714.4944760112139, 0.009999666686649923},
        {"asech", -1e-310, 0.0, 714.494526008714, 3.141592653589793},
        {"asech", 5.56268464626801e-309, 0.0, 710.4758600739439, 0.0},  // as before
        {"asech", 5.562684646268003e-309, 0.0, 710.4758600739439, 0.0},
        // The imaginary part of 1/z underflows to 0: the smallest subnormal of its true
        // sign keeps w off the cut, so the result is on the side of z (it was the
        // other side, a wrong sign of the imaginary part).
        {"asech", -2.0, 5e-324, 5e-324, -2.0943951023931953},
        {"asech", -2.0, -5e-324, 5e-324, 2.0943951023931953},
        {"asech", 2.0, 5e-324, 5e-324, -1.0471975511965979},
        {"asech", -8.98846567431158e+307, 1e+100, 5e-324, -1.5707963267948966},
    };
    expect_cases(cases);
}

TEST(InverseHyperbolic, BranchCutsJoinTheirDocumentedSide) {
    const Cut cuts[] = {
        {"asinh", 0.0, 2.0, 1, 0},     {"asinh", 0.0, -2.0, -1, 0},  {"asinh", 0.0, 1e200, 1, 0},
        {"asinh", 0.0, -1e200, -1, 0}, {"acosh", 0.5, 0.0, 0, 1},    {"acosh", -0.5, 0.0, 0, 1},
        {"acosh", -2.0, 0.0, 0, 1},    {"acosh", -1e200, 0.0, 0, 1}, {"atanh", 2.0, 0.0, 0, -1},
        {"atanh", -2.0, 0.0, 0, 1},    {"atanh", 1e10, 0.0, 0, -1},  {"atanh", -1e200, 0.0, 0, 1},
        {"acoth", 0.5, 0.0, 0, -1},    {"acoth", -0.5, 0.0, 0, -1},  {"acoth", 0.0, 0.0, 0, -1},
        {"asech", 2.0, 0.0, 0, -1},    {"asech", -2.0, 0.0, 0, -1},  {"acsch", 0.0, 0.5, -1, 0},
        {"acsch", 0.0, -0.5, 1, 0},
    };
    expect_cuts_join(cuts);
}

// Complex and real vector elements go through the same kernel as a scalar.
TEST(InverseHyperbolic, VectorElementsMatchTheScalarPath) {
    for (const char* name : {"asinh", "acosh", "atanh", "acoth", "asech", "acsch"})
        expect_vectors_match_scalars(name, kAccuracy);
}

TEST(InverseHyperbolic, RealVectorsBecomeComplexOnlyWhereNeeded) {
    const Dense a = dense_of(Tov::Core::acosh(col({2.0, 0.5})));
    ASSERT_TRUE(a.im.has_value());
    EXPECT_SAME(a.im->at(0), 0.0);
    EXPECT_SAME(a.im->at(1), 1.0471975511965979);
    EXPECT_FALSE(dense_of(Tov::Core::acosh(col({1.0, 2.0, 3.0}))).im.has_value());
    EXPECT_FALSE(dense_of(Tov::Core::asinh(col({-1e300, 1e-300, 0.0, 5.0}))).im.has_value());
    EXPECT_FALSE(dense_of(Tov::Core::atanh(col({-0.5, 1e-300, 0.0}))).im.has_value());
    const Dense t = dense_of(Tov::Core::atanh(col({0.5, 3.0})));
    ASSERT_TRUE(t.im.has_value());
    EXPECT_SAME(t.im->at(1), -Tov::HALF_PI);
    // The cut of acoth lies inside (-1, 1); outside it stays real.
    EXPECT_FALSE(dense_of(Tov::Core::acoth(col({2.0, -3.0, 1e20}))).im.has_value());
    EXPECT_TRUE(dense_of(Tov::Core::acoth(col({2.0, 0.5}))).im.has_value());
}

TEST(InverseHyperbolic, Errors) {
    for (const char* name : {"atanh", "acoth"}) {
        const Fn f = builtin(name);
        EXPECT_RAISES(f(num(1.0)), "singularity", NoArg);
        EXPECT_RAISES(f(num(-1.0, -0.0)), "singularity", NoArg);
        EXPECT_RAISES(f(col({0.5, 1.0})), "singularity", NoArg);
        EXPECT_RAISES(f(ccol({0.5, -1.0}, {1.0, 0.0})), "singularity", NoArg);
        EXPECT_NO_THROW(f(num(1.0, 1e-100)));
    }
    expect_pole_at_zero({"asech", "acsch"});
    for (const char* name : {"asinh", "acosh", "atanh", "acoth", "asech", "acsch"}) {
        const Fn f = builtin(name);
        EXPECT_RAISES(f(object::string(u"1")), "must be a scalar or a vector", 1);
        EXPECT_RAISES(f(object()), "must be a scalar or a vector", 1);
        EXPECT_RAISES(f(object::boolean(true)), "must be a scalar or a vector", 1);
        EXPECT_RAISES(f(mat(1, 2, {0.1, 0.2})), "must be vector", 1);
        EXPECT_RAISES(f(nested(3, 1)), "may not be nested", 1);
    }
}

// No input makes a kernel loop or fail outside its documented errors; the few
// results the formulas fix for NaN and infinity are kept.
TEST(InverseHyperbolic, NonFiniteArgumentsEndWithAValueOrADocumentedError) {
    expect_only_documented_errors({"asinh", "acosh", "atanh", "acoth", "asech", "acsch"}, {0.5, 0.5},
                                  {"singularity", "domain error"});
    const Case fixed[] = {
        {"atanh", kNaN, 0.0, 0.0, Tov::HALF_PI},  // no real-axis range holds a NaN
        {"atanh", kInf, 0.0, 0.0, -Tov::HALF_PI}, {"asinh", kInf, 0.0, kInf, 0.0}, {"acosh", -kInf, 0.0, kInf, Tov::PI},
        {"acoth", kInf, 0.0, 0.0, 0.0},           {"acoth", 0.0, kInf, 0.0, 0.0},
    };
    expect_cases(fixed);
}
