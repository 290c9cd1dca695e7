// Complex arithmetic: the kernels zuadd, zumult and zudiv (special cases, Smith's
// division, results written over an operand), the built-ins add and sub, and the five
// scalar exports with their catalogue rows.
#include <cstring>

#include "kernels/arith.h"
#include "support_cases.h"

using namespace tovtest;
using Kra::num_val;
using Tov::Core;

namespace {

// The same result with the result record as the first operand, the second, and both.
void expect_alias_safe(Kernel2 k, std::initializer_list<std::pair<num_val, num_val>> pairs) {
    // The first call writes to a record of its own and so gives the reference. A kernel that
    // stored r.rp before it had finished reading the operands would fail below: (1+2i)(3+4i) is
    // -5+10i, but with the result over a, an early -5 in a.rp would make the imaginary part -5*4 +
    // 2*3 = -14.
    for (const auto& [a, b] : pairs) {
        num_val expected;
        k(expected, a, b);
        num_val r = a;
        k(r, r, b);
        EXPECT_SAME(r.rp, expected.rp) << "result over the first operand";
        EXPECT_SAME(r.ip, expected.ip) << "result over the first operand";
        // r has to be loaded again before each call, since the call before it replaced the operand
        // with a result.
        r = b;
        k(r, a, r);
        EXPECT_SAME(r.rp, expected.rp) << "result over the second operand";
        EXPECT_SAME(r.ip, expected.ip) << "result over the second operand";
        // With one record in all three places both operands are a, so the reference here is a op a
        // and b plays no part.
        num_val sq;
        k(sq, a, a);
        r = a;
        k(r, r, r);
        EXPECT_SAME(r.rp, sq.rp) << "result over both operands";
        EXPECT_SAME(r.ip, sq.ip) << "result over both operands";
    }
}

}  // namespace

TEST(Zuadd, PartByPart) {
    // The parts are added independently: inf - inf makes the real part NaN while the imaginary
    // part is still 1 + 1 = 2. The sum -0 + -0 keeps its sign, and -0 + 0 gives +0.
    expect_kernel_cases(Tov::zuadd, {
                                        {"(1+2i) + (3-4i)", {1, 2}, {3, -4}, 4, -2},
                                        {"signed zeros follow IEEE addition", {-0.0, -0.0}, {-0.0, 0}, -0.0, 0},
                                        {"inf - inf", {kInf, 1}, {-kInf, 1}, kNaN, 2},
                                    });
    expect_alias_safe(Tov::zuadd, {{{1, 2}, {3, -4}}});
}

TEST(Zumult, Products) {
    // A first operand with a zero imaginary part just scales b. For 3 * (inf+2i) the full formula
    // would add 0*inf and turn the imaginary part 6 into NaN. A real second operand gets no such
    // treatment: i * inf goes through the full product and its real part 0*inf - 1*0 is NaN. Two
    // reals are a case of their own, with an imaginary part of +0 even where 2 * -0 would give -0.
    expect_kernel_cases(
        Tov::zumult,
        {
            {"(1+2i)(3+4i)", {1, 2}, {3, 4}, -5, 10},
            {"real first operand: no 0*inf in the imaginary part", {3, 0}, {kInf, 2}, kInf, 6},
            {"real first operand: a NaN real part of b stays out of the imaginary part", {2, 0}, {kNaN, 1}, kNaN, 2},
            {"real times real", {2, 0}, {3, 0}, 6, 0},
            {"signed zero imaginary parts give +0", {2, -0.0}, {3, -0.0}, 6, 0},
            {"real times imaginary: -2 * 0 is -0", {-2, 0}, {0, 3}, -0.0, -6},
            {"complex first operand uses the full product", {0, 1}, {kInf, 0}, kNaN, kInf},
            {"a NaN imaginary part of a is not zero", {1, kNaN}, {2, 0}, kNaN, kNaN},
        });
    // The first pair takes the full product and the second the path for a real first operand. The
    // third has parts that are not exact in binary, so a different order of rounding could show as
    // well.
    expect_alias_safe(Tov::zumult, {{{1, 2}, {3, 4}}, {{3, 0}, {1, 2}}, {{0.1, 0.7}, {-3.3, 0.2}}});
}

// Divisors with a zero part are settled before Smith's steps. A zero dividend over a real divisor,
// NaN and 0 included, gives +0 in both parts, while 0 / i goes by the imaginary divisor's rule and
// keeps -(0/1) = -0. A nonzero dividend over 0 is divided part by part: 1/0 is inf and 0/0 is NaN.
TEST(Zudiv, SpecialCasesAndSmithsDivision) {
    // Smith's steps for (1+2i)/(3+4i): r = 3/4 = 0.75 and the denominator is 4 + 3*0.75 = 6.25, so
    // the parts are (1*0.75 + 2)/6.25 = 0.44 and (2*0.75 - 1)/6.25 = 0.08. For
    // (3+4i)/(1e308+1e308i) the ratio is 1 and the denominator would be 2e308, beyond the largest
    // double. Scaling both operands by the same power of two leaves the quotient as it was.
    expect_kernel_cases(
        Tov::zudiv,
        {
            {"0 / 0 is 0", {0, 0}, {0, 0}, 0, 0},
            {"0 / NaN is 0", {0, 0}, {kNaN, 0}, 0, 0},
            {"zero over a real number is +0", {-0.0, -0.0}, {-3, 0}, 0, 0},
            {"1 / 0 by IEEE rules, no error", {1, 0}, {0, 0}, kInf, kNaN},
            {"real divisor", {6, 3}, {2, 0}, 3, 1.5},
            {"imaginary divisor", {4, 2}, {0, 2}, 1, -2},
            {"0 / i: the imaginary part is -(0/1)", {0, 0}, {0, 1}, 0, -0.0},
            {"(1+2i)/(3+4i), |c| < |d|", {1, 2}, {3, 4}, 0.44, 0.08},
            {"(1+2i)/(4+3i), |d| <= |c|", {1, 2}, {4, 3}, 0.4, 0.2},
            {"ratio c/d, never d/c, so nothing overflows", {1, 0}, {1e-300, 1e300}, 0, -1e-300},
            {"ratio d/c", {1, 0}, {1e300, 1e-300}, 1e-300, 0},
            {"NaN comparisons take the second branch", {1, 1}, {kNaN, 1}, kNaN, kNaN},
            {"a NaN imaginary part of the divisor is not zero", {1, 1}, {2, kNaN}, kNaN, kNaN},
            // A ratio below 2^-1022 keeps few digits; the products with it come from the
            // ratio scaled by 2^600 (values correctly rounded; the plain ratio gave
            // -3.3333333333335083e-301 and -4.033775510204117e-301).
            {"subnormal ratio c/d", {2e-300, 3e10}, {1e-310, 3}, 1e10, -3.3333333333333438e-301},
            {"subnormal ratio d/c", {3e10, 2e-300}, {3, 1e-310}, 1e10, 3.3333333333333438e-301},
            {"negative divisor", {-3e-300, 1e10}, {1.2345e-310, -7}, -1428571428.5714285, -4.033775510204087e-301},
            // A divisor part of 2^1021 or more would make 1 / (c + d r) subnormal or 0: both
            // operands are scaled by 2^-4 first (the plain steps gave 0 for these quotients).
            {"divisor near the largest double",
             {1, 0},
             {1.7976931348623157e308, -1.7976931348623157e308},
             2.781342323134e-309,
             2.781342323134e-309},
            {"both parts of the divisor large", {3, 4}, {1e308, 1e308}, 3.5e-308, 5e-309},
            {"2^1021 itself", {3, 4}, {4.49423283715579e307, 1}, 6.675221575521604e-308, 8.900295434028806e-308},
            {"the double below 2^1021 keeps the plain steps",
             {3, 4},
             {4.4942328371557893e307, 1},
             6.675221575521606e-308,
             8.900295434028808e-308},
        });
    // The pairs reach both Smith branches, the imaginary divisor and the real divisor, as each
    // path stores its parts separately. For (4+2i)/2i, storing the real part 1 over a.rp too early
    // would make the imaginary part -(1/2) instead of -(4/2) = -2.
    expect_alias_safe(
        Tov::zudiv,
        {{{1, 2}, {3, 4}}, {{1, 2}, {4, 3}}, {{4, 2}, {0, 2}}, {{6, 3}, {2, 0}}, {{0.1, 0.7}, {-3.3, 0.2}}});
}

TEST(AddSub, Scalars) {
    // Equal operands cancel to +0 in both parts, and the scalar result still holds an imaginary
    // part of 0.
    num_val r = scalar_of(Core::sub(num(1, 2), num(1, 2)));
    EXPECT_SAME(r.rp, 0.0);
    EXPECT_SAME(r.ip, 0.0);
    r = scalar_of(Core::add(num(1, 2), num(3, -4)));
    EXPECT_SAME(r.rp, 4.0);
    EXPECT_SAME(r.ip, -2.0);
    r = scalar_of(Core::sub(num(5), num(7)));
    EXPECT_SAME(r.rp, -2.0);
}

TEST(AddSub, FirstArgumentMinusSecondInEveryCombination) {
    // Subtraction is used because swapped operands change its sign: 5 - {1, 2} is {4, 3}, and the
    // reversed call below must give {-4, -3}. With add a swap would go unseen.
    Dense d = dense_of(Core::sub(num(5), col({1, 2})));
    EXPECT_EQ(d.re, (std::vector<double>{4, 3}));
    EXPECT_FALSE(d.im);
    d = dense_of(Core::sub(col({1, 2}), num(5)));
    EXPECT_EQ(d.re, (std::vector<double>{-4, -3}));
    // The real vector has no imaginary array, so its elements count as having imaginary part 0 and
    // the scalar's 1 - 0 = 1 appears in each element.
    d = dense_of(Core::sub(num(5, 1), col({1, 2})));
    EXPECT_EQ(d.re, (std::vector<double>{4, 3}));
    EXPECT_EQ(*d.im, (std::vector<double>{1, 1}));
    // The mirror case: a real scalar minus a complex vector negates the imaginary parts, 0 - 1 and
    // 0 - 3.
    d = dense_of(Core::sub(num(5), ccol({1, 2}, {1, 3})));
    EXPECT_EQ(d.re, (std::vector<double>{4, 3}));
    EXPECT_EQ(*d.im, (std::vector<double>{-1, -3}));
    d = dense_of(Core::sub(mat(2, 2, {1, 2, 3, 4}), mat(2, 2, {4, 3, 2, 1}, {1, 1, 1, 1})));
    EXPECT_EQ(d.re, (std::vector<double>{-3, -1, 1, 3}));
    EXPECT_EQ(*d.im, (std::vector<double>{-1, -1, -1, -1}));
}

TEST(AddSub, AnyShapeAndTheRealnessOfTheResult) {
    // Six elements fit 2x3 and 3x2 alike, so the tests below look at rows and cols as well as the
    // values.
    object m23 = mat(2, 3, {1, 2, 3, 4, 5, 6});
    Dense c = dense_of(Core::add(m23, num(1, 1)));
    EXPECT_EQ(c.rows, 2);
    EXPECT_EQ(c.cols, 3);
    ASSERT_TRUE(c.im);
    EXPECT_EQ(c.re, (std::vector<double>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(*c.im, (std::vector<double>(6, 1)));

    // A real matrix and a scalar whose imaginary part equals 0 give a result without an imaginary
    // array. The decision rests on the scalar's value.
    Dense r = dense_of(Core::add(m23, num(1)));
    EXPECT_EQ(r.cols, 3);
    EXPECT_FALSE(r.im);
    EXPECT_FALSE(dense_of(Core::add(m23, num(2, -0.0))).im);  // -0 equals 0
    Dense n = dense_of(Core::add(m23, num(2, kNaN)));         // NaN does not
    ASSERT_TRUE(n.im);
    EXPECT_SAME((*n.im)[0], kNaN);

    // A complex side makes the result complex even when every imaginary part is 0.
    Dense z = dense_of(Core::add(m23, mat(2, 3, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0})));
    ASSERT_TRUE(z.im);
    EXPECT_EQ(*z.im, (std::vector<double>(6, 0)));
    // Here (1+2i) - (1+2i) is 0+0i, yet the imaginary array stays, because having one depends on
    // the operands and not on the answers.
    Dense s = dense_of(Core::sub(ccol({1}, {2}), ccol({1}, {2})));
    ASSERT_TRUE(s.im);
}

TEST(AddSub, Errors) {
    object m23 = mat(2, 3, {1, 2, 3, 4, 5, 6});
    object m32 = mat(3, 2, {1, 2, 3, 4, 5, 6});
    object str = object::string(u"x");
    // Both matrices hold six elements; rows and columns must agree, not just the element count.
    EXPECT_RAISES(Core::add(m23, m32), "array size mismatch", NoArg);
    EXPECT_RAISES(Core::add(nested(2, 3), m32), "array size mismatch", NoArg);  // size before nesting
    EXPECT_RAISES(Core::sub(nested(2, 3), m23), "may not be nested", 1);
    EXPECT_RAISES(Core::sub(m23, nested(2, 3)), "may not be nested", 2);
    // With one scalar operand the number still names the caller's position: 1 when the nested
    // matrix comes first, 2 when the scalar does.
    EXPECT_RAISES(Core::add(nested(1, 2), num(1)), "may not be nested", 1);
    EXPECT_RAISES(Core::add(num(1), nested(1, 2)), "may not be nested", 2);
    EXPECT_RAISES(Core::add(num(1), str), "must be a scalar or a matrix", 2);
    EXPECT_RAISES(Core::add(str, num(1)), "must be a scalar or a matrix", 1);
    // When both arguments are of the wrong kind, the first one is reported.
    EXPECT_RAISES(Core::add(str, str), "must be a scalar or a matrix", 1);
    EXPECT_RAISES(Core::sub(m23, str), "must be a scalar or a matrix", 2);
    EXPECT_RAISES(Core::sub(object(), m23), "must be a scalar or a matrix", 1);
    EXPECT_RAISES(Core::sub(m23, object::range(1, 2)), "must be a scalar or a matrix", 2);
}

TEST(CoreExports, ForwardToTheKernels) {
    num_val r;
    Tov::CoreExports::zumult(r, num_val(1, 2), num_val(3, 4));
    EXPECT_SAME(r.rp, -5.0);
    EXPECT_SAME(r.ip, 10.0);
    Tov::CoreExports::zudiv(r, num_val(1, 2), num_val(3, 4));
    EXPECT_SAME(r.rp, 0.44);
    EXPECT_SAME(r.ip, 0.08);
    Tov::CoreExports::zuabs(r, num_val(3, 4));
    EXPECT_SAME(r.rp, 5.0);
    EXPECT_SAME(r.ip, 0.0);
    Tov::CoreExports::zulog(r, num_val(-1, 0));
    EXPECT_SAME(r.rp, 0.0);
    EXPECT_SAME(r.ip, 3.141592653589793);
    // This is the principal root, 2*(cos 60° + i sin 60°) = 1 + 1.732i, and not the real cube root
    // -2. The last digit of the real part is rounding.
    Tov::CoreExports::zupwr(r, num_val(-8, 0), num_val(1.0 / 3.0, 0));
    EXPECT_SAME(r.rp, 1.0000000000000002);
    EXPECT_SAME(r.ip, 1.7320508075688772);
    // The kernels' errors pass through unchanged.
    EXPECT_RAISES(Tov::CoreExports::zupwr(r, num_val(0), num_val(-40)), "singularity", NoArg);
    EXPECT_RAISES(Tov::CoreExports::zulog(r, num_val(0)), "domain error", 1);
    // The host may compute in place: r = r * r, r = r / b, r = log(r), r = r ^ b.
    r = num_val(1, 2);
    // The calls chain through r: (1+2i) squared is -3+4i, and dividing that by 2i gives 4/2 = 2
    // and -(-3/2) = 1.5. A wrong first step would therefore show in the second too.
    Tov::CoreExports::zumult(r, r, r);
    EXPECT_SAME(r.rp, -3.0);
    EXPECT_SAME(r.ip, 4.0);
    Tov::CoreExports::zudiv(r, r, num_val(0, 2));
    EXPECT_SAME(r.rp, 2.0);
    EXPECT_SAME(r.ip, 1.5);
    // log(-2i) is ln 2 - (pi/2)i, so both parts of r are replaced by values that depend on both
    // old parts.
    r = num_val(0, -2);
    Tov::CoreExports::zulog(r, r);
    EXPECT_SAME(r.rp, 0.6931471805599453);
    EXPECT_SAME(r.ip, -1.5707963267948966);
    r = num_val(2, 0);
    Tov::CoreExports::zupwr(r, r, num_val(10, 0));
    EXPECT_SAME(r.rp, 1024.0);
    EXPECT_SAME(r.ip, 0.0);
}

TEST(Catalogue, ArithmeticRows) {
    using Kind = Tov::CatalogueEntry::Kind;
    struct Row {
        const char* name;
        Kind kind;
    } rows[] = {
        {"add", Kind::Binary},    {"sub", Kind::Binary},     {"exp", Kind::Unary},     {"log", Kind::Unary},
        {"log0", Kind::Unary},    {"logb", Kind::Binary},    {"sqrt", Kind::Unary},    {"nthroot", Kind::Binary},
        {"zuabs", Kind::Export1}, {"zumult", Kind::Export2}, {"zudiv", Kind::Export2}, {"zupwr", Kind::Export2},
        {"zulog", Kind::Export1},
    };
    for (const Row& row : rows) {
        const Tov::CatalogueEntry* e = Tov::find_builtin(row.name);
        // A missing row ends the whole test here. The lookups after the loop use their pointers
        // without a check and rely on this, as each name they find is also in rows; a name added
        // there needs a row too.
        ASSERT_NE(e, nullptr) << row.name;
        EXPECT_EQ(e->kind, row.kind) << row.name;
        EXPECT_GT(std::strlen(e->synopsis), 0u) << row.name;
    }
    // Comparing addresses shows that a row is wired to the right function, which its name and kind
    // alone could not tell.
    EXPECT_EQ(Tov::find_builtin("add")->binary, &Core::add);
    EXPECT_EQ(Tov::find_builtin("nthroot")->binary, &Core::nthroot);
    EXPECT_EQ(Tov::find_builtin("log0")->unary, &Core::log0);
    EXPECT_EQ(Tov::find_builtin("zupwr")->export2, &Tov::CoreExports::zupwr);
    EXPECT_EQ(Tov::find_builtin("zudiv")->export2, &Tov::CoreExports::zudiv);
    EXPECT_EQ(Tov::find_builtin("zumult")->export2, &Tov::CoreExports::zumult);
    EXPECT_EQ(Tov::find_builtin("zuabs")->export1, &Tov::CoreExports::zuabs);
    EXPECT_EQ(Tov::find_builtin("zulog")->export1, &Tov::CoreExports::zulog);
    EXPECT_EQ(Tov::find_builtin("Add"), nullptr);  // names are case-sensitive
}
