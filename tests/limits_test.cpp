// Values at the limits of what the host accepts: nesting a million levels deep,
// matrices with no elements but the largest other dimension, offset and stride,
// strings longer than a column can hold, and export calls whose result record is
// also an operand.
#include <sys/mman.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/errors.h"
#include "support.h"
#include "text/convert.h"
#include "tov/catalogue.h"

using namespace tovtest;
using Entry = Tov::CatalogueEntry;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// ---- release of deeply nested values ----

// A 1 x 1 matrix holding v.
object wrap(object v) {
    auto cell = Kra::MatVal::allocate_nested(1);
    cell[0] = std::move(v);
    return Kra::MatVal(std::move(cell), 1, 1);
}

// x = [1], then `depth` times x = [x], as a host program or the evaluator builds it.
// `innermost` observes the array of the deepest level.
object chain(int depth, std::weak_ptr<const object[]>& innermost) {
    object x = wrap(num(1.0));
    innermost = x.as_mat()->nested_storage().shared();
    for (int k = 0; k < depth; ++k) x = wrap(std::move(x));
    return x;
}

TEST(Nesting, AMillionLevelsAreReleasedWithoutRecursion) {
    // Each way the last reference can go: the value's end, assignment over it, and
    // the end of an array that holds it among other values.
    {
        std::weak_ptr<const object[]> inner;
        { object x = chain(1000000, inner); }
        EXPECT_TRUE(inner.expired());
    }
    {
        std::weak_ptr<const object[]> inner;
        object x = chain(1000000, inner);
        x = num(0.0);
        EXPECT_TRUE(inner.expired());
    }
    {
        std::weak_ptr<const object[]> inner1, inner2;
        auto pair = Kra::MatVal::allocate_nested(2);
        pair[0] = chain(500000, inner1);
        pair[1] = chain(500000, inner2);
        object holder = Kra::MatVal(std::move(pair), 1, 2);
        holder = object();
        EXPECT_TRUE(inner1.expired());
        EXPECT_TRUE(inner2.expired());
    }
}

TEST(Nesting, SharedLevelsStayWhileReferenced) {
    // x = [x, x] thirty times: 2^30 paths but 31 arrays; releasing the top must drop
    // each array once, in time linear in the arrays, and leave alone what is still held.
    object x = wrap(num(7.0));
    object kept;
    for (int k = 0; k < 30; ++k) {
        auto pair = Kra::MatVal::allocate_nested(2);
        pair[0] = x;
        pair[1] = x;
        x = Kra::MatVal(std::move(pair), 1, 2);
        if (k == 10) kept = x;
    }
    std::weak_ptr<const object[]> top = x.as_mat()->nested_storage().shared();
    x = object();
    EXPECT_TRUE(top.expired());
    // The level kept still reaches the innermost value.
    const object* p = &kept;
    int levels = 0;
    while (const Kra::MatVal* m = p->as_mat()) {
        p = &m->nested_at(0, m->Cols() - 1);
        ++levels;
    }
    EXPECT_EQ(levels, 12);
    EXPECT_SAME(scalar_of(*p).rp, 7.0);
}

TEST(Nesting, EntriesRefuseADeepValueAndItIsReleasedAfter) {
    std::weak_ptr<const object[]> inner;
    {
        const object x = chain(1000000, inner);
        EXPECT_RAISES(Tov::Core::sin(x), "may not be nested", 1);
        EXPECT_RAISES(Tov::Core::add(num(1.0), x), "may not be nested", 2);
        EXPECT_RAISES(Tov::Core::vec2str(x), "must be real vector", 1);
    }
    EXPECT_TRUE(inner.expired());
}

// ---- matrices without elements ----

struct EmptyShape {
    const char* what;
    std::int32_t rows, cols, stride, offset;
};

// Every one accepted by the host's constructor: with no element, neither the window
// nor the stride is checked against the storage.
const EmptyShape kEmpties[] = {
    {"0 x 2^31-1, stride and offset 2^31-1", 0, kMax, kMax, 0},
    {"0 x 2^31-1 at offset 2^31-1", 0, kMax, kMax, kMax},
    {"2^31-1 x 0, stride and offset 2^31-1", kMax, 0, kMax, kMax},
    {"0 x 1 at offset 2^31-1", 0, 1, 0, kMax},
    {"0 x 0", 0, 0, 0, 0},
};

// The result of an entry on an empty matrix: an empty matrix of the same shape
// (never a walk of its columns), or one of the library's errors.
void expect_empty_or_error(const char* entry, const EmptyShape& s, const char* form, const std::function<object()>& f) {
    try {
        const object r = f();
        const Kra::MatVal* m = r.as_mat();
        if (m == nullptr) {
            // Entries that do not lift (text, comparisons, range test) answer otherwise.
            return;
        }
        EXPECT_EQ(m->size(), 0u) << entry << " on " << s.what << " " << form;
        EXPECT_EQ(m->Rows(), s.rows) << entry << " on " << s.what << " " << form;
        EXPECT_EQ(m->Cols(), s.cols) << entry << " on " << s.what << " " << form;
    } catch (const Oru::Run::AppException& e) {
        EXPECT_TRUE(library_message(e.Message))
            << entry << " on " << s.what << " " << form << " raised \"" << e.Message << "\"";
    }
}

TEST(Empty, NoEntryWalksAMatrixWithoutElements) {
    const Kra::DoubleArray storage = array({1.0, 2.0, 3.0});
    for (const EmptyShape& s : kEmpties) {
        const object real = Kra::MatVal(storage, nullptr, s.rows, s.cols, s.stride, s.offset);
        const object cplx = Kra::MatVal(storage, storage, s.rows, s.cols, s.stride, s.offset);
        for (const Entry& e : Tov::catalogue()) {
            if (e.kind == Entry::Kind::Unary) {
                expect_empty_or_error(e.name, s, "(real)", [&] { return e.unary(real); });
                expect_empty_or_error(e.name, s, "(complex)", [&] { return e.unary(cplx); });
            } else if (e.kind == Entry::Kind::Binary) {
                for (const object* a : {&real, &cplx}) {
                    for (const object* b : {&real, &cplx})
                        expect_empty_or_error(e.name, s, "with itself", [&] { return e.binary(*a, *b); });
                    for (const object& n : {num(2.0), num(1.0, -1.0)}) {
                        expect_empty_or_error(e.name, s, "and a scalar", [&] { return e.binary(*a, n); });
                        expect_empty_or_error(e.name, s, "after a scalar", [&] { return e.binary(n, *a); });
                    }
                }
            }
        }
    }
    // The mapped built-ins of the report answer with the empty shape itself.
    const object huge = Kra::MatVal(storage, nullptr, 0, kMax, kMax, 0);
    for (const object& r : {Tov::Core::neg(huge), Tov::Core::conjugate(huge), Tov::Core::add(huge, huge)}) {
        ASSERT_NE(r.as_mat(), nullptr);
        EXPECT_EQ(r.as_mat()->Rows(), 0);
        EXPECT_EQ(r.as_mat()->Cols(), kMax);
    }
}

TEST(Empty, HostConstructorsStillRefuseWhatTheyRefused) {
    const Kra::DoubleArray storage = array({1.0, 2.0, 3.0});
    const struct {
        std::int32_t rows, cols, stride, offset;
    } refused[] = {
        {-1, 0, 0, 0},
        {0, -1, 0, 0},
        {1, 0, 0, 0} /* stride below rows */,
        {0, 1, 0, -1},
        {65536, 65536, 65536, 0},
        {1, 4, 1, 0},
        {2, 2, 2, 0} /* 4 elements in 3 */,
    };
    for (const auto& r : refused)
        EXPECT_THROW(Kra::MatVal(storage, nullptr, r.rows, r.cols, r.stride, r.offset), std::invalid_argument)
            << r.rows << " x " << r.cols << " stride " << r.stride << " offset " << r.offset;
    EXPECT_THROW(Kra::MatVal(nullptr, nullptr, 0, 0, 0, 0), std::invalid_argument);
}

// ---- strings longer than a column ----

// 2^31 code units without 4 GB: a view over an untouched reserved mapping. The limit
// is checked before anything is allocated or read, so no page is ever touched.
TEST(Text, AStringLongerThanAColumnRaisesTheHostsError) {
    const std::size_t units = std::size_t{1} << 31;
    const std::size_t bytes = (units + 1) * sizeof(char16_t);
    void* p = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) GTEST_SKIP() << "no address space for a 4 GB reservation";
    const auto* s = static_cast<const char16_t*>(p);
    for (std::size_t n : {units, units + 1}) {
        try {
            (void)Tov::text::code_units(std::u16string_view(s, n));
            ADD_FAILURE() << n << " units gave a column";
        } catch (const Oru::Run::AppException& e) {
            EXPECT_EQ(e.Message, "overflow");
            EXPECT_EQ(e.Argument, 1u);
        } catch (const std::exception& e) {
            ADD_FAILURE() << n << " units raised " << e.what() << " instead of the host's exception";
        }
    }
    munmap(p, bytes);
}

// ---- exports with aliased records ----

// The result record after f (bit for bit), or the error f raised.
template <class F>
std::string outcome(Kra::num_val& r, F&& f) {
    try {
        f();
    } catch (const Oru::Run::AppException& e) {
        return "error " + e.Message + " " + std::to_string(e.Argument);
    }
    return std::to_string(bits(r.rp)) + " " + std::to_string(bits(r.ip));
}

TEST(Aliasing, EveryExportAcceptsItsResultAsAnOperand) {
    const double v[] = {0.0, -0.0, 1.0, -2.5, 3.0, 4.0, 1e-310, 1e300, kInf, kNaN};
    std::vector<Kra::num_val> z;
    for (double x : v)
        for (double y : v) z.emplace_back(x, y);
    int checked = 0;
    for (const Entry& e : Tov::catalogue()) {
        if (e.kind == Entry::Kind::Export1) {
            ++checked;
            for (const Kra::num_val& a : z) {
                Kra::num_val expect;
                const std::string want = outcome(expect, [&] { e.export1(expect, a); });
                Kra::num_val r = a;
                EXPECT_EQ(outcome(r, [&] { e.export1(r, r); }), want)
                    << e.name << "(r, r) with r = " << a.rp << " + " << a.ip << "i";
            }
        } else if (e.kind == Entry::Kind::Export2) {
            ++checked;
            for (std::size_t k = 0; k < z.size(); ++k) {
                const Kra::num_val a = z[k], b = z[(k * 7 + 3) % z.size()];
                Kra::num_val expect, expect_same;
                const std::string want = outcome(expect, [&] { e.export2(expect, a, b); });
                const std::string want_same = outcome(expect_same, [&] { e.export2(expect_same, a, a); });
                Kra::num_val r1 = a, r2 = b, r3 = a;
                const std::string where = std::string(" with a = ") + std::to_string(a.rp) + " + " +
                                          std::to_string(a.ip) + "i, b = " + std::to_string(b.rp) + " + " +
                                          std::to_string(b.ip) + "i";
                EXPECT_EQ(outcome(r1, [&] { e.export2(r1, r1, b); }), want) << e.name << "(r, r, b)" << where;
                EXPECT_EQ(outcome(r2, [&] { e.export2(r2, a, r2); }), want) << e.name << "(r, a, r)" << where;
                EXPECT_EQ(outcome(r3, [&] { e.export2(r3, r3, r3); }), want_same) << e.name << "(r, r, r)" << where;
            }
        }
    }
    EXPECT_GE(checked, 5);  // zuabs, zudiv, zumult, zupwr, zulog
    // The reported cases.
    Kra::num_val r(0.0, 1.0);
    Tov::CoreExports::zuabs(r, r);
    EXPECT_SAME(r.rp, 1.0);
    r = Kra::num_val(3.0, 4.0);
    Tov::CoreExports::zuabs(r, r);
    EXPECT_SAME(r.rp, 5.0);
    EXPECT_SAME(r.ip, 0.0);
}

}  // namespace
