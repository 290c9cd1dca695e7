#include "tov/host/utility.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "tov/host/exception.h"

namespace Tov {

void Throw(const char* message, std::uint32_t argument) { throw Oru::Run::AppException(message, argument); }

namespace {

// Correctly rounded (to nearest, ties to even) double of an exact unsigned integer
// held as little-endian 32-bit limbs.
double round_to_double(const std::uint32_t* limb, int count) {
    while (count > 0 && limb[count - 1] == 0) --count;
    if (count == 0) return 0.0;
    // Bit length of the number.
    int top = 31;
    while (((limb[count - 1] >> top) & 1u) == 0) --top;
    const int bits = (count - 1) * 32 + top + 1;
    auto bit = [&](int k) -> unsigned { return (limb[k / 32] >> (k % 32)) & 1u; };
    if (bits <= 53) {
        std::uint64_t v = 0;
        for (int k = bits - 1; k >= 0; --k) v = (v << 1) | bit(k);
        return static_cast<double>(v);
    }
    // Keep the top 53 bits, then round on the next bit and the sticky rest.
    std::uint64_t mant = 0;
    for (int k = bits - 1; k >= bits - 53; --k) mant = (mant << 1) | bit(k);
    const int shift = bits - 53;
    const unsigned guard = bit(shift - 1);
    bool sticky = false;
    for (int k = shift - 2; k >= 0 && !sticky; --k) sticky = bit(k) != 0;
    if (guard && (sticky || (mant & 1u))) ++mant;  // may carry to 2^53: still exact below
    return std::ldexp(static_cast<double>(mant), shift);
}

}  // namespace

double Factorial(int n) {
    if (n < 0 || n > 170) throw std::out_of_range("Factorial: argument outside 0..170");
    // 170! < 2^1030, so 33 limbs of 32 bits hold every product.
    std::uint32_t limb[34] = {1};
    int count = 1;
    for (int k = 2; k <= n; ++k) {
        std::uint64_t carry = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t p = static_cast<std::uint64_t>(limb[i]) * static_cast<std::uint64_t>(k) + carry;
            limb[i] = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        if (carry != 0) limb[count++] = static_cast<std::uint32_t>(carry);
    }
    return round_to_double(limb, count);
}

}  // namespace Tov
