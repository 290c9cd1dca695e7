// floor, ceil, trunc and their step and Fuzzy forms: which paths follow the host
// option (scalars and complex operands) and which are always exact (real vectors),
// the step checks, and the argument numbers of every error.
#include "support.h"
#include "tov/host/options.h"

using namespace tovtest;
using Core = Tov::Core;

namespace {

// The doubles next to 3 on either side, as the spacing between 2 and 4 is about 4.4e-16. Tolerant
// rounding takes both for 3, while exact floor gives 2 here and exact ceil gives 4 for the one
// above, so they reveal which rounding ran.
constexpr double kJustBelow3 = 2.9999999999999996;
constexpr double kJustAbove3 = 3.0000000000000004;

using Unary = object (*)(const object&);
using Binary = object (*)(const object&, const object&);

// Restores the host option after each test.
class Option : public ::testing::Test {
protected:
    // The option is a static shared by the whole process, so its value has to be saved before a
    // test body changes it.
    void SetUp() override { saved_ = Kra::RuntimeOptions::strict(); }
    // GoogleTest calls this even when a failed ASSERT leaves the test body early, so a changed
    // setting can't leak into later tests.
    void TearDown() override { Kra::RuntimeOptions::strict_comparisons = saved_; }
    static void strict(bool on) { Kra::RuntimeOptions::strict_comparisons = on; }

private:
    bool saved_ = false;
};

}  // namespace

// The column clear holds the result with the option off, where rounding is tolerant, and set the
// result with it on, where rounding is exact. floor(2.9999999999999996) is 3 when clear and 2 when
// set; values far from an integer, such as 2.5, give the same answer in both.
TEST_F(Option, ScalarsFollowTheOption) {
    struct Case {
        const char* name;
        Unary f;
        double x, clear, set;
    } cases[] = {
        {"floor", &Core::floor, kJustBelow3, 3.0, 2.0},
        {"floor", &Core::floor, -0.5, -1.0, -1.0},
        {"floor", &Core::floor, 2.5, 2.0, 2.0},
        {"ceil", &Core::ceil, -0.5, 0.0, -0.0},  // tolerant ceiling gives +0, IEEE ceiling -0
        {"ceil", &Core::ceil, kJustAbove3, 3.0, 4.0},
        {"ceil", &Core::ceil, 2.5, 3.0, 3.0},
        {"trunc", &Core::trunc, 2.7, 2.0, 2.0},
        {"trunc", &Core::trunc, -2.7, -2.0, -2.0},
        {"trunc", &Core::trunc, -kJustBelow3, -3.0, -2.0},
        {"trunc", &Core::trunc, -0.5, -0.0, -0.0},
        {"floor", &Core::floor, kNaN, kNaN, kNaN},
        {"ceil", &Core::ceil, -kInf, -kInf, -kInf},
    };
    for (bool on : {false, true}) {
        strict(on);
        for (const Case& c : cases) {
            const Kra::num_val r = scalar_of(c.f(num(c.x)));
            EXPECT_SAME(r.rp, on ? c.set : c.clear) << c.name << "(" << c.x << ") strict=" << on;
            EXPECT_SAME(r.ip, 0.0) << c.name;
        }
    }
}

// Each part is rounded by itself, as if it were a real number. ceil(-0.5 + 3.0000000000000004i)
// with the option off gives +0 and 3: the first shows the tolerant ceiling's positive zero, the
// second its tolerance.
TEST_F(Option, ComplexScalarsRoundEachPart) {
    strict(false);
    Kra::num_val r = scalar_of(Core::floor(num(kJustBelow3, kJustBelow3)));
    EXPECT_SAME(r.rp, 3.0);
    EXPECT_SAME(r.ip, 3.0);
    r = scalar_of(Core::ceil(num(-0.5, kJustAbove3)));
    EXPECT_SAME(r.rp, 0.0);
    EXPECT_SAME(r.ip, 3.0);
    strict(true);
    r = scalar_of(Core::floor(num(kJustBelow3, kJustBelow3)));
    EXPECT_SAME(r.rp, 2.0);
    EXPECT_SAME(r.ip, 2.0);
    r = scalar_of(Core::trunc(num(-2.7, 2.7)));
    EXPECT_SAME(r.rp, -2.0);
    EXPECT_SAME(r.ip, 2.0);
}

TEST_F(Option, RealVectorsAreAlwaysExactComplexVectorsFollowTheOption) {
    for (bool on : {false, true}) {
        strict(on);
        Dense d = dense_of(Core::floor(col({kJustBelow3, -0.5, 2.5})));
        EXPECT_FALSE(d.im);
        // The expected values don't depend on the loop variable: even with the option off, the
        // element just below 3 goes to 2, where a scalar would go to 3.
        EXPECT_EQ(d.re, (std::vector<double>{2.0, -1.0, 2.0})) << "strict=" << on;
        d = dense_of(Core::ceil(col({-0.5, kJustAbove3})));
        EXPECT_SAME(d.re[0], -0.0);
        EXPECT_SAME(d.re[1], 4.0);
        d = dense_of(Core::trunc(col({-kJustBelow3, 2.7})));
        EXPECT_SAME(d.re[0], -2.0);
        EXPECT_SAME(d.re[1], 2.0);

        // A complex vector goes through the complex kernel, which reads the option.
        d = dense_of(Core::floor(ccol({kJustBelow3, 1.5}, {1.0, 0.0})));
        // The first imaginary part rounds to 1, so the result stays complex. In the ceil and trunc
        // cases below every imaginary part is 0 and the result comes back real, though the complex
        // kernel produced it.
        ASSERT_TRUE(d.im);
        EXPECT_SAME(d.re[0], on ? 2.0 : 3.0);
        EXPECT_SAME(d.re[1], 1.0);
        EXPECT_EQ(*d.im, (std::vector<double>{1.0, 0.0}));
        d = dense_of(Core::ceil(ccol({-0.5}, {0.0})));
        EXPECT_FALSE(d.im);  // every imaginary part came out zero
        // Here the sign of zero is the only trace of which ceiling ran: -0 is exact, +0 is
        // tolerant.
        EXPECT_SAME(d.re[0], on ? -0.0 : 0.0);
        d = dense_of(Core::trunc(ccol({-kJustBelow3}, {0.0})));
        EXPECT_SAME(d.re[0], on ? -2.0 : -3.0);
    }
}

TEST_F(Option, FuzzyFormsIgnoreTheOption) {
    struct Case {
        const char* name;
        Unary f;
        double x, expected;
    } cases[] = {
        {"floorFuzzy", &Core::floorFuzzy, kJustBelow3, 3.0},   {"floorFuzzy", &Core::floorFuzzy, 2.5, 2.0},
        {"ceilFuzzy", &Core::ceilFuzzy, kJustAbove3, 3.0},     {"ceilFuzzy", &Core::ceilFuzzy, -0.5, 0.0},
        {"truncFuzzy", &Core::truncFuzzy, -kJustBelow3, -3.0}, {"truncFuzzy", &Core::truncFuzzy, -0.5, -0.0},
    };
    for (bool on : {false, true}) {
        strict(on);
        for (const Case& c : cases) {
            EXPECT_SAME(scalar_of(c.f(num(c.x))).rp, c.expected) << c.name << " scalar strict=" << on;
            // at(0) throws on an empty result, where operator[] would read outside the vector.
            EXPECT_SAME(dense_of(c.f(col({c.x}))).re.at(0), c.expected) << c.name << " real vector";
            // The same number sits in both parts, so one expected value checks the real and the
            // imaginary rounding.
            Dense d = dense_of(c.f(ccol({c.x}, {c.x})));
            EXPECT_SAME(d.re.at(0), c.expected) << c.name << " complex vector";
            // A zero imaginary part (of either sign) leaves the result real.
            if (c.expected == 0.0) {
                EXPECT_FALSE(d.im) << c.name;
            } else {
                ASSERT_TRUE(d.im) << c.name;
                EXPECT_SAME(d.im->at(0), c.expected) << c.name << " imaginary part";
            }
        }
    }
}

// The result is the rounded quotient times the step. For -7.3 and 2 the quotient is -3.65: floor
// gives -4 * 2 = -8, while ceil and trunc give -3 * 2 = -6. For 7.3 and 0.5 it is 14.6, giving 7
// or 7.5. No quotient lies just beside an integer, so exact and tolerant forms must agree under
// both settings.
TEST_F(Option, MultiplesOfAStep) {
    struct Case {
        double x, y, floor, ceil, trunc;
    } cases[] = {
        {7.3, 2.0, 6.0, 8.0, 6.0},  {-7.3, 2.0, -8.0, -6.0, -6.0},
        {7.3, -2.0, 6.0, 8.0, 6.0},  // only the magnitude of the step counts
        {7.3, 0.5, 7.0, 7.5, 7.0},  {6.0, 3.0, 6.0, 6.0, 6.0},
    };
    struct Entry {
        const char* name;
        Binary f;
        // A pointer to member selects the column of Case to compare with, so each exact form and
        // its Fuzzy partner share one set of expected values.
        double Case::*expected;
    } entries[] = {
        {"Floor", &Core::Floor, &Case::floor},        {"Ceil", &Core::Ceil, &Case::ceil},
        {"Trunc", &Core::Trunc, &Case::trunc},        {"FloorFuzzy", &Core::FloorFuzzy, &Case::floor},
        {"CeilFuzzy", &Core::CeilFuzzy, &Case::ceil}, {"TruncFuzzy", &Core::TruncFuzzy, &Case::trunc},
    };
    for (bool on : {false, true}) {
        strict(on);
        for (const Entry& e : entries)
            for (const Case& c : cases) {
                const double want = c.*e.expected;
                // The same pair goes through all four combinations of scalar and vector operands,
                // since the path that runs depends on them, as the next test shows.
                EXPECT_SAME(scalar_of(e.f(num(c.x), num(c.y))).rp, want) << e.name << "(" << c.x << ", " << c.y << ")";
                EXPECT_SAME(dense_of(e.f(col({c.x}), num(c.y))).re.at(0), want) << e.name << " vector, scalar";
                EXPECT_SAME(dense_of(e.f(num(c.x), col({c.y}))).re.at(0), want) << e.name << " scalar, vector";
                EXPECT_SAME(dense_of(e.f(col({c.x}), col({c.y}))).re.at(0), want) << e.name << " two vectors";
            }
    }
}

TEST_F(Option, MultiplesFollowTheOptionOnlyWhereTheComplexKernelRuns) {
    struct Case {
        const char* name;
        Binary f;
        // With a step of 1 the quotient is the value itself, so the neighbours of 3 reach the
        // rounding unchanged and only the path taken decides the result.
        double x, clear, set;
    } cases[] = {
        {"Floor", &Core::Floor, kJustBelow3, 3.0, 2.0},
        {"Ceil", &Core::Ceil, kJustAbove3, 3.0, 4.0},
        {"Trunc", &Core::Trunc, -kJustBelow3, -3.0, -2.0},
    };
    for (bool on : {false, true}) {
        strict(on);
        for (const Case& c : cases) {
            const double want = on ? c.set : c.clear;
            EXPECT_SAME(scalar_of(c.f(num(c.x), num(1.0))).rp, want) << c.name << " scalar strict=" << on;
            // Complex value vector: complex kernel, option read per element.
            EXPECT_SAME(dense_of(c.f(ccol({c.x}, {0.5}), num(1.0))).re.at(0), want) << c.name;
            // Real vector with a real step: the exact real function, whatever the option.
            EXPECT_SAME(dense_of(c.f(col({c.x}), num(1.0))).re.at(0), c.set) << c.name << " real vector";
            // This expects c.set rather than want, because two real vectors round exactly even
            // when the option is off.
            EXPECT_SAME(dense_of(c.f(col({c.x}), col({1.0}))).re.at(0), c.set) << c.name << " real vectors";
        }
    }
}

TEST_F(Option, ComplexValuesAndVectorStepsKeepTheirShape) {
    // The real step divides each part separately: 3 / 2 = 1.5 goes down to 1 and gives 2, and 4.5
    // / 2 = 2.25 goes down to 2 and gives 4.
    const Kra::num_val r = scalar_of(Core::Floor(num(3.0, 4.5), num(2.0)));
    EXPECT_SAME(r.rp, 2.0);
    EXPECT_SAME(r.ip, 4.0);
    // A scalar value with a vector of steps yields the shape of the steps.
    Dense d = dense_of(Core::Floor(num(5.0), col({2.0, 3.0})));
    // The single value 5 is used with each step: 5 / 2 rounds to 2 and gives 4, and 5 / 3 rounds
    // to 1 and gives 3.
    EXPECT_EQ(d.rows, 2);
    EXPECT_EQ(d.re, (std::vector<double>{4.0, 3.0}));
    // Rounding up gives 1.5 to 2 and -1.75 to -1, hence 4 and -2; the imaginary 2.25 goes to 3,
    // hence 6. The second element has no imaginary part left, but the first keeps the whole vector
    // complex.
    d = dense_of(Core::CeilFuzzy(ccol({3.0, -3.5}, {4.5, 0.0}), num(2.0)));
    ASSERT_TRUE(d.im);
    EXPECT_EQ(d.re, (std::vector<double>{4.0, -2.0}));
    EXPECT_EQ(*d.im, (std::vector<double>{6.0, 0.0}));
}

TEST_F(Option, StepChecks) {
    // The checks that hold for all six functions run over this list. The exact and fuzzy lists
    // split them where real operands with a zero step are treated differently.
    const Binary all[] = {&Core::Floor,      &Core::Ceil,      &Core::Trunc,
                          &Core::FloorFuzzy, &Core::CeilFuzzy, &Core::TruncFuzzy};
    const Binary exact[] = {&Core::Floor, &Core::Ceil, &Core::Trunc};
    const Binary fuzzy[] = {&Core::FloorFuzzy, &Core::CeilFuzzy, &Core::TruncFuzzy};
    for (bool on : {false, true}) {
        strict(on);
        for (Binary f : all) {
            // A complex step is refused before the zero test, wherever the kernel runs.
            EXPECT_RAISES(f(num(7.3), num(2.0, 1.0)), "must be real", 2);
            EXPECT_RAISES(f(num(7.3), num(0.0, 1.0)), "must be real", 2);
            // NaN is not equal to zero, so a NaN imaginary part makes the step complex, whereas a
            // NaN real part is let through further down.
            EXPECT_RAISES(f(num(7.3), num(2.0, kNaN)), "must be real", 2);
            EXPECT_RAISES(f(col({7.3}), num(2.0, 1.0)), "must be real", 2);
            EXPECT_RAISES(f(num(7.3), ccol({2.0}, {1.0})), "must be real", 2);
            EXPECT_RAISES(f(col({7.3}), ccol({2.0}, {1.0})), "must be real", 2);
            // A zero step, for scalars and wherever a complex operand takes part.
            EXPECT_RAISES(f(num(7.3), num(0.0)), "must be nonzero", 2);
            EXPECT_RAISES(f(num(7.3), num(-0.0)), "must be nonzero", 2);
            EXPECT_RAISES(f(ccol({7.3}, {1.0}), num(0.0)), "must be nonzero", 2);
            // The complex operand is the value here, not the step. The first step is valid, so the
            // zero has to be found among the later elements.
            EXPECT_RAISES(f(num(7.3, 1.0), col({2.0, 0.0})), "must be nonzero", 2);
            // A NaN step is not zero and flows through.
            EXPECT_SAME(scalar_of(f(num(7.3), num(kNaN))).rp, kNaN);
        }
        // On the real-only paths the exact forms still refuse a zero step ...
        for (Binary f : exact) {
            EXPECT_RAISES(f(col({7.3, 1.0}), num(0.0)), "must be nonzero", 2);
            EXPECT_RAISES(f(num(7.3), col({2.0, 0.0})), "must be nonzero", 2);
            EXPECT_RAISES(f(col({7.3, 1.0}), col({2.0, 0.0})), "must be nonzero", 2);
        }
        // ... while the tolerant forms do not check it: each element becomes NaN.
        for (Binary f : fuzzy) {
            // The NaN agrees with plain IEEE arithmetic: 7.3 / 0 is infinite and infinity times 0
            // is NaN, while 0 / 0 is NaN from the start.
            Dense d = dense_of(f(col({7.3, -1.0, 0.0}), num(0.0)));
            for (double v : d.re) EXPECT_SAME(v, kNaN);
            d = dense_of(f(col({7.3, 1.0}), col({2.0, 0.0})));
            // The zero step spoils only its own element. For the first one 7.3 / 2 = 3.65, which
            // CeilFuzzy takes up to 4 * 2 = 8 and the other two take down to 3 * 2 = 6.
            EXPECT_SAME(d.re[0], f == &Core::CeilFuzzy ? 8.0 : 6.0);
            EXPECT_SAME(d.re[1], kNaN);
        }
    }
}

TEST_F(Option, WrongKindsAndShapes) {
    const object text = object::string(u"7");
    const Unary one[] = {&Core::floor,      &Core::ceil,      &Core::trunc,
                         &Core::floorFuzzy, &Core::ceilFuzzy, &Core::truncFuzzy};
    // The message tells the failed test apart: a wrong kind, such as text or the empty object, a
    // matrix with more than one column, or nested contents.
    for (Unary f : one) {
        EXPECT_RAISES(f(text), "must be a scalar or a vector", 1);
        EXPECT_RAISES(f(object()), "must be a scalar or a vector", 1);
        EXPECT_RAISES(f(mat(2, 2, {1, 2, 3, 4})), "must be vector", 1);
        EXPECT_RAISES(f(nested(2, 1)), "may not be nested", 1);
    }
    const Binary two[] = {&Core::Floor,      &Core::Ceil,      &Core::Trunc,
                          &Core::FloorFuzzy, &Core::CeilFuzzy, &Core::TruncFuzzy};
    for (Binary f : two) {
        EXPECT_RAISES(f(text, num(1.0)), "must be a scalar or a matrix", 1);
        // With both arguments of the wrong kind, the first one is reported.
        EXPECT_RAISES(f(text, text), "must be a scalar or a matrix", 1);
        EXPECT_RAISES(f(num(1.0), text), "must be a scalar or a matrix", 2);
        EXPECT_RAISES(f(col({1.0}), object::range(1, 2)), "must be a scalar or a matrix", 2);
        // A matrix gets past the kind test, whose message allows it, and is then refused for its
        // shape; the number says which operand was at fault.
        EXPECT_RAISES(f(mat(2, 2, {1, 2, 3, 4}), num(1.0)), "must be vector", 1);
        EXPECT_RAISES(f(num(1.0), mat(2, 2, {1, 2, 3, 4})), "must be vector", 2);
        // Both operands are valid vectors and only their lengths disagree, so the error has no
        // argument number. A vector of length 1 is not stretched the way a scalar is.
        EXPECT_RAISES(f(col({1.0, 2.0}), col({1.0})), "array size mismatch", NoArg);
        EXPECT_RAISES(f(nested(1, 1), num(1.0)), "may not be nested", 1);
    }
}
