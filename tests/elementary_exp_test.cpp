// The correctly rounded exp, sinh and cosh against MPFR: special values, the
// subnormal, underflow and overflow thresholds, random inputs per range, the hardest
// known inputs (a few hundred kept here, all of ../shared/hardcases when present),
// the accurate path on its own, and every vector path the CPU offers giving the same
// bits as the scalar function. TOV_ELEMENTARY_RANDOM sets the random inputs per range
// (default 10^6); the long run sets it to 10^9.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "counting_new.h"
#include "paths.h"
#include "support_files.h"
#include "tov/elementary.h"

namespace {

namespace el = tov::elementary;
namespace eld = tov::elementary::detail;
using ArrayFn = bool (*)(const double*, double*, std::size_t) noexcept;
using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Function {
    const char* name;
    double (*scalar)(double) noexcept;
    double (*accurate)(double) noexcept;
    double accurate_lo, accurate_hi;  // the accurate path's domain in |x|
    MpfrFn mpfr;
    ArrayFn paths[3];                      // scalar, avx2, avx512
    double (*builds[2])(double) noexcept;  // the scalar function's baseline and FMA builds
};

const Function kExp{"exp",
                    el::exp,
                    eld::exp_accurate,
                    0x1p-54,
                    745.2,
                    mpfr_exp,
                    {eld::exp_n_scalar, eld::exp_n_avx2, eld::exp_n_avx512},
                    {eld::exp_baseline, eld::exp_fma}};
const Function kSinh{"sinh",
                     el::sinh,
                     eld::sinh_accurate,
                     0x1p-26,
                     710.4,
                     mpfr_sinh,
                     {eld::sinh_n_scalar, eld::sinh_n_avx2, eld::sinh_n_avx512},
                     {eld::sinh_baseline, eld::sinh_fma}};
const Function kCosh{"cosh",
                     el::cosh,
                     eld::cosh_accurate,
                     0x1p-26,
                     710.4,
                     mpfr_cosh,
                     {eld::cosh_n_scalar, eld::cosh_n_avx2, eld::cosh_n_avx512},
                     {eld::cosh_baseline, eld::cosh_fma}};

const char* const kPathNames[3] = {"scalar", "avx2", "avx512"};

// Whether this CPU has path p (0 scalar, 1 AVX2, 2 AVX-512): the dispatch's own answer.
bool path_supported(int p) { return eld::table_for(static_cast<el::Path>(p)) != nullptr; }

// The correctly rounded binary64 value of f(x), with subnormals, overflow and underflow.
double reference(const Function& f, double x) {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t v;
    mpfr_init2(v, 53);
    mpfr_set_d(v, x, MPFR_RNDN);
    int t = f.mpfr(v, v, MPFR_RNDN);
    t = mpfr_subnormalize(v, t, MPFR_RNDN);
    const double r = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    return r;
}

bool same(double a, double b) {
    if (a != a && b != b) return true;  // any NaN
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string hex(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

// The correctly rounded value for the long run, without MPFR's cost: the platform's
// long double function (64-bit significand, within a few units of its last place)
// decides when f(x)(1 - 2^-60) and f(x)(1 + 2^-60) round to the same double (all but
// about 1 % of inputs); the others take the accurate path (itself checked against
// MPFR), or MPFR outside its domain.
double long_reference(const Function& f, double x) {
    if (x != x) return x;
    const long double lx = x;
    const long double v = f.mpfr == mpfr_exp ? std::exp(lx) : f.mpfr == mpfr_sinh ? std::sinh(lx) : std::cosh(lx);
    const long double d = v * 0x1p-60L;
    const double lo = static_cast<double>(v - d), hi = static_cast<double>(v + d);
    if (same(lo, hi)) return lo;
    const double ax = std::fabs(x);
    if (ax >= f.accurate_lo && ax <= f.accurate_hi) return f.accurate(x);
    return reference(f, x);
}

// Every input through the scalar function (and both of its builds) and each supported path's array form (and,
// within its domain, the accurate path alone) against the correctly rounded values
// `truth` gives (MPFR by default); reports the first misses.
void check(const Function& f, const std::vector<double>& xs, const std::string& what, bool accurate_too = false,
           double (*truth)(const Function&, double) = reference) {
    std::vector<double> want(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) want[i] = truth(f, xs[i]);
    std::vector<double> got(xs.size());
    long misses = 0;
    auto report = [&](const char* form, std::size_t i, double g) {
        if (++misses <= 8)
            ADD_FAILURE() << f.name << " (" << what << ", " << form << ") at x = " << hex(xs[i]) << ": got " << hex(g)
                          << ", correctly rounded " << hex(want[i]);
    };
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double g = f.scalar(xs[i]);
        if (!same(g, want[i])) report("scalar function", i, g);
        const double b = f.builds[0](xs[i]);
        if (!same(b, want[i])) report("baseline build", i, b);
        if (path_supported(1)) {  // the FMA build runs where the AVX2 path does
            const double m = f.builds[1](xs[i]);
            if (!same(m, want[i])) report("FMA build", i, m);
        }
        const double ax = std::fabs(xs[i]);
        if (accurate_too && ax >= f.accurate_lo && ax <= f.accurate_hi) {
            const double a = f.accurate(xs[i]);
            if (!same(a, want[i])) report("accurate path", i, a);
        }
    }
    for (int p = 0; p < 3; ++p) {
        if (!path_supported(p)) continue;
        f.paths[p](xs.data(), got.data(), xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i)
            if (!same(got[i], want[i])) report(kPathNames[p], i, got[i]);
    }
    EXPECT_EQ(misses, 0) << f.name << " (" << what << "): " << misses << " of " << xs.size() << " inputs";
}

std::size_t random_count() {
    const char* s = std::getenv("TOV_ELEMENTARY_RANDOM");
    return s ? std::strtoull(s, nullptr, 10) : 1000000;
}

// Random inputs in chunks (the long run does not hold 10^9 of them at once).
template <class Gen>
void check_random(const Function& f, const std::string& what, Gen gen, std::size_t total = random_count(),
                  double (*truth)(const Function&, double) = reference) {
    std::mt19937_64 rng(std::hash<std::string>{}(std::string(f.name) + what));
    const std::size_t chunk = 1 << 16;
    for (std::size_t done = 0; done < total; done += chunk) {
        std::vector<double> xs(std::min(chunk, total - done));
        for (double& x : xs) x = gen(rng);
        check(f, xs, what, done == 0, truth);
        if (::testing::Test::HasFailure()) return;
        if (total >= 10000000 && (done / chunk) % 128 == 127)  // progress of a long run
            std::fprintf(stderr, "%s, %s: %zu inputs agree\n", f.name, what.c_str(), done + xs.size());
    }
}

// A double of uniformly random bits in [lo, hi] of |x|, either sign when signed.
auto log_uniform(double lo, double hi, bool signed_) {
    return [=](std::mt19937_64& g) {
        const auto a = std::bit_cast<std::uint64_t>(lo), b = std::bit_cast<std::uint64_t>(hi);
        double x = std::bit_cast<double>(a + g() % (b - a + 1));
        return signed_ && (g() & 1) ? -x : x;
    };
}
auto uniform(double lo, double hi) {
    return [=](std::mt19937_64& g) { return std::uniform_real_distribution<double>(lo, hi)(g); };
}

std::vector<double> with_negatives(std::vector<double> xs) {
    const std::size_t n = xs.size();
    for (std::size_t i = 0; i < n; ++i) xs.push_back(-xs[i]);
    return xs;
}

const std::string kData = TOV_ELEMENTARY_TEST_DATA;
const std::string kShared = TOV_HARDCASES_DIR;

// ---- special values and thresholds ----

TEST(ElementaryExp, SpecialValuesAndThresholds) {
    struct Case {
        double x, want;
    } exact[] = {
        {kNaN, kNaN},
        {-kNaN, kNaN},
        {kInf, kInf},
        {-kInf, 0.0},
        {0.0, 1.0},
        {-0.0, 1.0},
        {1000, kInf},
        {-1000, 0.0},
        {std::numeric_limits<double>::max(), kInf},
        {-std::numeric_limits<double>::max(), 0.0},
        {0x1p-1074, 1.0},
        {-0x1p-1074, 1.0},
        {709.782712893384, 0x1.fffffffffff2ap+1023},
        {709.7827128933841, kInf},
        {-745.1332191019411, 0x1p-1074},
        {-745.1332191019412, 0.0},
        {0x1p-54, 1.0},
        {-0x1p-54, 1.0},
    };
    for (const Case& c : exact) {
        EXPECT_TRUE(same(el::exp(c.x), c.want)) << "exp(" << hex(c.x) << ") = " << hex(el::exp(c.x));
        EXPECT_TRUE(same(reference(kExp, c.x), c.want)) << "the table itself at " << hex(c.x);
    }
    EXPECT_EQ(std::signbit(el::exp(-kInf)), false);
    std::vector<double> xs;
    for (const Case& c : exact) xs.push_back(c.x);
    // Around the edges: overflow, the last normal result, the subnormal results, the
    // least subnormal and its half, the rounding of 1 + x, and k = +-1.
    for (double edge : {709.782712893384, -708.3964185322641, -708.39641853226408, -744.44007192138122,
                        -745.1332191019411, -709.08956571282405, 0x1p-53, -0x1p-53, 0x1.8p-53, 0x1.6p-9,
                        0x1.62e42fefa39efp-9, 1.0, -1.0, 0.5, 709.0, -709.0, 707.0, -707.0, 0x1.62e42fefa39efp+9}) {
        double v = edge;
        for (int i = 0; i < 40; ++i) v = std::nextafter(v, -kInf);
        for (int i = 0; i < 80; ++i, v = std::nextafter(v, kInf)) xs.push_back(v);
    }
    check(kExp, xs, "thresholds", true);
}

TEST(ElementaryHyperbolic, SpecialValuesAndThresholds) {
    const double big = std::numeric_limits<double>::max();
    struct Case {
        double x, sinh, cosh;
    } exact[] = {
        {kNaN, kNaN, kNaN},
        {kInf, kInf, kInf},
        {-kInf, -kInf, kInf},
        {0.0, 0.0, 1.0},
        {-0.0, -0.0, 1.0},
        {big, kInf, kInf},
        {-big, -kInf, kInf},
        {711, kInf, kInf},
        {-711, -kInf, kInf},
        {0x1p-1074, 0x1p-1074, 1.0},
        {-0x1p-1074, -0x1p-1074, 1.0},
        {0x1p-27, 0x1p-27, 1.0},
        {-0x1p-1022, -0x1p-1022, 1.0},
    };
    for (const Case& c : exact) {
        EXPECT_TRUE(same(el::sinh(c.x), c.sinh)) << "sinh(" << hex(c.x) << ") = " << hex(el::sinh(c.x));
        EXPECT_TRUE(same(el::cosh(c.x), c.cosh)) << "cosh(" << hex(c.x) << ") = " << hex(el::cosh(c.x));
    }
    EXPECT_TRUE(std::signbit(el::sinh(-0.0)));
    std::vector<double> xs;
    for (const Case& c : exact) xs.push_back(c.x);
    // The overflow threshold, the ends of sinh x = x and cosh x = 1, the switch between
    // the series and the exponentials, the one-sided range, k = 1 and the end of the
    // first stage's range (707).
    for (double edge : {710.4758600739439, 710.47586007394398, 709.782712893384, 0x1p-26, 0x1.6p-9, 0.25, 37.5,
                        0x1.62e42fefa39efp-9, 1.0, 0x1.62e42fefa39efp+9, 22.0, 707.0, 708.0}) {
        double v = edge;
        for (int i = 0; i < 40; ++i) v = std::nextafter(v, -kInf);
        for (int i = 0; i < 80; ++i, v = std::nextafter(v, kInf)) xs.push_back(v);
    }
    xs = with_negatives(xs);
    check(kSinh, xs, "thresholds", true);
    check(kCosh, xs, "thresholds", true);
}

// ---- random inputs per range ----

TEST(ElementaryExp, RandomInputsPerRange) {
    check_random(kExp, "uniform over the finite results", uniform(-745.2, 709.8));
    check_random(kExp, "subnormal results", uniform(-745.2, -708.3));
    check_random(kExp, "|x| < 1", uniform(-1, 1));
    check_random(kExp, "all magnitudes 2^-60..745", log_uniform(0x1p-60, 745.2, true));
    check_random(kExp, "any bits", [](std::mt19937_64& g) { return std::bit_cast<double>(g()); });
}

TEST(ElementaryHyperbolic, RandomInputsPerRange) {
    for (const Function* f : {&kSinh, &kCosh}) {
        check_random(*f, "uniform up to overflow", uniform(-710.5, 710.5));
        check_random(*f, "|x| < 1", uniform(-1, 1));
        check_random(*f, "near 0, where sinh cancels", log_uniform(0x1p-30, 0.5, true));
        check_random(*f, "all magnitudes 2^-40..711", log_uniform(0x1p-40, 711, true));
        check_random(*f, "any bits", [](std::mt19937_64& g) { return std::bit_cast<double>(g()); });
    }
}

// The long run: TOV_ELEMENTARY_LONG inputs per function (spread over its ranges), the
// correctly rounded values from long_reference. Skipped unless the variable is set;
// TOV_ELEMENTARY_LONG_ONLY=exp|sinh|cosh runs one function (one process each).
TEST(ElementaryExp, LongRunAgainstTheAccuratePath) {
    const char* s = std::getenv("TOV_ELEMENTARY_LONG");
    if (!s) GTEST_SKIP() << "TOV_ELEMENTARY_LONG is not set";
    const std::size_t n = std::strtoull(s, nullptr, 10);
    const char* only = std::getenv("TOV_ELEMENTARY_LONG_ONLY");
    auto wanted = [&](const Function& f) { return !only || std::string(only) == f.name; };
    // Mostly where the fast stages work, and the ends.
    if (wanted(kExp)) {
        check_random(kExp, "uniform over the finite results", uniform(-745.2, 709.8), n / 10 * 4, long_reference);
        check_random(kExp, "|x| < 5", uniform(-5, 5), n / 10 * 3, long_reference);
        check_random(kExp, "all magnitudes 2^-60..745", log_uniform(0x1p-60, 745.2, true), n / 10 * 2, long_reference);
        check_random(kExp, "subnormal results", uniform(-745.2, -708.3), n / 10, long_reference);
    }
    for (const Function* f : {&kSinh, &kCosh}) {
        if (!wanted(*f)) continue;
        check_random(*f, "uniform up to overflow", uniform(-710.5, 710.5), n / 10 * 4, long_reference);
        check_random(*f, "|x| < 5", uniform(-5, 5), n / 10 * 3, long_reference);
        check_random(*f, "all magnitudes 2^-40..711", log_uniform(0x1p-40, 711, true), n / 10 * 3, long_reference);
    }
}

// ---- the hardest known inputs ----

TEST(ElementaryExp, HardestInputsKeptHere) {
    for (const Function* f : {&kExp, &kSinh, &kCosh}) {
        std::vector<double> xs = tovtest::read_numbers(kData + "/elementary_hard_" + f->name + ".txt");
        ASSERT_GE(xs.size(), 100u) << f->name;
        if (f != &kExp) xs = with_negatives(xs);
        check(*f, xs, "hard cases kept", true);
    }
}

TEST(ElementaryExp, PublishedHardestInputs) {
    if (!std::ifstream(kShared + "/exp.txt")) GTEST_SKIP() << kShared << " is absent";
    for (const Function* f : {&kExp, &kSinh, &kCosh}) {
        std::vector<double> xs = tovtest::read_numbers(kShared + "/" + f->name + ".txt");
        ASSERT_GT(xs.size(), 30000u) << f->name;
        if (f != &kExp) xs = with_negatives(xs);
        check(*f, xs, "published hard cases", true);
    }
}

// ---- no heap ----

TEST(ElementaryExp, NoHeapEvenOnTheAccuratePath) {
    // The hardest inputs are refused by both fast stages: they exercise the accurate paths.
    std::vector<double> xs;
    for (const char* name : {"exp", "sinh", "cosh"}) {
        const std::vector<double> h = tovtest::read_numbers(kData + "/elementary_hard_" + name + ".txt");
        xs.insert(xs.end(), h.begin(), h.end());
    }
    ASSERT_FALSE(xs.empty());
    std::vector<double> out(xs.size()), acc(3 * xs.size());
    const long before = tovtest::allocations.load();
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double x = xs[i], ax = std::fabs(x);
        out[i] = el::exp(x) + el::sinh(x) + el::cosh(x);
        if (ax >= 0x1p-26 && ax < 710.4) acc[3 * i] = eld::sinh_accurate(x), acc[3 * i + 1] = eld::cosh_accurate(x);
        if (ax >= 0x1p-54 && ax < 745) acc[3 * i + 2] = eld::exp_accurate(x);
    }
    for (const Function* f : {&kExp, &kSinh, &kCosh})
        for (int p = 0; p < 3; ++p)
            if (path_supported(p)) f->paths[p](xs.data(), out.data(), xs.size());
    EXPECT_EQ(tovtest::allocations.load(), before);
}

// ---- threads ----

TEST(ElementaryExp, ThreadsAgreeOnTheAccuratePath) {
    // Hard inputs, so every thread runs the accurate paths at once: no shared state.
    std::vector<double> xs;
    for (const char* name : {"exp", "sinh", "cosh"}) {
        const std::vector<double> h = tovtest::read_numbers(kData + "/elementary_hard_" + name + ".txt");
        xs.insert(xs.end(), h.begin(), h.end());
    }
    ASSERT_FALSE(xs.empty());
    auto run = [&](std::vector<double>& out) {
        out.clear();
        for (int rep = 0; rep < 20; ++rep)
            for (double x : xs) out.push_back(el::exp(x) + el::sinh(x) - el::cosh(x));
    };
    std::vector<double> alone;
    run(alone);
    std::vector<std::vector<double>> outs(4);
    std::vector<std::thread> threads;
    for (auto& o : outs) threads.emplace_back(run, std::ref(o));
    for (auto& t : threads) t.join();
    for (const auto& o : outs) {
        ASSERT_EQ(o.size(), alone.size());
        for (std::size_t i = 0; i < o.size(); ++i) ASSERT_TRUE(same(o[i], alone[i])) << "at " << i;
    }
}

// ---- the array forms ----

TEST(ElementaryExp, ArrayFormsInPlaceAndAtEveryLength) {
    std::mt19937_64 g(7);
    for (const Function* f : {&kExp, &kSinh, &kCosh})
        for (int p = 0; p < 3; ++p) {
            if (!path_supported(p)) continue;
            for (std::size_t n = 0; n <= 40; ++n) {
                std::vector<double> x(n + 2), y(n + 2, -1.0);
                for (double& v : x) v = std::uniform_real_distribution<double>(-30, 30)(g);
                if (n > 3) x[n / 2] = kNaN;
                const double guard = x[n + 1];
                f->paths[p](x.data(), y.data(), n);
                for (std::size_t i = 0; i < n; ++i)
                    EXPECT_TRUE(same(y[i], f->scalar(x[i]))) << f->name << " " << kPathNames[p];
                EXPECT_EQ(y[n], -1.0) << "wrote past the end: " << f->name << " " << kPathNames[p] << " n = " << n;
                std::vector<double> z = x;
                f->paths[p](z.data(), z.data(), n);  // in place
                for (std::size_t i = 0; i < n; ++i) EXPECT_TRUE(same(z[i], y[i])) << f->name << " in place";
                EXPECT_EQ(x[n + 1], guard);
            }
        }
}

}  // namespace
