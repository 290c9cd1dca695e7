// Whole-library fuzzer. The input bytes build host values of every kind -- scalars
// with special doubles, real and complex matrices given as windows with their own
// offsets and strides (sometimes into the storage of the other argument), nested
// matrices, strings with lone surrogates, ranges, null and booleans -- and call one
// entry of the catalogue with them (or every entry, in turn), with the host option
// set from the input.
//
// Every call must end in a result or in an AppException carrying one of the
// library's fixed messages and an argument number the entry has. After every call
// the arguments must be bit for bit what they were, and the result must not share
// storage with them (only as_range hands back its own argument).
//
// Byte 0 also sets the calling thread's floating-point environment (a rounding
// direction, flush-to-zero with denormals-are-zero) and the host's request for the
// default environment. With the request and any setting but the default, each call
// is made first in the default environment and then in the input's, and the two
// outcomes (results bit for bit, or errors) must be the same. With or without it,
// every call must end as above and leave the input's environment in force.
//
// Input layout: byte 0 holds the option (bit 0), the rounding direction (bits 1-2:
// nearest, upward, downward, toward zero), FTZ/DAZ (bit 3) and the request for the
// default environment (bit 4); byte 1 picks the entry
// (index modulo the catalogue size, 0xFF for every entry); the rest builds the
// arguments.
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/errors.h"
#include "tests/sleep_guard.h"
#include "tov/catalogue.h"

namespace {

using tovtest::would_pause;

using Kra::object;
using Entry = Tov::CatalogueEntry;

[[noreturn]] void fail(const char* what, const Entry& e) {
    std::fprintf(stderr, "library_fuzz: %s: %s\n", e.name, what);
    std::fflush(stderr);
    std::abort();
}

// ---------------------------------------------------------------- input reader

class Reader {
public:
    Reader(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    std::uint8_t u8() {
        if (n_ == 0) return 0;
        --n_;
        return *p_++;
    }
    std::uint16_t u16() {
        const std::uint8_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int k = 0; k < 8; ++k) v |= static_cast<std::uint64_t>(u8()) << (8 * k);
        return v;
    }

private:
    const std::uint8_t* p_;
    std::size_t n_;
};

// ---------------------------------------------------------------- doubles

// Special doubles: signed zeros and infinities, NaNs with payloads and signs, the
// subnormal and normal limits, and the thresholds of the kernels one ulp either side.
const std::vector<double>& specials() {
    static const std::vector<double> all = [] {
        constexpr double inf = std::numeric_limits<double>::infinity();
        constexpr double dmax = std::numeric_limits<double>::max();
        constexpr double dmin = std::numeric_limits<double>::min();
        constexpr double sub = std::numeric_limits<double>::denorm_min();
        // grouped by kind, with a comment on each NaN: kept as written
        // clang-format off
        std::vector<double> v = {
            0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
            std::bit_cast<double>(0xFFF8000000000000ull),  // negative quiet NaN
            std::bit_cast<double>(0x7FF8000000000001ull),  // quiet NaN with a payload
            std::bit_cast<double>(0x7FF0000000000001ull),  // signalling NaN
            std::bit_cast<double>(0xFFF4000000000123ull), sub, -sub, dmin - sub, -(dmin - sub), dmin, -dmin, dmax,
            -dmax, 1.0, -1.0, 0.5, -0.5, 2.0, -2.0, 3.0, 10.0, 0.1, 1.5, 2.5, -2.5, 170.0, 171.0, 1e-10, 1.5e-10,
            1e-12, 1e12, 2e12, 1e32, 1e-32, 1e-307, 1e307, 1e308, 1e-300, 1e300, 4503599627370495.0,
            4503599627370496.0, 9007199254740992.0, 2147483647.0, 2147483648.0, -2147483648.0, 4294967296.0,
            2147483.647, 2147483.648, 706.0, 707.0, 709.782712893384, 710.47, 710.4758600739439, 710.48, 745.2,
            -745.2, 1.5707963267948966, 3.141592653589793, 6.283185307179586, 0.7853981633974483,
            0.6931471805599453, 0.7071067811865476, 0.49999999999999994, 2.9999999999999996, 32.0, 33.0, 1e15,
            1e16, 1e22, 1e23, 0.0001, 0.0004, 65535.0, 65536.0, 31.0, 32.0, 127.0, 128.0, 255.0, 256.0};
        // clang-format on
        // One ulp either side of the finite thresholds.
        const std::size_t base = v.size();
        for (std::size_t k = 0; k < base; ++k) {
            const double x = v[k];
            if (!std::isfinite(x) || x == 0.0) continue;
            v.push_back(std::nextafter(x, inf));
            v.push_back(std::nextafter(x, -inf));
            v.push_back(-x);
        }
        return v;
    }();
    return all;
}

double make_double(Reader& in) {
    const std::uint8_t k = in.u8();
    if (k < 0xA0) {
        const auto& s = specials();
        return s[(static_cast<std::size_t>(k) << 8 | in.u8()) % s.size()];
    }
    if (k < 0xD0) return static_cast<double>(static_cast<std::int8_t>(in.u8()));           // small integers
    if (k < 0xE8) return static_cast<double>(static_cast<std::int16_t>(in.u16())) / 64.0;  // short fractions
    return std::bit_cast<double>(in.u64());                                                // any double
}

// ---------------------------------------------------------------- strings

std::u16string make_text(Reader& in) {
    static constexpr char16_t alphabet[] = u"0123456789.eE+-ijIJbBoOhHxXdDaAfF \t\n\v\f\r_,;()#$%&*/";
    std::size_t len = in.u8();
    if (len >= 0xF0) len = (len - 0xF0 + 1) * 64;  // now and then a long one
    else len %= 24;
    std::u16string s;
    s.reserve(len);
    for (std::size_t k = 0; k < len; ++k) {
        const std::uint8_t c = in.u8();
        if (c < 0xA0) s.push_back(alphabet[c % (std::size(alphabet) - 1)]);
        else if (c < 0xC0) s.push_back(static_cast<char16_t>(0xD800 + (in.u8() << 3) % 0x800));  // lone surrogate
        else if (c < 0xE0) s.push_back(static_cast<char16_t>(c - 0xC0 + 0x80));                  // upper Latin-1 and C1
        else s.push_back(static_cast<char16_t>(in.u16()));
    }
    return s;
}

// ---------------------------------------------------------------- matrices

Kra::DoubleArray storage_of(Reader& in, std::size_t length) {
    // A separate allocation of exactly `length` doubles, so that any read outside the
    // window's storage lands in a red zone.
    std::shared_ptr<double[]> p(new double[length]);
    for (std::size_t k = 0; k < length; ++k) p[k] = make_double(in);
    return Kra::DoubleArray(std::move(p), length);
}

struct Shape {
    std::int32_t rows, cols, stride, offset;
    std::size_t length;
};

Shape make_shape(Reader& in) {
    Shape s{};
    const std::uint8_t a = in.u8();
    const std::uint8_t b = in.u8();
    s.rows = a % 6;  // 0 to 5 rows
    static constexpr std::int32_t cols[] = {1, 1, 1, 1, 1, 0, 2, 3};
    s.cols = cols[(a >> 3) % 8];
    s.stride = s.rows + (b & 3);  // a gap between columns now and then
    s.offset = (b >> 2) & 3;
    const std::size_t slack = (b >> 4) & 3;
    std::size_t need = 0;
    if (s.rows > 0 && s.cols > 0)
        need = static_cast<std::size_t>(s.offset) + static_cast<std::size_t>(s.cols - 1) * s.stride + s.rows;
    s.length = std::max<std::size_t>(need + slack, 1);
    return s;
}

object make_value(Reader& in, const object* other, int depth);

object make_matrix(Reader& in, bool complex) {
    const Shape s = make_shape(in);
    auto re = storage_of(in, s.length);
    auto im = complex ? storage_of(in, s.length) : nullptr;
    return Kra::MatVal(std::move(re), std::move(im), s.rows, s.cols, s.stride, s.offset);
}

// Another window into the storage of `m`.
object make_window_into(Reader& in, const Kra::MatVal& m) {
    const std::size_t length = m.storage_length();
    const std::uint8_t a = in.u8();
    const std::uint8_t b = in.u8();
    std::int32_t rows = static_cast<std::int32_t>(a % 5);
    const std::int32_t cols = (a & 0x80) ? 2 : 1;
    std::int32_t stride = rows + (b & 1);
    const auto need = [&](std::int32_t off) {
        return static_cast<std::size_t>(off) + static_cast<std::size_t>(cols - 1) * stride + rows;
    };
    while (rows > 0 && need(0) > length) {
        --rows;
        stride = rows;
    }
    // (an empty storage, which no matrix made here has, would leave no room rather than wrap)
    const std::size_t room = rows > 0 ? length - need(0) : (length > 0 ? length - 1 : 0);
    const auto offset = static_cast<std::int32_t>(room == 0 ? 0 : (b >> 1) % (room + 1));
    return Kra::MatVal(m.real_storage(), (b & 0x40) ? nullptr : m.imag_storage(), rows, cols, stride, offset);
}

object make_nested(Reader& in, int depth) {
    const std::uint8_t a = in.u8();
    const std::int32_t rows = a % 3;
    const std::int32_t cols = (a >> 2) % 3;
    const std::size_t n = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    std::shared_ptr<object[]> p(new object[n == 0 ? 1 : n]);
    for (std::size_t k = 0; k < n; ++k) p[k] = make_value(in, nullptr, depth + 1);
    return Kra::MatVal(Kra::ObjectArray(std::move(p), n), rows, cols);
}

object make_value(Reader& in, const object* other, int depth) {
    const std::uint8_t kind = in.u8();
    switch (kind % 16) {
        case 0: return object();
        case 1: return object::boolean(kind & 0x80);
        case 2:
        case 3:
        case 4: return Kra::NumVal(make_double(in), 0.0);
        case 5:
        case 6: return Kra::NumVal(make_double(in), make_double(in));
        case 7:
        case 8:
        case 9: return make_matrix(in, false);
        case 10:
        case 11: return make_matrix(in, true);
        case 12: return depth < 2 ? make_nested(in, depth) : object();
        case 13: return object::string(make_text(in));
        case 14: return object::range(make_double(in), make_double(in));
        default:
            // The other argument again, or a window into its storage.
            if (other) {
                const Kra::MatVal* m = other->as_mat();
                if (m && !m->HasPtrs() && (kind & 0x10)) return make_window_into(in, *m);
                return *other;
            }
            return Kra::NumVal(make_double(in), 0.0);
    }
}

// ---------------------------------------------------------------- argument snapshots

// Every bit of a value as it is reachable from its handle: kinds, pointers, shapes
// and the whole of its storage (not only the window).
void snapshot(const object& v, std::vector<std::uint64_t>& out) {
    out.push_back(v.storage().index());
    if (const Kra::NumVal* n = v.as_num()) {
        out.push_back(std::bit_cast<std::uint64_t>(n->Data.rp));
        out.push_back(std::bit_cast<std::uint64_t>(n->Data.ip));
    } else if (const Kra::MatVal* m = v.as_mat()) {
        out.push_back(static_cast<std::uint32_t>(m->Rows()));
        out.push_back(static_cast<std::uint32_t>(m->Cols()));
        out.push_back(static_cast<std::uint32_t>(m->Data().m_anr));
        out.push_back(static_cast<std::uint32_t>(m->m_offset()));
        out.push_back(m->storage_length());
        out.push_back(reinterpret_cast<std::uintptr_t>(m->m_rarr()));
        out.push_back(reinterpret_cast<std::uintptr_t>(m->m_iarr()));
        out.push_back(reinterpret_cast<std::uintptr_t>(m->nested_storage().get()));
        if (m->HasPtrs()) {
            for (std::int32_t j = 0; j < m->Cols(); ++j)
                for (std::int32_t i = 0; i < m->Rows(); ++i) snapshot(m->nested_at(i, j), out);
        } else {
            for (std::size_t k = 0; k < m->storage_length(); ++k) {
                out.push_back(std::bit_cast<std::uint64_t>(m->m_rarr()[k]));
                if (m->m_iarr()) out.push_back(std::bit_cast<std::uint64_t>(m->m_iarr()[k]));
            }
        }
    } else if (const std::u16string* s = v.as_string()) {
        out.push_back(reinterpret_cast<std::uintptr_t>(s));
        out.push_back(s->size());
        for (char16_t c : *s) out.push_back(c);
    } else if (const Oru::Range* r = v.as_range()) {
        out.push_back(reinterpret_cast<std::uintptr_t>(r));
        out.push_back(std::bit_cast<std::uint64_t>(r->first));
        out.push_back(std::bit_cast<std::uint64_t>(r->last));
    } else if (const bool* b = v.as_bool()) {
        out.push_back(*b);
    }
}

// ---------------------------------------------------------------- storage regions

struct Region {
    const void* begin;
    std::size_t bytes;
};

void regions(const object& v, std::vector<Region>& out) {
    if (const Kra::MatVal* m = v.as_mat()) {
        if (m->HasPtrs()) {
            out.push_back({m->nested_storage().get(), m->size() * sizeof(object)});
            for (std::int32_t j = 0; j < m->Cols(); ++j)
                for (std::int32_t i = 0; i < m->Rows(); ++i) regions(m->nested_at(i, j), out);
        } else {
            const std::size_t bytes = std::max<std::size_t>(m->storage_length(), 1) * sizeof(double);
            out.push_back({m->m_rarr(), bytes});
            if (m->m_iarr()) out.push_back({m->m_iarr(), bytes});
        }
    } else if (const std::u16string* s = v.as_string()) {
        // NOLINTNEXTLINE(bugprone-sizeof-container): the string object's own bytes, its characters below
        out.push_back({s, sizeof *s});
        if (!s->empty()) out.push_back({s->data(), s->size() * sizeof(char16_t)});
    } else if (const Oru::Range* r = v.as_range()) {
        out.push_back({r, sizeof *r});
    }
}

bool overlap(const Region& a, const Region& b) {
    if (a.bytes == 0 || b.bytes == 0) return false;
    const auto a0 = reinterpret_cast<std::uintptr_t>(a.begin), b0 = reinterpret_cast<std::uintptr_t>(b.begin);
    return a0 < b0 + b.bytes && b0 < a0 + a.bytes;
}

// Reads every element of a result, so that a result built over too little storage
// shows up under the address sanitizer.
double touch(const object& v) {
    double sum = 0.0;
    if (const Kra::NumVal* n = v.as_num()) {
        sum += n->Data.rp + n->Data.ip;
    } else if (const Kra::MatVal* m = v.as_mat()) {
        for (std::int32_t j = 0; j < m->Cols(); ++j)
            for (std::int32_t i = 0; i < m->Rows(); ++i) {
                if (m->HasPtrs()) {
                    sum += touch(m->nested_at(i, j));
                } else {
                    sum += m->m_rarr()[m->index(i, j)];
                    if (m->m_iarr()) sum += m->m_iarr()[m->index(i, j)];
                }
            }
    } else if (const std::u16string* s = v.as_string()) {
        for (char16_t c : *s) sum += c;
    }
    return sum;
}

volatile double sink;

// ---------------------------------------------------------------- environment

struct FpEnv {
    int rounding = FE_TONEAREST;
    bool ftz_daz = false;
    bool is_default() const { return rounding == FE_TONEAREST && !ftz_daz; }
};

FpEnv host_env;  // the input's

#if defined(__x86_64__)
constexpr unsigned kFtzDaz = 0x8040u;
#endif

void set_env(const FpEnv& env) {
    std::fesetround(env.rounding);
#if defined(__x86_64__)
    const unsigned csr = _mm_getcsr();
    _mm_setcsr(env.ftz_daz ? (csr | kFtzDaz) : (csr & ~kFtzDaz));
#endif
}

// The input's environment must have survived the call.
void check_env(const Entry& e) {
    bool ok = std::fegetround() == host_env.rounding;
#if defined(__x86_64__)
    ok = ok && ((_mm_getcsr() & kFtzDaz) == (host_env.ftz_daz ? kFtzDaz : 0u));
#endif
    if (!ok) fail("changed the caller's floating-point environment", e);
}

// The values of a result, without addresses: what two calls must agree on.
void values(const object& v, std::vector<std::uint64_t>& out) {
    out.push_back(v.storage().index());
    if (const Kra::NumVal* n = v.as_num()) {
        out.push_back(std::bit_cast<std::uint64_t>(n->Data.rp));
        out.push_back(std::bit_cast<std::uint64_t>(n->Data.ip));
    } else if (const Kra::MatVal* m = v.as_mat()) {
        out.push_back(static_cast<std::uint32_t>(m->Rows()));
        out.push_back(static_cast<std::uint32_t>(m->Cols()));
        out.push_back(m->HasPtrs() ? 2 : m->m_iarr() ? 1 : 0);
        for (std::int32_t j = 0; j < m->Cols(); ++j)
            for (std::int32_t i = 0; i < m->Rows(); ++i) {
                if (m->HasPtrs()) {
                    values(m->nested_at(i, j), out);
                    continue;
                }
                out.push_back(std::bit_cast<std::uint64_t>(m->m_rarr()[m->index(i, j)]));
                if (m->m_iarr()) out.push_back(std::bit_cast<std::uint64_t>(m->m_iarr()[m->index(i, j)]));
            }
    } else if (const std::u16string* s = v.as_string()) {
        out.push_back(s->size());
        for (char16_t c : *s) out.push_back(c);
    } else if (const Oru::Range* r = v.as_range()) {
        out.push_back(std::bit_cast<std::uint64_t>(r->first));
        out.push_back(std::bit_cast<std::uint64_t>(r->last));
    } else if (const bool* b = v.as_bool()) {
        out.push_back(*b);
    }
}

// ---------------------------------------------------------------- calls

// An AppException must carry one of the fixed messages and name an argument the
// entry has, or none.
void check_error(const Oru::Run::AppException& ex, const Entry& e) {
    bool known = false;
    for (const char* m : Tov::Msg::All) known |= ex.Message == m;
    if (!known) {
        std::fprintf(stderr, "unknown message \"%s\"\n", ex.Message.c_str());
        fail("raised a message that is not one of the library's", e);
    }
    const bool argument_ok = ex.Argument == Tov::NoArg || (ex.Argument >= 1 && ex.Argument <= std::uint32_t(e.arity()));
    if (!argument_ok) {
        std::fprintf(stderr, "\"%s\" with argument %u\n", ex.Message.c_str(), ex.Argument);
        fail("raised an error for an argument it does not have", e);
    }
}

// Runs f, accepting a normal return or a well-formed AppException only; an error
// raised is recorded in *outcome when given.
template <class F>
void guarded(const Entry& e, F&& f, std::vector<std::uint64_t>* outcome = nullptr) {
    try {
        f();
    } catch (const Oru::Run::AppException& ex) {
        check_error(ex, e);
        if (outcome) {
            outcome->push_back(0xE0E0E0E0u);
            outcome->push_back(ex.Argument);
            for (char c : ex.Message) outcome->push_back(static_cast<unsigned char>(c));
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "exception: %s\n", ex.what());
        fail("raised something other than an AppException", e);
    } catch (...) {
        fail("raised something other than an AppException", e);
    }
}

void check_result(const object& result, const object* args[], int nargs, const Entry& e) {
    sink = touch(result);
    std::vector<Region> mine, theirs;
    regions(result, mine);
    const bool returns_its_range = std::string_view(e.name) == "as_range";
    for (int k = 0; k < nargs; ++k) {
        if (returns_its_range && result.as_range() && result.as_range() == args[k]->as_range()) return;
        regions(*args[k], theirs);
    }
    for (const Region& r : mine)
        for (const Region& a : theirs)
            if (overlap(r, a)) fail("result shares storage with an argument", e);
}

// Makes call(outcome) in the input's environment and, when that is not the default
// one and the host asks for the default one, first in the default one too: the two
// outcomes must be the same.
template <class Call>
void agree(const Entry& e, Call&& call) {
    std::vector<std::uint64_t> expected, got;
    const bool compare = !host_env.is_default() && Kra::RuntimeOptions::fp_guard();
    if (compare) {
        set_env(FpEnv{});
        call(expected);
        set_env(host_env);
    }
    call(got);
    check_env(e);
    if (compare && expected != got)
        fail("gives another result under the caller's rounding mode or FTZ/DAZ than under the default", e);
}

void call_object_entry(const Entry& e, const object& a, const object& b) {
    const object* args[2] = {&a, &b};
    const int nargs = e.arity();
    if (std::string_view(e.name) == "sleep" && would_pause(a)) return;

    std::vector<std::uint64_t> before, after;
    for (int k = 0; k < nargs; ++k) snapshot(*args[k], before);
    const auto call = [&](std::vector<std::uint64_t>& outcome) {
        guarded(
            e,
            [&] {
                const object r = nargs == 1 ? e.unary(a) : e.binary(a, b);
                check_result(r, args, nargs, e);
                values(r, outcome);
            },
            &outcome);
    };
    agree(e, call);
    for (int k = 0; k < nargs; ++k) snapshot(*args[k], after);
    if (before != after) fail("changed its arguments", e);
}

void call_entry(const Entry& e, const object& a, const object& b, Reader& in) {
    using Kind = Entry::Kind;
    switch (e.kind) {
        case Kind::Unary:
        case Kind::Binary: call_object_entry(e, a, b); break;
        // a lambda between two arguments stays on its line
        // clang-format off
        case Kind::IsNan: {
            const double x = make_double(in);
            agree(e, [&](std::vector<std::uint64_t>& out) { guarded(e, [&] { out.push_back(e.is_nan(x)); }, &out); });
            break;
        }
        case Kind::ParseNumber: {
            const std::u16string s = a.as_string() ? *a.as_string() : make_text(in);
            const std::u16string copy = s;
            agree(e, [&](std::vector<std::uint64_t>& out) {
                guarded(e, [&] { out.push_back(std::bit_cast<std::uint64_t>(e.parse(s))); }, &out);
            });
            if (s != copy) fail("changed its argument", e);
            break;
        }
        // clang-format on
        case Kind::ExportText: {
            const std::u16string s = a.as_string() ? *a.as_string() : make_text(in);
            const std::u16string copy = s;
            guarded(e, [&] {
                const std::u16string r = e.text(s);
                for (char16_t c : r) sink = c;
            });
            check_env(e);
            if (s != copy) fail("changed its argument", e);
            break;
        }
        case Kind::Export1:
        case Kind::Export2: {
            const Kra::num_val x(make_double(in), make_double(in));
            const Kra::num_val y(make_double(in), make_double(in));
            const Kra::num_val x0 = x, y0 = y;
            Kra::num_val r(std::numeric_limits<double>::quiet_NaN(), -1.0);
            agree(e, [&](std::vector<std::uint64_t>& out) {
                r = Kra::num_val(std::numeric_limits<double>::quiet_NaN(), -1.0);
                guarded(
                    e,
                    [&] {
                        if (e.kind == Kind::Export1) e.export1(r, x);
                        else e.export2(r, x, y);
                    },
                    &out);
                out.push_back(std::bit_cast<std::uint64_t>(r.rp));
                out.push_back(std::bit_cast<std::uint64_t>(r.ip));
            });
            sink = r.rp + r.ip;
            // bit for bit, so that -0.0 against 0.0 and NaN payloads count as changes
            // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
            if (std::memcmp(&x, &x0, sizeof x) != 0 || std::memcmp(&y, &y0, sizeof y) != 0)
                fail("changed its arguments", e);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries = Tov::catalogue();
    if (entries.empty() || size < 2) return 0;
    Reader in(data, size);
    const std::uint8_t flags = in.u8();
    const std::uint8_t pick = in.u8();
    Kra::RuntimeOptions::strict_comparisons.store(flags & 1, std::memory_order_relaxed);
    static constexpr int kRounding[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    host_env = FpEnv{kRounding[(flags >> 1) & 3], (flags & 8) != 0};
    Kra::RuntimeOptions::default_fp_environment.store((flags & 16) != 0, std::memory_order_relaxed);

    const object a = make_value(in, nullptr, 0);
    const object b = make_value(in, &a, 0);
    set_env(host_env);
    if (pick == 0xFF) {
        for (const Entry& e : entries) call_entry(e, a, b, in);
    } else {
        call_entry(entries[pick % entries.size()], a, b, in);
    }
    set_env(FpEnv{});
    return 0;
}
