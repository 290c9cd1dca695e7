// Correctly rounded sinh and cosh on the exp machinery: (e^|x| +- e^-|x|) / 2 from two
// fast-path values of exp in double-double, the odd series of sinh near 0 where that
// difference cancels, the rounding test on an absolute error bound, and accurate paths
// in 192-bit fixed point.
#include <bit>
#include <cstddef>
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
using fix::u128;
using fix::u64;

namespace {

// sinh |x| / |x| = 1 + sum z^n / (2n+1)!, z = x^2, by the series in fixed point, then
// times the significand of x: no cancellation, relative error below 2^-186.
double sinh_series_accurate(double x) noexcept {
  const u64 bits = std::bit_cast<u64>(x);
  const int ex = static_cast<int>((bits >> 52) & 0x7ff);
  const u64 mx = (bits & ((u64{1} << 52) - 1)) | (u64{1} << 52);
  // z 2^192 = mx^2 2^(2 ex - 2150 + 192), exact: the shift is 36..82 for 2^-26 <= |x| < 1/4.
  const u128 m2 = static_cast<u128>(mx) * mx;
  const int sh = 2 * ex - 1958;
  u64 zw[3];
  fix::place(static_cast<u64>(m2), sh, zw, 3);
  u64 hiw[3];
  fix::place(static_cast<u64>(m2 >> 64), sh + 64, hiw, 3);
  fix::add_n(zw, hiw, 3);
  const F3 z{{zw[0], zw[1], zw[2]}};
  F3 term = fix::div3(z, 6), sum = term;
  for (u64 n = 2; n < 40; ++n) {
    term = fix::div3(fix::mul3(term, z), (2 * n) * (2 * n + 1));
    if (fix::is_zero(term)) break;
    sum = fix::add3(sum, term);
  }
  const u64 s[4] = {sum.w[0], sum.w[1], sum.w[2], 1};
  u64 prod[5];
  fix::mul_full(s, 4, &mx, 1, prod);
  return round_fixed(prod, 5, ex - 1075 - 192, x < 0);
}

// (e^a +- e^-a) / 2 for a = |x| in fixed point.
double hyp_exp_accurate(double x, bool is_sinh) noexcept {
  const double a = x < 0 ? -x : x;
  ExpFix A = exp_accurate_core(a);
  ExpFix B = exp_accurate_core(-a);
  fix::shift_right(B.n, 4, A.e - B.e);
  if (is_sinh) fix::sub_n(A.n, B.n, 4);
  else fix::add_n(A.n, B.n, 4);
  return round_fixed(A.n, 4, A.e - 193, is_sinh && x < 0);
}

// 2^e y for a y in [0.5, 4) that passed the rounding test; overflows to inf when it must.
inline double scale_up(double y, int e) noexcept {
  if (e <= 1022) [[likely]]
    return y * pow2(e);
  return (y * pow2(e - 1)) * 2.0;
}

// The rounding test on h + l with an absolute error bound err. Every caller has a finite
// x, so up and dn are finite, never unordered: equal or not is one test of the flags.
inline bool decided(double h, double l, double err, double& y) noexcept {
  const double up = h + (l + err), dn = h + (l - err);
  y = up;
  return !__builtin_islessgreater(up, dn);
}

}  // namespace

double sinh_accurate(double x) noexcept {
  const double a = x < 0 ? -x : x;
  if (a < 0.25) return sinh_series_accurate(x);
  return hyp_exp_accurate(x, true);
}

double cosh_accurate(double x) noexcept { return hyp_exp_accurate(x, false); }

// e^a -+ e^-a from the fast path, as h + l in units of 2^e, with its error bound.
// a >= 2^-26; sign = -1 for sinh, +1 for cosh.
struct HypDD {
  double h, l, err;
  int e;
};
inline HypDD hyp_fast_core(double a, bool is_sinh) noexcept {
  const ExpDD A = exp_fast_core(a);
  HypDD r;
  r.e = A.e;
  if (a >= expc::HYP_ONE_SIDED) {  // e^-a is below the error bound
    r.h = A.hi;
    r.l = A.lo;
    r.err = expc::ZIV;
    return r;
  }
  const ExpDD B = exp_fast_core(-a);
  const double f = pow2(B.e - A.e);  // exact: B.e - A.e >= -110
  const double bh = B.hi * f, bl = B.lo * f;
  double sh, sl;
  if (is_sinh) two_sum(A.hi, -bh, sh, sl);
  else fast_two_sum(A.hi, bh, sh, sl);
  const double lo = sl + (A.lo + (is_sinh ? -bl : bl));
  fast_two_sum(sh, lo, r.h, r.l);
  r.err = expc::ZIV * (1.0 + f);
  return r;
}

// The first stage: e^a -+ e^-a ~ h + l in units of 2^e with the bound err. The
// reduction of -a is the exact negation of that of a (k, r -> -k, -r), so it is done
// once; the two polynomials share their even and odd parts (pa ~ e^r - 1, nb ~
// 1 - e^-r). The table's high parts are summed exactly (h + t); the rest goes into l
// in one chain that rounds at the size of l only in its last step: the low parts and t,
// then e^-a's polynomial term, then e^a's. With Fma, the products and sums of the chain
// are fused (fewer roundings: the bound holds).
template <bool Fma>
[[gnu::always_inline]] inline HypDD hyp1_core(double a, bool is_sinh) noexcept {
  using namespace expc;
  using namespace expt;
  const double sh = mul_add<Fma>(a, INV_F, SHIFT);
  const double kd = sh - SHIFT;
  const std::int64_t k = shifted_integer(sh);
  const double r1 = mul_add<Fma>(-kd, F1, a);  // exact
  const double r = mul_add<Fma>(-kd, F2, r1);
  const double z = r * r;
  const double qe = mul_add<Fma>(z, Q4, 0.5), qo = mul_add<Fma>(z, Q5, Q3);
  // qe +- r qo, each one fused operation with Fma (shorter chains, one rounding fewer)
  const double pa = mul_add<Fma>(z, mul_add<Fma>(r, qo, qe), r);
  const auto ja = static_cast<std::size_t>(static_cast<std::uint64_t>(k) & 511u);
  HypDD res;
  res.e = static_cast<int>(k >> 9);
  const double tha = F[2 * ja], fla = F[2 * ja + 1];
  if (a >= HYP_ONE_SIDED) [[unlikely]] {
    res.h = tha;
    res.l = mul_add<Fma>(tha, pa, fla);
    res.err = HYP1_ERR0;
    return res;
  }
  const double nb = mul_add<Fma>(-z, mul_add<Fma>(-r, qo, qe), r);
  const auto jb = static_cast<std::size_t>((0 - static_cast<std::uint64_t>(k)) & 511u);
  const int eb = static_cast<int>((-k) >> 9);
  const double thb = F[2 * jb], flb = F[2 * jb + 1];
  // 2^(eb - e) by its bits: -110 <= eb - e <= 0 below HYP_ONE_SIDED (pow2's test for
  // subnormal powers had become two taken branches on the common path)
  const double f = std::bit_cast<double>(static_cast<std::uint64_t>(eb - res.e + 1023) << 52);
  const double bh = thb * f;  // exact
  double t;
  fast_two_sum(tha, is_sinh ? -bh : bh, res.h, t);  // exact: 2^(k/512) >= 2^(-k/512)
  // e^-a's terms with the sign of bh: +-(f flb - bh nb)
  const double c = mul_add<Fma>(is_sinh ? -flb : flb, f, fla) + t;
  const double s = mul_add<Fma>(is_sinh ? bh : -bh, nb, c);
  res.l = mul_add<Fma>(tha, pa, s);
  res.err = mul_add<Fma>(f, HYP1_ERR1, HYP1_ERR0);
  return res;
}

// The scalar functions' bodies; with Fma, compiled (inlined) into functions for CPUs
// with AVX2 and FMA (see exp.cpp).
template <bool Fma>
[[gnu::always_inline]] inline double sinh_body(double x) noexcept {
  const double a = __builtin_fabs(x);
  if (!(a < expc::HYP_OVERFLOW)) {
    if (x != x) return x + x;
    return x * 0x1p1023;  // +-inf (overflowing for finite x)
  }
  if (a < 0x1p-26) return x;  // sinh x - x < ulp(x)/2
  double y;
  if (a < expc::SINH_POLY) {
    const double z = x * x;
    const double t = z * (expc::S3 + z * (expc::S5 + z * expc::S7));
    const double u = x * t;
    double h, l;
    fast_two_sum(x, u, h, l);
    if (decided(h, l, a * expc::ZIV_SINH_POLY, y)) return y;
    return sinh_accurate(x);
  }
  const HypDD d1 = hyp1_core<Fma>(a, true);
  if (decided(d1.h, d1.l, d1.err, y)) {
    y = scale_up(y, d1.e - 1);
    return x < 0 ? -y : y;
  }
  const HypDD d = hyp_fast_core(a, true);
  if (decided(d.h, d.l, d.err, y)) {
    y = scale_up(y, d.e - 1);
    return x < 0 ? -y : y;
  }
  return sinh_accurate(x);
}

namespace {

// What cosh's first stage leaves: NaN, the infinities and overflow, |x| < 2^-26, the
// undecided results. Out of line (one copy for both builds: the later stages use no
// FMA), so that the first stage's function keeps only the likely path.
[[gnu::noinline, gnu::cold]] double cosh_rest(double x) noexcept {
  const double a = __builtin_fabs(x);
  if (!(a < expc::HYP_OVERFLOW)) {
    if (x != x) return x + x;
    return 0x1p1023 * 2.0;  // +inf
  }
  if (a < 0x1p-26) return 1.0;  // cosh x - 1 < 2^-53
  double y;
  const HypDD d = hyp_fast_core(a, false);
  if (decided(d.h, d.l, d.err, y)) return scale_up(y, d.e - 1);
  return cosh_accurate(x);
}

}  // namespace

template <bool Fma>
[[gnu::always_inline]] inline double cosh_body(double x) noexcept {
  const double a = __builtin_fabs(x);
  // Below 707, 2^(e-1) is a normal power (-1 <= e - 1 <= 1019) formed by its bits, and
  // y 2^(e-1) is finite: no test of e.
  if (a <= 707.0 && a >= 0x1p-26) [[likely]] {
    double y;
    const HypDD d1 = hyp1_core<Fma>(a, false);
    if (decided(d1.h, d1.l, d1.err, y)) [[likely]]
      return y * std::bit_cast<double>(static_cast<std::uint64_t>(d1.e - 1 + 1023) << 52);
  }
  return cosh_rest(x);
}

// The first stage alone, for the test of its bound: e^a -+ e^-a ~ 2^e (h + l), within err.
template <bool Fma>
[[gnu::always_inline]] inline void hyp1_alone(double a, bool is_sinh, double& h, double& l, double& err,
                                              int& e) noexcept {
  const HypDD d = hyp1_core<Fma>(a, is_sinh);
  h = d.h;
  l = d.l;
  err = d.err;
  e = d.e;
}
void hyp1_first(double a, bool is_sinh, double& h, double& l, double& err, int& e) noexcept {
  hyp1_alone<false>(a, is_sinh, h, l, err, e);
}
__attribute__((target("avx2,fma"))) void hyp1_first_fma(double a, bool is_sinh, double& h, double& l, double& err,
                                                        int& e) noexcept {
  hyp1_alone<true>(a, is_sinh, h, l, err, e);
}

double sinh_baseline(double x) noexcept { return sinh_body<false>(x); }
double cosh_baseline(double x) noexcept { return cosh_body<false>(x); }
__attribute__((target("avx2,fma"))) double sinh_fma(double x) noexcept { return sinh_body<true>(x); }
__attribute__((target("avx2,fma"))) double cosh_fma(double x) noexcept { return cosh_body<true>(x); }

}  // namespace detail

double sinh(double x) noexcept {
  if (detail::scalar_fma) return detail::sinh_fma(x);
  return detail::sinh_body<false>(x);
}

double cosh(double x) noexcept {
  if (detail::scalar_fma) return detail::cosh_fma(x);
  return detail::cosh_body<false>(x);
}

namespace detail {
// The baseline path: both fast stages two lanes at a time (SSE2), the rest by sinh, cosh.
bool sinh_n_scalar(const double* x, double* y, std::size_t n) noexcept {
  return simd::run2<VSse2>(x, y, n, simd::Kernel<simd::hyp1_kernel<VSse2, true>>{},
                           simd::Kernel<simd::hyp_kernel<VSse2, true>>{}, tov::elementary::sinh);
}
bool cosh_n_scalar(const double* x, double* y, std::size_t n) noexcept {
  return simd::run2<VSse2>(x, y, n, simd::Kernel<simd::hyp1_kernel<VSse2, false>>{},
                           simd::Kernel<simd::hyp_kernel<VSse2, false>>{}, tov::elementary::cosh);
}
}  // namespace detail

}  // namespace tov::elementary
