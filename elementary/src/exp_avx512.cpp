// exp over whole runs of a real column with AVX512 (chosen at run time; this file is
// compiled for baseline x86-64 and marks its code with the target of the path).
#include <cstddef>

#include "exp_common.h"
#include "paths.h"
#include "tov/elementary.h"

// GCC 12 warns of its own intrinsics' undefined vectors (set on purpose) under -Wall.
#pragma GCC diagnostic push
#if !defined(__clang__)  // a GCC warning only
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
// GCC takes the target for everything up to pop_options; clang marks every function
// defined in the region the same way.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq,avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx2,fma")
#endif
#include "simd_avx512.h"
#include "simd_exp.h"

namespace tov::elementary::detail {

namespace {

// The first stage of exp with its table in registers (no gathers):
//   k = round(x 256/log 2) = 256 E + 16 a + b, r1 = x - k G1 (exact),
//   2^(a/16) = EA e^DA, 2^(b/256) = EB e^DB: EA, EB short enough that T = EA EB is a
//   double, DA, DB multiples of 2^-62 so that r1 + DA + DB is exact,
//   r = r1 + DA + DB - k G2 (|r| < 2^-9.49), p = r + r^2 (1/2 + r/6 + r^2/24 + r^3/120),
//   e^x = 2^E T e^r' with |p - (e^r' - 1)| < 2.1 2^-63.
// T is exact, so the result needs one rounding: up = RN(T + T RN(p + ZIV1_V)) and
// dn = RN(T + T RN(p - ZIV1_V)) bracket the correctly rounded 2^-E e^x, which is
// decided where they are equal (docs/elementary.md derives the bound and the margin).
// The 16-entry tables are read with two-source permutes (the index's low four bits).
struct Exp1Avx512 {
  __m512d a0, a1, b0, b1, da0, da1, db0, db1;
  Exp1Avx512()
      : a0(_mm512_load_pd(expt::EA)), a1(_mm512_load_pd(expt::EA + 8)), b0(_mm512_load_pd(expt::EB)),
        b1(_mm512_load_pd(expt::EB + 8)), da0(_mm512_load_pd(expt::DA)), da1(_mm512_load_pd(expt::DA + 8)),
        db0(_mm512_load_pd(expt::DB)), db1(_mm512_load_pd(expt::DB + 8)) {}

  // T, p and k/256 of each lane.
  void terms(__m512d x, __m512d& t, __m512d& p, __m512d& kq) const {
    using namespace expc;
    using namespace expt;
    // k/256 directly, every constant scaled by a power of 2 (so every product and sum is
    // the same as with k, scaled): the scaling below takes floor(k/256) from kq itself,
    // and sh, now in [2^44, 2^45), still has 2^51 + k in its significand field.
    const __m512d sh = _mm512_fmadd_pd(x, _mm512_set1_pd(INV_G * 0x1p-8), _mm512_set1_pd(SHIFT * 0x1p-8));
    kq = _mm512_sub_pd(sh, _mm512_set1_pd(SHIFT * 0x1p-8));  // k/256
    // The significand field of sh is 2^51 + k: b is in its bits 0-3, a in bits 4-7.
    const __m512i kb = _mm512_castpd_si512(sh);
    const __m512i ka = _mm512_srli_epi64(kb, 4);
    t = _mm512_mul_pd(_mm512_permutex2var_pd(a0, ka, a1), _mm512_permutex2var_pd(b0, kb, b1));  // exact
    const __m512d d = _mm512_add_pd(_mm512_permutex2var_pd(da0, ka, da1), _mm512_permutex2var_pd(db0, kb, db1));
    const __m512d r1 = _mm512_fnmadd_pd(kq, _mm512_set1_pd(G1 * 0x1p8), x);  // exact
    const __m512d r = _mm512_fnmadd_pd(kq, _mm512_set1_pd(G2 * 0x1p8), _mm512_add_pd(r1, d));
    const __m512d z = _mm512_mul_pd(r, r);
    __m512d q = _mm512_fmadd_pd(r, _mm512_set1_pd(Q5), _mm512_set1_pd(Q4));
    q = _mm512_fmadd_pd(r, q, _mm512_set1_pd(Q3));
    q = _mm512_fmadd_pd(r, q, _mm512_set1_pd(0.5));
    p = _mm512_fmadd_pd(z, q, r);
  }

  __m512d operator()(__m512d x, __mmask8& ok) const {
    __m512d t, p, kq;
    terms(x, t, p, kq);
    const __m512d up = _mm512_fmadd_pd(t, _mm512_add_pd(p, _mm512_set1_pd(expc::ZIV1_V)), t);
    const __m512d dn = _mm512_fmadd_pd(t, _mm512_sub_pd(p, _mm512_set1_pd(expc::ZIV1_V)), t);
    // up 2^floor(k/256): exact where the result is normal and finite. The others (NaN,
    // |x| beyond the range this form reduces exactly, and results that overflow or are
    // subnormal) go on; so does a lane whose bracket does not decide.
    const __m512d y = _mm512_scalef_pd(up, kq);
    const __mmask8 not_normal = _mm512_fpclass_pd_mask(y, 0xBF);  // NaN, zero, infinite, subnormal
    ok = static_cast<__mmask8>(_mm512_cmp_pd_mask(up, dn, _CMP_EQ_OQ) & ~not_normal);
    return y;
  }
};

}  // namespace

void exp1_avx512_terms(const double* x, double* t, double* p, double* kq) noexcept {
  __m512d tv, pv, kv;
  Exp1Avx512().terms(_mm512_loadu_pd(x), tv, pv, kv);
  _mm512_storeu_pd(t, tv);
  _mm512_storeu_pd(p, pv);
  _mm512_storeu_pd(kq, kv);
}

bool exp_n_avx512(const double* x, double* y, std::size_t n) noexcept {
  return simd::run2<VAvx512>(x, y, n, Exp1Avx512(), simd::Kernel<simd::exp_kernel<VAvx512>>{}, tov::elementary::exp);
}

}  // namespace tov::elementary::detail

#pragma GCC diagnostic pop
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
