// Shared by exp and the hyperbolic functions, scalar and vector forms: the
// double-double helpers, the two fast stages of exp and the entry points of the
// accurate path.
//
// The first stage, in plain double arithmetic (the vector forms fuse some of its
// products and sums, which only removes roundings from the bound):
//   k = round(x 512/log 2) = 512 E + j, r = x - k F1 - k F2 (|r| < 2^-10.52, error
//   below 2^-64 after one or two roundings),
//   p = r + r^2 ((1/2 + r/6) + r^2 (1/24 + r/120)) ~ e^r - 1,
//   2^(j/512) = FH + FL (the pair F[2j], F[2j+1]),
//   e^x ~ 2^E (FH + lo), lo = FH p + FL, |error| < 1.18 2^-61 in units of 2^E.
// FH + lo is accepted when FH + (lo - ZIV1) and FH + (lo + ZIV1) round alike
// (about 99.4 % of inputs); the others go to the second stage.
//
// The second stage (every form performs the same operations on the same values, so the
// forms agree even before the rounding):
//   k = round(x 128/log 2), x = k log(2)/128 + r with r = rh + rl to about 2^-110,
//   |r| <= 0.002708; k = 128 E + j, 0 <= j < 128,
//   e^x = 2^E 2^(j/128) e^r, 2^(j/128) = TH[j] + TL[j],
//   e^r ~ 1 + rh + rl (1 + rh) + rh^2 (1/2 + rh/6 + ... + rh^5/5040),
//   the product with TH + TL in double-double: e^x ~ 2^E (zh + zl) with
//   |2^-E e^x - (zh + zl)| < 2^-67.40 (docs/elementary.md derives the bound).
// The result is accepted when zh + (zl - 2^-67) and zh + (zl + 2^-67) round alike.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "exp_tables.h"
#include "mul_add.h"

namespace tov::elementary::detail {

namespace expc {
inline constexpr double SHIFT = 0x1.8p52;            // adding it rounds to an integer
inline constexpr double Q3 = 0x1.5555555555555p-3;   // 1/6
inline constexpr double Q4 = 0x1.5555555555555p-5;   // 1/24
inline constexpr double Q5 = 0x1.1111111111111p-7;   // 1/120
inline constexpr double Q6 = 0x1.6c16c16c16c17p-10;  // 1/720
inline constexpr double Q7 = 0x1.a01a01a01a01ap-13;  // 1/5040
inline constexpr double ZIV = 0x1p-67;               // error bound of the second stage, units of 2^E
inline constexpr double ZIV1 = 0x1.ap-61;            // error bound of the first stage, units of 2^E
inline constexpr double ZIV1_V = 0x1.9p-62;          // AVX-512 first stage of exp: relative to 2^E T
inline constexpr double SPLIT = 0x1.0000002p27;      // 2^27 + 1, Dekker's splitting constant
// Odd series of sinh for |x| < SINH_POLY: x + x z (S3 + z (S5 + z S7)), z = x^2.
inline constexpr double S3 = 0x1.5555555555555p-3;   // 1/6
inline constexpr double S5 = 0x1.1111111111111p-7;   // 1/120
inline constexpr double S7 = 0x1.a01a01a01a01ap-13;  // 1/5040
inline constexpr double SINH_POLY = 0x1.6p-9;        // below log(2)/256: k = 0 there
inline constexpr double ZIV_SINH_POLY = 0x1p-69;     // relative bound of that series
inline constexpr double HYP_ONE_SIDED = 37.5;        // above it e^-|x| is below 2^-108 e^|x|
// The first stage of sinh and cosh: the bound HYP1_ERR0 + f HYP1_ERR1 (units of 2^e),
// f = e^-|x| / e^|x| scaled to a power of 2 <= 1 (docs/elementary.md derives it).
inline constexpr double HYP1_ERR0 = 0x1.cp-61;  // 1.75 2^-61
inline constexpr double HYP1_ERR1 = 0x1.1p-60;  // 2.125 2^-61
inline constexpr double HYP_OVERFLOW = 710.48;  // sinh, cosh overflow from here on
}  // namespace expc

// a + b = s + t exactly, for any a, b.
inline void two_sum(double a, double b, double& s, double& t) noexcept {
  s = a + b;
  const double bb = s - a;
  t = (a - (s - bb)) + (b - bb);
}
// a + b = s + t exactly when a == 0 or |a| >= |b|.
inline void fast_two_sum(double a, double b, double& s, double& t) noexcept {
  s = a + b;
  t = b - (s - a);
}
// a b = p + e exactly (Dekker's product: no fused multiply-add on the baseline).
inline void two_prod(double a, double b, double& p, double& e) noexcept {
  p = a * b;
  double c = expc::SPLIT * a;
  const double ah = c - (c - a), al = a - ah;
  c = expc::SPLIT * b;
  const double bh = c - (c - b), bl = b - bh;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// 2^e for -1074 <= e <= 1023.
inline double pow2(int e) noexcept {
  if (e >= -1022) return std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52);
  return std::bit_cast<double>(std::uint64_t{1} << (e + 1074));
}

struct Exp1 {
  double th, lo;  // e^x ~ 2^e (th + lo), |lo| < 2^-7.5
  int e;
};

// The integer k of sh = t + SHIFT rounded, |t| < 2^51: sh lies in [2^52, 2^53), where
// the significand field is 2^51 + k (one move from the register instead of a
// conversion of sh - SHIFT).
inline std::int64_t shifted_integer(double sh) noexcept {
  return static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(sh) - std::bit_cast<std::uint64_t>(expc::SHIFT));
}

// The first stage of exp, 2^-54 <= |x| <= 746. With Fma, the products and sums the
// vector forms fuse are fused here too (only fewer roundings: the bound holds).
template <bool Fma = false>
[[gnu::always_inline]] inline Exp1 exp1_core(double x) noexcept {
  using namespace expc;
  using namespace expt;
  const double sh = mul_add<Fma>(x, INV_F, SHIFT);  // round(x 512/log 2) + SHIFT
  const double kd = sh - SHIFT;
  const std::int64_t k = shifted_integer(sh);
  const double r1 = mul_add<Fma>(-kd, F1, x);  // exact
  const double r = mul_add<Fma>(-kd, F2, r1);
  const double z = r * r;
  // q by Estrin's scheme: two short chains side by side (one call 10.2 -> 9.9 cycles
  // in the baseline build)
  const double q = mul_add<Fma>(z, mul_add<Fma>(r, Q5, Q4), mul_add<Fma>(r, Q3, 0.5));
  const double p = mul_add<Fma>(z, q, r);
  const auto j = static_cast<std::size_t>(static_cast<std::uint64_t>(k) & 511u);
  Exp1 res;
  res.th = F[2 * j];
  res.lo = mul_add<Fma>(res.th, p, F[2 * j + 1]);
  res.e = static_cast<int>(k >> 9);
  return res;
}

struct ExpDD {
  double hi, lo;  // e^x ~ 2^e (hi + lo), 0.997 < hi < 2.006, |lo| <= ulp(hi)/2
  int e;
};

// The fast path of exp for 2^-54 <= |x| <= 746 (any finite |x| below 2^18 log(2)/128
// keeps every step exact where the bound needs it).
inline ExpDD exp_fast_core(double x) noexcept {
  using namespace expc;
  using namespace expt;
  const double t = x * INV_C;
  const double kd = (t + SHIFT) - SHIFT;
  const auto k = static_cast<std::int64_t>(kd);
  const double r1 = x - kd * C1;  // exact: both multiples of 2^-61 when k != 0
  double rh, rl;
  two_sum(r1, -(kd * C2), rh, rl);
  rl = rl - kd * C3;
  const double q = 0.5 + rh * (Q3 + rh * (Q4 + rh * (Q5 + rh * (Q6 + rh * Q7))));
  const double s = rh * rh;
  const double v = s * q;
  const double u = rl + rh * rl;
  const double w = v + u;
  const auto j = static_cast<unsigned>(static_cast<std::uint64_t>(k) & 127u);
  const double th = TH[j], tl = TL[j];
  double a, b;
  two_prod(th, rh, a, b);
  double s0, s1;
  fast_two_sum(th, a, s0, s1);
  const double m = th * w + tl * (rh + w);
  const double lo = s1 + (b + (tl + m));
  ExpDD res;
  fast_two_sum(s0, lo, res.hi, res.lo);
  res.e = static_cast<int>(k >> 7);
  return res;
}

// The accurate path: e^x as 2^e N / 2^192 with N of 256 bits (0.997 2^192 < N < 2.01 2^192),
// relative error below 2^-185, for 2^-54 <= |x| <= 746.
struct ExpFix {
  std::uint64_t n[4];  // least significant limb first
  int e;
};
ExpFix exp_accurate_core(double x) noexcept;
// N 2^scale (N of `limbs` 64-bit limbs, least significant first), rounded to nearest
// binary64 with subnormals and overflow; negated when neg.
double round_fixed(const std::uint64_t* n, int limbs, int scale, bool neg) noexcept;
// The correctly rounded e^x by the accurate path alone, 2^-54 <= |x| <= 746.
double exp_accurate(double x) noexcept;
double sinh_accurate(double x) noexcept;  // 2^-26 <= |x| < 710.48
double cosh_accurate(double x) noexcept;  // 2^-26 <= |x| < 710.48

}  // namespace tov::elementary::detail
