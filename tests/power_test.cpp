// Powers and roots: the choice among exact integer powers, the IEEE power and the
// general logarithm-exponential route; the principal square root; n-th roots with
// their argument checks; the integer classifier and the floored remainder.
#include <climits>

#include "kernels/power.h"
#include "support_cases.h"

using namespace tovtest;
using Kra::num_val;

namespace {

num_val pwr(num_val a, num_val b) {
    num_val r(kNaN, kNaN);
    Tov::zupwr(r, a, b);
    return r;
}

// zusqrt at a, and its result re + i im.
struct SqrtCase {
    num_val a;
    double re, im;
};

template <std::size_t N>
void expect_sqrt(const SqrtCase (&cases)[N]) {
    for (const SqrtCase& c : cases) {
        num_val r(kNaN, kNaN);
        Tov::zusqrt(r, c.a);
        EXPECT_SAME(r.rp, c.re) << c.a.rp << "+" << c.a.ip << "i";
        EXPECT_SAME(r.ip, c.im) << c.a.rp << "+" << c.a.ip << "i";
    }
}

void zupwr_complex(num_val& r, const num_val& a, const num_val& b) { Tov::zupwr(r, a, b); }

}  // namespace

TEST(IntPwr, RepeatedSquaring) {
    EXPECT_SAME(Tov::IntPwr<double>(2.0, 10), 1024.0);
    EXPECT_SAME(Tov::IntPwr<double>(2.0, 0), 1.0);
    EXPECT_SAME(Tov::IntPwr<double>(kNaN, 0), 1.0);
    EXPECT_SAME(Tov::IntPwr<double>(2.0, -2), 0.25);
    EXPECT_SAME(Tov::IntPwr<double>(-2.0, 3), -8.0);
    // Squaring order: s^8 * s^32, which differs in the last bit from the IEEE power.
    EXPECT_SAME(Tov::IntPwr<double>(-1.1, 40), 45.25925556817607);
    // Overflow gives infinities, and 0 through the reciprocal.
    EXPECT_SAME(Tov::IntPwr<double>(-10.0, 401), -kInf);
    EXPECT_SAME(Tov::IntPwr<double>(10.0, -400), 0.0);
    // The most negative int has no positive counterpart; its magnitude is still used.
    EXPECT_SAME(Tov::IntPwr<double>(1.0, INT_MIN), 1.0);
    EXPECT_SAME(Tov::IntPwr<double>(-1.0, INT_MIN), 1.0);
    EXPECT_SAME(Tov::IntPwr<double>(2.0, INT_MIN), 0.0);
}

TEST(Zupwr, IntegerExponentKernel) {
    struct C {
        num_val a;
        int b;
        double re, im;
    } cases[] = {
        {{1, 1}, 10, 0, 32},                                // (1 + i)^10
        {{0, 1}, 2, -1, 0},                                 // i^2
        {{1, 2}, 0, 1, 0},        {{1, 1}, -1, 0.5, -0.5},  // reciprocal through zudiv: exact here
        {{2, 0}, -2, 0.25, 0},    {{0, 2}, 3, -0.0, -8},    // 0*(-4) - 2*0 is -0
        {{-1, 0}, INT_MIN, 1, 0},                           // the most negative int is accepted
    };
    for (const C& c : cases) {
        num_val r(kNaN, kNaN);
        Tov::zupwr(r, c.a, c.b);
        EXPECT_SAME(r.rp, c.re) << c.a.rp << "+" << c.a.ip << "i ^ " << c.b;
        EXPECT_SAME(r.ip, c.im) << c.a.rp << "+" << c.a.ip << "i ^ " << c.b;
    }
}

TEST(Zupwr, RealBaseRealExponent) {
    expect_kernel_cases(
        zupwr_complex,
        {
            {"2^10 by IntPwr", {2}, {10}, 1024, 0},
            {"(-2)^3", {-2}, {3}, -8, 0},
            {"(-2)^40 by IntPwr: negative base, exponent >= 32", {-2}, {40}, 1099511627776.0, 0},
            {"(-1.1)^40 by IntPwr", {-1.1}, {40}, 45.25925556817607, 0},
            {"1.1^40 by the IEEE power", {1.1}, {40}, 45.2592555681761, 0},
            {"2^40 by the IEEE power", {2}, {40}, 1099511627776.0, 0},
            {"2^0.5 by the IEEE power", {2}, {0.5}, 1.4142135623730951, 0},
            {"(-2)^-3 by IntPwr", {-2}, {-3}, -0.125, 0},
            {"0^3", {0}, {3}, 0, 0},
            {"0^0", {0}, {0}, 1, 0},
            {"0^-3 is infinite, no error (integer path)", {0}, {-3}, kInf, 0},
            {"0^2.5", {0}, {2.5}, 0, 0},
            {"0^40", {0}, {40}, 0, 0},
            {"(-10)^308: integer path, no MAX_REAL check", {-10}, {308}, Tov::IntPwr<double>(-10.0, 308), 0},
            {"(-10)^400 overflows to infinity without error", {-10}, {400}, kInf, 0},
            {"(-10)^-400 is 0 through the reciprocal", {-10}, {-400}, 0, 0},
            {"10^308: IEEE power, no MAX_REAL check", {10}, {308}, 1e308, 0},
            {"(-1)^(2^31): too large for the integer path, IEEE power", {-1}, {2147483648.0}, 1, 0},
            {"(-1)^(2^31 - 1): the 32-bit limit is not taken either", {-1}, {2147483647.0}, -1, 0},
            {"(-1)^(2^31 - 2): integer path", {-1}, {2147483646.0}, 1, 0},
            {"NaN^2 by IntPwr", {kNaN}, {2}, kNaN, 0},
        });
    EXPECT_RAISES(pwr({0}, {-40}), "singularity", NoArg);
    EXPECT_RAISES(pwr({0}, {-2.5}), "singularity", NoArg);
    EXPECT_RAISES(pwr({0}, {kNaN}), "singularity", NoArg);
    EXPECT_RAISES(pwr({0}, {-kInf}), "singularity", NoArg);
}

TEST(Zupwr, ComplexBaseOrNegativeBaseWithRealExponent) {
    expect_kernel_cases(
        zupwr_complex,
        {
            {"i^2 by zumult", {0, 1}, {2}, -1, 0},
            {"(1+2i)^1 is the base itself", {1, 2}, {1}, 1, 2},
            {"(1+i)^10 by the integer-exponent kernel", {1, 1}, {10}, 0, 32},
            {"(2i)^3 purely imaginary", {0, 2}, {3}, 0, -8},
            {"(2i)^4", {0, 2}, {4}, 16, 0},
            {"(2i)^5", {0, 2}, {5}, 0, 32},
            {"(-2i)^3", {0, -2}, {3}, 0, 8},
            {"(2i)^0", {0, 2}, {0}, 1, 0},
            // Whole negative exponents never take the integer route on this path.
            {"(1+i)^-1 by the general path", {1, 1}, {-1}, 0.5, -0.4999999999999999},
            {"(1+i)^-2 by the general path", {1, 1}, {-2}, 3.0616169978683824e-17, -0.49999999999999994},
            {"(-8)^(1/3): principal value, not -2", {-8}, {1.0 / 3.0}, 1.0000000000000002, 1.7320508075688772},
            {"(-2)^0.5", {-2}, {0.5}, 8.659560562354932e-17, 1.414213562373095},
        });
}

// A negative base with a real exponent that is neither whole nor half-whole: |x|^c from
// one power and the angle pi c in two parts, so each part is within an ulp of the exact
// value (mpmath, 300 bits) even where c ln|x| is far from 0 or the angle is large.
TEST(Zupwr, NegativeBaseWithAFractionalExponentIsWithinAnUlpPerPart) {
    static const struct {
        double x, c, re, im;
    } cases[] = {
        {-0.021579170625152543, -0.7854263709135815, -15.896175102105595, -12.700315936932471},
        {-8.0, 0.3333333333333333, 1.0, 1.7320508075688772},
        {-3.5, 2.25, 11.847810574139475, 11.847810574139475},
        {-10000000000.0, 0.3, 587.785252292473, 809.0169943749472},
        {-0.001, -1.75, 125743.34296829354, 125743.34296829354},
        {-12.746837347870551, 0.123, 1.2667768168619997, 0.5154152125480647},
        {-2.0, 1e-05, 1.0000069310023447, 3.141614429009391e-05},
        {-7.0, 100.1, 3.7369744708167463e+84, 1.2142166098878293e+84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " ^ " + std::to_string(c.c));
        num_val r;
        Tov::zupwr(r, num_val(c.x, 0.0), num_val(c.c, 0.0));
        for (const auto& [got, want] : {std::pair{r.rp, c.re}, std::pair{r.ip, c.im}}) {
            const double unit = std::nextafter(std::fabs(want), kInf) - std::fabs(want);
            EXPECT_LE(std::fabs(got - want), unit) << got << " vs " << want;
        }
    }
    // The errors stay those of exp(c log x).
    EXPECT_RAISES(pwr({-10}, {400.5 + 0.25}), "overflow", NoArg);
    EXPECT_RAISES(pwr({-1.0000000001}, {4e11 + 0.25}), "significance lost", NoArg);
    EXPECT_RAISES(pwr({-1e154}, {1.999}), "overflow", NoArg);  // the value beyond MAX_REAL
    // A half-whole exponent keeps the product form (its zero part is not exact either).
    num_val h;
    Tov::zupwr(h, num_val(-2.0, 0.0), num_val(0.5, 0.0));
    EXPECT_SAME(h.rp, 8.659560562354932e-17);
}

TEST(Zupwr, ComplexExponentTakesTheGeneralPath) {
    expect_kernel_cases(zupwr_complex, {
                                           {"2^i", {2}, {0, 1}, 0.7692389013639721, 0.6389612763136348},
                                           // Only a positive excess over MAX_REAL counts.
                                           {"(-10)^307.5: imaginary part below -MAX_REAL",
                                            {-10},
                                            {307.5},
                                            -2.3704870589131188e+294,
                                            -3.162277660168617e+307},
                                       });
    EXPECT_RAISES(pwr({10}, {400, 1}), "overflow", NoArg);       // in zuexp
    EXPECT_RAISES(pwr({10}, {307.5, 1e-9}), "overflow", NoArg);  // at the final check
    EXPECT_RAISES(pwr({0}, {2, 1}), "domain error", 1);          // zero base in zulog
    EXPECT_RAISES(pwr({0}, {kNaN}), "singularity", NoArg);
    EXPECT_RAISES(pwr({2}, {0, 2e12}), "significance lost", NoArg);  // m = 0 + 1.39e12i
}

TEST(Zupwr, InfiniteExponentOfAPurelyImaginaryBaseTakesTheGeneralPath) {
    // The infinite exponent has no quarter turn; log-exp gives an overflow (|base| > 1)
    // or loses significance (|base| < 1), never a made-up value.
    EXPECT_RAISES(pwr({0, 2}, {kInf}), "overflow", NoArg);
    EXPECT_RAISES(pwr({0, 0.5}, {kInf}), "significance lost", NoArg);
}

TEST(Zupwr, TheResultMayBeAnOperand) {
    const num_val a(1, 1), b(3, 0.5);
    num_val expected;
    Tov::zupwr(expected, a, b);
    num_val r = a;
    Tov::zupwr(r, r, b);
    EXPECT_SAME(r.rp, expected.rp);
    EXPECT_SAME(r.ip, expected.ip);
    r = b;
    Tov::zupwr(r, a, r);
    EXPECT_SAME(r.rp, expected.rp);
    EXPECT_SAME(r.ip, expected.ip);
    r = num_val(1, 1);
    Tov::zupwr(r, r, 10);
    EXPECT_SAME(r.rp, 0.0);
    EXPECT_SAME(r.ip, 32.0);
}

TEST(Fmod, FlooredRemainderUnlikeTheStandardOne) {
    struct C {
        double x, y, r;
    } cases[] = {
        {5, 4, 1},
        {6, 4, 2},
        {10, 4, 2},
        {14, 4, 2},
        {2, 4, 2},
        {7, 4, 3},
        {-1, 4, 3},
        {-0.5, 4, 3.5},
        {-6, 4, 2},
        {0, 4, 0},
        {4503599627370497.0, 4, 1},  // exact for large whole numbers
    };
    for (const C& c : cases) EXPECT_SAME(Tov::fmod(c.x, c.y), c.r) << c.x << " mod " << c.y;
    EXPECT_SAME(std::fmod(-1.0, 4.0), -1.0);  // the standard one truncates
}

TEST(Nonint, Classification) {
    struct C {
        double v;
        int r;
    } cases[] = {
        {1e10, 2},
        {-3e9, 3},
        {0, 0},
        {-0.0, 0},
        {0.5, 1},
        {-0.5, 1},
        {2.99999999995, 0},
        {3.00000000005, 0},
        {2.95, 1},
        {3.05, 1},
        {0.99999999999, 1},
        {-0.99999999999, 1},
        {1e-300, 1},
        {1, 0},
        {-1, 0},
        {-3, 0},
        {2147483647.0, 0},
        {2147483648.0, 2},
        {-2147483648.0, 0},
        {-2147483649.0, 3},
        {kInf, 2},
        {-kInf, 3},
        {kNaN, 1},
    };
    for (const C& c : cases) EXPECT_EQ(Tov::nonint(c.v), c.r) << c.v;
}

TEST(Zusqrt, PrincipalRoot) {
    const SqrtCase cases[] = {
        {{4}, 2, 0},
        {{-4}, 0, 2},
        {{0, 2}, 1, 1},
        {{0, -2}, 1, -1},
        {{-3, 4}, 1, 2},
        {{-3, -4}, 1, -2},
        {{3, -4}, 2, -1},
        {{3, 4}, 2, 1},
        {{1, 1}, 1.0986841134678098, 0.45508986056222733},
        {{-1, 1e-300}, 5e-301, 1.0},  // swap of the parts keeps the tiny one
        {{1e300, 1e300}, 1.09868411346781e+150, 4.550898605622274e+149},
        {{-0.0}, -0.0, 0},
        {{kNaN}, kNaN, 0},
        {{-kInf}, 0, kInf},
    };
    expect_sqrt(cases);
}

TEST(Zusqrt, EndsOfTheRange) {
    // Parts below 2^-1000 or above 2^1020 are scaled by an even power of two (exact),
    // and a subnormal half-angle gives way to |y| / (2 m). Checked against mpmath within
    // 1 ulp per component (subnormal parts within 1e-323); rows marked "as before" are
    // on the unchanged side.
    const SqrtCase cases[] = {
        {{0, 5e-324}, 1.5717277847026288e-162, 1.5717277847026288e-162},
        {{0, -5e-324}, 1.5717277847026288e-162, -1.5717277847026288e-162},
        {{0, 1.8e-308}, 9.486832980505137e-155, 9.486832980505137e-155},
        {{0, 9.33263618503218e-302}, 2.1601662187239413e-151, 2.1601662187239413e-151},
        {{0, 9.332636185032189e-302}, 2.1601662187239423e-151, 2.1601662187239423e-151},  // as before
        {{5e-324, 5e-324}, 2.44210972613083e-162, 1.0115549693666347e-162},
        {{-5e-324, 5e-324}, 1.0115549693666347e-162, 2.44210972613083e-162},
        {{1.7976931348623157e+308, 1.7976931348623157e+308}, 1.4730945569055652e+154, 6.1017574412827024e+153},
        {{-1.7976931348623157e+308, -1.7976931348623157e+308}, 6.1017574412827024e+153, -1.4730945569055652e+154},
        {{1e300, 1e300}, 1.09868411346781e+150, 4.550898605622274e+149},  // as before
        {{-1.7976931348623157e+308, 1e-09}, 3.729170365600104e-164, 1.3407807929942596e+154},
        {{1e200, -9.668771859687102e-201}, 1e+100, -4.834385929843551e-301},
        {{-1e8, -2.2250738585072014e-308}, 1.11253692925e-312, -10000.0},
    };
    expect_sqrt(cases);
}

TEST(Sqrt, ScalarsAndVectors) {
    num_val s = scalar_of(Tov::Core::sqrt(num(-4)));
    EXPECT_SAME(s.rp, 0.0);
    EXPECT_SAME(s.ip, 2.0);
    s = scalar_of(Tov::Core::sqrt(num(9)));  // a real answer is still a scalar
    EXPECT_SAME(s.rp, 3.0);

    Dense d = dense_of(Tov::Core::sqrt(col({4, -4})));
    EXPECT_EQ(d.re, (std::vector<double>{2, 0}));
    ASSERT_TRUE(d.im);
    EXPECT_EQ(*d.im, (std::vector<double>{0, 2}));
    EXPECT_FALSE(dense_of(Tov::Core::sqrt(col({4, 9}))).im);
    // A complex vector whose roots are real comes back real.
    Dense c = dense_of(Tov::Core::sqrt(ccol({4, 9}, {0, 0})));
    EXPECT_FALSE(c.im);
    EXPECT_EQ(c.re, (std::vector<double>{2, 3}));

    EXPECT_RAISES(Tov::Core::sqrt(mat(2, 2, {1, 2, 3, 4})), "must be vector", 1);
    EXPECT_RAISES(Tov::Core::sqrt(nested(2, 1)), "may not be nested", 1);
    EXPECT_RAISES(Tov::Core::sqrt(object::string(u"4")), "must be a scalar or a vector", 1);
}

TEST(Nthroot, Values) {
    struct C {
        const char* what;
        num_val a, n;
        double re, im;
    } cases[] = {
        {"odd root of a negative real base is real", {-8}, {3}, -2, 0},
        {"8^(1/3)", {8}, {3}, 2, 0},
        {"16^(1/4)", {16}, {4}, 2, 0},
        {"even root of a negative base is the principal one", {-8}, {2}, 1.7319121124709863e-16, 2.82842712474619},
        {"n accepted just above 3: exponent 1/n from n itself", {8}, {3.00000000005}, 1.999999999976895, 0},
        {"n just below 3 truncates to 2: even, principal root",
         {-8},
         {3 - 1e-11},
         0.9999999999962644,
         1.7320508075763696},
        {"n = 1 gives the base", {-8, 0}, {1}, -8, 0},
        {"complex base with odd n: principal root", {0, 8}, {3}, 1.7320508075688772, 0.9999999999999998},
        {"0^(1/3)", {0}, {3}, 0, 0},
    };
    for (const C& c : cases) {
        num_val r(kNaN, kNaN);
        Tov::zunthroot(r, c.a, c.n);
        EXPECT_SAME(r.rp, c.re) << c.what;
        EXPECT_SAME(r.ip, c.im) << c.what;
    }
}

TEST(Nthroot, RootIndexMustBeAPositiveInteger) {
    const num_val bad[] = {{0}, {-2}, {2.5}, {0.5}, {2, 1}, {kNaN}, {3, kNaN}, {3e9}, {-kInf}, {kInf}, {1e-11}};
    for (const num_val& n : bad) {
        EXPECT_RAISES(Tov::Core::nthroot(num(8), num(n.rp, n.ip)), "must be positive integer", 2)
            << n.rp << "+" << n.ip << "i";
    }
    // The index is checked before anything is computed, whatever the base.
    EXPECT_RAISES(Tov::Core::nthroot(num(0), num(0)), "must be positive integer", 2);
    // In every lifting path the index keeps argument number 2.
    EXPECT_RAISES(Tov::Core::nthroot(num(8), col({3, 0})), "must be positive integer", 2);
    EXPECT_RAISES(Tov::Core::nthroot(col({8, 8}), num(-1)), "must be positive integer", 2);
    EXPECT_RAISES(Tov::Core::nthroot(col({8, 8}), col({3, 2.5})), "must be positive integer", 2);
    EXPECT_RAISES(Tov::Core::nthroot(ccol({8, 8}, {1, 1}), col({3, 0})), "must be positive integer", 2);
    EXPECT_RAISES(Tov::Core::nthroot(num(8), mat(1, 2, {3, 3})), "must be vector", 2);
}

TEST(Nthroot, Vectors) {
    // Real roots keep the vector real; one complex root makes it complex.
    Dense r = dense_of(Tov::Core::nthroot(col({-8, 8, 16}), num(3)));
    EXPECT_FALSE(r.im);
    EXPECT_EQ(r.re[0], -2.0);
    EXPECT_EQ(r.re[1], 2.0);
    Dense c = dense_of(Tov::Core::nthroot(num(-8), col({3, 2})));
    ASSERT_TRUE(c.im);
    EXPECT_SAME(c.re[0], -2.0);
    EXPECT_SAME((*c.im)[0], 0.0);
    EXPECT_SAME(c.re[1], 1.7319121124709863e-16);
    EXPECT_SAME((*c.im)[1], 2.82842712474619);
    // Base first, index second, also when both are vectors.
    Dense m = dense_of(Tov::Core::nthroot(col({8, 16}), col({3, 4})));
    EXPECT_EQ(m.re, (std::vector<double>{2, 2}));
}
