// Printing outcomes: one JSON object per line for tools, and a readable form for people.
#pragma once

#include <string>

#include "eval.h"

namespace tovcli {

// Shortest text that reads back as the same double (std::to_chars).
std::string shortest(double x);

// One line of JSON, without the newline. Doubles in shortest round-trip form;
// non-finite ones as the bare tokens NaN, Infinity and -Infinity.
std::string to_json(const Outcome& o);

struct HumanStyle {
    bool multiline = true;  // matrices as aligned blocks; otherwise everything on one line
    bool colour = false;    // ANSI colours for errors and shapes
    // For a person at a terminal, in a script or one-shot (not the one-line batch form):
    // integers without exponent, positional decimals, columns aligned on the decimal
    // point, large matrices by their corners, carets and hints under errors.
    bool person = false;
    bool short_format = false;  // 5 significant digits; otherwise shortest round-trip
    bool full = false;          // every element of a large matrix
    int max_rows = 20;          // beyond these a matrix prints its corners
    int max_cols = 10;
    int width = 0;  // terminal width in columns (0: not a terminal; max_cols applies)
};

// Readable text, without a final newline.
std::string to_human(const Outcome& o, const HumanStyle& style);

// A complex number for people: `1.5 + 2i`, `0 - 2i`; a real number alone when its
// imaginary part is zero, unless `always_complex` (elements of a complex matrix).
std::string human_number(const Kra::num_val& z, bool always_complex = false);

// A double as a person reads it: an integer below 1e15 without exponent, otherwise the
// shortest round-trip digits, positional for 1e-5 <= |x| < 1e15; `short_format`: five
// significant digits.
std::string person_double(double x, bool short_format);

}  // namespace tovcli
