// Policies and the operand-swapping adaptor of the lifting templates.
//
// An operation tag is an empty type named after its built-in. A one-argument tag
// supplies
//     static void op(Kra::num_val& r, const Kra::num_val& a);   // complex operation
//     static double real(double x);                             // only under Rr
// and a two-argument tag
//     static void op(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b);
//     static double real(double a, double b);                   // only under BRr
// The complex operation writes its whole result into r, which is never one of its
// operands in the lifting. Adding a built-in is one tag and one catalogue row.
#pragma once

#include "tov/host/values.h"

namespace Tov {

enum class RealPath {
    Real,     // Rr / BRr: the tag's real function, real result
    Drop,     // Rc: complex operation on x + 0i, imaginary part dropped
    Complex,  // Nc / BNc: complex operation, complex from the first nonzero imaginary part
};

// A policy: the operation tag and the path its real sources take.
template <class Tag, RealPath Path>
struct Policy {
    using tag = Tag;
    static constexpr RealPath path = Path;
};

template <class Tag>
using Rr = Policy<Tag, RealPath::Real>;
template <class Tag>
using Rc = Policy<Tag, RealPath::Drop>;
template <class Tag>
using Nc = Policy<Tag, RealPath::Complex>;
// The two-argument names of the same policies.
template <class Tag>
using BRr = Policy<Tag, RealPath::Real>;
template <class Tag>
using BNc = Policy<Tag, RealPath::Complex>;

// Swaps the two operands of X (a tag or a template instance).
template <class X>
struct Reverse {
    static void op(Kra::num_val& r, const Kra::num_val& p, const Kra::num_val& q) { X::op(r, q, p); }
    static double real(double p, double q) { return X::real(q, p); }
};

}  // namespace Tov
