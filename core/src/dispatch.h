// The two dispatch patterns of the entries: tell the argument kinds apart (the first
// argument before the second) and route to the scalar path or to the lifting. The
// scalar path is the lifting's own (Lift::opN, Lift::opNN): one kernel call writing into
// a new scalar, no heap; an entry whose scalars take another road says so in its Lift. Both
// run the call in the default floating-point environment (fpenv.h); the few entries
// that do not come through here and compute with doubles hold an FpEnvGuard themselves.
#pragma once

#include "core/src/fpenv.h"
#include "engine/binary.h"
#include "engine/errors.h"
#include "engine/unary.h"
#include "tov/Core.h"

namespace Tov::entry {

using Kra::object;

// The scalar paths build the result object first and let the kernel write its parts
// into it. A result assembled on the stack and then copied into the object is read
// back with one 16-byte load of the kernel's two 8-byte stores, which the processor
// cannot forward: that cost 5 ns a call, a third of sin's.
template <class Lift>
[[gnu::always_inline]] inline object scalar_of(const Kra::NumVal& a) {
    object r{Kra::NumVal{}};
    Lift::opN(*r.as_num(), a);
    return r;
}
template <class Lift>
[[gnu::always_inline]] inline object scalar_of(const Kra::NumVal& a, const Kra::NumVal& b) {
    object r{Kra::NumVal{}};
    Lift::opNN(*r.as_num(), a, b);
    return r;
}

// One-argument numeric entry.
template <class Lift>
[[gnu::always_inline]] inline object unary_body(const object& x) {
    if (const Kra::NumVal* n = x.as_num()) return scalar_of<Lift>(*n);
    if (const Kra::MatVal* m = x.as_mat()) return Lift::opM(*m);
    Throw(Msg::ScalarOrVector, 1);
}

// Two-argument numeric entry.
template <class Lift>
[[gnu::always_inline]] inline object binary_body(const object& a, const object& b) {
    if (const Kra::NumVal* na = a.as_num()) {
        if (const Kra::NumVal* nb = b.as_num()) return scalar_of<Lift>(*na, *nb);
        if (const Kra::MatVal* mb = b.as_mat()) return Lift::opNM(*na, *mb);
        Throw(Msg::ScalarOrMatrix, 2);
    }
    if (const Kra::MatVal* ma = a.as_mat()) {
        if (const Kra::NumVal* nb = b.as_num()) return Lift::opMN(*ma, *nb);
        if (const Kra::MatVal* mb = b.as_mat()) return Lift::opMM(*ma, *mb);
        Throw(Msg::ScalarOrMatrix, 2);
    }
    Throw(Msg::ScalarOrMatrix, 1);
}

// The entries as called: the body itself, or, when the host has asked for the default
// floating-point environment, the body inside the switch to it, out of line so that
// the usual path carries nothing of it but one test.
template <class Lift>
[[gnu::noinline, gnu::cold]] object unary_switched(const object& x) {
    const FpEnvGuard env;
    return unary_body<Lift>(x);
}
template <class Lift>
[[gnu::always_inline]] inline object unary(const object& x) {
    if (FpEnvGuard::wanted()) [[unlikely]]
        return unary_switched<Lift>(x);
    return unary_body<Lift>(x);
}

template <class Lift>
[[gnu::noinline, gnu::cold]] object binary_switched(const object& a, const object& b) {
    const FpEnvGuard env;
    return binary_body<Lift>(a, b);
}
template <class Lift>
[[gnu::always_inline]] inline object binary(const object& a, const object& b) {
    if (FpEnvGuard::wanted()) [[unlikely]]
        return binary_switched<Lift>(a, b);
    return binary_body<Lift>(a, b);
}

}  // namespace Tov::entry
