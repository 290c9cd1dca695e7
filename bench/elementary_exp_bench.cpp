// The correctly rounded exp, sinh and cosh of the elementary layer over a real column,
// on each path the CPU offers, and the four scalar functions one call at a time, each
// against a bare loop calling the platform's function on the same inputs. Every iteration reads a fresh buffer (rotating among pre-generated
// ones): a repeated short array lets the branch predictor learn the platform's
// branches and flatters it. bench/run turns the timings into ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "inputs.h"
#include "paths.h"
#include "tov/elementary.h"

namespace {

namespace eld = tov::elementary::detail;
using ArrayFn = bool (*)(const double*, double*, std::size_t) noexcept;

struct Inputs {
    std::vector<std::vector<double>> bufs;
    std::vector<double> out;
};

// About 2 MB of inputs at 4,096 elements, three buffers at 10^6.
Inputs make_inputs(std::size_t n, double lo, double hi) {
    Inputs in;
    const std::size_t k = n <= 4096 ? 64 : 3;
    std::mt19937_64 g(42);
    std::uniform_real_distribution<double> u(lo, hi);
    in.bufs.resize(k);
    for (auto& b : in.bufs) {
        b.resize(n);
        for (double& v : b) v = u(g);
    }
    in.out.resize(n);
    return in;
}

void run_array(benchmark::State& st, ArrayFn f, double lo, double hi) {
    const auto n = static_cast<std::size_t>(st.range(0));
    Inputs in = make_inputs(n, lo, hi);
    std::size_t b = 0;
    for (auto _ : st) {
        f(in.bufs[b].data(), in.out.data(), n);
        benchmark::DoNotOptimize(in.out.data());
        benchmark::ClobberMemory();
        if (++b == in.bufs.size()) b = 0;
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}

template <double (*F)(double)>
void run_platform(benchmark::State& st, double lo, double hi) {
    const auto n = static_cast<std::size_t>(st.range(0));
    Inputs in = make_inputs(n, lo, hi);
    std::size_t b = 0;
    for (auto _ : st) {
        const double* x = in.bufs[b].data();
        double* y = in.out.data();
        for (std::size_t i = 0; i < n; ++i) y[i] = F(x[i]);
        benchmark::DoNotOptimize(in.out.data());
        benchmark::ClobberMemory();
        if (++b == in.bufs.size()) b = 0;
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}

double platform_exp(double x) { return std::exp(x); }
double platform_sinh(double x) { return std::sinh(x); }
double platform_cosh(double x) { return std::cosh(x); }

template <double (*F)(double)>
void family(const char* name, ArrayFn scalar, ArrayFn avx2, ArrayFn avx512, double lo, double hi) {
    const std::string base = std::string("el_") + name;
    auto sized = [](benchmark::internal::Benchmark* b) { b->Arg(4096)->Arg(1000000); };
    sized(benchmark::RegisterBenchmark((base + "_platform").c_str(),
                                       [=](benchmark::State& st) { run_platform<F>(st, lo, hi); }));
    sized(benchmark::RegisterBenchmark((base + "_scalar").c_str(),
                                       [=](benchmark::State& st) { run_array(st, scalar, lo, hi); }));
    if (eld::table_for(tov::elementary::Path::avx2) != nullptr)
        sized(benchmark::RegisterBenchmark((base + "_avx2").c_str(),
                                           [=](benchmark::State& st) { run_array(st, avx2, lo, hi); }));
    if (eld::table_for(tov::elementary::Path::avx512) != nullptr)
        sized(benchmark::RegisterBenchmark((base + "_avx512").c_str(),
                                           [=](benchmark::State& st) { run_array(st, avx512, lo, hi); }));
}

// One call per element, as the complex kernels call them: each build of the scalar
// function against the platform's function in the same loop (log on inputs e^u,
// u uniform in [-25, 25], their significands' lower bits random: inputs.h). Every
// function is called directly, as the platform's is (a call through a pointer costs
// the callee about a cycle more).
double platform_log(double x) { return std::log(x); }

template <class Call>
void run_one(benchmark::State& st, Call call, double lo, double hi, bool exponential) {
    const auto n = static_cast<std::size_t>(st.range(0));
    Inputs in = make_inputs(n, lo, hi);
    if (exponential) {
        std::mt19937_64 g(7);
        for (auto& b : in.bufs)
            for (double& v : b) v = tovbench::log_input(v, g());
    }
    std::size_t b = 0;
    for (auto _ : st) {
        const double* x = in.bufs[b].data();
        double* y = in.out.data();
        for (std::size_t i = 0; i < n; ++i) y[i] = call(x[i]);
        benchmark::DoNotOptimize(in.out.data());
        benchmark::ClobberMemory();
        if (++b == in.bufs.size()) b = 0;
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}

template <double (*F)(double), eld::ScalarFn Baseline, eld::ScalarFn Fma>
void one_call(const char* name, double lo, double hi, bool exponential = false) {
    const std::string base = std::string("el_one_") + name;
    benchmark::RegisterBenchmark((base + "_platform").c_str(), [=](benchmark::State& st) {
        run_one(
            st, [](double v) { return F(v); }, lo, hi, exponential);
    })->Arg(4096);
    benchmark::RegisterBenchmark((base + "_baseline").c_str(), [=](benchmark::State& st) {
        run_one(
            st, [](double v) { return Baseline(v); }, lo, hi, exponential);
    })->Arg(4096);
    if (eld::table_for(tov::elementary::Path::avx2) != nullptr)
        benchmark::RegisterBenchmark((base + "_fma").c_str(), [=](benchmark::State& st) {
            run_one(
                st, [](double v) { return Fma(v); }, lo, hi, exponential);
        })->Arg(4096);
}

const bool registered = [] {
    family<platform_exp>("exp", eld::exp_n_scalar, eld::exp_n_avx2, eld::exp_n_avx512, -5, 5);
    family<platform_sinh>("sinh", eld::sinh_n_scalar, eld::sinh_n_avx2, eld::sinh_n_avx512, -5, 5);
    family<platform_cosh>("cosh", eld::cosh_n_scalar, eld::cosh_n_avx2, eld::cosh_n_avx512, -5, 5);
    one_call<platform_exp, eld::exp_baseline, eld::exp_fma>("exp", -5, 5);
    one_call<platform_log, eld::log_scalar, eld::log_fma>("log", -25, 25, true);
    one_call<platform_sinh, eld::sinh_baseline, eld::sinh_fma>("sinh", -5, 5);
    one_call<platform_cosh, eld::cosh_baseline, eld::cosh_fma>("cosh", -5, 5);
    return true;
}();

}  // namespace
