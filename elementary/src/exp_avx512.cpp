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
#pragma clang attribute push(__attribute__((target("avx512f,avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx2,fma")
#endif
#include "simd_avx512.h"
#include "simd_exp.h"

namespace tov::elementary::detail {

namespace {

// The first stage of exp with its table in registers (no gathers):
//   k = round(x 256/log 2) = 256 E + 16 a + b, r = x - k G1 - k G2 (|r| < 2^-9.52),
//   p = r + r^2 (1/2 + r/6 + r^2/24 + r^3/120) ~ e^r - 1,
//   2^(k mod 256 / 256) = (AH + AL)(BH + BL) = P + L (P = RN(AH BH), |L| < 2^-51),
//   e^x ~ 2^E (P + lo), lo = P p + (L + L p), |error| < 1.54 2^-61 in units of 2^E;
// |lo| < 2^-8.5, so lo +- ZIV1_V rounds by up to 2^-62 and ZIV1_V = 2.125 2^-61 covers
// both (docs/elementary.md derives the bound).
// The 16-entry tables are read with two-source permutes (the index's low four bits).
struct Exp1Avx512 {
  __m512d ah0, ah1, al0, al1, bh0, bh1, bl0, bl1;
  Exp1Avx512()
      : ah0(_mm512_load_pd(expt::PAH)), ah1(_mm512_load_pd(expt::PAH + 8)), al0(_mm512_load_pd(expt::PAL)),
        al1(_mm512_load_pd(expt::PAL + 8)), bh0(_mm512_load_pd(expt::PBH)), bh1(_mm512_load_pd(expt::PBH + 8)),
        bl0(_mm512_load_pd(expt::PBL)), bl1(_mm512_load_pd(expt::PBL + 8)) {}

  __m512d operator()(__m512d x, __mmask8& ok) const {
    using namespace expc;
    using namespace expt;
    // |x| <= 707 keeps the result normal and finite; NaN fails every comparison.
    ok = _mm512_cmp_pd_mask(_mm512_abs_pd(x), _mm512_set1_pd(707.0), _CMP_LE_OQ);
    // k/256 directly, every constant scaled by a power of 2 (so every product and sum is
    // the same as with k, scaled): the scaling below takes floor(k/256) from kq itself,
    // and sh, now in [2^44, 2^45), still has 2^51 + k in its significand field.
    const __m512d sh = _mm512_fmadd_pd(x, _mm512_set1_pd(INV_G * 0x1p-8), _mm512_set1_pd(SHIFT * 0x1p-8));
    const __m512d kq = _mm512_sub_pd(sh, _mm512_set1_pd(SHIFT * 0x1p-8));    // k/256
    const __m512d r1 = _mm512_fnmadd_pd(kq, _mm512_set1_pd(G1 * 0x1p8), x);  // exact
    const __m512d r = _mm512_fnmadd_pd(kq, _mm512_set1_pd(G2 * 0x1p8), r1);
    const __m512d z = _mm512_mul_pd(r, r);
    __m512d q = _mm512_fmadd_pd(r, _mm512_set1_pd(Q5), _mm512_set1_pd(Q4));
    q = _mm512_fmadd_pd(r, q, _mm512_set1_pd(Q3));
    q = _mm512_fmadd_pd(r, q, _mm512_set1_pd(0.5));
    const __m512d p = _mm512_fmadd_pd(z, q, r);
    // The significand field of sh is 2^51 + k: b is in its bits 0-3, a in bits 4-7.
    const __m512i kb = _mm512_castpd_si512(sh);
    const __m512i ka = _mm512_srli_epi64(kb, 4);
    const __m512d ah = _mm512_permutex2var_pd(ah0, ka, ah1), al = _mm512_permutex2var_pd(al0, ka, al1);
    const __m512d bh = _mm512_permutex2var_pd(bh0, kb, bh1), bl = _mm512_permutex2var_pd(bl0, kb, bl1);
    const __m512d ph = _mm512_mul_pd(ah, bh);
    const __m512d pe = _mm512_fmsub_pd(ah, bh, ph);  // exact
    const __m512d pl = _mm512_fmadd_pd(ah, bl, _mm512_fmadd_pd(al, bh, pe));
    const __m512d lo = _mm512_fmadd_pd(ph, p, _mm512_fmadd_pd(pl, p, pl));
    const __m512d up = _mm512_add_pd(ph, _mm512_add_pd(lo, _mm512_set1_pd(ZIV1_V)));
    const __m512d dn = _mm512_add_pd(ph, _mm512_sub_pd(lo, _mm512_set1_pd(ZIV1_V)));
    ok = static_cast<__mmask8>(ok & _mm512_cmp_pd_mask(up, dn, _CMP_EQ_OQ));
    // up 2^floor(k/256): exact, the result is normal.
    return _mm512_scalef_pd(up, kq);
  }
};

}  // namespace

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
