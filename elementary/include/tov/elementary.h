// Correctly rounded elementary functions of binary64, the library's bottom layer.
//
// Each function returns the double nearest to the exact value (ties to even) for every
// input, under the default rounding mode. Special values follow annex F of the C
// standard: exp(-inf) = +0, exp(+inf) = +inf, log(+-0) = -inf, log(x < 0) = NaN,
// log(+inf) = +inf, sinh/cosh of +-inf are +-inf / +inf, NaN in gives NaN out.
//
// The array forms compute y[i] = f(x[i]) for 0 <= i < n with the same bits as the
// scalar form, and return whether some y[i] is +inf or -inf (the overflow check of a
// column, made on the few elements that can overflow as they are computed: at no cost);
// x and y may be the same array, but must not otherwise overlap. exp_n, sinh_n,
// cosh_n, add_n and sub_n write results of 2^19 elements and more with streaming
// stores (past the caches). They run
// on the widest vector unit the CPU offers (chosen once, at first use); the
// environment variable TOV_CPU=scalar|avx2|avx512 forces a path.
//
// This layer includes nothing else of the project.
#pragma once

#include <cstddef>

namespace tov::elementary {

double exp(double x) noexcept;
double log(double x) noexcept;
double sinh(double x) noexcept;
double cosh(double x) noexcept;

// y[k] = f(x[k]) for k < n (y may be x); the result tells whether some y[k] is infinite or
// NaN, so that a caller checks a column's results only when one of them is not finite.
bool exp_n(const double* x, double* y, std::size_t n) noexcept;
bool log_n(const double* x, double* y, std::size_t n) noexcept;
bool sinh_n(const double* x, double* y, std::size_t n) noexcept;
bool cosh_n(const double* x, double* y, std::size_t n) noexcept;

// Memory-bound column primitives of real data, on the same dispatch.
void neg_n(const double* x, double* y, std::size_t n) noexcept;   // y = -x
void abs_n(const double* x, double* y, std::size_t n) noexcept;   // y = |x|
void copy_n(const double* x, double* y, std::size_t n) noexcept;  // y = x
void add_n(const double* a, const double* b, double* y, std::size_t n) noexcept;
void sub_n(const double* a, const double* b, double* y, std::size_t n) noexcept;

// The vector unit in use: "scalar", "avx2" or "avx512".
enum class Path { scalar, avx2, avx512 };
Path active_path() noexcept;
const char* path_name(Path p) noexcept;

}  // namespace tov::elementary
