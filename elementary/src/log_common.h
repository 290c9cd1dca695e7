// Shared by the scalar and vector forms of log: the constants of the fast stages and
// the scalar function that finishes the lanes the vector paths leave undecided.
//
// Every stage starts from the same reduction:
//   x = 2^e m, 0.70703125 <= m < 1.4140625, r from the table by the top 9 bits of the
//   significand, w = m r - 1, a double (|w| <= 2^-9; r has at most 11 bits and was
//   chosen so), log x = e log 2 - log r + log1p(w).
// First stage (plain doubles; every path): w from one FMA, an integer product, or m split
//   after its 42nd bit, log1p(w) ~ w + w^2 P(w) with P of degree 4, error below
//   5.80 2^-53 w^2 + 2^-84.5, accepted when s + (low -+ err) round alike,
//   err = 7 2^-53 w^2 + 2^-82 |e log 2 - log r|; about 4 inputs in 1,000 within 2^-8 of 1
//   fail, a few in a million elsewhere.
// Second stage (double-double; scalar only): the series to degree 8 with w^2 exact,
//   relative error below 2^-70.4, err = 2^-67 |hi|; only inputs whose log lies within
//   about 2^-67 of a rounding boundary go on to the accurate path. The bounds are
//   derived in docs/elementary.md.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "log_tables.h"
#include "paths.h"  // log_scalar

namespace tov::elementary::detail {

namespace logc {
// The series of log1p(w) - w, for the second stage.
inline constexpr double C3 = 0x1.5555555555555p-2;   //  1/3
inline constexpr double C4 = -0x1p-2;                // -1/4
inline constexpr double C5 = 0x1.999999999999ap-3;   //  1/5
inline constexpr double C6 = -0x1.5555555555555p-3;  // -1/6
inline constexpr double C7 = 0x1.2492492492492p-3;   //  1/7
inline constexpr double C8 = -0x1p-3;                // -1/8
// The first stage (every path): P(w) = -1/2 + P1 w + P2 w^2 + P3 w^3 + P4 w^4 is within
// 2.30 2^-53 of (log1p(w) - w)/w^2 over |w| <= 2^-9 (the series to w^6, economized:
// tools/elementary/log_poly.py), and err = ERR_Z2 w^2 + ERR_S |a| bounds the error of
// s + low (a = e LN2_HI + t_hi; docs/elementary.md).
inline constexpr double P1 = 0x1.555555555279ep-2;
inline constexpr double P2 = -0x1.fffffffff7000p-3;
inline constexpr double P3 = 0x1.9999f50750750p-3;
inline constexpr double P4 = -0x1.5555b55555555p-3;
inline constexpr double ERR_Z2 = 0x1.cp-51;
inline constexpr double ERR_S = 0x1p-82;
inline constexpr double ZIV = 0x1p-67;                             // rounding test of the second stage
inline constexpr std::uint64_t HIGH_F = std::uint64_t{106} << 44;  // m >= 1.4140625: halve
inline constexpr std::uint64_t LOW_M_BITS = 0x3fe6a00000000000;    // 0.70703125, the least m
// The 12-bit two's complement e, its sign bit flipped, in the significand of 2^52 + 2048:
// the double E_BIAS + e.
inline constexpr std::int64_t E_BIAS_BITS = 0x4330000000000800;
inline constexpr double E_BIAS = 0x1.0000000000800p52;  // 2^52 + 2048
}  // namespace logc

// The table entry for the bits u of a positive normal double: the top 9 bits of its
// significand name m's interval (the switch to the halved significand, at 1.4140625,
// falls on a multiple of 2^-9). Any bits give an entry of the table.
inline const logtab::Entry& entry_for(std::uint64_t u) noexcept { return logtab::TABLE[(u >> 43) & 511]; }
static_assert(logtab::SIZE == 512 && sizeof(logtab::Entry) == 32);

inline bool not_finite(double v) noexcept { return !__builtin_isfinite(v); }

// The correctly rounded log of a positive finite double, by the accurate path alone.
double log_accurate(double x) noexcept;

// The scalar function on x[from, to) (the head before a streamed result's first
// 32-byte boundary, the tail after the last vector): whether some result is not finite.
inline bool log_scalar_run(const double* x, double* y, std::size_t from, std::size_t to) noexcept {
  bool irregular = false;
  for (std::size_t i = from; i < to; ++i) irregular |= not_finite(y[i] = log_scalar(x[i]));
  return irregular;
}

// Where a result of n elements starts its streamed vector stores (paths.h): at its first
// 32-byte boundary when it is long enough, else n (no streaming).
inline std::size_t stream_start(const double* y, std::size_t n) noexcept {
  if (n < stream_min || reinterpret_cast<std::uintptr_t>(y) % sizeof(double) != 0) return n;
  return before_boundary<32>(y);
}

// The lanes of a block that the vector loop leaves to the scalar function (special
// values, subnormals, undecided results), each with its input, taken before the vector's
// result is stored: the loop may store whole vectors, those lanes included, even when y
// is x. Finishing a block costs a step per such lane, not a test per lane of the block.
template <std::size_t Capacity>
class Pending {
public:
  void add(const double* x, std::size_t at, unsigned lanes) noexcept {
    for (; lanes != 0; lanes &= lanes - 1) {
      const std::size_t v = at + static_cast<std::size_t>(std::countr_zero(lanes));
      at_[count_] = v;
      x_[count_] = x[v];
      ++count_;
    }
  }
  // The scalar function on the lanes listed; whether some result is not finite. After
  // streaming stores, an sfence first: the streamed garbage lands before its lanes are
  // written again.
  bool finish(double* y, bool streamed) noexcept {
    if (count_ == 0) return false;
    if (streamed) _mm_sfence();
    bool irregular = false;
    for (std::size_t k = 0; k < count_; ++k) irregular |= not_finite(y[at_[k]] = log_scalar(x_[k]));
    count_ = 0;
    return irregular;
  }

private:
  std::size_t count_ = 0;
  std::size_t at_[Capacity];
  double x_[Capacity];
};

// The first stage alone on a positive finite double: log x ~ hi + lo, and the bound
// err of its rounding test.
void log_first(double x, double& hi, double& lo, double& err) noexcept;
void log_first_fma(double x, double& hi, double& lo, double& err) noexcept;  // CPUs with AVX2 and FMA

// The second stage (double-double) alone on a positive finite double: log x ~ hi + lo.
void log_fast(double x, double& hi, double& lo) noexcept;

}  // namespace tov::elementary::detail
