// The evaluator's expression language: parsing (precedence, matrix rows, literals,
// malformed input), evaluation of the value constructors, and both printers.
#include <malloc.h>
#include <time.h>

#include <cmath>
#include <string>
#include <vector>

#include "eval.h"
#include "print.h"
#include "support.h"

using namespace tovtest;
using tovcli::Outcome;
using tovcli::Session;

namespace {

std::string tree(const tovcli::Node& n);

// A number literal, a negated one as neg of its magnitude.
std::string literal(const Kra::num_val& z) {
    if (z.ip == 0.0 && !std::signbit(z.ip)) return tovcli::shortest(z.rp);
    if (z.rp == 0.0 && !std::signbit(z.rp)) return tovcli::shortest(z.ip) + "i";
    return "(neg " + literal(Kra::num_val(-z.rp, -z.ip)) + ")";
}

std::string item(const tovcli::Item& it) { return it.node ? tree(*it.node) : literal(it.value); }

const char* op_name(char op) {
    switch (op) {
        case '+': return "add";
        case '-': return "sub";
        case '*': return "mul";
        case '/': return "div";
        case '^': return "pow";
        case 'm': return "emul";
        case 'd': return "ediv";
        default: return "epow";
    }
}

// A parsed tree as an s-expression: shows grouping without evaluating anything. Flat
// chains show as the binary trees they stand for: sums and products folded from the
// left, powers from the right.
std::string tree(const tovcli::Node& n) {
    using K = tovcli::Node::Kind;
    auto list = [&](const char* head) {
        std::string s = std::string("(") + head;
        for (const auto& a : n.args) s += " " + tree(*a);
        return s + ")";
    };
    switch (n.kind) {
        case K::Number: return literal(n.value);
        case K::String: return "\"str\"";
        case K::Name: return n.name;
        case K::Call: return list(n.name.c_str());
        case K::Neg: {
            std::string s = tree(*n.args[0]);
            for (int k = 0; k < n.count; ++k) s = "(neg " + s + ")";
            return s;
        }
        case K::Transpose: return list(n.plain ? "transpose" : "ctranspose");
        case K::Chain: {
            std::vector<const tovcli::Item*> items;
            n.items.for_each([&](const tovcli::Item& it) { items.push_back(&it); });
            const char op1 = items[1]->op;
            if (op1 == '^' || op1 == 'p') {
                std::string s = item(*items.back());
                for (std::size_t k = items.size() - 1; k-- > 0;)
                    s = std::string("(") + op_name(items[k + 1]->op) + " " + item(*items[k]) + " " + s + ")";
                return s;
            }
            std::string s = item(*items[0]);
            for (std::size_t k = 1; k < items.size(); ++k)
                s = std::string("(") + op_name(items[k]->op) + " " + s + " " + item(*items[k]) + ")";
            return s;
        }
        case K::Matrix: {
            std::vector<const tovcli::Item*> items;
            n.items.for_each([&](const tovcli::Item& it) { items.push_back(&it); });
            std::string s = "[";
            std::size_t k = 0;
            for (std::size_t r = 0; r < n.row_sizes.size(); ++r) {
                if (r) s += ";";
                for (std::size_t c = 0; c < n.row_sizes[r]; ++c) s += (c ? " " : "") + item(*items[k++]);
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
        {"--1", "1"},  // a literal takes its signs at once
        {"--x", "(neg (neg x))"},
        {"+1", "1"},
        {"-+-x", "(neg (neg x))"},
        {"(1 + 2) * 3", "(mul (add 1 2) 3)"},
        {"f()", "(f)"},
        {"sin (x)", "(sin x)"},
        {"atan2(1, 2 + 3)", "(atan2 1 (add 2 3))"},
        {"x = [1; 2]", "x = [1;2]"},
        {"2i + 1.5e3j", "(add 2i 1500i)"},
        // Element-wise operators share the levels of their plain forms.
        {"a .* b ./ c", "(ediv (emul a b) c)"},
        {"a + b .* c", "(add a (emul b c))"},
        {"a .^ b ^ c", "(epow a (pow b c))"},
        {"-a .^ 2", "(neg (epow a 2))"},
        {"2 ^ -x ^ 2", "(pow 2 (neg (pow x 2)))"},
        // Transposes bind tighter than everything.
        {"x'", "(ctranspose x)"},
        {"x.'", "(transpose x)"},
        {"x''", "(ctranspose (ctranspose x))"},
        {"-x' ^ 2", "(neg (pow (ctranspose x) 2))"},
        {"[1, 2]'", "(ctranspose [1 2])"},
        {"f(x)'", "(ctranspose (f x))"},
        {"1.'", "(transpose 1)"},
        {"2.^x", "(epow 2 x)"},  // the point goes to the operator
        {"e * pi", "(mul e pi)"},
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
        {"[1 -2]", "[1 (neg 2)]"},   // sign after space, none before the operand: new element
        {"[1 - 2]", "[(sub 1 2)]"},  // spaced on both sides: the operator
        {"[1-2]", "[(sub 1 2)]"},
        {"[1 +2]", "[1 2]"},
        {"[a (1)]", "[a 1]"},  // a call needs the parenthesis right after the name
        {"[a(1)]", "[(a 1)]"},
        {"[f(1 -2)]", "[(f (sub 1 2))]"},  // inside parentheses white space separates nothing
        {"[(1 -2) 3]", "[(sub 1 2) 3]"},
        {"[[1; 2] [3; 4]]", "[[1;2] [3;4]]"},
        {"[]", "[]"},
        {"[ 1 , 2 ]", "[1 2]"},
        {"[1 2i]", "[1 2i]"},
        {"[a' b']", "[(ctranspose a) (ctranspose b)]"},
        {"[1 -2]'", "(ctranspose [1 (neg 2)])"},
        // Typed over several lines: a line break ends a row, unless the row is open after ','.
        {"[1, 2\n 3, 4]", "[1 2;3 4]"},
        {"[1, 2;\n 3, 4\n]", "[1 2;3 4]"},
        {"[1, 2,\n 3]", "[1 2 3]"},
        {"[1 2 # first row\n 3 4]", "[1 2;3 4]"},
        {"f(1,\n 2)", "(f 1 2)"},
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
        {"@", "unexpected character '@' at column 1"},
        {"x.", "unexpected character '.' at column 2"},
        {"1 2 @", "unexpected character '@' at column 5"},  // a lexical error anywhere wins
        {"x = 1; 2", "unexpected ';' at column 6"},         // only a last ; is a statement end
        {"x'y", "unexpected name 'y' at column 3"},
        {"1 ;;", "unexpected ';' at column 3"},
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
    for (const auto& c : cases)
        EXPECT_EQ(json(c.line), std::string("{\"host_error\": \"") + c.message + "\"}") << c.line;
}

TEST(Parser, DeepNestingIsRefusedNotOverflowed) {
    const std::string message = "{\"host_error\": \"expression nested too deeply";
    std::string parens = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(json(parens).substr(0, message.size()), message);
    std::string brackets = std::string(100000, '[') + "1" + std::string(100000, ']');
    EXPECT_EQ(json(brackets).substr(0, message.size()), message);
    std::string calls;
    for (int k = 0; k < 100000; ++k) calls += "abs(";
    EXPECT_EQ(json(calls + "1" + std::string(100000, ')')).substr(0, message.size()), message);
    std::string transposes = "1" + std::string(100000, '\'');
    EXPECT_EQ(json(transposes).substr(0, message.size()), message);
    // Within the limit, deep nesting works.
    EXPECT_EQ(json(std::string(100, '(') + "2.5" + std::string(100, ')')), "{\"num\": [2.5, 0]}");
}

// Only nesting counts toward the limit: long flat chains are one level.
TEST(Parser, FlatChainsOfAnyLengthEvaluate) {
    const int n = 100000;
    std::string sum = "1", product = "1", signs(n, '-'), powers = "1", mixed = "0";
    for (int k = 1; k < n; ++k) {
        sum += "+1";
        product += "*1";
        powers += "^1";
        mixed += k % 2 ? "+2" : "-1";
    }
    EXPECT_EQ(json(sum), R"({"num": [1e+05, 0]})");
    EXPECT_EQ(json(product), R"({"num": [1, 0]})");
    EXPECT_EQ(json(signs + "x"), R"({"host_error": "unknown name 'x'"})");
    EXPECT_EQ(json(signs + "2"), R"({"num": [2, 0]})");          // an even count of signs
    EXPECT_EQ(json("-" + signs + "2"), R"({"num": [-2, -0]})");  // odd: neg, as -2 alone
    EXPECT_EQ(json(powers), R"({"num": [1, 0]})");               // 1^(2^(2^...)): right to left
    EXPECT_EQ(json(mixed), R"({"num": [50001, 0]})");
    EXPECT_EQ(json("[" + sum + ", " + product + "]"),
              R"({"mat": {"rows": 1, "cols": 2, "re": [1e+05, 1], "im": null}})");
}

// The lexer hands over one token at a time and the tree stores number literals inline,
// so a line costs time linear in its length and memory a small multiple of it; a line
// nested too deeply is refused after reading its first few hundred levels.
TEST(Parser, LinearInTimeAndMemoryAndRefusesEarly) {
    auto literal_list = [](std::size_t elements) {
        std::string line = "[1";
        line.reserve(2 * elements + 2);
        for (std::size_t k = 1; k < elements; ++k) line += ",1";
        return line + "]";
    };
    auto in_use = [] {
        const struct mallinfo2 m = mallinfo2();
        return static_cast<double>(m.uordblks + m.hblkhd);
    };
    // The thread's own CPU time, best of three: other processes on a busy machine
    // preempt the long parse more often than the short one, which wall time would
    // count against the parser.
    auto cpu_now = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
    };
    auto seconds = [&](const std::string& line) {
        double best = 1e9;
        for (int k = 0; k < 3; ++k) {
            const double t0 = cpu_now();
            try {
                (void)tovcli::parse_line(line);
            } catch (const tovcli::SyntaxError&) {
            }
            best = std::min(best, cpu_now() - t0);
        }
        return best;
    };
    const std::string big = literal_list(5000000);  // 10 MB
    {
        const double before = in_use();
        const tovcli::Statement st = tovcli::parse_line(big);
        const double tree_bytes = in_use() - before;
        ASSERT_EQ(st.expr->items.size(), 5000000u);
        EXPECT_LE(tree_bytes, 20.0 * static_cast<double>(big.size())) << "the tree of a 10 MB literal";
    }
    // Both lines well beyond the caches (a line of a few hundred kB parses three times
    // faster per element while its tree still fits): five times the length takes about
    // five times the time when linear, twenty-five when quadratic.
    const std::string small = literal_list(1000000);  // 2 MB
    const double t_small = seconds(small), t_big = seconds(big);
    EXPECT_LT(t_big, 12 * t_small + 0.05) << t_small << " s for 2 MB, " << t_big << " s for 10 MB";

    // A refused line: the nesting limit is met while reading, at the same column as
    // ever, and the rest of the line is only scanned for a malformed token.
    std::string deep;
    for (int k = 0; k < 1000000; ++k) deep += "sin([(";
    try {
        (void)tovcli::parse_line(deep);
        ADD_FAILURE() << "accepted";
    } catch (const tovcli::SyntaxError& e) {
        EXPECT_EQ(tovcli::describe(e), "expression nested too deeply at column 402");
    }
    EXPECT_LT(seconds(deep), t_big + 0.05);
    // A long literal with an error at its end is refused, holding no more than its tree.
    EXPECT_EQ(json(big.substr(0, big.size() - 1) + ")").substr(0, 30), R"({"host_error": "unexpected ')')");
}

TEST(Parser, LinesLeftOpenAreIncomplete) {
    const struct {
        const char* text;
        bool incomplete;
    } cases[] = {
        {"[1, 2;", true},   {"f(1,", true},   {"(1 +", true},  {"[1, 2\n 3, 4", true}, {"[1, 2; # more to come", true},
        {"x = [", true},    {"1 +", false},  // nothing open: an error now
        {"[1, 2]]", false}, {"\"abc", false}, {"[1 @", false}, {"[1, 2]", false},      {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(tovcli::incomplete(c.text), c.incomplete) << c.text;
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
        {"complex(window([1, 2; 3, 4], 0, 1, 2, 1), [5; 6])",
         R"({"mat": {"rows": 2, "cols": 1, "re": [2, 4], "im": [5, 6]}})"},
        {"nested(window(complex([1, 2; 3, 4], [5, 6; 7, 8]), 1, 0, 1, 2))",
         R"({"mat": {"rows": 1, "cols": 2, "re": [3, 4], "im": [7, 8]}, "nested": true, "elems": [{"num": [3, 7]}, {"num": [4, 8]}]})"},
        {"nested([1, 2; 3, 4])",
         R"({"mat": {"rows": 2, "cols": 2, "re": [1, 3, 2, 4], "im": null}, "nested": true, "elems": [{"num": [1, 0]}, {"num": [3, 0]}, {"num": [2, 0]}, {"num": [4, 0]}]})"},
        {"nested(complex([1], [2]))",
         R"({"mat": {"rows": 1, "cols": 1, "re": [1], "im": [2]}, "nested": true, "elems": [{"num": [1, 2]}]})"},
        {"[[1; 2], 3]",
         R"({"mat": {"rows": 1, "cols": 2, "re": [NaN, 3], "im": [NaN, 0]}, "nested": true, "elems": [{"mat": {"rows": 2, "cols": 1, "re": [1, 2], "im": null}}, {"num": [3, 0]}]})"},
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
        {"window([1, 2; 3, 4], 0, 0, 1, 1e300)",
         "window: the column count must be a whole number from 0 to 2147483647"},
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
    EXPECT_EQ(json(s, ":strict maybe"),
              R"j({"host_error": "unknown command ':strict maybe' (try :strict on or :strict off)"})j");
    EXPECT_EQ(json(s, ":help"), R"j({"host_error": "unknown command ':help' (try :strict on or :strict off)"})j");
    // Control characters of a bad command are not echoed into the message.
    EXPECT_EQ(json(s, std::string(":\0\n\xff", 4)),
              R"j({"host_error": "unknown command ':???' (try :strict on or :strict off)"})j");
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
    EXPECT_EQ(json("zuabs([1])"), R"({"host_error": "zuabs needs a scalar"})");
    EXPECT_EQ(json("add([1; 2], [1; 2; 3])"), R"({"error": "array size mismatch", "argument": 4294967295})");
}

// Operators over matrices: with a scalar element by element, two matrices only through
// the dotted forms (or + and -); errors are the library's, with operand numbers.
TEST(Operators, ElementWiseOverMatrices) {
    const struct {
        const char* line;
        const char* json;
    } cases[] = {
        {"[1, 2; 3, 4] * 2", R"({"mat": {"rows": 2, "cols": 2, "re": [2, 6, 4, 8], "im": null}})"},
        {"2 * [1, 2; 3, 4]", R"({"mat": {"rows": 2, "cols": 2, "re": [2, 6, 4, 8], "im": null}})"},
        {"[1; 2; 3] / 2", R"({"mat": {"rows": 3, "cols": 1, "re": [0.5, 1, 1.5], "im": null}})"},
        {"6 / [1, 2, 3]", R"({"mat": {"rows": 1, "cols": 3, "re": [6, 3, 2], "im": null}})"},
        {"[1, 0, -1] / 0", R"({"mat": {"rows": 1, "cols": 3, "re": [Infinity, NaN, -Infinity], "im": null}})"},
        {"[1, 2] + 1", R"({"mat": {"rows": 1, "cols": 2, "re": [2, 3], "im": null}})"},
        {"1 - [1, 2]", R"({"mat": {"rows": 1, "cols": 2, "re": [0, -1], "im": null}})"},
        {"[1, 2] .* [3, 4]", R"({"mat": {"rows": 1, "cols": 2, "re": [3, 8], "im": null}})"},
        {"[1, 2] ./ [4, 8]", R"({"mat": {"rows": 1, "cols": 2, "re": [0.25, 0.25], "im": null}})"},
        {"[1; 2] .^ 2", R"({"mat": {"rows": 2, "cols": 1, "re": [1, 4], "im": null}})"},
        {"[1; 2] ^ 2", R"({"mat": {"rows": 2, "cols": 1, "re": [1, 4], "im": null}})"},
        {"2 .^ [1; 2]", R"({"mat": {"rows": 2, "cols": 1, "re": [2, 4], "im": null}})"},
        {"[2, 3] .^ [2, 1]", R"({"mat": {"rows": 1, "cols": 2, "re": [4, 3], "im": null}})"},
        {"[1, 2i] * 2", R"({"mat": {"rows": 1, "cols": 2, "re": [2, 0], "im": [0, 4]}})"},
        {"[1, 2] * 1i", R"({"mat": {"rows": 1, "cols": 2, "re": [0, 0], "im": [1, 2]}})"},
        {"-[1, 2; 3, 4]", R"({"mat": {"rows": 2, "cols": 2, "re": [-1, -3, -2, -4], "im": null}})"},
        // A windowed operand is read through its window.
        {"window([1, 2; 3, 4], 0, 1, 2, 1) * 10", R"({"mat": {"rows": 2, "cols": 1, "re": [20, 40], "im": null}})"},
        {"[1, 2] * [3, 4]",
         R"j({"host_error": "* of two matrices: use .* for the element-wise operation (there is no matrix product)"})j"},
        {"[1; 2] / [3; 4]",
         R"j({"host_error": "/ of two matrices: use ./ for the element-wise operation (there is no matrix product)"})j"},
        {"[1, 2] ^ [3, 4]",
         R"j({"host_error": "^ of two matrices: use .^ for the element-wise operation (there is no matrix product)"})j"},
        {"[1, 2] .* [1; 2]", R"({"error": "array size mismatch", "argument": 4294967295})"},
        {"\"a\" * 2", R"({"error": "must be a scalar or a matrix", "argument": 1})"},
        {"2 ./ null", R"({"error": "must be a scalar or a matrix", "argument": 2})"},
        {"nested([1; 2]) .^ 2", R"({"error": "may not be nested", "argument": 1})"},
        {"-\"a\"", R"({"error": "must be a scalar or a vector", "argument": 1})"},
    };
    for (const auto& c : cases) EXPECT_EQ(json(c.line), c.json) << c.line;
}

// Two real operands: IEEE double arithmetic, and a scalar gives the same bits as the same
// value inside a real matrix; a complex operand goes through the library's kernels.
TEST(Operators, RealArithmeticStaysRealAndScalarsAgreeWithMatrices) {
    const struct {
        const char* line;
        const char* json;
    } cases[] = {
        {"5 / 0", R"({"num": [Infinity, 0]})"},
        {"0 / 0", R"({"num": [NaN, 0]})"},
        {"-1 / 0", R"({"num": [-Infinity, 0]})"},
        {"1 / -0", R"({"num": [-Infinity, 0]})"},
        {"inf * 0", R"({"num": [NaN, 0]})"},
        {"(-2) * (-3)", R"({"num": [6, 0]})"},
        {"0.1 * 3", R"({"num": [0.30000000000000004, 0]})"},
        {"(-8) ^ (1/3)", R"({"num": [1.0000000000000002, 1.7320508075688772]})"},  // the principal value
        {"2 ^ 0.5", R"({"num": [1.4142135623730951, 0]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(json(c.line), c.json) << c.line;

    const char* values[] = {"0", "-0", "1", "-2.5", "3", "1e308", "5e-324", "inf", "-inf", "nan", "0.1"};
    const char* ops[] = {"*", "/", ".*", "./", "+", "-", "^", ".^"};
    for (const char* a : values)
        for (const char* b : values)
            for (const char* op : ops) {
                Session s;
                const std::string x = std::string("(") + a + ")", y = std::string("(") + b + ")";
                const Outcome scalar = s.run_line(x + op + y);
                const Outcome in_matrix = s.run_line("[" + x + ", 7]" + op + y);
                ASSERT_EQ(scalar.kind, in_matrix.kind) << a << op << b;
                if (scalar.kind != Outcome::Kind::Value) {
                    EXPECT_EQ(scalar.message, in_matrix.message) << a << op << b;
                    continue;
                }
                const Kra::num_val z = scalar_of(scalar.value.obj);
                const auto m = dense_of(in_matrix.value.obj);
                EXPECT_SAME(m.re[0], z.rp) << a << op << b;
                EXPECT_SAME(m.im ? (*m.im)[0] : 0.0, z.ip + 0.0) << a << op << b;
            }
    // Complex operands take the kernels.
    const struct {
        const char* op;
        const char* kernel;
    } kernels[] = {{"*", "zumult"}, {"/", "zudiv"}, {"^", "zupwr"}};
    const char* complex_values[] = {"complex(1, 2)", "complex(0, -1)", "complex(inf, 1)", "complex(3, -0.5)", "0", "2"};
    for (const auto& k : kernels)
        for (const char* a : complex_values)
            for (const char* b : complex_values) {
                const bool both_real = std::string(a).find("complex(") == std::string::npos &&
                                       std::string(b).find("complex(") == std::string::npos;
                if (both_real && std::string(k.op) != "^") continue;
                EXPECT_EQ(json(std::string(a) + k.op + b), json(std::string(k.kernel) + "(" + a + ", " + b + ")"))
                    << a << k.op << b;
            }
}

TEST(Operators, Transpose) {
    const struct {
        const char* line;
        const char* json;
    } cases[] = {
        {"[1, 2, 3]'", R"({"mat": {"rows": 3, "cols": 1, "re": [1, 2, 3], "im": null}})"},
        {"[1, 2; 3, 4]'", R"({"mat": {"rows": 2, "cols": 2, "re": [1, 2, 3, 4], "im": null}})"},
        {"[1, 2; 3, 4]''", R"({"mat": {"rows": 2, "cols": 2, "re": [1, 3, 2, 4], "im": null}})"},
        {"[1 + 2i, 3]'", R"({"mat": {"rows": 2, "cols": 1, "re": [1, 3], "im": [-2, -0]}})"},  // conjugates
        {"[1 + 2i, 3].'", R"({"mat": {"rows": 2, "cols": 1, "re": [1, 3], "im": [2, 0]}})"},
        {"complex(1, 2)'", R"({"num": [1, -2]})"},
        {"complex(1, 2).'", R"({"num": [1, 2]})"},
        {"5'", R"({"num": [5, 0]})"},
        {"window([1, 2, 3; 4, 5, 6], 0, 1, 2, 2)'",
         R"({"mat": {"rows": 2, "cols": 2, "re": [2, 3, 5, 6], "im": null}})"},
        {"nested([1, 2])'",
         R"({"mat": {"rows": 2, "cols": 1, "re": [1, 2], "im": null}, "nested": true, "elems": [{"num": [1, 0]}, {"num": [2, 0]}]})"},
        {"[]'", R"({"mat": {"rows": 0, "cols": 0, "re": [], "im": null}})"},
        {"sin([0, 0]')", R"({"mat": {"rows": 2, "cols": 1, "re": [0, 0], "im": null}})"},
        {"\"a\"'", R"({"host_error": "transpose needs a number or a matrix"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(json(c.line), c.json) << c.line;
}

TEST(Names, ConstantsAnsAndLines) {
    Session s;
    EXPECT_EQ(json(s, "pi"), R"({"num": [3.141592653589793, 0]})");
    EXPECT_EQ(json(s, "e"), R"({"num": [2.718281828459045, 0]})");
    EXPECT_EQ(json(s, "ans * 2"), R"({"num": [5.43656365691809, 0]})");
    EXPECT_EQ(json(s, "x = 3"), R"({"num": [3, 0]})");
    EXPECT_EQ(json(s, "ans"), R"({"num": [5.43656365691809, 0]})");  // an assignment leaves ans
    EXPECT_EQ(json(s, "pi = 3"), R"({"num": [3, 0]})");              // a variable may shadow pi
    EXPECT_EQ(json(s, "pi"), R"({"num": [3, 0]})");
    EXPECT_EQ(json("ans"), R"({"host_error": "unknown name 'ans'"})");
    // A trailing ';' and comments.
    Outcome o = s.run_line("y = 5;");
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(tovcli::to_json(o), R"({"num": [5, 0]})");
    EXPECT_FALSE(s.run_line("y").quiet);
    o = s.run_line("  # a comment alone");
    EXPECT_EQ(o.kind, Outcome::Kind::Ok);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(json(s, "y + 1 # six"), R"({"num": [6, 0]})");
    EXPECT_EQ(json(s, "\"#\" # a string keeps its #"), R"({"str": "#"})");
    // A byte-order mark is skipped at the start of input only.
    Session fresh;
    EXPECT_EQ(json(fresh,
                   "\xEF\xBB\xBF"
                   "1 + 1"),
              R"({"num": [2, 0]})");
    EXPECT_EQ(json(fresh,
                   "\xEF\xBB\xBF"
                   "1"),
              R"({"host_error": "unexpected character at column 1"})");
}

TEST(People, NumbersAndMatrices) {
    tovcli::HumanStyle person;
    person.person = true;
    tovcli::HumanStyle brief = person;
    brief.short_format = true;
    const struct {
        const char* line;
        const char* long_form;
        const char* short_form;
    } cases[] = {
        {"100000", "100000", "100000"},
        {"0.0001", "0.0001", "1.0000e-04"},
        {"0.0123", "0.0123", "0.012300"},
        {"0.00001", "0.00001", "1.0000e-05"},
        {"1e-7", "1e-07", "1.0000e-07"},
        {"999999999999999", "999999999999999", "999999999999999"},
        {"1e15", "1e+15", "1.0000e+15"},
        {"123456.5", "123456.5", "1.2346e+05"},
        {"pi", "3.141592653589793", "3.1416"},
        {"-0.5", "-0.5", "-0.50000"},
        {"-0", "-0", "-0"},
        {"0.1 + 0.2", "0.30000000000000004", "0.30000"},
        {"complex(1e-7, 100000)", "1e-07 + 100000i", "1.0000e-07 + 100000i"},
        {"complex(nan, -inf)", "nan - inf*i", "nan - inf*i"},
        {"parse_number(\"100000\")", "100000", "100000"},
        {"[1.5, 2; -3, 4.25]", "2x2 real matrix\n    1.5   2\n   -3     4.25",
         "2x2 real matrix\n    1.5000   2\n   -3        4.2500"},
        {"[1e-7; 1]", "2x1 real matrix\n   1e-07\n   1", "2x1 real matrix\n   1.0000e-07\n   1"},
        {"[1 + 2.5i, 3; -1, 0.5 - 1i]", "2x2 complex matrix\n    1 + 2.5i   3   + 0i\n   -1 - 0i     0.5 - 1i",
         "2x2 complex matrix\n    1 + 2.5000i   3       + 0i\n   -1 - 0i        0.50000 - 1i"},
    };
    for (const auto& c : cases) {
        Session s;
        const Outcome o = s.run_line(c.line);
        EXPECT_EQ(tovcli::to_human(o, person), c.long_form) << c.line;
        EXPECT_EQ(tovcli::to_human(o, brief), c.short_form) << c.line;
    }
}

TEST(People, LargeMatricesPrintTheirCorners) {
    Session s;
    ASSERT_EQ(s.run_line("x = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]").kind, Outcome::Kind::Value);
    tovcli::HumanStyle person;
    person.person = true;
    EXPECT_EQ(tovcli::to_human(s.run_line("x"), person),
              "1x12 real matrix, showing its corners (:format full prints every element)\n"
              "   1   2   3   \xE2\x80\xA6   10   11   12");
    EXPECT_EQ(tovcli::to_human(s.run_line("x'"), person).substr(0, 17), "12x1 real matrix\n");  // 12 rows fit
    ASSERT_EQ(s.run_line("y = complex(window(x, 0, 0, 1, 10), window(x, 0, 2, 1, 10))'").kind, Outcome::Kind::Value);
    person.max_rows = 8;
    EXPECT_EQ(tovcli::to_human(s.run_line("y"), person),
              "10x1 complex matrix, showing its corners (:format full prints every element)\n"
              "    1 -  3i\n"
              "    2 -  4i\n"
              "    3 -  5i\n"
              "    \xE2\x80\xA6\n"
              "    8 - 10i\n"
              "    9 - 11i\n"
              "   10 - 12i");
    person.full = true;
    const std::string all = tovcli::to_human(s.run_line("y"), person);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 10);
    // On a terminal: as wide as the terminal allows.
    person.full = false;
    person.width = 200;
    EXPECT_EQ(tovcli::to_human(s.run_line("x"), person),
              "1x12 real matrix\n   1   2   3   4   5   6   7   8   9   10   11   12");
    person.width = 40;
    EXPECT_NE(tovcli::to_human(s.run_line("x"), person).find("\xE2\x80\xA6"), std::string::npos);
}

TEST(People, ErrorsShowWhereAndWhy) {
    tovcli::HumanStyle person;
    person.person = true;
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"abs((", "error: unexpected end of line at column 6\n  abs((\n       ^"},
        {"1 + @", "error: unexpected character '@' at column 5\n  1 + @\n      ^"},
        {"sinn(1)", "error: unknown built-in 'sinn'\ndid you mean 'sin'?"},
        {"acosh2(1)", "error: unknown built-in 'acosh2'\ndid you mean 'acosh'?"},
        {"pii", "error: unknown name 'pii'\ndid you mean 'pi'?"},
        {"qq", "error: unknown name 'qq'"},  // nothing close
        {"acos([1, 2])", "error: must be vector (argument 1)\na column is needed: write [1; 2; 3] or x'"},
        {"1 + acos([1; 2; 3], 1)", "error: acos takes 1 argument, not 2"},
        {"1 + acos([1, 2])", "error: acos: must be vector (argument 1)\na column is needed: write [1; 2; 3] or x'"},
        {"1 + acos([1, 2; 3, 4])", "error: acos: must be vector (argument 1)"},  // no row: no hint
        {"abs([1; 2] .* [1; 2; 3])", "error: .*: array size mismatch"},
        {"[1; 2] + [1; 2; 3]", "error: array size mismatch"},
    };
    for (const auto& c : cases) {
        Session s;
        EXPECT_EQ(tovcli::to_human(s.run_line(c.line), person), c.text) << c.line;
    }
    // The caret stays under the error in a long line, and on its own line of several.
    Session s;
    const std::string long_line = std::string(100, '1') + " + )";
    const std::string text = tovcli::to_human(s.run_line(long_line), person);
    EXPECT_EQ(text.substr(text.find('\n') + 1), "  " + std::string(57, '1') + " + )\n  " + std::string(60, ' ') + "^");
    EXPECT_EQ(tovcli::to_human(s.run_line("[1, 2\n 3, @]"), person),
              "error: unexpected character '@' at column 5\n   3, @]\n      ^");  // column within its line
    // JSON and the one-line form keep their exact messages.
    EXPECT_EQ(json("1 + acos([1, 2])"), R"({"error": "must be vector", "argument": 1})");
    EXPECT_EQ(json("sinn(1)"), R"({"host_error": "unknown built-in 'sinn'"})");
    tovcli::HumanStyle line;
    line.multiline = false;
    EXPECT_EQ(tovcli::to_human(s.run_line("1 + acos([1, 2])"), line), "error: must be vector (argument 1)");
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
        {"complex(0.30000000000000004, 123456789012345680000)",
         R"({"num": [0.30000000000000004, 123456789012345683968]})"},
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
