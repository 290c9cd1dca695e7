// The host's runtime options. The library reads them afresh at each use; another
// thread may change them at any time, so they are atomics.
#pragma once

#include <atomic>

namespace Kra {

struct RuntimeOptions {
    // Set: floor, ceiling and truncation are exact. Clear: they snap to an integer
    // within a small tolerance.
    static std::atomic<bool> strict_comparisons;

    static bool strict() noexcept { return strict_comparisons.load(std::memory_order_relaxed); }
};

}  // namespace Kra
