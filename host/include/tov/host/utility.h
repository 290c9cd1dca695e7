// The small native utility library the core library calls for raising errors and
// for factorials.
#pragma once

#include <cstdint>

namespace Tov {

// Raises Oru::Run::AppException with the message and argument number; never returns.
[[noreturn]] void Throw(const char* message, std::uint32_t argument);

// n! as the correctly rounded double, for 0 <= n <= 170. Throws std::out_of_range
// for any other n.
double Factorial(int n);

}  // namespace Tov
