// The library's public face: one static function per built-in, on untyped host values.
//
// Numeric one-argument entries accept a scalar or a matrix and raise
// "must be a scalar or a vector" (argument 1) for anything else; two-argument entries
// raise "must be a scalar or a matrix" with the number of the first argument at
// fault. Every failure is an Oru::Run::AppException carrying a fixed message and an
// argument number (or std::bad_alloc when memory runs out); no call returns a partial
// result or changes its arguments.
//
// Floating-point environment: with Kra::RuntimeOptions::default_fp_environment set,
// every entry and export computes as under round-to-nearest with subnormals kept and
// exceptions masked, whatever rounding direction, flush-to-zero, denormals-are-zero or
// exception mask the calling thread has: it switches to that environment for the call
// and gives the caller's setting back on return and on every exception, so results are
// those of the default environment bit for bit. With the option clear (the default,
// which costs nothing) the library computes in the caller's environment as it is.
#pragma once

#include <string>

#include "tov/host/exception.h"
#include "tov/host/options.h"
#include "tov/host/values.h"

namespace Tov {

class Core {
public:
    Core() = default;
    using object = Kra::object;

    // Magnitude and parts.
    static object abs(const object& x);
    static object re(const object& x);
    static object im(const object& x);
    static object conjugate(const object& x);
    static object neg(const object& x);

    // Arithmetic, exponential and logarithms, powers and roots.
    static object add(const object& a, const object& b);
    static object sub(const object& a, const object& b);
    static object exp(const object& x);
    static object log(const object& x);
    static object log0(const object& x);
    static object logb(const object& x, const object& base);
    static object sqrt(const object& x);
    static object nthroot(const object& x, const object& n);

    // Circular and hyperbolic functions.
    static object sin(const object& x);
    static object cos(const object& x);
    static object tan(const object& x);
    static object cot(const object& x);
    static object sec(const object& x);
    static object csc(const object& x);
    static object sinc(const object& x);
    static object sinh(const object& x);
    static object cosh(const object& x);
    static object tanh(const object& x);
    static object coth(const object& x);
    static object sech(const object& x);
    static object csch(const object& x);

    // Inverse circular and hyperbolic functions, angles.
    static object asin(const object& x);
    static object acos(const object& x);
    static object atan(const object& x);
    static object acot(const object& x);
    static object asec(const object& x);
    static object acsc(const object& x);
    static object asinh(const object& x);
    static object acosh(const object& x);
    static object atanh(const object& x);
    static object acoth(const object& x);
    static object asech(const object& x);
    static object acsch(const object& x);
    static object atan2(const object& y, const object& x);
    static object angle(const object& a, const object& b);
    static object arg(const object& x);

    // Floor, ceiling, truncation and rounding.
    static object floor(const object& x);
    static object ceil(const object& x);
    static object trunc(const object& x);
    static object Floor(const object& x, const object& step);
    static object Ceil(const object& x, const object& step);
    static object Trunc(const object& x, const object& step);
    static object floorFuzzy(const object& x);
    static object ceilFuzzy(const object& x);
    static object truncFuzzy(const object& x);
    static object FloorFuzzy(const object& x, const object& step);
    static object CeilFuzzy(const object& x, const object& step);
    static object TruncFuzzy(const object& x, const object& step);
    static object round(const object& x, const object& places);
    static object Round(const object& x, const object& step);

    // Modulus, sign and step functions, error function and factorial.
    static object mod(const object& x, const object& y);
    static object sign(const object& x);
    static object signum(const object& x);
    static object csign(const object& x);
    static object heaviside(const object& x);
    static object delta(const object& x, const object& y);
    static object erf(const object& x);
    static object erfc(const object& x);
    static object cnorm(const object& x);
    static object fact(const object& x);

    // Text and vector conversions.
    static object str2num(const object& x);
    static double parse_number(const std::u16string& s);
    static object str2vec(const object& x);
    static object vec2str(const object& x);

    // Utilities.
    static object sleep(const object& x);
    static object as_range(const object& x);
    static int isnan(double x);
    static object gthan(const object& a, const object& b);
    static object lthan(const object& a, const object& b);
};

// Scalar kernels and one text conversion for the host's own use.
//
// Aliasing: every numeric export (zuabs, zudiv, zumult, zupwr, zulog) accepts a
// result record that is also one or both of its operand records -- zuabs(r, r),
// zudiv(a, a, b), zumult(r, r, r) -- and gives the same result as with a separate
// record: the operands are read before the result is written.
class CoreExports {
public:
    CoreExports() = default;
    static void zuabs(Kra::num_val& r, const Kra::num_val& a);
    static void zudiv(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b);
    static void zumult(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b);
    static void zupwr(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b);
    static void zulog(Kra::num_val& r, const Kra::num_val& a);
    static std::u16string zuto_unicode(const std::u16string& s);
};

}  // namespace Tov
