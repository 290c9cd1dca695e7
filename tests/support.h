// Small helpers shared by the tests: building host values, reading results, and
// checking raised errors bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "tov/Core.h"

namespace tovtest {

using Kra::object;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
// The argument number of an error that names no single argument.
using Tov::NoArg;

// A double to 17 significant digits; a complex number as "re + imi", the sign of the
// imaginary part shown also when it is zero.
inline std::string show(double x) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}
inline std::string show(const Kra::num_val& z) {
    return show(z.rp) + (std::signbit(z.ip) ? " - " : " + ") + show(std::fabs(z.ip)) + "i";
}

inline Kra::DoubleArray array(const std::vector<double>& v) {
    auto p = std::make_shared<double[]>(v.empty() ? 1 : v.size());
    for (std::size_t k = 0; k < v.size(); ++k) p[k] = v[k];
    return Kra::DoubleArray(std::move(p), v.size());
}

inline object num(double re, double im = 0.0) { return Kra::NumVal(re, im); }

// Real column vector.
inline object col(std::vector<double> re) {
    return Kra::MatVal(array(re), nullptr, static_cast<std::int32_t>(re.size()), 1);
}
// Complex column vector.
inline object ccol(std::vector<double> re, std::vector<double> im) {
    return Kra::MatVal(array(re), array(im), static_cast<std::int32_t>(re.size()), 1);
}
// Dense column-major matrix; im empty makes it real.
inline object mat(std::int32_t rows, std::int32_t cols, std::vector<double> re, std::vector<double> im = {}) {
    return Kra::MatVal(array(re), im.empty() ? nullptr : array(im), rows, cols);
}
// Window (rows x cols at offset, column stride `stride`) into arrays of the given contents.
inline object window(std::vector<double> re, std::vector<double> im, std::int32_t rows, std::int32_t cols,
                     std::int32_t stride, std::int32_t offset) {
    return Kra::MatVal(array(re), im.empty() ? nullptr : array(im), rows, cols, stride, offset);
}
// Matrix of nested values (scalars), dense.
inline object nested(std::int32_t rows, std::int32_t cols) {
    const auto n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    auto p = std::make_shared<object[]>(n);
    for (std::size_t k = 0; k < n; ++k) p[k] = num(static_cast<double>(k));
    return Kra::MatVal(Kra::ObjectArray(std::move(p), n), rows, cols);
}

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Same double, bit for bit (every NaN equals every NaN).
inline bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || bits(a) == bits(b); }

inline ::testing::AssertionResult SameDouble(const char* ea, const char* eb, double a, double b) {
    if (same(a, b)) return ::testing::AssertionSuccess();
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s = %.17g (0x%016llx) differs from %s = %.17g (0x%016llx)", ea, a,
                  static_cast<unsigned long long>(bits(a)), eb, b, static_cast<unsigned long long>(bits(b)));
    return ::testing::AssertionFailure() << buf;
}
#define EXPECT_SAME(a, b) EXPECT_PRED_FORMAT2(::tovtest::SameDouble, a, b)

// The scalar of a result (fails the test when it is not a scalar).
inline Kra::num_val scalar_of(const object& o) {
    const Kra::NumVal* n = o.as_num();
    EXPECT_NE(n, nullptr) << "result is not a scalar";
    return n ? n->Data : Kra::num_val(kNaN, kNaN);
}

struct Dense {
    std::int32_t rows = 0, cols = 0;
    std::vector<double> re;
    std::optional<std::vector<double>> im;  // absent for a real matrix
};
inline Dense dense_of(const object& o) {
    Dense d;
    const Kra::MatVal* m = o.as_mat();
    EXPECT_NE(m, nullptr) << "result is not a matrix";
    if (!m) return d;
    d.rows = m->Rows();
    d.cols = m->Cols();
    if (m->m_iarr()) d.im.emplace();
    for (std::int32_t j = 0; j < d.cols; ++j)
        for (std::int32_t i = 0; i < d.rows; ++i) {
            d.re.push_back(m->m_rarr()[m->index(i, j)]);
            if (d.im) d.im->push_back(m->m_iarr()[m->index(i, j)]);
        }
    return d;
}

// Puts the host's strict-comparison option back, on leaving the scope, as it was on
// entering it.
struct OptionRestorer {
    bool saved = Kra::RuntimeOptions::strict();
    ~OptionRestorer() { Kra::RuntimeOptions::strict_comparisons.store(saved); }
};

// Whether a raised message is one of the library's own.
inline bool library_message(const std::string& m) {
    for (const char* k : Tov::Msg::All)
        if (m == k) return true;
    return false;
}

// Expects f() to raise AppException with exactly this message and argument number.
template <class F>
::testing::AssertionResult raises(F&& f, const std::string& message, std::uint32_t argument) {
    try {
        f();
    } catch (const Oru::Run::AppException& e) {
        if (e.Message == message && e.Argument == argument) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "raised \"" << e.Message << "\" (argument " << e.Argument
                                             << "), expected \"" << message << "\" (argument " << argument << ")";
    }
    return ::testing::AssertionFailure() << "raised nothing, expected \"" << message << "\"";
}
#define EXPECT_RAISES(expr, message, argument) EXPECT_TRUE(::tovtest::raises([&] { (void)(expr); }, message, argument))

}  // namespace tovtest
