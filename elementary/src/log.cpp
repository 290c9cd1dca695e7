// Correctly rounded natural logarithm: a first stage in plain doubles, a second in
// double-double arithmetic, each ending in a rounding test, and an accurate path in
// 128-bit floating point (wide.h) for the rest.
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "log_common.h"
#include "log_tables.h"
#include "mul_add.h"
#include "paths.h"
#include "tov/elementary.h"
#include "wide.h"

namespace tov::elementary {
namespace detail {
namespace {

struct Reduced {
  std::int64_t e;   // x = 2^e m
  std::uint64_t M;  // m = M 2^-53, 0.70703125 <= m < 1.4140625
  unsigned idx;     // the table entry: the top 9 bits of the significand
  std::int64_t Z;   // w = m r - 1 = Z 2^-64, exactly
};

// x positive and normal.
inline Reduced reduce(std::uint64_t u) noexcept {
  const std::uint64_t f = u & 0x000fffffffffffffu;
  const bool high = f >= logc::HIGH_F;
  std::int64_t e = static_cast<std::int64_t>(u >> 52) - 1023 + (high ? 1 : 0);
  const std::uint64_t M = high ? (f | (std::uint64_t{1} << 52)) : ((f | (std::uint64_t{1} << 52)) << 1);
  const auto idx = static_cast<unsigned>((u >> 43) & 511);
  // M R - 2^64 lies within +-2^55, so the product modulo 2^64 is its exact value.
  const std::uint64_t prod = M * logtab::TABLE[idx].R;
  return {e, M, idx, static_cast<std::int64_t>(prod)};
}

inline void fast_two_sum(double a, double b, double& s, double& t) noexcept {
  s = a + b;
  t = b - (s - a);
}

// a*a = p + q exactly (Dekker's product with Veltkamp's splitting).
inline void square_exact(double a, double& p, double& q) noexcept {
  p = a * a;
  const double g = 134217729.0 * a;  // 2^27 + 1
  const double ah = g - (g - a);
  const double al = a - ah;
  q = ((ah * ah - p) + 2.0 * ah * al) + al * al;
}

// The bits u of a positive finite x, a subnormal x scaled into the normal range first
// (by 2^52, adj = -52).
inline void normal_bits(double x, std::uint64_t& u, std::int64_t& adj) noexcept {
  u = std::bit_cast<std::uint64_t>(x);
  adj = 0;
  if (u < 0x0010000000000000u) {
    u = std::bit_cast<std::uint64_t>(x * 0x1p52);
    adj = -52;
  }
}

double accurate(const Reduced& r) noexcept {
  const WideM z = wide_from_int(r.Z, -64);
  // log1p(z) to degree 15: the remainder is below |z| 2^-139.
  WideM p = widen(logtab::LOG1P[14]);
  for (int k = 13; k >= 0; --k) p = wide_add(wide_mul(p, z), widen(logtab::LOG1P[k]));
  p = wide_mul(p, z);
  WideM sum = wide_add(wide_mul(wide_from_int(r.e, 0), widen(logtab::LN2)), widen(logtab::T_WIDE[r.idx]));
  sum = wide_add(sum, p);
  // The relative error is below 2^-118, i.e. 2^10 units of the last of 128 bits; the
  // published worst cases of log lie at least 2^13 units from a midpoint.
  bool certain;
  return wide_to_double(sum, 11, &certain);
}

}  // namespace

double log_accurate(double x) noexcept {
  std::uint64_t u;
  std::int64_t adj;
  normal_bits(x, u, adj);
  Reduced r = reduce(u);
  r.e += adj;
  return accurate(r);
}

namespace {

// The fast path: log x ~ hi + lo, |lo| <= ulp(hi)/2, relative error below 2^-70.4.
inline void fast(const Reduced& r, double& hi, double& lo) noexcept {
  const logtab::Entry& t = logtab::TABLE[r.idx];
  const double zh = static_cast<double>(r.Z) * 0x1p-64;  // exact: w is a double
  const double e = static_cast<double>(r.e);

  double sh, sl;
  square_exact(zh, sh, sl);
  const double q = logc::C3 + zh * (logc::C4 + zh * (logc::C5 + zh * (logc::C6 + zh * (logc::C7 + zh * logc::C8))));
  const double p3 = (sh * zh) * q;
  const double low = ((e * logtab::LN2_LO + t.t_lo) - 0.5 * sl) + p3;
  const double a = e * logtab::LN2_HI + t.t_hi;  // exact
  double h1, l1, h2, l2;
  // |a| >= |zh| unless a = 0, and |h1| >= zh^2/2: the fast form of the exact sum serves.
  fast_two_sum(a, zh, h1, l1);
  fast_two_sum(h1, -0.5 * sh, h2, l2);
  fast_two_sum(h2, (l1 + l2) + low, hi, lo);
}

// The first stage, in plain doubles: log x ~ s + low with |low| < 2^-9.9 |s|; err bounds
// the error of s + low and the roundings of low -+ err (docs/elementary.md): it is
// ERR_Z2 w^2 + ERR_S |a| (a = e LN2_HI + t_hi, 0 near 1), so near 1 it shrinks with w.
// w = m r - 1 is a double (the table's r were chosen so): with Fma (the build for CPUs
// with AVX2 and FMA) one fused operation gives it; without, the product of the integers
// m 2^53 and r 2^11, modulo 2^64. Fma also fuses the small products.
template <bool Fma = false>
[[gnu::always_inline]] inline void first(std::uint64_t u, std::int64_t adj, double& s, double& low,
                                         double& err) noexcept {
  // x = 2^e m, 0.70703125 <= m < 1.4140625: the top 12 bits of u less the bits of
  // 0.70703125 are e (two's complement; adj for a subnormal x scaled by 2^52), m is u
  // less them.
  const std::uint64_t tmp = u - logc::LOW_M_BITS;
  const std::uint64_t mbits = u - (tmp & 0xfff0000000000000u);
  const logtab::Entry& t = entry_for(u);
  const double ed = static_cast<double>((static_cast<std::int64_t>(tmp) >> 52) + adj);
  const double m = std::bit_cast<double>(mbits);
  double z;  // w, exactly
  if constexpr (Fma) {
    z = __builtin_fma(m, t.r, -1.0);
  } else {
    // m 2^53 as an integer M (the exponent's last bit says whether m >= 1); M R - 2^64
    // lies within +-2^55, so the product modulo 2^64 is its exact value, and w = Z 2^-64
    // is a double: the conversion and the scaling are exact.
    const std::uint64_t M = ((mbits & 0x000fffffffffffffu) | 0x0010000000000000u) << ((mbits >> 52) & 1);
    z = static_cast<double>(static_cast<std::int64_t>(M * t.R)) * 0x1p-64;
  }
  const double a = mul_add<Fma>(ed, logtab::LN2_HI, t.t_hi);  // exact
  double c;
  fast_two_sum(a, z, s, c);
  // P(w) = -1/2 + P1 w + ... + P4 w^4 stands for (log1p(w) - w)/w^2 over |w| <= 2^-9,
  // two degrees fewer than the series would need: the multiplications are what a loop
  // of calls waits for. Two short chains joined by w^2.
  const double zz = z * z;
  const double X = mul_add<Fma>(ed, logtab::LN2_LO, t.t_lo);
  const double P = mul_add<Fma>(zz, mul_add<Fma>(zz, logc::P4, mul_add<Fma>(z, logc::P3, logc::P2)),
                                mul_add<Fma>(z, logc::P1, -0.5));
  const double Xp = mul_add<Fma>(zz, P, X);  // X + p, p = w^2 P; with Fma one rounding
  low = c + Xp;
  err = mul_add<Fma>(logc::ERR_Z2, zz, logc::ERR_S * __builtin_fabs(a));  // ready before low
}

// The inputs the first stage leaves undecided (about 4 in 1,000 near 1, far fewer
// elsewhere): the second stage, then the accurate path. Kept out of line so that the
// first stage keeps its registers.
[[gnu::noinline, gnu::cold]] double log_second(std::uint64_t u, std::int64_t adj) noexcept {
  Reduced r = reduce(u);
  r.e += adj;
  double hi, lo;
  fast(r, hi, lo);
  const double err = logc::ZIV * __builtin_fabs(hi);
  const double down = hi + (lo - err);
  if (down == hi + (lo + err)) return down;
  return accurate(r);
}

template <bool Fma = false>
[[gnu::always_inline]] inline double log_positive_normal(std::uint64_t u, std::int64_t adj) noexcept {
  double hi, lo, err;
  first<Fma>(u, adj, hi, lo, err);
  const double down = hi + (lo - err);
  // Both sides are finite, never unordered: equal or not is one test of the flags.
  if (!__builtin_islessgreater(down, hi + (lo + err))) [[likely]]
    return down;
  return log_second(u, adj);
}

}  // namespace

template <bool Fma>
[[gnu::always_inline]] inline void first_alone(double x, double& hi, double& lo, double& err) noexcept {
  std::uint64_t u;
  std::int64_t adj;
  normal_bits(x, u, adj);
  first<Fma>(u, adj, hi, lo, err);
}

void log_first(double x, double& hi, double& lo, double& err) noexcept { first_alone<false>(x, hi, lo, err); }
__attribute__((target("avx2,fma"))) void log_first_fma(double x, double& hi, double& lo, double& err) noexcept {
  first_alone<true>(x, hi, lo, err);
}

void log_fast(double x, double& hi, double& lo) noexcept {
  std::uint64_t u;
  std::int64_t adj;
  normal_bits(x, u, adj);
  Reduced r = reduce(u);
  r.e += adj;
  fast(r, hi, lo);
}

// The scalar function's body; with Fma, compiled (inlined) into a function for CPUs
// with AVX2 and FMA (see exp.cpp).
template <bool Fma>
[[gnu::always_inline]] inline double log_body(double x) noexcept {
  const std::uint64_t u = std::bit_cast<std::uint64_t>(x);
  if (u - 0x0010000000000000u < 0x7ff0000000000000u - 0x0010000000000000u) return log_positive_normal<Fma>(u, 0);
  if ((u << 1) == 0) return -std::numeric_limits<double>::infinity();  // +-0
  if (u >= 0x7ff0000000000000u) {                                      // +inf, NaN, x < 0
    if (u == 0x7ff0000000000000u || (u & 0x7fffffffffffffffu) > 0x7ff0000000000000u) return x + x;
    return std::numeric_limits<double>::quiet_NaN();
  }
  return log_positive_normal<Fma>(std::bit_cast<std::uint64_t>(x * 0x1p52), -52);  // subnormal
}

double log_scalar(double x) noexcept { return log_body<false>(x); }
__attribute__((target("avx2,fma"))) double log_fma(double x) noexcept { return log_body<true>(x); }

namespace {

inline bool positive_normal(std::uint64_t u) noexcept {
  return u - 0x0010000000000000u < 0x7ff0000000000000u - 0x0010000000000000u;
}

}  // namespace

// Two lanes at a time with SSE2 (part of every x86-64 CPU): the first stage's
// operations, each rounded as in first(), over blocks without calls (a call would force
// the constants out of the registers); then the scalar function for the lanes left
// out: inputs outside the positive normals and undecided results. Those lanes are not
// used before, so x may be y.
bool log_n_scalar(const double* x, double* y, std::size_t n) noexcept {
  bool irregular = false;  // some result not finite: only the scalar function's lanes can be
  constexpr std::size_t block = 256;
  Pending<block> pending;
  std::size_t i = 0;
  while (i + 2 <= n) {
    const std::size_t end = i + std::min(block, (n - i) & ~std::size_t{1});
    for (; i < end; i += 2) {
      if (i % 8 == 0) prefetch_ahead(x + i, 2048);
      const std::uint64_t u0 = std::bit_cast<std::uint64_t>(x[i]), u1 = std::bit_cast<std::uint64_t>(x[i + 1]);
      // m and e as in first(), both lanes at once; the entries by scalar code
      const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
      const __m128i tmp = _mm_sub_epi64(u, _mm_set1_epi64x(static_cast<long long>(logc::LOW_M_BITS)));
      const __m128d m = _mm_castsi128_pd(
          _mm_sub_epi64(u, _mm_and_si128(tmp, _mm_set1_epi64x(static_cast<long long>(0xfff0000000000000u)))));
      // w exactly: mh (m cut after its 42nd bit) times r has at most 53 bits and lies
      // within 2^-8 of 1, so mh r - 1 is exact; so is (m - mh) r (11 bits times 11
      // bits), and so is their sum, w, a double
      const __m128d mh = _mm_and_pd(m, _mm_castsi128_pd(_mm_set1_epi64x(~std::int64_t{0x7ff})));
      const __m128d ed = _mm_sub_pd(
          _mm_castsi128_pd(_mm_xor_si128(_mm_srli_epi64(tmp, 52), _mm_set1_epi64x(logc::E_BIAS_BITS))),
          _mm_set1_pd(logc::E_BIAS));
      const logtab::Entry& t0 = entry_for(u0);  // any bits give a valid table entry
      const logtab::Entry& t1 = entry_for(u1);
      const __m128d r = _mm_set_pd(t1.r, t0.r);
      const __m128d t_hi = _mm_set_pd(t1.t_hi, t0.t_hi);
      const __m128d t_lo = _mm_set_pd(t1.t_lo, t0.t_lo);
      const __m128d z = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(mh, r), _mm_set1_pd(1.0)), _mm_mul_pd(_mm_sub_pd(m, mh), r));
      const __m128d a = _mm_add_pd(_mm_mul_pd(ed, _mm_set1_pd(logtab::LN2_HI)), t_hi);
      const __m128d s = _mm_add_pd(a, z);
      const __m128d c = _mm_sub_pd(z, _mm_sub_pd(s, a));
      const __m128d zz = _mm_mul_pd(z, z);
      // P as in first(): (z P1 - 1/2) + zz ((zz P4) + (z P3 + P2)), then X + zz P
      const __m128d P = _mm_add_pd(
          _mm_mul_pd(zz, _mm_add_pd(_mm_mul_pd(zz, _mm_set1_pd(logc::P4)),
                                    _mm_add_pd(_mm_mul_pd(z, _mm_set1_pd(logc::P3)), _mm_set1_pd(logc::P2)))),
          _mm_sub_pd(_mm_mul_pd(z, _mm_set1_pd(logc::P1)), _mm_set1_pd(0.5)));
      const __m128d X = _mm_add_pd(_mm_mul_pd(ed, _mm_set1_pd(logtab::LN2_LO)), t_lo);
      const __m128d low = _mm_add_pd(c, _mm_add_pd(_mm_mul_pd(zz, P), X));
      const __m128d err = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(logc::ERR_Z2), zz),
                                     _mm_mul_pd(_mm_set1_pd(logc::ERR_S), _mm_andnot_pd(_mm_set1_pd(-0.0), a)));
      const __m128d down = _mm_add_pd(s, _mm_sub_pd(low, err));
      const __m128d up = _mm_add_pd(s, _mm_add_pd(low, err));
      const int bad = _mm_movemask_pd(_mm_cmpneq_pd(down, up)) | (positive_normal(u0) ? 0 : 1) |
                      (positive_normal(u1) ? 0 : 2);
      if (bad == 0) {
        _mm_storeu_pd(y + i, down);
      } else {
        pending.add(x, i, static_cast<unsigned>(bad));
        if (!(bad & 1)) _mm_storel_pd(y + i, down);
        if (!(bad & 2)) _mm_storeh_pd(y + i + 1, down);
      }
    }
    irregular |= pending.finish(y, false);
  }
  irregular |= log_scalar_run(x, y, i, n);
  return irregular;
}

}  // namespace detail

double log(double x) noexcept {
  if (detail::scalar_fma) return detail::log_fma(x);
  return detail::log_body<false>(x);
}

}  // namespace tov::elementary
