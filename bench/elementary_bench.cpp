// The elementary layer's array forms, on each vector path side by side, against a
// bare loop calling the platform's function on the same inputs and against memcpy of
// the same bytes. Every iteration reads fresh inputs: the benchmark rotates among
// buffers that together far exceed what the branch predictor can learn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "inputs.h"
#include "paths.h"
#include "tov/elementary.h"

namespace {

namespace el = tov::elementary;
using el::detail::PathTable;

// Buffers of n inputs, enough of them to hold at least 2^22 elements in all.
struct Inputs {
    std::vector<std::vector<double>> bufs;
    std::size_t next = 0;
    // lo and hi bound the numbers themselves, or the exponent u of e^u when log_uniform is set.
    // Equal arguments give equal buffers, which is how separate benchmarks come to run on the same
    // inputs.
    Inputs(std::size_t n, double lo, double hi, bool log_uniform, unsigned seed) {
        // Integer division with a floor of two, so that consecutive iterations use different
        // buffers: n = 4096 gives 1024 buffers, n = 1000000 gives 4. n must not be zero.
        const std::size_t count = std::max<std::size_t>(2, (std::size_t{1} << 22) / n);
        std::mt19937_64 g(seed);
        std::uniform_real_distribution<double> u(lo, hi);
        bufs.resize(count);
        for (auto& b : bufs) {
            b.resize(n);
            for (double& v : b) v = log_uniform ? tovbench::log_input(u(g), g()) : u(g);
        }
    }
    // Hands out the buffers in turn and wraps to the first: four buffers come as 0, 1, 2, 3, 0.
    // The pointer is good while the Inputs object lives.
    const double* take() {
        const double* p = bufs[next].data();
        next = next + 1 == bufs.size() ? 0 : next + 1;
        return p;
    }
};

// Counts elements rather than iterations, so the reported rate is elements per second and can be
// compared across sizes.
void set_items(benchmark::State& st, std::size_t n) {
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(n));
}

void log_path(benchmark::State& st, el::Path p) {
    const PathTable* t = el::detail::table_for(p);
    if (!t) return st.SkipWithError("the CPU lacks this path");
    const auto n = static_cast<std::size_t>(st.range(0));
    // Built before the timed loop, so generating the inputs is not measured. The seed and range
    // match log_platform.
    Inputs in(n, -25, 25, true, 1);
    std::vector<double> y(n);
    for (auto _ : st) {
        t->log_n(in.take(), y.data(), n);
        // Without these two calls the compiler could drop the stores to y, which nothing reads
        // afterwards.
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    set_items(st, n);
}

void log_platform(benchmark::State& st) {
    const auto n = static_cast<std::size_t>(st.range(0));
    Inputs in(n, -25, 25, true, 1);
    std::vector<double> y(n);
    for (auto _ : st) {
        const double* x = in.take();
        for (std::size_t i = 0; i < n; ++i) y[i] = std::log(x[i]);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    set_items(st, n);
}

// Slot fixes the operation at compile time, while p picks the table at run time. Seed 2 and the
// range give the same inputs as memcpy_same_bytes.
template <el::detail::UnaryN PathTable::*Slot>
void unary_path(benchmark::State& st, el::Path p) {
    const PathTable* t = el::detail::table_for(p);
    if (!t) return st.SkipWithError("the CPU lacks this path");
    const auto n = static_cast<std::size_t>(st.range(0));
    Inputs in(n, -10, 10, false, 2);
    std::vector<double> y(n);
    for (auto _ : st) {
        (t->*Slot)(in.take(), y.data(), n);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    set_items(st, n);
}

template <el::detail::BinaryN PathTable::*Slot>
void binary_path(benchmark::State& st, el::Path p) {
    const PathTable* t = el::detail::table_for(p);
    if (!t) return st.SkipWithError("the CPU lacks this path");
    const auto n = static_cast<std::size_t>(st.range(0));
    // Both hold equally many buffers and advance together, so each buffer of a meets the same
    // buffer of b on every round.
    Inputs a(n, -10, 10, false, 3), b(n, -10, 10, false, 4);
    std::vector<double> y(n);
    for (auto _ : st) {
        (t->*Slot)(a.take(), b.take(), y.data(), n);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    set_items(st, n);
}

void memcpy_same_bytes(benchmark::State& st) {
    const auto n = static_cast<std::size_t>(st.range(0));
    Inputs in(n, -10, 10, false, 2);
    std::vector<double> y(n);
    for (auto _ : st) {
        std::memcpy(y.data(), in.take(), n * sizeof(double));
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    set_items(st, n);
}

// At eight bytes a double, one array takes 32 KiB at the smaller size and 8 MB at the larger.
void sizes(benchmark::internal::Benchmark* b) { b->Arg(4096)->Arg(1000000); }

void register_all() {
    benchmark::RegisterBenchmark("el_memcpy", memcpy_same_bytes)->Apply(sizes);
    benchmark::RegisterBenchmark("el_log_platform", log_platform)->Apply(sizes);
    for (el::Path p : {el::Path::scalar, el::Path::avx2, el::Path::avx512}) {
        // A path without a table is left out of the run altogether, instead of being listed as
        // skipped.
        if (!el::detail::table_for(p)) continue;
        const std::string s = el::path_name(p);
        benchmark::RegisterBenchmark(("el_log_" + s).c_str(), log_path, p)->Apply(sizes);
        benchmark::RegisterBenchmark(("el_neg_" + s).c_str(), unary_path<&PathTable::neg_n>, p)->Apply(sizes);
        benchmark::RegisterBenchmark(("el_abs_" + s).c_str(), unary_path<&PathTable::abs_n>, p)->Apply(sizes);
        benchmark::RegisterBenchmark(("el_copy_" + s).c_str(), unary_path<&PathTable::copy_n>, p)->Apply(sizes);
        benchmark::RegisterBenchmark(("el_add_" + s).c_str(), binary_path<&PathTable::add_n>, p)->Apply(sizes);
        benchmark::RegisterBenchmark(("el_sub_" + s).c_str(), binary_path<&PathTable::sub_n>, p)->Apply(sizes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    // Initialize takes the library's own flags out of argv; an argument still left over is
    // reported and ends the program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
