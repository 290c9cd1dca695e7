// The array forms and the column primitives of the elementary layer, through every
// path the CPU has, against their definitions: the primitives against the plain loop,
// the functions against their scalar forms (which elementary_mpfr_test checks against
// MPFR); the report of results not finite; long results, which are streamed, at every
// alignment; log's hardest cases kept in the project against its accurate path, which
// shares nothing with the fast stages, so that a rounding test too narrow for its
// stage's error shows here without MPFR.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "log_common.h"
#include "paths.h"
#include "support.h"
#include "support_files.h"
#include "support_paths.h"
#include "tov/elementary.h"

namespace {

namespace el = tov::elementary;
using el::detail::PathTable;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using tovtest::same;

using tovtest::Available;
using tovtest::available_paths;

// ---- log's hardest cases: every path, scalar and array, gives the accurate path's bits ----
// (exp, sinh and cosh: elementary_exp_test)

TEST(ElementaryArrays, LogHardestCasesGiveTheAccuratePathsBits) {
    std::vector<double> xs = tovtest::read_numbers(std::string(TOV_SOURCE_DIR) + "/tests/data/hardcases_log.txt");
    ASSERT_GE(xs.size(), 300u);
    // inside the vectors and in the tail, in both halves of a block's lanes
    xs.insert(xs.end(), xs.begin(), xs.begin() + 7);
    std::vector<double> y(xs.size());
    for (const Available& av : available_paths()) {
        av.table->log_n(xs.data(), y.data(), xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const double want = el::detail::log_accurate(xs[i]);
            ASSERT_PRED2(same, y[i], want) << "array form, " << el::path_name(av.path) << ", x = " << xs[i];
            ASSERT_PRED2(same, av.table->scalar_log(xs[i]), want)
                << "scalar build, " << el::path_name(av.path) << ", x = " << xs[i];
        }
    }
}

// Both edges of every interval of log's table, where |m r - 1| is largest, in the
// binade around 1 (e = 0, where the first stage's rounding test is widest and its
// error largest relative to log x) and beyond it: an error of a few units of 2^-60 in
// the first stage of any path (a term left out of m r - 1, say) gives other bits here.
TEST(ElementaryArrays, LogAtTheTableEdgesGivesTheAccuratePathsBits) {
    std::vector<double> xs;
    for (int j = 181; j <= 362; ++j)
        for (const double edge : {j - 0.5, j + 0.5})
            for (const double scale : {1.0, 2.0, 0.5, 0x1p-700, 0x1p+900}) {
                double below = edge / 256, above = below;  // 24 doubles on each side
                for (int k = 0; k < 24; ++k) {
                    xs.push_back(below * scale);
                    xs.push_back(above * scale);
                    below = std::nextafter(below, 0.0);
                    above = std::nextafter(above, 4.0);
                }
            }
    std::vector<double> y(xs.size()), want(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) want[i] = el::detail::log_accurate(xs[i]);
    for (const Available& av : available_paths()) {
        av.table->log_n(xs.data(), y.data(), xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            ASSERT_PRED2(same, y[i], want[i]) << "array form, " << el::path_name(av.path) << ", x = " << xs[i];
            ASSERT_PRED2(same, av.table->scalar_log(xs[i]), want[i])
                << "scalar build, " << el::path_name(av.path) << ", x = " << xs[i];
        }
    }
}

// ---- the memory-bound primitives: every path gives the bits of the plain loop ----

TEST(ElementaryArrays, EveryPathMatchesTheDefinition) {
    std::mt19937_64 rng(11);
    std::vector<double> a(1000), b(1000);
    for (auto& v : a) v = std::bit_cast<double>(rng());
    for (auto& v : b) v = std::bit_cast<double>(rng());
    a[0] = 0.0, a[1] = -0.0, a[2] = -nan, a[3] = inf, b[3] = inf, a[4] = -inf, b[4] = inf;
    // The loops store whole vectors from the result's first boundary of their size on,
    // the elements before it stored under a mask: the result at every offset (in
    // doubles) from a 64-byte boundary, with a guard on each side.
    std::vector<double> store(1000 + 32);
    const std::size_t misalign = reinterpret_cast<std::uintptr_t>(store.data()) % 64;  // a multiple of 8
    double* const aligned = store.data() + 8 + (64 - misalign) % 64 / sizeof(double);
    for (const Available& av : available_paths()) {
        const PathTable* t = av.table;
        SCOPED_TRACE(el::path_name(av.path));
        for (std::size_t len : {0, 1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 23, 24, 31, 33, 1000})
            for (std::size_t offset = 0; offset < 8; ++offset) {
                double* const y = aligned + offset;
                auto unary = [&](el::detail::UnaryN f, auto def, const char* what) {
                    std::fill(store.begin(), store.end(), 777.0);
                    f(a.data(), y, len);
                    for (std::size_t i = 0; i < len; ++i)
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(y[i]), std::bit_cast<std::uint64_t>(def(a[i])))
                            << what << " at " << i << " of " << len << ", offset " << offset;
                    ASSERT_EQ(y[-1], 777.0) << what << " wrote before the result, offset " << offset;
                    ASSERT_EQ(y[len], 777.0) << what << " wrote past the end, offset " << offset;
                };
                auto binary = [&](el::detail::BinaryN f, auto def, const char* what) {
                    std::fill(store.begin(), store.end(), 777.0);
                    f(a.data(), b.data(), y, len);
                    for (std::size_t i = 0; i < len; ++i) {
                        const double w = def(a[i], b[i]);
                        ASSERT_TRUE(same(y[i], w) && (std::isnan(w) || std::bit_cast<std::uint64_t>(y[i]) ==
                                                                           std::bit_cast<std::uint64_t>(w)))
                            << what << " at " << i << " of " << len << ", offset " << offset;
                    }
                    ASSERT_EQ(y[-1], 777.0) << what << " wrote before the result, offset " << offset;
                    ASSERT_EQ(y[len], 777.0) << what << " wrote past the end, offset " << offset;
                };
                unary(
                    t->neg_n, [](double v) { return -v; }, "neg");
                unary(
                    t->abs_n, [](double v) { return std::fabs(v); }, "abs");
                unary(
                    t->copy_n, [](double v) { return v; }, "copy");
                binary(
                    t->add_n, [](double u, double v) { return u + v; }, "add");
                binary(
                    t->sub_n, [](double u, double v) { return u - v; }, "sub");
            }
    }
    // The public forms run the active path.
    std::vector<double> y(a.size());
    el::neg_n(a.data(), y.data(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(y[i]), std::bit_cast<std::uint64_t>(-a[i]));
    el::add_n(a.data(), b.data(), y.data(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_PRED2(same, y[i], a[i] + b[i]);
}

// The array forms report a result that is not finite (an infinity, or a NaN from a NaN
// or from log of a negative number) wherever it falls: in a vector, in the tail, left to
// the scalar function or not; and columns of finite results are not reported.
TEST(ElementaryArrays, ResultsNotFiniteAreReportedAtEveryPlace) {
    struct Case {
        const char* name;
        el::detail::FunctionN PathTable::*array;
        double finite, irregular;  // an input with a finite result, one with a result not finite
    };
    const Case cases[] = {{"exp", &PathTable::exp_n, 1.5, 709.8},  {"exp", &PathTable::exp_n, -3.0, inf},
                          {"exp", &PathTable::exp_n, 0.5, nan},    {"log", &PathTable::log_n, 2.5, 0.0},
                          {"log", &PathTable::log_n, 0.75, inf},   {"log", &PathTable::log_n, 1.0, -1e-300},
                          {"log", &PathTable::log_n, 3.0, nan},    {"sinh", &PathTable::sinh_n, 2.0, -711.0},
                          {"sinh", &PathTable::sinh_n, 1e-3, nan}, {"cosh", &PathTable::cosh_n, -2.0, 711.0},
                          {"cosh", &PathTable::cosh_n, 3.0, -inf}, {"cosh", &PathTable::cosh_n, 30.0, nan}};
    for (const Available& av : available_paths())
        for (const Case& c : cases)
            for (std::size_t len : {1, 5, 37}) {
                std::vector<double> x(len, c.finite), y(len);
                EXPECT_FALSE((av.table->*c.array)(x.data(), y.data(), len)) << c.name << ", length " << len;
                for (std::size_t at = 0; at < len; ++at) {
                    x[at] = c.irregular;
                    EXPECT_TRUE((av.table->*c.array)(x.data(), y.data(), len))
                        << c.name << "(" << c.irregular << ") at " << at << " of " << len << ", path "
                        << el::path_name(av.path);
                    x[at] = c.finite;
                }
            }
}

// Long results are written with streaming stores from the first 16- or 32-byte boundary
// of the result on: every offset of the result from that boundary, lengths on both sides
// of the switch, in place too, and nothing written outside. The function columns mix lanes every stage decides with lanes left to the
// second stage and the scalar function (specials, huge and tiny arguments).
TEST(ElementaryArrays, LongColumnsAtEveryAlignment) {
    // The switch is set from the last-level cache (hundreds of megabytes on some
    // machines): lowered to its floor here, so that every machine runs the streaming loops.
    constexpr std::size_t kSwitch = el::detail::STREAM_FLOOR;
    struct Lowered {
        std::size_t before = el::detail::stream_min;
        Lowered() { el::detail::stream_min = kSwitch; }
        ~Lowered() { el::detail::stream_min = before; }
    } lowered;
    std::mt19937_64 rng(12);
    std::vector<double> a(kSwitch + 16), b(kSwitch + 16), f(kSwitch + 16);
    for (auto& v : a) v = std::ldexp(static_cast<double>(rng() >> 11), -40) - 4096.0;
    for (auto& v : b) v = std::ldexp(static_cast<double>(rng() >> 11), -45) - 128.0;
    const double specials[] = {0.0, -0.0, inf, -inf, nan, 1e-300, -800.0, 710.0, 1e300};
    for (std::size_t k = 0; k < f.size(); ++k)
        f[k] = k % 97 == 0 ? specials[(k / 97) % std::size(specials)]
                           : std::ldexp(static_cast<double>(rng() >> 11), -53) * 1460.0 - 730.0;
    // 64-byte aligned storage with room for a guard on each side
    std::vector<double> store(kSwitch + 64);
    const std::size_t misalign = reinterpret_cast<std::uintptr_t>(store.data()) % 64;  // a multiple of 8
    double* const aligned = store.data() + 8 + (64 - misalign) % 64 / sizeof(double);
    struct Fn {
        const char* name;
        el::detail::FunctionN PathTable::*array;
        double (*scalar)(double) noexcept;
    };
    const Fn fns[] = {{"exp", &PathTable::exp_n, el::exp},
                      {"log", &PathTable::log_n, el::log},
                      {"sinh", &PathTable::sinh_n, el::sinh},
                      {"cosh", &PathTable::cosh_n, el::cosh}};
    for (const Available& av : available_paths()) {
        SCOPED_TRACE(el::path_name(av.path));
        for (std::size_t len : {kSwitch - 1, kSwitch, kSwitch + 7})
            for (std::size_t offset = 0; offset < 8; offset += offset < 4 ? 1 : 3) {
                double* y = aligned + offset;
                std::fill(store.begin(), store.end(), 777.0);
                av.table->add_n(a.data(), b.data(), y, len);
                for (std::size_t i = 0; i < len; ++i)
                    ASSERT_EQ(y[i], a[i] + b[i]) << "add, length " << len << ", offset " << offset << ", at " << i;
                ASSERT_EQ(y[-1], 777.0) << "add wrote before the result, offset " << offset;
                ASSERT_EQ(y[len], 777.0) << "add wrote past the end, length " << len << ", offset " << offset;
                std::copy(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(len), y);
                av.table->sub_n(y, b.data(), y, len);  // in place
                for (std::size_t i = 0; i < len; ++i)
                    ASSERT_EQ(y[i], a[i] - b[i])
                        << "sub in place, length " << len << ", offset " << offset << ", at " << i;
                ASSERT_EQ(y[len], 777.0) << "sub wrote past the end, length " << len << ", offset " << offset;
                struct Prim {
                    const char* name;
                    el::detail::UnaryN PathTable::*array;
                    double (*def)(double);
                };
                const Prim prims[] = {{"neg", &PathTable::neg_n, [](double v) { return -v; }},
                                      {"abs", &PathTable::abs_n, [](double v) { return std::fabs(v); }},
                                      {"copy", &PathTable::copy_n, [](double v) { return v; }}};
                for (const Prim& pr : prims)
                    for (const bool in_place : {false, true}) {
                        std::fill(store.begin(), store.end(), 777.0);
                        if (in_place) std::copy(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(len), y);
                        (av.table->*pr.array)(in_place ? y : b.data(), y, len);
                        for (std::size_t i = 0; i < len; ++i)
                            ASSERT_EQ(std::bit_cast<std::uint64_t>(y[i]), std::bit_cast<std::uint64_t>(pr.def(b[i])))
                                << pr.name << (in_place ? " in place" : "") << ", length " << len << ", offset "
                                << offset << ", at " << i;
                        ASSERT_EQ(y[-1], 777.0) << pr.name << " wrote before the result, offset " << offset;
                        ASSERT_EQ(y[len], 777.0) << pr.name << " wrote past the end, length " << len;
                    }
                if (len != kSwitch) continue;  // the functions at one length: each takes a while
                for (const Fn& fn : fns) {
                    std::fill(store.begin(), store.end(), 777.0);
                    const bool in_place = offset % 2 == 1;
                    if (in_place) std::copy(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(len), y);
                    const bool reported = (av.table->*fn.array)(in_place ? y : f.data(), y, len);
                    bool irregular = false;
                    for (std::size_t i = 0; i < len; ++i) {
                        ASSERT_PRED2(same, y[i], fn.scalar(f[i]))
                            << fn.name << (in_place ? " in place" : "") << ", offset " << offset << ", at " << i;
                        irregular |= !std::isfinite(y[i]);
                    }
                    EXPECT_EQ(reported, irregular) << fn.name << ", offset " << offset;
                    ASSERT_EQ(y[-1], 777.0) << fn.name << " wrote before the result, offset " << offset;
                    ASSERT_EQ(y[len], 777.0) << fn.name << " wrote past the end, offset " << offset;
                }
            }
    }
}

}  // namespace
