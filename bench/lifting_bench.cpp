// Lifted built-ins against bare loops over the same element functions, memcpy of the
// same bytes, and direct kernel calls for scalars. bench/run turns the timings into
// ratios measured side by side in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "inputs.h"
#include "kernels/arith.h"
#include "kernels/parts.h"
#include "tov/Core.h"
#include "tov/catalogue.h"
#include "tov/elementary.h"
#if __has_include("kernels/explog.h")
#include "kernels/explog.h"
// Set only when the kernel header is present; register_all then adds the exp pairs that need its
// Tag type. The circular and erf macros below work the same way.
#define TOV_HAVE_EXP 1
#endif
#if __has_include("kernels/circular.h")
#include "kernels/circular.h"
#define TOV_HAVE_CIRCULAR 1
#endif
#if __has_include("kernels/erf.h")
#include "kernels/erf.h"
#define TOV_HAVE_ERF 1
#endif

namespace {

using Kra::object;

// Equal arguments give equal numbers. The lifted and bare benchmarks rely on this: each side
// builds its own array, yet both compute on the same values when n, range and seed agree.
Kra::DoubleArray random_array(std::size_t n, double lo, double hi, unsigned seed) {
    auto p = std::make_shared<double[]>(n);
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    for (std::size_t k = 0; k < n; ++k) p[k] = u(g);
    return Kra::DoubleArray(std::move(p), n);
}

// The null second array makes the column real. Seed 1 is also the seed of bare_real, so both sides
// see the same numbers. n must fit in 32 bits.
object real_column(std::size_t n, double lo, double hi) {
    return Kra::MatVal(random_array(n, lo, hi, 1), nullptr, static_cast<std::int32_t>(n), 1);
}
// Seeds 1 and 2 for the real and imaginary parts match bare_complex.
object complex_column(std::size_t n, double lo, double hi) {
    return Kra::MatVal(random_array(n, lo, hi, 1), random_array(n, lo, hi, 2), static_cast<std::int32_t>(n), 1);
}
// Every other row of a 2n x 1 array: a strided window of n elements.
object strided_column(std::size_t n, double lo, double hi) {
    const auto rows = static_cast<std::int32_t>(n);
    // The last two arguments are the distance between columns and the offset of the first element.
    // For n = 4096 the storage holds 8192 elements and the window covers 2048 to 6143.
    return Kra::MatVal(random_array(2 * n, lo, hi, 3), nullptr, rows, 1, rows, static_cast<std::int32_t>(n / 2));
}

// Reports elements per second, so that a pair of benchmarks can be compared by rate as well as by
// time.
void set_items(benchmark::State& st, std::size_t n) {
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(n));
}

// ---- lifted calls ----
using Unary = object (*)(const object&);
using Binary = object (*)(const object&, const object&);

// F is called through a pointer on the same column each time. The result object is created and
// released inside the iteration, so the cost of both is part of the timing.
void lifted_real(benchmark::State& st, Unary F, double lo, double hi) {
    const auto n = static_cast<std::size_t>(st.range(0));
    object x = real_column(n, lo, hi);
    for (auto _ : st) benchmark::DoNotOptimize(F(x));
    set_items(st, n);
}
void lifted_complex(benchmark::State& st, Unary F, double lo, double hi) {
    const auto n = static_cast<std::size_t>(st.range(0));
    object x = complex_column(n, lo, hi);
    for (auto _ : st) benchmark::DoNotOptimize(F(x));
    set_items(st, n);
}
void lifted_strided(benchmark::State& st, Unary F, double lo, double hi) {
    const auto n = static_cast<std::size_t>(st.range(0));
    object x = strided_column(n, lo, hi);
    for (auto _ : st) benchmark::DoNotOptimize(F(x));
    set_items(st, n);
}
void lifted_binary_real(benchmark::State& st, Binary F) {
    const auto n = static_cast<std::size_t>(st.range(0));
    // Both columns use seed 1 with different ranges, exactly as bare_binary_real does; changing
    // one side alone would make the pair compute on different numbers.
    object a = real_column(n, -10, 10), b = real_column(n, -5, 5);
    for (auto _ : st) benchmark::DoNotOptimize(F(a, b));
    set_items(st, n);
}

// ---- bare loops over the same element functions, into a fresh array like the lifting ----
template <class Tag>
void bare_real(benchmark::State& st, double lo, double hi) {
    const auto n = static_cast<std::size_t>(st.range(0));
    auto in = random_array(n, lo, hi, 1);
    for (auto _ : st) {
        // Allocated inside the timed loop, because the lifted call also has to produce a new
        // result. The for_overwrite form leaves the elements uninitialised, so no time goes into
        // zeroing memory that the loop then fills.
        auto out = std::make_shared_for_overwrite<double[]>(n);
        // __restrict promises that input and output do not overlap, which lets the compiler
        // vectorise the loop without a run-time overlap check.
        const double* __restrict s = in.get();
        double* __restrict d = out.get();
        for (std::size_t k = 0; k < n; ++k) d[k] = Tag::real(s[k]);
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    set_items(st, n);
}
// Goes through Tag::op, which works on a whole complex number, and then splits the result into two
// separate arrays, the layout that complex_column uses as well.
template <class Tag>
void bare_complex(benchmark::State& st, double lo, double hi) {
    const auto n = static_cast<std::size_t>(st.range(0));
    auto re = random_array(n, lo, hi, 1), im = random_array(n, lo, hi, 2);
    for (auto _ : st) {
        auto o_re = std::make_shared_for_overwrite<double[]>(n);
        auto o_im = std::make_shared_for_overwrite<double[]>(n);
        for (std::size_t k = 0; k < n; ++k) {
            Kra::num_val r;
            Tag::op(r, Kra::num_val(re[k], im[k]));
            o_re[k] = r.rp;
            o_im[k] = r.ip;
        }
        benchmark::DoNotOptimize(o_re.get());
        benchmark::DoNotOptimize(o_im.get());
        benchmark::ClobberMemory();
    }
    set_items(st, n);
}
template <class Tag>
void bare_binary_real(benchmark::State& st) {
    const auto n = static_cast<std::size_t>(st.range(0));
    // Same seeds and ranges as lifted_binary_real.
    auto a = random_array(n, -10, 10, 1), b = random_array(n, -5, 5, 1);
    for (auto _ : st) {
        auto out = std::make_shared_for_overwrite<double[]>(n);
        const double* __restrict x = a.get();
        const double* __restrict y = b.get();
        double* __restrict d = out.get();
        for (std::size_t k = 0; k < n; ++k) d[k] = Tag::real(x[k], y[k]);
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    set_items(st, n);
}

// memcpy of the same bytes into a fresh array.
void copy(benchmark::State& st) {
    const auto n = static_cast<std::size_t>(st.range(0));
    auto in = random_array(n, 0, 1, 1);
    for (auto _ : st) {
        // A new uninitialised array per iteration, so the figure includes allocation and release
        // and not just the copying.
        auto out = std::make_shared_for_overwrite<double[]>(n);
        std::memcpy(out.get(), in.get(), n * sizeof(double));
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    set_items(st, n);
}

// ---- real columns with fresh inputs every iteration ----
// A repeated short column lets the branch predictor learn the platform's branches and
// flatters it: both sides rotate through the same buffers (about 2 MB of them at 4,096
// elements, three at 10^6), and both write a fresh result array, as the built-in must.
struct Rotation {
    // The raw arrays, read by column_platform and column_layer.
    std::vector<Kra::DoubleArray> bufs;
    // Matrices built from the same arrays in the same order: index b names the same numbers in
    // both vectors.
    std::vector<object> columns;
    std::size_t next = 0;
    // Fills both vectors before any timing starts. The seed is fixed, so the builtin, platform and
    // layer benchmarks of one function get the same buffers when n, range and log_uniform agree.
    Rotation(std::size_t n, double lo, double hi, bool log_uniform) {
        // 64 buffers of 4096 doubles take 2 MB; three of 1000000 take 24 MB. The switch is on n
        // alone, so any size above 4096 gets three.
        const std::size_t count = n <= 4096 ? 64 : 3;
        std::mt19937_64 g(42);
        std::uniform_real_distribution<double> u(lo, hi);
        for (std::size_t b = 0; b < count; ++b) {
            auto p = std::make_shared<double[]>(n);
            for (std::size_t k = 0; k < n; ++k) p[k] = log_uniform ? tovbench::log_input(u(g), g()) : u(g);
            bufs.emplace_back(p, n);
            columns.push_back(Kra::MatVal(bufs.back(), nullptr, static_cast<std::int32_t>(n), 1));
        }
    }
    // Returns an index rather than a pointer, since one caller needs the matrix and the others the
    // raw array. Advances by one and wraps at the end.
    std::size_t take() {
        const std::size_t b = next;
        next = next + 1 == bufs.size() ? 0 : next + 1;
        return b;
    }
};

void column_builtin(benchmark::State& st, Unary F, double lo, double hi, bool log_uniform) {
    const auto n = static_cast<std::size_t>(st.range(0));
    Rotation in(n, lo, hi, log_uniform);
    // take() runs inside the timed loop, here and in the two benchmarks below, so its small cost
    // falls on all three sides.
    for (auto _ : st) benchmark::DoNotOptimize(F(in.columns[in.take()]));
    set_items(st, n);
}
// F is a template argument, so the compiler sees the function it calls for each element and can
// inline the thin platform_ wrappers.
template <double (*F)(double)>
void column_platform(benchmark::State& st, double lo, double hi, bool log_uniform) {
    const auto n = static_cast<std::size_t>(st.range(0));
    Rotation in(n, lo, hi, log_uniform);
    for (auto _ : st) {
        auto out = std::make_shared_for_overwrite<double[]>(n);
        const double* __restrict s = in.bufs[in.take()].get();
        double* __restrict d = out.get();
        for (std::size_t k = 0; k < n; ++k) d[k] = F(s[k]);
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    set_items(st, n);
}
// The layer's array form alone into a fresh array: what the built-in adds is the rest.
template <bool (*F)(const double*, double*, std::size_t) noexcept>
void column_layer(benchmark::State& st, double lo, double hi, bool log_uniform) {
    const auto n = static_cast<std::size_t>(st.range(0));
    Rotation in(n, lo, hi, log_uniform);
    for (auto _ : st) {
        auto out = std::make_shared_for_overwrite<double[]>(n);
        F(in.bufs[in.take()].get(), out.get(), n);
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    set_items(st, n);
}
double platform_exp(double x) { return std::exp(x); }
double platform_log(double x) { return std::log(x); }
double platform_sinh(double x) { return std::sinh(x); }
double platform_cosh(double x) { return std::cosh(x); }

// ---- scalars ----
template <object (*F)(const object&)>
void scalar_entry(benchmark::State& st) {
    // Wraps the same 0.75 that scalar_kernel uses, so the difference between the two timings is
    // what the entry adds around the kernel: the object going in and the one coming out.
    object x = Kra::NumVal(0.75, 0.0);
    for (auto _ : st) {
        // Makes the compiler assume x may have changed, so it can neither compute F once ahead of
        // the loop nor fold the constant argument.
        benchmark::DoNotOptimize(x);
        object r = F(x);
        benchmark::DoNotOptimize(r);
    }
}
template <void (*K)(Kra::num_val&, const Kra::num_val&)>
void scalar_kernel(benchmark::State& st) {
    // Plain num_val operands with r reused across iterations: no object is created in the loop.
    Kra::num_val a(0.75, 0.0), r;
    for (auto _ : st) {
        benchmark::DoNotOptimize(a);
        K(r, a);
        benchmark::DoNotOptimize(r);
    }
}
void scalar_add_entry(benchmark::State& st) {
    object a = Kra::NumVal(0.75, 1.0), b = Kra::NumVal(2.5, -1.0);
    // Looked up once, outside the timed loop. The entry must exist, since the result is
    // dereferenced without a test; register_all registers this benchmark only after binary_of has
    // found "add".
    Binary add = Tov::find_builtin("add")->binary;
    for (auto _ : st) {
        benchmark::DoNotOptimize(a);
        object r = add(a, b);
        benchmark::DoNotOptimize(r);
    }
}
void scalar_add_kernel(benchmark::State& st) {
    // The same operands as scalar_add_entry, so that the two can be set against each other.
    Kra::num_val a(0.75, 1.0), b(2.5, -1.0), r;
    for (auto _ : st) {
        benchmark::DoNotOptimize(a);
        Tov::zuadd(r, a, b);
        benchmark::DoNotOptimize(r);
    }
}

void sizes(benchmark::internal::Benchmark* b) { b->Arg(4096)->Arg(1000000); }

}  // namespace

// Names: <builtin>_<case>_<lifted|bare>/<size>; bench/run pairs them up.
namespace {

// With sized false no argument is attached and the benchmark runs once without a size in its name.
// Such a body must not call st.range(0); the scalar ones do not.
template <class F>
void reg(const std::string& name, F f, bool sized = true) {
    auto* b = benchmark::RegisterBenchmark(name.c_str(), f);
    if (sized) b->Apply(sizes);
}

// The entry of a built-in from the catalogue, or null while it does not exist yet.
Unary unary_of(const char* name) {
    const Tov::CatalogueEntry* e = Tov::find_builtin(name);
    // The kind is checked before the member is read, so an entry of another kind under this name
    // also counts as absent.
    return e && e->kind == Tov::CatalogueEntry::Kind::Unary ? e->unary : nullptr;
}
Binary binary_of(const char* name) {
    const Tov::CatalogueEntry* e = Tov::find_builtin(name);
    return e && e->kind == Tov::CatalogueEntry::Kind::Binary ? e->binary : nullptr;
}

// Registers the lifted and bare sides together or neither, so no half pair reaches the results.
// The lambdas capture by value because they run long after this function has returned.
template <class Tag>
void unary_pair(const char* name, double lo, double hi, bool complex_too = true) {
    Unary f = unary_of(name);
    if (!f) return;
    const std::string n = name;
    reg(n + "_real_lifted", [=](benchmark::State& st) { lifted_real(st, f, lo, hi); });
    reg(n + "_real_bare", [=](benchmark::State& st) { bare_real<Tag>(st, lo, hi); });
    // For a function without a complex form only the real pair is registered.
    if (!complex_too) return;
    reg(n + "_complex_lifted", [=](benchmark::State& st) { lifted_complex(st, f, lo, hi); });
    reg(n + "_complex_bare", [=](benchmark::State& st) { bare_complex<Tag>(st, lo, hi); });
}
// The binary counterpart of unary_pair, for real columns only; the ranges are fixed inside the two
// benchmarks.
template <class Tag>
void binary_pair(const char* name) {
    Binary f = binary_of(name);
    if (!f) return;
    const std::string n = name;
    reg(n + "_real_lifted", [=](benchmark::State& st) { lifted_binary_real(st, f); });
    reg(n + "_real_bare", [](benchmark::State& st) { bare_binary_real<Tag>(st); });
}

// <builtin>_column_<builtin|platform>/<size>: the built-in on a real column against the
// platform's function over the same inputs.
// <builtin>_column_layer: the elementary layer's array form alone.
template <double (*P)(double), bool (*L)(const double*, double*, std::size_t) noexcept>
void column_pair(const char* name, double lo, double hi, bool log_uniform) {
    // The platform and layer benchmarks need no catalogue entry, but they are left out too when
    // the built-in is absent, as they would have nothing to be compared with.
    Unary f = unary_of(name);
    if (!f) return;
    const std::string n = name;
    reg(n + "_column_builtin", [=](benchmark::State& st) { column_builtin(st, f, lo, hi, log_uniform); });
    reg(n + "_column_platform", [=](benchmark::State& st) { column_platform<P>(st, lo, hi, log_uniform); });
    reg(n + "_column_layer", [=](benchmark::State& st) { column_layer<L>(st, lo, hi, log_uniform); });
}

void register_all() {
    namespace el = tov::elementary;
    column_pair<platform_exp, el::exp_n>("exp", -5, 5, false);
    column_pair<platform_log, el::log_n>("log", -25, 25, true);  // e^u, u uniform (inputs.h)
    column_pair<platform_sinh, el::sinh_n>("sinh", -5, 5, false);
    column_pair<platform_cosh, el::cosh_n>("cosh", -5, 5, false);
    reg("copy", [](benchmark::State& st) { copy(st); });
    unary_pair<Tov::TovNeg>("neg", -10, 10);
    unary_pair<Tov::TovRe>("re", -10, 10);
    unary_pair<Tov::TovAbs>("abs", -10, 10);
    // Has no bare partner under its own name.
    reg("conjugate_real_lifted", [](benchmark::State& st) { lifted_real(st, Tov::Core::conjugate, -10, 10); });
    reg("neg_strided_lifted", [](benchmark::State& st) { lifted_strided(st, Tov::Core::neg, -10, 10); });
    // The bare side reads an ordinary array from its first element, so the pair shows what working
    // on a window costs against a plain loop.
    reg("neg_strided_bare", [](benchmark::State& st) { bare_real<Tov::TovNeg>(st, -10, 10); });
    binary_pair<Tov::TovAdd>("add");
    binary_pair<Tov::TovSub>("sub");
#if defined(TOV_HAVE_EXP)
    // Adds exp_real and exp_complex pairs. They reuse one input column, unlike the exp_column
    // benchmarks registered above, which rotate through several.
    unary_pair<Tov::TovExp>("exp", -5, 5);
#endif
    // (a lambda between two arguments would be broken onto lines of its own)
    // clang-format off
#if defined(TOV_HAVE_CIRCULAR)
    unary_pair<Tov::TovSin>("sin", -3, 3);
    reg("sin_scalar_entry", [](benchmark::State& st) { scalar_entry<Tov::Core::sin>(st); }, false);
    reg("sin_scalar_kernel", [](benchmark::State& st) { scalar_kernel<Tov::zusin>(st); }, false);
#endif
#if defined(TOV_HAVE_ERF)
    unary_pair<Tov::TovErf>("erf", -4, 4);
    unary_pair<Tov::TovErfc>("erfc", -4, 4);
    unary_pair<Tov::TovCnorm>("cnorm", -4, 4, false);  // real arguments only
#endif
    reg("abs_scalar_entry", [](benchmark::State& st) { scalar_entry<Tov::Core::abs>(st); }, false);
    reg("abs_scalar_kernel", [](benchmark::State& st) { scalar_kernel<Tov::zuabs>(st); }, false);
    // Guards both: scalar_add_entry would otherwise dereference a null catalogue entry.
    if (binary_of("add")) {
        reg("add_scalar_entry", [](benchmark::State& st) { scalar_add_entry(st); }, false);
        reg("add_scalar_kernel", [](benchmark::State& st) { scalar_add_kernel(st); }, false);
    }
    // clang-format on
}

}  // namespace

int main(int argc, char** argv) {
    // Registration has to come before RunSpecifiedBenchmarks, which chooses among the benchmarks
    // registered by then.
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
