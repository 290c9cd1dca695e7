// exp over whole runs of a real column with AVX2 (chosen at run time; this file is
// compiled for baseline x86-64 and marks its code with the target of the path).
#include <cstddef>

#include "exp_common.h"
#include "paths.h"
#include "tov/elementary.h"

// GCC takes the target for everything up to pop_options; clang marks every function
// defined in the region the same way.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
#include "simd_avx2.h"
#include "simd_exp.h"

namespace tov::elementary::detail {

bool exp_n_avx2(const double* x, double* y, std::size_t n) noexcept {
  return simd::run2<VAvx2>(x, y, n, simd::Kernel<simd::exp1_kernel<VAvx2>>{}, simd::Kernel<simd::exp_kernel<VAvx2>>{},
                           tov::elementary::exp);
}

}  // namespace tov::elementary::detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
