/*
 * Turns strings into columns of doubles and back, and rereads characters as Windows-1252 bytes.
 * The first two undo each other only for codes that from_codes accepts: the euro sign becomes
 * 8364, which the way back refuses. The rereading is independent of them and sends the low byte of
 * each character through decode_ansi.
 */
#include "text/convert.h"

#include <cstdint>
#include <limits>

#include "engine/errors.h"

namespace Tov::text {

Kra::MatVal code_units(std::u16string_view s) {
    // A column holds at most 2^31 - 1 elements: a longer string is refused before
    // anything is allocated or read.
    if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) Throw(Msg::Overflow, 1);
    const auto n = static_cast<std::int32_t>(s.size());
    auto re = Kra::MatVal::allocate(s.size());
    double* out = re.get();
    for (std::size_t k = 0; k < s.size(); ++k) out[k] = static_cast<double>(s[k]);
    return Kra::MatVal(std::move(re), n);
}

// The caller must have checked that the array is real with one column: only column 0 and the real
// parts are read here.
std::u16string from_codes(const Kra::MatVal& column) {
    const std::int32_t rows = column.Rows();
    const double* re = column.m_rarr();
    std::u16string out(static_cast<std::size_t>(rows), u'\0');
    for (std::int32_t i = 0; i < rows; ++i) {
        // The column may be a window into a larger array, so index gives the storage position; i
        // alone could read another element.
        const double v = re[column.index(i, 0)];
        // NaN fails every comparison and is refused with the rest.
        if (!((v >= 32.0 && v <= 255.0) || v == 9.0 || v == 10.0 || v == 13.0)) Throw(Msg::BadChar, 1);
        // The range test has to come first, since converting NaN or an out-of-range double to an
        // integer is undefined. 65.7 becomes 65, but 255.99 was already refused.
        out[static_cast<std::size_t>(i)] = static_cast<char16_t>(static_cast<std::uint32_t>(v) & 0xFFFFu);
    }
    return out;
}

char16_t decode_ansi(unsigned char byte) noexcept {
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
    };
    // For example, 0x93 takes high[19], which is 0x201C.
    return (byte >= 0x80 && byte < 0xA0) ? high[byte - 0x80] : static_cast<char16_t>(byte);
}

std::u16string ansi_to_unicode(std::u16string_view s) {
    std::u16string out(s.size(), u'\0');
    // The mask turns 0x2080 into 0x80, which decodes to 0x20AC.
    for (std::size_t k = 0; k < s.size(); ++k) out[k] = decode_ansi(static_cast<unsigned char>(s[k] & 0xFFu));
    return out;
}

}  // namespace Tov::text
