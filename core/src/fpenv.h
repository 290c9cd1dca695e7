// The floating-point environment every entry computes in: round to nearest, no
// flush-to-zero, no denormals-are-zero, every exception masked -- whatever the host
// has set. The kernels' results are specified in that environment only (their series
// and iterations end because rounding is to nearest), so an entry that finds another
// one switches to it for the call and gives the host's back on every way out,
// exceptions included. Reading the control register is all it costs when the host
// runs in the default environment, as nearly every host does.
#pragma once

#if defined(__SSE2__) || defined(__x86_64__)
#include <immintrin.h>
#else
#include <cfenv>
#endif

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

    FpEnvGuard() noexcept : host_(_mm_getcsr()) {
        if ((host_ & ~kFlags) != kDefault) [[unlikely]] {
            switched_ = true;
            _mm_setcsr(kDefault | (host_ & kFlags));
        }
    }
    // The host's setting again, with the flags the call raised added to its own.
    ~FpEnvGuard() {
        if (switched_) [[unlikely]] _mm_setcsr(host_ | (_mm_getcsr() & kFlags));
    }
    FpEnvGuard(const FpEnvGuard&) = delete;
    FpEnvGuard& operator=(const FpEnvGuard&) = delete;

private:
    unsigned host_;
    bool switched_ = false;
};

#else

// Elsewhere: the rounding direction through <cfenv>.
class FpEnvGuard {
public:
    FpEnvGuard() noexcept : host_(std::fegetround()) {
        if (host_ != FE_TONEAREST) [[unlikely]] std::fesetround(FE_TONEAREST);
    }
    ~FpEnvGuard() {
        if (host_ != FE_TONEAREST) [[unlikely]] std::fesetround(host_);
    }
    FpEnvGuard(const FpEnvGuard&) = delete;
    FpEnvGuard& operator=(const FpEnvGuard&) = delete;

private:
    int host_;
};

#endif

}  // namespace Tov::entry
