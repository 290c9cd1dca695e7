// sinh and cosh over whole runs of a real column with AVX512 (chosen at run time; this
// file is compiled for baseline x86-64 and marks its code with the target of the path).
#include <cstddef>

#include "exp_common.h"
#include "paths.h"
#include "tov/elementary.h"

// GCC 12 warns of its own intrinsics' undefined vectors (set on purpose) under -Wall.
#pragma GCC diagnostic push
#if !defined(__clang__)  // a GCC warning only
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
// GCC takes the target for everything up to pop_options; clang marks every function
// defined in the region the same way.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx2,fma")
#endif
#include "simd_avx512.h"
#include "simd_exp.h"

namespace tov::elementary::detail {

bool sinh_n_avx512(const double* x, double* y, std::size_t n) noexcept {
  return simd::run2<VAvx512>(x, y, n, simd::Kernel<simd::hyp1_kernel<VAvx512, true>>{},
                             simd::Kernel<simd::hyp_kernel<VAvx512, true>>{}, tov::elementary::sinh);
}

bool cosh_n_avx512(const double* x, double* y, std::size_t n) noexcept {
  return simd::run2<VAvx512>(x, y, n, simd::Kernel<simd::hyp1_kernel<VAvx512, false>>{},
                             simd::Kernel<simd::hyp_kernel<VAvx512, false>>{}, tov::elementary::cosh);
}

}  // namespace tov::elementary::detail

#pragma GCC diagnostic pop
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
