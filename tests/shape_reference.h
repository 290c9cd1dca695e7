// The shape expression run by std::regex, as the reference the hand-written recogniser
// (text::match_shape) is checked against by the tests, the differential fuzz target
// and the str2num timing benchmark. Not used by the library itself.
#pragma once

#include <regex>
#include <string>
#include <string_view>

#include "text/parse.h"

namespace Tov::text::reference {

// The expression, compiled once (ECMAScript grammar, the std::regex default).
inline const std::regex& shape_regex() {
    static const std::regex re(kShapeExpression);
    return re;
}

// The text as bytes for the narrow matcher. ASCII units keep their value; every other
// unit becomes the byte 0x80, which no class of the expression contains (the classic
// "C" locale's \s is exactly the six ASCII white-space characters), just as no unit
// beyond ASCII belongs to a class of the recogniser.
inline std::string narrow(std::u16string_view s) {
    std::string out(s.size(), '\0');
    for (std::size_t k = 0; k < s.size(); ++k) out[k] = s[k] < 0x80 ? static_cast<char>(s[k]) : '\x80';
    return out;
}

// The groups of a std::regex match, in the recogniser's form.
inline Shape match(std::string_view bytes) {
    std::cmatch m;
    Shape r;
    if (!std::regex_search(bytes.data(), bytes.data() + bytes.size(), m, shape_regex())) return r;
    auto at = [&](int g, std::size_t& b, std::size_t& e) {
        if (!m[g].matched) return;
        b = static_cast<std::size_t>(m.position(g));
        e = b + static_cast<std::size_t>(m.length(g));
    };
    r.matched = true;
    at(1, r.first_begin, r.first_end);
    std::size_t unused = kNone;
    at(2, r.unit, unused);
    at(3, r.sign, unused);
    at(4, r.second_begin, r.second_end);
    return r;
}

inline bool same(const Shape& a, const Shape& b) {
    if (a.matched != b.matched) return false;
    if (!a.matched) return true;
    return a.first_begin == b.first_begin && a.first_end == b.first_end && a.unit == b.unit && a.sign == b.sign &&
           a.second_begin == b.second_begin && a.second_end == b.second_end;
}

}  // namespace Tov::text::reference
