// The small utilities: sleep, as_range, isnan, gthan and lthan.
#include <chrono>

#include "support.h"

using namespace tovtest;
using Tov::Core;

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never runs backwards, so a change of the system time during a test cannot upset
// the bounds checked against this value.
double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// An object that holds no boolean counts as not true, so the null that stands for false is never
// dereferenced.
bool is_true(const object& o) {
    const bool* b = o.as_bool();
    return b != nullptr && *b;
}

}  // namespace

TEST(Compare, StrictComparisonsOfRealScalars) {
    // The edge rows: the two zeros compare equal, NaN is neither greater nor less on either side,
    // and the smallest subnormal still exceeds 0, which a comparison with a tolerance would miss.
    struct Case {
        double a, b;
        bool greater, less;
    } cases[] = {
        {3, 2, true, false},          {2, 3, false, true},
        {2, 2, false, false},         {-0.0, 0.0, false, false},
        {kNaN, 1, false, false},      {1, kNaN, false, false},
        {kNaN, kNaN, false, false},   {kInf, 1e308, true, false},
        {-kInf, -1e308, false, true}, {4.9406564584124654e-324, 0, true, false},
    };
    for (const Case& c : cases) {
        const object g = Core::gthan(num(c.a), num(c.b));
        const object l = Core::lthan(num(c.a), num(c.b));
        // True is the boxed boolean; false is null.
        EXPECT_EQ(is_true(g), c.greater) << c.a << " > " << c.b;
        // Checked apart from is_true, which would also accept a boxed false.
        EXPECT_EQ(g.is_null(), !c.greater) << c.a << " > " << c.b;
        EXPECT_EQ(is_true(l), c.less) << c.a << " < " << c.b;
        EXPECT_EQ(l.is_null(), !c.less) << c.a << " < " << c.b;
    }
    // An imaginary part of -0 is equal to 0: the scalar is real.
    EXPECT_TRUE(is_true(Core::gthan(num(1, -0.0), num(0))));
}

TEST(Compare, MustBeReal) {
    using Entry = object (*)(const object&, const object&);
    // A NaN imaginary part is not equal to 0, so that scalar is not real; a column of one element
    // is not taken for a scalar either.
    const object not_real[] = {
        num(1, 1),           num(1, kNaN),         col({1}), mat(2, 2, {1, 2, 3, 4}), object::string(u"1"), object(),
        object::range(1, 2), object::boolean(true)};
    // Both functions share one signature, so a single loop puts them through the same refusals.
    for (Entry f : {Entry(&Core::gthan), Entry(&Core::lthan)}) {
        for (const object& x : not_real) {
            EXPECT_RAISES(f(x, num(0)), "must be real", 1);
            EXPECT_RAISES(f(num(0), x), "must be real", 2);
            EXPECT_RAISES(f(x, x), "must be real", 1);  // the first argument is tested first
        }
    }
}

TEST(IsNan, NonzeroOnlyForNaN) {
    // Only zero against nonzero is tested, so the result for a NaN need not be 1.
    EXPECT_NE(Core::isnan(kNaN), 0);
    EXPECT_NE(Core::isnan(-kNaN), 0);
    EXPECT_NE(Core::isnan(std::numeric_limits<double>::signaling_NaN()), 0);
    for (double x : {0.0, -0.0, 1.0, kInf, -kInf, 4.9406564584124654e-324, 1.7976931348623157e308})
        EXPECT_EQ(Core::isnan(x), 0) << x;
}

TEST(AsRange, TheVeryValueOrNull) {
    const object r = object::range(1, 10);
    const object back = Core::as_range(r);
    ASSERT_NE(back.as_range(), nullptr);
    EXPECT_EQ(back.as_range(), r.as_range());  // the same range value, not a copy
    const object others[] = {num(1), col({1, 2}), object::string(u"1:10"), object(), object::boolean(true)};
    // Nothing is converted: neither a numeric column nor a text spelled like a range yields one.
    for (const object& x : others) EXPECT_TRUE(Core::as_range(x).is_null());
}

TEST(Sleep, ScalarPausesAndReturnsItsArgument) {
    const auto t0 = Clock::now();
    const Kra::num_val v = scalar_of(Core::sleep(num(0.05, 1)));
    // Only a lower bound is checked, because a loaded system may resume the thread later than
    // asked.
    EXPECT_GE(seconds_since(t0), 0.05);
    EXPECT_SAME(v.rp, 0.05);
    EXPECT_SAME(v.ip, 1.0);  // the imaginary part is kept and does not count
}

TEST(Sleep, PausesOfAVectorAddUp) {
    const auto t0 = Clock::now();
    const Dense d = dense_of(Core::sleep(col({0.1, 0.2})));
    // The pauses are 100 ms and 200 ms; pausing only for the longest element would end after 200
    // ms and fail here.
    EXPECT_GE(seconds_since(t0), 0.3);
    EXPECT_EQ(d.re, (std::vector<double>{0.1, 0.2}));
    EXPECT_FALSE(d.im.has_value());
}

TEST(Sleep, ComplexColumnKeepsItsValues) {
    const auto t0 = Clock::now();
    const Dense d = dense_of(Core::sleep(ccol({0.01, 0.02}, {0, -3})));
    // The real parts alone give 0.01 + 0.02 = 0.03 s; the imaginary -3 must not shorten that.
    EXPECT_GE(seconds_since(t0), 0.03);
    EXPECT_EQ(d.re, (std::vector<double>{0.01, 0.02}));
    ASSERT_TRUE(d.im.has_value());
    EXPECT_EQ(*d.im, (std::vector<double>{0, -3}));
    // With every imaginary part 0 the result is real.
    EXPECT_FALSE(dense_of(Core::sleep(ccol({0, 0}, {0, -0.0}))).im.has_value());
}

// Durations whose millisecond count is negative, NaN or beyond 32 bits pause 0 ms:
// they neither hang nor convert a NaN or an out-of-range value to an integer.
TEST(Sleep, UnusableDurationsDoNotPause) {
    // As milliseconds, 0.0004 is 0.4, less than one whole millisecond, and 4294967.296 is 2^32.
    const std::vector<double> odd = {0,           -0.0, 0.0004, -1, -1e300, kNaN, -kInf, kInf, 1e300,
                                     2147483.648,  // 2^31 ms, just beyond the 32-bit range
                                     4294967.296};
    const auto t0 = Clock::now();
    const Dense d = dense_of(Core::sleep(col(odd)));
    // Each duration is tried again as a scalar, with the same odd value as its imaginary part,
    // since the column call above covers only elements.
    for (double x : odd) {
        const Kra::num_val v = scalar_of(Core::sleep(num(x, x)));
        // A plain equality check would fail for NaN, which is unequal to itself, and would not
        // tell -0.0 from 0.
        EXPECT_SAME(v.rp, x);
        EXPECT_SAME(v.ip, x);
    }
    // This one bound covers the column call and all the scalar calls together, so even the -1
    // taken as one second would break it.
    EXPECT_LT(seconds_since(t0), 0.5);
    // Must stop the test on a mismatch, because the loop below indexes d.re by the size of odd.
    ASSERT_EQ(d.re.size(), odd.size());
    for (std::size_t k = 0; k < odd.size(); ++k) EXPECT_SAME(d.re[k], odd[k]);
}

TEST(Sleep, WrongShapesAreRefusedBeforeAnyPause) {
    const auto t0 = Clock::now();
    EXPECT_RAISES(Core::sleep(mat(2, 2, {1, 1, 1, 1})), "must be vector", 1);
    EXPECT_RAISES(Core::sleep(mat(1, 2, {1, 1})), "must be vector", 1);
    EXPECT_RAISES(Core::sleep(nested(2, 1)), "may not be nested", 1);
    EXPECT_RAISES(Core::sleep(object::string(u"1")), "must be a scalar or a vector", 1);
    EXPECT_RAISES(Core::sleep(object()), "must be a scalar or a vector", 1);
    EXPECT_RAISES(Core::sleep(object::range(1, 2)), "must be a scalar or a vector", 1);
    // The numeric matrices hold ones, so pausing for even one element before the shape check would
    // take a second and exceed this bound.
    EXPECT_LT(seconds_since(t0), 0.5);
}
