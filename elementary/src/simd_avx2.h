// The four-lane vector type of the AVX2 paths. Include after
// `#pragma GCC target("avx2,fma")`, in the translation units of those paths only.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace tov::elementary::detail {
namespace {

struct VAvx2 {
  static constexpr int N = 4;
  using D = __m256d;
  using I = __m256i;
  using M = __m256d;  // all-ones lanes where true
  static D load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, D v) { _mm256_storeu_pd(p, v); }
  static constexpr std::size_t ALIGN = 32;                        // of p in stream
  static void stream(double* p, D v) { _mm256_stream_pd(p, v); }  // without reading the line
  static D set(double v) { return _mm256_set1_pd(v); }
  static I seti(std::int64_t v) { return _mm256_set1_epi64x(v); }
  static D fms(D a, D b, D c) { return _mm256_fmsub_pd(a, b, c); }    // a b - c, one rounding
  static D fma(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }    // a b + c, one rounding
  static D fnma(D a, D b, D c) { return _mm256_fnmadd_pd(a, b, c); }  // c - a b, one rounding
  static D abs(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  static D sign(D a) { return _mm256_and_pd(_mm256_set1_pd(-0.0), a); }
  static D xor_(D a, D b) { return _mm256_xor_pd(a, b); }
  static I bits(D a) { return _mm256_castpd_si256(a); }
  static D from_bits(I a) { return _mm256_castsi256_pd(a); }
  static I and_(I a, I b) { return _mm256_and_si256(a, b); }
  static I add(I a, I b) { return _mm256_add_epi64(a, b); }
  static I sub(I a, I b) { return _mm256_sub_epi64(a, b); }
  template <int S>
  static I srl(I a) {
    return _mm256_srli_epi64(a, S);
  }
  template <int S>
  static I sll(I a) {
    return _mm256_slli_epi64(a, S);
  }
  static D gather(const double* t, I j) { return _mm256_i64gather_pd(t, j, 8); }
  // hi = t[2 j], lo = t[2 j + 1] lane by lane: each lane's pair loaded whole, those of
  // lanes 0 and 2 in one vector, 1 and 3 in another, and the two interleaved (two
  // gathers took longer).
  static void pair(const double* t, I j, D& hi, D& lo) {
    // The offsets taken from the register: stored and loaded back, they wait for the
    // store to reach the loads, longer than the extractions take.
    const __m256i j2 = _mm256_slli_epi64(j, 1);
    const __m128i q0 = _mm256_castsi256_si128(j2), q1 = _mm256_extracti128_si256(j2, 1);
    const std::int64_t w[4] = {_mm_cvtsi128_si64(q0), _mm_extract_epi64(q0, 1), _mm_cvtsi128_si64(q1),
                               _mm_extract_epi64(q1, 1)};
    const D a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(t + w[0])), _mm_loadu_pd(t + w[2]), 1);
    const D b = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(t + w[1])), _mm_loadu_pd(t + w[3]), 1);
    hi = _mm256_unpacklo_pd(a, b);
    lo = _mm256_unpackhi_pd(a, b);
  }
  static M le(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
  static M lt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static M eq(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  static M and_m(M a, M b) { return _mm256_and_pd(a, b); }
  static unsigned mask_bits(M m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
  static D keep(M m, D v) { return _mm256_and_pd(m, v); }  // v where m, else +0
  static D blend(M m, D if_false, D if_true) { return _mm256_blendv_pd(if_false, if_true, m); }
};

}  // namespace
}  // namespace tov::elementary::detail
