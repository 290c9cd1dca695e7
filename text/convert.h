// Conversions between text and character codes: a string to the column of its UTF-16
// code units, a column of codes back to a string, and the re-reading of one-byte
// characters as text in the default ANSI code page.
#pragma once

#include <string>
#include <string_view>

#include "tov/host/values.h"

namespace Tov::text {

// One real element per UTF-16 code unit, in order (a surrogate pair gives two).
// Raises "overflow" (argument 1) for a string of more than 2^31 - 1 units, which no
// column can hold.
Kra::MatVal code_units(std::u16string_view s);

// The string of a real column of codes. Accepted codes: 9, 10, 13 and 32 to 255, a
// fractional code truncated toward zero; raises "bad string character" (argument 1)
// at the first other element, NaN included.
std::u16string from_codes(const Kra::MatVal& column);

// The default ANSI code page is Windows-1252. Bytes 0x00-0x7F and 0xA0-0xFF stand for
// the characters of the same value; 0x80-0x9F hold the typographic characters of that
// code page, and its five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the
// control characters of the same value, so that every byte has a character.
char16_t decode_ansi(unsigned char byte) noexcept;

// Each character of s taken as one byte (its low 8 bits), decoded in the code page.
std::u16string ansi_to_unicode(std::u16string_view s);

}  // namespace Tov::text
