// Differential target: the hand-written recogniser of str2num texts against the shape
// expression itself, run by std::regex. Both must agree on whether a text matches and
// on every capturing group.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/shape_reference.h"
#include "text/parse.h"

namespace {

// Bytes to UTF-16 units: a byte below 0xF0 is the unit of that value; the last sixteen
// byte values stand for units beyond Latin-1 that look like white space, digits, signs
// or letters of the expression, and for lone surrogates.
std::u16string units(const std::uint8_t* data, std::size_t size) {
    static constexpr char16_t special[16] = {0x00A0, 0x2028, 0x3000, 0xFEFF, 0xD800, 0xDC00, 0xFF10, 0x0661,
                                             0x2212, 0x0130, 0x212A, 0x017F, 0xFFFF, 0x0085, 0x1680, 0x0100};
    std::u16string s(size, u'\0');
    for (std::size_t k = 0; k < size; ++k) s[k] = data[k] < 0xF0 ? data[k] : special[data[k] - 0xF0];
    return s;
}

std::string describe(const Tov::text::Shape& m) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "matched=%d g1=[%zu,%zu) g2=%zd g3=%zd g4=[%zd,%zd)", m.matched, m.first_begin,
                  m.first_end, static_cast<std::ptrdiff_t>(m.unit), static_cast<std::ptrdiff_t>(m.sign),
                  static_cast<std::ptrdiff_t>(m.second_begin), static_cast<std::ptrdiff_t>(m.second_end));
    return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // std::regex recurses once per character or so; keep texts short enough for its stack.
    if (size > 256) return 0;
    namespace ref = Tov::text::reference;
    const std::u16string s = units(data, size);
    const Tov::text::Shape ours = Tov::text::match_shape(s);
    const Tov::text::Shape theirs = ref::match(ref::narrow(s));
    if (!ref::same(ours, theirs)) {
        std::fprintf(stderr, "text '%s'\n recogniser %s\n std::regex %s\n", ref::narrow(s).c_str(),
                     describe(ours).c_str(), describe(theirs).c_str());
        std::abort();
    }
    return 0;
}
