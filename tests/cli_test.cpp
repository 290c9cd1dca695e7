// The evaluator's expression language: parsing (precedence, matrix rows, literals,
// malformed input), evaluation of the value constructors, and both printers.
#include <string>
#include <vector>

#include "eval.h"
#include "print.h"
#include "support.h"

using namespace tovtest;
using tovcli::Outcome;
using tovcli::Session;

namespace {

// A parsed tree as an s-expression: shows grouping without evaluating anything.
std::string tree(const tovcli::Node& n) {
    using K = tovcli::Node::Kind;
    auto list = [&](const char* head) {
        std::string s = std::string("(") + head;
        for (const auto& a : n.args) s += " " + tree(*a);
        return s + ")";
    };
    switch (n.kind) {
        case K::Number: return tovcli::shortest(n.number) + (n.imaginary ? "i" : "");
        case K::String: return "\"str\"";
        case K::Name: return n.name;
        case K::Call: return list(n.name.c_str());
        case K::Neg: return list("neg");
        case K::Plus: return list("plus");
        case K::Add: return list("add");
        case K::Sub: return list("sub");
        case K::Mul: return list("mul");
        case K::Div: return list("div");
        case K::Pow: return list("pow");
        case K::Matrix: {
            std::string s = "[";
            std::size_t k = 0;
            for (std::size_t r = 0; r < n.row_sizes.size(); ++r) {
                if (r) s += ";";
                for (std::size_t c = 0; c < n.row_sizes[r]; ++c) s += (c ? " " : "") + tree(*n.args[k++]);
            }
            return s + "]";
        }
    }
    return "?";
}

std::string parsed(const std::string& line) {
    const tovcli::Statement st = tovcli::parse_line(line);
    return (st.assign_to.empty() ? "" : st.assign_to + " = ") + tree(*st.expr);
}

std::string json(Session& s, const std::string& line) { return tovcli::to_json(s.run_line(line)); }

std::string json(const std::string& line) {
    Session s;
    return json(s, line);
}

bool have(const char* name) { return Tov::find_builtin(name) != nullptr; }

struct StrictGuard {
    ~StrictGuard() { Kra::RuntimeOptions::strict_comparisons = false; }
};

}  // namespace

TEST(Parser, PrecedenceAndAssociativity) {
    const struct {
        const char* line;
        const char* tree;
    } cases[] = {
        {"1 + 2 * 3", "(add 1 (mul 2 3))"},
        {"1 - 2 - 3", "(sub (sub 1 2) 3)"},
        {"8 / 4 / 2", "(div (div 8 4) 2)"},
        {"2 ^ 3 ^ 2", "(pow 2 (pow 3 2))"},
        {"-2 ^ 2", "(neg (pow 2 2))"},
        {"2 ^ -1", "(pow 2 (neg 1))"},
        {"-x * y", "(mul (neg x) y)"},
        {"--1", "(neg (neg 1))"},
        {"+1", "(plus 1)"},
        {"(1 + 2) * 3", "(mul (add 1 2) 3)"},
        {"f()", "(f)"},
        {"sin (x)", "(sin x)"},
        {"atan2(1, 2 + 3)", "(atan2 1 (add 2 3))"},
        {"x = [1; 2]", "x = [1;2]"},
        {"2i + 1.5e3j", "(add 2i 1500i)"},
    };
    for (const auto& c : cases) EXPECT_EQ(parsed(c.line), c.tree) << c.line;
}

TEST(Parser, MatrixRowsSplitOnCommasAndWhiteSpace) {
    const struct {
        const char* line;
        const char* tree;
    } cases[] = {
        {"[1, 2; 3, 4]", "[1 2;3 4]"},
        {"[1 2; 3 4]", "[1 2;3 4]"},
        {"[1 -2]", "[1 (neg 2)]"},      // sign after space, none before the operand: new element
        {"[1 - 2]", "[(sub 1 2)]"},     // spaced on both sides: the operator
        {"[1-2]", "[(sub 1 2)]"},
        {"[1 +2]", "[1 (plus 2)]"},
        {"[a (1)]", "[a 1]"},           // a call needs the parenthesis right after the name
        {"[a(1)]", "[(a 1)]"},
        {"[f(1 -2)]", "[(f (sub 1 2))]"},  // inside parentheses white space separates nothing
        {"[(1 -2) 3]", "[(sub 1 2) 3]"},
        {"[[1; 2] [3; 4]]", "[[1;2] [3;4]]"},
        {"[]", "[]"},
        {"[ 1 , 2 ]", "[1 2]"},
        {"[1 2i]", "[1 2i]"},
    };
    for (const auto& c : cases) EXPECT_EQ(parsed(c.line), c.tree) << c.line;
}

TEST(Parser, MalformedLinesAreSyntaxErrors) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"(", "unexpected end of line at column 2"},
        {"1 +", "unexpected end of line at column 4"},
        {"1 2", "unexpected number at column 3"},
        {")", "unexpected ')' at column 1"},
        {"[1, 2", "unexpected end of line at column 6"},
        {"[1,]", "unexpected ']' at column 4"},
        {"[1;]", "unexpected ']' at column 4"},
        {"f(1,)", "unexpected ')' at column 5"},
        {"x =", "unexpected end of line at column 4"},
        {"1 = 2", "unexpected '=' at column 3"},
        {"1e", "malformed number at column 1"},
        {"1e+", "malformed number at column 1"},
        {"1.2.3", "malformed number at column 1"},
        {"2in", "malformed number at column 1"},
        {"12abc", "malformed number at column 1"},
        {"#", "unexpected character '#' at column 1"},
        {"1 \xff", "unexpected character at column 3"},
        {"\"abc", "unterminated string at column 1"},
        {"\"abc\\", "unterminated string at column 1"},
        {"\"\\x\"", "unknown escape in string at column 2"},
        {"\"\\u12\"", "bad \\\\u escape at column 2"},
        {"\"\\u12g4\"", "bad \\\\u escape at column 2"},
        {"\"\xc3\"", "string is not valid UTF-8 at column 1"},
        {"\"\xed\xa0\x80\"", "string is not valid UTF-8 at column 1"},  // an encoded surrogate
        {"\"\xc0\xaf\"", "string is not valid UTF-8 at column 1"},      // overlong
    };
    for (const auto& c : cases) EXPECT_EQ(json(c.line), std::string("{\"host_error\": \"") + c.message + "\"}") << c.line;
}

TEST(Parser, DeepNestingIsRefusedNotOverflowed) {
    const std::string message = "{\"host_error\": \"expression nested too deeply";
    std::string parens = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(json(parens).substr(0, message.size()), message);
    std::string signs = std::string(100000, '-') + "1";
    EXPECT_EQ(json(signs).substr(0, message.size()), message);
    std::string chain = "1";
    for (int k = 0; k < 50000; ++k) chain += "+1";
    EXPECT_EQ(json(chain).substr(0, message.size()), message);
    std::string powers = "2";
    for (int k = 0; k < 50000; ++k) powers += "^2";
    EXPECT_EQ(json(powers).substr(0, message.size()), message);
    std::string brackets = std::string(100000, '[') + "1" + std::string(100000, ']');
    EXPECT_EQ(json(brackets).substr(0, message.size()), message);
    // Within the limit, deep nesting works.
    EXPECT_EQ(json(std::string(100, '(') + "2.5" + std::string(100, ')')), "{\"num\": [2.5, 0]}");
}

TEST(Literals, NumbersAreCorrectlyRounded) {
    const struct {
        const char* line;
        double re, im;
    } cases[] = {
        {"1.5", 1.5, 0},
        {"0.1", 0.1, 0},
        {"2.9999999999999996", 2.9999999999999996, 0},
        {"5e-324", 5e-324, 0},
        {"2.4703282292062328e-324", 5e-324, 0},  // just above half the smallest subnormal
        {"1e-400", 0, 0},
        {"1e400", kInf, 0},
        {"1.7976931348623157e308", 1.7976931348623157e308, 0},
        {"1.", 1, 0},
        {".5", 0.5, 0},
        {"1E3", 1000, 0},
        {"2i", 0, 2},
        {"1j", 0, 1},
        {"1.5e3i", 0, 1500},
        {"0i", 0, 0},
        {"inf", kInf, 0},
        {"complex(1, 2)", 1, 2},
        {"complex(-0, nan)", -0.0, kNaN},
        {"complex(complex(1, 2), complex(3, 4))", 1, 3},  // real parts only
    };
    for (const auto& c : cases) {
        Session s;
        const Outcome o = s.run_line(c.line);
        ASSERT_EQ(o.kind, Outcome::Kind::Value) << c.line << ": " << o.message;
        const Kra::num_val z = scalar_of(o.value.obj);
        EXPECT_SAME(z.rp, c.re) << c.line;
        EXPECT_SAME(z.ip, c.im) << c.line;
    }
    Session s;
    EXPECT_TRUE(std::isnan(scalar_of(s.run_line("nan").value.obj).rp));
}

TEST(Literals, StringsDecodeEscapesAndUtf8IntoUtf16) {
    const struct {
        const char* line;
        std::u16string text;
    } cases[] = {
        {"\"\"", u""},
        {"\"abc\"", u"abc"},
        {R"("a\"b\\c\/")", u"a\"b\\c/"},
        {R"("\n\t\r\b\f")", u"\n\t\r\b\f"},
        {R"("\u00e9\u20AC")", u"\u00e9\u20ac"},
        {R"("\ud83d\ude00")", u"\U0001F600"},
        {R"("\udc00x")", std::u16string{0xDC00, u'x'}},  // lone surrogates are kept
        {"\"h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"", u"h\u00e9\u20ac\U0001F600"},
        {R"("\u0000")", std::u16string(1, u'\0')},
    };
    for (const auto& c : cases) {
        Session s;
        const Outcome o = s.run_line(c.line);
        ASSERT_EQ(o.kind, Outcome::Kind::Value) << c.line << ": " << o.message;
        ASSERT_NE(o.value.obj.as_string(), nullptr) << c.line;
        EXPECT_EQ(*o.value.obj.as_string(), c.text) << c.line;
    }
}

TEST(Values, MatricesAreDenseRealOrComplex) {
    const struct {
        const char* line;
        const char* json;
    } cases[] = {
        {"[1, 2; 3, 4]", R"({"mat": {"rows": 2, "cols": 2, "re": [1, 3, 2, 4], "im": null}})"},
        {"[1 2 3]", R"({"mat": {"rows": 1, "cols": 3, "re": [1, 2, 3], "im": null}})"},
        {"[1; 2i]", R"({"mat": {"rows": 2, "cols": 1, "re": [1, 0], "im": [0, 2]}})"},
        // An imaginary part of -0 equals 0: the matrix stays real.
        {"[complex(1, -0)]", R"({"mat": {"rows": 1, "cols": 1, "re": [1], "im": null}})"},
        {"[complex(1, nan)]", R"({"mat": {"rows": 1, "cols": 1, "re": [1], "im": [NaN]}})"},
        {"[]", R"({"mat": {"rows": 0, "cols": 0, "re": [], "im": null}})"},
        // complex() of two matrices always carries the imaginary array.
        {"complex([1; 2], [0; 0])", R"({"mat": {"rows": 2, "cols": 1, "re": [1, 2], "im": [0, 0]}})"},
        {"complex([1, 2], [3, 4])", R"({"mat": {"rows": 1, "cols": 2, "re": [1, 2], "im": [3, 4]}})"},
        // Both read their matrices through windows.
        {"complex(window([1, 2; 3, 4], 0, 1, 2, 1), [5; 6])", R"({"mat": {"rows": 2, "cols": 1, "re": [2, 4], "im": [5, 6]}})"},
        {"nested(window(complex([1, 2; 3, 4], [5, 6; 7, 8]), 1, 0, 1, 2))", R"({"mat": {"rows": 1, "cols": 2, "re": [3, 4], "im": [7, 8]}, "nested": true, "elems": [{"num": [3, 7]}, {"num": [4, 8]}]})"},
        {"nested([1, 2; 3, 4])", R"({"mat": {"rows": 2, "cols": 2, "re": [1, 3, 2, 4], "im": null}, "nested": true, "elems": [{"num": [1, 0]}, {"num": [3, 0]}, {"num": [2, 0]}, {"num": [4, 0]}]})"},
        {"nested(complex([1], [2]))", R"({"mat": {"rows": 1, "cols": 1, "re": [1], "im": [2]}, "nested": true, "elems": [{"num": [1, 2]}]})"},
        {"[[1; 2], 3]", R"({"mat": {"rows": 1, "cols": 2, "re": [NaN, 3], "im": [NaN, 0]}, "nested": true, "elems": [{"mat": {"rows": 2, "cols": 1, "re": [1, 2], "im": null}}, {"num": [3, 0]}]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(json(c.line), c.json) << c.line;

    Session s;
    const Outcome o = s.run_line("[[1; 2], 3]");
    const Kra::MatVal* m = o.value.obj.as_mat();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->HasPtrs());
    ASSERT_NE(m->nested_at(0, 0).as_mat(), nullptr);
    EXPECT_EQ(m->nested_at(0, 0).as_mat()->Rows(), 2);
    EXPECT_SAME(scalar_of(m->nested_at(0, 1)).rp, 3.0);
}

TEST(Values, WindowsShareStorageAndCompose) {
    Session s;
    ASSERT_EQ(s.run_line("m = [1, 5, 9; 2, 6, 10; 3, 7, 11; 4, 8, 12]").kind, Outcome::Kind::Value);
    const Outcome w = s.run_line("w = window(m, 1, 1, 2, 2)");
    ASSERT_EQ(w.kind, Outcome::Kind::Value) << w.message;
    const Kra::MatVal* wm = w.value.obj.as_mat();
    const Outcome m = s.run_line("m");
    const Kra::MatVal* mm = m.value.obj.as_mat();
    ASSERT_TRUE(wm && mm);
    EXPECT_EQ(wm->real_storage().get(), mm->real_storage().get());
    EXPECT_EQ(wm->m_offset(), 5);  // column 1 at stride 4, row 1
    EXPECT_EQ(wm->Data().m_anr, 4);
    EXPECT_EQ(dense_of(w.value.obj).re, (std::vector<double>{6, 7, 10, 11}));
    // A window of a window adds its offset to the outer one's.
    const Outcome ww = s.run_line("window(w, 1, 1, 1, 1)");
    EXPECT_EQ(ww.value.obj.as_mat()->m_offset(), 10);
    EXPECT_EQ(dense_of(ww.value.obj).re, (std::vector<double>{11}));
    EXPECT_EQ(json(s, "window(complex([1; 2; 3], [4; 5; 6]), 1, 0, 2, 1)"),
              R"({"mat": {"rows": 2, "cols": 1, "re": [2, 3], "im": [5, 6]}})");
    EXPECT_EQ(json(s, "window(m, 4, 3, 0, 0)"), R"({"mat": {"rows": 0, "cols": 0, "re": [], "im": null}})");
}

TEST(Values, OtherKindsAndVariables) {
    Session s;
    EXPECT_EQ(json(s, "null"), "null");
    EXPECT_EQ(json(s, "true"), R"({"bool": true})");
    EXPECT_EQ(json(s, "false"), R"({"bool": false})");
    EXPECT_EQ(json(s, "range(1, 2)"), R"({"range": true})");
    const Kra::object r = s.run_line("range(1.5, -2)").value.obj;
    ASSERT_NE(r.as_range(), nullptr);
    EXPECT_SAME(r.as_range()->first, 1.5);
    EXPECT_SAME(r.as_range()->last, -2.0);
    EXPECT_EQ(json(s, "x = 2i"), R"({"num": [0, 2]})");
    EXPECT_EQ(json(s, "x"), R"({"num": [0, 2]})");
    EXPECT_EQ(json(s, "y = [x; 1]"), R"({"mat": {"rows": 2, "cols": 1, "re": [0, 1], "im": [2, 0]}})");
    EXPECT_EQ(json(s, "x = \"t\""), R"({"str": "t"})");
    EXPECT_EQ(json(s, "x"), R"({"str": "t"})");
}

TEST(Values, EvaluatorErrorsAreHostErrors) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"", "empty line"},
        {"   ", "empty line"},
        {"zz", "unknown name 'zz'"},
        {"nosuch(1)", "unknown built-in 'nosuch'"},
        {"Abs(1)", "unknown built-in 'Abs'"},  // names are case-sensitive
        {"abs(1, 2)", "abs takes 1 argument, not 2"},
        {"abs()", "abs takes 1 argument, not 0"},
        {"complex(1)", "complex takes 2 arguments, not 1"},
        {"complex(1, [2])", "complex needs two scalars or two real matrices"},
        {"complex([1; 2], [1, 2])", "complex: the matrices differ in shape"},
        {"complex(nested([1]), [1])", "complex needs two scalars or two real matrices"},
        {"nested(1)", "nested needs a matrix"},
        {"window(1, 0, 0, 1, 1)", "window needs a matrix"},
        {"window([1, 2; 3, 4], 1, 1, 2, 1)", "window: 2x1 at (1, 1) does not fit a 2x2 matrix"},
        {"window([1, 2; 3, 4], 0, 0, 1, 3)", "window: 1x3 at (0, 0) does not fit a 2x2 matrix"},
        {"window([1, 2; 3, 4], 0.5, 0, 1, 1)", "window: the first row must be a whole number from 0 to 2147483647"},
        {"window([1, 2; 3, 4], 0, -1, 1, 1)", "window: the first column must be a whole number from 0 to 2147483647"},
        {"window([1, 2; 3, 4], 0, 0, nan, 1)", "window: the row count must be a whole number from 0 to 2147483647"},
        {"window([1, 2; 3, 4], 0, 0, 1, 1e300)", "window: the column count must be a whole number from 0 to 2147483647"},
        {"window([1, 2; 3, 4], 0, 0, 1, \"a\")", "window: the column count must be a scalar"},
        {"window(nested([1]), 0, 0, 1, 1)", "window of a nested matrix is not supported"},
        {"range(1, [2])", "range needs a scalar"},
        {"[1, 2; 3]", "matrix rows differ in length (2 and 1)"},
        {"[1, \"a\"]", "matrix elements must be numbers or matrices"},
        {"[null]", "matrix elements must be numbers or matrices"},
        {"nan = 1", "cannot assign to the constant 'nan'"},
        {"true = 1", "cannot assign to the constant 'true'"},
    };
    for (const auto& c : cases) {
        const std::string got = json(c.line);
        EXPECT_EQ(got, std::string("{\"host_error\": \"") + c.message + "\"}") << c.line;
    }
}

TEST(Values, CommandsSetTheStrictOption) {
    StrictGuard guard;
    Session s;
    EXPECT_EQ(json(s, ":strict on"), R"({"ok": true})");
    EXPECT_TRUE(Kra::RuntimeOptions::strict());
    EXPECT_EQ(json(s, "  :strict off  "), R"({"ok": true})");
    EXPECT_FALSE(Kra::RuntimeOptions::strict());
    EXPECT_EQ(json(s, ":strict maybe"), R"j({"host_error": "unknown command ':strict maybe' (try :strict on or :strict off)"})j");
    EXPECT_EQ(json(s, ":help"), R"j({"host_error": "unknown command ':help' (try :strict on or :strict off)"})j");
    // Control characters of a bad command are not echoed into the message.
    EXPECT_EQ(json(s, std::string(":\0\n\xff", 4)), R"j({"host_error": "unknown command ':???' (try :strict on or :strict off)"})j");
    EXPECT_FALSE(Kra::RuntimeOptions::strict());
    EXPECT_EQ(tovcli::to_human(s.run_line(":strict on"), {}), "strict comparisons on");
}

TEST(Calls, BuiltInsAndTheirErrorsGoThroughTheCatalogue) {
    // The magnitude and part family is always present.
    EXPECT_EQ(json("abs(complex(3, -4))"), R"({"num": [5, 0]})");
    EXPECT_EQ(json("abs([-1; 2])"), R"({"mat": {"rows": 2, "cols": 1, "re": [1, 2], "im": null}})");
    EXPECT_EQ(json("abs([1, 2; 3, 4])"), R"({"error": "must be vector", "argument": 1})");
    EXPECT_EQ(json("abs(\"x\")"), R"({"error": "must be a scalar or a vector", "argument": 1})");
    EXPECT_EQ(json("abs(nested([1; 2]))"), R"({"error": "may not be nested", "argument": 1})");
    // Prefix minus is neg: a zero part becomes -0.
    EXPECT_EQ(json("-0"), R"({"num": [-0, -0]})");
    EXPECT_EQ(json("-[1, 2]"), R"({"mat": {"rows": 1, "cols": 2, "re": [-1, -2], "im": null}})");
    EXPECT_EQ(json("re(window(complex([1, 2; 3, 4], [5, 6; 7, 8]), 0, 1, 2, 1))"),
              R"({"mat": {"rows": 2, "cols": 1, "re": [2, 4], "im": null}})");
}

TEST(Calls, OperatorsAndDirectExports) {
    if (!have("add") || !have("zumult") || !have("zudiv") || !have("zupwr") || !have("zuabs"))
        GTEST_SKIP() << "the arithmetic family is not built yet";
    EXPECT_EQ(json("1 + 2i"), R"({"num": [1, 2]})");
    EXPECT_EQ(json("1 - 2 - 3"), R"({"num": [-4, 0]})");
    EXPECT_EQ(json("2 * 3 + 1"), R"({"num": [7, 0]})");
    EXPECT_EQ(json("1 / 4"), R"({"num": [0.25, 0]})");
    EXPECT_EQ(json("2 ^ 3 ^ 2"), R"({"num": [512, 0]})");
    EXPECT_EQ(json("zuabs(complex(-3, 4))"), R"({"num": [5, 0]})");
    EXPECT_EQ(json("zumult(2, 3)"), R"({"num": [6, 0]})");
    EXPECT_EQ(json("[1; 2] * 2"), R"({"host_error": "zumult needs two scalars"})");
    EXPECT_EQ(json("zuabs([1])"), R"({"host_error": "zuabs needs a scalar"})");
    EXPECT_EQ(json("add([1; 2], [1; 2; 3])"), R"({"error": "array size mismatch", "argument": 4294967295})");
}

TEST(Calls, TextEntries) {
    if (!have("isnan") || !have("parse_number") || !have("zuto_unicode"))
        GTEST_SKIP() << "the text family is not built yet";
    EXPECT_EQ(json("isnan(nan)"), R"({"int": 1})");
    EXPECT_EQ(json("isnan(complex(1, nan))"), R"({"int": 0})");
    EXPECT_EQ(json("parse_number(\"0.5\")"), R"({"double": 0.5})");
    EXPECT_EQ(json("parse_number(\"-0\")"), R"({"double": -0})");
    EXPECT_EQ(json("isnan(\"x\")"), R"({"host_error": "isnan needs a scalar"})");
    EXPECT_EQ(json("parse_number(1)"), R"({"host_error": "parse_number needs a string"})");
    EXPECT_EQ(json("zuto_unicode(1)"), R"({"host_error": "zuto_unicode needs a string"})");
    // Their results act as scalars when used again.
    EXPECT_EQ(json("abs(parse_number(\"-2\"))"), R"({"num": [2, 0]})");
}

TEST(Printing, JsonNumbersAndStrings) {
    const struct {
        const char* line;
        const char* json;
    } cases[] = {
        {"complex(nan, inf)", R"({"num": [NaN, Infinity]})"},
        {"complex(-inf, -0)", R"({"num": [-Infinity, -0]})"},
        {"complex(1e22, 1e-7)", R"({"num": [1e+22, 1e-07]})"},
        // Shortest form: fixed or scientific, whichever is shorter.
        {"complex(0.30000000000000004, 123456789012345680000)", R"({"num": [0.30000000000000004, 123456789012345683968]})"},
        {"complex(1e21, 1.5e300)", R"({"num": [1e+21, 1.5e+300]})"},
        {R"("a\"b\\c")", R"({"str": "a\"b\\c"})"},
        {R"("\n\t\r\b\f\u0001\u007f")", R"({"str": "\n\t\r\b\f\u0001\u007f"})"},
        {"\"\xc3\xa9\"", R"({"str": "\u00e9"})"},
        {R"("\ud83d\ude00")", R"({"str": "\ud83d\ude00"})"},
        {R"("\ud83dx\ude00")", R"({"str": "\ud83dx\ude00"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(json(c.line), c.json) << c.line;
    Outcome e;
    e.kind = Outcome::Kind::LibraryError;
    e.message = "array size mismatch";
    e.argument = Oru::Run::AppException::NoArgument;
    EXPECT_EQ(tovcli::to_json(e), R"({"error": "array size mismatch", "argument": 4294967295})");
}

TEST(Printing, HumanForms) {
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"1.0471975511965976", "1.0471975511965976"},
        {"complex(1.0471975511965976, 1.3169578969248166)", "1.0471975511965976 + 1.3169578969248166i"},
        {"complex(0, -2)", "0 - 2i"},
        {"complex(1, -0)", "1"},
        {"complex(-0, 0)", "-0"},
        {"-1", "-1"},
        {"complex(1, inf)", "1 + inf*i"},
        {"complex(1, -inf)", "1 - inf*i"},
        {"complex(nan, nan)", "nan + nan*i"},
        {"-inf", "-inf"},
        {"\"h\xc3\xa9\\n\\udc00\"", "\"h\xc3\xa9\\n\\udc00\""},
        {"true", "true"},
        {"null", "null"},
        {"range(1, 2.5)", "range(1, 2.5)"},
        {"[]", "0x0 real matrix (empty)"},
        {"complex([1.0471975511965976; 0], [0; 1.3169578969248166])",
         "2x1 complex matrix\n"
         "   1.0471975511965976 + 0i\n"
         "                    0 + 1.3169578969248166i"},
        {"[1, -2.5; 100, 3]",
         "2x2 real matrix\n"
         "     1   -2.5\n"
         "   100      3"},
        {"complex([1, 2; 3, 4], [-0.5, 10; 1, -1])",
         "2x2 complex matrix\n"
         "   1 - 0.5i   2 + 10i\n"
         "   3 + 1i     4 - 1i"},
        {"nested([1; 2])", "2x1 nested matrix\n   1\n   2"},
    };
    for (const auto& c : cases) {
        Session s;
        EXPECT_EQ(tovcli::to_human(s.run_line(c.line), {}), c.text) << c.line;
    }
    tovcli::HumanStyle line;
    line.multiline = false;
    Session s;
    EXPECT_EQ(tovcli::to_human(s.run_line("complex([1; 0], [0; 2])"), line), "2x1 complex matrix [1 + 0i; 0 + 2i]");
    EXPECT_EQ(tovcli::to_human(s.run_line("[[1; 2], 3]"), line), "1x2 nested matrix [2x1 real matrix [1; 2], 3]");
    EXPECT_EQ(tovcli::to_human(s.run_line("abs([1, 2; 3, 4])"), line), "error: must be vector (argument 1)");
    Outcome e;
    e.kind = Outcome::Kind::LibraryError;
    e.message = "array size mismatch";
    e.argument = Oru::Run::AppException::NoArgument;
    EXPECT_EQ(tovcli::to_human(e, line), "error: array size mismatch");
    tovcli::HumanStyle colour;
    colour.colour = true;
    EXPECT_EQ(tovcli::to_human(e, colour), "\x1b[31merror: array size mismatch\x1b[0m");
}

TEST(Session, BadLinesLeaveTheSessionUsable) {
    Session s;
    EXPECT_EQ(json(s, "x = [1; 2]"), R"({"mat": {"rows": 2, "cols": 1, "re": [1, 2], "im": null}})");
    EXPECT_EQ(json(s, "x = (("), R"({"host_error": "unexpected end of line at column 7"})");
    EXPECT_EQ(json(s, "x = abs([1, 2; 3, 4])"), R"({"error": "must be vector", "argument": 1})");
    // Neither failed assignment changed x.
    EXPECT_EQ(json(s, "x"), R"({"mat": {"rows": 2, "cols": 1, "re": [1, 2], "im": null}})");
    EXPECT_EQ(json(s, "abs(x)\r"), R"({"mat": {"rows": 2, "cols": 1, "re": [1, 2], "im": null}})");
}
