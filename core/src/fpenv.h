// The floating-point environment the kernels' results are specified in: round to
// nearest, no flush-to-zero, no denormals-are-zero, every exception masked. Their
// series and iterations end because rounding is to nearest. When the host asks for it
// (Kra::RuntimeOptions::default_fp_environment), an entry that finds another
// environment switches to that one for the call and gives the host's back on every
// way out, exceptions included.
//
// Asking is the host's choice because looking costs: reading MXCSR (STMXCSR) also
// reads the exception flags, so it waits for the floating-point work in flight, about
// 1 ns a call -- a fifth of a scalar sin. With the option clear the guard costs one
// relaxed load of the option.
#pragma once

#if defined(__SSE2__) || defined(__x86_64__)
#include <immintrin.h>
#else
#include <cfenv>
#endif

#include "tov/host/options.h"

namespace Tov::entry {

#if defined(__SSE2__) || defined(__x86_64__)

// Double arithmetic runs in SSE registers on x86-64 (the library has no long double
// and no x87 code), so MXCSR alone decides rounding and the handling of subnormals.
class FpEnvGuard {
public:
    // Round to nearest, every exception masked, FTZ and DAZ clear.
    static constexpr unsigned kDefault = 0x1F80u;
    // The sticky exception flags: part of the register, not of its setting.
    static constexpr unsigned kFlags = 0x003Fu;

    // Whether the host has asked for the switch: only then is the register read.
    static bool wanted() noexcept { return Kra::RuntimeOptions::fp_guard(); }

    FpEnvGuard() noexcept {
        if (wanted()) [[unlikely]] {
            host_ = _mm_getcsr();
            if ((host_ & ~kFlags) != kDefault) {
                switched_ = true;
                _mm_setcsr(kDefault | (host_ & kFlags));
            }
        }
    }
    // The host's setting again, with the flags the call raised added to its own.
    ~FpEnvGuard() {
        if (switched_) [[unlikely]]
            _mm_setcsr(host_ | (_mm_getcsr() & kFlags));
    }
    FpEnvGuard(const FpEnvGuard&) = delete;
    FpEnvGuard& operator=(const FpEnvGuard&) = delete;

private:
    unsigned host_ = 0;
    bool switched_ = false;
};

#else

// Elsewhere: the rounding direction through <cfenv>.
class FpEnvGuard {
public:
    static bool wanted() noexcept { return Kra::RuntimeOptions::fp_guard(); }

    FpEnvGuard() noexcept {
        if (wanted()) [[unlikely]] {
            host_ = std::fegetround();
            if (host_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
        }
    }
    ~FpEnvGuard() {
        if (host_ != FE_TONEAREST) [[unlikely]]
            std::fesetround(host_);
    }
    FpEnvGuard(const FpEnvGuard&) = delete;
    FpEnvGuard& operator=(const FpEnvGuard&) = delete;

private:
    int host_ = FE_TONEAREST;
};

#endif

}  // namespace Tov::entry
