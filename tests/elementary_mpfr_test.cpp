// The correctly rounded elementary functions against MPFR: special values, the
// thresholds, random inputs per range, the published hardest-to-round inputs, and the
// same bits through every vector path the CPU offers.
//
// TOV_ELEMENTARY_N sets the number of random inputs per function and range (default
// 20000; CI uses 1000000, the long run 1000000000). The full hard-case lists are read
// from ../shared/hardcases beside the project root when that folder exists; the
// project's own copies of the hardest ones (tests/data) are always checked.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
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

using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// Random inputs: uniform over bit patterns [lo, hi] (covers every binade alike) or
// uniform over the values [lo, hi].
struct Range {
    const char* what;
    bool by_bits;
    double lo, hi;
};

struct Special {
    double x, expected;
};

struct Function {
    const char* name;
    double (*scalar)(double) noexcept;
    el::detail::FunctionN PathTable::*slot;
    el::detail::ScalarFn PathTable::*scalar_slot;  // the scalar build that goes with a path
    MpfrFn reference;
    int symmetry;  // +1 even, -1 odd, 0 none: the hard-case lists hold positive inputs only
    std::vector<Range> ranges;
    std::vector<Special> specials;
};

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double min_normal = 0x1p-1022, min_sub = 0x1p-1074, max_double = 0x1.fffffffffffffp+1023;

void PrintTo(const Function& f, std::ostream* os) { *os << f.name; }

// One entry per function: its scalar form, array slot, MPFR function, symmetry,
// random ranges and special values (exp, sinh and cosh join when their sources are built).
const std::vector<Function>& functions() {
    static const std::vector<Function> all = {
        {"log",
         el::log,
         &PathTable::log_n,
         &PathTable::scalar_log,
         mpfr_log,
         0,
         {{"every positive double", true, min_sub, max_double},
          {"subnormal", true, min_sub, 0x1.ffffffffffffep-1023},
          {"[0.5, 2]", false, 0.5, 2.0},
          {"1 +- 2^-8", false, 1 - 0x1p-8, 1 + 0x1p-8},
          {"1 +- 2^-30", false, 1 - 0x1p-30, 1 + 0x1p-30}},
         {{1.0, 0.0},
          {0.0, -inf},
          {-0.0, -inf},
          {inf, inf},
          {-inf, nan},
          {-1.0, nan},
          {-min_sub, nan},
          {nan, nan},
          {-nan, nan},
          {min_sub, -0x1.74385446d71c3p+9},
          {max_double, 0x1.62e42fefa39efp+9},
          {min_normal, -0x1.6232bdd7abcd2p+9},
          {2.0, 0x1.62e42fefa39efp-1},
          {0x1.0000000000001p+0, 0x1.fffffffffffffp-53},
          {0x1.fffffffffffffp-1, -0x1.0000000000000p-53}}},
        {"exp",
         el::exp,
         &PathTable::exp_n,
         &PathTable::scalar_exp,
         mpfr_exp,
         0,
         {{"[-746, 710]", false, -746.0, 710.0},
          {"[-1, 1]", false, -1.0, 1.0},
          {"|x| < 2^-20", true, min_sub, 0x1p-20},
          {"subnormal results", false, -745.2, -708.4},
          {"near overflow", false, 709.0, 0x1.62e42fefa39efp+9}},
         {{0.0, 1.0},
          {-0.0, 1.0},
          {inf, inf},
          {-inf, 0.0},
          {nan, nan},
          {min_sub, 1.0},
          {0x1.62e42fefa39efp+9, 0x1.fffffffffff2ap+1023},
          {0x1.62e42fefa39f0p+9, inf},
          {-0x1.74910d52d3051p+9, min_sub},
          {-0x1.74910d52d3052p+9, 0.0},
          {-740.0, 0x0.0000000000055p-1022},
          {-708.0, 0x1.7c8ab2288c9abp-1022},
          {1.0, 0x1.5bf0a8b145769p+1},
          {-1.0, 0x1.78b56362cef38p-2},
          {0x1p-30, 0x1.0000000400000p+0}}},
        {"sinh",
         el::sinh,
         &PathTable::sinh_n,
         &PathTable::scalar_sinh,
         mpfr_sinh,
         -1,
         {{"[0, 720]", false, 0.0, 720.0},
          {"[0, 1]", false, 0.0, 1.0},
          {"tiny", true, min_sub, 0x1p-20},
          {"near overflow", false, 700.0, 0x1.633ce8fb9f87dp+9}},
         {{0.0, 0.0},
          {-0.0, -0.0},
          {inf, inf},
          {-inf, -inf},
          {nan, nan},
          {min_sub, min_sub},
          {-min_sub, -min_sub},
          {0x1p-30, 0x1p-30},
          {0x1.633ce8fb9f87dp+9, 0x1.ffffffffffd3bp+1023},
          {0x1.633ce8fb9f87ep+9, inf},
          {-0x1.633ce8fb9f87ep+9, -inf},
          {-740.0, -inf},
          {1.0, 0x1.2cd9fc44eb982p+0},
          {0.5, 0x1.0acd00fe63b97p-1}}},
        {"cosh",
         el::cosh,
         &PathTable::cosh_n,
         &PathTable::scalar_cosh,
         mpfr_cosh,
         +1,
         {{"[0, 720]", false, 0.0, 720.0},
          {"[0, 1]", false, 0.0, 1.0},
          {"tiny", true, min_sub, 0x1p-20},
          {"near overflow", false, 700.0, 0x1.633ce8fb9f87dp+9}},
         {{0.0, 1.0},
          {-0.0, 1.0},
          {inf, inf},
          {-inf, inf},
          {nan, nan},
          {min_sub, 1.0},
          {0x1p-30, 1.0},
          {0x1.633ce8fb9f87dp+9, 0x1.ffffffffffd3bp+1023},
          {0x1.633ce8fb9f87ep+9, inf},
          {-0x1.633ce8fb9f87ep+9, inf},
          {1.0, 0x1.8b07551d9f550p+0},
          {0.5, 0x1.20ac1862ae8d0p+0}}},
    };
    return all;
}

std::size_t random_count() {
    if (const char* s = std::getenv("TOV_ELEMENTARY_N")) return std::strtoull(s, nullptr, 10);
    return 20000;
}

double reference(MpfrFn f, double x) {
    mpfr_t a, r;
    mpfr_init2(a, 53);
    mpfr_init2(r, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    int t = f(r, a, MPFR_RNDN);
    t = mpfr_subnormalize(r, t, MPFR_RNDN);
    const double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(a);
    mpfr_clear(r);
    return d;
}

using tovtest::same;

std::string hex(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", x);
    return buf;
}

// Counts the inputs where got != the correctly rounded value, reporting the first few.
struct Tally {
    std::size_t bad = 0;
    void check(const char* name, double x, double got, double want) {
        if (same(got, want)) return;
        if (++bad <= 10)
            ADD_FAILURE() << name << "(" << hex(x) << ") = " << hex(got) << ", correctly rounded " << hex(want);
    }
};

// The project's own copy of a function's hardest cases (either name in tests/data).
std::vector<double> project_hardcases(const std::string& name) {
    for (const char* stem : {"/tests/data/hardcases_", "/tests/data/elementary_hard_"}) {
        std::vector<double> xs = tovtest::read_numbers(std::string(TOV_SOURCE_DIR) + stem + name + ".txt");
        if (!xs.empty()) return xs;
    }
    return {};
}

using tovtest::Available;
using tovtest::available_paths;

class Elementary : public ::testing::TestWithParam<Function> {
protected:
    static void SetUpTestSuite() {
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
    }

    // Checks xs (and -xs for symmetric functions) through the scalar form and through
    // the array form of every available path.
    static void check_inputs(const Function& fn, std::vector<double> xs) {
        if (fn.symmetry) {
            const std::size_t n = xs.size();
            for (std::size_t i = 0; i < n; ++i) xs.push_back(-xs[i]);
        }
        std::vector<double> want(xs.size()), got(xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) want[i] = reference(fn.reference, xs[i]);
        Tally scalar;
        for (std::size_t i = 0; i < xs.size(); ++i) scalar.check(fn.name, xs[i], fn.scalar(xs[i]), want[i]);
        EXPECT_EQ(scalar.bad, 0u) << fn.name << ": scalar form, of " << xs.size();
        for (const Available& a : available_paths()) {
            Tally build;
            for (std::size_t i = 0; i < xs.size(); ++i)
                build.check(fn.name, xs[i], (a.table->*fn.scalar_slot)(xs[i]), want[i]);
            EXPECT_EQ(build.bad, 0u) << fn.name << ": scalar build of path " << el::path_name(a.path) << ", of "
                                     << xs.size();
        }
        for (const Available& a : available_paths()) {
            (a.table->*fn.slot)(xs.data(), got.data(), xs.size());
            Tally arr;
            for (std::size_t i = 0; i < xs.size(); ++i) arr.check(fn.name, xs[i], got[i], want[i]);
            EXPECT_EQ(arr.bad, 0u) << fn.name << ": array form, path " << el::path_name(a.path) << ", of " << xs.size();
        }
    }
};

TEST_P(Elementary, SpecialValuesAsAnnexF) {
    const Function& fn = GetParam();
    for (const Special& s : fn.specials) {
        EXPECT_PRED2(same, fn.scalar(s.x), s.expected) << fn.name << "(" << hex(s.x) << ")";
        EXPECT_PRED2(same, reference(fn.reference, s.x), s.expected) << "MPFR " << fn.name << "(" << hex(s.x) << ")";
    }
    std::vector<double> xs;
    for (const Special& s : fn.specials) xs.push_back(s.x);
    check_inputs(fn, xs);
}

TEST_P(Elementary, RandomInputsPerRange) {
    const Function& fn = GetParam();
    const std::size_t n = random_count();
    std::mt19937_64 rng(20261212);
    for (const Range& r : fn.ranges) {
        SCOPED_TRACE(r.what);
        const std::size_t chunk = 1 << 16;
        for (std::size_t done = 0; done < n; done += chunk) {
            std::vector<double> xs(std::min(chunk, n - done));
            if (r.by_bits) {
                std::uniform_int_distribution<std::uint64_t> d(std::bit_cast<std::uint64_t>(r.lo),
                                                               std::bit_cast<std::uint64_t>(r.hi));
                for (double& x : xs) x = std::bit_cast<double>(d(rng));
            } else {
                std::uniform_real_distribution<double> d(r.lo, r.hi);
                for (double& x : xs) x = d(rng);
            }
            check_inputs(fn, xs);
            if (HasFailure()) return;
        }
    }
}

TEST_P(Elementary, HardestCasesKeptInTheProject) {
    const Function& fn = GetParam();
    const std::vector<double> xs = project_hardcases(fn.name);
    if (xs.empty()) GTEST_SKIP() << "no project copy of the hard cases of " << fn.name;
    check_inputs(fn, xs);
}

TEST_P(Elementary, AllPublishedHardCases) {
    const Function& fn = GetParam();
    const std::string path = std::string(TOV_SOURCE_DIR) + "/../shared/hardcases/" + fn.name + ".txt";
    const std::vector<double> xs = tovtest::read_numbers(path);
    if (xs.empty()) GTEST_SKIP() << path << " is not present";
    check_inputs(fn, xs);
}

// Every path, and the scalar build that goes with it, gives the bits of the scalar
// form, over lengths that leave every tail, in place too.
TEST_P(Elementary, EveryPathGivesTheSameBits) {
    const Function& fn = GetParam();
    std::mt19937_64 rng(7);
    std::vector<double> xs;
    for (const Special& s : fn.specials) xs.push_back(s.x);
    for (int i = 0; i < 4000; ++i) xs.push_back(std::bit_cast<double>(rng()));  // every sign, NaNs, subnormals
    std::uniform_real_distribution<double> near(-30, 30);
    for (int i = 0; i < 4000; ++i) xs.push_back(near(rng));
    const std::vector<double> hard = project_hardcases(fn.name);
    xs.insert(xs.end(), hard.begin(), hard.end());
    std::shuffle(xs.begin(), xs.end(), rng);
    std::vector<double> want(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) want[i] = fn.scalar(xs[i]);
    for (const Available& a : available_paths()) {
        const PathTable* t = a.table;
        SCOPED_TRACE(el::path_name(a.path));
        for (std::size_t i = 0; i < xs.size(); ++i)
            ASSERT_PRED2(same, (t->*fn.scalar_slot)(xs[i]), want[i])
                << "scalar build, " << fn.name << "(" << hex(xs[i]) << ")";
        for (std::size_t len :
             {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{13}, xs.size()}) {
            // the array form also reports whether some result is not finite
            bool irregular = false;
            for (std::size_t i = 0; i < len; ++i) irregular |= !std::isfinite(want[i]);
            std::vector<double> got(len + 1, 12345.0);
            EXPECT_EQ((t->*fn.slot)(xs.data(), got.data(), len), irregular) << fn.name << ", length " << len;
            for (std::size_t i = 0; i < len; ++i)
                ASSERT_PRED2(same, got[i], want[i]) << fn.name << "(" << hex(xs[i]) << ")";
            EXPECT_EQ(got[len], 12345.0) << "wrote past the end";
            std::vector<double> inplace(xs.begin(), xs.begin() + len);
            EXPECT_EQ((t->*fn.slot)(inplace.data(), inplace.data(), len), irregular) << fn.name << " in place";
            for (std::size_t i = 0; i < len; ++i) ASSERT_PRED2(same, inplace[i], want[i]) << "in place " << hex(xs[i]);
        }
    }
}

// The accurate path keeps no shared state: threads finishing hard cases at once agree
// with one thread.
TEST_P(Elementary, ThreadsAgree) {
    const Function& fn = GetParam();
    const std::vector<double> xs = project_hardcases(fn.name);
    if (xs.empty()) GTEST_SKIP() << "no project hard cases for " << fn.name;
    std::vector<double> want(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) want[i] = fn.scalar(xs[i]);
    std::vector<std::vector<double>> got(4, std::vector<double>(xs.size()));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int rep = 0; rep < 20; ++rep)
                for (std::size_t i = 0; i < xs.size(); ++i) got[t][i] = fn.scalar(xs[i]);
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t)
        for (std::size_t i = 0; i < xs.size(); ++i) ASSERT_PRED2(same, got[t][i], want[i]);
}

INSTANTIATE_TEST_SUITE_P(Functions, Elementary, ::testing::ValuesIn(functions()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the fast stages' proven bounds, on which their rounding tests rest ----

// A 256-bit MPFR number: the sum of two doubles is exact in it.
class Big {
public:
    Big() { mpfr_init2(v_, 256); }
    ~Big() { mpfr_clear(v_); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
    operator mpfr_ptr() { return v_; }

private:
    mpfr_t v_;
};

// |hi + lo - ref|, divided by |ref| when relative, rounded up to a double; t is scratch.
double dd_error(mpfr_ptr t, mpfr_srcptr ref, double hi, double lo, bool relative = false) {
    mpfr_set_d(t, hi, MPFR_RNDN);
    mpfr_add_d(t, t, lo, MPFR_RNDN);  // exact at 256 bits
    mpfr_sub(t, t, ref, MPFR_RNDN);
    if (relative) mpfr_div(t, t, ref, MPFR_RNDN);
    mpfr_abs(t, t, MPFR_RNDN);
    return mpfr_get_d(t, MPFR_RNDU);
}

// v moved |steps| doubles down (steps < 0) or up: the neighbours of an edge.
double stepped(double v, int steps) {
    for (int i = 0; i < std::abs(steps); ++i) v = std::nextafter(v, steps < 0 ? -HUGE_VAL : HUGE_VAL);
    return v;
}

// |hi + lo - log x|, relative to |log x| when asked; 0 where log x = 0.
class LogError {
public:
    double of(double x, double hi, double lo, bool relative) {
        mpfr_set_d(a_, x, MPFR_RNDN);
        mpfr_log(ref_, a_, MPFR_RNDN);
        if (mpfr_zero_p(ref_)) return 0;
        return dd_error(t_, ref_, hi, lo, relative);
    }

private:
    Big a_, ref_, t_;
};

using LogStage = void (*)(double, double&, double&);

// The largest relative error of hi + lo against log x, as a power of 2.
double worst_log_error(LogStage stage, const std::vector<double>& xs) {
    LogError error;
    double worst = -1000;
    for (double x : xs) {
        double hi, lo;
        stage(x, hi, lo);
        const double e = error.of(x, hi, lo, true);
        if (e != 0) worst = std::max(worst, std::log2(e));
    }
    return worst;
}

// The largest error of the first stage's s + low against log x, in units of what its
// rounding test may take: err less the roundings of low -+ err (u (|low| + err)). Below
// 1 everywhere, or the test could accept a result on the wrong side of a midpoint.
using LogFirst = void (*)(double, double&, double&, double&);

double worst_first_stage_share(LogFirst first, const std::vector<double>& xs) {
    LogError error;
    double worst = 0;
    for (double x : xs) {
        double s, low, err;
        first(x, s, low, err);
        const double e = error.of(x, s, low, false);
        const double allowed = err - 0x1p-53 * (std::fabs(low) + err);
        if (e != 0) worst = std::max(worst, allowed > 0 ? e / allowed : HUGE_VAL);
    }
    return worst;
}

TEST(ElementaryLog, FastStagesStayWithinTheirProvenBounds) {
    std::mt19937_64 rng(3);
    std::vector<double> xs;
    std::uniform_int_distribution<std::uint64_t> bits(1, 0x7fefffffffffffffu);
    for (int i = 0; i < 100000; ++i) xs.push_back(std::bit_cast<double>(bits(rng)));
    std::uniform_real_distribution<double> near1(-0x1p-8, 0x1p-8);
    for (int i = 0; i < 100000; ++i) xs.push_back(1 + near1(rng));
    // Both edges of every table interval (the top 9 bits of the significand), where |z|
    // is largest, in a few binades: scaled by 1/2 the same significands fall on both
    // sides of 0.70703125, where e changes.
    for (int k = 0; k <= 512; ++k)
        for (int step = -3; step <= 3; ++step) {
            const double v = stepped(1 + k / 512.0, step);
            for (double scale : {1.0, 0.5, 2.0, 0x1p-1000, 0x1p+1000, 0x1p-1060}) xs.push_back(v * scale);
        }
    // Just around 1, where z = m - 1 is tiny.
    for (int k = 1; k <= 2000; ++k) {
        xs.push_back(1 + k * 0x1p-52);
        xs.push_back(1 - k * 0x1p-53);
    }
    // Both builds: the FMA build evaluates the polynomial otherwise, with its own test.
    struct Build {
        const char* name;
        LogFirst fn;
        bool runs;
    };
    for (const Build& b : {Build{"baseline", el::detail::log_first, true},
                           Build{"FMA", el::detail::log_first_fma, el::detail::table_for(el::Path::avx2) != nullptr}}) {
        if (!b.runs) continue;
        const double share = worst_first_stage_share(b.fn, xs);
        std::printf(
            "log first stage, %s build: largest error 2^%.2f of what its rounding test allows, over %zu inputs\n",
            b.name, std::log2(share), xs.size());
        EXPECT_LT(share, 1.0) << b.name;
    }
    const double worst = worst_log_error(el::detail::log_fast, xs);
    std::printf("log second stage: largest relative error 2^%.2f over %zu inputs\n", worst, xs.size());
    EXPECT_LT(worst, -70.4);
}

// ---- the bound of the AVX-512 first stage of exp ----

// That stage writes e^x = 2^floor(kq) T e^r' with T a double and takes p for e^r' - 1;
// its rounding test brackets p with +-ZIV1_V, which itself rounds by up to 2^-63. So
// |p - (e^r' - 1)| must stay below ZIV1_V - 2^-63 (2.125 2^-63) on every input: a table
// entry one bit off, or a rounding more than the proof counts, shows here long before a
// wrong result would.
TEST(ElementaryExp, Avx512FirstStageStaysWithinItsProvenBound) {
    if (el::detail::table_for(el::Path::avx512) == nullptr) GTEST_SKIP() << "this CPU lacks avx512";
    std::mt19937_64 rng(5);
    std::vector<double> xs;
    std::uniform_real_distribution<double> wide(-707, 707), small(-0.02, 0.02);
    for (int i = 0; i < 100000; ++i) xs.push_back(wide(rng));
    for (int i = 0; i < 20000; ++i) xs.push_back(small(rng));
    std::uniform_int_distribution<int> binade(-80, -9);
    for (int i = 0; i < 4000; ++i) xs.push_back(std::ldexp(wide(rng) / 707, binade(rng)));
    // Around the midpoints (k + 1/2) log(2)/256, where |r'| is largest, for every table
    // index and across the whole range of k.
    const double g = std::log(2.0) / 256;
    for (int k = -261100; k <= 261100; k += 37)
        for (int step = -3; step <= 3; ++step) xs.push_back(stepped((k + 0.5) * g, step));
    while (xs.size() % 8 != 0) xs.push_back(1.0);
    Big a, e, d;
    double worst = 0;
    for (std::size_t i = 0; i < xs.size(); i += 8) {
        double t[8], p[8], kq[8];
        el::detail::exp1_avx512_terms(&xs[i], t, p, kq);
        for (int l = 0; l < 8; ++l) {
            mpfr_set_d(a, xs[i + l], MPFR_RNDN);
            mpfr_exp(e, a, MPFR_RNDN);
            mpfr_mul_2si(e, e, -static_cast<long>(std::floor(kq[l])), MPFR_RNDN);
            mpfr_div_d(e, e, t[l], MPFR_RNDN);
            mpfr_sub_ui(e, e, 1, MPFR_RNDN);
            worst = std::max(worst, dd_error(d, e, p[l], 0.0) * 0x1p63);
        }
    }
    std::printf("exp AVX-512 first stage: largest |p - (e^r' - 1)| %.4f 2^-63 over %zu inputs\n", worst, xs.size());
    EXPECT_LT(worst, 2.125);
    EXPECT_GT(worst, 0.5);  // the measure itself works: roundings of 2^-63 do occur
}

// ---- the bound of the first stage of sinh and cosh ----

// That stage writes e^a -+ e^-a = 2^e (h + l) within err, and its rounding test adds
// -+err to l, which rounds by up to 2^-53 (|l| + err). So the error must stay below
// err - 2^-53 (|l| + err) everywhere: printed as a share of that, below 1.
TEST(ElementaryHyperbolic, FirstStageStaysWithinItsProvenBound) {
    std::mt19937_64 rng(6);
    std::vector<double> as;
    std::uniform_real_distribution<double> low(0, 40), exponent(-26, std::log2(707.0));
    for (int i = 0; i < 60000; ++i) as.push_back(low(rng));
    for (int i = 0; i < 20000; ++i) as.push_back(std::exp2(exponent(rng)));
    // Around the midpoints (k + 1/2) log(2)/512, where |r| is largest: every table index
    // while e^-a counts, then across the range.
    const double g = std::log(2.0) / 512;
    for (int k = 0; k <= 262000; k += k < 28000 ? 1 : 97)
        for (int step = -2; step <= 2; ++step)
            if (const double v = stepped((k + 0.5) * g, step); v <= 707) as.push_back(v);
    for (double v : {37.5, stepped(37.5, -1), 0x1p-26, 707.0}) as.push_back(v);
    using Stage = void (*)(double, bool, double&, double&, double&, int&);
    struct Build {
        const char* name;
        Stage fn;
        bool runs;
    };
    Big t, ea, eb, ref;
    for (const Build& b :
         {Build{"baseline", el::detail::hyp1_first, true},
          Build{"FMA", el::detail::hyp1_first_fma, el::detail::table_for(el::Path::avx2) != nullptr}}) {
        if (!b.runs) continue;
        for (const bool is_sinh : {false, true}) {
            double worst = 0;
            for (double a : as) {
                if (is_sinh && a < 0x1.6p-9) continue;  // sinh takes its series there
                double h, l, err;
                int e;
                b.fn(a, is_sinh, h, l, err, e);
                mpfr_set_d(t, a, MPFR_RNDN);
                mpfr_exp(ea, t, MPFR_RNDN);
                mpfr_neg(t, t, MPFR_RNDN);
                mpfr_exp(eb, t, MPFR_RNDN);
                if (is_sinh) mpfr_sub(ref, ea, eb, MPFR_RNDN);
                else mpfr_add(ref, ea, eb, MPFR_RNDN);
                mpfr_mul_2si(ref, ref, -e, MPFR_RNDN);
                const double allowed = err - 0x1p-53 * (std::fabs(l) + err);
                worst = std::max(worst, dd_error(t, ref, h, l) / allowed);
            }
            std::printf(
                "%s first stage, %s build: largest error %.3f of what its rounding test allows, over %zu inputs\n",
                is_sinh ? "sinh" : "cosh", b.name, worst, as.size());
            EXPECT_LT(worst, 1.0) << b.name << (is_sinh ? " sinh" : " cosh");
            EXPECT_GT(worst, 0.1) << "the measure itself works";
        }
    }
}

// Every path (array form and scalar build) against the layer's own accurate path (independent of the fast stages,
// itself checked against MPFR above). TOV_ELEMENTARY_ACCURATE_N inputs (default 200000)
// over every positive double by bit pattern, and as many within 2^-8 of 1; the long
// run sets 10^9 (docs/elementary.md).
TEST(ElementaryLog, AgreesWithTheAccuratePath) {
    std::uint64_t total = 200000;
    if (const char* s = std::getenv("TOV_ELEMENTARY_ACCURATE_N")) total = std::strtoull(s, nullptr, 10);
    std::uint64_t seed = 11;
    if (const char* s = std::getenv("TOV_ELEMENTARY_SEED")) seed = std::strtoull(s, nullptr, 10);
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<std::uint64_t> bits(1, 0x7fefffffffffffffu);
    std::uniform_real_distribution<double> near1(-0x1p-8, 0x1p-8);
    constexpr std::size_t chunk = 1 << 16;
    std::vector<double> xs(chunk), y(chunk), want(chunk);
    std::uint64_t bad = 0, done = 0;
    while (done < total) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, total - done));
        for (std::size_t i = 0; i < n; ++i) {
            xs[i] = i % 2 ? 1 + near1(rng) : std::bit_cast<double>(bits(rng));
            want[i] = el::detail::log_accurate(xs[i]);
        }
        for (el::Path p : {el::Path::scalar, el::Path::avx2, el::Path::avx512}) {
            const PathTable* t = el::detail::table_for(p);
            if (!t) continue;
            t->log_n(xs.data(), y.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                if (!same(y[i], want[i]) || !same(t->scalar_log(xs[i]), want[i]) ||
                    (p == el::Path::scalar && !same(el::log(xs[i]), want[i]))) {
                    if (++bad <= 10) ADD_FAILURE() << "log(" << hex(xs[i]) << ") on " << el::path_name(p);
                }
            }
        }
        done += n;
        if (done % (std::uint64_t{1} << 26) == 0) {  // progress of a long run
            std::printf("log: %llu inputs against the accurate path, %llu differing\n",
                        static_cast<unsigned long long>(done), static_cast<unsigned long long>(bad));
            std::fflush(stdout);
        }
    }
    std::printf("log: %llu inputs against the accurate path, %llu differing\n", static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(bad));
    EXPECT_EQ(bad, 0u);
}

// ---- the dispatch ----

TEST(ElementaryDispatch, ForcedPathIsHonouredWhenTheCpuHasIt) {
    const char* want = std::getenv("TOV_CPU");
    const el::Path active = el::active_path();
    EXPECT_NE(el::detail::table_for(active), nullptr) << "the active path must be one the CPU has";
    if (!want) {
        GTEST_SKIP() << "TOV_CPU not set: the best path, " << el::path_name(active) << ", is active";
    }
    for (el::Path p : {el::Path::scalar, el::Path::avx2, el::Path::avx512})
        if (std::string(want) == el::path_name(p) && el::detail::table_for(p)) {
            EXPECT_EQ(active, p);
        }
}

// The public array forms run the chosen path: the scalar bits, hard cases included.
TEST(ElementaryDispatch, PublicArrayFormsGiveTheScalarBits) {
    std::mt19937_64 rng(5);
    std::vector<double> xs = project_hardcases("log");
    for (int i = 0; i < 3000; ++i) xs.push_back(std::bit_cast<double>(rng()));
    std::shuffle(xs.begin(), xs.end(), rng);
    std::vector<double> y(xs.size());
    el::log_n(xs.data(), y.data(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) ASSERT_PRED2(same, y[i], el::log(xs[i])) << hex(xs[i]);
}

TEST(ElementaryDispatch, PathNames) {
    EXPECT_STREQ(el::path_name(el::Path::scalar), "scalar");
    EXPECT_STREQ(el::path_name(el::Path::avx2), "avx2");
    EXPECT_STREQ(el::path_name(el::Path::avx512), "avx512");
}

}  // namespace
