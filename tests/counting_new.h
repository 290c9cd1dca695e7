// Replaces the global allocation functions of a test binary by a counting pair, so a
// test can tell how many allocations a call made. Include it in exactly one source
// file of a binary: the replacements are ordinary (non-inline) definitions.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace tovtest {
inline std::atomic<long> allocations{0};
}  // namespace tovtest

// The compiler cannot see that the free below matches the malloc of this operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++tovtest::allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
