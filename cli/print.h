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
};

// Readable text, without a final newline.
std::string to_human(const Outcome& o, const HumanStyle& style);

// A complex number for people: `1.5 + 2i`, `0 - 2i`; a real number alone when its
// imaginary part is zero, unless `always_complex` (elements of a complex matrix).
std::string human_number(const Kra::num_val& z, bool always_complex = false);

}  // namespace tovcli
