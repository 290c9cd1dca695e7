// The two-lane vector type of the baseline path: SSE2 is part of every x86-64 CPU.
// Without fused multiply-adds, fma and fnma round the product and the sum separately,
// which are exactly the operations of the scalar first stage; the exact error of a
// product comes from Dekker's splitting, as in the scalar second stage. Without
// gathers, tables are read lane by lane.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace tov::elementary::detail {
namespace {

struct VSse2 {
  static constexpr int N = 2;
  using D = __m128d;
  using I = __m128i;
  using M = __m128d;
  static D load(const double* p) { return _mm_loadu_pd(p); }
  static void store(double* p, D v) { _mm_storeu_pd(p, v); }
  static constexpr std::size_t ALIGN = 16;                     // of p in stream
  static void stream(double* p, D v) { _mm_stream_pd(p, v); }  // without reading the line
  static D set(double v) { return _mm_set1_pd(v); }
  static I seti(std::int64_t v) { return _mm_set1_epi64x(v); }
  static D fma(D a, D b, D c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }   // RN(RN(a b) + c)
  static D fnma(D a, D b, D c) { return _mm_sub_pd(c, _mm_mul_pd(a, b)); }  // RN(c - RN(a b))
  // a b - c exactly, for c = RN(a b) (the error of the product, which is a double):
  // Dekker's product, the same number a fused multiply-subtract gives.
  static D fms(D a, D b, D c) {
    const D split = _mm_set1_pd(0x1.0000002p27);
    D t = _mm_mul_pd(split, a);
    const D ah = _mm_sub_pd(t, _mm_sub_pd(t, a)), al = _mm_sub_pd(a, ah);
    t = _mm_mul_pd(split, b);
    const D bh = _mm_sub_pd(t, _mm_sub_pd(t, b)), bl = _mm_sub_pd(b, bh);
    const D e = _mm_add_pd(_mm_add_pd(_mm_sub_pd(_mm_mul_pd(ah, bh), c), _mm_mul_pd(ah, bl)), _mm_mul_pd(al, bh));
    return _mm_add_pd(e, _mm_mul_pd(al, bl));
  }
  static D abs(D a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  static D sign(D a) { return _mm_and_pd(_mm_set1_pd(-0.0), a); }
  static D xor_(D a, D b) { return _mm_xor_pd(a, b); }
  static I bits(D a) { return _mm_castpd_si128(a); }
  static D from_bits(I a) { return _mm_castsi128_pd(a); }
  static I and_(I a, I b) { return _mm_and_si128(a, b); }
  static I add(I a, I b) { return _mm_add_epi64(a, b); }
  static I sub(I a, I b) { return _mm_sub_epi64(a, b); }
  template <int S>
  static I srl(I a) {
    return _mm_srli_epi64(a, S);
  }
  template <int S>
  static I sll(I a) {
    return _mm_slli_epi64(a, S);
  }
  static D gather(const double* t, I j) {
    const auto j0 = _mm_cvtsi128_si64(j), j1 = _mm_cvtsi128_si64(_mm_unpackhi_epi64(j, j));
    return _mm_set_pd(t[j1], t[j0]);
  }
  // hi = t[2 j], lo = t[2 j + 1] lane by lane: one 16-byte load per lane.
  static void pair(const double* t, I j, D& hi, D& lo) {
    const auto j0 = _mm_cvtsi128_si64(j), j1 = _mm_cvtsi128_si64(_mm_unpackhi_epi64(j, j));
    const D p0 = _mm_loadu_pd(t + 2 * j0), p1 = _mm_loadu_pd(t + 2 * j1);
    hi = _mm_unpacklo_pd(p0, p1);
    lo = _mm_unpackhi_pd(p0, p1);
  }
  static M le(D a, D b) { return _mm_cmple_pd(a, b); }
  static M lt(D a, D b) { return _mm_cmplt_pd(a, b); }
  static M eq(D a, D b) { return _mm_cmpeq_pd(a, b); }
  static M and_m(M a, M b) { return _mm_and_pd(a, b); }
  static unsigned mask_bits(M m) { return static_cast<unsigned>(_mm_movemask_pd(m)); }
  static D keep(M m, D v) { return _mm_and_pd(m, v); }  // v where m, else +0
  static D blend(M m, D if_false, D if_true) { return _mm_or_pd(_mm_and_pd(m, if_true), _mm_andnot_pd(m, if_false)); }
};

}  // namespace
}  // namespace tov::elementary::detail
