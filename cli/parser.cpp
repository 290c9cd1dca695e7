#include "parser.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace tovcli {

Node::~Node() = default;

bool utf8_to_utf16(std::string_view in, std::u16string& out) {
    std::size_t k = 0;
    while (k < in.size()) {
        const auto b0 = static_cast<unsigned char>(in[k]);
        std::uint32_t cp;
        std::size_t len;
        if (b0 < 0x80) {
            cp = b0;
            len = 1;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            cp = b0 & 0x1Fu;
            len = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            cp = b0 & 0x0Fu;
            len = 3;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            cp = b0 & 0x07u;
            len = 4;
        } else {
            return false;
        }
        if (in.size() - k < len) return false;
        for (std::size_t t = 1; t < len; ++t) {
            const auto b = static_cast<unsigned char>(in[k + t]);
            if ((b & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // Refuse overlong forms, encoded surrogates and code points beyond U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FFu)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        k += len;
    }
    return true;
}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

struct Token {
    enum class Kind { End, Number, String, Name, Punct } kind = Kind::End;
    std::size_t pos = 0;
    char punct = 0;             // Punct: one of + - * / ^ ( ) [ ] , ; =
    double number = 0.0;
    bool imaginary = false;
    std::u16string text;
    std::string name;
    bool space_before = false;  // white space (or the start of the line) just before
    bool space_after = false;   // white space (or the end of the line) just after
};

class Lexer {
public:
    explicit Lexer(std::string_view s) : s_(s) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            const std::size_t before = k_;
            while (k_ < s_.size() && is_space(s_[k_])) ++k_;
            Token t;
            t.space_before = k_ > before || k_ == 0;
            t.pos = k_;
            if (k_ == s_.size()) {
                t.kind = Token::Kind::End;
                out.push_back(std::move(t));
                return out;
            }
            const char c = s_[k_];
            if (is_digit(c) || (c == '.' && k_ + 1 < s_.size() && is_digit(s_[k_ + 1]))) {
                number(t);
            } else if (is_name_start(c)) {
                const std::size_t start = k_;
                while (k_ < s_.size() && is_name_char(s_[k_])) ++k_;
                t.kind = Token::Kind::Name;
                t.name = std::string(s_.substr(start, k_ - start));
            } else if (c == '"') {
                string(t);
            } else if (std::string_view("+-*/^()[],;=").find(c) != std::string_view::npos) {
                t.kind = Token::Kind::Punct;
                t.punct = c;
                ++k_;
            } else {
                const auto u = static_cast<unsigned char>(c);
                if (u >= 0x21 && u < 0x7F)
                    throw SyntaxError(std::string("unexpected character '") + c + "'", k_);
                throw SyntaxError("unexpected character", k_);
            }
            t.space_after = k_ == s_.size() || is_space(s_[k_]);
            out.push_back(std::move(t));
        }
    }

private:
    void number(Token& t) {
        const std::size_t start = k_;
        while (k_ < s_.size() && is_digit(s_[k_])) ++k_;
        if (k_ < s_.size() && s_[k_] == '.') {
            ++k_;
            while (k_ < s_.size() && is_digit(s_[k_])) ++k_;
        }
        if (k_ < s_.size() && (s_[k_] == 'e' || s_[k_] == 'E')) {
            std::size_t e = k_ + 1;
            if (e < s_.size() && (s_[e] == '+' || s_[e] == '-')) ++e;
            if (e < s_.size() && is_digit(s_[e])) {
                k_ = e;
                while (k_ < s_.size() && is_digit(s_[k_])) ++k_;
            } else {
                throw SyntaxError("malformed number", start);
            }
        }
        const std::string_view digits = s_.substr(start, k_ - start);
        t.kind = Token::Kind::Number;
        t.number = to_double(digits, start);
        if (k_ < s_.size() && (s_[k_] == 'i' || s_[k_] == 'j') &&
            (k_ + 1 == s_.size() || !is_name_char(s_[k_ + 1]))) {
            t.imaginary = true;
            ++k_;
        }
        if (k_ < s_.size() && (is_name_char(s_[k_]) || s_[k_] == '.')) throw SyntaxError("malformed number", start);
    }

    // Correctly rounded decimal conversion. Out of range: overflow gives infinity,
    // underflow the nearest subnormal or zero.
    static double to_double(std::string_view digits, std::size_t pos) {
        double v = 0.0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) return v;
        if (r.ec == std::errc::result_out_of_range) {
            // strtod in the "C" locale handles both ends of the range, correctly rounded.
            const std::string copy(digits);
            char* end = nullptr;
            errno = 0;
            const double w = std::strtod(copy.c_str(), &end);
            if (end == copy.c_str() + copy.size()) return w;
        }
        throw SyntaxError("malformed number", pos);
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    void string(Token& t) {
        const std::size_t start = k_;
        ++k_;
        std::string raw;  // a run of unescaped bytes, decoded as UTF-8 at each escape and at the end
        auto flush = [&] {
            if (!utf8_to_utf16(raw, t.text)) throw SyntaxError("string is not valid UTF-8", start);
            raw.clear();
        };
        for (;;) {
            if (k_ == s_.size()) throw SyntaxError("unterminated string", start);
            const char c = s_[k_];
            if (c == '"') {
                ++k_;
                break;
            }
            if (c != '\\') {
                raw.push_back(c);
                ++k_;
                continue;
            }
            flush();
            if (k_ + 1 == s_.size()) throw SyntaxError("unterminated string", start);
            const char e = s_[k_ + 1];
            k_ += 2;
            switch (e) {
                case '"': t.text.push_back(u'"'); break;
                case '\\': t.text.push_back(u'\\'); break;
                case '/': t.text.push_back(u'/'); break;
                case 'b': t.text.push_back(u'\b'); break;
                case 'f': t.text.push_back(u'\f'); break;
                case 'n': t.text.push_back(u'\n'); break;
                case 'r': t.text.push_back(u'\r'); break;
                case 't': t.text.push_back(u'\t'); break;
                case 'u': {
                    if (s_.size() - k_ < 4) throw SyntaxError("bad \\u escape", k_ - 2);
                    unsigned v = 0;
                    for (int d = 0; d < 4; ++d) {
                        const int h = hex(s_[k_ + d]);
                        if (h < 0) throw SyntaxError("bad \\u escape", k_ - 2);
                        v = v * 16 + static_cast<unsigned>(h);
                    }
                    k_ += 4;
                    // Lone surrogates are kept: strings are sequences of UTF-16 code units.
                    t.text.push_back(static_cast<char16_t>(v));
                    break;
                }
                default:
                    throw SyntaxError("unknown escape in string", k_ - 2);
            }
        }
        flush();
        t.kind = Token::Kind::String;
    }

    std::string_view s_;
    std::size_t k_ = 0;
};

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    Statement statement() {
        Statement st;
        if (t_.size() >= 3 && t_[0].kind == Token::Kind::Name && is(t_[1], '=')) {
            st.assign_to = t_[0].name;
            k_ = 2;
        }
        st.expr = expr();
        if (t_[k_].kind != Token::Kind::End) fail_here();
        return st;
    }

private:
    using P = std::unique_ptr<Node>;

    static bool is(const Token& t, char p) { return t.kind == Token::Kind::Punct && t.punct == p; }
    const Token& cur() const { return t_[k_]; }

    [[noreturn]] void fail_here() const {
        const Token& t = cur();
        switch (t.kind) {
            case Token::Kind::End: throw SyntaxError("unexpected end of line", t.pos);
            case Token::Kind::Number: throw SyntaxError("unexpected number", t.pos);
            case Token::Kind::String: throw SyntaxError("unexpected string", t.pos);
            case Token::Kind::Name: throw SyntaxError("unexpected name '" + t.name + "'", t.pos);
            case Token::Kind::Punct: throw SyntaxError(std::string("unexpected '") + t.punct + "'", t.pos);
        }
        throw SyntaxError("unexpected input", t.pos);
    }

    void expect(char p) {
        if (!is(cur(), p)) fail_here();
        ++k_;
    }

    static P make(Node::Kind kind, std::size_t pos) { return std::make_unique<Node>(kind, pos); }

    // Adds a child and keeps the height within bounds.
    static void adopt(Node& parent, P child) {
        parent.depth = std::max(parent.depth, child->depth + 1);
        if (parent.depth > kMaxDepth) throw SyntaxError("expression nested too deeply", parent.pos);
        parent.args.push_back(std::move(child));
    }

    static P binary(Node::Kind kind, std::size_t pos, P a, P b) {
        P n = make(kind, pos);
        adopt(*n, std::move(a));
        adopt(*n, std::move(b));
        return n;
    }

    // In a matrix row, a sign with space before and none after starts a new element.
    bool starts_element(const Token& t) const {
        return in_row_ && t.space_before && !t.space_after && (is(t, '+') || is(t, '-'));
    }

    P expr() {
        P a = term();
        while ((is(cur(), '+') || is(cur(), '-')) && !starts_element(cur())) {
            const Token& op = cur();
            ++k_;
            a = binary(op.punct == '+' ? Node::Kind::Add : Node::Kind::Sub, op.pos, std::move(a), term());
        }
        return a;
    }

    P term() {
        P a = unary();
        while (is(cur(), '*') || is(cur(), '/')) {
            const Token& op = cur();
            ++k_;
            a = binary(op.punct == '*' ? Node::Kind::Mul : Node::Kind::Div, op.pos, std::move(a), unary());
        }
        return a;
    }

    // Guards the recursion of the prefix and power rules, whose nesting the height
    // check only sees after the fact.
    struct Guard {
        explicit Guard(Parser& p) : p_(p) {
            if (++p_.nesting_ > kMaxDepth) throw SyntaxError("expression nested too deeply", p_.cur().pos);
        }
        ~Guard() { --p_.nesting_; }
        Parser& p_;
    };

    P unary() {
        Guard g(*this);
        if (is(cur(), '-') || is(cur(), '+')) {
            const Token& op = cur();
            ++k_;
            P n = make(op.punct == '-' ? Node::Kind::Neg : Node::Kind::Plus, op.pos);
            adopt(*n, unary());
            return n;
        }
        return power();
    }

    P power() {
        P a = primary();
        if (is(cur(), '^')) {
            const std::size_t pos = cur().pos;
            ++k_;
            return binary(Node::Kind::Pow, pos, std::move(a), unary());
        }
        return a;
    }

    P primary() {
        Guard g(*this);
        const Token& t = cur();
        switch (t.kind) {
            case Token::Kind::Number: {
                P n = make(Node::Kind::Number, t.pos);
                n->number = t.number;
                n->imaginary = t.imaginary;
                ++k_;
                return n;
            }
            case Token::Kind::String: {
                P n = make(Node::Kind::String, t.pos);
                n->text = t.text;
                ++k_;
                return n;
            }
            case Token::Kind::Name: {
                ++k_;
                // In a matrix row `f (1)` is two elements; elsewhere it is a call.
                if (is(cur(), '(') && !(in_row_ && cur().space_before)) return call(t);
                P n = make(Node::Kind::Name, t.pos);
                n->name = t.name;
                return n;
            }
            case Token::Kind::Punct:
                if (t.punct == '(') {
                    ++k_;
                    const bool saved = in_row_;
                    in_row_ = false;
                    P inner = expr();
                    in_row_ = saved;
                    expect(')');
                    return inner;
                }
                if (t.punct == '[') return matrix();
                break;
            case Token::Kind::End:
                break;
        }
        fail_here();
    }

    P call(const Token& name) {
        P n = make(Node::Kind::Call, name.pos);
        n->name = name.name;
        expect('(');
        const bool saved = in_row_;
        in_row_ = false;
        if (!is(cur(), ')')) {
            for (;;) {
                adopt(*n, expr());
                if (is(cur(), ')')) break;
                expect(',');
            }
        }
        in_row_ = saved;
        expect(')');
        return n;
    }

    // Tokens that may begin an element after white space in a matrix row.
    bool begins_operand(const Token& t) const {
        switch (t.kind) {
            case Token::Kind::Number: case Token::Kind::String: case Token::Kind::Name: return true;
            case Token::Kind::Punct: return t.punct == '(' || t.punct == '[' || t.punct == '-' || t.punct == '+';
            case Token::Kind::End: return false;
        }
        return false;
    }

    P matrix() {
        P n = make(Node::Kind::Matrix, cur().pos);
        expect('[');
        const bool saved = in_row_;
        in_row_ = true;
        if (!is(cur(), ']')) {
            for (;;) {
                std::size_t count = 0;
                for (;;) {
                    adopt(*n, expr());
                    ++count;
                    if (is(cur(), ',')) {
                        ++k_;
                        continue;
                    }
                    if (is(cur(), ';') || is(cur(), ']')) break;
                    if (cur().space_before && begins_operand(cur())) continue;
                    fail_here();
                }
                n->row_sizes.push_back(count);
                if (is(cur(), ']')) break;
                expect(';');
            }
        }
        in_row_ = saved;
        expect(']');
        return n;
    }

    std::vector<Token> t_;
    std::size_t k_ = 0;
    bool in_row_ = false;
    int nesting_ = 0;
};

}  // namespace

Statement parse_line(std::string_view line) {
    Parser p(Lexer(line).run());
    return p.statement();
}

}  // namespace tovcli
