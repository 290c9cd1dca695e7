// Real columns of exp, log, sinh, cosh, neg, abs, re, conjugate, add and sub run through
// the elementary layer's array forms; each must give, element by element, exactly the
// scalar kernel's bits, and raise exactly its error. CTest runs this file once per path
// that TOV_CPU can force (a path the CPU lacks falls back, and the test still holds).
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kernels/arith.h"
#include "kernels/explog.h"
#include "kernels/hyperbolic.h"
#include "kernels/parts.h"
#include "support.h"
#include "tov/elementary.h"

using namespace tovtest;
using Tov::Core;

namespace {

// What one element gives on its own: a value, or an error with its argument number.
struct Element {
    Kra::num_val value;
    std::optional<std::pair<std::string, std::uint32_t>> error;
};

template <class F>
Element element_of(F&& f) {
    Element e;
    try {
        e.value = f();
    } catch (const Oru::Run::AppException& x) {
        e.error.emplace(x.Message, x.Argument);
    }
    return e;
}

// The scalar kernel of a real element: the tag's real function, or (log) the complex
// operation on x + 0i.
template <class Tag>
Element by_real(double x) {
    return element_of([&] { return Kra::num_val(Tag::real(x), 0.0); });
}
Element by_log(double x) {
    return element_of([&] {
        Kra::num_val r;
        Tov::TovLog::op(r, Kra::num_val(x, 0.0));
        return r;
    });
}

struct Unary {
    const char* name;
    object (*entry)(const object&);
    Element (*element)(double);
    bool any_shape;             // accepts matrices (windows of several columns)
    std::vector<double> edges;  // values around the function's own thresholds
};

constexpr double kMaxArg = 709.782712893384;      // exp overflows just above
constexpr double kCoshOver = 710.4758600739439;   // the last finite cosh and sinh
constexpr double kExpUnder = -745.1332191019411;  // the least subnormal exp
constexpr double kMin = 2.2250738585072014e-308;  // least normal
constexpr double kSub = 4.9406564584124654e-324;  // least subnormal
constexpr double kMax = 1.7976931348623157e308;

std::vector<double> around(std::initializer_list<double> centres, int steps = 3) {
    std::vector<double> v;
    for (double c : centres) {
        double lo = c, hi = c;
        v.push_back(c);
        for (int k = 0; k < steps; ++k) {
            lo = std::nextafter(lo, -kInf);
            hi = std::nextafter(hi, kInf);
            v.push_back(lo);
            v.push_back(hi);
        }
    }
    return v;
}

const std::vector<Unary>& unaries() {
    static const std::vector<Unary> u = {
        {"exp", &Core::exp, by_real<Tov::TovExp>, false,
         around({kMaxArg, kExpUnder, -708.3964185322641, 0x1p-54, -0x1p-54, 0x1p-26, 707.0, -707.0})},
        {"log", &Core::log, by_log, false, around({1.0, kMin, kSub, kMax, 0.5, 2.0, 0.70703125, 1.4140625})},
        {"sinh", &Core::sinh, by_real<Tov::TovSinh>, false,
         around({kCoshOver, -kCoshOver, 0x1p-26, -0x1p-26, 0x1.6p-9, -0x1.6p-9, 37.5, 707.0})},
        {"cosh", &Core::cosh, by_real<Tov::TovCosh>, false,
         around({kCoshOver, -kCoshOver, 0x1p-26, -0x1p-26, 37.5, -37.5, 707.0})},
        {"neg", &Core::neg, by_real<Tov::TovNeg>, true, {}},
        {"abs", &Core::abs, by_real<Tov::TovAbs>, false, {}},
        {"re", &Core::re, by_real<Tov::TovRe>, true, {}},
        {"conjugate", &Core::conjugate, by_real<Tov::TovConjugate>, true, {}},
    };
    return u;
}

const double kSpecials[] = {kNaN,      -kNaN, kInf,  -kInf, 0.0,   -0.0, kSub, -kSub, 3 * kSub,
                            -kMin / 3, kMin,  -kMin, kMax,  -kMax, 1.0,  -1.0, 0.5,   -2.5};

// Values across the ranges: the specials, the function's edges, uniform values at
// several scales and any bit pattern at all.
std::vector<double> pool(const Unary& f, std::size_t n, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> near(-5, 5), wide(-760, 760), unit(0, 1);
    std::vector<double> v;
    v.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        switch (g() % 6) {
            case 0: v.push_back(kSpecials[g() % std::size(kSpecials)]); break;
            case 1: v.push_back(f.edges.empty() ? near(g) : f.edges[g() % f.edges.size()]); break;
            case 2: v.push_back(near(g)); break;
            case 3: v.push_back(wide(g)); break;
            case 4: v.push_back(std::ldexp(unit(g), static_cast<int>(g() % 2100) - 1075)); break;
            default: {
                const std::uint64_t b = g();
                double x;
                std::memcpy(&x, &b, sizeof x);
                v.push_back(x);
            }
        }
    }
    return v;
}

// The values of a pool that raise nothing on their own, and those that raise.
std::vector<double> quiet(const Unary& f, const std::vector<double>& v) {
    std::vector<double> q;
    for (double x : v)
        if (!f.element(x).error) q.push_back(x);
    return q;
}

// Where the elements of a column are placed in storage: contiguous, one column at an
// offset, or several columns with a stride longer than the column.
struct Layout {
    const char* name;
    std::int32_t cols;  // 1, or more for built-ins that accept matrices
    std::int32_t pad;   // storage rows beyond the window's, per column
    std::int32_t offset;
};
const Layout kLayouts[] = {{"contiguous", 1, 0, 0}, {"offset column", 1, 0, 5}, {"strided 3 columns", 3, 4, 2}};

// A window holding `values` (rows = size / cols) in a storage array filled with a marker.
object place(const std::vector<double>& values, const Layout& l, std::int32_t cols) {
    const auto rows = static_cast<std::int32_t>(values.size() / static_cast<std::size_t>(cols));
    const std::int32_t stride = rows + l.pad;
    std::vector<double> store(static_cast<std::size_t>(l.offset + stride * cols + 1), -123.25);
    for (std::int32_t j = 0; j < cols; ++j)
        for (std::int32_t i = 0; i < rows; ++i)
            // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): test windows of a few thousand elements
            store[static_cast<std::size_t>(l.offset + j * stride + i)] = values[static_cast<std::size_t>(j * rows + i)];
    return window(store, {}, rows, cols, std::max(stride, 1), l.offset);
}

// The column result against the elements one by one: the same error, or the same bits
// and the same kind (real unless some element's imaginary part is not 0).
::testing::AssertionResult agrees(const Unary& f, const std::vector<double>& x, const object& column) {
    std::optional<std::pair<std::string, std::uint32_t>> want_error;
    std::vector<Kra::num_val> want;
    bool complex = false;
    for (double v : x) {
        const Element e = f.element(v);
        if (e.error && !want_error) want_error = e.error;
        want.push_back(e.value);
        complex |= e.value.ip != 0.0;
    }
    std::optional<Dense> got;
    std::optional<std::pair<std::string, std::uint32_t>> got_error;
    try {
        got = dense_of(f.entry(column));
    } catch (const Oru::Run::AppException& e) {
        got_error.emplace(e.Message, e.Argument);
    }
    if (want_error || got_error) {
        if (want_error == got_error) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << f.name << ": raised \"" << (got_error ? got_error->first : "nothing") << "\", expected \""
               << (want_error ? want_error->first : "nothing") << "\"";
    }
    if (got->re.size() != x.size()) return ::testing::AssertionFailure() << f.name << ": wrong size";
    if (got->im.has_value() != complex)
        return ::testing::AssertionFailure()
               << f.name << ": result " << (complex ? "real" : "complex") << ", expected the other";
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double wi = want[k].ip != 0.0 ? want[k].ip : 0.0;
        if (!same(got->re[k], want[k].rp) || (complex && !same((*got->im)[k], wi)))
            return ::testing::AssertionFailure()
                   << f.name << "(" << x[k] << ") at " << k << " of " << x.size() << ": " << got->re[k]
                   << (complex ? " + i*" + std::to_string((*got->im)[k]) : "") << ", expected " << want[k].rp;
    }
    return ::testing::AssertionSuccess();
}

TEST(ColumnPaths, ForcedPathIsTheOneInUse) {
    // A forced path the CPU has must be the one taken, or the other runs of this file
    // would all test the same path.
    const char* want = std::getenv("TOV_CPU");
    if (!want) GTEST_SKIP() << "no path forced; in use: " << tov::elementary::path_name(tov::elementary::active_path());
    const std::string w = want;
    const bool has = w == "scalar" ||
                     (w == "avx2" && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) ||
                     (w == "avx512" && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));
    if (!has) GTEST_SKIP() << "this CPU lacks " << w;
    EXPECT_EQ(tov::elementary::path_name(tov::elementary::active_path()), w);
}

TEST(ColumnPaths, UnaryEveryLengthAndLayoutGivesTheScalarBits) {
    for (const Unary& f : unaries()) {
        const std::vector<double> values = quiet(f, pool(f, 20000, 7));
        std::size_t at = 0;
        for (const Layout& l : kLayouts) {
            if (l.cols > 1 && !f.any_shape) continue;
            for (std::size_t rows = 0; rows <= 40; ++rows) {
                const std::size_t n = rows * static_cast<std::size_t>(l.cols);
                if (at + n > values.size()) at = 0;
                const std::vector<double> x(values.begin() + static_cast<std::ptrdiff_t>(at),
                                            values.begin() + static_cast<std::ptrdiff_t>(at + n));
                at += n;
                EXPECT_TRUE(agrees(f, x, place(x, l, l.cols))) << l.name << ", " << rows << " rows";
            }
            // 4,096 rows: several blocks of the checks, every vector loop
            const std::size_t n = 4096 * static_cast<std::size_t>(l.cols);
            std::vector<double> x = quiet(f, pool(f, 2 * n, 11));
            ASSERT_GE(x.size(), n) << f.name;
            x.resize(n);
            EXPECT_TRUE(agrees(f, x, place(x, l, l.cols))) << l.name << ", " << x.size() << " elements";
        }
    }
}

TEST(ColumnPaths, AnElementThatRaisesFailsTheWholeColumn) {
    // One raising element anywhere (the first, inside a later block, the last) raises
    // the scalar kernel's error and returns nothing.
    struct Case {
        const char* name;
        double bad;
    } cases[] = {
        {"exp", std::nextafter(kMaxArg, kInf)},
        {"exp", kInf},
        {"exp", 1e300},
        {"cosh", std::nextafter(kCoshOver, kInf)},
        {"cosh", -std::nextafter(kCoshOver, kInf)},
        {"cosh", kInf},
        {"cosh", -kInf},
        {"log", 0.0},
        {"log", -0.0},
    };
    for (const Case& c : cases) {
        const Unary* f = nullptr;
        for (const Unary& u : unaries())
            if (std::string(u.name) == c.name) f = &u;
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->element(c.bad).error) << c.name << "(" << c.bad << ")";
        const std::vector<double> good = quiet(*f, pool(*f, std::size_t{2} * 4096, 13));
        ASSERT_GE(good.size(), 4096u);
        // 2^19: long enough to be streamed where the last-level cache is small, checked once whole
        for (std::size_t n : {std::size_t{1}, std::size_t{7}, std::size_t{33}, std::size_t{4096}, std::size_t{1} << 19})
            for (std::size_t pos : {std::size_t{0}, n / 2, std::size_t{1500}, n - 1}) {
                if (pos >= n) continue;
                std::vector<double> x(n);
                for (std::size_t k = 0; k < n; ++k) x[k] = good[k % good.size()];
                x[pos] = c.bad;
                EXPECT_TRUE(agrees(*f, x, place(x, kLayouts[1], 1))) << c.bad << " at " << pos << " of " << n;
            }
    }
}

TEST(ColumnPaths, LogOfAColumnWithNegativesTurnsComplexOnlyThere) {
    const Unary& f = unaries()[1];
    ASSERT_STREQ(f.name, "log");
    std::mt19937_64 g(3);
    std::uniform_real_distribution<double> u(1e-3, 1e3);
    for (std::size_t n : {1, 2, 9, 40, 1024, 1025, 4096}) {
        // +inf has a real logarithm (+inf) and keeps the column real.
        for (double odd : {-2.0, -kInf, kNaN, -kSub, kInf}) {
            for (std::size_t pos : {std::size_t{0}, n / 3, std::size_t{1024}, n - 1}) {
                if (pos >= n) continue;
                std::vector<double> x(n);
                for (double& v : x) v = u(g);
                x[pos] = odd;
                EXPECT_TRUE(agrees(f, x, place(x, kLayouts[1], 1))) << odd << " at " << pos << " of " << n;
            }
        }
    }
}

TEST(ColumnPaths, EmptyColumnsStayEmpty) {
    for (const Unary& f : unaries()) {
        Dense d = dense_of(f.entry(mat(0, 1, {})));
        EXPECT_EQ(d.rows, 0) << f.name;
        EXPECT_TRUE(d.re.empty()) << f.name;
        EXPECT_FALSE(d.im) << f.name;
    }
    for (auto g : {Core::add, Core::sub}) EXPECT_TRUE(dense_of(g(mat(0, 3, {}), mat(0, 3, {}))).re.empty());
}

// ---- two columns ----

struct Binary {
    const char* name;
    object (*entry)(const object&, const object&);
    double (*element)(double, double);
};
const Binary kBinaries[] = {{"add", &Core::add, Tov::TovAdd::real}, {"sub", &Core::sub, Tov::TovSub::real}};

TEST(ColumnPaths, AddAndSubOfTwoRealColumnsGiveTheScalarBits) {
    const Unary any{"values", nullptr, nullptr, true, {}};
    const std::vector<double> pa = pool(any, 20000, 21), pb = pool(any, 20000, 22);
    // the layouts of the two sides: both contiguous, both strided, one of each
    const std::pair<Layout, Layout> pairs[] = {{kLayouts[0], kLayouts[0]},
                                               {kLayouts[2], kLayouts[2]},
                                               {{"contiguous 3 columns", 3, 0, 0}, {"other stride", 3, 1, 0}},
                                               {{"strided 1 column", 1, 0, 3}, kLayouts[0]}};
    for (const Binary& f : kBinaries)
        for (const auto& [la, lb] : pairs) {
            const std::int32_t cols = la.cols;
            for (std::size_t rows : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 40, 1365}) {
                const std::size_t n = rows * static_cast<std::size_t>(cols);
                const std::vector<double> a(pa.begin(), pa.begin() + static_cast<std::ptrdiff_t>(n));
                const std::vector<double> b(pb.end() - static_cast<std::ptrdiff_t>(n), pb.end());
                const Dense d = dense_of(f.entry(place(a, la, cols), place(b, lb, cols)));
                ASSERT_EQ(d.re.size(), n);
                EXPECT_FALSE(d.im);
                for (std::size_t k = 0; k < n; ++k)
                    ASSERT_PRED_FORMAT2(SameDouble, d.re[k], f.element(a[k], b[k]))
                        << f.name << "(" << a[k] << ", " << b[k] << ") at " << k << ", " << la.name << " / " << lb.name;
            }
        }
}

}  // namespace
