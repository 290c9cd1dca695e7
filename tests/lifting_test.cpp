// The unary lifting and the error model, with test-only tags where no built-in shows
// a behaviour yet: the Nc and Rc real paths, the imaginary array created at the first
// complex answer, errors raised mid-walk, and the scalar-first guard.
#include <atomic>
#include <new>
#include <set>

#include "engine/binary.h"
#include "engine/errors.h"
#include "engine/unary.h"
#include "support.h"

using namespace tovtest;

namespace {

// Square root of a real number: complex for negative input, like the real path of sqrt.
struct TestSqrtTag {
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        if (a.rp < 0) {
            r.rp = 0.0;
            r.ip = std::sqrt(-a.rp);
        } else {
            r.rp = std::sqrt(a.rp);
            r.ip = a.ip;
        }
    }
};
// Returns the operand's imaginary part as a real part, to see what the loops pass in.
struct TestSeeImag {
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        r.rp = a.ip;
        r.ip = 1.0;  // dropped under Rc
    }
};
// Fails on 13, counting its calls.
std::atomic<int> calls{0};
struct TestFailOn13 {
    static void op(Kra::num_val& r, const Kra::num_val& a) {
        ++calls;
        if (a.rp == 13) Tov::Throw("domain error", 1);
        r = a;
    }
    static double real(double x) {
        ++calls;
        if (x == 13) Tov::Throw("domain error", 1);
        return x;
    }
};
// Raises "must be vector" for argument 1 from inside an element: the guard renumbers it.
struct TestRaisesMustBeVector {
    static void op(Kra::num_val&, const Kra::num_val&, const Kra::num_val&) { Tov::Throw("must be vector", 1); }
    static double real(double, double) { Tov::Throw("must be vector", 1); }
};

using NcSqrt = Tov::UnaryVectorOp<Tov::Nc<TestSqrtTag>>;
using RcSee = Tov::UnaryVectorOp<Tov::Rc<TestSeeImag>>;
using NcSee = Tov::UnaryVectorOp<Tov::Nc<TestSeeImag>>;

}  // namespace

TEST(UnaryLifting, NcRealPathBecomesComplexAtTheFirstComplexAnswer) {
    Dense d = dense_of(NcSqrt::opM(*col({4, -1, 9}).as_mat()));
    EXPECT_EQ(d.re, (std::vector<double>{2, 0, 3}));
    ASSERT_TRUE(d.im);
    EXPECT_EQ(*d.im, (std::vector<double>{0, 1, 0}));  // elements before and after keep 0
    for (double v : *d.im) EXPECT_FALSE(std::signbit(v));

    Dense r = dense_of(NcSqrt::opM(*col({4, 9}).as_mat()));
    EXPECT_FALSE(r.im);
    EXPECT_EQ(r.re, (std::vector<double>{2, 3}));

    // The first complex answer at the very last element.
    Dense last = dense_of(NcSqrt::opM(*col({1, 4, -4}).as_mat()));
    ASSERT_TRUE(last.im);
    EXPECT_EQ(*last.im, (std::vector<double>{0, 0, 2}));
}

TEST(UnaryLifting, RealElementsEnterTheComplexOperationWithPositiveZero) {
    Dense rc = dense_of(RcSee::opM(*col({1, -2}).as_mat()));
    EXPECT_FALSE(rc.im);  // Rc drops every imaginary part
    for (double v : rc.re) EXPECT_SAME(v, 0.0);
    Dense nc = dense_of(NcSee::opM(*col({1, -2}).as_mat()));
    ASSERT_TRUE(nc.im);
    for (double v : nc.re) EXPECT_SAME(v, 0.0);
}

TEST(UnaryLifting, ComplexSourceKeepsNaNButNotNegativeZero) {
    struct Pass {
        static void op(Kra::num_val& r, const Kra::num_val& a) { r = a; }
    };
    using P = Tov::UnaryMappedOp<Tov::Rc<Pass>>;
    Dense z = dense_of(P::opM(*mat(1, 2, {1, 2}, {-0.0, -0.0}).as_mat()));
    EXPECT_FALSE(z.im);
    Dense n = dense_of(P::opM(*mat(1, 2, {1, 2}, {-0.0, kNaN}).as_mat()));
    ASSERT_TRUE(n.im);
    EXPECT_SAME((*n.im)[0], 0.0);  // the -0 is not stored
    EXPECT_SAME((*n.im)[1], kNaN);
}

TEST(UnaryLifting, AnErrorMidWalkEndsTheCallAndLeavesTheArgument) {
    using R = Tov::UnaryVectorOp<Tov::Rr<TestFailOn13>>;
    object v = col({1, 2, 13, 4});
    calls = 0;
    EXPECT_RAISES(R::opM(*v.as_mat()), "domain error", 1);
    EXPECT_EQ(calls.load(), 3);  // column-major walk stops at the failing element
    EXPECT_EQ(dense_of(v).re, (std::vector<double>{1, 2, 13, 4}));
    calls = 0;
    EXPECT_RAISES(R::opM(*ccol({13, 1}, {0, 1}).as_mat()), "domain error", 1);
    EXPECT_EQ(calls.load(), 1);
}

TEST(UnaryLifting, StridedWalkReadsEachColumnThroughItsStride) {
    using M = Tov::UnaryMappedOp<Tov::Rr<TestFailOn13>>;
    // 3x2 window with stride 5 at offset 1 of a 10-element array.
    std::vector<double> a = {0, 1, 2, 3, -1, -1, 6, 7, 8, -1};
    Dense d = dense_of(M::opM(*window(a, {}, 3, 2, 5, 1).as_mat()));
    EXPECT_EQ(d.re, (std::vector<double>{1, 2, 3, 6, 7, 8}));
}

TEST(ErrorModel, IsRmatrixShapeTest) {
    const Tov::Error::ofsize_t<Kra::MatVal> column{-1, 1};
    const Kra::MatVal* got = nullptr;
    object c3 = col({1, 2, 3});
    EXPECT_TRUE(Tov::Error::is_rmatrix(c3, &column, &got));
    EXPECT_EQ(got, c3.as_mat());
    EXPECT_FALSE(Tov::Error::is_rmatrix(mat(1, 3, {1, 2, 3}), &column));
    EXPECT_FALSE(Tov::Error::is_rmatrix(ccol({1}, {1}), &column));
    EXPECT_FALSE(Tov::Error::is_rmatrix(num(1), &column));
    EXPECT_FALSE(Tov::Error::is_rmatrix(object::string(u"a"), &column));
    EXPECT_FALSE(Tov::Error::is_rmatrix(nested(2, 1), &column));
    const Tov::Error::ofsize_t<Kra::MatVal> two_by_any{2, -1};
    EXPECT_TRUE(Tov::Error::is_rmatrix(mat(2, 5, std::vector<double>(10, 0)), &two_by_any));
    EXPECT_FALSE(Tov::Error::is_rmatrix(mat(3, 5, std::vector<double>(15, 0)), &two_by_any));
}

TEST(ErrorModel, ScalarFirstGuardRenumbersOnlyMustBeVectorForArgumentOne) {
    EXPECT_TRUE(
        raises([] { Tov::scalar_first_guard([]() -> int { Tov::Throw("must be vector", 1); }); }, "must be vector", 2));
    EXPECT_TRUE(
        raises([] { Tov::scalar_first_guard([]() -> int { Tov::Throw("must be vector", 2); }); }, "must be vector", 2));
    EXPECT_TRUE(
        raises([] { Tov::scalar_first_guard([]() -> int { Tov::Throw("Must be vector", 1); }); }, "Must be vector", 1));
    EXPECT_TRUE(
        raises([] { Tov::scalar_first_guard([]() -> int { Tov::Throw("domain error", 1); }); }, "domain error", 1));
    EXPECT_THROW(Tov::scalar_first_guard([]() -> int { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_EQ(Tov::scalar_first_guard([] { return 7; }), 7);

    // In the lifting: a scalar-first vector call renumbers, a matrix-first one does not.
    using B = Tov::BinaryVectorOp<Tov::BRr<TestRaisesMustBeVector>>;
    Kra::NumVal s(1, 0);
    EXPECT_RAISES(B::opNM(s, *col({1}).as_mat()), "must be vector", 2);
    EXPECT_RAISES(B::opMN(*col({1}).as_mat(), s), "must be vector", 1);
}

TEST(ErrorModel, EveryMessageIsDistinctAndAsciiLowerCaseButOne) {
    std::set<std::string> seen;
    for (const char* m : Tov::Msg::All) {
        EXPECT_TRUE(seen.insert(m).second) << m;
        for (const char* p = m; *p; ++p) EXPECT_LT(static_cast<unsigned char>(*p), 128u);
        if (std::string(m) != "Invalid base") {
            for (const char* p = m; *p; ++p) EXPECT_FALSE(*p >= 'A' && *p <= 'Z') << m;
        }
    }
}
