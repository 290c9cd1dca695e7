// Special-value sweep: every entry of the catalogue on every pair of a list of special
// doubles -- as real and complex scalars and as the element of one-element vectors --
// under both values of the host option. Every call must end (a watchdog stops the
// test on a call that hangs) with a result or one of the library's own errors, and
// the vector path must agree with the scalar path wherever both compute the same
// thing:
//
//  - A complex element goes through the same complex operation as a complex scalar,
//    for every entry: same real part, same imaginary part (a unary result drops an
//    imaginary part equal to 0 and stays real), same error.
//  - A real element of a one-argument entry goes through the complex operation with
//    imaginary part +0 (or through a real function meant to give the same value), so
//    it agrees with the scalar x + 0i in its real part and, where the real path keeps
//    imaginary parts, in its imaginary part -- except for the built-ins listed in
//    kRealPathDiffers, whose real path is deliberately a different function.
//  - Two real operands likewise agree with two real scalars, except for the built-ins
//    listed in kRealPairDiffers.
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <tuple>

#include "engine/errors.h"
#include "sleep_guard.h"
#include "support.h"
#include "tov/catalogue.h"
#include "watchdog.h"

using namespace tovtest;

namespace {

using tovtest::show;  // beside the outcome's own show below

using Entry = Tov::CatalogueEntry;

// One-argument built-ins whose real vector elements go through their own real
// function, which differs from the scalar kernel by design on some special values.
const std::map<std::string_view, const char*> kRealPathDiffers = {
    {"tan", "real elements: IEEE tangent without the significance and singularity checks"},
    {"cot", "real elements: the real overload without the significance check"},
    {"sinh", "real elements: no overflow check above 1e12"},
    {"tanh", "real elements: IEEE tanh keeps the sign of a zero, the kernel gives +0"},
    {"cosh", "real elements: overflow only when the value is infinite, no 710.47 test"},
    {"coth", "real elements: 1 / tanh x without the singularity check at 0"},
    {"csch", "real elements: 1 / sinh x without the 706 cut-off"},
    {"exp", "real elements: IEEE exponential behind the maxarg test"},
    {"erf", "real elements: a fixed-depth real series or continued fraction"},
    {"erfc", "real elements: a fixed-depth real series or continued fraction"},
    {"cnorm", "real elements: computed from the real error function"},
};

// Two-argument built-ins whose both-real pairs go through a real function that
// differs from the scalar kernel by design.
const std::map<std::string_view, const char*> kRealPairDiffers = {
    {"atan2", "both-real pairs: no domain error at (0, 0)"},
    {"angle", "both-real pairs: no domain error at (0, 0)"},
    {"mod", "both-real pairs: the double kernel, without the significance check"},
    {"delta", "both-real pairs: no integer test"},
    {"FloorFuzzy", "both-real pairs: a zero step gives NaN instead of an error"},
    {"CeilFuzzy", "both-real pairs: a zero step gives NaN instead of an error"},
    {"TruncFuzzy", "both-real pairs: a zero step gives NaN instead of an error"},
    {"Round", "both-real pairs: a zero step gives NaN instead of an error"},
};

// Floor, ceiling and truncation to integers or steps: their real functions are always
// exact, so they agree with the scalar kernels only while the option is set.
bool exact_real_path(std::string_view name) {
    for (std::string_view stem : {"floor", "Floor", "ceil", "Ceil", "trunc", "Trunc"})
        if (name == stem) return true;
    return false;
}

// The built-ins that read the host option: swept under both of its values.
bool reads_option(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view stem : {"floor", "ceil", "trunc"})
        if (name.rfind(stem, 0) == 0) return true;
    return false;
}

std::vector<double> special_doubles() {
    const double inf = kInf;
    return {0.0,
            -0.0,
            inf,
            -inf,
            kNaN,
            -kNaN,
            std::numeric_limits<double>::denorm_min(),
            -std::numeric_limits<double>::denorm_min(),
            std::numeric_limits<double>::min(),
            -std::numeric_limits<double>::min(),
            std::numeric_limits<double>::max(),
            -std::numeric_limits<double>::max(),
            1.0,
            -1.0,
            std::nextafter(1.0, inf),
            std::nextafter(1.0, 0.0),
            0.5,
            -0.5,
            0.49999999999999994,
            2.0,
            -2.0,
            2.9999999999999996,
            1.5707963267948966,
            3.141592653589793,
            -3.141592653589793,
            6.283185307179586,
            1e-10,
            1e12,
            std::nextafter(1e12, inf),
            -2e12,
            1e-307,
            1e307,
            4503599627370495.0,
            4503599627370496.0,
            9007199254740993.0,
            2147483648.0,
            170.0,
            171.0,
            709.782712893384,
            710.48,
            706.5,
            -745.2,
            1e-300};
}

// Complex partners for the two-argument entries.
const Kra::num_val kPartners[] = {{1.0, 1.0}, {-0.5, -2.0}, {0.0, 1.0}, {kNaN, 1.0}, {0.0, kInf}};

// ---- outcomes ----

struct Outcome {
    bool raised = false;
    std::string message;
    std::uint32_t argument = 0;
    bool matrix = false, complex = false;
    Kra::num_val value;  // the scalar, or the one element of the vector
};

std::string show(const Outcome& o) {
    char buf[200];
    if (o.raised) {
        std::snprintf(buf, sizeof buf, "\"%s\" (argument %u)", o.message.c_str(), o.argument);
    } else {
        std::snprintf(buf, sizeof buf, "%s %.17g %+.17gi",
                      o.matrix ? (o.complex ? "complex vector" : "real vector") : "scalar", o.value.rp, o.value.ip);
    }
    return buf;
}

// ---- the call under way, and a watchdog that stops a call hanging for 20 seconds ----

struct Current {
    const char* name = "";
    const char* form = "";
    int arity = 1;
    Kra::num_val p, q;
    bool strict = false;
};

std::string describe(const Current& c) {
    std::string s = std::string(c.name) + "(" + show(c.p) + (c.arity == 2 ? ", " + show(c.q) : "") + ")";
    if (*c.form) s += std::string(" as ") + c.form;
    return s + (c.strict ? " [strict]" : " [tolerant]");
}

class Sweep : public ::testing::Test {
protected:
    Watchdog<Current> watchdog{"sweep", std::chrono::seconds(20), describe};
    Current now;                // what is being called; described only when something fails
    bool expect_number = true;  // the entry is numeric: its results are scalars or matrices

    std::string here() const { return describe(now); }

    // Calls f, which returns a host value, as `form` of the call described by `now`;
    // any exception other than one of the library's AppExceptions fails the test.
    template <class F>
    Outcome call(const char* form, F&& f) {
        now.form = form;
        Outcome o;
        watchdog.start(now);
        try {
            const object r = f();
            if (const Kra::NumVal* n = r.as_num()) {
                o.value = n->Data;
            } else if (const Kra::MatVal* m = r.as_mat()) {
                o.matrix = true;
                o.complex = m->m_iarr() != nullptr;
                if (expect_number) {
                    EXPECT_EQ(m->size(), 1u) << here() << ": the result of a one-element vector has " << m->size();
                }
                if (m->size() == 1 && !m->HasPtrs()) {
                    o.value.rp = m->m_rarr()[m->index(0, 0)];
                    o.value.ip = o.complex ? m->m_iarr()[m->index(0, 0)] : 0.0;
                }
            } else if (expect_number) {
                ADD_FAILURE() << here() << ": a numeric entry returned neither a scalar nor a matrix";
            }
        } catch (const Oru::Run::AppException& e) {
            o.raised = true;
            o.message = e.Message;
            o.argument = e.Argument;
            EXPECT_TRUE(library_message(e.Message)) << here() << " raised \"" << e.Message << "\"";
        } catch (const std::exception& e) {
            ADD_FAILURE() << here() << " raised " << e.what();
            o.raised = true;
        }
        watchdog.done();
        return o;
    }
};

// Same error, or same parts (any NaN equals any NaN; zeros keep their sign).
bool same_outcome(const Outcome& a, const Outcome& b, bool compare_imaginary) {
    if (a.raised || b.raised) return a.raised == b.raised && a.message == b.message && a.argument == b.argument;
    return same(a.value.rp, b.value.rp) && (!compare_imaginary || same(a.value.ip, b.value.ip));
}

// A one-argument vector against its scalar: the real part always; the imaginary part
// when the vector kept one (it must then be nonzero) and, when the vector is real, the
// scalar's imaginary part must be 0 unless the path drops imaginary parts.
::testing::AssertionResult unary_agrees(const Outcome& vec, const Outcome& sc, bool drops_imaginary) {
    if (vec.raised || sc.raised) {
        if (same_outcome(vec, sc, false)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "vector " << show(vec) << ", scalar " << show(sc);
    }
    bool ok = same(vec.value.rp, sc.value.rp);
    if (vec.complex) ok = ok && same(vec.value.ip, sc.value.ip) && vec.value.ip != 0.0;
    else if (!drops_imaginary) ok = ok && sc.value.ip == 0.0;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "vector " << show(vec) << ", scalar " << show(sc);
}

// Whether the entry is a lifted numeric built-in: some scalar arguments give a scalar.
// The others (comparisons, range test, text conversions) only have to end well here.
bool numeric(const Entry& e) {
    // None of the one-argument probes makes sleep pause.
    const Kra::NumVal one[] = {{0.0, 0.0}, {-0.5, 0.0}, {-2.0, 0.0}, {-1.5, 0.5}, {1e-4, 0.0}};
    const Kra::NumVal two[] = {{0.5, 0.0}, {-2.0, 0.0}, {1.5, 0.5}, {3.0, 0.0}};
    const auto scalar = [](auto&& f) {
        try {
            return f().as_num() != nullptr;
        } catch (const Oru::Run::AppException&) {
            return false;
        }
    };
    if (e.kind == Entry::Kind::Unary) {
        for (const Kra::NumVal& a : one)
            if (scalar([&] { return e.unary(a); })) return true;
    } else {
        for (const Kra::NumVal& a : two)
            for (const Kra::NumVal& b : two)
                if (scalar([&] { return e.binary(a, b); })) return true;
    }
    return false;
}

TEST_F(Sweep, OneArgumentEntries) {
    OptionRestorer restore;
    const std::vector<double> s = special_doubles();
    for (const Entry& e : Tov::catalogue()) {
        if (e.kind != Entry::Kind::Unary) continue;
        const std::string name = e.name;
        const bool is_sleep = name == "sleep";
        const bool compare = numeric(e);
        expect_number = compare;
        for (bool strict : {true, false}) {
            if (!strict && !reads_option(name)) continue;
            Kra::RuntimeOptions::strict_comparisons.store(strict);
            now = Current{e.name, "", 1, {}, {}, strict};
            // Real elements: a real path that keeps imaginary parts shows itself by
            // one complex answer; until then a real vector whose scalar answer is
            // complex may come from a path that drops imaginary parts.
            std::vector<std::tuple<Outcome, Outcome, double>> real;
            bool keeps_imaginary = false;
            for (double x : s) {
                if (is_sleep && pauses(x)) continue;
                now.p = Kra::num_val(x, 0.0);
                const Outcome sc = call("", [&] { return e.unary(num(x, 0.0)); });
                const Outcome vec = call("a real vector", [&] { return e.unary(col({x})); });
                keeps_imaginary |= vec.complex;
                real.emplace_back(vec, sc, x);

                for (double y : s) {
                    now.p = Kra::num_val(x, y);
                    const Outcome csc = call("", [&] { return e.unary(num(x, y)); });
                    const Outcome cvec = call("a complex vector", [&] { return e.unary(ccol({x}, {y})); });
                    if (compare) {
                        EXPECT_TRUE(unary_agrees(cvec, csc, false)) << here();
                    }
                }
            }
            if (!compare || kRealPathDiffers.count(name) || (!strict && exact_real_path(name))) continue;
            for (const auto& [vec, sc, x] : real) {
                now.p = Kra::num_val(x, 0.0);
                now.form = "a real vector";
                EXPECT_TRUE(unary_agrees(vec, sc, !keeps_imaginary)) << here();
            }
        }
    }
}

TEST_F(Sweep, TwoArgumentEntries) {
    OptionRestorer restore;
    const std::vector<double> s = special_doubles();
    for (const Entry& e : Tov::catalogue()) {
        if (e.kind != Entry::Kind::Binary) continue;
        const std::string name = e.name;
        const bool compare = numeric(e);
        expect_number = compare;
        const auto f = [&](const object& a, const object& b) { return [&, a, b] { return e.binary(a, b); }; };
        for (bool strict : {true, false}) {
            if (!strict && !reads_option(name)) continue;
            Kra::RuntimeOptions::strict_comparisons.store(strict);
            now = Current{e.name, "", 2, {}, {}, strict};
            struct RealPair {
                double a, b;
                Outcome sc, forms[3];
            };
            std::vector<RealPair> real;
            bool keeps_imaginary = false;
            for (double a : s)
                for (double b : s) {
                    // Two real operands.
                    now.p = Kra::num_val(a, 0.0);
                    now.q = Kra::num_val(b, 0.0);
                    RealPair r{a,
                               b,
                               call("", f(num(a), num(b))),
                               {call("[a] b", f(col({a}), num(b))), call("a [b]", f(num(a), col({b}))),
                                call("[a] [b]", f(col({a}), col({b})))}};
                    for (const Outcome& v : r.forms) keeps_imaginary |= v.complex;
                    real.push_back(r);

                    // A complex operand on either side: the complex operation in every
                    // form, both parts kept, the result always complex.
                    const Kra::num_val z(a, b);
                    for (const Kra::num_val& c : kPartners) {
                        for (int order = 0; order < 2; ++order) {
                            now.p = order ? c : z;
                            now.q = order ? z : c;
                            const Kra::NumVal p(now.p), q(now.q);
                            const object pv = ccol({p.Data.rp}, {p.Data.ip}), qv = ccol({q.Data.rp}, {q.Data.ip});
                            const Outcome sc = call("", f(p, q));
                            for (const Outcome& v :
                                 {call("[p] q", f(pv, q)), call("p [q]", f(p, qv)), call("[p] [q]", f(pv, qv))}) {
                                if (!compare) continue;
                                EXPECT_TRUE(v.raised || v.complex) << here() << ": a complex operand, a real vector";
                                EXPECT_TRUE(same_outcome(v, sc, true))
                                    << here() << ": vector " << show(v) << ", scalar " << show(sc);
                            }
                        }
                        // A real vector with a complex scalar, on either side.
                        for (int order = 0; order < 2; ++order) {
                            now.p = order ? c : Kra::num_val(a, 0.0);
                            now.q = order ? Kra::num_val(a, 0.0) : c;
                            const Outcome sc = call("", f(Kra::NumVal(now.p), Kra::NumVal(now.q)));
                            const Outcome v = order ? call("c [a]", f(Kra::NumVal(c), col({a})))
                                                    : call("[a] c", f(col({a}), Kra::NumVal(c)));
                            if (compare) {
                                EXPECT_TRUE(same_outcome(v, sc, true))
                                    << here() << ": vector " << show(v) << ", scalar " << show(sc);
                            }
                        }
                    }
                }
            if (!compare || kRealPairDiffers.count(name) || (!strict && exact_real_path(name))) continue;
            for (const RealPair& r : real) {
                now.p = Kra::num_val(r.a, 0.0);
                now.q = Kra::num_val(r.b, 0.0);
                for (const Outcome& v : r.forms) {
                    now.form = "real vectors";
                    EXPECT_TRUE(unary_agrees(v, r.sc, !keeps_imaginary)) << here();
                }
            }
        }
    }
}

// The NaN test on every special double, and each scalar export against the built-in of
// the same name (zuabs and abs, zulog and log), which calls the same kernel.
TEST_F(Sweep, ScalarExports) {
    const std::vector<double> s = special_doubles();
    expect_number = true;
    for (const Entry& e : Tov::catalogue()) {
        if (e.kind == Entry::Kind::IsNan) {
            for (double x : s) EXPECT_EQ(e.is_nan(x) != 0, std::isnan(x)) << e.name << "(" << show(x) << ")";
            continue;
        }
        if (e.kind != Entry::Kind::Export1 && e.kind != Entry::Kind::Export2) continue;
        const std::string name = e.name;
        const Entry* twin = name.rfind("zu", 0) == 0 ? Tov::find_builtin(name.substr(2)) : nullptr;
        if (twin && twin->arity() != e.arity()) twin = nullptr;
        for (double x : s)
            for (double y : s) {
                const Kra::num_val a(x, y), b(y, x);
                now = Current{e.name, "", e.arity(), a, b, Kra::RuntimeOptions::strict()};
                const Outcome direct = call("", [&] {
                    Kra::num_val r(kNaN, kNaN);
                    if (e.kind == Entry::Kind::Export1) e.export1(r, a);
                    else e.export2(r, a, b);
                    return object(Kra::NumVal(r));
                });
                if (!twin) continue;
                const Outcome entry = call("its built-in", [&] {
                    return twin->arity() == 1 ? twin->unary(Kra::NumVal(a))
                                              : twin->binary(Kra::NumVal(a), Kra::NumVal(b));
                });
                EXPECT_TRUE(same_outcome(direct, entry, true))
                    << here() << ": export " << show(direct) << ", " << twin->name << " " << show(entry);
            }
    }
}

}  // namespace
