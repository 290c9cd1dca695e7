// log over arrays, eight lanes with AVX-512F and FMA: the first stage of the scalar form
// (log.cpp) on the same reduction, with m r - 1 from an FMA (exact) and the
// polynomial and the small products contracted into FMAs (each removes a rounding, so
// the scalar form's error bound holds). Lanes holding a special value or a subnormal,
// and lanes the rounding test leaves undecided, are finished by the scalar form.
#if !defined(__clang__)                                 // a GCC warning only
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // false alarms inside the AVX-512 headers of GCC 12
#endif
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "log_common.h"
#include "log_tables.h"
#include "paths.h"

namespace tov::elementary::detail {

#define TOV_AVX512 __attribute__((target("avx512f,avx2,fma")))

namespace {

// The table entries of eight lanes, each entry {r, R, t_hi, t_lo} loaded whole and the
// 8 x 4 block transposed: eight loads and seven shuffles, where three gathers took
// a third longer over the whole function.
TOV_AVX512 inline void entries8(const double* x, __m512d& r, __m512d& t_hi, __m512d& t_lo) noexcept {
  const auto at = [x](int k) { return &entry_for(std::bit_cast<std::uint64_t>(x[k])).r; };
  const auto pair = [&at](int k) TOV_AVX512 {  // the entries of lanes k and k + 4
    return _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(at(k))), _mm256_loadu_pd(at(k + 4)), 1);
  };
  const __m512d z0 = pair(0), z1 = pair(1), z2 = pair(2), z3 = pair(3);
  // {r0 r1 th0 th1 r4 r5 th4 th5}, {r2 r3 th2 th3 r6 r7 th6 th7}, the same with R and t_lo
  const __m512d a01 = _mm512_unpacklo_pd(z0, z1), a23 = _mm512_unpacklo_pd(z2, z3);
  const __m512d b01 = _mm512_unpackhi_pd(z0, z1), b23 = _mm512_unpackhi_pd(z2, z3);
  const __m512i first = _mm512_set_epi64(13, 12, 5, 4, 9, 8, 1, 0),
                second = _mm512_set_epi64(15, 14, 7, 6, 11, 10, 3, 2);
  r = _mm512_permutex2var_pd(a01, first, a23);
  t_hi = _mm512_permutex2var_pd(a01, second, a23);
  t_lo = _mm512_permutex2var_pd(b01, second, b23);
}

TOV_AVX512 inline __m512d log8(const double* x, __m512i u, __mmask8& err_mask_out) noexcept {
  // x = 2^e m with 0.70703125 <= m < 1.4140625: e from the exponent field of u less the
  // bits of 0.70703125, m from u less e in the exponent field.
  const __m512i tmp = _mm512_sub_epi64(u, _mm512_set1_epi64(static_cast<long long>(logc::LOW_M_BITS)));
  const __m512i e = _mm512_srai_epi64(tmp, 52);
  const __m512d m = _mm512_castsi512_pd(_mm512_sub_epi64(u, _mm512_slli_epi64(e, 52)));
  __m512d r, t_hi, t_lo;
  entries8(x, r, t_hi, t_lo);
  const __m512d magic = _mm512_set1_pd(0x1.8p52);
  const __m512d ed = _mm512_sub_pd(_mm512_castsi512_pd(_mm512_add_epi64(e, _mm512_castpd_si512(magic))), magic);

  // w = m r - 1 is a double (the table's r were chosen so): one FMA gives it exactly,
  // and s + c = a + w exactly.
  const __m512d z = _mm512_fmsub_pd(m, r, _mm512_set1_pd(1.0));
  const __m512d a = _mm512_fmadd_pd(ed, _mm512_set1_pd(logtab::LN2_HI), t_hi);  // exact
  const __m512d s = _mm512_add_pd(a, z);
  const __m512d c = _mm512_sub_pd(z, _mm512_sub_pd(s, a));

  // P = -1/2 + P1 z + ... + P4 z^4 as in the scalar FMA build, then X + zz P,
  // X = e LN2_LO + t_lo: the last product and the sum in one operation
  const __m512d zz = _mm512_mul_pd(z, z);
  const __m512d P = _mm512_fmadd_pd(
      zz,
      _mm512_fmadd_pd(zz, _mm512_set1_pd(logc::P4),
                      _mm512_fmadd_pd(z, _mm512_set1_pd(logc::P3), _mm512_set1_pd(logc::P2))),
      _mm512_fmadd_pd(z, _mm512_set1_pd(logc::P1), _mm512_set1_pd(-0.5)));
  const __m512d X = _mm512_fmadd_pd(ed, _mm512_set1_pd(logtab::LN2_LO), t_lo);
  const __m512d low = _mm512_add_pd(c, _mm512_fmadd_pd(zz, P, X));

  // the rounding test: err = ERR_Z2 z^2 + ERR_S |a| bounds the error of s + low
  const __m512d err = _mm512_fmadd_pd(_mm512_set1_pd(logc::ERR_Z2), zz,
                                      _mm512_mul_pd(_mm512_set1_pd(logc::ERR_S), _mm512_abs_pd(a)));
  const __m512d down = _mm512_add_pd(s, _mm512_sub_pd(low, err));
  const __m512d up = _mm512_add_pd(s, _mm512_add_pd(low, err));
  err_mask_out = _mm512_cmp_pd_mask(down, up, _CMP_NEQ_UQ);
  return down;
}

}  // namespace

TOV_AVX512 bool log_n_avx512(const double* x, double* y, std::size_t n) noexcept {
  // A long result is streamed (paths.h) from its first 32-byte boundary on, the elements
  // before it given to the scalar function.
  const std::size_t head = stream_start(y, n);
  const bool stream = head < n;
  std::size_t i = stream ? head : 0;
  bool irregular = log_scalar_run(x, y, 0, i);  // some result not finite: only the scalar function's can be
  // Blocks of vectors without calls (so the constants stay in registers), then the
  // scalar form for the lanes left out: special values, subnormals, undecided ones.
  // Their inputs are taken before the whole vector is stored, so x may be y.
  constexpr std::size_t block = 512;
  Pending<block> pending;
  while (i + 8 <= n) {
    const std::size_t end = i + std::min(block, (n - i) & ~std::size_t{7});
    const __m512i min_normal = _mm512_set1_epi64(0x000fffffffffffff);
    const __m512i inf = _mm512_set1_epi64(0x7ff0000000000000);
    for (; i < end; i += 8) {
      prefetch_ahead(x + i, 2048);
      const __m512i u = _mm512_loadu_si512(x + i);
      const __mmask8 ok = _mm512_cmpgt_epi64_mask(u, min_normal) & _mm512_cmpgt_epi64_mask(inf, u);
      __mmask8 undecided;
      const __m512d r = log8(x + i, u, undecided);  // lanes outside the positive normals give garbage
      const __mmask8 good = static_cast<__mmask8>(ok & ~undecided);
      if (good != 0xff) pending.add(x, i, static_cast<std::uint8_t>(~good));
      if (stream) {
        _mm256_stream_pd(y + i, _mm512_castpd512_pd256(r));
        _mm256_stream_pd(y + i + 4, _mm512_extractf64x4_pd(r, 1));
      } else {
        _mm512_storeu_pd(y + i, r);
      }
    }
    irregular |= pending.finish(y, stream);
  }
  irregular |= log_scalar_run(x, y, i, n);
  if (stream) _mm_sfence();  // the streamed lines are visible before the function returns
  return irregular;
}

}  // namespace tov::elementary::detail
