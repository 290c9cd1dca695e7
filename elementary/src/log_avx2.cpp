// log over arrays, four lanes with AVX2 and FMA: the first stage of the scalar form
// (log.cpp) on the same reduction, with m r - 1 from an FMA (exact) and the
// polynomial and the small products contracted into FMAs (each removes a rounding, so
// the scalar form's error bound holds). Lanes holding a special value or a subnormal,
// and lanes the rounding test leaves undecided, are finished by the scalar form.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "log_common.h"
#include "log_tables.h"
#include "paths.h"

namespace tov::elementary::detail {

#define TOV_AVX2 __attribute__((target("avx2,fma")))

namespace {

// The table entries of four lanes, each entry {r, R, t_hi, t_lo} loaded whole and the
// 4 x 4 block transposed (three gathers took longer); each lane's entry found by scalar
// code from the input's bits.
TOV_AVX2 inline void entries4(const double* x, __m256d& r, __m256d& t_hi, __m256d& t_lo) noexcept {
  const auto entry = [x](int k) TOV_AVX2 { return _mm256_loadu_pd(&entry_for(std::bit_cast<std::uint64_t>(x[k])).r); };
  const __m256d e0 = entry(0), e1 = entry(1), e2 = entry(2), e3 = entry(3);
  const __m256d a01 = _mm256_unpacklo_pd(e0, e1), a23 = _mm256_unpacklo_pd(e2, e3);  // {r r t_hi t_hi}
  const __m256d b01 = _mm256_unpackhi_pd(e0, e1), b23 = _mm256_unpackhi_pd(e2, e3);  // {R R t_lo t_lo}
  r = _mm256_permute2f128_pd(a01, a23, 0x20);
  t_hi = _mm256_permute2f128_pd(a01, a23, 0x31);
  t_lo = _mm256_permute2f128_pd(b01, b23, 0x31);
}

TOV_AVX2 inline __m256d log4(const double* x, __m256i u, __m256d& err_mask_out) noexcept {
  // x = 2^e m with 0.70703125 <= m < 1.4140625: the top 12 bits of u less the bits of
  // 0.70703125 are e (two's complement), and m is u less them.
  const __m256i tmp = _mm256_sub_epi64(u, _mm256_set1_epi64x(static_cast<long long>(logc::LOW_M_BITS)));
  const __m256d m = _mm256_castsi256_pd(
      _mm256_sub_epi64(u, _mm256_and_si256(tmp, _mm256_set1_epi64x(static_cast<long long>(0xfff0000000000000u)))));
  __m256d r, t_hi, t_lo;
  entries4(x, r, t_hi, t_lo);
  // e + 2048 as the low bits of a double of the binade 2^52: e as a double.
  const __m256d ed = _mm256_sub_pd(
      _mm256_castsi256_pd(_mm256_xor_si256(_mm256_srli_epi64(tmp, 52), _mm256_set1_epi64x(logc::E_BIAS_BITS))),
      _mm256_set1_pd(logc::E_BIAS));

  // w = m r - 1 is a double (the table's r were chosen so): one FMA gives it exactly,
  // and s + c = a + w exactly.
  const __m256d z = _mm256_fmsub_pd(m, r, _mm256_set1_pd(1.0));
  const __m256d a = _mm256_fmadd_pd(ed, _mm256_set1_pd(logtab::LN2_HI), t_hi);  // exact
  const __m256d s = _mm256_add_pd(a, z);
  const __m256d c = _mm256_sub_pd(z, _mm256_sub_pd(s, a));

  // P = -1/2 + P1 z + ... + P4 z^4 as in the scalar FMA build, then X + zz P,
  // X = e LN2_LO + t_lo: the last product and the sum in one operation
  const __m256d zz = _mm256_mul_pd(z, z);
  const __m256d P = _mm256_fmadd_pd(
      zz,
      _mm256_fmadd_pd(zz, _mm256_set1_pd(logc::P4),
                      _mm256_fmadd_pd(z, _mm256_set1_pd(logc::P3), _mm256_set1_pd(logc::P2))),
      _mm256_fmadd_pd(z, _mm256_set1_pd(logc::P1), _mm256_set1_pd(-0.5)));
  const __m256d X = _mm256_fmadd_pd(ed, _mm256_set1_pd(logtab::LN2_LO), t_lo);
  const __m256d low = _mm256_add_pd(c, _mm256_fmadd_pd(zz, P, X));

  // the rounding test: err = ERR_Z2 z^2 + ERR_S |a| bounds the error of s + low
  const __m256d err = _mm256_fmadd_pd(
      _mm256_set1_pd(logc::ERR_Z2), zz,
      _mm256_mul_pd(_mm256_set1_pd(logc::ERR_S), _mm256_andnot_pd(_mm256_set1_pd(-0.0), a)));
  const __m256d down = _mm256_add_pd(s, _mm256_sub_pd(low, err));
  const __m256d up = _mm256_add_pd(s, _mm256_add_pd(low, err));
  err_mask_out = _mm256_cmp_pd(down, up, _CMP_NEQ_UQ);
  return down;
}

}  // namespace

TOV_AVX2 bool log_n_avx2(const double* x, double* y, std::size_t n) noexcept {
  // A long result is streamed (paths.h) from its first 32-byte boundary on, the elements
  // before it given to the scalar function.
  const std::size_t head = stream_start(y, n);
  const bool stream = head < n;
  std::size_t i = stream ? head : 0;
  bool irregular = log_scalar_run(x, y, 0, i);  // some result not finite: only the scalar function's can be
  // Blocks of vectors without calls (so the constants stay in registers), then the
  // scalar form for the lanes left out: special values, subnormals, undecided ones.
  // Their inputs are taken before the whole vector is stored, so x may be y.
  constexpr std::size_t block = 256;
  Pending<block> pending;
  while (i + 4 <= n) {
    const std::size_t end = i + std::min(block, (n - i) & ~std::size_t{3});
    const __m256i min_normal = _mm256_set1_epi64x(0x000fffffffffffff);
    const __m256i inf = _mm256_set1_epi64x(0x7ff0000000000000);
    for (; i < end; i += 4) {
      prefetch_ahead(x + i, 2048);
      const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i));
      const __m256i ok = _mm256_and_si256(_mm256_cmpgt_epi64(u, min_normal), _mm256_cmpgt_epi64(inf, u));
      __m256d undecided;
      const __m256d r = log4(x + i, u, undecided);  // lanes outside the positive normals give garbage
      const int g = _mm256_movemask_pd(_mm256_andnot_pd(undecided, _mm256_castsi256_pd(ok)));
      if (g != 0xf) pending.add(x, i, static_cast<unsigned>(~g & 0xf));
      if (stream) _mm256_stream_pd(y + i, r);
      else _mm256_storeu_pd(y + i, r);
    }
    irregular |= pending.finish(y, stream);
  }
  irregular |= log_scalar_run(x, y, i, n);
  if (stream) _mm_sfence();  // the streamed lines are visible before the function returns
  return irregular;
}

}  // namespace tov::elementary::detail
