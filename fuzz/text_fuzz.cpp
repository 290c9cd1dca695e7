// str2num and parse_number on arbitrary text: the only outcomes allowed are a value or
// "invalid argument" for argument 1. Accepted decimal texts are also checked against
// the C library's conversion in the "C" locale.
#include <locale.h>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/shape_reference.h"
#include "text/parse.h"
#include "tov/Core.h"

namespace {

// Bytes to UTF-16 units, as in the differential target.
std::u16string units(const std::uint8_t* data, std::size_t size) {
    static constexpr char16_t special[16] = {0x00A0, 0x2028, 0x3000, 0xFEFF, 0xD800, 0xDC00, 0xFF10, 0x0661,
                                             0x2212, 0x0130, 0x212A, 0x017F, 0xFFFF, 0x0085, 0x1680, 0x0100};
    std::u16string s(size, u'\0');
    for (std::size_t k = 0; k < size; ++k) s[k] = data[k] < 0xF0 ? data[k] : special[data[k] - 0xF0];
    return s;
}

[[noreturn]] void fail(const char* what, const std::u16string& s) {
    std::fprintf(stderr, "%s: '%s'\n", what, Tov::text::reference::narrow(s).c_str());
    std::abort();
}

void expect_invalid_argument(const Oru::Run::AppException& e, const std::u16string& s) {
    if (e.Message != "invalid argument" || e.Argument != 1) fail(e.Message.c_str(), s);
}

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The decimal path against strtod: a trimmed text the C library reads whole, to a
// finite value, and that is no hexadecimal float or name (no x, n, i, p), is exactly
// what the decimal path accepts, with the same value.
void check_decimal(const std::u16string& s, bool accepted, double value) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::u16string_view t = Tov::text::trim(s);
    if (t.empty() || std::u16string_view(u"bohBOH").find(t.back()) != std::u16string_view::npos) return;
    const std::string bytes = Tov::text::reference::narrow(t);
    char* end = nullptr;
    const double c = strtod_l(bytes.c_str(), &end, c_locale);
    const bool c_accepts = end == bytes.c_str() + bytes.size() && std::isfinite(c) &&
                           bytes.find_first_of("xXnNiIpP \t\n\v\f\r") == std::string::npos;
    if (accepted != c_accepts) fail(accepted ? "accepted, C library refuses" : "refused, C library accepts", s);
    if (accepted && !same_bits(value, c)) fail("value differs from the C library's", s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string s = units(data, size);

    bool parsed = false;
    double value = 0.0;
    try {
        value = Tov::Core::parse_number(s);
        parsed = true;
    } catch (const Oru::Run::AppException& e) {
        expect_invalid_argument(e, s);
    }
    check_decimal(s, parsed, value);

    try {
        const Kra::object r = Tov::Core::str2num(Kra::object::string(s));
        const Kra::NumVal* n = r.as_num();
        if (n == nullptr) fail("str2num returned no scalar", s);
        // A text of the real form is one number: the same value as parse_number's.
        const Tov::text::Shape m = Tov::text::match_shape(Tov::text::trim(s));
        if (m.unit == Tov::text::kNone && m.sign == Tov::text::kNone &&
            (!parsed || !same_bits(n->Data.rp, value) || !same_bits(n->Data.ip, 0.0)))
            fail("str2num of a real number differs from parse_number", s);
    } catch (const Oru::Run::AppException& e) {
        expect_invalid_argument(e, s);
    }
    return 0;
}
