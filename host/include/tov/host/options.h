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

    // Set: every library call computes in the default floating-point environment
    // (round to nearest, subnormals kept, exceptions masked) whatever the calling
    // thread has set, and gives the thread's setting back when it returns or raises;
    // results are then those of the default environment, bit for bit. Clear (the
    // default): the library computes in the caller's environment as it finds it, and
    // spends nothing on looking at it. A host that changes the rounding direction,
    // flush-to-zero or denormals-are-zero, or unmasks exceptions, sets it.
    static std::atomic<bool> default_fp_environment;

    static bool fp_guard() noexcept { return default_fp_environment.load(std::memory_order_relaxed); }
};

}  // namespace Kra
