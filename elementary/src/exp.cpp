// Correctly rounded exp: the fast path of exp_common.h, its rounding test, the
// subnormal and overflow ends, and the accurate path in 192-bit fixed point.
#include <bit>
#include <cstdint>

#include "exp_common.h"
#include "fixed.h"
#include "paths.h"
#include "simd_exp.h"
#include "simd_sse2.h"
#include "tov/elementary.h"

namespace tov::elementary {
namespace detail {

using fix::F3;
using fix::u64;

ExpFix exp_accurate_core(double x) noexcept {
  // k as in the fast path (any k with |r| < 2^-8 would do).
  const double t = x * expt::INV_C;
  const double kd = (t + expc::SHIFT) - expc::SHIFT;
  const auto k = static_cast<std::int64_t>(kd);
  const u64 ak = static_cast<u64>(k < 0 ? -k : k);
  // |x| 2^192 exactly: x = mx 2^(ex - 1075) with ex >= 970 here.
  const u64 bits = std::bit_cast<u64>(x);
  const int ex = static_cast<int>((bits >> 52) & 0x7ff);
  const u64 mx = (bits & ((u64{1} << 52) - 1)) | (u64{1} << 52);
  u64 X[4];
  fix::place(mx, ex - 1075 + 192, X, 4);
  // |k| log(2)/128 2^192 (the last limb of the 5-limb product dropped).
  u64 kc[5];
  fix::mul_full(expt::C_FIX, 4, &ak, 1, kc);
  u64 K[4] = {kc[1], kc[2], kc[3], kc[4]};
  // r = sign(x) (|x| - |k| log(2)/128): k has the sign of x or is zero.
  bool neg = x < 0;
  if (fix::sub_n(X, K, 4)) {  // negative: two's complement back to the magnitude
    u64 m[4] = {0, 0, 0, 0};
    fix::sub_n(m, X, 4);
    for (int i = 0; i < 4; ++i) X[i] = m[i];
    neg = !neg;
  }
  const F3 r{{X[0], X[1], X[2]}};  // |r| < 2^-8: the top limb is zero
  // e^|r| - 1 split into its odd and even terms.
  F3 odd = r, even{{0, 0, 0}}, term = r;
  for (u64 n = 2; n < 40; ++n) {
    term = fix::div3(fix::mul3(term, r), n);
    if (fix::is_zero(term)) break;
    if (n & 1) odd = fix::add3(odd, term);
    else even = fix::add3(even, term);
  }
  // e^r = 1 + d or 1 - d.
  const F3 d = neg ? fix::sub3(odd, even) : fix::add3(odd, even);
  const auto j = static_cast<unsigned>(static_cast<u64>(k) & 127u);
  const F3 tf{{expt::TF[j][0], expt::TF[j][1], expt::TF[j][2]}};
  // 2^(j/128) e^r = (1 + tf)(1 +- d) = 1 + tf +- (d + tf d).
  const F3 g = fix::add3(d, fix::mul3(tf, d));
  ExpFix res;
  u64 g4[4] = {g.w[0], g.w[1], g.w[2], 0};
  res.n[0] = tf.w[0];
  res.n[1] = tf.w[1];
  res.n[2] = tf.w[2];
  res.n[3] = 1;
  if (neg) fix::sub_n(res.n, g4, 4);
  else fix::add_n(res.n, g4, 4);
  res.e = static_cast<int>(k >> 7);
  return res;
}

double round_fixed(const std::uint64_t* n, int limbs, int scale, bool neg) noexcept {
  int top = limbs - 1;
  while (top >= 0 && n[top] == 0) --top;
  if (top < 0) return neg ? -0.0 : 0.0;
  const int b = 64 * top + 63 - std::countl_zero(n[top]);  // the leading bit
  const int e = b + scale;                                 // value in [2^e, 2^(e+1))
  if (e >= 1024) return neg ? -0x1p1023 * 2.0 : 0x1p1023 * 2.0;
  const int p = e >= -1022 ? 53 : e + 1075;                      // significant bits kept
  if (p < 0) return neg ? -0x1p-1074 * 0.25 : 0x1p-1074 * 0.25;  // below half the least subnormal
  const int rb = b - p;                                          // the round bit
  auto bit = [&](int i) { return (n[i / 64] >> (i % 64)) & 1; };
  u64 m = 0;
  for (int i = b; i > rb; --i) m = (m << 1) | bit(i);
  const bool round = bit(rb) != 0;
  bool sticky = false;
  for (int i = 0; i < rb / 64 && !sticky; ++i) sticky = n[i] != 0;
  if (!sticky && (rb % 64) != 0) sticky = (n[rb / 64] & ((u64{1} << (rb % 64)) - 1)) != 0;
  if (round && (sticky || (m & 1))) ++m;
  const double v = static_cast<double>(m) * pow2(rb + 1 + scale);
  return neg ? -v : v;
}

double exp_accurate(double x) noexcept {
  const ExpFix f = exp_accurate_core(x);
  return round_fixed(f.n, 4, f.e - 192, false);
}

namespace {

// The ends of the range, where 2^E (zh + zl) is subnormal or may overflow.
double exp_ends(double x, const ExpDD& z) noexcept {
  if (x > 0) {
    const double up = z.hi + (z.lo + expc::ZIV), dn = z.hi + (z.lo - expc::ZIV);
    if (up == dn) return (up * pow2(z.e - 1)) * 2.0;  // overflows to +inf when it must
    return exp_accurate(x);
  }
  // x < -709, z.e <= -1023: scale to y = 2^1022 e^x; the scalings are exact (or lose less than 2^-1074).
  const double f = pow2(z.e + 1022);
  const double yh = z.hi * f, yl = z.lo * f;
  const double err = expc::ZIV * f + 0x1p-100;
  if (yh >= 1.0) {
    const double up = yh + (yl + err), dn = yh + (yl - err);
    if (up == dn) return up * 0x1p-1022;
  } else {
    // 1 + y rounds y to a multiple of 2^-52, the subnormal quantum 2^-1074 once scaled.
    double a, b;
    fast_two_sum(1.0, yh, a, b);
    const double up = a + (b + (yl + err)), dn = a + (b + (yl - err));
    if (up == dn) return (up - 1.0) * 0x1p-1022;
  }
  return exp_accurate(x);
}

}  // namespace

}  // namespace detail

namespace detail {

// What the first stage leaves: NaN, the infinities, the overflow and underflow ends,
// the results below the normal range and the undecided ones. Kept out of line (one copy
// for both builds: the later stages use no FMA) so that the first stage's function
// needs no stack frame and ends in a jump here.
namespace {

[[gnu::noinline, gnu::cold]] double exp_rest(double x) noexcept {
  const double ax = __builtin_fabs(x);
  if (!(ax <= 709.0)) {  // NaN, infinities, the overflow and underflow ends
    if (x != x) return x + x;
    if (x > 709.79) return 0x1p1023 * 2.0;    // +inf, also for x = +inf
    if (x < -745.2) return 0x1p-1074 * 0.25;  // +0, also for x = -inf
    return exp_ends(x, exp_fast_core(x));
  }
  if (ax < 0x1p-54) return 1.0 + x;  // e^x rounds to 1
  const ExpDD z = exp_fast_core(x);
  if (z.e < -1021) return exp_ends(x, z);
  const double up = z.hi + (z.lo + expc::ZIV), dn = z.hi + (z.lo - expc::ZIV);
  if (up == dn) return up * pow2(z.e);
  return exp_accurate(x);
}

}  // namespace

// The scalar function's body; with Fma, compiled (inlined) into a function for CPUs
// with AVX2 and FMA: three-operand instructions and fused steps in the first stage.
template <bool Fma>
[[gnu::always_inline]] inline double exp_body(double x) noexcept {
  // The first stage holds for any |x| <= 709 (k = 0 below 2^-11 keeps every step exact);
  // below 707, -1021 <= E <= 1020 keeps 2^E (th + lo) normal and finite, with no test of E.
  if (__builtin_fabs(x) <= 707.0) [[likely]] {
    const Exp1 z1 = exp1_core<Fma>(x);
    const double up = z1.th + (z1.lo + expc::ZIV1), dn = z1.th + (z1.lo - expc::ZIV1);
    // up and dn are finite, never unordered: equal or not is one test of the flags
    if (!__builtin_islessgreater(up, dn)) [[likely]]
      return up * std::bit_cast<double>(static_cast<std::uint64_t>(z1.e + 1023) << 52);
  }
  return exp_rest(x);
}

double exp_baseline(double x) noexcept { return exp_body<false>(x); }
__attribute__((target("avx2,fma"))) double exp_fma(double x) noexcept { return exp_body<true>(x); }

}  // namespace detail

double exp(double x) noexcept {
  if (detail::scalar_fma) return detail::exp_fma(x);
  return detail::exp_body<false>(x);
}

namespace detail {
// The baseline path: both fast stages two lanes at a time (SSE2), the rest by exp.
bool exp_n_scalar(const double* x, double* y, std::size_t n) noexcept {
  return simd::run2<VSse2>(x, y, n, simd::Kernel<simd::exp1_kernel<VSse2>>{}, simd::Kernel<simd::exp_kernel<VSse2>>{},
                           tov::elementary::exp);
}
}  // namespace detail

}  // namespace tov::elementary
