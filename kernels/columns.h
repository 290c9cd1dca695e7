// The checks of real columns that go through the elementary layer's array forms, made
// only after the layer reports a result that is not finite. Each check compares doubles
// only: a NaN passes no test.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <limits>

namespace Tov::columns {

// The prefix test below compares two lanes at a time with SSE2 (part
// of every x86-64 CPU): the compiler does not vectorize a reduction of comparisons of
// doubles, and one element at a time a check cost half as much as exp of the column.

// The number of leading elements with x[k] > floor.
inline std::size_t above_prefix(const double* x, std::size_t n, double floor) {
    const __m128d f = _mm_set1_pd(floor);
    __m128d a0 = _mm_cmpeq_pd(f, f), a1 = a0;  // all bits set
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        a0 = _mm_and_pd(a0, _mm_cmpgt_pd(_mm_loadu_pd(x + k), f));
        a1 = _mm_and_pd(a1, _mm_cmpgt_pd(_mm_loadu_pd(x + k + 2), f));
    }
    bool all = _mm_movemask_pd(_mm_and_pd(a0, a1)) == 3;
    for (; k < n; ++k) all &= x[k] > floor;
    if (all) return n;
    std::size_t p = 0;
    while (x[p] > floor) ++p;
    return p;
}

// Whether some x[k] is infinite (the layer's report of a column covers NaN too).
inline bool any_infinite(const double* x, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        if (x[k] == std::numeric_limits<double>::infinity() || x[k] == -std::numeric_limits<double>::infinity())
            return true;
    return false;
}

}  // namespace Tov::columns
