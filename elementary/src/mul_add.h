// a b + c for the scalar functions' two builds: one fused operation in the build for
// CPUs with FMA (the function is then inlined into a function with that target), a
// rounded product and a rounded sum in the baseline build.
#pragma once

namespace tov::elementary::detail {

template <bool Fma>
[[gnu::always_inline]] inline double mul_add(double a, double b, double c) noexcept {
  if constexpr (Fma) return __builtin_fma(a, b, c);
  else return a * b + c;
}

}  // namespace tov::elementary::detail
