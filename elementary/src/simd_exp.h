// The vector forms of exp, sinh and cosh over a vector type V (simd_avx2.h,
// simd_avx512.h). Each lane performs the operations of the scalar fast path
// (exp_common.h, hyperbolic.cpp) in the same order on the same values; the exact
// product's error term comes from one fused multiply-subtract instead of Dekker's
// splitting, the same number. A lane outside the range the vectors cover, or whose
// rounding test fails, is finished by the scalar function: every lane is correctly
// rounded, so the paths agree bit for bit. Include after the target pragma of the path.
#pragma once

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "exp_common.h"
#include "paths.h"

namespace tov::elementary::detail::simd {

template <class V>
struct ExpV {
  typename V::D hi, lo;
  typename V::I e;  // E as a 64-bit integer per lane
};

template <class V>
inline void two_sum(typename V::D a, typename V::D b, typename V::D& s, typename V::D& t) {
  s = a + b;
  const typename V::D bb = s - a;
  t = (a - (s - bb)) + (b - bb);
}
template <class V>
inline void fast_two_sum(typename V::D a, typename V::D b, typename V::D& s, typename V::D& t) {
  s = a + b;
  t = b - (s - a);
}

// The fast path of exp, lane by lane (|x| <= 746).
template <class V>
inline ExpV<V> exp_core(typename V::D x) {
  using D = typename V::D;
  using I = typename V::I;
  using namespace expc;
  using namespace expt;
  const D t = x * V::set(INV_C);
  const D sh = t + V::set(SHIFT);
  const D kd = sh - V::set(SHIFT);
  const D r1 = x - kd * V::set(C1);
  D rh, rl;
  two_sum<V>(r1, -(kd * V::set(C2)), rh, rl);
  rl = rl - kd * V::set(C3);
  const D q = V::set(0.5) +
              rh * (V::set(Q3) + rh * (V::set(Q4) + rh * (V::set(Q5) + rh * (V::set(Q6) + rh * V::set(Q7)))));
  const D s = rh * rh;
  const D v = s * q;
  const D u = rl + rh * rl;
  const D w = v + u;
  // The significand field of sh is 2^51 + k: j = k mod 128, E = floor(k / 128).
  const I kb = V::and_(V::bits(sh), V::seti((std::int64_t{1} << 52) - 1));
  const I j = V::and_(kb, V::seti(127));
  const D th = V::gather(TH, j), tl = V::gather(TL, j);
  const D a = th * rh;
  const D b = V::fms(th, rh, a);
  D s0, s1;
  fast_two_sum<V>(th, a, s0, s1);
  const D m = th * w + tl * (rh + w);
  const D lo = s1 + (b + (tl + m));
  ExpV<V> res;
  fast_two_sum<V>(s0, lo, res.hi, res.lo);
  res.e = V::sub(V::template srl<7>(kb), V::seti(std::int64_t{1} << 44));
  return res;
}

// The first stage of exp, lane by lane: e^x ~ 2^e (th + lo).
template <class V>
struct Exp1V {
  typename V::D th, lo;
  typename V::I e;
};
template <class V>
inline Exp1V<V> exp1_core(typename V::D x) {
  using D = typename V::D;
  using I = typename V::I;
  using namespace expc;
  using namespace expt;
  const D sh = V::fma(x, V::set(INV_F), V::set(SHIFT));  // round(x 512/log 2) + SHIFT
  const D kd = sh - V::set(SHIFT);
  const D r1 = V::fnma(kd, V::set(F1), x);  // exact
  const D r = V::fnma(kd, V::set(F2), r1);
  const D z = r * r;
  const D q = V::fma(z, V::fma(r, V::set(Q5), V::set(Q4)), V::fma(r, V::set(Q3), V::set(0.5)));
  const D p = V::fma(z, q, r);
  const I kb = V::and_(V::bits(sh), V::seti((std::int64_t{1} << 52) - 1));
  const I j = V::and_(kb, V::seti(511));
  Exp1V<V> res;
  typename V::D fl;
  V::pair(F, j, res.th, fl);
  res.lo = V::fma(res.th, p, fl);
  res.e = V::sub(V::template srl<9>(kb), V::seti(std::int64_t{1} << 42));
  return res;
}

// 2^e for lanes with -1022 <= e <= 1023.
template <class V>
inline typename V::D pow2(typename V::I e) {
  return V::from_bits(V::template sll<52>(V::add(e, V::seti(1023))));
}

// A kernel as a type, so that run2 is compiled for it and inlines it (through a
// function pointer every vector paid a call, with its vectors passed in memory).
template <auto F>
struct Kernel {
  template <class D, class M>
  D operator()(D x, M& ok) const {
    return F(x, ok);
  }
};

// Two stages over a run: stage1(x, ok) on every block; the lanes it leaves undecided
// are gathered (with their x: y may be x) and given to stage2 a vector at a time; what
// that leaves goes to the scalar function; the tail to the scalar function. Returns
// whether some result is not finite (infinite or NaN): the lanes a stage decides have
// |x| <= 707 (a NaN is not) and finite results, so only the values the flush and the
// scalar function write need the test.
template <class V, class Stage1, class Stage2>
inline bool run2_plain(const double* x, double* y, std::size_t n, Stage1 stage1, Stage2 stage2,
                       double (*scalar)(double) noexcept) {
  constexpr int N = V::N;
  constexpr int CAP = 256;
  alignas(64) double px[CAP + N];
  std::size_t pi[CAP + N];
  int np = 0;
  bool not_finite = false;
  const auto put = [&](std::size_t k, double v) {
    y[k] = v;
    not_finite |= !__builtin_isfinite(v);
  };
  auto flush = [&] {
    for (int b = 0; b < np; b += N) {
      alignas(64) double xs[N], ys[N];
      const int m = np - b < N ? np - b : N;
      for (int l = 0; l < N; ++l) xs[l] = l < m ? px[b + l] : 1.0;
      typename V::M ok;
      V::store(ys, stage2(V::load(xs), ok));
      const unsigned good = V::mask_bits(ok);
      for (int l = 0; l < m; ++l) put(pi[b + l], (good >> l & 1) ? ys[l] : scalar(xs[l]));
    }
    np = 0;
  };
  std::size_t i = 0;
  for (; i + N <= n; i += N) {
    // the input 2 KiB ahead, once per 64 bytes whatever i starts at: on fresh inputs
    // the loads otherwise wait on memory (10^6 elements of exp: 3.2 -> 1.3 ms)
    if (N >= 8 || i % 8 < N) prefetch_ahead(x + i, 2048);
    const typename V::D xv = V::load(x + i);
    typename V::M ok;
    V::store(y + i, stage1(xv, ok));
    unsigned bad = ~V::mask_bits(ok) & ((1u << N) - 1);
    if (bad != 0) {
      alignas(64) double xs[N];
      V::store(xs, xv);
      while (bad != 0) {
        const int l = __builtin_ctz(bad);
        px[np] = xs[l];
        pi[np] = i + static_cast<std::size_t>(l);
        ++np;
        bad &= bad - 1;
      }
      if (np >= CAP) flush();
    }
  }
  flush();
  for (; i < n; ++i) put(i, scalar(x[i]));
  return not_finite;
}

// run2_plain over x[0, n), a long result (stream_min) streamed: from the result's first
// V::ALIGN boundary on, chunks of STREAM_CHUNK elements are finished whole in a buffer
// that stays in the first-level cache (both stages and the scalar function) and then
// streamed out. Finishing an undecided lane in place would store into a line already
// streamed to memory, which reads the line back first (streamed sinh of 10^6 elements
// took 4.0-4.5 ms finishing in place, 3.4-3.7 in chunks). The elements before the
// boundary and after the last whole chunk take the plain run.
inline constexpr std::size_t STREAM_CHUNK = 512;
template <class V, class Stage1, class Stage2>
inline bool run2(const double* x, double* y, std::size_t n, Stage1 stage1, Stage2 stage2,
                 double (*scalar)(double) noexcept) {
  if (n < stream_min || reinterpret_cast<std::uintptr_t>(y) % sizeof(double) != 0)
    return run2_plain<V>(x, y, n, stage1, stage2, scalar);
  const std::size_t head = before_boundary<V::ALIGN>(y);
  static_assert(STREAM_FLOOR >= 4);  // so that head < n
  bool not_finite = run2_plain<V>(x, y, head, stage1, stage2, scalar);
  alignas(64) double buf[STREAM_CHUNK];
  std::size_t i = head;
  for (; i + STREAM_CHUNK <= n; i += STREAM_CHUNK) {
    not_finite |= run2_plain<V>(x + i, buf, STREAM_CHUNK, stage1, stage2, scalar);
    for (std::size_t j = 0; j < STREAM_CHUNK; j += V::N) V::stream(y + i + j, V::load(buf + j));
  }
  _mm_sfence();  // the streamed lines are visible before the function returns
  return run2_plain<V>(x + i, y + i, n - i, stage1, stage2, scalar) || not_finite;
}

template <class V>
inline typename V::D exp1_kernel(typename V::D x, typename V::M& ok) {
  using D = typename V::D;
  // |x| <= 707 keeps 2^E (th + lo) normal and finite; tiny x need no exclusion here.
  ok = V::le(V::abs(x), V::set(707.0));
  const Exp1V<V> z = exp1_core<V>(x);
  const D up = z.th + (z.lo + V::set(expc::ZIV1));
  const D dn = z.th + (z.lo - V::set(expc::ZIV1));
  ok = V::and_m(ok, V::eq(up, dn));
  // up 2^E by adding E to the exponent field: both up and the result are normal.
  return V::from_bits(V::add(V::bits(up), V::template sll<52>(z.e)));
}

// The common end of both stages of sinh and cosh: below SINH_POLY sinh takes the odd
// series instead (where e^a - e^-a cancels), then the rounding test with the stage's error
// bound err, the scaling by 2^(e-1) and the sign of x.
template <class V, bool is_sinh>
inline typename V::D hyp_finish(typename V::D x, typename V::D a, typename V::D h, typename V::D l, typename V::D err,
                                typename V::D scale, typename V::M& ok) {
  using D = typename V::D;
  using namespace expc;
  if constexpr (is_sinh) {
    const D z = a * a;
    const D t = z * (V::set(S3) + z * (V::set(S5) + z * V::set(S7)));
    const D u = a * t;
    D hp, lp;
    fast_two_sum<V>(a, u, hp, lp);
    const typename V::M poly = V::lt(a, V::set(SINH_POLY));
    h = V::blend(poly, h, hp);
    l = V::blend(poly, l, lp);
    err = V::blend(poly, err, a * V::set(ZIV_SINH_POLY));
    scale = V::blend(poly, scale, V::set(1.0));
  }
  const D up = h + (l + err);
  const D dn = h + (l - err);
  ok = V::and_m(ok, V::eq(up, dn));
  const D y = up * scale;
  if constexpr (is_sinh) return V::xor_(y, V::sign(x));
  return y;
}

template <class V, bool is_sinh>
inline typename V::D hyp1_kernel(typename V::D x, typename V::M& ok) {
  using D = typename V::D;
  using namespace expc;
  const D a = V::abs(x);
  ok = V::and_m(V::le(a, V::set(707.0)), V::le(V::set(0x1p-26), a));
  // One reduction for e^a and e^-a (k, r -> -k, -r exactly); the polynomials share
  // their even and odd parts: pa ~ e^r - 1, nb ~ 1 - e^-r. The table's high parts are
  // summed exactly, the rest in one chain into l (the scalar first stage, hyperbolic.cpp).
  using namespace expt;
  using I = typename V::I;
  const D sh = V::fma(a, V::set(INV_F), V::set(SHIFT));
  const D kd = sh - V::set(SHIFT);
  const D r1 = V::fnma(kd, V::set(F1), a);  // exact
  const D r = V::fnma(kd, V::set(F2), r1);
  const D z = r * r;
  const D qe = V::fma(z, V::set(Q4), V::set(0.5)), qo = V::fma(z, V::set(Q5), V::set(Q3));
  const D pa = V::fma(z, V::fma(r, qo, qe), r), nb = V::fnma(z, V::fnma(r, qo, qe), r);
  const I ka = V::and_(V::bits(sh), V::seti((std::int64_t{1} << 52) - 1));  // 2^51 + k
  const I kb = V::sub(V::seti(std::int64_t{1} << 52), ka);                  // 2^51 - k
  D tha, fla, thb, flb;
  V::pair(F, V::and_(ka, V::seti(511)), tha, fla);
  V::pair(F, V::and_(kb, V::seti(511)), thb, flb);
  const I ea = V::sub(V::template srl<9>(ka), V::seti(std::int64_t{1} << 42));
  const I eb = V::sub(V::template srl<9>(kb), V::seti(std::int64_t{1} << 42));
  // e^-a in the units of e^a: f = 2^(eb - ea), dropped where it is below the error bound.
  D f = V::from_bits(V::template sll<52>(V::add(V::sub(eb, ea), V::seti(1023))));
  f = V::keep(V::lt(a, V::set(HYP_ONE_SIDED)), f);
  const D bh = thb * f;  // exact
  D h, t, c, s;
  if constexpr (is_sinh) {
    fast_two_sum<V>(tha, -bh, h, t);
    c = V::fnma(flb, f, fla) + t;
    s = V::fma(bh, nb, c);
  } else {
    fast_two_sum<V>(tha, bh, h, t);
    c = V::fma(flb, f, fla) + t;
    s = V::fnma(bh, nb, c);
  }
  const D l = V::fma(tha, pa, s);
  const D err = V::fma(f, V::set(HYP1_ERR1), V::set(HYP1_ERR0));
  return hyp_finish<V, is_sinh>(x, a, h, l, err, pow2<V>(V::sub(ea, V::seti(1))), ok);
}

template <class V>
inline typename V::D exp_kernel(typename V::D x, typename V::M& ok) {
  using D = typename V::D;
  const D ax = V::abs(x);
  // 2^-54 <= |x| <= 707 keeps 2^E (hi + lo) normal and finite.
  ok = V::and_m(V::le(ax, V::set(707.0)), V::le(V::set(0x1p-54), ax));
  const ExpV<V> z = exp_core<V>(x);
  const D up = z.hi + (z.lo + V::set(expc::ZIV));
  const D dn = z.hi + (z.lo - V::set(expc::ZIV));
  ok = V::and_m(ok, V::eq(up, dn));
  return up * pow2<V>(z.e);
}

// sinh (is_sinh) or cosh, lanes with 2^-26 <= |x| <= 707.
template <class V, bool is_sinh>
inline typename V::D hyp_kernel(typename V::D x, typename V::M& ok) {
  using D = typename V::D;
  using namespace expc;
  const D a = V::abs(x);
  ok = V::and_m(V::le(a, V::set(707.0)), V::le(V::set(0x1p-26), a));
  const ExpV<V> A = exp_core<V>(a);
  const ExpV<V> B = exp_core<V>(-a);
  // e^-a scaled to the units of e^a; dropped where it is below the error bound.
  D f = V::from_bits(V::template sll<52>(V::add(V::sub(B.e, A.e), V::seti(1023))));
  f = V::keep(V::lt(a, V::set(HYP_ONE_SIDED)), f);
  const D bh = B.hi * f, bl = B.lo * f;
  D sh, sl, h, l;
  if constexpr (is_sinh) {
    two_sum<V>(A.hi, -bh, sh, sl);
    fast_two_sum<V>(sh, sl + (A.lo + (-bl)), h, l);
  } else {
    two_sum<V>(A.hi, bh, sh, sl);
    fast_two_sum<V>(sh, sl + (A.lo + bl), h, l);
  }
  const D err = V::set(ZIV) * (V::set(1.0) + f);
  return hyp_finish<V, is_sinh>(x, a, h, l, err, pow2<V>(V::sub(A.e, V::seti(1))), ok);
}

}  // namespace tov::elementary::detail::simd
