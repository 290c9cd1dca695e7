// A call on scalars never touches the heap: every numeric entry of the catalogue, on
// real and complex scalars, counted by this binary's own operator new. A vector call
// allocates its result arrays once, whatever the length.
#include <string>

#include "counting_new.h"
#include "support.h"
#include "tov/catalogue.h"

using namespace tovtest;
using Kind = Tov::CatalogueEntry::Kind;

namespace {

// The text and utility entries that take other kinds of argument are not scalar calls.
bool numeric(const Tov::CatalogueEntry& e) {
    const std::string n = e.name;
    return n != "str2num" && n != "str2vec" && n != "vec2str" && n != "as_range" && n != "gthan" && n != "lthan" &&
           n != "sleep";
}

// Counts the allocations of f, which must return normally for the count to mean
// anything (raising an exception allocates the exception object).
template <class F>
long count(F&& f, bool& returned) {
    returned = false;
    const long before = allocations.load();
    try {
        f();
        returned = true;
    } catch (const Oru::Run::AppException&) {
    }
    return allocations.load() - before;
}

}  // namespace

TEST(Allocation, ScalarCallsAllocateNothing) {
    const object args[] = {num(0.5), num(2.0), num(-0.75, 0.25), num(3.0, -4.0)};
    int measured = 0;
    for (const Tov::CatalogueEntry& e : Tov::catalogue()) {
        if (!numeric(e)) continue;
        for (const object& a : args) {
            for (const object& b : args) {
                bool ok = false;
                long n = 0;
                switch (e.kind) {
                    case Kind::Unary: n = count([&] { object r = e.unary(a); }, ok); break;
                    case Kind::Binary: n = count([&] { object r = e.binary(a, b); }, ok); break;
                    case Kind::Export1: {
                        Kra::num_val r;
                        n = count([&] { e.export1(r, a.as_num()->Data); }, ok);
                        break;
                    }
                    case Kind::Export2: {
                        Kra::num_val r;
                        n = count([&] { e.export2(r, a.as_num()->Data, b.as_num()->Data); }, ok);
                        break;
                    }
                    case Kind::IsNan: n = count([&] { (void)e.is_nan(a.as_num()->Data.rp); }, ok); break;
                    default: continue;
                }
                if (!ok) continue;
                ++measured;
                EXPECT_EQ(n, 0) << e.name;
            }
        }
    }
    EXPECT_GT(measured, 200);  // the check ran on most entries
}

TEST(Allocation, VectorCallsAllocateOncePerResultArrayWhateverTheLength) {
    for (const char* name : {"sin", "sqrt", "neg", "floor"}) {
        const Tov::CatalogueEntry* e = Tov::find_builtin(name);
        ASSERT_NE(e, nullptr) << name;
        object small = col(std::vector<double>(4, -0.5)), large = col(std::vector<double>(4000, -0.5));
        bool ok = false;
        const long n_small = count([&] { object r = e->unary(small); }, ok);
        ASSERT_TRUE(ok) << name;
        const long n_large = count([&] { object r = e->unary(large); }, ok);
        ASSERT_TRUE(ok) << name;
        EXPECT_EQ(n_small, n_large) << name;
        EXPECT_LE(n_large, 2) << name;  // real and imaginary arrays at most
    }
}
