// Entries of the text conversions and of the small utilities.
#include <chrono>
#include <cmath>
#include <thread>

#include "core/src/dispatch.h"
#include "core/src/families.h"
#include "text/convert.h"
#include "text/parse.h"

namespace Tov {

using namespace entry;

// ---- number parsing ----

Kra::object Core::str2num(const object& x) {
    const std::u16string* s = x.as_string();
    if (s == nullptr) Throw(Msg::MustBeString, 1);
    const FpEnvGuard env;
    const Kra::num_val v = text::str2num(*s);
    double re = v.rp, im = v.ip;
#if defined(__x86_64__) && defined(__GNUC__)
    // Keeps both parts in registers until they are stored together: otherwise g++
    // stores them one by one and reads them back as one 16-byte chunk, a
    // store-forwarding stall as long as the whole parse of a short text.
    asm("" : "+x"(re), "+x"(im));
#endif
    return Kra::NumVal(re, im);
}

double Core::parse_number(const std::u16string& s) {
    const FpEnvGuard env;
    return text::parse_number(s);
}

// ---- string and vector conversion ----

Kra::object Core::str2vec(const object& x) {
    const std::u16string* s = x.as_string();
    if (s == nullptr) Throw(Msg::MustBeString, 1);
    return text::code_units(*s);
}

Kra::object Core::vec2str(const object& x) {
    static constexpr Error::ofsize_t<Kra::MatVal> column{-1, 1};
    const Kra::MatVal* m = nullptr;
    if (!Error::is_rmatrix(x, &column, &m)) Throw(Msg::RealVector, 1);
    return Kra::object::string(text::from_codes(*m));
}

// ---- utilities ----

// Pauses for the real part of a (in seconds) and gives a back unchanged. The pause
// is the seconds times 1000, truncated toward zero, in milliseconds; a count that is
// negative, NaN or beyond the 32-bit range pauses 0 ms (never converted, never hangs).
struct TovSleep {
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        const double ms = a.rp * 1000.0;
        if (ms >= 1.0 && ms < 2147483648.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<std::int32_t>(ms)));
        r = a;
    }
};

Kra::object Core::sleep(const object& x) { return unary<UnaryVectorOp<Rc<TovSleep>>>(x); }

Kra::object Core::as_range(const object& x) { return x.as_range() != nullptr ? x : object(); }

int Core::isnan(double x) { return std::isnan(x) ? 1 : 0; }

namespace {

// The real part of a scalar whose imaginary part is 0; "must be real" otherwise.
double real_scalar(const Kra::object& x, std::uint32_t argument) {
    const Kra::NumVal* n = x.as_num();
    if (n == nullptr || n->Data.ip != 0.0) Throw(Msg::MustBeReal, argument);
    return n->Data.rp;
}

}  // namespace

// Strict comparisons: true, or null for false (a NaN on either side is false).
// Compared in the default environment: denormals-are-zero would make 1e-310 > 0 false.
Kra::object Core::gthan(const object& a, const object& b) {
    const FpEnvGuard env;
    const double x = real_scalar(a, 1);
    const double y = real_scalar(b, 2);
    return x > y ? object::boolean(true) : object();
}

Kra::object Core::lthan(const object& a, const object& b) {
    const FpEnvGuard env;
    const double x = real_scalar(a, 1);
    const double y = real_scalar(b, 2);
    return x < y ? object::boolean(true) : object();
}

namespace families {

namespace {

constexpr CatalogueEntry isnan_entry() {
    CatalogueEntry e{"isnan", CatalogueEntry::Kind::IsNan};
    e.is_nan = &Core::isnan;
    e.synopsis = "isnan(x): nonzero (1) when x is a NaN, else 0";
    return e;
}
constexpr CatalogueEntry parse_number_entry() {
    CatalogueEntry e{"parse_number", CatalogueEntry::Kind::ParseNumber};
    e.parse = &Core::parse_number;
    e.synopsis = "parse_number(s): decimal number, or binary/octal/hex with suffix b/o/h (e.g. '0FFh')";
    return e;
}
constexpr CatalogueEntry to_unicode_entry() {
    CatalogueEntry e{"zuto_unicode", CatalogueEntry::Kind::ExportText};
    e.text = &CoreExports::zuto_unicode;
    e.synopsis = "zuto_unicode(s): one-byte characters re-read as Windows-1252 text";
    return e;
}

}  // namespace

std::span<const CatalogueEntry> text() {
    static constexpr CatalogueEntry rows[] = {
        unary_entry("str2num", &Core::str2num, "str2num(s): real, imaginary or complex number text ('3 - 4j')"),
        parse_number_entry(),
        unary_entry("str2vec", &Core::str2vec, "str2vec(s): column of the UTF-16 code units of s"),
        unary_entry("vec2str", &Core::vec2str, "vec2str(v): string of the codes 9, 10, 13, 32-255 of a real column"),
        to_unicode_entry(),
        unary_entry("sleep", &Core::sleep, "sleep(t): pauses t seconds per element; returns t"),
        unary_entry("as_range", &Core::as_range, "as_range(x): x when it is a range, else null"),
        isnan_entry(),
        binary_entry("gthan", &Core::gthan, "gthan(a, b): true when real a > b, else null"),
        binary_entry("lthan", &Core::lthan, "lthan(a, b): true when real a < b, else null"),
    };
    return rows;
}

}  // namespace families
}  // namespace Tov
