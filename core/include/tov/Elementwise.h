// Element-wise arithmetic for host programs that offer operators over matrices (the
// `tov` evaluator's `* / ^` and `.* ./ .^`). Not built-ins: the catalogue does not list
// them. Each goes through the same lifting as the two-argument built-ins: a scalar with
// a matrix of any shape, or two matrices of one shape, element by element.
//
// Two real operands (scalars with a zero imaginary part, or elements of real matrices)
// multiply and divide as IEEE doubles (5/0 = inf, 0/0 = NaN); a complex operand goes
// through the complex kernels zumult and zudiv. power always follows zupwr, so a
// negative real base with a non-integer exponent gives the complex principal value.
// Errors are those of add: "array size mismatch" for two shapes, "nested array not
// supported", "must be a scalar or a matrix" with the argument number.
#pragma once

#include "tov/host/values.h"

namespace Tov {

class Elementwise {
public:
    using object = Kra::object;

    static object times(const object& a, const object& b);
    static object divide(const object& a, const object& b);
    static object power(const object& a, const object& b);
};

}  // namespace Tov
