// Every switch of a kernel between two paths or between a value and an error, tested at
// the switch's own value and on both sides of it: a comparison written < for <= (or a
// cutoff's digit) changes the answer at that one input only. Expected values are the
// correctly rounded ones (mpmath at 400 bits) unless a comment says the bits are pinned:
// there the code's answer is within its documented accuracy but not correctly rounded,
// and the test holds today's bits, the same bit-for-bit contract as the conformance pack.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "kernels/power.h"
#include "support.h"
#include "tov/Elementwise.h"
#include "tov/elementary.h"
#include "tov/host/utility.h"

using namespace tovtest;
using Tov::Core;
using Tov::Elementwise;

namespace {

constexpr double kMaxArg = 709.782712893384;  // largest x whose e^x the kernels return
constexpr double kCoshLimit = 710.4758600739439;
constexpr double kMax = std::numeric_limits<double>::max();

double up(double x) { return std::nextafter(x, kInf); }
double down(double x) { return std::nextafter(x, -kInf); }

// One call and what it must give: a scalar (both parts bit for bit) or an error.
struct Case {
    const char* what;
    object (*call)();
    double re, im;
    const char* error = nullptr;
    std::uint32_t argument = 0;
};

void check(const Case& c) {
    if (c.error) {
        EXPECT_RAISES(c.call(), c.error, c.argument) << c.what;
        return;
    }
    const Kra::num_val z = scalar_of(c.call());
    EXPECT_SAME(z.rp, c.re) << c.what;
    EXPECT_SAME(z.ip, c.im) << c.what;
}

Case error(const char* what, object (*call)(), const char* message, std::uint32_t argument) {
    return Case{what, call, 0, 0, message, argument};
}

}  // namespace

// Where a kernel stops answering and raises: the last input answered, and the next
// double raising.
TEST(Boundaries, ErrorCutoffsAtTheirOwnValue) {
    const Case cases[] = {
        // exp(x + iy): |y| up to 1e12 keeps its significance.
        {"exp(1e12 i)", [] { return Core::exp(num(0, 1e12)); }, 0.7914463018528902, -0.6112387023768895},
        {"exp(-1e12 i)", [] { return Core::exp(num(0, -1e12)); }, 0.7914463018528902, 0.6112387023768895},
        error(
            "exp(up(1e12) i)", [] { return Core::exp(num(0, up(1e12))); }, "significance lost", NoArg),
        error(
            "exp(-up(1e12) i)", [] { return Core::exp(num(0, -up(1e12))); }, "significance lost", NoArg),
        // exp at the largest argument: e^maxarg is finite.
        {"exp(maxarg)", [] { return Core::exp(num(kMaxArg, 0)); }, 1.7976931348622732e+308, 0},
        // e^maxarg times cos 1 and sin 1, each rounded once.
        {"exp(maxarg + i)", [] { return Core::exp(num(kMaxArg, 1)); }, 9.712977460094109e+307, 1.5127066125749517e+308},
        error(
            "exp(up(maxarg))", [] { return Core::exp(num(up(kMaxArg), 0)); }, "overflow", NoArg),
        error(
            "exp(up(maxarg) + i)", [] { return Core::exp(num(up(kMaxArg), 1)); }, "overflow", NoArg),
        // logb: the base 1e-15 is the smallest taken.
        {"logb(1000, 1e-15)", [] { return Core::logb(num(1000), num(1e-15)); }, -0.2, 0},
        error(
            "logb(1000, down(1e-15))", [] { return Core::logb(num(1000), num(down(1e-15))); }, "Invalid base", 2),
        error(
            "logb(1000, -1)", [] { return Core::logb(num(1000), num(-1)); }, "Invalid base", 2),
        // cosh: |x| up to 710.47 is answered (cosh 710.47 is finite).
        {"cosh(710.47)", [] { return Core::cosh(num(710.47)); }, 1.7871893267684048e+308, 0},
        {"cosh(-710.47)", [] { return Core::cosh(num(-710.47)); }, 1.7871893267684048e+308, 0},
        error(
            "cosh(up(710.47))", [] { return Core::cosh(num(up(710.47))); }, "overflow", NoArg),
        error(
            "cosh(-up(710.47))", [] { return Core::cosh(num(-up(710.47))); }, "overflow", NoArg),
        // fact: 170! is the largest factorial below the overflow.
        {"fact(170)", [] { return Core::fact(num(170)); }, 7.257415615307999e+306, 0},
        error(
            "fact(171)", [] { return Core::fact(num(171)); }, "overflow", NoArg),
        // mod: quotients of exactly 32 decades either way are still taken.
        {"mod(1e32, 1)", [] { return Core::mod(num(1e32), num(1)); }, 0, 0},
        {"mod(1, 1e32)", [] { return Core::mod(num(1), num(1e32)); }, 1, 0},
        error(
            "mod(1e33, 1)", [] { return Core::mod(num(1e33), num(1)); }, "significance lost", NoArg),
        error(
            "mod(1, 1e33)", [] { return Core::mod(num(1), num(1e33)); }, "significance lost", NoArg),
        // delta: integers up to 2^53 - 1 in magnitude.
        {"delta(2^53-1, 2^53-1)", [] { return Core::delta(num(9007199254740991.0), num(9007199254740991.0)); }, 1, 0},
        {"delta(-(2^53-1), 1)", [] { return Core::delta(num(-9007199254740991.0), num(1)); }, 0, 0},
        error(
            "delta(2^53, 1)", [] { return Core::delta(num(9007199254740992.0), num(1)); }, "must be integer", 1),
        error(
            "delta(1, 2^53)", [] { return Core::delta(num(1), num(9007199254740992.0)); }, "must be integer", 2),
        error(
            "delta(1, 0.5)", [] { return Core::delta(num(1), num(0.5)); }, "must be integer", 2),
    };
    for (const Case& c : cases) check(c);
}

// The same exp and cosh limits on the real column path, which has its own tests.
TEST(Boundaries, RealColumnsStopAtTheSameLimits) {
    const Dense e = dense_of(Core::exp(col({kMaxArg, -kMaxArg})));
    EXPECT_SAME(e.re[0], 1.7976931348622732e+308);
    EXPECT_FALSE(e.im.has_value());
    EXPECT_RAISES(Core::exp(col({0, up(kMaxArg)})), "overflow", NoArg);
}

// Where a kernel changes method: the value at the switch and next to it. A path taken
// one input too early or too late gives different bits there.
TEST(Boundaries, PathSwitchesAtTheirOwnValue) {
    const Case cases[] = {
        // cot takes 1 / tan x beyond 2^30; at 2^30 the octant reduction still holds.
        // Pinned: one unit above the correctly rounded -1.2743778716848086.
        {"cot(2^30)", [] { return Core::cot(num(1073741824.0)); }, -1.2743778716848089, 0},
        {"cot(-2^30)", [] { return Core::cot(num(-1073741824.0)); }, 1.2743778716848089, 0},
        // x^n for an integer |n| < 32 by repeated squaring, from 32 on by pow (correctly
        // rounded here, where the squarings are not).
        {"1.1^32", [] { return Elementwise::power(num(1.1), num(32)); }, 21.113776745352606, 0},
        {"0.9^32", [] { return Elementwise::power(num(0.9), num(32)); }, 0.03433683820292515, 0},
        {"3.7^32", [] { return Elementwise::power(num(3.7), num(32)); }, 1.5221420023345075e+18, 0},
        {"1.23456789^32", [] { return Elementwise::power(num(1.23456789), num(32)); }, 848.1628953359806, 0},
        {"0.7^32", [] { return Elementwise::power(num(0.7), num(32)); }, 1.1044276742439184e-05, 0},
        // log of a subnormal |z|: scaled by 2^600, then 600 ln 2 taken off in two parts
        // (the low part moves the answer by about one unit). Pinned: the first real part
        // is one unit from the correctly rounded -712.9966598719371.
        {"log(1e-310 + 2e-310i)", [] { return Core::log(num(1e-310, 2e-310)); }, -712.996659871937, 1.1071487177940904},
        {"log(3e-320 - 5e-321i)", [] { return Core::log(num(3e-320, -5e-321)); }, -735.7149291152117,
         -0.16514867741462683},
        // sinh(x + iy) splits e^|x| beyond COSH_LIMIT; at it, sinh x cos y and cosh x sin y.
        // Pinned: each real part is one unit above the correctly rounded one
        // (9.712977460093574e+307, 9.71297746009247e+307, 9.71297746009468e+307).
        {"sinh(COSH_LIMIT + i)", [] { return Core::sinh(num(kCoshLimit, 1)); }, 9.712977460093576e+307,
         1.5127066125748685e+308},
        {"sinh(down(COSH_LIMIT) + i)", [] { return Core::sinh(num(down(kCoshLimit), 1)); }, 9.712977460092472e+307,
         1.5127066125746967e+308},
        {"sinh(up(COSH_LIMIT) + i)", [] { return Core::sinh(num(up(kCoshLimit), 1)); }, 9.712977460094682e+307,
         1.5127066125750406e+308},
        // At y = 0.25 (correctly rounded here) and y = 2 the split form rounds differently
        // (1.7418072087919103e+308, 4.4475639908957704e+307 and -7.481043111554094e+307,
        // 1.6346377417523685e+308). Pinned: the real part at y = 2 is one unit from the
        // correctly rounded -7.481043111554092e+307.
        {"sinh(COSH_LIMIT + 0.25i)", [] { return Core::sinh(num(kCoshLimit, 0.25)); }, 1.74180720879191e+308,
         4.44756399089577e+307},
        {"sinh(COSH_LIMIT + 2i)", [] { return Core::sinh(num(kCoshLimit, 2)); }, -7.481043111554093e+307,
         1.6346377417523683e+308},
        {"sinh(-COSH_LIMIT + 2i)", [] { return Core::sinh(num(-kCoshLimit, 2)); }, 7.481043111554093e+307,
         1.6346377417523683e+308},
        // atan on the lines through +-i: the closed form below 2^26; from 2^26 on the
        // general form's w, and the closed form wherever that w is not 1 (correctly
        // rounded here: 2^-52 - 2^-103 at 2^26, 2^-54 - 2^-107 at 2^27). Where w rounds to
        // 1 the part stays 0, as the result's kind requires: at 2^40 on both lines, and
        // already at 2^27 on the line through -i, whose w has the denominator x^2 alone.
        {"atan(2^26 + i)", [] { return Core::atan(num(67108864.0, 1)); }, 1.5707963118937354, 0x1.ffffffffffffcp-53},
        {"atan(-2^26 + i)", [] { return Core::atan(num(-67108864.0, 1)); }, -1.5707963118937354, 0x1.ffffffffffffcp-53},
        {"atan(2^26 + 2 + i)", [] { return Core::atan(num(67108866.0, 1)); }, 1.5707963118937358, 2.22044591690142e-16},
        {"atan(2^27 + i)", [] { return Core::atan(num(134217728.0, 1)); }, 1.570796319344316, 0x1.fffffffffffffp-55},
        {"atan(2^27 - i)", [] { return Core::atan(num(134217728.0, -1)); }, 1.570796319344316, -0.0},
        {"atan(2^40 + i)", [] { return Core::atan(num(1099511627776.0, 1)); }, 1.570796326793987, -0.0},
        {"atan(2^26 - 1 + i)", [] { return Core::atan(num(67108863.0, 1)); }, 1.5707963118937351,
         2.2204461154247626e-16},
        // round(a, 307) still rounds; only beyond 307 places is a returned as it is.
        {"round(1.23456e-305, 307)", [] { return Core::round(num(1.23456e-305), num(307)); }, 1.23e-305, 0},
        {"round(1.23456e-305, 308)", [] { return Core::round(num(1.23456e-305), num(308)); }, 1.23456e-305, 0},
        // round halves away from zero; just below a half goes down.
        {"round(0.5, 0)", [] { return Core::round(num(0.5), num(0)); }, 1, 0},
        {"round(-0.5, 0)", [] { return Core::round(num(-0.5), num(0)); }, -1, 0},
        {"round(down(0.5), 0)", [] { return Core::round(num(down(0.5)), num(0)); }, 0, 0},
        {"round(1.5, 0)", [] { return Core::round(num(1.5), num(0)); }, 2, 0},
    };
    for (const Case& c : cases) check(c);
}

// The integer classes of an exponent: within the 32-bit range, beyond it above (2) and
// below (3), fraction (1).
TEST(Boundaries, IntegerClassAtThe32BitLimits) {
    const struct {
        double v;
        int cls;
    } cases[] = {
        {2147483647.0, 0}, {2147483648.0, 2}, {-2147483648.0, 0}, {-2147483649.0, 3},
        {2147483646.5, 1}, {0.5, 1},          {0.0, 0},           {kNaN, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Tov::nonint(c.v), c.cls) << c.v;
}

// The tolerant floor to a multiple nudges its argument up by one relative unit: a
// value within 2^-52 of a multiple below it counts as the multiple, one further away
// does not.
TEST(Boundaries, TolerantFloorNudgeIsOneUnit) {
    const struct {
        double x, step, floor;
    } cases[] = {
        {0.9999999999999999, 1, 1},   {0.9999999999999998, 1, 1},   {0.9999999999999997, 1, 0},
        {2.9999999999999996, 1, 3},   {2.999999999999999, 1, 2},    {4.999999999999998, 1, 4},
        {-1.0000000000000002, 1, -1}, {-1.0000000000000004, 1, -2},
    };
    for (const auto& c : cases) {
        const Kra::num_val z = scalar_of(Core::FloorFuzzy(num(c.x), num(c.step)));
        EXPECT_SAME(z.rp, c.floor) << c.x;
    }
}

// Host limits: the factorial table ends at 170, a matrix at 2^31 - 1 elements.
TEST(Boundaries, HostLimits) {
    EXPECT_SAME(Tov::Factorial(170), 7.257415615307999e+306);
    EXPECT_SAME(Tov::Factorial(169), 4.269068009004705e+304);
    EXPECT_THROW(Tov::Factorial(171), std::out_of_range);
    EXPECT_THROW(Tov::Factorial(-1), std::out_of_range);
    EXPECT_EQ(Kra::MatVal::element_count(2147483647, 1), 2147483647u);
    EXPECT_EQ(Kra::MatVal::element_count(1, 2147483647), 2147483647u);
    EXPECT_EQ(Kra::MatVal::element_count(65535, 32768), 2147450880u);
    EXPECT_THROW(Kra::MatVal::element_count(65536, 32768), std::invalid_argument);  // 2^31
    EXPECT_THROW(Kra::MatVal::element_count(46341, 46341), std::invalid_argument);
}

// A window must lie inside both of its arrays: its last element at the last stored
// place is taken, one place further is refused, and so is an imaginary array shorter
// than the window.
TEST(Boundaries, WindowsInsideTheirStorage) {
    const std::vector<double> six = {1, 2, 3, 4, 5, 6};
    const std::vector<double> five = {1, 2, 3, 4, 5};
    // 2 x 2, column stride 3: the last element at offset + 3 + 1.
    EXPECT_NO_THROW(window(six, {}, 2, 2, 3, 1));  // last index 5: the last place
    EXPECT_THROW(window(six, {}, 2, 2, 3, 2), std::invalid_argument);
    EXPECT_NO_THROW(window(six, {}, 2, 2, 4, 0));  // stride 4: last index 5
    EXPECT_THROW(window(six, {}, 2, 2, 4, 1), std::invalid_argument);
    // The shorter of the two arrays bounds the window.
    EXPECT_NO_THROW(window(six, six, 6, 1, 6, 0));
    EXPECT_THROW(window(six, five, 6, 1, 6, 0), std::invalid_argument);
    EXPECT_THROW(window(five, six, 6, 1, 6, 0), std::invalid_argument);
    EXPECT_NO_THROW(window(six, five, 2, 2, 3, 0));  // last index 4
    EXPECT_THROW(window(six, five, 2, 2, 3, 1), std::invalid_argument);
}

// The elementary layer's own switches: the overflow threshold of exp, the end of
// sinh x = x, the logarithm of both zeros.
TEST(Boundaries, ElementarySwitches) {
    const struct {
        const char* what;
        double (*f)(double);
        double x, y;
    } cases[] = {
        {"exp", tov::elementary::exp, 709.782, 1.7964120280206387e+308},
        {"exp", tov::elementary::exp, 709.7827128933839, 1.7976931348620688e+308},
        {"exp", tov::elementary::exp, 709.79, kInf},
        {"sinh", tov::elementary::sinh, 0x1p-26, 0x1p-26},
        {"sinh", tov::elementary::sinh, 0x1.000002p-26, 0x1.000002p-26},
        {"sinh", tov::elementary::sinh, 2.9e-8, 2.9000000000000005e-08},
        {"sinh", tov::elementary::sinh, -2.9e-8, -2.9000000000000005e-08},
        {"sinh", tov::elementary::sinh, 2.9772520065307617e-08, 2.977252006530762e-08},
        {"log", tov::elementary::log, 0.0, -kInf},
        {"log", tov::elementary::log, -0.0, -kInf},
        {"log", tov::elementary::log, -0x1p-1074, kNaN},
    };
    for (const auto& c : cases) EXPECT_SAME(c.f(c.x), c.y) << c.what << "(" << c.x << ")";
}
