// The error-function kernels under every rounding mode and with flush-to-zero and
// denormals-are-zero: each loop is bounded by the number of terms that can count in
// double precision, not by a sum that stops changing, so every call returns promptly.
// The calls run on a worker thread (the floating-point environment is per thread); a
// call that has not returned within seconds is a hang and fails the test.
#include <cfenv>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define TOV_TEST_MXCSR 1
#endif

#include "kernels/erf.h"
#include "support.h"

using namespace tovtest;

namespace {

struct Env {
    const char* name;
    int round;
    bool ftz_daz;
};
const Env kEnvs[] = {
    {"to nearest", FE_TONEAREST, false},
    {"upward", FE_UPWARD, false},
    {"downward", FE_DOWNWARD, false},
    {"toward zero", FE_TOWARDZERO, false},
    {"to nearest, FTZ/DAZ", FE_TONEAREST, true},
};

// Real arguments: the reproductions, the edges of every form, and random ones from
// tiny to huge of both signs.
std::vector<double> real_arguments() {
    std::vector<double> v = {-1.0,
                             1.0,
                             0.0,
                             -0.0,
                             0.5,
                             1.5,
                             -1.5,
                             1.5000000000000002,
                             3.0,
                             -10.0,
                             25.84,
                             27.0,
                             -38.0,
                             1e-310,
                             5e-324,
                             -5e-324,
                             1e300,
                             kInf,
                             -kInf,
                             kNaN,
                             0.49999999999999994,
                             0.625,
                             1.4259814341883403};
    std::mt19937_64 gen(17);
    std::uniform_real_distribution<double> e(-320.0, 3.0), s(-1.0, 1.0);
    for (int i = 0; i < 80; ++i) v.push_back(std::copysign(std::pow(10.0, e(gen)), s(gen)));
    for (int i = 0; i < 80; ++i) v.push_back(s(gen) * 6.0);
    return v;
}

// Complex arguments: the reproduction, every region and its borders, tiny parts next
// to ordinary ones, and random ones.
std::vector<Kra::num_val> complex_arguments() {
    std::vector<Kra::num_val> v = {
        {1e-310, 1.5707963267948966},
        {-1e-310, -1.5707963267948966},
        {5e-324, 5.9},
        {1e-300, 7.0},
        {1e-310, 20.0},
        {5e-324, 26.6},
        {0.05, 7.0},
        {0.5, 0.5},
        {1.0, 1.0},
        {-1.0, -1.0},
        {0.13, 1.22},
        {1.026372213182541, 0.5517521571720757},
        {0.1, 5.99},
        {1.1, 1e-300},
        {3.0, 1e-310},
        {25.0, 1e-5},
        {1e-300, 1e-300},
        {0.0, 6.0},
        {0.0, 1e-310},
        {2.0, 3.0},
        {kNaN, 1.0},
        {1.0, kNaN},
        {0.0, kInf},
        {kInf, 1.0},
    };
    std::mt19937_64 gen(14);
    std::uniform_real_distribution<double> e(-320.0, 1.5), s(-1.0, 1.0);
    for (int i = 0; i < 80; ++i)
        v.push_back({std::copysign(std::pow(10.0, e(gen)), s(gen)), std::copysign(std::pow(10.0, e(gen)), s(gen))});
    for (int i = 0; i < 80; ++i) v.push_back({s(gen) * 6.0, s(gen) * 6.0});
    return v;
}

// Every kernel on every argument; the number of calls that returned. The library's own
// errors (overflow, significance lost) end a call as well.
int run_all(const std::vector<double>& reals, const std::vector<Kra::num_val>& cplx) {
    int returned = 0;
    std::vector<double> out(reals.size());
    for (double x : reals) {
        (void)Tov::zuerf(x);
        (void)Tov::zuerfc(x);
        (void)Tov::cnorm_real(x);
        returned += 3;
    }
    Tov::erf_block(reals.data(), out.data(), reals.size());
    Tov::erfc_block(reals.data(), out.data(), reals.size());
    Tov::cnorm_block(reals.data(), out.data(), reals.size());
    for (const Kra::num_val& z : cplx) {
        for (int f = 0; f < 3; ++f) {
            try {
                Kra::num_val r;
                double unit = 0.0;
                if (f == 0) Tov::zuerf(r, z);
                else if (f == 1) Tov::zuerfc(r, &unit, z);
                else Tov::zucnorm(r, z);
            } catch (const Oru::Run::AppException&) {
            }
            ++returned;
        }
    }
    return returned;
}

// Runs the kernels under env on a worker thread; false when they have not all returned
// within the time limit (the worker is then left behind, detached).
bool returns_in_time(const Env& env, std::vector<double> reals, std::vector<Kra::num_val> cplx, int& returned,
                     std::vector<double>& real_values) {
    // The worker owns its results until it hands them over, so one left behind writes
    // nothing of the caller's.
    auto values = std::make_shared<std::vector<double>>();
    std::packaged_task<int()> task([env, reals, cplx, values] {
        std::fesetround(env.round);
#ifdef TOV_TEST_MXCSR
        if (env.ftz_daz) _mm_setcsr(_mm_getcsr() | 0x8040);  // flush to zero, denormals are zero
#endif
        const int n = run_all(reals, cplx);
        for (double x : reals) {
            values->push_back(Tov::zuerf(x));
            values->push_back(Tov::zuerfc(x));
            values->push_back(Tov::cnorm_real(x));
        }
        return n;
    });
    std::future<int> done = task.get_future();
    std::thread(std::move(task)).detach();
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return false;
    returned = done.get();
    real_values = *values;
    return true;
}

}  // namespace

TEST(ErrorFunctionsUnderAnyFloatingPointEnvironment, EveryCallReturns) {
    const std::vector<double> reals = real_arguments();
    const std::vector<Kra::num_val> cplx = complex_arguments();
    std::vector<double> nearest;
    for (const Env& env : kEnvs) {
        int returned = 0;
        std::vector<double> values;
        ASSERT_TRUE(returns_in_time(env, reals, cplx, returned, values))
            << "the error functions did not return within 20 s rounding " << env.name;
        EXPECT_EQ(returned, static_cast<int>(3 * reals.size() + 3 * cplx.size())) << env.name;
        if (nearest.empty()) {
            nearest = values;
            continue;
        }
        // The real forms have no cancellation left to amplify a directed rounding: every
        // value stays within a few hundred ulps of the round-to-nearest one (flush-to-zero
        // aside, which changes subnormal results wholesale).
        if (env.ftz_daz) continue;
        for (std::size_t k = 0; k < values.size(); ++k) {
            const double a = nearest[k], b = values[k];
            if (std::isnan(a)) {
                EXPECT_TRUE(std::isnan(b)) << env.name << " value " << k;
                continue;
            }
            EXPECT_LE(std::fabs(a - b), 1e-13 * std::fabs(a) + 1e-300)
                << env.name << ": " << b << " against " << a << " (value " << k % 3 << " of x = " << reals[k / 3]
                << ")";
        }
    }
}
