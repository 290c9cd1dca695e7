// The host's floating-point environment and the library.
//
// With Kra::RuntimeOptions::default_fp_environment set, every entry of the catalogue,
// on special and random values (scalars, real and complex vectors, every argument kind
// an entry takes), gives bit for bit the same results, errors included, under upward,
// downward and toward-zero rounding, with flush-to-zero and denormals-are-zero set,
// and with the invalid, divide-by-zero and overflow exceptions unmasked, as under the
// default environment; and the caller's environment is as it was after every call,
// returned or raised.
//
// With the option clear (the default), the library computes in the caller's
// environment: every entry must still end, with a result or one of its own errors,
// under each rounding direction and with flush-to-zero and denormals-are-zero.
//
// Under a directed rounding mode a series that stops "when the sum no longer changes"
// may never stop, so each call runs under a watchdog: a call that has not returned
// after 10 seconds is a hang, and the watchdog ends the test naming it.
#include <atomic>
#include <cfenv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "sleep_guard.h"
#include "support.h"
#include "tov/catalogue.h"
#include "watchdog.h"

using namespace tovtest;
using Entry = Tov::CatalogueEntry;

namespace {

// ---- the environments ----

struct Env {
    const char* name;
    int rounding;
    bool ftz_daz;
    int traps;  // exceptions unmasked (feenableexcept)
};

const Env kEnvs[] = {
    {"upward", FE_UPWARD, false, 0},
    {"downward", FE_DOWNWARD, false, 0},
    {"toward zero", FE_TOWARDZERO, false, 0},
    {"flush-to-zero and denormals-are-zero", FE_TONEAREST, true, 0},
    {"downward with flush-to-zero and denormals-are-zero", FE_DOWNWARD, true, 0},
    {"invalid, divide-by-zero and overflow unmasked", FE_TONEAREST, false, FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW},
};

#if defined(__x86_64__)
constexpr unsigned kFtzDaz = 0x8040u;  // MXCSR: flush-to-zero (bit 15), denormals-are-zero (bit 6)
constexpr unsigned kFlags = 0x3Fu;     // MXCSR: the sticky exception flags
unsigned control_word() { return _mm_getcsr() & ~kFlags; }
#endif

void enter(const Env& e) {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(e.rounding);
#if defined(__x86_64__)
    if (e.ftz_daz) _mm_setcsr(_mm_getcsr() | kFtzDaz);
#endif
    if (e.traps) feenableexcept(e.traps);
}

void leave() {
    fedisableexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__)
    _mm_setcsr(_mm_getcsr() & ~kFtzDaz);
#endif
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
}

// ---- the watchdog ----

// The description of the call, built only should the call hang.
using CallText = std::function<std::string()>;
std::string run_text(const CallText& what) { return what(); }

// ---- results as bytes, bit for bit ----

void put(std::string& s, double d) {
    const std::uint64_t b = bits(d);
    s.append(reinterpret_cast<const char*>(&b), sizeof b);
}

void fingerprint(std::string& s, const object& o) {
    if (o.is_null()) {
        s += 'N';
    } else if (const Kra::NumVal* n = o.as_num()) {
        s += 'S';
        put(s, n->Data.rp);
        put(s, n->Data.ip);
    } else if (const bool* b = o.as_bool()) {
        s += *b ? 'T' : 'F';
    } else if (const std::u16string* t = o.as_string()) {
        s += 'U';
        s.append(reinterpret_cast<const char*>(t->data()), t->size() * sizeof(char16_t));
    } else if (const Oru::Range* r = o.as_range()) {
        s += 'R';
        put(s, r->first);
        put(s, r->last);
    } else if (const Kra::MatVal* m = o.as_mat()) {
        s += m->HasPtrs() ? 'P' : m->m_iarr() ? 'C' : 'M';
        s += std::to_string(m->Rows()) + "x" + std::to_string(m->Cols());
        for (std::int32_t j = 0; j < m->Cols(); ++j)
            for (std::int32_t i = 0; i < m->Rows(); ++i) {
                if (m->HasPtrs()) {
                    fingerprint(s, m->nested_at(i, j));
                    continue;
                }
                put(s, m->m_rarr()[m->index(i, j)]);
                if (m->m_iarr()) put(s, m->m_iarr()[m->index(i, j)]);
            }
    }
}

// ---- the cases ----

std::vector<double> special_values() {
    const double inf = kInf;
    const double dmin = std::numeric_limits<double>::denorm_min();
    const double nmin = std::numeric_limits<double>::min();
    const double big = std::numeric_limits<double>::max();
    return {0.0,
            -0.0,
            inf,
            -inf,
            kNaN,
            dmin,
            -dmin,
            1e-310,
            -2.5e-320,
            nmin,
            -nmin,
            big,
            -big,
            1.0,
            -1.0,
            0.5,
            -0.5,
            2.0,
            -2.0,
            3.0,
            0.1,
            1e-10,
            1e-300,
            1e300,
            1.5707963267948966,
            3.141592653589793,
            -3.141592653589793,
            6.283185307179586,
            1e12,
            -2e12,
            4503599627370496.0,
            2147483648.0,
            26.5,
            -27.0,
            170.0,
            171.0,
            709.78,
            710.48,
            -745.2,
            1e-16};
}

// Random doubles over the whole exponent range and near the usual arguments.
std::vector<double> random_values(std::mt19937_64& rng, int count) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0), exponent(-320.0, 310.0), small(-8.0, 8.0);
    std::vector<double> v;
    for (int k = 0; k < count; ++k) {
        if (k % 2) v.push_back(small(rng));
        else v.push_back(unit(rng) * std::pow(10.0, exponent(rng)));
    }
    return v;
}

object real_column(const std::vector<double>& v) { return col(v); }
object complex_column(const std::vector<Kra::num_val>& z) {
    std::vector<double> re, im;
    for (const Kra::num_val& c : z) {
        re.push_back(c.rp);
        im.push_back(c.ip);
    }
    return ccol(re, im);
}

struct Cases {
    std::vector<double> reals;            // special and random
    std::vector<Kra::num_val> complexes;  // pairs of specials and random pairs
    std::vector<std::u16string> texts;
};

Cases make_cases() {
    std::mt19937_64 rng(20261212);
    Cases c;
    c.reals = special_values();
    const std::vector<double> s = c.reals;
    for (double x : random_values(rng, 60)) c.reals.push_back(x);
    for (double x : s)
        for (double y : s) c.complexes.emplace_back(x, y);
    const std::vector<double> r = random_values(rng, 400);
    for (std::size_t k = 0; k + 1 < r.size(); k += 2) c.complexes.emplace_back(r[k], r[k + 1]);
    // Problem points of the error functions: directed rounding used to keep their sums going.
    for (const Kra::num_val z : {Kra::num_val(-1.0, 0.0), Kra::num_val(1e-310, 1.5707963267948966),
                                 Kra::num_val(3.0, 2.0), Kra::num_val(-0.3, 5.0)})
        c.complexes.push_back(z);
    for (const char* t : {"1.5", "0.1", "1e-310", "2.5e-320", "-0", "1e400", "123456789012345678901234567890",
                          "0.30000000000000004", "7.2057594037927933e16", "0FFh", "0.8h", "101b", "17o", "3 - 4j",
                          "-2.5e-3i", "1e-400", "4.9406564584124654e-324", "x", ""})
        c.texts.emplace_back(t, t + std::strlen(t));
    for (double x : r) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", x);
        c.texts.emplace_back(buf, buf + std::strlen(buf));
    }
    return c;
}

// ---- running every entry ----

class FpEnv : public ::testing::Test {
protected:
    Watchdog<CallText> watchdog{"fpenv", std::chrono::seconds(10), run_text};
    Cases cases = make_cases();

    // One call as bytes: its result or its error.
    template <class F>
    std::string run(const Entry& e, const Env* env, const std::string& args, F&& f) {
        watchdog.start([&e, env, &args] {
            return std::string(e.name) + "(" + args + ") under " + (env ? env->name : "the default environment");
        });
        std::string out;
#if defined(__x86_64__)
        unsigned before = 0;
#endif
        if (env) {
            enter(*env);
#if defined(__x86_64__)
            before = control_word();
#endif
        }
        try {
            f(out);
        } catch (const Oru::Run::AppException& x) {
            out = "error " + x.Message + " " + std::to_string(x.Argument);
        } catch (const std::exception& x) {
            out = std::string("exception ") + x.what();
        }
        if (env) {
            const int rounding = std::fegetround();
            const int traps = fegetexcept();
#if defined(__x86_64__)
            const unsigned after = control_word();
#endif
            leave();
            EXPECT_EQ(rounding, env->rounding)
                << e.name << "(" << args << ") under " << env->name << " changed the rounding direction";
            EXPECT_EQ(traps, env->traps) << e.name << "(" << args << ") under " << env->name
                                         << " changed the unmasked exceptions";
#if defined(__x86_64__)
            EXPECT_EQ(after, before) << e.name << "(" << args << ") under " << env->name << " changed MXCSR";
#endif
        }
        watchdog.done();
        return out;
    }

    // Every call of entry e on the cases, each as (description, call).
    std::vector<std::pair<std::string, std::function<void(std::string&)>>> calls(const Entry& e) {
        std::vector<std::pair<std::string, std::function<void(std::string&)>>> v;
        const bool sleeps = std::string(e.name) == "sleep";
        auto z = [](const Kra::num_val& a) { return show(a); };
        switch (e.kind) {
            case Entry::Kind::Unary: {
                std::vector<double> reals;
                std::vector<Kra::num_val> complexes;
                for (double x : cases.reals)
                    if (!(sleeps && pauses(x))) reals.push_back(x);
                for (const Kra::num_val& a : cases.complexes)
                    if (!(sleeps && pauses(a.rp))) complexes.push_back(a);
                for (double x : reals)
                    v.emplace_back(show(x), [&e, x](std::string& s) { fingerprint(s, e.unary(num(x))); });
                for (const Kra::num_val& a : complexes)
                    v.emplace_back(z(a), [&e, a](std::string& s) { fingerprint(s, e.unary(num(a.rp, a.ip))); });
                v.emplace_back("a real column",
                               [&e, reals](std::string& s) { fingerprint(s, e.unary(real_column(reals))); });
                v.emplace_back("a complex column",
                               [&e, complexes](std::string& s) { fingerprint(s, e.unary(complex_column(complexes))); });
                if (!sleeps)
                    for (const std::u16string& t : cases.texts)
                        v.emplace_back("a text",
                                       [&e, t](std::string& s) { fingerprint(s, e.unary(object::string(t))); });
                break;
            }
            case Entry::Kind::Binary: {
                const std::vector<double>& r = cases.reals;
                // A fifth of all pairs, and every pair with one of the first special values.
                for (std::size_t i = 0; i < r.size(); ++i)
                    for (std::size_t j = 0; j < r.size(); ++j)
                        if (const double x = r[i], y = r[j]; i < 6 || j < 6 || (i * 7 + j) % 5 == 0)
                            v.emplace_back(show(x) + ", " + show(y),
                                           [&e, x, y](std::string& s) { fingerprint(s, e.binary(num(x), num(y))); });
                const auto& c = cases.complexes;
                for (std::size_t k = 0; k + 1 < c.size(); k += 3) {
                    const Kra::num_val a = c[k], b = c[k + 1];
                    v.emplace_back(z(a) + ", " + z(b), [&e, a, b](std::string& s) {
                        fingerprint(s, e.binary(num(a.rp, a.ip), num(b.rp, b.ip)));
                    });
                }
                std::vector<double> reversed(r.rbegin(), r.rend());
                for (const Kra::num_val& b : {Kra::num_val(2.0, 0.0), Kra::num_val(-0.5, 0.0), Kra::num_val(1.0, 1.0),
                                              Kra::num_val(1e-310, 0.0)}) {
                    v.emplace_back("a real column, " + z(b), [&e, r, b](std::string& s) {
                        fingerprint(s, e.binary(real_column(r), num(b.rp, b.ip)));
                    });
                    v.emplace_back(z(b) + ", a real column", [&e, r, b](std::string& s) {
                        fingerprint(s, e.binary(num(b.rp, b.ip), real_column(r)));
                    });
                }
                v.emplace_back("two real columns", [&e, r, reversed](std::string& s) {
                    fingerprint(s, e.binary(real_column(r), real_column(reversed)));
                });
                std::vector<Kra::num_val> first, second;
                for (std::size_t k = 0; k + 1 < c.size(); k += 2) {
                    first.push_back(c[k]);
                    second.push_back(c[k + 1]);
                }
                v.emplace_back("two complex columns", [&e, first, second](std::string& s) {
                    fingerprint(s, e.binary(complex_column(first), complex_column(second)));
                });
                break;
            }
            case Entry::Kind::IsNan:
                for (double x : cases.reals)
                    v.emplace_back(show(x), [&e, x](std::string& s) { s = std::to_string(e.is_nan(x)); });
                break;
            case Entry::Kind::ParseNumber:
                for (const std::u16string& t : cases.texts)
                    v.emplace_back("a text", [&e, t](std::string& s) { put(s, e.parse(t)); });
                break;
            case Entry::Kind::ExportText:
                for (const std::u16string& t : cases.texts)
                    v.emplace_back("a text", [&e, t](std::string& s) { fingerprint(s, object::string(e.text(t))); });
                break;
            case Entry::Kind::Export1:
                for (const Kra::num_val& a : cases.complexes)
                    v.emplace_back(z(a), [&e, a](std::string& s) {
                        Kra::num_val r;
                        e.export1(r, a);
                        fingerprint(s, Kra::NumVal(r));
                    });
                break;
            case Entry::Kind::Export2: {
                const auto& c = cases.complexes;
                for (std::size_t k = 0; k + 1 < c.size(); ++k) {
                    const Kra::num_val a = c[k], b = c[k + 1];
                    v.emplace_back(z(a) + ", " + z(b), [&e, a, b](std::string& s) {
                        Kra::num_val r;
                        e.export2(r, a, b);
                        fingerprint(s, Kra::NumVal(r));
                    });
                }
                break;
            }
        }
        return v;
    }
};

// Sets the option for one test, and clears it again.
struct Switched {
    Switched() { Kra::RuntimeOptions::default_fp_environment.store(true); }
    ~Switched() { Kra::RuntimeOptions::default_fp_environment.store(false); }
};

TEST_F(FpEnv, EveryEntryGivesTheDefaultResultsUnderEveryEnvironmentWhenAsked) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    const Switched on;
    for (const Entry& e : Tov::catalogue()) {
        const auto list = calls(e);
        ASSERT_FALSE(list.empty()) << e.name;
        std::vector<std::string> expected;
        for (const auto& [args, f] : list) {
            expected.push_back(run(e, nullptr, args, f));
            EXPECT_NE(expected.back().rfind("exception ", 0), 0u)
                << e.name << "(" << args << ") raised a " << expected.back();
        }
        for (const Env& env : kEnvs) {
            int differ = 0;
            for (std::size_t k = 0; k < list.size(); ++k) {
                const std::string got = run(e, &env, list[k].first, list[k].second);
                if (got != expected[k] && ++differ <= 3)
                    ADD_FAILURE() << e.name << "(" << list[k].first << ") under " << env.name
                                  << " differs from the default environment's result";
            }
            EXPECT_EQ(differ, 0) << e.name << " under " << env.name;
        }
    }
}

TEST_F(FpEnv, EveryEntryEndsInTheCallersEnvironment) {
    ASSERT_FALSE(Kra::RuntimeOptions::fp_guard());
    for (const Entry& e : Tov::catalogue()) {
        const auto list = calls(e);
        for (const Env& env : kEnvs) {
            if (env.traps) continue;  // a host that unmasks exceptions gets their signals
            for (const auto& [args, f] : list) {
                const std::string got = run(e, &env, args, f);
                EXPECT_NE(got.rfind("exception ", 0), 0u)
                    << e.name << "(" << args << ") under " << env.name << " raised a " << got;
            }
        }
    }
}

// With the option clear the library leaves the environment alone and computes in it.
TEST_F(FpEnv, WithoutTheOptionTheCallersRoundingApplies) {
    std::fesetround(FE_UPWARD);
    const object sum = Tov::Core::add(num(1.0), num(1e-17));
    std::fesetround(FE_TONEAREST);
    EXPECT_SAME(scalar_of(sum).rp, std::nextafter(1.0, 2.0));
}

#if defined(__x86_64__)
// The flags a call raises reach the caller as they would without the switch, on top
// of the caller's own; the caller's setting comes back after an error as after a result.
TEST_F(FpEnv, TheCallersSettingAndFlagsSurvive) {
    const Switched on;
    const unsigned host = (0x1F80u | kFtzDaz | 0x4000u);  // round upward (RC = 10), FTZ, DAZ
    _mm_setcsr(host | 0x20u);                             // with the caller's own inexact flag
    const double big = std::numeric_limits<double>::max();
    const object r = Tov::Core::add(num(big), num(big));  // overflows
    const unsigned after_result = _mm_getcsr();
    EXPECT_RAISES(Tov::Core::sin(object::string(u"x")), "must be a scalar or a vector", 1);
    const unsigned after_error = _mm_getcsr();
    _mm_setcsr(0x1F80u);
    EXPECT_EQ(after_result & ~kFlags, host);
    EXPECT_EQ(after_result & 0x20u, 0x20u) << "the caller's flag was lost";
    EXPECT_EQ(after_result & 0x08u, 0x08u) << "the overflow of the call did not reach the caller";
    EXPECT_EQ(after_error & ~kFlags, host);
    EXPECT_SAME(scalar_of(r).rp, kInf);  // rounded to nearest: upward would give it as well, so...
    // ...the switch shows in a sum that upward rounding would round up.
    _mm_setcsr(host);
    const object third = Tov::Core::add(num(1.0), num(1e-17));
    _mm_setcsr(0x1F80u);
    EXPECT_SAME(scalar_of(third).rp, 1.0);
}
#endif

}  // namespace
