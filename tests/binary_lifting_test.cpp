// Binary lifting: the operand order when the scalar comes first, the real or complex
// result of each combination, the imaginary parts the loops hand to the operation,
// the order of the shape, size and nesting checks, windows of different strides,
// errors in the middle of a walk, empty matrices, and allocation only per call.
#include "core/src/dispatch.h"
#include "counting_new.h"
#include "engine/binary.h"
#include "kernels/arith.h"
#include "support.h"

using namespace tovtest;
using Kra::num_val;

namespace {

// Marks the signs of the operands' imaginary parts: 1 for a's, 2 for b's.
struct SignsTag {
    // signbit tells -0 from +0, which == cannot. The marks add up, so -0 on both sides gives 1 + 2
    // = 3, and the zero imaginary part keeps the answer itself real.
    static void op(num_val& r, const num_val& a, const num_val& b) {
        r.rp = (std::signbit(a.ip) ? 1.0 : 0.0) + (std::signbit(b.ip) ? 2.0 : 0.0);
        r.ip = 0.0;
    }
};
// The answer's imaginary part is the second operand's real part.
struct ImagFromSecond {
    // This lets a test choose the imaginary part of each answer from real operands. r.rp is stored
    // before b.rp is read, so the op needs a result record separate from b.
    static void op(num_val& r, const num_val& a, const num_val& b) {
        r.rp = a.rp;
        r.ip = b.rp;
    }
};
// Fails on an element 13, counting its calls.
int calls = 0;
struct FailOn13 {
    // The two tags above are lifted under BNc only and need just op. This one is lifted under BRr
    // as well, so it also has a form on plain doubles, with the same count and the same failure.
    static void op(num_val& r, const num_val& a, const num_val& b) {
        // The count goes up before the test, so the failing element is included: walking 1, 13, 2
        // ends with calls at 2.
        ++calls;
        if (a.rp == 13 || b.rp == 13) Tov::Throw("domain error", 1);
        r = a;
    }
    static double real(double a, double b) {
        ++calls;
        if (a == 13 || b == 13) Tov::Throw("domain error", 1);
        return a;
    }
};

// Wraps a lifting as a plain function, so that different liftings share the type Lifted and can
// sit in one array.
template <class L>
object call(const object& a, const object& b) {
    return Tov::entry::binary<L>(a, b);
}

// A pair of arguments and the error the check order gives them.
struct RaiseCase {
    const char* what;
    object a, b;
    const char* message;
    // Counts from 1 in the caller's order; NoArg marks an error that belongs to the pair, such as
    // a size mismatch.
    std::uint32_t arg;
};

using VecSubR = Tov::BinaryVectorOp<Tov::BRr<Tov::TovSub>>;
using VecSubN = Tov::BinaryVectorOp<Tov::BNc<Tov::TovSub>>;
using MapSubR = Tov::BinaryMappedOp<Tov::BRr<Tov::TovSub>>;
using MapSubN = Tov::BinaryMappedOp<Tov::BNc<Tov::TovSub>>;
using Signs = Tov::BinaryVectorOp<Tov::BNc<SignsTag>>;
using ImagVec = Tov::BinaryVectorOp<Tov::BNc<ImagFromSecond>>;
using ImagMap = Tov::BinaryMappedOp<Tov::BNc<ImagFromSecond>>;

using Lifted = object (*)(const object&, const object&);

}  // namespace

TEST(BinaryLifting, EveryPathKeepsTheBuiltInsOperandOrder) {
    // Both templates under both result rules must agree on the same table. It holds only scalars
    // and columns because the vector template refuses other shapes.
    const Lifted lifts[] = {call<VecSubR>, call<VecSubN>, call<MapSubR>, call<MapSubN>};
    struct Case {
        const char* what;
        object a, b;
        std::vector<double> re, im;  // im empty: real result
    } cases[] = {
        {"scalar - real vector", num(10), col({1, 2}), {9, 8}, {}},
        {"real vector - scalar", col({1, 2}), num(10), {-9, -8}, {}},
        {"complex scalar - real vector", num(10, 1), col({1, 2}), {9, 8}, {1, 1}},
        {"real vector - complex scalar", col({1, 2}), num(10, 1), {-9, -8}, {-1, -1}},
        {"scalar - complex vector", num(10), ccol({1, 2}, {3, 4}), {9, 8}, {-3, -4}},
        {"complex vector - scalar", ccol({1, 2}, {3, 4}), num(10), {-9, -8}, {3, 4}},
        {"real - real", col({1, 2}), col({10, 20}), {-9, -18}, {}},
        {"real - complex", col({1, 2}), ccol({10, 20}, {1, 2}), {-9, -18}, {-1, -2}},
        {"complex - real", ccol({1, 2}, {1, 2}), col({10, 20}), {-9, -18}, {1, 2}},
        {"complex - complex", ccol({1, 2}, {1, 2}), ccol({10, 20}, {5, 5}), {-9, -18}, {-4, -3}},
    };
    // Four liftings times ten cases. In each one a swapped pair would flip the sign, as in 10 - 1
    // = 9 against 1 - 10 = -9.
    for (Lifted f : lifts)
        for (const Case& c : cases) {
            Dense d = dense_of(f(c.a, c.b));
            EXPECT_EQ(d.re, c.re) << c.what;
            EXPECT_EQ(d.im.has_value(), !c.im.empty()) << c.what;
            // The check above reports a wrong kind of result but does not stop the test, so the
            // optional is read only when it holds something.
            if (d.im && !c.im.empty()) {
                EXPECT_EQ(*d.im, c.im) << c.what;
            }
        }
    // Two scalars take no walk at all: (10+i) - (1+3i) = 9-2i.
    num_val s = scalar_of(call<VecSubN>(num(10, 1), num(1, 3)));
    EXPECT_SAME(s.rp, 9.0);
    EXPECT_SAME(s.ip, -2.0);
}

TEST(BinaryLifting, ARealResultOnlyWhenBothSidesAreReal) {
    // Under BNc both-real answers decide; a -0 imaginary part counts as zero, NaN not.
    EXPECT_FALSE(dense_of(call<ImagVec>(col({1, 2}), num(0))).im);
    EXPECT_FALSE(dense_of(call<ImagVec>(col({1, 2}), num(-0.0))).im);
    EXPECT_FALSE(dense_of(call<ImagVec>(col({1, 2}), col({0, -0.0}))).im);
    // A NaN answer makes the result complex because NaN does not equal 0. It is compared with
    // EXPECT_SAME, as EXPECT_EQ would fail on NaN against itself.
    Dense n = dense_of(call<ImagVec>(col({1, 2}), num(kNaN)));
    ASSERT_TRUE(n.im);
    EXPECT_SAME((*n.im)[1], kNaN);
    // Complex from the first nonzero answer on; elements without one keep +0.
    Dense v = dense_of(call<ImagVec>(col({1, 2, 3}), col({-0.0, 5, -0.0})));
    // The answers have imaginary parts -0, 5 and -0. The first was passed while the result still
    // looked real and the last came after the switch; both must read +0.
    ASSERT_TRUE(v.im);
    EXPECT_SAME((*v.im)[0], 0.0);
    EXPECT_SAME((*v.im)[1], 5.0);
    EXPECT_SAME((*v.im)[2], 0.0);
    // The first nonzero answer is the last one, so the two elements already walked need zeros in
    // an array that was not wanted until then. The scalar stands first here, which covers that
    // order as well.
    Dense w = dense_of(call<ImagVec>(num(7), col({0, 0, 4})));
    ASSERT_TRUE(w.im);
    EXPECT_EQ(*w.im, (std::vector<double>{0, 0, 4}));
    // With a complex side the result is complex even when every imaginary part is 0,
    // unlike the unary lifting.
    Dense c = dense_of(call<ImagMap>(mat(1, 2, {1, 2}, {0, 0}), num(0)));
    ASSERT_TRUE(c.im);
    EXPECT_EQ(*c.im, (std::vector<double>{0, 0}));
    EXPECT_TRUE(dense_of(call<ImagVec>(col({1}), ccol({0}, {0}))).im);
    // There is no tolerance: 1e-300 is not 0, so the scalar counts as complex.
    EXPECT_TRUE(dense_of(call<ImagVec>(num(0, 1e-300), col({1}))).im);
    // A scalar whose imaginary part is -0 is real; one with NaN is complex.
    EXPECT_FALSE(dense_of(call<MapSubR>(col({1}), num(1, -0.0))).im);
    // Under BRr the operands alone decide, and a NaN imaginary part makes the scalar a complex
    // one.
    EXPECT_TRUE(dense_of(call<MapSubR>(num(1, kNaN), col({1}))).im);
}

TEST(BinaryLifting, RealElementsEnterWithPositiveZeroAndTheScalarUnchanged) {
    struct Case {
        const char* what;
        object a, b;
        double expected;  // 1: a's imaginary part negative, 2: b's
    } cases[] = {
        {"real vector, scalar with -0", col({1}), num(1, -0.0), 2},
        {"scalar with -0, real vector", num(1, -0.0), col({1}), 1},
        {"real vector, complex vector with -0", col({1}), ccol({1}, {-0.0}), 2},
        {"complex vector with -0, real vector", ccol({1}, {-0.0}), col({1}), 1},
        {"real vector, real vector", col({1}), col({1}), 0},
        {"complex vector with -0, scalar with -0", ccol({1}, {-0.0}), num(1, -0.0), 3},
        {"real vector, complex scalar", col({1}), num(1, -1), 2},
    };
    // Each case has one element, so re[0] is the whole answer. A real vector's element enters with
    // +0 and adds nothing, while a scalar's -0 must arrive with its sign: column first gives 2,
    // scalar first gives 1.
    for (const Case& c : cases) EXPECT_SAME(dense_of(call<Signs>(c.a, c.b)).re[0], c.expected) << c.what;
}

TEST(BinaryLifting, CheckOrderOfTheVectorTemplate) {
    object row = mat(1, 2, {1, 2});
    object c2 = col({1, 2}), c3 = col({1, 2, 3});
    // Nesting and shape vary separately: the 2x1 object passes the column check and can fail on
    // size or nesting, while the 1x2 one must fail on shape first.
    object n21 = nested(2, 1), n12 = nested(1, 2);
    const RaiseCase cases[] = {
        {"row with scalar", row, num(1), "must be vector", 1},
        {"nested row with scalar: shape first", n12, num(1), "must be vector", 1},
        {"nested column with scalar", n21, num(1), "may not be nested", 1},
        {"scalar with row", num(1), row, "must be vector", 2},
        {"scalar with nested row", num(1), n12, "must be vector", 2},
        {"scalar with nested column", num(1), n21, "may not be nested", 2},
        {"row with column", row, c2, "must be vector", 1},
        {"column with row", c2, row, "must be vector", 2},
        {"nested row with wrong-size column: shape first", n12, c3, "must be vector", 1},
        {"sizes differ", c3, c2, "array size mismatch", NoArg},
        {"nested with wrong size: size before nesting", n21, c3, "array size mismatch", NoArg},
        {"nested first", n21, n21, "may not be nested", 1},
        {"nested second", c2, n21, "may not be nested", 2},
    };
    // The cases with two faults fix the order of shape, size, nesting. A nested 2x1 against three
    // elements reports the size, and only against two elements the nesting. When the scalar stands
    // first, the number must still be 2 for the matrix.
    for (const RaiseCase& c : cases) EXPECT_RAISES(call<VecSubR>(c.a, c.b), c.message, c.arg) << c.what;
}

TEST(BinaryLifting, CheckOrderOfTheMappedTemplate) {
    // This template takes matrices of any shape, so "must be vector" never appears in its table
    // and size is the first check.
    object m23 = mat(2, 3, {1, 2, 3, 4, 5, 6}), m32 = mat(3, 2, {1, 2, 3, 4, 5, 6});
    const RaiseCase cases[] = {
        {"rows differ", m23, mat(3, 3, std::vector<double>(9, 0)), "array size mismatch", NoArg},
        {"columns differ", m23, mat(2, 2, {1, 2, 3, 4}), "array size mismatch", NoArg},
        {"transposed shapes, both nested", nested(2, 3), nested(3, 2), "array size mismatch", NoArg},
        {"nested first", nested(3, 2), nested(3, 2), "may not be nested", 1},
        {"nested second", m32, nested(3, 2), "may not be nested", 2},
        {"nested with scalar", nested(3, 2), num(1), "may not be nested", 1},
        {"scalar with nested", num(1), nested(3, 2), "may not be nested", 2},
    };
    // Both operands of the transposed pair are nested and hold six elements each, yet the size
    // error wins, so sizes are compared by row and column before nesting is looked at.
    for (const RaiseCase& c : cases) EXPECT_RAISES(call<MapSubR>(c.a, c.b), c.message, c.arg) << c.what;
}

TEST(BinaryLifting, WindowsCombineByRowAndColumn) {
    // a: 2x2 window at offset 1 with stride 3 of a 7-element array (elements 1 2 / 4 5);
    // b: 2x2 window at offset 2 with stride 5 (elements 2 3 / 7 8) — equal storage
    // positions would pair different elements.
    std::vector<double> sa = {0, 1, 2, 0, 4, 5, 0};
    // Element (r, c) of b is at 2 + 5r + c, and of a at 1 + 3r + c. Reading this array at a's
    // positions 1, 2, 4, 5 would give 0, 20, 0, 0, so the filler zeros expose a shared index.
    std::vector<double> sb = {0, 0, 20, 30, 0, 0, 0, 70, 80, 0};
    std::vector<double> ia = {0, 0.1, 0.2, 0, 0.4, 0.5, 0};
    std::vector<double> ib = {0, 0, 2, 3, 0, 0, 0, 7, 8, 0};
    object a = window(sa, {}, 2, 2, 3, 1), b = window(sb, {}, 2, 2, 5, 2);
    object ca = window(sa, ia, 2, 2, 3, 1), cb = window(sb, ib, 2, 2, 5, 2);

    Dense rr = dense_of(Tov::Core::add(a, b));
    // These are 1+20, 2+30, 4+70 and 5+80, written row by row without the gaps of either window.
    EXPECT_EQ(rr.re, (std::vector<double>{21, 32, 74, 85}));
    EXPECT_FALSE(rr.im);
    Dense rc = dense_of(Tov::Core::add(a, cb));
    EXPECT_EQ(rc.re, (std::vector<double>{21, 32, 74, 85}));
    EXPECT_EQ(*rc.im, (std::vector<double>{2, 3, 7, 8}));
    Dense cr = dense_of(Tov::Core::sub(ca, b));
    EXPECT_EQ(cr.re, (std::vector<double>{-19, -28, -66, -75}));
    // The real window adds no imaginary part, so ca's own values come through; they must be read
    // with the same offset and stride as its real part.
    EXPECT_EQ(*cr.im, (std::vector<double>{0.1, 0.2, 0.4, 0.5}));
    Dense cc = dense_of(Tov::Core::sub(cb, ca));
    EXPECT_EQ(cc.re, (std::vector<double>{19, 28, 66, 75}));
    // The differences are written out so that the expected values round exactly as the computed
    // ones do, since EXPECT_EQ on vectors allows no error.
    EXPECT_EQ(*cc.im, (std::vector<double>{2 - 0.1, 3 - 0.2, 7 - 0.4, 8 - 0.5}));
    // A window with a dense matrix, and a window with a scalar.
    Dense wd = dense_of(Tov::Core::sub(mat(2, 2, {100, 100, 100, 100}), a));
    EXPECT_EQ(wd.re, (std::vector<double>{99, 98, 96, 95}));
    Dense ws = dense_of(Tov::Core::sub(num(100, 1), b));
    EXPECT_EQ(ws.re, (std::vector<double>{80, 70, 30, 20}));
    EXPECT_EQ(*ws.im, (std::vector<double>{1, 1, 1, 1}));
    // Column windows of the vector template under BNc.
    Dense lb = dense_of(Tov::Core::logb(window({0, 8, 4}, {}, 2, 1, 2, 1), window({2, 4, 0, 0}, {}, 2, 1, 2, 0)));
    EXPECT_EQ(lb.re, (std::vector<double>{3, 1}));
}

TEST(BinaryLifting, AnErrorMidWalkReturnsNothingAndKeepsItsArgumentNumber) {
    using R = Tov::BinaryVectorOp<Tov::BRr<FailOn13>>;
    using N = Tov::BinaryMappedOp<Tov::BNc<FailOn13>>;
    object v = col({1, 13, 2});
    calls = 0;
    // The walk stops at the second element: two calls and no third. The tag always reports
    // argument 1, whichever operand held the 13.
    EXPECT_RAISES(call<R>(v, num(0)), "domain error", 1);
    EXPECT_EQ(calls, 2);
    calls = 0;
    // Scalar first: the guard passes every message but "must be vector" unchanged.
    EXPECT_RAISES(call<R>(num(0), v), "domain error", 1);
    EXPECT_EQ(calls, 2);
    calls = 0;
    // The complex second operand sends the walk through op, and the 13 is third in row order,
    // hence three calls.
    EXPECT_RAISES(call<N>(mat(2, 2, {1, 2, 13, 4}), mat(2, 2, {0, 0, 0, 0}, {1, 1, 1, 1})), "domain error", 1);
    EXPECT_EQ(calls, 3);
    // The argument is left as it was by the failed calls.
    EXPECT_EQ(dense_of(v).re, (std::vector<double>{1, 13, 2}));
}

TEST(BinaryLifting, EmptyMatricesGiveEmptyResultsOfTheSameShape) {
    // Nothing is walked; the result has the matrix argument's shape (the first for two).
    Dense a = dense_of(Tov::Core::add(mat(0, 3, {}), num(1)));
    // The three columns survive although there is no element to store.
    EXPECT_EQ(a.rows, 0);
    EXPECT_EQ(a.cols, 3);
    EXPECT_FALSE(a.im);
    Dense b = dense_of(Tov::Core::sub(num(1, 1), mat(2, 0, {})));
    EXPECT_EQ(b.rows, 2);
    EXPECT_EQ(b.cols, 0);
    // The complex scalar decides the kind even here: the result has an imaginary array, with
    // nothing in it.
    EXPECT_TRUE(b.im);
    Dense c = dense_of(Tov::Core::add(mat(0, 3, {}), mat(0, 3, {})));
    EXPECT_EQ(c.cols, 3);
    EXPECT_TRUE(dense_of(Tov::Core::logb(col({}), num(2))).re.empty());
    // Both have zero elements, but 0x3 and 3x0 are still different sizes.
    EXPECT_RAISES(Tov::Core::add(mat(0, 3, {}), mat(3, 0, {})), "array size mismatch", NoArg);
}

TEST(BinaryLifting, AllocatesPerCallNotPerElement) {
    // The counter belongs to the whole program, so the difference covers everything f does.
    // Operands have to be built outside f, or their own arrays would be counted too.
    auto count = [](auto&& f) {
        const long before = allocations.load();
        f();
        return allocations.load() - before;
    };
    std::vector<double> small(4, 2.0), large(4000, 2.0);
    // Negative values make logb answer with complex numbers, so its result needs an imaginary
    // array although the operands are real.
    std::vector<double> small_n(4, -8.0), large_n(4000, -8.0);
    object s4 = col(small), s4k = col(large), n4 = col(small_n), n4k = col(large_n);
    object c4 = ccol(small, small), c4k = ccol(large, large);
    struct Case {
        const char* what;
        Lifted f;
        // A null pointer stands for the scalar two, in the short and the long call alike.
        const object *a4, *b4, *a4k, *b4k;
    } cases[] = {
        {"add real-real", Tov::Core::add, &s4, &s4, &s4k, &s4k},
        {"add complex-real", Tov::Core::add, &c4, &s4, &c4k, &s4k},
        {"logb real vector with a scalar base", Tov::Core::logb, &n4, nullptr, &n4k, nullptr},
        {"nthroot of a scalar by a vector", Tov::Core::nthroot, nullptr, &s4, nullptr, &s4k},
        {"logb of two vectors, complex answers", Tov::Core::logb, &n4, &s4, &n4k, &s4k},
    };
    const object two = num(2);
    for (const Case& c : cases) {
        // Both arms are const objects that already exist, so the reference binds to one of them
        // and no copy is made.
        const object& a4 = c.a4 ? *c.a4 : two;
        const object& b4 = c.b4 ? *c.b4 : two;
        const object& a4k = c.a4k ? *c.a4k : two;
        const object& b4k = c.b4k ? *c.b4k : two;
        const long few = count([&] { object r = c.f(a4, b4); });
        const long many = count([&] { object r = c.f(a4k, b4k); });
        // Equal counts for 4 and 4000 elements rule out an allocation per element and growth in
        // steps. The limit of 2 below leaves room for one real and one imaginary array.
        EXPECT_EQ(few, many) << c.what;
        EXPECT_LE(many, 2) << c.what;
    }
    // A call on scalars does not touch the heap.
    EXPECT_EQ(count([] { object r = Tov::Core::add(num(1, 2), num(3)); }), 0);
    // The arguments are built inside the counted function, so making scalar objects must not
    // allocate either.
    EXPECT_EQ(count([] { object r = Tov::Core::sub(num(1), num(3)); }), 0);
    // The logarithm of -8 is complex, and even so the answer fits in the scalar object without an
    // array.
    EXPECT_EQ(count([] { object r = Tov::Core::logb(num(-8), num(2)); }), 0);
    EXPECT_EQ(count([] { object r = Tov::Core::nthroot(num(-8), num(2)); }), 0);
    EXPECT_EQ(count([] { object r = Tov::Core::exp(num(1, 1)); }), 0);
    EXPECT_EQ(count([] { object r = Tov::Core::log(num(-1)); }), 0);
    EXPECT_EQ(count([] { object r = Tov::Core::log0(num(0)); }), 0);
    EXPECT_EQ(count([] { object r = Tov::Core::sqrt(num(-3, 4)); }), 0);
    EXPECT_EQ(count([] {
                  num_val r;
                  Tov::CoreExports::zupwr(r, num_val(1, 1), num_val(0.5, 2));
              }),
              0);
}
