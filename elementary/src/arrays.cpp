// The memory-bound column primitives: negation, absolute value, copy, sum and
// difference. Each lane is one exact IEEE operation (or a sign-bit change), so every
// path gives the same bits; the vector paths only move more data per instruction.
#if !defined(__clang__)                                 // a GCC warning only
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // false alarms inside the AVX-512 headers of GCC 12
#endif
#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "paths.h"

namespace tov::elementary::detail {

// Long sums and differences are streamed (SUM_STREAM_MIN, paths.h): beside the two
// operands, reading each line of the result before writing it is a third stream of
// memory traffic (sums of 10^6 elements took 72 % of memcpy's bandwidth, 100-120 %
// streamed). One-operand results are not: streamed, negation of 10^6 elements took
// 0.20 ns an element instead of 0.16 (its operand and result both stay in the
// last-level cache when written the ordinary way). On the baseline path, two lanes at
// a time with SSE2, from the result's first 16-byte boundary on; the elements the
// streaming loop leaves go through the plain loop.
namespace {
template <class Op>
inline std::size_t binary_stream_sse2(const double* a, const double* b, double* y, std::size_t n, Op op) noexcept {
  const auto addr = reinterpret_cast<std::uintptr_t>(y);
  if (n < SUM_STREAM_MIN || addr % 8 != 0) return 0;
  std::size_t i = 0;
  if (addr % 16 != 0) {
    _mm_storel_pd(y, op(_mm_load_sd(a), _mm_load_sd(b)));
    i = 1;
  }
  for (; i + 2 <= n; i += 2) _mm_stream_pd(y + i, op(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
  _mm_sfence();
  return i;
}

// Operands are asked for this far ahead of the loops: on fresh operands (not in the
// caches) each stream otherwise waits for the hardware's prefetcher to find it, anew
// on every call. Sums of 4,096 elements from memory took 0.52-0.70 ns an element
// without, 0.37 with (memcpy 0.25-0.30). Not for one-operand results of STREAM_FLOOR
// elements and more, where the hardware's prefetcher has long found the stream and the
// requests only cost: negation of 10^6 elements from the last-level cache took 0.26 ns
// an element with them, 0.24 without. (Sums that long are streamed, by other loops.)
constexpr std::size_t AHEAD = 4096;
inline bool ahead_for(std::size_t n) noexcept { return n < STREAM_FLOOR; }

// Eight lanes a step, two at a time (SSE2), one line of each operand asked for.
template <class Op>
inline std::size_t unary_sse2(const double* x, double* y, std::size_t n, Op op) noexcept {
  const bool ahead = ahead_for(n);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (ahead) prefetch_ahead(x + i, AHEAD);
    for (std::size_t k = 0; k < 8; k += 2) _mm_storeu_pd(y + i + k, op(_mm_loadu_pd(x + i + k)));
  }
  return i;
}
template <class Op>
inline std::size_t binary_sse2(const double* a, const double* b, double* y, std::size_t n, Op op) noexcept {
  std::size_t i = binary_stream_sse2(a, b, y, n, op);
  if (i != 0) return i;
  for (; i + 8 <= n; i += 8) {
    prefetch_ahead(a + i, AHEAD);
    prefetch_ahead(b + i, AHEAD);
    for (std::size_t k = 0; k < 8; k += 2)
      _mm_storeu_pd(y + i + k, op(_mm_loadu_pd(a + i + k), _mm_loadu_pd(b + i + k)));
  }
  return i;
}
}  // namespace

void neg_n_scalar(const double* x, double* y, std::size_t n) noexcept {
  const __m128d sign = _mm_set1_pd(-0.0);
  std::size_t i = unary_sse2(x, y, n, [sign](__m128d v) { return _mm_xor_pd(v, sign); });
  for (; i < n; ++i) y[i] = -x[i];
}
void abs_n_scalar(const double* x, double* y, std::size_t n) noexcept {
  const __m128d sign = _mm_set1_pd(-0.0);
  std::size_t i = unary_sse2(x, y, n, [sign](__m128d v) { return _mm_andnot_pd(sign, v); });
  for (; i < n; ++i) y[i] = std::fabs(x[i]);
}
void copy_n_scalar(const double* x, double* y, std::size_t n) noexcept {
  if (x != y && n) std::memcpy(y, x, n * sizeof(double));
}
void add_n_scalar(const double* a, const double* b, double* y, std::size_t n) noexcept {
  std::size_t i = binary_sse2(a, b, y, n, [](__m128d u, __m128d v) { return _mm_add_pd(u, v); });
  for (; i < n; ++i) y[i] = a[i] + b[i];
}
void sub_n_scalar(const double* a, const double* b, double* y, std::size_t n) noexcept {
  std::size_t i = binary_sse2(a, b, y, n, [](__m128d u, __m128d v) { return _mm_sub_pd(u, v); });
  for (; i < n; ++i) y[i] = a[i] - b[i];
}
// ---- AVX2: four lanes, two vectors per step ----
#define TOV_AVX2 __attribute__((target("avx2,fma")))

namespace {
TOV_AVX2 inline __m256i first_lanes(std::size_t k) noexcept {  // lanes 0 .. k-1 set, k <= 4
  return _mm256_cmpgt_epi64(_mm256_set1_epi64x(static_cast<long long>(k)), _mm256_setr_epi64x(0, 1, 2, 3));
}

// before_boundary (paths.h) when y is long enough for it to matter and that boundary
// exists (y a multiple of 8 bytes), else 0: the loops store whole vectors from there on. A vector store across two cache lines costs about twice one inside a line:
// with the result 16 bytes off a 64-byte boundary (as the heap returns it three times in
// four), AVX-512 sums of 4,096 elements took 1.45-1.8 us instead of 0.9-1.0.
template <std::size_t B>
inline std::size_t to_boundary(const double* y, std::size_t n) noexcept {
  if (n < 2 * B / sizeof(double) || reinterpret_cast<std::uintptr_t>(y) % sizeof(double) != 0) return 0;
  return before_boundary<B>(y);
}

template <class Op>
TOV_AVX2 inline void unary_avx2(const double* x, double* y, std::size_t n, Op op) noexcept {
  std::size_t i = to_boundary<32>(y, n);
  if (i != 0) {
    const __m256i mask = first_lanes(i);
    _mm256_maskstore_pd(y, mask, op(_mm256_maskload_pd(x, mask)));
  }
  const bool ahead = ahead_for(n);
  for (; i + 8 <= n; i += 8) {
    if (ahead) prefetch_ahead(x + i, AHEAD);
    const __m256d a = _mm256_loadu_pd(x + i), b = _mm256_loadu_pd(x + i + 4);
    _mm256_storeu_pd(y + i, op(a));
    _mm256_storeu_pd(y + i + 4, op(b));
  }
  for (; i + 4 <= n; i += 4) _mm256_storeu_pd(y + i, op(_mm256_loadu_pd(x + i)));
  if (i < n) {
    const __m256i mask = first_lanes(n - i);
    _mm256_maskstore_pd(y + i, mask, op(_mm256_maskload_pd(x + i, mask)));
  }
}

template <class Op>
TOV_AVX2 inline void binary_avx2(const double* a, const double* b, double* y, std::size_t n, Op op) noexcept {
  // Whole vectors from y's first 32-byte boundary on, streamed for a long result; the
  // elements before it under a mask.
  const auto addr = reinterpret_cast<std::uintptr_t>(y);
  const bool stream = n >= SUM_STREAM_MIN && addr % 8 == 0;
  std::size_t i = stream ? before_boundary<32>(y) : to_boundary<32>(y, n);
  if (i != 0) {
    const __m256i mask = first_lanes(i);
    _mm256_maskstore_pd(y, mask, op(_mm256_maskload_pd(a, mask), _mm256_maskload_pd(b, mask)));
  }
  if (stream) {
    for (; i + 4 <= n; i += 4) _mm256_stream_pd(y + i, op(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
    _mm_sfence();  // the streamed lines are visible before the function returns
  }
  for (; i + 8 <= n; i += 8) {
    prefetch_ahead(a + i, AHEAD);
    prefetch_ahead(b + i, AHEAD);
    const __m256d r0 = op(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i));
    const __m256d r1 = op(_mm256_loadu_pd(a + i + 4), _mm256_loadu_pd(b + i + 4));
    _mm256_storeu_pd(y + i, r0);
    _mm256_storeu_pd(y + i + 4, r1);
  }
  for (; i + 4 <= n; i += 4) _mm256_storeu_pd(y + i, op(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
  if (i < n) {
    const __m256i mask = first_lanes(n - i);
    _mm256_maskstore_pd(y + i, mask, op(_mm256_maskload_pd(a + i, mask), _mm256_maskload_pd(b + i, mask)));
  }
}
}  // namespace

TOV_AVX2 void neg_n_avx2(const double* x, double* y, std::size_t n) noexcept {
  const __m256d sign = _mm256_set1_pd(-0.0);
  unary_avx2(x, y, n, [sign](__m256d v) TOV_AVX2 { return _mm256_xor_pd(v, sign); });
}
TOV_AVX2 void abs_n_avx2(const double* x, double* y, std::size_t n) noexcept {
  const __m256d sign = _mm256_set1_pd(-0.0);
  unary_avx2(x, y, n, [sign](__m256d v) TOV_AVX2 { return _mm256_andnot_pd(sign, v); });
}
TOV_AVX2 void copy_n_avx2(const double* x, double* y, std::size_t n) noexcept {
  if (x == y) return;
  unary_avx2(x, y, n, [](__m256d v) TOV_AVX2 { return v; });
}
TOV_AVX2 void add_n_avx2(const double* a, const double* b, double* y, std::size_t n) noexcept {
  binary_avx2(a, b, y, n, [](__m256d u, __m256d v) TOV_AVX2 { return _mm256_add_pd(u, v); });
}
TOV_AVX2 void sub_n_avx2(const double* a, const double* b, double* y, std::size_t n) noexcept {
  binary_avx2(a, b, y, n, [](__m256d u, __m256d v) TOV_AVX2 { return _mm256_sub_pd(u, v); });
}

// ---- AVX-512: eight lanes, masked tail; long sums and differences go to the AVX2
// loops and their 32-byte streaming stores ----
#define TOV_AVX512 __attribute__((target("avx512f,avx2,fma")))

namespace {
template <class Op>
TOV_AVX512 inline void unary_avx512(const double* x, double* y, std::size_t n, Op op) noexcept {
  std::size_t i = to_boundary<64>(y, n);
  if (i != 0) {
    const auto k = static_cast<__mmask8>((1u << i) - 1);
    _mm512_mask_storeu_pd(y, k, op(_mm512_maskz_loadu_pd(k, x)));
  }
  const bool ahead = ahead_for(n);
  for (; i + 16 <= n; i += 16) {
    if (ahead) {
      prefetch_ahead(x + i, AHEAD);
      prefetch_ahead(x + i + 8, AHEAD);
    }
    const __m512d a = _mm512_loadu_pd(x + i), b = _mm512_loadu_pd(x + i + 8);
    _mm512_storeu_pd(y + i, op(a));
    _mm512_storeu_pd(y + i + 8, op(b));
  }
  for (; i + 8 <= n; i += 8) _mm512_storeu_pd(y + i, op(_mm512_loadu_pd(x + i)));
  if (i < n) {
    const __mmask8 k = static_cast<__mmask8>((1u << (n - i)) - 1);
    _mm512_mask_storeu_pd(y + i, k, op(_mm512_maskz_loadu_pd(k, x + i)));
  }
}

template <class Op>
TOV_AVX512 inline void binary_avx512(const double* a, const double* b, double* y, std::size_t n, Op op) noexcept {
  std::size_t i = to_boundary<64>(y, n);
  if (i != 0) {
    const auto k = static_cast<__mmask8>((1u << i) - 1);
    _mm512_mask_storeu_pd(y, k, op(_mm512_maskz_loadu_pd(k, a), _mm512_maskz_loadu_pd(k, b)));
  }
  for (; i + 16 <= n; i += 16) {
    for (std::size_t k = 0; k < 16; k += 8) {
      prefetch_ahead(a + i + k, AHEAD);
      prefetch_ahead(b + i + k, AHEAD);
    }
    const __m512d r0 = op(_mm512_loadu_pd(a + i), _mm512_loadu_pd(b + i));
    const __m512d r1 = op(_mm512_loadu_pd(a + i + 8), _mm512_loadu_pd(b + i + 8));
    _mm512_storeu_pd(y + i, r0);
    _mm512_storeu_pd(y + i + 8, r1);
  }
  for (; i + 8 <= n; i += 8) _mm512_storeu_pd(y + i, op(_mm512_loadu_pd(a + i), _mm512_loadu_pd(b + i)));
  if (i < n) {
    const __mmask8 k = static_cast<__mmask8>((1u << (n - i)) - 1);
    _mm512_mask_storeu_pd(y + i, k, op(_mm512_maskz_loadu_pd(k, a + i), _mm512_maskz_loadu_pd(k, b + i)));
  }
}
}  // namespace

TOV_AVX512 void neg_n_avx512(const double* x, double* y, std::size_t n) noexcept {
  const __m512i sign = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000u));
  unary_avx512(x, y, n, [sign](__m512d v) TOV_AVX512 {
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(v), sign));
  });
}
TOV_AVX512 void abs_n_avx512(const double* x, double* y, std::size_t n) noexcept {
  const __m512i mag = _mm512_set1_epi64(0x7fffffffffffffff);
  unary_avx512(x, y, n, [mag](__m512d v) TOV_AVX512 {
    return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(v), mag));
  });
}
TOV_AVX512 void copy_n_avx512(const double* x, double* y, std::size_t n) noexcept {
  if (x == y) return;
  unary_avx512(x, y, n, [](__m512d v) TOV_AVX512 { return v; });
}
TOV_AVX512 void add_n_avx512(const double* a, const double* b, double* y, std::size_t n) noexcept {
  if (n >= SUM_STREAM_MIN) return add_n_avx2(a, b, y, n);
  binary_avx512(a, b, y, n, [](__m512d u, __m512d v) TOV_AVX512 { return _mm512_add_pd(u, v); });
}
TOV_AVX512 void sub_n_avx512(const double* a, const double* b, double* y, std::size_t n) noexcept {
  if (n >= SUM_STREAM_MIN) return sub_n_avx2(a, b, y, n);
  binary_avx512(a, b, y, n, [](__m512d u, __m512d v) TOV_AVX512 { return _mm512_sub_pd(u, v); });
}

}  // namespace tov::elementary::detail
