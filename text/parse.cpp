#include "text/parse.h"

#include <locale.h>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// Character classes of the shape expression, one bit each; no unit beyond ASCII
// belongs to any of them.
enum : std::uint8_t {
    Digit = 1,    // [0-9]
    Body = 2,     // [0-9a-fA-F.]
    Sign = 4,     // [+-]
    Exp = 8,      // [eE]
    Suffix = 16,  // [bBhHoO]
    Unit = 32,    // [iIjJ]
    Space = 64,   // \s
};

constexpr std::array<std::uint8_t, 128> kClasses = [] {
    std::array<std::uint8_t, 128> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = Digit | Body;
    for (int c = 'a'; c <= 'f'; ++c) t[c] = Body;
    for (int c = 'A'; c <= 'F'; ++c) t[c] = Body;
    t['.'] = Body;
    t['+'] = t['-'] = Sign;
    t['e'] |= Exp;
    t['E'] |= Exp;
    for (char c : {'b', 'B', 'h', 'H', 'o', 'O'}) t[static_cast<unsigned char>(c)] |= Suffix;
    for (char c : {'i', 'I', 'j', 'J'}) t[static_cast<unsigned char>(c)] = Unit;
    for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) t[static_cast<unsigned char>(c)] = Space;
    return t;
}();

inline bool is(char16_t c, std::uint8_t cls) noexcept { return c < 128 && (kClasses[c] & cls) != 0; }

// Whether s[b, e) as a whole is one number text:
//     [+-]?[0-9a-fA-F.]+(?:[eE][+-]?[0-9]+)?[bBhHoO]?
// 'e', 'E' and the digits belong to the body class, so an exponent without a sign is
// part of the body run; only a signed exponent ends the run, on its 'e'.
bool whole_number(std::u16string_view s, std::size_t b, std::size_t e) noexcept {
    std::size_t i = b;
    if (i < e && is(s[i], Sign)) ++i;
    std::size_t r = i;
    while (r < e && is(s[r], Body)) ++r;
    if (r == i) return false;
    if (r == e) return true;
    if (r + 1 == e && is(s[r], Suffix)) return true;
    if (!is(s[r], Sign) || r - i < 2 || !is(s[r - 1], Exp)) return false;
    std::size_t d = r + 1;
    while (d < e && is(s[d], Digit)) ++d;
    if (d == r + 1) return false;
    return d == e || (d + 1 == e && is(s[d], Suffix));
}

// The alternatives after group 1, tried at q in their order:
//     $ | ([iIjJ])$ | \s*([+-])\s*(number)[iIjJ]$
// The character at q tells them apart, so at most one can hold. Each \s* must take
// all the white space it sees: leaving one would put white space where a sign or a
// number has to start.
inline bool tail(std::u16string_view s, std::size_t q, Shape& m) noexcept {
    const std::size_t n = s.size();
    if (q == n) return true;
    if (q + 1 == n && is(s[q], Unit)) {
        m.unit = q;
        return true;
    }
    std::size_t w = q;
    while (w < n && is(s[w], Space)) ++w;
    if (w == n || !is(s[w], Sign)) return false;
    std::size_t r = w + 1;
    while (r < n && is(s[r], Space)) ++r;
    if (r + 1 >= n || !is(s[n - 1], Unit) || !whole_number(s, r, n - 1)) return false;
    m.sign = w;
    m.second_begin = r;
    m.second_end = n - 1;
    return true;
}

// Group 1 ending at q, with the suffix letter tried before its absence.
inline bool ends_at(std::u16string_view s, std::size_t q, Shape& m) noexcept {
    if (q < s.size() && is(s[q], Suffix) && tail(s, q + 1, m)) {
        m.first_end = q + 1;
        return true;
    }
    if (tail(s, q, m)) {
        m.first_end = q;
        return true;
    }
    return false;
}

}  // namespace

// Group 1 is what a backtracking matcher finds: it tries every way of reading a
// number from the start in its order of preference (the body run [0-9a-fA-F.]+ from
// longest to shortest; for each length an exponent before none, its digit run from
// longest to shortest; a suffix letter before none) and keeps the first after which
// the rest of the expression matches. Only two of those readings can be followed by
// the rest: every other one ends on a body character or a digit, where no alternative
// can start. They are, in order:
//   1. the whole body run (plus a suffix letter);
//   2. the body run less its last character, when that is 'e' or 'E' and a sign with
//      digits follows it: a signed exponent (plus a suffix letter after its digits).
// An exponent without a sign lies inside the body run, so reading 1 covers it. Hence
// "1e+3i" reads as "1e" and "3i", not as the imaginary "1e+3": reading 1 comes first.
Shape match_shape(std::u16string_view s) noexcept {
    // One result object, returned by name on every path, is built in place: a copy
    // would read back as wide chunks what was just stored field by field.
    Shape m;
    const std::size_t n = s.size();
    const std::size_t p = (n > 0 && is(s[0], Sign)) ? 1 : 0;
    std::size_t end = p;
    while (end < n && is(s[end], Body)) ++end;
    if (end == p) return m;
    if (ends_at(s, end, m)) {
        m.matched = true;
        return m;
    }
    if (end - p >= 2 && is(s[end - 1], Exp) && end < n && is(s[end], Sign)) {
        std::size_t d = end + 1;
        while (d < n && is(s[d], Digit)) ++d;
        if (d > end + 1 && ends_at(s, d, m)) m.matched = true;
    }
    return m;  // a failed try leaves every group unset
}

namespace {

[[noreturn]] void refuse() { Throw(Msg::InvalidArgument, 1); }

// Locale-independent decimal conversion of a checked decimal text, for the texts
// whose value the quick paths cannot give.
double convert(std::u16string_view s) {
    // Every character is ASCII here. The conversion takes no '+'; a '-' it reads itself.
    const std::size_t from = (s[0] == u'+') ? 1 : 0;
    const std::size_t len = s.size() - from;
    char small[64];
    std::string large;
    char* buf = small;
    if (len >= sizeof small) {
        large.resize(len);
        buf = large.data();
    }
    for (std::size_t k = 0; k < len; ++k) buf[k] = static_cast<char>(s[from + k]);
    buf[len] = '\0';

    double v = 0.0;
    const auto res = std::from_chars(buf, buf + len, v);
    if (res.ec == std::errc() && res.ptr == buf + len) return v;
    if (res.ec != std::errc::result_out_of_range) refuse();
    // Beyond the double range at one end or the other: the C library's conversion
    // gives the infinity of an overflow and the nearest double of an underflow.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    v = strtod_l(buf, nullptr, c_locale);
    if (std::isinf(v)) refuse();
    return v;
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
    bool negative = false;
    if (is(s[0], Sign)) {
        negative = s[0] == u'-';
        i = 1;
    }
    // The digits as an integer w and a power of ten: value = w * 10^scale.
    std::uint64_t w = 0;
    int kept = 0;       // significant digits in w
    bool exact = true;  // every digit fits in w
    long scale = 0;
    std::size_t digits = 0;
    for (; i < n && is(s[i], Digit); ++i, ++digits) {
        if (w == 0 && s[i] == u'0') continue;
        if (kept < 19) w = w * 10 + static_cast<unsigned>(s[i] - u'0'), ++kept;
        else exact = false;
    }
    if (i < n && s[i] == u'.') {
        for (++i; i < n && is(s[i], Digit); ++i, ++digits) {
            if (w == 0 && s[i] == u'0') {
                --scale;
                continue;
            }
            if (kept < 19) w = w * 10 + static_cast<unsigned>(s[i] - u'0'), ++kept, --scale;
            else exact = false;
        }
    }
    if (digits == 0) refuse();
    if (i < n && is(s[i], Exp)) {
        ++i;
        bool down = false;
        if (i < n && is(s[i], Sign)) down = s[i++] == u'-';
        const std::size_t first = i;
        long e = 0;
        for (; i < n && is(s[i], Digit); ++i)
            if (e < 100000) e = e * 10 + (s[i] - u'0');
        if (i == first) refuse();
        scale += down ? -e : e;
    }
    if (i != n) refuse();

    // An integer below 2^53 and a power of ten up to 10^22 are exact doubles, so one
    // multiplication or division rounds the exact value correctly.
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exact && w <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        const double m = static_cast<double>(w);
        const double v = scale < 0 ? m / powers[-scale] : m * powers[scale];
        return negative ? -v : v;
    }
    return convert(s);
}

// A number in base 2, 8 or 16, the suffix letter already removed: an optional sign,
// then digits of the base with an optional point. The first character after the sign
// must be a decimal digit or the point, and a point there must have more after it.
double parse_based(std::u16string_view s, int base) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    bool negative = false;
    if (is(s[0], Sign)) {
        negative = s[0] == u'-';
        i = 1;
        if (i == n) refuse();
    }
    if (!is(s[i], Digit) && s[i] != u'.') refuse();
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

double parse_trimmed(std::u16string_view s) {
    if (s.empty()) refuse();
    // The suffix letters in the order "bohBOH", whose bases are {2, 8, 16, 2, 8, 16}.
    int base;
    switch (s.back()) {
        case u'b':
        case u'B': base = 2; break;
        case u'o':
        case u'O': base = 8; break;
        case u'h':
        case u'H': base = 16; break;
        default: return parse_decimal(s);
    }
    s.remove_suffix(1);
    if (s.empty()) refuse();
    return parse_based(s, base);
}

double parse_number(std::u16string_view s) { return parse_trimmed(trim(s)); }

}  // namespace text
}  // namespace Tov
