// Per-path entry points of the array forms. Each path's translation unit is compiled
// for baseline x86-64 and marks its functions with the target attribute of its
// instruction set; dispatch.cpp picks one table at first use from the CPU's features
// (or from TOV_CPU).
#pragma once

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "tov/elementary.h"

namespace tov::elementary::detail {

using UnaryN = void (*)(const double*, double*, std::size_t) noexcept;
// The array forms of the functions: y = f(x), returning whether some y[k] is not finite
// (infinite or NaN).
using FunctionN = bool (*)(const double*, double*, std::size_t) noexcept;
using BinaryN = void (*)(const double*, const double*, double*, std::size_t) noexcept;

using ScalarFn = double (*)(double) noexcept;

// Results of at least stream_min elements are written with streaming stores, as memcpy
// writes copies too large for the caches: an ordinary store first reads its line, a
// stream of memory traffic as large as the result. Set before main to half the
// last-level cache (the result and its operand then no longer fit in it together), at
// least STREAM_FLOOR (4 MB, beyond the private caches). Below that, ordinary stores keep
// the result in the cache for whatever reads it next and cost the loops less: on a
// machine with a 480 MB last-level cache, exp of 10^6 elements took 1.0 ms stored, 1.24
// streamed. The array forms stream with 16- or 32-byte stores from the result's first
// boundary of that size on: 64-byte streaming stores were no faster than ordinary ones
// on the machine measured. The tests lower it to STREAM_FLOOR to reach the streaming loops.
inline constexpr std::size_t STREAM_FLOOR = std::size_t{1} << 19;
extern std::size_t stream_min;
// Sums and differences stream from STREAM_FLOOR on, whatever the cache's size: beside
// their two operands, the line each ordinary store reads first is a third stream of
// traffic. On an AMD EPYC whose last-level cache is reported as 508 MB (the whole
// socket's; a group of cores shares 32 MB), sums of 10^6 elements took 0.44 ns an
// element stored and 0.32 streamed (memcpy of the same bytes 0.22); on the Intel Xeon
// with 480 MB of last-level cache the two were level.
inline constexpr std::size_t SUM_STREAM_MIN = STREAM_FLOOR;

// Asks for the line `bytes` beyond p ahead of its use. A prefetch never faults, also
// past the end of an array; the address is formed as an integer, so that no pointer
// leaves its array.
inline void prefetch_ahead(const double* p, std::size_t bytes) noexcept {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the integer is the point (above)
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + bytes), _MM_HINT_T0);
}

// The elements before y's first B-byte boundary (y a multiple of 8 bytes): where the
// loops start their whole vector stores, streamed or not.
template <std::size_t B>
inline std::size_t before_boundary(const double* y) noexcept {
  return (B - reinterpret_cast<std::uintptr_t>(y) % B) % B / sizeof(double);
}

struct PathTable {
  FunctionN exp_n, log_n, sinh_n, cosh_n;
  UnaryN neg_n, abs_n, copy_n;
  BinaryN add_n, sub_n;
  // The build of the scalar functions that goes with the path (the baseline one for the
  // scalar path, the FMA one for the others).
  ScalarFn scalar_exp, scalar_log, scalar_sinh, scalar_cosh;
};

// exp.cpp / exp_avx2.cpp / exp_avx512.cpp
bool exp_n_scalar(const double*, double*, std::size_t) noexcept;
bool exp_n_avx2(const double*, double*, std::size_t) noexcept;
bool exp_n_avx512(const double*, double*, std::size_t) noexcept;
// The first stage of sinh (is_sinh) and cosh alone, 2^-26 <= a <= 707: e^a -+ e^-a ~
// 2^e (h + l) within err (for the tests); the second for CPUs with AVX2 and FMA.
void hyp1_first(double a, bool is_sinh, double& h, double& l, double& err, int& e) noexcept;
void hyp1_first_fma(double a, bool is_sinh, double& h, double& l, double& err, int& e) noexcept;
// The AVX-512 first stage of exp on eight inputs: e^x = 2^floor(kq) T e^r' with
// |p - (e^r' - 1)| below the bound its rounding test rests on (for the tests).
void exp1_avx512_terms(const double* x, double* t, double* p, double* kq) noexcept;
// hyperbolic.cpp / hyperbolic_avx2.cpp / hyperbolic_avx512.cpp
bool sinh_n_scalar(const double*, double*, std::size_t) noexcept;
bool sinh_n_avx2(const double*, double*, std::size_t) noexcept;
bool sinh_n_avx512(const double*, double*, std::size_t) noexcept;
bool cosh_n_scalar(const double*, double*, std::size_t) noexcept;
bool cosh_n_avx2(const double*, double*, std::size_t) noexcept;
bool cosh_n_avx512(const double*, double*, std::size_t) noexcept;
// log.cpp / log_avx2.cpp / log_avx512.cpp
bool log_n_scalar(const double*, double*, std::size_t) noexcept;
bool log_n_avx2(const double*, double*, std::size_t) noexcept;
bool log_n_avx512(const double*, double*, std::size_t) noexcept;

// arrays.cpp
void neg_n_scalar(const double*, double*, std::size_t) noexcept;
void abs_n_scalar(const double*, double*, std::size_t) noexcept;
void copy_n_scalar(const double*, double*, std::size_t) noexcept;
void add_n_scalar(const double*, const double*, double*, std::size_t) noexcept;
void sub_n_scalar(const double*, const double*, double*, std::size_t) noexcept;
void neg_n_avx2(const double*, double*, std::size_t) noexcept;
void abs_n_avx2(const double*, double*, std::size_t) noexcept;
void copy_n_avx2(const double*, double*, std::size_t) noexcept;
void add_n_avx2(const double*, const double*, double*, std::size_t) noexcept;
void sub_n_avx2(const double*, const double*, double*, std::size_t) noexcept;
void neg_n_avx512(const double*, double*, std::size_t) noexcept;
void abs_n_avx512(const double*, double*, std::size_t) noexcept;
void copy_n_avx512(const double*, double*, std::size_t) noexcept;
void add_n_avx512(const double*, const double*, double*, std::size_t) noexcept;
void sub_n_avx512(const double*, const double*, double*, std::size_t) noexcept;

// dispatch.cpp: the table of a path, or null when the CPU lacks it (the tests run
// every available path side by side).
const PathTable* table_for(tov::elementary::Path p) noexcept;

// The scalar functions in two builds: the baseline one, and one compiled for AVX2 and
// FMA. Both are correctly rounded, so they give the same bits; dispatch.cpp sets
// scalar_fma, before main, when the chosen path is not the scalar one (TOV_CPU=scalar
// keeps the baseline build, for the tests).
extern bool scalar_fma;
double exp_baseline(double) noexcept;
double exp_fma(double) noexcept;
double sinh_baseline(double) noexcept;
double sinh_fma(double) noexcept;
double cosh_baseline(double) noexcept;
double cosh_fma(double) noexcept;
// The baseline build of log, also for the lanes a vector path leaves to it (special
// values, subnormal inputs, and the rare results its rounding test cannot decide).
double log_scalar(double) noexcept;
double log_fma(double) noexcept;

// The accurate paths of exp, sinh and cosh, on their own (for the tests).
double exp_accurate(double) noexcept;
double sinh_accurate(double) noexcept;
double cosh_accurate(double) noexcept;

}  // namespace tov::elementary::detail
