// Which part of an answer goes where, and which argument an error names: each case
// here tells the two parts (or the two operands) apart, so swapping them cannot give
// the same answer, and each error is checked with its argument number.
#include "support.h"
#include "tov/Elementwise.h"

using namespace tovtest;
using Tov::Core;
using Tov::Elementwise;

// Answers whose two parts differ, so that a swap of x and y (or of re and im) shows.
// Values are the correctly rounded ones (mpmath at 400 bits).
TEST(Parts, SwappedPartsShow) {
    const struct {
        const char* what;
        object (*call)();
        double re, im;
    } cases[] = {
        {"signum(3 + 4i)", [] { return Core::signum(num(3, 4)); }, 0.6, 0.8},
        {"signum(-4 + 3i)", [] { return Core::signum(num(-4, 3)); }, -0.8, 0.6},
        // |d| > |c| takes the divisor's second branch; |c| > |d| the first. Pinned: the
        // real parts are one unit from the correctly rounded 0.7 and 0.5.
        {"(1 + 2i) / (1 + 3i)", [] { return Elementwise::divide(num(1, 2), num(1, 3)); }, 0.7000000000000001, -0.1},
        {"(1 + 2i) / (3 + 1i)", [] { return Elementwise::divide(num(1, 2), num(3, 1)); }, 0.49999999999999994, 0.5},
        {"(2 - 1i) / (0.5 + 4i)", [] { return Elementwise::divide(num(2, -1), num(0.5, 4)); }, -0.18461538461538463,
         -0.5230769230769231},
        // Two real scalars take the real shortcut.
        {"1 / 4", [] { return Elementwise::divide(num(1), num(4)); }, 0.25, 0},
        {"3 * -2", [] { return Elementwise::times(num(3), num(-2)); }, -6, 0},
        {"2 ^ 10", [] { return Elementwise::power(num(2), num(10)); }, 1024, 0},
    };
    for (const auto& c : cases) {
        const Kra::num_val z = scalar_of(c.call());
        EXPECT_SAME(z.rp, c.re) << c.what;
        EXPECT_SAME(z.ip, c.im) << c.what;
    }
}

// A matrix window whose columns do not follow each other in storage is walked column
// by column: the elements between them are never read.
TEST(Parts, WindowsAreWalkedByColumn) {
    // 2 x 2 at offset 0, stride 3: storage 1 2 [9] 3 4 [9].
    const Dense d = dense_of(Core::neg(window({1, 2, 9, 3, 4, 9}, {}, 2, 2, 3, 0)));
    EXPECT_EQ(d.re, (std::vector<double>{-1, -2, -3, -4}));
    const Dense r = dense_of(Core::re(window({1, 2, 9, 3, 4, 9}, {5, 6, 9, 7, 8, 9}, 2, 2, 3, 0)));
    EXPECT_EQ(r.re, (std::vector<double>{1, 2, 3, 4}));
    const Dense c = dense_of(Core::neg(window({1, 2, 9, 3, 4, 9}, {5, 6, 9, 7, 8, 9}, 2, 2, 3, 0)));
    EXPECT_EQ(c.re, (std::vector<double>{-1, -2, -3, -4}));
    EXPECT_EQ(*c.im, (std::vector<double>{-5, -6, -7, -8}));
    const Dense t = dense_of(Elementwise::times(window({1, 2, 9, 3, 4, 9}, {}, 2, 2, 3, 0), num(2)));
    EXPECT_EQ(t.re, (std::vector<double>{2, 4, 6, 8}));
}

// Comparisons are strict: equal numbers compare false (null), the next double true.
TEST(Parts, StrictComparisons) {
    const double next = std::nextafter(1.0, 2.0);
    EXPECT_TRUE(Core::gthan(num(1), num(1)).is_null());
    EXPECT_TRUE(Core::lthan(num(1), num(1)).is_null());
    EXPECT_TRUE(Core::gthan(num(-0.0), num(0.0)).is_null());
    EXPECT_TRUE(Core::gthan(num(next), num(1)).as_bool() != nullptr);
    EXPECT_TRUE(Core::lthan(num(1), num(next)).as_bool() != nullptr);
    EXPECT_TRUE(Core::gthan(num(1), num(next)).is_null());
    EXPECT_TRUE(Core::lthan(num(next), num(1)).is_null());
    EXPECT_TRUE(Core::gthan(num(kNaN), num(1)).is_null());
}

// Each error with the argument it names.
TEST(Arguments, ErrorsNameTheirArgument) {
    const object two_columns = mat(2, 2, {1, 2, 3, 4});
    const struct {
        const char* what;
        object (*call)(const object&);
        const char* message;
        std::uint32_t argument;
    } cases[] = {
        {"Floor(1, 1 + i)", [](const object&) { return Core::Floor(num(1), num(1, 1)); }, "must be real", 2},
        {"Floor(1, 0)", [](const object&) { return Core::Floor(num(1), num(0)); }, "must be nonzero", 2},
        {"Ceil(1, 2i)", [](const object&) { return Core::Ceil(num(1), num(0, 2)); }, "must be real", 2},
        {"Trunc(1, 1 + i)", [](const object&) { return Core::Trunc(num(1), num(1, 1)); }, "must be real", 2},
        {"FloorFuzzy(1, 1 + i)", [](const object&) { return Core::FloorFuzzy(num(1), num(1, 1)); }, "must be real", 2},
        {"logb(8, 1e-16)", [](const object&) { return Core::logb(num(8), num(1e-16)); }, "Invalid base", 2},
        {"logb(8, 2i)", [](const object&) { return Core::logb(num(8), num(2, 1)); }, "Invalid base", 2},
        {"logb(0, 2)", [](const object&) { return Core::logb(num(0), num(2)); }, "domain error", 1},
        {"lthan(1, i)", [](const object&) { return Core::lthan(num(1), num(0, 1)); }, "must be real", 2},
        {"lthan(i, 1)", [](const object&) { return Core::lthan(num(0, 1), num(1)); }, "must be real", 1},
        {"gthan(1, i)", [](const object&) { return Core::gthan(num(1), num(0, 1)); }, "must be real", 2},
        {"gthan(i, 1)", [](const object&) { return Core::gthan(num(0, 1), num(1)); }, "must be real", 1},
        {"delta(1, 1.5)", [](const object&) { return Core::delta(num(1), num(1.5)); }, "must be integer", 2},
        {"delta(1.5, 1)", [](const object&) { return Core::delta(num(1.5), num(1)); }, "must be integer", 1},
        {"atan2(column, matrix)",
         [](const object& m) {
             return Core::atan2(col({1, 2}), m);
         },
         "must be vector", 2},
        {"atan2(matrix, column)",
         [](const object& m) {
             return Core::atan2(m, col({1, 2}));
         },
         "must be vector", 1},
        {"logb(column, matrix)",
         [](const object& m) {
             return Core::logb(col({1, 2}), m);
         },
         "must be vector", 2},
        {"mod(1, 0)", [](const object&) { return Core::mod(num(1), num(0)); }, "must be nonzero", 2},
        {"mod(1, i)", [](const object&) { return Core::mod(num(1), num(0, 1)); }, "must be real", 2},
    };
    for (const auto& c : cases) EXPECT_RAISES(c.call(two_columns), c.message, c.argument) << c.what;
}
