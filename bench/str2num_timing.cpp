// Quick timing of str2num on short literals against a prebuilt std::regex match of the
// shape expression (the matching alone, without any conversion).
//
// Built with the benchmarks (-DTOV_BUILD_BENCH=ON) as bench/str2num_timing; not part of
// bench/run's table. Run: build-bench/bench/str2num_timing
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "tests/shape_reference.h"
#include "text/parse.h"
#include "tov/Core.h"

namespace {

volatile double sink;

// Processor time of this thread, so that other processes on a busy machine count less.
double now_ns() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

template <class F>
double ns_per_call(F&& f, int reps) {
    for (int k = 0; k < reps / 10; ++k) f();  // warm up
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const double t0 = now_ns();
        for (int k = 0; k < reps; ++k) f();
        const double ns = now_ns() - t0;
        if (ns / reps < best) best = ns / reps;
    }
    return best;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a failure ends the timing run with terminate's message
int main() {
    const std::u16string literals[] = {u"3.25", u"-1.5e-3", u"3 - 4j", u"0FFh"};
    const std::regex& re = Tov::text::reference::shape_regex();
    std::printf("%-10s %14s %14s %14s %8s\n", "literal", "regex ns", "str2num ns", "shape ns", "ratio");
    double worst = 1e300;
    for (const std::u16string& lit : literals) {
        const std::string bytes = Tov::text::reference::narrow(lit);
        const Kra::object arg = Kra::object::string(lit);
        std::cmatch m;
        const double t_regex = ns_per_call(
            [&] {
                sink = std::regex_search(bytes.data(), bytes.data() + bytes.size(), m, re)
                           ? static_cast<double>(m.length(1))
                           : 0.0;
            },
            200000);
        const double t_str2num = ns_per_call(
            [&] {
                const Kra::object r = Tov::Core::str2num(arg);
                sink = r.as_num()->Data.rp;
            },
            2000000);
        const double t_shape = ns_per_call([&] { sink = static_cast<double>(Tov::text::match_shape(lit).first_end); },
                                           2000000);
        const double ratio = t_regex / t_str2num;
        if (ratio < worst) worst = ratio;
        std::printf("%-10s %14.1f %14.1f %14.1f %7.1fx\n", bytes.c_str(), t_regex, t_str2num, t_shape, ratio);
    }
    std::printf("smallest speedup of str2num over the regex match alone: %.1fx (target 6x): %s\n", worst,
                worst >= 6.0 ? "PASS" : "FALL SHORT");
}
