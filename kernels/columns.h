// Real columns through the elementary layer's array forms, a block at a time, so that
// the check of a block's inputs (or of its results, just written) reads them while they
// are still in the cache. Each check compares doubles only: a NaN passes no test.
#pragma once

#include <algorithm>
#include <cstddef>

namespace Tov::columns {

// 8 KB of inputs and 8 KB of results: both stay in the first-level cache.
inline constexpr std::size_t BLOCK = 1024;

// f(first, count) for consecutive blocks covering [0, n).
template <class F>
inline void by_blocks(std::size_t n, F&& f) {
    for (std::size_t i = 0; i < n; i += BLOCK) f(i, std::min(BLOCK, n - i));
}

// Whether some x[k] > limit.
inline bool any_above(const double* x, std::size_t n, double limit) {
    bool any = false;
    for (std::size_t k = 0; k < n; ++k) any |= x[k] > limit;
    return any;
}

// Whether some x[k] is +inf or -inf.
inline bool any_infinite(const double* x, std::size_t n) {
    bool any = false;
    for (std::size_t k = 0; k < n; ++k) any |= x[k] > 1.7976931348623157e308 || x[k] < -1.7976931348623157e308;
    return any;
}

// The number of leading elements with x[k] > 0.
inline std::size_t positive_prefix(const double* x, std::size_t n) {
    bool all = true;
    for (std::size_t k = 0; k < n; ++k) all &= x[k] > 0.0;
    if (all) return n;
    std::size_t k = 0;
    while (x[k] > 0.0) ++k;
    return k;
}

}  // namespace Tov::columns
