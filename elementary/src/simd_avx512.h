// The eight-lane vector type of the AVX-512 paths. Include after
// `#pragma GCC target("avx512f,avx2,fma")`, in the translation units of those paths only.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace tov::elementary::detail {
namespace {

struct VAvx512 {
  static constexpr int N = 8;
  using D = __m512d;
  using I = __m512i;
  using M = __mmask8;
  static D load(const double* p) { return _mm512_loadu_pd(p); }
  static void store(double* p, D v) { _mm512_storeu_pd(p, v); }
  // Without reading the lines; as two 32-byte halves (see stream_min), p 32-byte aligned.
  static constexpr std::size_t ALIGN = 32;
  static void stream(double* p, D v) {
    _mm256_stream_pd(p, _mm512_castpd512_pd256(v));
    _mm256_stream_pd(p + 4, _mm512_extractf64x4_pd(v, 1));
  }
  static D set(double v) { return _mm512_set1_pd(v); }
  static I seti(std::int64_t v) { return _mm512_set1_epi64(v); }
  static D fms(D a, D b, D c) { return _mm512_fmsub_pd(a, b, c); }
  static D fma(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }    // a b + c, one rounding
  static D fnma(D a, D b, D c) { return _mm512_fnmadd_pd(a, b, c); }  // c - a b, one rounding
  static D abs(D a) { return _mm512_abs_pd(a); }
  // Bitwise operations on the integer forms: AVX-512F alone has no and/xor of doubles.
  static D sign(D a) {
    return _mm512_castsi512_pd(_mm512_and_si512(_mm512_set1_epi64(INT64_MIN), _mm512_castpd_si512(a)));
  }
  static D xor_(D a, D b) {
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
  }
  static I bits(D a) { return _mm512_castpd_si512(a); }
  static D from_bits(I a) { return _mm512_castsi512_pd(a); }
  static I and_(I a, I b) { return _mm512_and_si512(a, b); }
  static I add(I a, I b) { return _mm512_add_epi64(a, b); }
  static I sub(I a, I b) { return _mm512_sub_epi64(a, b); }
  template <int S>
  static I srl(I a) {
    return _mm512_srli_epi64(a, S);
  }
  template <int S>
  static I sll(I a) {
    return _mm512_slli_epi64(a, S);
  }
  static D gather(const double* t, I j) { return _mm512_i64gather_pd(j, t, 8); }
  // hi = t[2 j], lo = t[2 j + 1] lane by lane: each lane's pair loaded whole, four to a
  // vector, and the two vectors unzipped (two gathers took longer).
  static void pair(const double* t, I j, D& hi, D& lo) {
    // The offsets taken from the register: stored and loaded back, they wait for the
    // store to reach the loads, longer than the extractions take (exp 0.83 -> 0.58 ns).
    const __m512i j2 = _mm512_slli_epi64(j, 1);
    const __m256i lo4 = _mm512_castsi512_si256(j2), hi4 = _mm512_extracti64x4_epi64(j2, 1);
    const __m128i q0 = _mm256_castsi256_si128(lo4), q1 = _mm256_extracti128_si256(lo4, 1);
    const __m128i q2 = _mm256_castsi256_si128(hi4), q3 = _mm256_extracti128_si256(hi4, 1);
    const std::int64_t w[8] = {_mm_cvtsi128_si64(q0),    _mm_extract_epi64(q0, 1), _mm_cvtsi128_si64(q1),
                               _mm_extract_epi64(q1, 1), _mm_cvtsi128_si64(q2),    _mm_extract_epi64(q2, 1),
                               _mm_cvtsi128_si64(q3),    _mm_extract_epi64(q3, 1)};
    const auto quad = [t, &w](int k) {  // the pairs of lanes k to k + 3
      const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(t + w[k])), _mm_loadu_pd(t + w[k + 1]),
                                             1);
      const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(t + w[k + 2])),
                                             _mm_loadu_pd(t + w[k + 3]), 1);
      return _mm512_insertf64x4(_mm512_castpd256_pd512(a), b, 1);
    };
    const D a = quad(0), b = quad(4);
    hi = _mm512_permutex2var_pd(a, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), b);
    lo = _mm512_permutex2var_pd(a, _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1), b);
  }
  static M le(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
  static M lt(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  static M eq(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
  static M and_m(M a, M b) { return static_cast<M>(a & b); }
  static unsigned mask_bits(M m) { return m; }
  static D keep(M m, D v) { return _mm512_maskz_mov_pd(m, v); }  // v where m, else +0
  static D blend(M m, D if_false, D if_true) { return _mm512_mask_blend_pd(m, if_false, if_true); }
};

}  // namespace
}  // namespace tov::elementary::detail
