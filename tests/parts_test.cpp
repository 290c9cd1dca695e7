// Magnitude and parts: abs, re, im, conjugate, neg through the entries, on scalars,
// vectors, matrices and windows, with their wrong-kind and shape errors.
#include "kernels/parts.h"
#include "support.h"

using namespace tovtest;
using Tov::Core;

TEST(Zuabs, ScaledMagnitude) {
    struct Case {
        double x, y, want;
    } cases[] = {
        {3, 4, 5},                               // |x| <= |y|: q = 0.75
        {4, 3, 5},                               // |x| > |y|
        {-3, 0, 3},                              // real
        {0, -2, 2},                              // imaginary
        {1e300, 1e300, 1.4142135623730952e300},  // no overflow of the squares
        {1e308, 1e308, 1.4142135623730951e308},  // true magnitude still finite
        {1.5e308, 1.5e308, kInf},                // true magnitude beyond the range
        {-0.0, 0.0, 0.0},
        {kInf, 1, kInf},
        {1, kNaN, kNaN},  // a NaN y is nonzero
        {kNaN, 0, kNaN},
        {5e-324, 5e-324, 5e-324},  // subnormal: 5e-324 * sqrt(2) rounds back
    };
    for (const Case& c : cases) {
        Kra::num_val r(7, 7);
        Tov::zuabs(r, Kra::num_val(c.x, c.y));
        EXPECT_SAME(r.rp, c.want) << c.x << " " << c.y;
        EXPECT_SAME(r.ip, 0.0);
    }
}

TEST(PartsEntries, Scalars) {
    struct Case {
        object (*f)(const object&);
        double x, y, wr, wi;
    } cases[] = {
        {Core::abs, 3, 4, 5, 0},
        {Core::abs, -3, 0, 3, 0},
        {Core::re, 2, -3, 2, 0},
        {Core::im, 2, -3, -3, 0},
        {Core::conjugate, 2, -3, 2, 3},
        {Core::conjugate, 5, 0, 5, -0.0},  // a real scalar gets a -0 imaginary part
        {Core::neg, 2, -3, -2, 3},
        {Core::neg, 0, 0, -0.0, -0.0},  // negation is the sign flip
        {Core::neg, kNaN, kInf, kNaN, -kInf},
    };
    for (const Case& c : cases) {
        Kra::num_val r = scalar_of(c.f(num(c.x, c.y)));
        EXPECT_SAME(r.rp, c.wr);
        EXPECT_SAME(r.ip, c.wi);
    }
}

TEST(PartsEntries, RealMatricesStayReal) {
    object m = mat(3, 2, {1, -2, 3, -0.0, 5, kNaN});
    Dense re = dense_of(Core::re(m));
    EXPECT_EQ(re.rows, 3);
    EXPECT_EQ(re.cols, 2);
    EXPECT_FALSE(re.im);
    for (int k = 0; k < 6; ++k) EXPECT_SAME(re.re[k], (std::vector<double>{1, -2, 3, -0.0, 5, kNaN})[k]);

    Dense im = dense_of(Core::im(m));
    EXPECT_FALSE(im.im);
    for (double v : im.re) EXPECT_SAME(v, 0.0);

    Dense ng = dense_of(Core::neg(m));
    EXPECT_FALSE(ng.im);
    EXPECT_SAME(ng.re[0], -1.0);
    EXPECT_SAME(ng.re[3], 0.0);

    Dense cj = dense_of(Core::conjugate(m));
    EXPECT_FALSE(cj.im);
    EXPECT_SAME(cj.re[1], -2.0);

    Dense ab = dense_of(Core::abs(col({-2, -0.0, kNaN})));
    EXPECT_FALSE(ab.im);
    EXPECT_SAME(ab.re[0], 2.0);
    EXPECT_SAME(ab.re[1], 0.0);
    EXPECT_SAME(ab.re[2], kNaN);
}

TEST(PartsEntries, ComplexResultsTurnRealWhenEveryImaginaryPartIsZero) {
    // abs of a complex vector is real.
    Dense a = dense_of(Core::abs(ccol({3, 0}, {4, -2})));
    EXPECT_FALSE(a.im);
    EXPECT_EQ(a.re, (std::vector<double>{5, 2}));
    // conjugate of a complex matrix with zero imaginary parts: -0 counts as zero.
    Dense c = dense_of(Core::conjugate(mat(1, 2, {1, 2}, {0, 0})));
    EXPECT_FALSE(c.im);
    // One NaN imaginary part keeps the result complex; the others are stored as +0.
    Dense n = dense_of(Core::neg(ccol({1, 2}, {0, kNaN})));
    ASSERT_TRUE(n.im);
    EXPECT_SAME((*n.im)[0], 0.0);
    EXPECT_SAME((*n.im)[1], kNaN);
    // im of a complex matrix is real.
    Dense i = dense_of(Core::im(mat(2, 1, {1, 2}, {3, -4})));
    EXPECT_FALSE(i.im);
    EXPECT_EQ(i.re, (std::vector<double>{3, -4}));
}

TEST(PartsEntries, ShapesAndErrors) {
    object m22 = mat(2, 2, {1, 2, 3, 4});
    EXPECT_RAISES(Core::abs(m22), "must be vector", 1);
    EXPECT_RAISES(Core::abs(mat(1, 3, {1, 2, 3})), "must be vector", 1);
    EXPECT_EQ(dense_of(Core::abs(mat(1, 1, {-4}))).re, (std::vector<double>{4}));  // 1x1 is a vector
    for (auto f : {Core::re, Core::im, Core::conjugate, Core::neg}) EXPECT_EQ(dense_of(f(m22)).cols, 2);

    const object wrong[] = {object::string(u"1"), object::range(1, 2), object(), object::boolean(true)};
    for (auto f : {Core::abs, Core::re, Core::im, Core::conjugate, Core::neg})
        for (const object& w : wrong) EXPECT_RAISES(f(w), "must be a scalar or a vector", 1);

    for (auto f : {Core::abs, Core::re, Core::im, Core::conjugate, Core::neg})
        EXPECT_RAISES(f(nested(2, 1)), "may not be nested", 1);
    // The shape check comes before the nesting check.
    EXPECT_RAISES(Core::abs(nested(2, 2)), "must be vector", 1);
    EXPECT_RAISES(Core::neg(nested(2, 2)), "may not be nested", 1);
}

TEST(PartsEntries, WindowsGiveDenseResultsAndLeaveTheSourceAlone) {
    // A 4x3 array; the window is rows 1..2 of columns 1..2 (offset 5, stride 4).
    std::vector<double> re(12), im(12);
    for (int k = 0; k < 12; ++k) {
        re[k] = k;
        im[k] = -k;
    }
    object w = window(re, im, 2, 2, 4, 5);
    Dense d = dense_of(Core::conjugate(w));
    EXPECT_EQ(d.re, (std::vector<double>{5, 6, 9, 10}));
    ASSERT_TRUE(d.im);
    EXPECT_EQ(*d.im, (std::vector<double>{5, 6, 9, 10}));
    // The argument still reads the same.
    Dense src = dense_of(w);
    EXPECT_EQ(src.re, (std::vector<double>{5, 6, 9, 10}));
    EXPECT_EQ(*src.im, (std::vector<double>{-5, -6, -9, -10}));

    object wc = window(re, {}, 3, 1, 12, 7);  // column window of a real array
    EXPECT_EQ(dense_of(Core::abs(wc)).re, (std::vector<double>{7, 8, 9}));
}

TEST(PartsEntries, EmptyMatricesKeepTheirShape) {
    for (auto f : {Core::re, Core::im, Core::conjugate, Core::neg}) {
        Dense d = dense_of(f(mat(0, 3, {})));
        EXPECT_EQ(d.rows, 0);
        EXPECT_EQ(d.cols, 3);
        EXPECT_TRUE(d.re.empty());
    }
    Dense a = dense_of(Core::abs(mat(0, 1, {}, {})));
    EXPECT_EQ(a.rows, 0);
    EXPECT_FALSE(a.im);
    EXPECT_RAISES(Core::abs(mat(0, 2, {})), "must be vector", 1);  // shape checks still apply
}
