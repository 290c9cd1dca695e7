// Exponential and logarithms: the limits of exp, the branch of log on the negative
// real axis, log0's zero, logb's base checks and its two formulas, and the axes of
// the two-argument arctangent.
#include "kernels/explog.h"
#include "engine/constants.h"
#include "support.h"

using namespace tovtest;
using Kra::num_val;
using Tov::Core;

namespace {

// Checks both parts of a scalar result. EXPECT_SAME has to match NaN with NaN, as several callers
// expect NaN, which == would never accept. The label in what names the failing call, because every
// failure in here points at the same two lines.
void expect_scalar(const object& o, double re, double im, const char* what) {
    num_val r = scalar_of(o);
    EXPECT_SAME(r.rp, re) << what;
    EXPECT_SAME(r.ip, im) << what;
}

}  // namespace

// The rows fix the order of the arguments, y before x, and the answers on the axes. With x zero,
// only a positive y gives HALF_PI; 0, -1 and NaN all give -HALF_PI. With y zero, only a positive x
// gives 0, so a NaN x gives PI. std::atan2 can't stand in for this: it returns 0 for (0, 0), -PI
// for (-0, -1) and NaN for (NaN, 0).
TEST(ZuAtan2, AxesAreFixed) {
    struct C {
        double y, x, r;
    } cases[] = {
        {0, 0, -Tov::HALF_PI},   {1, 0, Tov::HALF_PI},         {-1, 0, -Tov::HALF_PI},
        {1, -0.0, Tov::HALF_PI}, {kNaN, 0, -Tov::HALF_PI},     {0, -1, Tov::PI},
        {-0.0, -1, Tov::PI},     {0, kNaN, Tov::PI},           {0, 1, 0.0},
        {-0.0, 1, 0.0},          {-1, -1, -2.356194490192345}, {1, 1, Tov::FOURTH_PI},
        {kNaN, 1, kNaN},
    };
    for (const C& c : cases) EXPECT_SAME(Tov::zu_atan2(c.y, c.x), c.r) << "(" << c.y << ", " << c.x << ")";
}

TEST(Exp, ScalarValuesAndLimits) {
    // This argument is just under the logarithm of the largest double, so the answer is still
    // finite. At 709.79 the result would be about 1.81e308, past the largest double of about
    // 1.80e308, and the call raises an error instead of returning infinity.
    num_val r = scalar_of(Core::exp(num(709.782712893384)));
    EXPECT_SAME(r.rp, 1.7976931348622732e+308);
    expect_scalar(Core::exp(num(-1000)), 0, 0, "exp(-1000)");
    expect_scalar(Core::exp(num(kNaN)), kNaN, 0, "exp(NaN)");
    // The expected parts are e times cos 2 and e times sin 2: 2.71828 * -0.41615 = -1.13120 and
    // 2.71828 * 0.90930 = 2.47173.
    expect_scalar(Core::exp(num(1, 2)), -1.1312043837568135, 2.4717266720048188, "exp(1+2i)");
    // With a real part of 0 the factor is 1, so the parts are the bare cosine and sine of 1e12.
    // This angle is accepted and 1.5e12 is refused below, which places the limit between them.
    expect_scalar(Core::exp(num(0, 1e12)), 0.7914463018528902, -0.6112387023768895, "exp(1e12 i)");
    expect_scalar(Core::exp(num(1, kNaN)), kNaN, kNaN, "a NaN imaginary part passes the limit");
    expect_scalar(Core::exp(num(-kInf, 1)), 0, 0, "exp(-inf + i)");
    expect_scalar(Core::exp(num(1, -0.0)), 2.718281828459045, 0, "a -0 imaginary part is zero: +0 comes back");

    EXPECT_RAISES(Core::exp(num(709.79)), "overflow", NoArg);
    EXPECT_RAISES(Core::exp(num(0, 1.5e12)), "significance lost", NoArg);
    EXPECT_RAISES(Core::exp(num(0, -1.5e12)), "significance lost", NoArg);
    EXPECT_RAISES(Core::exp(num(800, 1e13)), "overflow", NoArg);  // the real part is tested first
    EXPECT_RAISES(Core::exp(num(kInf)), "overflow", NoArg);
}

TEST(Exp, Vectors) {
    Dense d = dense_of(Core::exp(col({0, -1000, 709.782712893384})));
    EXPECT_FALSE(d.im);
    EXPECT_SAME(d.re[0], 1.0);
    EXPECT_SAME(d.re[1], 0.0);
    EXPECT_SAME(d.re[2], 1.7976931348622732e+308);
    // One element out of range fails the whole call, even with good elements on both sides, and
    // the error carries no argument number.
    EXPECT_RAISES(Core::exp(col({0, 709.79, 1})), "overflow", NoArg);
    EXPECT_RAISES(Core::exp(ccol({0, 0}, {1, 2e12})), "significance lost", NoArg);
    // Complex answers keep the vector complex; real answers of a complex vector make it real.
    Dense c = dense_of(Core::exp(ccol({1, 0}, {2, 0})));
    // A failed ASSERT_TRUE leaves the test, so the lines that dereference c.im never run on an
    // empty value.
    ASSERT_TRUE(c.im);
    EXPECT_SAME(c.re[0], -1.1312043837568135);
    EXPECT_SAME((*c.im)[0], 2.4717266720048188);
    EXPECT_SAME((*c.im)[1], 0.0);
    EXPECT_FALSE(dense_of(Core::exp(ccol({0, 1}, {0, 0}))).im);
    // A single row is refused as well: a vector here means a column. The empty object on the next
    // line gets another message because its kind is wrong, not its shape.
    EXPECT_RAISES(Core::exp(mat(1, 2, {0, 1})), "must be vector", 1);
    EXPECT_RAISES(Core::exp(object()), "must be a scalar or a vector", 1);
}

TEST(Log, ScalarValues) {
    expect_scalar(Core::log(num(-1)), 0, Tov::PI, "log(-1)");
    // The angle of (-0, -1) is +PI, as in AxesAreFixed. An angle taken from std::atan2 would put
    // this value on the lower edge, at -PI.
    expect_scalar(Core::log(num(-1, -0.0)), 0, Tov::PI, "log(-1 - 0i) stays on the upper edge");
    expect_scalar(Core::log(num(0, -2)), 0.6931471805599453, -1.5707963267948966, "log(-2i)");
    // The modulus of 3+4i is 5, so the real part is ln 5 = 1.609 and the angle is atan(4/3) =
    // 0.927.
    expect_scalar(Core::log(num(3, 4)), 1.6094379124341003, 0.9272952180016122, "log(3+4i)");
    expect_scalar(Core::log(num(1)), 0, 0, "log(1)");
    expect_scalar(Core::log(num(kNaN)), kNaN, Tov::PI, "log(NaN): the angle of (NaN, 0) is PI");
    EXPECT_RAISES(Core::log(num(0)), "domain error", 1);
    EXPECT_RAISES(Core::log(num(-0.0, -0.0)), "domain error", 1);
}

// Two pairs of rows hold neighbouring doubles on either side of a switch: 2^-1022 and the double
// below it, and the two values near 1.27e308 whose modulus, about 1.414 times larger, falls on
// either side of the largest double. In the first row the modulus is sqrt(2) * 2^-1074, so the
// real part is 0.3466 - 744.4401 = -744.0935.
TEST(Log, EndsOfTheRange) {
    // |z| subnormal (both parts below 2^-1022) or beyond the largest double: scaled by
    // a power of two first. Checked against mpmath within 1 ulp per component; the rows
    // marked "as before" are just outside and keep the plain steps.
    struct C {
        double x, y, re, im;
    } cases[] = {
        {5e-324, 5e-324, -744.0934983311013, 0.7853981633974483},
        {-5e-324, 5e-324, -744.0934983311013, 2.356194490192345},
        {2.225073858507201e-308, 1e-310, -708.3964084333018, 0.00449420257915791},
        {2.2250738585072014e-308, 1e-310, -708.3964084333016, 0.004494202579157909},  // as before
        {1.7976931348623157e+308, 1.7976931348623157e+308, 710.1292864836639, 0.7853981633974483},
        {-1.7976931348623157e+308, -1.7976931348623157e+308, 710.1292864836639, -2.356194490192345},
        {1.2711610061536462e+308, 1.2711610061536462e+308, 709.782712893384, 0.7853981633974483},
        {1.271161006153646e+308, 1.271161006153646e+308, 709.782712893384, 0.7853981633974483},  // as before
    };
    for (const C& c : cases) expect_scalar(Core::log(num(c.x, c.y)), c.re, c.im, "log at the ends of the range");
}

// Input and output share storage, so zulog must read both parts before it stores either. If it
// stored the real part 0.693 first, the angle would be taken from (0.693, -2) and come out near
// -1.237 instead of -PI/2.
TEST(Log, TheResultMayBeTheArgument) {
    num_val z(0, -2);
    Tov::zulog(z, z);
    EXPECT_SAME(z.rp, 0.6931471805599453);
    EXPECT_SAME(z.ip, -1.5707963267948966);
}

TEST(Log, Vectors) {
    Dense d = dense_of(Core::log(col({1, -1})));
    // One negative element is enough to make the whole result complex; the element 1 then carries
    // an imaginary part of 0.
    ASSERT_TRUE(d.im);
    EXPECT_SAME(d.re[0], 0.0);
    EXPECT_SAME(d.re[1], 0.0);
    EXPECT_SAME((*d.im)[0], 0.0);
    EXPECT_SAME((*d.im)[1], Tov::PI);
    EXPECT_FALSE(dense_of(Core::log(col({1, 2}))).im);
    EXPECT_RAISES(Core::log(col({1, 0, -1})), "domain error", 1);
    // The second element is 0+0i. Only a value with both parts zero is a domain error, so a zero
    // real part alone is fine, as log(-2i) shows.
    EXPECT_RAISES(Core::log(ccol({1, 0}, {1, 0})), "domain error", 1);
}

TEST(Log0, ZeroMapsToMinusMaxReal) {
    // Zero gives the finite value -1e307 where log raises a domain error. Other arguments give the
    // same results as log.
    expect_scalar(Core::log0(num(0)), -1e307, 0, "log0(0)");
    expect_scalar(Core::log0(num(-0.0, -0.0)), -1e307, 0, "log0(-0 - 0i)");
    expect_scalar(Core::log0(num(-1)), 0, Tov::PI, "log0(-1)");
    expect_scalar(Core::log0(num(0, -2)), 0.6931471805599453, -1.5707963267948966, "log0(-2i)");
    Dense d = dense_of(Core::log0(col({0, 1})));
    EXPECT_FALSE(d.im);
    EXPECT_EQ(d.re, (std::vector<double>{-1e307, 0}));
    // The substitute for zero also has to work inside a complex result: here -1 brings in the
    // imaginary part PI while element 0 keeps -1e307.
    Dense c = dense_of(Core::log0(ccol({0, -1}, {0, 0})));
    ASSERT_TRUE(c.im);
    EXPECT_EQ(c.re, (std::vector<double>{-1e307, 0}));
    EXPECT_SAME((*c.im)[1], Tov::PI);
}

TEST(Logb, Values) {
    expect_scalar(Core::logb(num(8), num(2)), 3, 0, "logb(8, 2): ratio of common logarithms");
    // The last digit shows which formula ran. The ratio of common logarithms gives exactly 3,
    // while ln 8 times 1/ln 2 rounds to 2.9999999999999996. The second form also scales the angle:
    // PI / 0.6931 = 4.5324.
    expect_scalar(Core::logb(num(-8), num(2)), 2.9999999999999996, 4.532360141827193,
                  "logb(-8, 2): natural logarithm times 1/ln 2");
    expect_scalar(Core::logb(num(8), num(0.5)), -3, 0, "a base below 1 is accepted");
    // log10(5) / log10(1e-15) is 0.69897 / -15 = -0.0466. The base 1e-16 is refused in the Errors
    // test.
    expect_scalar(Core::logb(num(5), num(1e-15)), -0.04659800028906792, 0, "the smallest base");
    expect_scalar(Core::logb(num(0, 2), num(2)), 1, 2.2661800709135966, "logb(2i, 2)");
    expect_scalar(Core::logb(num(5), num(kNaN)), kNaN, 0, "a NaN base passes the lower limit");
    expect_scalar(Core::logb(num(8), num(2, -0.0)), 3, 0, "a -0 imaginary part of the base is zero");
}

TEST(Logb, Errors) {
    // A base of 1 has logarithm 0 and can't be a divisor. A NaN imaginary part counts as nonzero
    // and is refused, although a NaN real part is let through in the Values test.
    const num_val invalid[] = {{1}, {0}, {-2}, {1e-16}, {2, 1}, {2, kNaN}, {-kInf}};
    for (const num_val& b : invalid)
        EXPECT_RAISES(Core::logb(num(5), num(b.rp, b.ip)), "Invalid base", 2) << b.rp << "+" << b.ip << "i";
    // The value's zero test comes before any test of the base.
    EXPECT_RAISES(Core::logb(num(0), num(1)), "domain error", 1);
    EXPECT_RAISES(Core::logb(num(-0.0, -0.0), num(2, 1)), "domain error", 1);
    EXPECT_RAISES(Core::logb(num(0), num(2)), "domain error", 1);
}

TEST(Logb, VectorsKeepTheValueFirstAndTheArgumentNumbers) {
    // The formula is chosen per element: 8 yields the exact 3 of the ratio, and -8 in the same
    // vector yields the rounded product.
    Dense d = dense_of(Core::logb(col({8, -8}), num(2)));
    ASSERT_TRUE(d.im);
    EXPECT_SAME(d.re[0], 3.0);
    EXPECT_SAME((*d.im)[0], 0.0);
    EXPECT_SAME(d.re[1], 2.9999999999999996);
    EXPECT_SAME((*d.im)[1], 4.532360141827193);
    EXPECT_FALSE(dense_of(Core::logb(col({8, 4}), num(2))).im);

    // Scalar value, vector of bases.
    Dense b = dense_of(Core::logb(num(8), col({2, 0.5})));
    EXPECT_FALSE(b.im);
    EXPECT_EQ(b.re, (std::vector<double>{3, -3}));
    EXPECT_RAISES(Core::logb(num(2), col({8, -8})), "Invalid base", 2);
    EXPECT_RAISES(Core::logb(num(0), col({2, 3})), "domain error", 1);
    EXPECT_RAISES(Core::logb(col({8, 0}), num(2)), "domain error", 1);
    EXPECT_RAISES(Core::logb(col({8, 8}), col({2, 1})), "Invalid base", 2);
    // The bases are valid and the first pair is fine; the zero in the second value alone causes
    // the error, reported against argument 1.
    EXPECT_RAISES(Core::logb(col({8, 0}), ccol({2, 2}, {0, 0})), "domain error", 1);
    // The first entry, 1, would also be an invalid base, but the shape is reported, so the shape
    // test comes before the values are looked at.
    EXPECT_RAISES(Core::logb(num(2), mat(2, 2, {1, 2, 3, 4})), "must be vector", 2);
    EXPECT_RAISES(Core::logb(mat(1, 3, {1, 2, 3}), num(2)), "must be vector", 1);
    EXPECT_RAISES(Core::logb(num(8), object::string(u"2")), "must be a scalar or a matrix", 2);
}
