// Tables of cases shared by the function tests: a built-in by name, a case of one
// built-in at one complex argument checked bit for bit or within a few ulps of a
// high-precision reference, a case of a two-operand kernel, the branch-cut and
// vector-against-scalar checks, and the walk over non-finite arguments.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support.h"
#include "tov/catalogue.h"

namespace tovtest {

using Fn = object (*)(const object&);

// The one-argument built-in of that name (fails the test when there is none).
inline Fn builtin(std::string_view name) {
    const Tov::CatalogueEntry* e = Tov::find_builtin(name);
    EXPECT_NE(e, nullptr) << name;
    return e ? e->unary : nullptr;
}
inline object call(std::string_view name, const object& x) { return builtin(name)(x); }

inline double ulp(double v) {
    v = std::fabs(v);
    return std::nextafter(v, kInf) - v;
}
// Distance in units of the last place of want.
inline double ulps(double got, double want) { return std::fabs(got - want) / ulp(want); }

// Each part within 4 ulps of the reference; a part below 1e-8 of the modulus may
// instead be within 4 ulps of the modulus.
inline ::testing::AssertionResult near_ref(double got, double ref, double modulus) {
    const double err = std::fabs(got - ref);
    if (err <= 4 * ulp(ref)) return ::testing::AssertionSuccess();
    if (std::fabs(ref) < 1e-8 * modulus && err <= 4 * ulp(modulus)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << got << " vs reference " << ref << std::defaultfloat << " ("
                                         << err / ulp(ref) << " ulps)";
}

// A built-in f at x + iy, and its result re + i im.
struct Case {
    const char* f;
    double x, y, re, im;
};

inline void expect_near(const Case& c, const Kra::num_val& r) {
    const double m = std::hypot(c.re, c.im);
    EXPECT_TRUE(near_ref(r.rp, c.re, m)) << c.f << "(" << c.x << ", " << c.y << ") real part";
    EXPECT_TRUE(near_ref(r.ip, c.im, m)) << c.f << "(" << c.x << ", " << c.y << ") imaginary part";
}

inline void expect_same(const Case& c, const Kra::num_val& r) {
    EXPECT_SAME(r.rp, c.re) << c.f << "(" << c.x << ", " << c.y << ")";
    EXPECT_SAME(r.ip, c.im) << c.f << "(" << c.x << ", " << c.y << ")";
}

// Every case through its built-in's entry with a scalar argument, bit for bit.
template <class Cases>
void expect_cases(const Cases& cases) {
    for (const Case& c : cases) expect_same(c, scalar_of(call(c.f, num(c.x, c.y))));
}

// A built-in f at one argument, and the error it raises.
struct ErrorCase {
    const char* f;
    object arg;
    const char* message;
    std::uint32_t argument;
};

template <class Cases>
void expect_errors(const Cases& cases) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_RAISES(call(c.f, c.arg), c.message, c.argument);
    }
}

// The pole at 0 of a function of 1/z: 0 and -0, as a scalar or as an element of a real
// or a complex column, raise "singularity" for no single argument; 1e-300 does not.
inline void expect_pole_at_zero(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Fn f = builtin(name);
        EXPECT_RAISES(f(num(0.0)), "singularity", NoArg);
        EXPECT_RAISES(f(num(-0.0, -0.0)), "singularity", NoArg);
        EXPECT_RAISES(f(col({2.0, 0.0})), "singularity", NoArg);
        EXPECT_RAISES(f(ccol({2.0, 0.0}, {1.0, 0.0})), "singularity", NoArg);
        EXPECT_NO_THROW(f(num(1e-300)));
    }
}

// A point on a branch cut and the direction of the side the cut joins.
struct Cut {
    const char* f;
    double x, y;    // a point on the cut
    double dx, dy;  // towards the side it joins
};

// The value on each cut is the joined side's, 1e-300 away, within the reference
// tolerance, and the other side is at least 0.5 away.
template <class Cuts>
void expect_cuts_join(const Cuts& cuts) {
    const double e = 1e-300;
    for (const Cut& c : cuts) {
        const Fn f = builtin(c.f);
        const Kra::num_val on = scalar_of(f(num(c.x, c.y)));
        const Kra::num_val joined = scalar_of(f(num(c.x + c.dx * e, c.y + c.dy * e)));
        const Kra::num_val other = scalar_of(f(num(c.x - c.dx * e, c.y - c.dy * e)));
        const double m = std::hypot(joined.rp, joined.ip);
        EXPECT_TRUE(near_ref(on.rp, joined.rp, m) && near_ref(on.ip, joined.ip, m))
            << c.f << "(" << c.x << ", " << c.y << ") = " << on.rp << ", " << on.ip << "; joined side " << joined.rp
            << ", " << joined.ip;
        EXPECT_GT(std::fabs(on.rp - other.rp) + std::fabs(on.ip - other.ip), 0.5)
            << c.f << "(" << c.x << ", " << c.y << "): no jump to the other side";
    }
}

// The arguments of a built-in's cases as one complex column, and those on the real
// axis as one real column: each element bit for bit as the scalar call gives it (an
// imaginary part of -0 stored as +0; a real result only where every part is 0).
template <class Cases>
void expect_vectors_match_scalars(const char* name, const Cases& cases) {
    const Fn f = builtin(name);
    std::vector<double> re, im, real_args;
    for (const Case& c : cases) {
        if (std::string_view(c.f) != name) continue;
        re.push_back(c.x);
        im.push_back(c.y);
        if (c.y == 0.0) real_args.push_back(c.x);
    }
    const Dense d = dense_of(f(ccol(re, im)));
    ASSERT_EQ(d.re.size(), re.size());
    ASSERT_TRUE(d.im.has_value()) << name;
    for (std::size_t k = 0; k < re.size(); ++k) {
        const Kra::num_val s = scalar_of(f(num(re[k], im[k])));
        EXPECT_SAME(d.re[k], s.rp) << name << "(" << re[k] << ", " << im[k] << ")";
        EXPECT_SAME(d.im->at(k), s.ip == 0.0 ? 0.0 : s.ip) << name << "(" << re[k] << ", " << im[k] << ")";
    }
    ASSERT_FALSE(real_args.empty()) << name;
    const Dense r = dense_of(f(col(real_args)));
    for (std::size_t k = 0; k < real_args.size(); ++k) {
        const Kra::num_val s = scalar_of(f(num(real_args[k])));
        EXPECT_SAME(r.re[k], s.rp) << name << "(" << real_args[k] << ")";
        if (r.im) EXPECT_SAME(r.im->at(k), s.ip == 0.0 ? 0.0 : s.ip) << name << "(" << real_args[k] << ")";
        else EXPECT_EQ(s.ip, 0.0) << name << "(" << real_args[k] << ") has an imaginary part, the vector none";
    }
}

// Every call with a non-finite part (NaN, +-infinity, beside 0, 1 and 1e300), as a
// scalar, inside a complex column and inside a real column, ends with a value or with
// one of the library's own messages for no single argument.
inline void expect_nonfinite_calls_end(std::initializer_list<const char*> names) {
    const double values[] = {kNaN, kInf, -kInf, 0.0, 1.0, 1e300};
    for (const char* f : names)
        for (double x : values)
            for (double y : values) {
                if (std::isfinite(x) && std::isfinite(y)) continue;
                for (const object& arg : {num(x, y), ccol({x, 1.0}, {y, 1.0}), col({x, y})}) {
                    try {
                        call(f, arg);
                    } catch (const Oru::Run::AppException& e) {
                        EXPECT_TRUE(library_message(e.Message)) << f << ": " << e.Message;
                        EXPECT_EQ(e.Argument, NoArg) << f << ": " << e.Message;
                    }
                }
            }
}

// Every call at x + iy, x and y from NaN, +-infinity, 0, +-1 and 1e300, as a scalar and
// as the first element of a complex column beside `second`, ends with a value or with
// one of the messages named.
inline void expect_only_documented_errors(std::initializer_list<const char*> names, Kra::num_val second,
                                          std::initializer_list<std::string_view> messages) {
    const double v[] = {kNaN, kInf, -kInf, 0.0, 1.0, -1.0, 1e300};
    for (const char* name : names) {
        const Fn f = builtin(name);
        for (double x : v)
            for (double y : v) {
                try {
                    (void)f(num(x, y));
                    (void)f(ccol({x, second.rp}, {y, second.ip}));
                } catch (const Oru::Run::AppException& e) {
                    bool known = false;
                    for (std::string_view m : messages) known |= e.Message == m;
                    EXPECT_TRUE(known) << name << "(" << x << ", " << y << ") raised " << e.Message;
                }
            }
    }
}

using Kernel2 = void (*)(Kra::num_val&, const Kra::num_val&, const Kra::num_val&);

// A two-operand kernel at a and b, its result re + i im, and what the case shows.
struct KernelCase {
    const char* what;
    Kra::num_val a, b;
    double re, im;
};

// Each case through the kernel, both parts bit for bit. The result record starts as
// NaN and, in a second call, as 12345 + 12345i, so a part the kernel leaves unwritten
// shows whatever the expected value.
inline void expect_kernel_cases(Kernel2 k, std::initializer_list<KernelCase> cases) {
    for (const KernelCase& c : cases)
        for (const Kra::num_val start : {Kra::num_val(kNaN, kNaN), Kra::num_val(12345, 12345)}) {
            Kra::num_val r = start;
            k(r, c.a, c.b);
            EXPECT_SAME(r.rp, c.re) << c.what;
            EXPECT_SAME(r.ip, c.im) << c.what;
        }
}

}  // namespace tovtest
