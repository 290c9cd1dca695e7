// sinh and cosh over whole runs of a real column with AVX512 (chosen at run time; this
// file is compiled for baseline x86-64 and marks its code with the target of the path).
#include <cstddef>

#include "exp_common.h"
#include "paths.h"
#include "tov/elementary.h"

#pragma GCC push_options
// GCC 12 warns of its own intrinsics' undefined vectors (set on purpose) under -Wall.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC target("avx512f,avx2,fma")
#include "simd_avx512.h"
#include "simd_exp.h"

namespace tov::elementary::detail {

void sinh_n_avx512(const double* x, double* y, std::size_t n) noexcept {
  simd::run2<VAvx512>(x, y, n, simd::hyp1_kernel<VAvx512, true>, simd::hyp_kernel<VAvx512, true>, tov::elementary::sinh);
}

void cosh_n_avx512(const double* x, double* y, std::size_t n) noexcept {
  simd::run2<VAvx512>(x, y, n, simd::hyp1_kernel<VAvx512, false>, simd::hyp_kernel<VAvx512, false>, tov::elementary::cosh);
}

}  // namespace tov::elementary::detail

#pragma GCC diagnostic pop
#pragma GCC pop_options
