// A floating-point number with a 128-bit significand, for the accurate paths: every
// operation truncates its exact result to 128 bits, so each carries a relative error
// below 2^-126. Plain values on the stack: no heap, no shared state.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace tov::elementary::detail {

using u128 = unsigned __int128;

// |value| = m * 2^(exp - 127) with 2^127 <= m < 2^128, or m = 0 for zero.
struct Wide {
  bool neg;
  int exp;
  std::uint64_t hi, lo;  // m = hi * 2^64 + lo
};

struct WideM {  // the working form: the significand as one 128-bit integer
  bool neg;
  int exp;
  u128 m;
};

inline WideM widen(const Wide& w) noexcept { return {w.neg, w.exp, (static_cast<u128>(w.hi) << 64) | w.lo}; }

inline int clz128(u128 m) noexcept {
  const auto hi = static_cast<std::uint64_t>(m >> 64);
  return hi ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<std::uint64_t>(m));
}

// An exact signed integer times 2^scale.
inline WideM wide_from_int(std::int64_t v, int scale) noexcept {
  if (v == 0) return {false, 0, 0};
  const bool neg = v < 0;
  const std::uint64_t a = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const int lz = std::countl_zero(a);
  const u128 m = static_cast<u128>(a) << (64 + lz);
  return {neg, 63 - lz + scale, m};
}

inline WideM wide_mul(const WideM& a, const WideM& b) noexcept {
  if (a.m == 0 || b.m == 0) return {false, 0, 0};
  const auto a1 = static_cast<std::uint64_t>(a.m >> 64), a0 = static_cast<std::uint64_t>(a.m);
  const auto b1 = static_cast<std::uint64_t>(b.m >> 64), b0 = static_cast<std::uint64_t>(b.m);
  const u128 hh = static_cast<u128>(a1) * b1, hl = static_cast<u128>(a1) * b0;
  const u128 lh = static_cast<u128>(a0) * b1, ll = static_cast<u128>(a0) * b0;
  // The upper 128 bits of the 256-bit product (the lower ones are dropped).
  const u128 mid = (ll >> 64) + static_cast<std::uint64_t>(hl) + static_cast<std::uint64_t>(lh);
  u128 m = hh + (hl >> 64) + (lh >> 64) + (mid >> 64);
  int exp = a.exp + b.exp + 1;
  if (!(m >> 127)) {  // product in [2^254, 2^255): one more bit from below
    m = (m << 1) | ((mid >> 63) & 1);
    exp -= 1;
  }
  return {a.neg != b.neg, exp, m};
}

inline WideM wide_add(WideM a, WideM b) noexcept {
  if (b.m == 0) return a;
  if (a.m == 0) return b;
  if (b.exp > a.exp || (b.exp == a.exp && b.m > a.m)) {
    const WideM t = a;
    a = b;
    b = t;
  }
  // |a| >= |b|: align b to a, truncating the bits shifted out.
  const int shift = a.exp - b.exp;
  if (shift >= 128) return a;
  const u128 bm = shift ? b.m >> shift : b.m;
  if (a.neg == b.neg) {
    u128 m = a.m + bm;
    int exp = a.exp;
    if (m < a.m) {  // carry out of bit 127
      m = (m >> 1) | (static_cast<u128>(1) << 127);
      exp += 1;
    }
    return {a.neg, exp, m};
  }
  u128 m = a.m - bm;
  if (m == 0) return {false, 0, 0};
  const int lz = clz128(m);
  return {a.neg, a.exp - lz, m << lz};
}

inline WideM wide_neg(WideM a) noexcept {
  a.neg = !a.neg;
  return a;
}

// The double nearest to a (which must lie in the normal range), and whether that
// rounding is certain when a carries a relative error below 2^-(128 - slack_bits)...
// expressed as: the discarded 75 bits are farther than 2^slack_bits units of the last
// kept bit... of the 128-bit significand from the rounding midpoint.
inline double wide_to_double(const WideM& a, int slack_bits, bool* certain) noexcept {
  if (a.m == 0) {
    *certain = true;
    return 0.0;
  }
  constexpr u128 half = static_cast<u128>(1) << 74;
  constexpr u128 mask = (static_cast<u128>(1) << 75) - 1;
  std::uint64_t q = static_cast<std::uint64_t>(a.m >> 75);  // 53 bits
  const u128 rest = a.m & mask;
  const u128 dist = rest > half ? rest - half : half - rest;
  *certain = dist > (static_cast<u128>(1) << slack_bits);
  if (rest > half || (rest == half && (q & 1))) ++q;
  const double r = std::ldexp(static_cast<double>(q), a.exp - 52);
  return a.neg ? -r : r;
}

}  // namespace tov::elementary::detail
