#include "text/parse.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <system_error>

#include "engine/errors.h"

namespace Tov {

bool wctoi(char16_t c, int base, int* ans) {
    int v;
    if (c >= u'0' && c <= u'9') v = c - u'0';
    else if (c >= u'a' && c <= u'f') v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') v = c - u'A' + 10;
    else return false;
    *ans = v;
    return v < base;
}

namespace text {

namespace {

// Character classes of the shape expression.
constexpr bool is_digit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }
constexpr bool is_body(char16_t c) noexcept {  // [0-9a-fA-F.]
    return is_digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'.';
}
constexpr bool is_sign(char16_t c) noexcept { return c == u'+' || c == u'-'; }
constexpr bool is_exp(char16_t c) noexcept { return c == u'e' || c == u'E'; }
constexpr bool is_suffix(char16_t c) noexcept {  // [bBhHoO]
    return c == u'b' || c == u'B' || c == u'h' || c == u'H' || c == u'o' || c == u'O';
}
constexpr bool is_unit(char16_t c) noexcept { return c == u'i' || c == u'I' || c == u'j' || c == u'J'; }

// Whether s[b, e) as a whole is one number text:
//     [+-]?[0-9a-fA-F.]+(?:[eE][+-]?[0-9]+)?[bBhHoO]?
// 'e', 'E' and the digits belong to the body class, so an exponent without a sign is
// part of the body run; only a signed exponent ends the run, on its 'e'.
bool whole_number(std::u16string_view s, std::size_t b, std::size_t e) noexcept {
    std::size_t i = b;
    if (i < e && is_sign(s[i])) ++i;
    std::size_t r = i;
    while (r < e && is_body(s[r])) ++r;
    if (r == i) return false;
    if (r == e) return true;
    if (r + 1 == e && is_suffix(s[r])) return true;
    if (!is_sign(s[r]) || r - i < 2 || !is_exp(s[r - 1])) return false;
    std::size_t d = r + 1;
    while (d < e && is_digit(s[d])) ++d;
    if (d == r + 1) return false;
    return d == e || (d + 1 == e && is_suffix(s[d]));
}

// The alternatives after group 1, tried at q in their order:
//     $ | ([iIjJ])$ | \s*([+-])\s*(number)[iIjJ]$
// The character at q tells them apart, so at most one can hold. Each \s* must take
// all the white space it sees: leaving one would put white space where a sign or a
// number has to start.
bool tail(std::u16string_view s, std::size_t q, Shape& m) noexcept {
    const std::size_t n = s.size();
    if (q == n) return true;
    if (q + 1 == n && is_unit(s[q])) {
        m.unit = q;
        return true;
    }
    std::size_t w = q;
    while (w < n && is_space(s[w])) ++w;
    if (w == n || !is_sign(s[w])) return false;
    std::size_t r = w + 1;
    while (r < n && is_space(s[r])) ++r;
    if (r + 1 >= n || !is_unit(s[n - 1]) || !whole_number(s, r, n - 1)) return false;
    m.sign = w;
    m.second_begin = r;
    m.second_end = n - 1;
    return true;
}

}  // namespace

std::u16string_view trim(std::u16string_view s) noexcept {
    std::size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Group 1 is found the way a backtracking matcher finds it: every way of reading a
// number from the start is tried in the matcher's order of preference, and the first
// end position after which the rest of the expression matches wins. The order is:
// the body run [0-9a-fA-F.]+ from longest to shortest; for each length, first with an
// exponent (its digit run from longest to shortest), then without; in each case first
// with a suffix letter, then without. So "1e+3i" reads as "1e" plus "3i", not as the
// imaginary number "1e+3": the longer body run is preferred to the exponent.
Shape match_shape(std::u16string_view s) noexcept {
    Shape m;
    const std::size_t n = s.size();
    const std::size_t p = (n > 0 && is_sign(s[0])) ? 1 : 0;
    std::size_t run = 0;
    while (p + run < n && is_body(s[p + run])) ++run;

    // Tries the end position q for group 1, with a suffix letter first when one is there.
    auto at = [&](std::size_t q) {
        if (q < n && is_suffix(s[q]) && tail(s, q + 1, m)) {
            m.first_end = q + 1;
            return true;
        }
        if (tail(s, q, m)) {
            m.first_end = q;
            return true;
        }
        return false;
    };

    for (std::size_t k = run; k >= 1; --k) {
        const std::size_t a = p + k;
        if (a < n && is_exp(s[a])) {
            std::size_t b = a + 1;
            if (b < n && is_sign(s[b])) ++b;
            std::size_t d = b;
            while (d < n && is_digit(s[d])) ++d;
            // Shorter exponent digit runs end on a digit, where nothing can follow.
            if (d > b && at(d)) {
                m.matched = true;
                return m;
            }
        }
        if (at(a)) {
            m.matched = true;
            return m;
        }
    }
    return Shape{};
}

namespace {

[[noreturn]] void refuse() { Throw(Msg::InvalidArgument, 1); }

// Locale-independent decimal conversion; used for the rare texts whose value lies
// beyond the double range, which the fast conversion reports without a value.
double convert_slow(const char* text) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(text, nullptr, c_locale);
}

// A decimal number: an optional sign, digits with an optional point (at least one
// digit), an optional exponent. Nothing else: no group separators, no names, no
// hexadecimal digits. A value beyond the double range is refused; one too small for
// it becomes the nearest double (a subnormal, or a zero keeping its sign). The names
// of infinity and not-a-number are refused too: the shape of str2num lets no such
// name through, and a direct caller gets the same rule.
double parse_decimal(std::u16string_view s) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    if (i < n && is_sign(s[i])) ++i;
    const std::size_t mantissa = i;
    std::size_t digits = 0;
    while (i < n && is_digit(s[i])) ++i, ++digits;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && is_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) refuse();
    if (i < n && is_exp(s[i])) {
        ++i;
        if (i < n && is_sign(s[i])) ++i;
        const std::size_t e = i;
        while (i < n && is_digit(s[i])) ++i;
        if (i == e) refuse();
    }
    if (i != n) refuse();

    // Every character is ASCII now. The conversion takes no '+'; a '-' it reads itself.
    const std::size_t from = (s[0] == u'+') ? mantissa : 0;
    const std::size_t len = n - from;
    char small[64];
    std::string large;
    char* buf = small;
    if (len >= sizeof small) {
        large.resize(len);
        buf = large.data();
    }
    for (std::size_t k = 0; k < len; ++k) buf[k] = static_cast<char>(s[from + k]);

    double v = 0.0;
    const auto res = std::from_chars(buf, buf + len, v);
    if (res.ec == std::errc() && res.ptr == buf + len) return v;
    if (res.ec != std::errc::result_out_of_range) refuse();
    if (buf == small) small[len] = '\0';  // std::string is terminated already
    v = convert_slow(buf);
    if (std::isinf(v)) refuse();
    return v;
}

// A number in base 2, 8 or 16, the suffix letter already removed: an optional sign,
// then digits of the base with an optional point. The first character after the sign
// must be a decimal digit or the point, and a point there must have more after it.
double parse_based(std::u16string_view s, int base) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    bool negative = false;
    if (is_sign(s[0])) {
        negative = s[0] == u'-';
        i = 1;
        if (i == n) refuse();
    }
    if (!is_digit(s[i]) && s[i] != u'.') refuse();
    if (s[i] == u'.' && i + 1 == n) refuse();
    double value = 0.0;
    int digit = 0;
    for (; i < n && s[i] != u'.'; ++i) {
        if (!wctoi(s[i], base, &digit)) refuse();
        value = value * base + digit;
    }
    if (i < n) {
        double weight = 1.0;
        for (++i; i < n; ++i) {
            if (!wctoi(s[i], base, &digit)) refuse();
            weight = weight / base;
            value = value + digit * weight;
        }
    }
    return negative ? -value : value;
}

}  // namespace

double parse_number(std::u16string_view s) {
    s = trim(s);
    if (s.empty()) refuse();
    static constexpr std::u16string_view letters = u"bohBOH";
    static constexpr int bases[] = {2, 8, 16, 2, 8, 16};
    const std::size_t at = letters.find(s.back());
    if (at == std::u16string_view::npos) return parse_decimal(s);
    s.remove_suffix(1);
    if (s.empty()) refuse();
    return parse_based(s, bases[at]);
}

Kra::num_val str2num(std::u16string_view s) {
    s = trim(s);
    const Shape m = match_shape(s);
    if (!m.matched) refuse();
    double re = parse_number(s.substr(m.first_begin, m.first_end - m.first_begin));
    double im = 0.0;
    if (m.unit != kNone) {
        im = re;
        re = 0.0;
    } else if (m.sign != kNone) {
        im = parse_number(s.substr(m.second_begin, m.second_end - m.second_begin));
        if (s[m.sign] == u'-') im = im * -1.0;
    }
    return Kra::num_val(re, im);
}

}  // namespace text
}  // namespace Tov
