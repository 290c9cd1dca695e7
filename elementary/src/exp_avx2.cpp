// exp over whole runs of a real column with AVX2 (chosen at run time; this file is
// compiled for baseline x86-64 and marks its code with the target of the path).
#include <cstddef>

#include "exp_common.h"
#include "paths.h"
#include "tov/elementary.h"

#pragma GCC push_options
#pragma GCC target("avx2,fma")
#include "simd_avx2.h"
#include "simd_exp.h"

namespace tov::elementary::detail {

void exp_n_avx2(const double* x, double* y, std::size_t n) noexcept {
  simd::run2<VAvx2>(x, y, n, simd::exp1_kernel<VAvx2>, simd::exp_kernel<VAvx2>, tov::elementary::exp);
}

}  // namespace tov::elementary::detail

#pragma GCC pop_options
