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

template <class Tag>
struct Rr {
    using tag = Tag;
    static constexpr RealPath path = RealPath::Real;
};
template <class Tag>
struct Rc {
    using tag = Tag;
    static constexpr RealPath path = RealPath::Drop;
};
template <class Tag>
struct Nc {
    using tag = Tag;
    static constexpr RealPath path = RealPath::Complex;
};
template <class Tag>
struct BRr {
    using tag = Tag;
    static constexpr RealPath path = RealPath::Real;
};
template <class Tag>
struct BNc {
    using tag = Tag;
    static constexpr RealPath path = RealPath::Complex;
};

// Swaps the two operands of X (a tag or a template instance).
template <class X>
struct Reverse {
    static void op(Kra::num_val& r, const Kra::num_val& p, const Kra::num_val& q) { X::op(r, q, p); }
    static double real(double p, double q) { return X::real(q, p); }
};

}  // namespace Tov
