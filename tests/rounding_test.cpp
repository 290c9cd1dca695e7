// round and Round: halves away from zero, the integer test on the place count, the
// bounds on the count, values with no digits left to round, the step checks; and a
// sweep of every built-in of the rounding family over non-finite and huge operands.
#include <string>

#include "engine/constants.h"
#include "engine/errors.h"
#include "kernels/rounding.h"
#include "support.h"
#include "tov/catalogue.h"

using namespace tovtest;
using Core = Tov::Core;

namespace {

constexpr double k2p52 = 4503599627370496.0;

}  // namespace

TEST(RoundToInteger, HalvesAwayFromZero) {
    struct Case {
        double x, expected;
    } cases[] = {
        {2.5, 3.0},
        {-2.5, -3.0},
        {0.5, 1.0},
        {-0.5, -1.0},
        {1.5, 2.0},
        {2.4, 2.0},
        {-0.3, -0.0},  // a negative value above -0.5 keeps its sign
        {0.3, 0.0},
        {-0.0, 0.0},
        {0.0, 0.0},
        {0.49999999999999994, 0.0},  // the largest double below 0.5: x + 0.5 rounds to 1
        {-0.49999999999999994, -0.0},
        {1.4999999999999998, 1.0},
        {4503599627370494.5, Tov::MAXSIG},
        {Tov::MAXSIG, Tov::MAXSIG},
        {k2p52 - 0.5, k2p52},  // the one non-integer past MAXSIG, a half
        {-(k2p52 - 0.5), -k2p52},
        {k2p52 + 1.0, k2p52 + 1.0},  // x + 0.5 would round up to the next even integer
        {-(k2p52 + 1.0), -(k2p52 + 1.0)},
        {1e300, 1e300},
        {-1e300, -1e300},
        {kInf, kInf},
        {-kInf, -kInf},
        {kNaN, kNaN},
    };
    for (const Case& c : cases) {
        EXPECT_SAME(Tov::zuround(c.x), c.expected) << c.x;
        // The same through the built-in with no decimal places.
        const double places = scalar_of(Core::round(num(c.x), num(0.0))).rp;
        const double step = scalar_of(Core::Round(num(c.x), num(1.0))).rp;
        EXPECT_SAME(places, c.expected) << c.x;
        EXPECT_SAME(step, c.expected) << c.x;
    }
}

TEST(RoundToPlaces, Counts) {
    struct Case {
        double x, n, expected;
    } cases[] = {
        {1.2345, 2.0, 1.23},
        {4.56, 1.0, 4.6},
        {1234.5, -2.0, 1200.0},
        {1250.0, -2.0, 1300.0},
        {-1250.0, -2.0, -1300.0},
        {-4.56, 1.0, -4.6},
        {1.2345, 1.99999999999, 1.23},  // a count within the integer tolerance counts as 2
        {1.2345, 2.00000000001, 1.23},
        {5.0, -400.0, 0.0},  // below -307 places: +0
        {-5.0, -400.0, 0.0},
        {5.0, 400.0, 5.0},  // above 307 places: unchanged
        {-5.0, 308.0, -5.0},
        // No digits left at that scale: r itself, never r with noise brought back.
        {100.0, 21.0, 100.0},
        {-100.0, 21.0, -100.0},
        {100.0, 307.0, 100.0},  // 10^307 * 100 overflows
        {0.1, 16.0, 0.1},
        {1e20, 2.0, 1e20},
        {1e300, -300.0, 1e300},
        {kNaN, 2.0, kNaN},
        {kInf, 2.0, kInf},
        {-kInf, -2.0, -kInf},
    };
    for (const Case& c : cases) {
        EXPECT_SAME(Tov::zuround(c.x, c.n), c.expected) << c.x << ", " << c.n;
        EXPECT_SAME(scalar_of(Core::round(num(c.x), num(c.n))).rp, c.expected) << c.x << ", " << c.n;
        EXPECT_SAME(dense_of(Core::round(col({c.x}), num(c.n))).re.at(0), c.expected) << c.x << ", " << c.n;
        EXPECT_SAME(dense_of(Core::round(col({c.x}), col({c.n}))).re.at(0), c.expected) << c.x << ", " << c.n;
    }
    // Without the guard, round(100, 21) would divide the rounded product back by 1e21.
    EXPECT_NE(Tov::zuround(100.0 * 1e21) / 1e21, 100.0);
}

TEST(RoundToPlaces, ComplexValuesAndVectorsOfCounts) {
    const Kra::num_val r = scalar_of(Core::round(num(3.0, 4.56), num(1.0)));
    EXPECT_SAME(r.rp, 3.0);
    EXPECT_SAME(r.ip, 4.6);
    // A scalar value with a vector of counts takes the counts' shape, each its own count.
    Dense d = dense_of(Core::round(num(1.2345), col({0.0, 1.0, 2.0, -1.0})));
    EXPECT_FALSE(d.im);
    EXPECT_EQ(d.re, (std::vector<double>{1.0, 1.2, 1.23, 0.0}));
    d = dense_of(Core::round(ccol({1.25, -2.5}, {-0.25, 0.0}), num(1.0)));
    ASSERT_TRUE(d.im);
    EXPECT_EQ(d.re, (std::vector<double>{1.3, -2.5}));
    EXPECT_SAME(d.im->at(0), -0.3);
}

TEST(RoundToPlaces, CountErrors) {
    for (double n : {2.5, 1e20, 9007199254740992.0, kNaN, kInf, -kInf, 0.5}) {
        EXPECT_RAISES(Core::round(num(7.0), num(n)), "must be integer", 2) << n;
        EXPECT_RAISES(Core::round(col({7.0}), num(n)), "must be integer", 2) << n;       // real-only path
        EXPECT_RAISES(Core::round(num(7.0), col({1.0, n})), "must be integer", 2) << n;  // reversed real path
        EXPECT_RAISES(Core::round(col({7.0, 8.0}), col({1.0, n})), "must be integer", 2) << n;
        EXPECT_RAISES(Core::round(ccol({7.0}, {1.0}), num(n)), "must be integer", 2) << n;
    }
    EXPECT_RAISES(Core::round(num(7.0), num(2.0, 1.0)), "must be real", 2);
    EXPECT_RAISES(Core::round(num(7.0), num(2.0, kNaN)), "must be real", 2);
    EXPECT_RAISES(Core::round(col({7.0}), num(2.0, 1.0)), "must be real", 2);
    EXPECT_RAISES(Core::round(num(7.0), ccol({2.0}, {1.0})), "must be real", 2);
    // The reality of the count is checked before its integrality.
    EXPECT_RAISES(Core::round(num(7.0), num(2.5, 1.0)), "must be real", 2);
}

TEST(RoundToMultiple, Steps) {
    struct Case {
        double x, y, expected;
    } cases[] = {
        {7.3, 2.0, 8.0},   {7.0, 2.0, 8.0},                      // a half step goes away from zero
        {-7.0, 2.0, -8.0}, {7.3, 0.5, 7.5},   {7.3, -2.0, 8.0},  // only the magnitude of the step counts
        {0.34, 0.1, 0.3},                                        // the reciprocal 10 keeps the decimal step exact
        {-0.3, 1.0, -0.0}, {kNaN, 2.0, kNaN}, {7.3, kNaN, kNaN},
    };
    for (const Case& c : cases) {
        EXPECT_SAME(Tov::zuRound(c.x, c.y), c.expected) << c.x << ", " << c.y;
        EXPECT_SAME(scalar_of(Core::Round(num(c.x), num(c.y))).rp, c.expected) << c.x << ", " << c.y;
        EXPECT_SAME(dense_of(Core::Round(col({c.x}), num(c.y))).re.at(0), c.expected);
        EXPECT_SAME(dense_of(Core::Round(num(c.x), col({c.y}))).re.at(0), c.expected);
    }
    const Kra::num_val r = scalar_of(Core::Round(num(7.3, -7.0), num(2.0)));
    EXPECT_SAME(r.rp, 8.0);
    EXPECT_SAME(r.ip, -8.0);
    const Dense d = dense_of(Core::Round(num(7.3), col({2.0, 0.5, 5.0})));
    EXPECT_EQ(d.re, (std::vector<double>{8.0, 7.5, 5.0}));
}

TEST(RoundToMultiple, StepErrors) {
    EXPECT_RAISES(Core::Round(num(7.3), num(0.0)), "must be nonzero", 2);
    EXPECT_RAISES(Core::Round(num(7.3), num(-0.0)), "must be nonzero", 2);
    EXPECT_RAISES(Core::Round(ccol({7.3}, {1.0}), num(0.0)), "must be nonzero", 2);
    EXPECT_RAISES(Core::Round(num(7.3, 1.0), col({2.0, 0.0})), "must be nonzero", 2);
    EXPECT_RAISES(Core::Round(num(7.3), num(2.0, 1.0)), "must be real", 2);
    EXPECT_RAISES(Core::Round(num(7.3), num(0.0, 1.0)), "must be real", 2);
    EXPECT_RAISES(Core::Round(col({7.3}), num(2.0, 1.0)), "must be real", 2);
    // The real-only paths do not check the step: a zero step gives NaN in each element.
    Dense d = dense_of(Core::Round(col({7.3, 0.0, -2.0}), num(0.0)));
    for (double v : d.re) EXPECT_SAME(v, kNaN);
    d = dense_of(Core::Round(col({7.3, 7.3}), col({2.0, 0.0})));
    EXPECT_SAME(d.re[0], 8.0);
    EXPECT_SAME(d.re[1], kNaN);
}

TEST(RoundEntries, WrongKinds) {
    for (auto f : {&Core::round, &Core::Round}) {
        EXPECT_RAISES(f(object::string(u"1"), num(1.0)), "must be a scalar or a matrix", 1);
        EXPECT_RAISES(f(num(1.0), object()), "must be a scalar or a matrix", 2);
        EXPECT_RAISES(f(mat(1, 2, {1, 2}), num(1.0)), "must be vector", 1);
        EXPECT_RAISES(f(num(1.0), mat(1, 2, {1, 2})), "must be vector", 2);
        EXPECT_RAISES(f(col({1.0}), col({1.0, 2.0})), "array size mismatch", NoArg);
    }
}

// Every built-in of the family on NaN, the infinities and huge magnitudes, in every
// argument position, as scalars, real vectors and complex vectors: either a result of
// the right kind and size or one of the library's own errors. Run under the
// sanitizers, this also proves that no such double is ever converted to an integer.
TEST(RoundingFamily, NonFiniteAndHugeOperands) {
    const char* names[] = {"floor",     "ceil",       "trunc",      "Floor",     "Ceil",       "Trunc", "floorFuzzy",
                           "ceilFuzzy", "truncFuzzy", "FloorFuzzy", "CeilFuzzy", "TruncFuzzy", "round", "Round",
                           "mod",       "sign",       "signum",     "csign",     "heaviside",  "delta"};
    const double values[] = {kNaN, kInf, -kInf, 1e300, -1e300, 1e20, 2.0, 0.0, -0.5, 1e-310};
    const std::vector<double> column(std::begin(values), std::end(values));
    const std::size_t n = column.size();
    const auto ok = [](const object& r, std::size_t rows) {
        if (rows == 0) return r.as_num() != nullptr;
        const Kra::MatVal* m = r.as_mat();
        return m != nullptr && m->size() == rows;
    };
    const bool saved = Kra::RuntimeOptions::strict();
    for (bool strict : {false, true}) {
        Kra::RuntimeOptions::strict_comparisons = strict;
        for (const char* name : names) {
            const Tov::CatalogueEntry* e = Tov::find_builtin(name);
            ASSERT_NE(e, nullptr) << name;
            const auto check = [&](auto&& call, std::size_t rows, const std::string& what) {
                try {
                    EXPECT_TRUE(ok(call(), rows)) << name << " " << what;
                } catch (const Oru::Run::AppException& ex) {
                    EXPECT_TRUE(library_message(ex.Message)) << name << " " << what << ": " << ex.Message;
                }
            };
            if (e->arity() == 1) {
                for (double v : values) {
                    check([&] { return e->unary(num(v)); }, 0, std::to_string(v));
                    check([&] { return e->unary(num(v, v)); }, 0, "complex " + std::to_string(v));
                }
                check([&] { return e->unary(col(column)); }, n, "real vector");
                check([&] { return e->unary(ccol(column, std::vector<double>(n, 0.0))); }, n, "complex vector");
                check([&] { return e->unary(ccol(column, column)); }, n, "complex vector");
            } else {
                for (double v : values)
                    for (double w : values) {
                        check([&] { return e->binary(num(v), num(w)); }, 0,
                              std::to_string(v) + ", " + std::to_string(w));
                        check([&] { return e->binary(col({v}), num(w)); }, 1, "vector, scalar");
                        check([&] { return e->binary(num(v), col({w})); }, 1, "scalar, vector");
                        check([&] { return e->binary(ccol({v}, {0.0}), num(w)); }, 1, "complex vector, scalar");
                    }
                check([&] { return e->binary(col(column), col(column)); }, n, "two vectors");
                check([&] { return e->binary(col(column), ccol(column, std::vector<double>(n, 0.0))); }, n,
                      "real and complex vectors");
            }
        }
    }
    Kra::RuntimeOptions::strict_comparisons = saved;
}
