// Unsigned fixed-point numbers of a few 64-bit limbs (least significant first) for the
// accurate paths of exp, sinh and cosh: a fraction F3 is N / 2^192. Every operation is
// exact except the truncations of mul3 and div3 (each below 2^-192). Plain values on
// the stack: no heap, no shared state.
#pragma once

#include <cstdint>

namespace tov::elementary::detail::fix {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

struct F3 {
  u64 w[3];
};

inline bool is_zero(const F3& a) noexcept { return (a.w[0] | a.w[1] | a.w[2]) == 0; }

// a + b (mod 2^(64 n)), returns the carry.
inline u64 add_n(u64* a, const u64* b, int n) noexcept {
  u64 c = 0;
  for (int i = 0; i < n; ++i) {
    const u128 s = static_cast<u128>(a[i]) + b[i] + c;
    a[i] = static_cast<u64>(s);
    c = static_cast<u64>(s >> 64);
  }
  return c;
}
// a - b (mod 2^(64 n)), returns the borrow.
inline u64 sub_n(u64* a, const u64* b, int n) noexcept {
  u64 br = 0;
  for (int i = 0; i < n; ++i) {
    const u128 d = static_cast<u128>(a[i]) - b[i] - br;
    a[i] = static_cast<u64>(d);
    br = static_cast<u64>(d >> 64) & 1;
  }
  return br;
}

inline F3 add3(F3 a, const F3& b) noexcept {
  add_n(a.w, b.w, 3);
  return a;
}
inline F3 sub3(F3 a, const F3& b) noexcept {  // a >= b
  sub_n(a.w, b.w, 3);
  return a;
}

// The full product of n-limb a and m-limb b into n + m limbs.
inline void mul_full(const u64* a, int n, const u64* b, int m, u64* out) noexcept {
  for (int i = 0; i < n + m; ++i) out[i] = 0;
  for (int i = 0; i < n; ++i) {
    u64 c = 0;
    for (int k = 0; k < m; ++k) {
      const u128 p = static_cast<u128>(a[i]) * b[k] + out[i + k] + c;
      out[i + k] = static_cast<u64>(p);
      c = static_cast<u64>(p >> 64);
    }
    out[i + m] = c;
  }
}

// a b of two fractions, truncated to 192 bits.
inline F3 mul3(const F3& a, const F3& b) noexcept {
  u64 p[6];
  mul_full(a.w, 3, b.w, 3, p);
  return F3{{p[3], p[4], p[5]}};
}

// a / d, truncated.
inline F3 div3(const F3& a, u64 d) noexcept {
  F3 q;
  u128 rem = 0;
  for (int i = 2; i >= 0; --i) {
    const u128 cur = (rem << 64) | a.w[i];
    q.w[i] = static_cast<u64>(cur / d);
    rem = cur % d;
  }
  return q;
}

// Places v << shift into n limbs (zero elsewhere); shift + 64 <= 64 n.
inline void place(u64 v, int shift, u64* out, int n) noexcept {
  for (int i = 0; i < n; ++i) out[i] = 0;
  const int li = shift / 64, bi = shift % 64;
  out[li] = v << bi;
  if (bi != 0 && li + 1 < n) out[li + 1] = v >> (64 - bi);
}

// a >> s for n limbs (s >= 0).
inline void shift_right(u64* a, int n, int s) noexcept {
  const int ls = s / 64, bs = s % 64;
  for (int i = 0; i < n; ++i) {
    const int src = i + ls;
    u64 v = 0;
    if (src < n) {
      v = a[src] >> bs;
      if (bs != 0 && src + 1 < n) v |= a[src + 1] << (64 - bs);
    }
    a[i] = v;
  }
}

}  // namespace tov::elementary::detail::fix
