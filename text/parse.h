// Number parsing: the shape of the number text accepted by str2num, the conversion of
// one number (decimal, or binary/octal/hexadecimal with a suffix letter) and the digit
// values of the based forms.
#pragma once

#include <cstddef>
#include <string_view>

#include "tov/host/values.h"

namespace Tov {

// Digit value of c in a base: '0'-'9' are 0-9, 'a'-'f' and 'A'-'F' are 10-15. When c is
// a digit character at all its value is written to *ans, and the result says whether
// that value is below `base`. Any other character leaves *ans untouched and gives false.
bool wctoi(char16_t c, int base, int* ans);

namespace text {

// The shape expression of str2num. The recogniser below accepts exactly the texts this
// expression accepts under ECMAScript rules (with \s the six ASCII white-space
// characters) and captures the same groups; a differential fuzz target keeps the two
// in step.
inline constexpr const char* kShapeExpression =
    "^([+-]?[0-9a-fA-F.]+(?:[eE][+-]?[0-9]+)?[bBhHoO]?)"
    "(?:$|([iIjJ])$|\\s*([+-])\\s*([+-]?[0-9a-fA-F.]+(?:[eE][+-]?[0-9]+)?[bBhHoO]?)[iIjJ]$)";

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The capturing groups of a match, as offsets into the text (kNone when a group took
// no part in the match).
struct Shape {
    bool matched = false;
    std::size_t first_begin = 0, first_end = 0;            // group 1: the first number
    std::size_t unit = kNone;                              // group 2: i/I/j/J right after it
    std::size_t sign = kNone;                              // group 3: + or - between two numbers
    std::size_t second_begin = kNone, second_end = kNone;  // group 4: the second number
};

// White space: space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool is_space(char16_t c) noexcept { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// s without leading and trailing white space.
constexpr std::u16string_view trim(std::u16string_view s) noexcept {
    std::size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Matches the whole of s (no trimming) against the shape expression.
Shape match_shape(std::u16string_view s) noexcept;

// The number text s as a double; raises "invalid argument" (argument 1) when refused.
double parse_number(std::u16string_view s);

// parse_number of a text that has no white space around it.
double parse_trimmed(std::u16string_view s);

// The complex number of a str2num text; raises "invalid argument" (argument 1).
// Inline, so that the two parts go straight from registers into the caller's result:
// stored one by one and read back as one wide chunk they would cost a
// store-forwarding stall longer than the whole parse of a short text.
inline Kra::num_val str2num(std::u16string_view s) {
    s = trim(s);
    const Shape m = match_shape(s);
    if (!m.matched) parse_trimmed(std::u16string_view());  // refused like any text that is no number
    // The groups have no white space around them.
    double re = parse_trimmed(s.substr(m.first_begin, m.first_end - m.first_begin));
    double im = 0.0;
    if (m.unit != kNone) {
        im = re;
        re = 0.0;
    } else if (m.sign != kNone) {
        im = parse_trimmed(s.substr(m.second_begin, m.second_end - m.second_begin));
        if (s[m.sign] == u'-') im = im * -1.0;
    }
    return Kra::num_val(re, im);
}

}  // namespace text
}  // namespace Tov
