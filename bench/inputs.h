// Inputs shared by the benchmarks.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace tovbench {

// An input of log: e^u with the lower 32 bits of its significand random. Spread over
// many binades like e^u, but with a log no closer to a double than any other value's:
// plain e^u puts log x within 2^-53 of the double u, seldom near a rounding boundary,
// where a correctly rounded log has its slow cases.
inline double log_input(double u, std::uint64_t random) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(std::exp(u)) ^ (random & 0xffffffffu));
}

}  // namespace tovbench
