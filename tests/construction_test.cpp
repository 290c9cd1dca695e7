// Matrices that cannot be walked safely are refused when they are built, and a result
// that cannot be allocated surfaces as std::bad_alloc with nothing changed or leaked.
//
// This binary replaces the global allocation functions with counting ones that can be
// told to fail the n-th allocation of a call.
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "sleep_guard.h"
#include "support.h"
#include "tov/catalogue.h"

using namespace tovtest;

namespace {

// ---- counting allocation functions (single-threaded use only) ----

long g_live = 0;      // blocks handed out and not yet returned
long g_count = 0;     // allocations made while armed
long g_fail_at = -1;  // number of the allocation to refuse while armed
bool g_armed = false;
bool g_fired = false;  // the refusal happened

[[gnu::noinline]] void* counted_new(std::size_t n) {
    if (g_armed && g_count++ == g_fail_at) {
        g_fired = true;
        throw std::bad_alloc();
    }
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    ++g_live;
    return p;
}
[[gnu::noinline]] void counted_delete(void* p) noexcept {
    if (!p) return;
    --g_live;
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return counted_new(n); }
void* operator new[](std::size_t n) { return counted_new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return counted_new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { counted_delete(p); }
void operator delete[](void* p) noexcept { counted_delete(p); }
void operator delete(void* p, std::size_t) noexcept { counted_delete(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_delete(p); }

namespace {

using Entry = Tov::CatalogueEntry;
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// ---- refused and accepted windows ----

struct WindowCase {
    const char* what;
    std::size_t length;
    std::int32_t rows, cols, stride, offset;
};

// Each is refused by the general constructor (storage of `length` doubles).
const WindowCase kRefused[] = {
    {"last element one past the storage", 6, 2, 3, 2, 1},
    {"offset alone past the storage", 4, 1, 1, 1, 4},
    {"no storage for one element", 0, 1, 1, 1, 0},
    {"stride below the row count", 10, 3, 2, 2, 0},
    {"negative stride", 10, 1, 2, -1, 0},
    {"negative rows", 10, -1, 1, 1, 0},
    {"negative columns", 10, 1, -1, 1, 0},
    {"negative offset", 10, 2, 1, 2, -1},
    {"most negative sizes", 10, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(), 0,
     0},
    {"element count 2^32", 10, 65536, 65536, 65536, 0},
    {"element count 2^31", 10, 65536, 32768, 65536, 0},
    {"element count just above 2^31 - 1", 10, 46341, 46341, 46341, 0},
    {"largest sizes", 10, kMax32, kMax32, kMax32, 0},
    {"offset + stride overflows 32 bits", 10, 1, 2, 1, kMax32},
    {"stride past the storage", 100, 1, 3, kMax32, 0},
    {"last column past the storage", 1000, 2, 501, 2, 0},
};

// Each is accepted: the window ends exactly at the end of its storage, or has no elements.
const WindowCase kAccepted[] = {
    {"window ending at the last element", 7, 2, 3, 2, 1},
    {"strided window ending at the last element", 12, 2, 3, 4, 2},
    {"one element at the very end", 5, 1, 1, 1, 4},
    {"no rows, offset anywhere", 1, 0, 5, 0, 1000},
    {"no columns", 1, 3, 0, 3, 0},
};

TEST(Construction, WindowsThatDoNotFitAreRefused) {
    for (const WindowCase& c : kRefused) {
        SCOPED_TRACE(c.what);
        const auto re = array(std::vector<double>(c.length, 1.0));
        for (bool complex : {false, true}) {
            try {
                Kra::MatVal m(re, complex ? re : nullptr, c.rows, c.cols, c.stride, c.offset);
                ADD_FAILURE() << "accepted";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string_view(e.what()), "");
            }
        }
    }
}

TEST(Construction, WindowsThatFitAreAccepted) {
    for (const WindowCase& c : kAccepted) {
        SCOPED_TRACE(c.what);
        auto re = array(std::vector<double>(c.length, 1.0));
        Kra::MatVal m(re, nullptr, c.rows, c.cols, c.stride, c.offset);
        EXPECT_EQ(m.Rows(), c.rows);
        EXPECT_EQ(m.Cols(), c.cols);
        EXPECT_EQ(m.storage_length(), c.length);
    }
}

// An array is only as long as it says: a shape or window that needs more elements than
// either array holds is refused, however large the allocation behind it happens to be.
TEST(Construction, ArraysShorterThanDeclaredAreRefused) {
    // Eight doubles are allocated, but the arrays declare five and three.
    const std::shared_ptr<const double[]> block(new double[8]{1, 2, 3, 4, 5, 6, 7, 8});
    const Kra::DoubleArray five(block, 5), three(block, 3);
    const Kra::ObjectArray two_objects(std::shared_ptr<const object[]>(new object[8]), 2);
    EXPECT_THROW(Kra::MatVal(five, nullptr, 3, 2), std::invalid_argument);      // dense 3 x 2 needs six
    EXPECT_THROW(Kra::MatVal(five, 6), std::invalid_argument);                  // real column of six
    EXPECT_THROW(Kra::MatVal(five, three, 2, 2), std::invalid_argument);        // imaginary part too short
    EXPECT_THROW(Kra::MatVal(three, five, 2, 2), std::invalid_argument);        // real part too short
    EXPECT_THROW(Kra::MatVal(five, three, 1, 1, 1, 3), std::invalid_argument);  // window past the shorter one
    EXPECT_THROW(Kra::MatVal(two_objects, 1, 3), std::invalid_argument);        // three nested values
    // The same arrays serve every shape that fits the shorter of the two.
    const Kra::MatVal dense(five, nullptr, 5, 1);
    EXPECT_EQ(dense.storage_length(), 5u);
    const Kra::MatVal mixed(five, three, 1, 1, 1, 2);
    EXPECT_EQ(mixed.storage_length(), 3u);
    EXPECT_EQ(mixed.m_iarr()[mixed.index(0, 0)], 3.0);
    EXPECT_NO_THROW(Kra::MatVal(two_objects, 2, 1));
    // No array at all holds nothing, whatever length it is given.
    EXPECT_EQ(Kra::DoubleArray(nullptr, 4).size(), 0u);
    EXPECT_THROW(Kra::MatVal(Kra::DoubleArray(nullptr, 4), 4), std::invalid_argument);
}

TEST(Construction, DenseAndNestedMatricesRefuseBadSizes) {
    auto re = array({1, 2, 3, 4});
    const Kra::ObjectArray objects(std::shared_ptr<const object[]>(new object[4]), 4);
    const std::pair<std::int32_t, std::int32_t> bad[] = {{-1, 1}, {1, -1}, {65536, 65536}, {46341, 46341}, {kMax32, 2}};
    for (auto [rows, cols] : bad) {
        SCOPED_TRACE(testing::Message() << rows << " x " << cols);
        EXPECT_THROW(Kra::MatVal(re, nullptr, rows, cols), std::invalid_argument);
        EXPECT_THROW(Kra::MatVal(re, re, rows, cols), std::invalid_argument);
        EXPECT_THROW(Kra::MatVal(objects, rows, cols), std::invalid_argument);
    }
    EXPECT_THROW(Kra::MatVal(re, -3), std::invalid_argument);
    EXPECT_THROW(Kra::MatVal(nullptr, nullptr, 2, 2), std::invalid_argument);
    EXPECT_THROW(Kra::MatVal(nullptr, nullptr, 2, 2, 2, 0), std::invalid_argument);
    EXPECT_THROW(Kra::MatVal(Kra::ObjectArray(), 1, 1), std::invalid_argument);
    EXPECT_THROW(Kra::MatVal::element_count(kMax32, kMax32), std::invalid_argument);
    EXPECT_EQ(Kra::MatVal::element_count(kMax32, 1), static_cast<std::size_t>(kMax32));
}

// ---- calling every entry ----

object call(const Entry& e, const object& a, const object& b) {
    return e.kind == Entry::Kind::Unary ? e.unary(a) : e.binary(a, b);
}
bool takes_objects(const Entry& e) { return e.kind == Entry::Kind::Unary || e.kind == Entry::Kind::Binary; }

// Windows into storage that ends exactly where the window does, so that the address
// sanitizer sees any read beyond it; their contents are those of `dense`.
object tight_window(const std::vector<double>& re, const std::vector<double>& im, std::int32_t rows,
                    std::int32_t cols) {
    const std::int32_t stride = rows + 2, offset = 3;
    const std::size_t length = static_cast<std::size_t>(offset) + static_cast<std::size_t>(cols - 1) * stride + rows;
    std::shared_ptr<double[]> r(new double[length]), i(new double[length]);
    for (std::size_t k = 0; k < length; ++k) r[k] = i[k] = -77.0;  // the gaps hold a value no element has
    for (std::int32_t j = 0; j < cols; ++j)
        for (std::int32_t k = 0; k < rows; ++k) {
            r[offset + j * stride + k] = re[j * rows + k];
            if (!im.empty()) i[offset + j * stride + k] = im[j * rows + k];
        }
    return Kra::MatVal(Kra::DoubleArray(r, length), im.empty() ? nullptr : Kra::DoubleArray(i, length), rows, cols,
                       stride, offset);
}

struct Outcome {
    bool raised = false;
    std::string message;
    std::uint32_t argument = 0;
    std::vector<std::uint64_t> bits;  // kind, shape and elements of the result
};

void flatten(const object& v, std::vector<std::uint64_t>& out) {
    out.push_back(v.storage().index());
    if (const Kra::NumVal* n = v.as_num()) {
        out.push_back(bits(n->Data.rp));
        out.push_back(bits(n->Data.ip));
    } else if (const Kra::MatVal* m = v.as_mat()) {
        out.push_back(static_cast<std::uint32_t>(m->Rows()));
        out.push_back(static_cast<std::uint32_t>(m->Cols()));
        out.push_back(m->m_iarr() != nullptr);
        for (std::int32_t j = 0; j < m->Cols(); ++j)
            for (std::int32_t i = 0; i < m->Rows(); ++i) {
                if (m->HasPtrs()) {
                    flatten(m->nested_at(i, j), out);
                    continue;
                }
                out.push_back(bits(m->m_rarr()[m->index(i, j)]));
                if (m->m_iarr()) out.push_back(bits(m->m_iarr()[m->index(i, j)]));
            }
    } else if (const std::u16string* s = v.as_string()) {
        for (char16_t c : *s) out.push_back(c);
    } else if (const bool* b = v.as_bool()) {
        out.push_back(*b);
    }
}

// Every bit of an argument's storage, the gaps of a window included.
std::vector<std::uint64_t> storage_bits(const object& v) {
    std::vector<std::uint64_t> out;
    out.push_back(v.storage().index());
    if (const Kra::NumVal* n = v.as_num()) {
        out.push_back(bits(n->Data.rp));
        out.push_back(bits(n->Data.ip));
    } else if (const Kra::MatVal* m = v.as_mat()) {
        for (std::size_t k = 0; k < m->storage_length(); ++k) {
            out.push_back(bits(m->m_rarr()[k]));
            if (m->m_iarr()) out.push_back(bits(m->m_iarr()[k]));
        }
    } else if (const std::u16string* s = v.as_string()) {
        for (char16_t c : *s) out.push_back(c);
    }
    return out;
}

// Argument values for every entry (sleep takes only those it does not pause on).
std::vector<object> arguments() {
    return {
        num(-4.0),
        num(-0.5, 2.0),
        col({-4.0, -1.0, -0.25}),
        ccol({-4.0, 0.0, -0.25}, {1.0, 0.0, -2.0}),
        mat(2, 2, {-1.0, -2.0, -3.0, -4.0}),
        col({72.0, 105.0}),
        object::string(u"-12.5"),
        object::string(u"1+2i"),
    };
}

// The same values given as tight windows: must give the very same outcome.
TEST(Construction, WindowsComputeLikeDenseMatricesAndReadOnlyTheirElements) {
    const object dense[] = {col({-4.0, 0.5, 3.0}), ccol({-4.0, 0.0, 2.5}, {1.0, -0.0, -2.0}),
                            mat(2, 2, {1.0, -2.0, 3.0, -4.0})};
    const object windows[] = {tight_window({-4.0, 0.5, 3.0}, {}, 3, 1),
                              tight_window({-4.0, 0.0, 2.5}, {1.0, -0.0, -2.0}, 3, 1),
                              tight_window({1.0, -2.0, 3.0, -4.0}, {}, 2, 2)};
    const auto outcome = [](const Entry& e, const object& a, const object& b) {
        Outcome o;
        try {
            flatten(call(e, a, b), o.bits);
        } catch (const Oru::Run::AppException& ex) {
            o.raised = true;
            o.message = ex.Message;
            o.argument = ex.Argument;
        }
        return o;
    };
    for (const Entry& e : Tov::catalogue()) {
        if (!takes_objects(e) || std::string_view(e.name) == "sleep") continue;
        SCOPED_TRACE(e.name);
        for (std::size_t x = 0; x < std::size(dense); ++x)
            for (std::size_t y = 0; y < (e.arity() == 2 ? std::size(dense) : 1); ++y) {
                SCOPED_TRACE(testing::Message() << "arguments " << x << ", " << y);
                const Outcome want = outcome(e, dense[x], dense[y]);
                const Outcome got = outcome(e, windows[x], windows[y]);
                EXPECT_EQ(got.raised, want.raised);
                EXPECT_EQ(got.message, want.message);
                EXPECT_EQ(got.argument, want.argument);
                EXPECT_EQ(got.bits, want.bits);
            }
    }
}

// Every allocation a call makes is refused in turn: each refusal reaches the caller
// as std::bad_alloc, leaves the arguments as they were and leaks nothing; once the
// refusal comes after the call's last allocation the call ends as it does normally.
TEST(Construction, AllocationFailureAtAnyPointRaisesBadAllocAndChangesNothing) {
    // The counting allocation functions are the ones in use (a sanitizer's own could
    // take their place and make every refusal below silently never happen).
    {
        static double* volatile sink = nullptr;
        g_count = 0;
        g_fail_at = 0;
        g_fired = false;
        g_armed = true;
        try {
            sink = new double[4];
        } catch (const std::bad_alloc&) {
        }
        g_armed = false;
        ASSERT_TRUE(g_fired) << "the counting allocation functions are not in use";
        delete[] sink;
    }
    const std::vector<object> args = arguments();
    const object none;
    for (const Entry& e : Tov::catalogue()) {
        if (!takes_objects(e)) continue;
        SCOPED_TRACE(e.name);
        for (std::size_t x = 0; x < args.size(); ++x)
            for (std::size_t y = 0; y < (e.arity() == 2 ? args.size() : 1); ++y) {
                const object& a = args[x];
                const object& b = e.arity() == 2 ? args[y] : none;
                if (std::string_view(e.name) == "sleep" && would_pause(a)) continue;
                SCOPED_TRACE(testing::Message() << "arguments " << x << ", " << y);
                const auto a0 = storage_bits(a), b0 = storage_bits(b);

                // The outcome with nothing refused.
                std::string normal;
                try {
                    (void)call(e, a, b);
                    normal = "result";
                } catch (const Oru::Run::AppException& ex) {
                    normal = ex.Message;
                }

                for (long k = 0;; ++k) {
                    ASSERT_LT(k, 1000) << "the call never stops allocating";
                    std::string got;
                    got.reserve(64);  // holds any message without allocating
                    const long live = g_live;
                    g_count = 0;
                    g_fail_at = k;
                    g_fired = false;
                    g_armed = true;
                    try {
                        object r = call(e, a, b);
                        g_armed = false;
                        got = "result";
                    } catch (const std::bad_alloc&) {
                        g_armed = false;
                        got = "bad_alloc";
                    } catch (const Oru::Run::AppException& ex) {
                        g_armed = false;
                        got = ex.Message;
                    } catch (...) {
                        g_armed = false;
                        got = "another exception";
                    }
                    EXPECT_EQ(g_live, live) << "leaked with allocation " << k << " refused";
                    EXPECT_EQ(storage_bits(a), a0);
                    EXPECT_EQ(storage_bits(b), b0);
                    if (!g_fired) {
                        EXPECT_EQ(got, normal);
                        break;
                    }
                    EXPECT_EQ(got, "bad_alloc") << "allocation " << k << " refused";
                }
            }
    }
}

}  // namespace
