/*
 * Turns a line of evaluator text into a Statement: an expression tree, the name it is assigned to,
 * if any, and whether printing is suppressed. parse_line() builds a Parser, which pulls tokens
 * from its Lexer as the grammar needs them, with at most one token of lookahead. The grammar
 * methods call each other from the loosest binding, expr(), to the tightest, primary(), and return
 * Items, which stay plain numbers until a node is needed. Lexical and grammar errors both travel
 * as SyntaxError; parse_line() decides which one is reported, and incomplete() reads the flag that
 * says an open bracket awaits more text.
 */
#include "parser.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace tovcli {

// Child nodes in args and items are freed recursively through their unique_ptrs, so the recursion
// is as deep as the tree; grow() bounds that depth.
Node::~Node() = default;

// Appends to `out` without clearing it, which string() relies on to join several runs. On failure
// the characters decoded before the bad sequence remain in `out`.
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
            // Lead bytes 0xC0 and 0xC1 are left out of this range because they could only start
            // overlong forms of ASCII, so two-byte sequences need no further range check below.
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
        // k is below in.size() here, so the subtraction cannot wrap; a sequence cut off by the end
        // of the input is refused before its bytes are read.
        if (in.size() - k < len) return false;
        for (std::size_t t = 1; t < len; ++t) {
            const auto b = static_cast<unsigned char>(in[k + t]);
            if ((b & 0xC0u) != 0x80u) return false;
            // Each continuation byte adds six bits. For E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // Refuse overlong forms, encoded surrogates and code points beyond U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp >= 0x10000) {
            // A surrogate pair carries the 20 bits left after subtracting 0x10000, high ten first.
            // U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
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

// One lexical unit. `kind` decides which of punct, number, text and name carry meaning; the white
// space flags matter because a matrix row separates its elements by spaces and line breaks.
struct Token {
    enum class Kind { End, Number, String, Name, Punct } kind = Kind::End;
    std::size_t pos = 0;
    char punct = 0;  // Punct: one of + - * / ^ ( ) [ ] , ; = ', or m d p t for .* ./ .^ .'
    double number = 0.0;
    bool imaginary = false;
    std::u16string text;
    std::string name;
    bool space_before = false;    // white space (or the start of the line) just before
    bool space_after = false;     // white space (or the end of the line) just after
    bool newline_before = false;  // a line break (or a comment's end) since the last token
};

// Splits the text into tokens on demand. It keeps a view and not a copy, so the text must outlive
// the lexer.
class Lexer {
public:
    explicit Lexer(std::string_view s) : s_(s) {}

    // The next token; End at the end of the text (again and again).
    void next(Token& t) {
        try {
            read(t);
        } catch (const SyntaxError&) {
            // Records that the error in flight is already a lexical one, so that
            // Parser::check_rest() does not scan on from the middle of the bad token and report a
            // later error instead.
            failed = true;
            throw;
        }
    }

    bool failed = false;  // a lexical error was raised

private:
    void read(Token& t) {
        // Every field is reset because the parser reuses its Token objects, and one whose strings
        // were moved out holds unspecified text.
        t.kind = Token::Kind::End;
        t.punct = 0;
        t.number = 0.0;
        t.imaginary = false;
        t.text.clear();
        t.name.clear();
        t.space_before = t.space_after = t.newline_before = false;
        // Compared with k_ after the skipping loop, this shows whether white space or a comment
        // was passed.
        const std::size_t before = k_;
        for (;;) {
            while (k_ < s_.size() && is_space(s_[k_])) {
                if (s_[k_] == '\n') t.newline_before = true;
                ++k_;
            }
            if (k_ < s_.size() && s_[k_] == '#') {
                const std::size_t nl = s_.find('\n', k_);
                if (nl == std::string_view::npos) {
                    t.space_before = true;
                    t.pos = k_;
                    k_ = s_.size();
                    comment_end_ = true;
                    return;  // End, placed where the comment starts
                }
                // Stops at the line break and not after it, so that the white space loop consumes
                // it and sets newline_before; a comment therefore still ends a matrix row.
                k_ = nl;
                continue;
            }
            break;
        }
        t.space_before = k_ > before || k_ == 0;
        t.pos = k_;
        if (k_ == s_.size()) {
            if (comment_end_) t.pos = end_pos_;
            t.kind = Token::Kind::End;
            end_pos_ = t.pos;
            return;
        }
        const char c = s_[k_];
        // A point starts a number only if a digit follows, as in `.5`; otherwise it is left for
        // the dotted operators further down.
        if (is_digit(c) || (c == '.' && k_ + 1 < s_.size() && is_digit(s_[k_ + 1]))) {
            number(t);
        } else if (is_name_start(c)) {
            const std::size_t start = k_;
            while (k_ < s_.size() && is_name_char(s_[k_])) ++k_;
            t.kind = Token::Kind::Name;
            t.name = std::string(s_.substr(start, k_ - start));
        } else if (c == '"') {
            string(t);
        } else if (std::string_view("+-*/^()[],;='").find(c) != std::string_view::npos) {
            t.kind = Token::Kind::Punct;
            t.punct = c;
            ++k_;
        } else if (c == '.' && k_ + 1 < s_.size() &&
                   std::string_view("*/^'").find(s_[k_ + 1]) != std::string_view::npos) {
            t.kind = Token::Kind::Punct;
            const char d = s_[k_ + 1];
            t.punct = d == '*' ? 'm' : d == '/' ? 'd' : d == '^' ? 'p' : 't';
            k_ += 2;
        } else {
            const auto u = static_cast<unsigned char>(c);
            // Only printable ASCII is quoted in the message. Any other byte may be a control
            // character or one piece of a multi-byte character, which would garble it.
            if (u >= 0x21 && u < 0x7F) throw SyntaxError(std::string("unexpected character '") + c + "'", k_);
            throw SyntaxError("unexpected character", k_);
        }
        t.space_after = k_ == s_.size() || is_space(s_[k_]) || s_[k_] == '#';
        if (t.kind == Token::Kind::End) end_pos_ = t.pos;
    }

public:
    // Reads the rest of the text for its first lexical error, holding one token at a
    // time: a malformed token anywhere in a line is reported before a grammar error.
    void check_rest() {
        // A token of its own leaves the parser's current token alone. The loop ends because read()
        // yields End once the text is used up.
        Token t;
        do next(t);
        while (t.kind != Token::Kind::End);
    }

private:
    // Whether the point at k begins one of .* ./ .^ .'
    bool dotted_operator(std::size_t k) const {
        return k + 1 < s_.size() && std::string_view("*/^'").find(s_[k + 1]) != std::string_view::npos;
    }

    void number(Token& t) {
        const std::size_t start = k_;
        while (k_ < s_.size() && is_digit(s_[k_])) ++k_;
        // A point followed by an operator's second character belongs to the operator:
        // `2.^x` is 2 .^ x, `1.'` is 1 .'.
        if (k_ < s_.size() && s_[k_] == '.' && !dotted_operator(k_)) {
            ++k_;
            while (k_ < s_.size() && is_digit(s_[k_])) ++k_;
        }
        if (k_ < s_.size() && (s_[k_] == 'e' || s_[k_] == 'E')) {
            // The exponent is looked at through a separate index, and k_ moves only once a digit
            // is found. `2e` and `2e+` are errors, not the number 2 followed by a name.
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
        // The suffix counts only if the name would end there: `2i` is imaginary, while in `2if`
        // the `i` is left in place and the check below refuses the whole number.
        if (k_ < s_.size() && (s_[k_] == 'i' || s_[k_] == 'j') && (k_ + 1 == s_.size() || !is_name_char(s_[k_ + 1]))) {
            t.imaginary = true;
            ++k_;
        }
        // A number may not run straight into a name or a second point, so `2x` and `1.2.3` are
        // refused here and not split into two tokens.
        if (k_ < s_.size() && (is_name_char(s_[k_]) || (s_[k_] == '.' && !dotted_operator(k_))))
            throw SyntaxError("malformed number", start);
    }

    // Correctly rounded decimal conversion. Out of range: overflow gives infinity,
    // underflow the nearest subnormal or zero.
    static double to_double(std::string_view digits, std::size_t pos) {
        double v = 0.0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) return v;
        // from_chars reports a value out of range without storing it, so v is still 0 here and the
        // text is converted again: `1e999` becomes infinity.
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

    // Returns -1 for a character that is not a hexadecimal digit.
    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads a quoted string from its opening quote. Line breaks inside it are taken as they are,
    // and errors about the string as a whole point at the opening quote.
    void string(Token& t) {
        const std::size_t start = k_;
        ++k_;
        std::string raw;  // a run of unescaped bytes, decoded as UTF-8 at each escape and at the end
        auto flush = [&] {
            // Each run must be valid UTF-8 by itself, so an escape placed between the bytes of one
            // character makes the string malformed.
            if (!utf8_to_utf16(raw, t.text)) throw SyntaxError("string is not valid UTF-8", start);
            raw.clear();
        };
        for (;;) {
            // Thrown without the incomplete flag, so an open string does not ask for another line,
            // even inside a bracket.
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
            // The bytes before the escape must reach t.text first, or the escaped character would
            // land ahead of them.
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
                    // k_ is already past the backslash and the `u`, so k_ - 2 points back at the
                    // backslash. The size test also keeps the digit loop inside the text.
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
                default: throw SyntaxError("unknown escape in string", k_ - 2);
            }
        }
        // Decodes what followed the last escape, or the whole string if it had none.
        flush();
        t.kind = Token::Kind::String;
    }

    std::string_view s_;
    std::size_t k_ = 0;
    bool comment_end_ = false;
    std::size_t end_pos_ = 0;
};

// Recursive descent over the token stream. cur_ is the token being examined, and a method returns
// with cur_ on the first token it did not consume. A Parser serves for one statement.
class Parser {
public:
    explicit Parser(std::string_view s) : lex_(s) {}

    Statement statement() {
        Statement st;
        advance();
        // Empty or blank text also ends here, with a null expr.
        if (cur_.kind == Token::Kind::End) return st;  // a comment alone
        if (cur_.kind == Token::Kind::Name) {
            // Looking one token ahead tells `x = 3` from `x + 3` before the name is consumed.
            peek();
            if (is(next_, '=')) {
                st.assign_to = cur_.name;
                // The first advance moves the peeked '=' into cur_, the second loads the first
                // token of the expression.
                advance();
                advance();
            }
        }
        st.expr = to_node(expr());
        if (is(cur(), ';')) {
            // Only a last ';': with more after it, the ';' is what is unexpected.
            const Token semicolon = cur();
            advance();
            if (cur().kind != Token::Kind::End) {
                // Puts the ';' back as the current token so that the error names it: `1; 2` fails
                // at offset 1, not at the 2.
                cur_ = semicolon;
                fail_here();
            }
            st.quiet = true;
        }
        // Whatever expr() could not use is an error here, such as the second '=' in `x = y = 3` or
        // a stray ')'.
        if (cur().kind != Token::Kind::End) fail_here();
        return st;
    }

    // After a grammar error: a lexical error further on takes precedence.
    void check_rest() {
        if (!lex_.failed) lex_.check_rest();
    }

private:
    using P = std::unique_ptr<Node>;

    static bool is(const Token& t, char p) { return t.kind == Token::Kind::Punct && t.punct == p; }
    const Token& cur() const { return cur_; }

    void peek() {
        if (!have_next_) {
            lex_.next(next_);
            have_next_ = true;
        }
    }
    void advance() {
        if (have_next_) {
            // A peeked token must be used before the lexer is asked again, or it would be lost.
            cur_ = std::move(next_);
            have_next_ = false;
        } else {
            lex_.next(cur_);
        }
    }

    [[noreturn]] void fail_here() const {
        const Token& t = cur();
        switch (t.kind) {
            // End inside an open bracket sets the incomplete flag, so open_ must still count that
            // bracket whenever this can be reached.
            case Token::Kind::End: throw SyntaxError("unexpected end of line", t.pos, open_ > 0);
            case Token::Kind::Number: throw SyntaxError("unexpected number", t.pos);
            case Token::Kind::String: throw SyntaxError("unexpected string", t.pos);
            case Token::Kind::Name: throw SyntaxError("unexpected name '" + t.name + "'", t.pos);
            case Token::Kind::Punct: throw SyntaxError("unexpected '" + punct_text(t.punct) + "'", t.pos);
        }
        throw SyntaxError("unexpected input", t.pos);
    }

    static std::string punct_text(char p) {
        switch (p) {
            case 'm': return ".*";
            case 'd': return "./";
            case 'p': return ".^";
            case 't': return ".'";
            default: return std::string(1, p);
        }
    }

    void expect(char p) {
        if (!is(cur(), p)) fail_here();
        advance();
    }

    static P make(Node::Kind kind, std::size_t pos) { return std::make_unique<Node>(kind, pos); }

    // An inline number counts as height 0, so a list holding only numbers has depth 1 however long
    // it is.
    static int depth_of(const Item& it) { return it.node ? it.node->depth : 0; }

    // Keeps a node's height within bounds as children join it.
    static void grow(Node& parent, int child_depth) {
        // For `1 + 2*3` the product has depth 1 and the sum 2. Checking here as well as in Guard
        // is needed because repeated transposes add height in a loop, without recursion: `x` with
        // 400 quote marks would reach 401.
        parent.depth = std::max(parent.depth, child_depth + 1);
        if (parent.depth > kMaxDepth) throw SyntaxError("expression nested too deeply", parent.pos);
    }

    // Adds a child and keeps the height within bounds.
    static void adopt(Node& parent, P child) {
        grow(parent, child->depth);
        parent.args.push_back(std::move(child));
    }

    static void adopt_item(Node& parent, Item&& it) {
        grow(parent, depth_of(it));
        parent.items.push_back(std::move(it));
    }

    // A node for an operand: inline numbers become Number nodes.
    static P to_node(Item&& it, std::size_t pos = 0) {
        // `pos` serves only an inline number, which has no position of its own; an existing node
        // keeps the one it was made with.
        if (it.node) return std::move(it.node);
        P n = make(Node::Kind::Number, pos);
        n->value = it.value;
        return n;
    }

    static Item of(P node) {
        Item it;
        it.node = std::move(node);
        return it;
    }

    // In a matrix row, a sign with space before and none after starts a new element.
    bool starts_element(const Token& t) const {
        // In `[1 -2]` this stops the sum after the 1; matrix() then sees the space, starts another
        // element, and unary() takes the sign.
        return in_row_ && t.space_before && !t.space_after && (is(t, '+') || is(t, '-'));
    }

    // A left-to-right chain of one precedence level, kept flat.
    template <class IsOp, class Operand>
    Item chain(IsOp is_op, Operand operand) {
        Item a = (this->*operand)();
        // A lone operand is returned unwrapped, so parentheses around a literal, as in `((5))`,
        // still give an inline number.
        if (!is_op(cur())) return a;
        P n = make(Node::Kind::Chain, cur().pos);
        adopt_item(*n, std::move(a));
        while (is_op(cur())) {
            // The operator is saved before advance() overwrites the current token. It is stored on
            // the operand to its right, so the first item keeps op 0: `1 + 2 - 3` gives 1, then 2
            // with '+', then 3 with '-'.
            const char op = cur().punct;
            advance();
            Item b = (this->*operand)();
            b.op = op;
            adopt_item(*n, std::move(b));
        }
        return of(std::move(n));
    }

    Item expr() {
        return chain([this](const Token& t) { return (is(t, '+') || is(t, '-')) && !starts_element(t); },
                     &Parser::term);
    }

    Item term() {
        return chain([](const Token& t) { return is(t, '*') || is(t, '/') || is(t, 'm') || is(t, 'd'); },
                     &Parser::unary);
    }

    // Guards the recursion of the grammar, so that a line nested too deeply is refused
    // as soon as the parser reaches the limit.
    struct Guard {
        explicit Guard(Parser& p) : p_(p) {
            // unary() and primary() each hold a Guard, so one pair of parentheses costs two
            // levels: `x` inside 199 pairs reaches 400 and is accepted, and a 200th pair is
            // refused.
            if (++p_.nesting_ > kMaxDepth) throw SyntaxError("expression nested too deeply", p_.cur().pos);
        }
        ~Guard() { --p_.nesting_; }
        Parser& p_;
    };

    // Prefix signs, counted in a loop; a negated number literal stays a number.
    Item unary() {
        Guard g(*this);
        int minus = 0;
        bool any = false;
        std::size_t pos = cur().pos;
        // A sign met here is always a prefix, whatever the spacing: expr() has already decided
        // that it is not a binary operator. The loop lets a long run of signs use one nesting
        // level.
        while (is(cur(), '-') || is(cur(), '+')) {
            if (!any) pos = cur().pos;
            any = true;
            if (is(cur(), '-')) {
                if (minus == std::numeric_limits<int>::max()) throw SyntaxError("too many signs", cur().pos);
                ++minus;
            }
            advance();
        }
        // Powers bind tighter than the sign, so `-5^2` negates the chain 5^2, while `(-5)^2` has
        // the inline number -5 as its base.
        Item x = power();
        if (minus == 0) return x;
        if (!x.node) {
            // Each minus negates both parts, as the built-in neg does.
            if (minus % 2) x.value = Kra::num_val(-x.value.rp, -x.value.ip);
            return x;
        }
        P n = make(Node::Kind::Neg, pos);
        // One node holds the whole run of signs, so `---x` adds a single level of height.
        n->count = minus;
        adopt(*n, std::move(x.node));
        return of(std::move(n));
    }

    // A right-associative power chain, flat while each exponent is a plain operand; an
    // exponent with a sign (`2^-x^2`) is a unary expression of its own.
    Item power() {
        Item a = postfix();
        if (!is(cur(), '^') && !is(cur(), 'p')) return a;
        P n = make(Node::Kind::Chain, cur().pos);
        adopt_item(*n, std::move(a));
        while (is(cur(), '^') || is(cur(), 'p')) {
            const char op = cur().punct;
            advance();
            // A sign after '^' belongs to the exponent even in a matrix row, so `[2^ -1]` is one
            // element.
            if (is(cur(), '-') || is(cur(), '+')) {
                Item b = unary();
                b.op = op;
                adopt_item(*n, std::move(b));
                // unary() went through power() itself and took any further '^', so the chain is
                // finished.
                break;
            }
            Item b = postfix();
            b.op = op;
            adopt_item(*n, std::move(b));
        }
        return of(std::move(n));
    }

    // Transposes are applied from the inside out, each wrapping the result so far. A quote mark
    // after a space still transposes, since strings open with a double quote.
    Item postfix() {
        const std::size_t pos = cur().pos;
        Item a = primary();
        while (is(cur(), '\'') || is(cur(), 't')) {
            P n = make(Node::Kind::Transpose, pos);
            n->plain = is(cur(), 't');
            advance();
            adopt(*n, to_node(std::move(a), pos));
            a = of(std::move(n));
        }
        return a;
    }

    Item primary() {
        Guard g(*this);
        // `t` refers to cur_ itself, so after advance() it describes the following token; whatever
        // is needed from this one must be read or moved out first.
        const Token& t = cur();
        switch (t.kind) {
            case Token::Kind::Number: {
                Item it;
                it.value = t.imaginary ? Kra::num_val(0.0, t.number) : Kra::num_val(t.number, 0.0);
                advance();
                return it;
            }
            case Token::Kind::String: {
                P n = make(Node::Kind::String, t.pos);
                n->text = std::move(cur_.text);
                advance();
                return of(std::move(n));
            }
            case Token::Kind::Name: {
                const std::size_t pos = t.pos;
                std::string name = std::move(cur_.name);
                advance();
                // In a matrix row `f (1)` is two elements; elsewhere it is a call.
                if (is(cur(), '(') && !(in_row_ && cur().space_before)) return of(call(std::move(name), pos));
                P n = make(Node::Kind::Name, pos);
                n->name = std::move(name);
                return of(std::move(n));
            }
            case Token::Kind::Punct:
                if (t.punct == '(') {
                    advance();
                    const bool saved = in_row_;
                    // Spaces separate nothing inside parentheses, even within a matrix: `[(1 -2)]`
                    // has the single element -1.
                    in_row_ = false;
                    ++open_;
                    Item inner = expr();
                    in_row_ = saved;
                    // open_ is lowered only after expect() succeeds, so that `(1` is reported as
                    // incomplete and not as a plain error.
                    expect(')');
                    --open_;
                    return inner;
                }
                if (t.punct == '[') return of(matrix());
                break;
            case Token::Kind::End: break;
        }
        // Reached by tokens that cannot begin an operand, for instance the ')' in `f(1,)` or the
        // end of the text in `2 *`.
        fail_here();
    }

    P call(std::string name, std::size_t pos) {
        P n = make(Node::Kind::Call, pos);
        n->name = std::move(name);
        expect('(');
        ++open_;
        const bool saved = in_row_;
        in_row_ = false;
        // `f()` is a call with no arguments and leaves args empty.
        if (!is(cur(), ')')) {
            for (;;) {
                // Taken before expr() consumes the argument, because a number literal comes back
                // without a position.
                const std::size_t at = cur().pos;
                adopt(*n, to_node(expr(), at));
                if (is(cur(), ')')) break;
                expect(',');
            }
        }
        in_row_ = saved;
        expect(')');
        --open_;
        return n;
    }

    // Tokens that may begin an element after white space in a matrix row.
    bool begins_operand(const Token& t) const {
        switch (t.kind) {
            case Token::Kind::Number:
            case Token::Kind::String:
            case Token::Kind::Name: return true;
            // Signs are included because expr() leaves one unread when it starts an element. A
            // quote mark is absent, as postfix() would already have consumed it.
            case Token::Kind::Punct: return t.punct == '(' || t.punct == '[' || t.punct == '-' || t.punct == '+';
            case Token::Kind::End: return false;
        }
        return false;
    }

    // Rows end at ';' or at a line break (a matrix typed over several lines).
    P matrix() {
        P n = make(Node::Kind::Matrix, cur().pos);
        expect('[');
        ++open_;
        const bool saved = in_row_;
        in_row_ = true;
        // `[]` leaves both items and row_sizes empty.
        if (!is(cur(), ']')) {
            for (;;) {
                std::size_t count = 0;
                bool row_break = false;
                for (;;) {
                    adopt_item(*n, expr());
                    ++count;
                    if (is(cur(), ',')) {
                        // Line breaks after a comma are not examined, so `[1,` followed by `2]` on
                        // the next line is one row of two.
                        advance();
                        continue;
                    }
                    if (is(cur(), ';') || is(cur(), ']')) break;
                    // Tested before plain white space because a line break sets space_before too;
                    // the other order would join the rows. A sign with space on both sides was
                    // already taken by expr() as binary, so it continues the element across the
                    // break.
                    if (cur().newline_before && begins_operand(cur())) {
                        row_break = true;
                        break;
                    }
                    if (cur().space_before && begins_operand(cur())) continue;
                    // Elements that touch, as in `[(1)2]`, are refused; running out of text here
                    // gives an incomplete error.
                    fail_here();
                }
                // Row lengths are recorded without being compared: `[1 2; 3]` parses with row
                // sizes 2 and 1.
                n->row_sizes.push_back(count);
                if (is(cur(), ']')) break;
                // A line break is not a token, so there is no separator to consume and cur() is
                // already the first token of the new row.
                if (row_break) continue;
                expect(';');
                if (is(cur(), ']') && n->row_sizes.size() >= 1 && cur().newline_before) break;  // `[1, 2;\n]`
            }
        }
        in_row_ = saved;
        expect(']');
        --open_;
        return n;
    }

    Lexer lex_;
    Token cur_, next_;
    // next_ has meaning only while this is true.
    bool have_next_ = false;
    bool in_row_ = false;
    int nesting_ = 0;
    int open_ = 0;  // brackets and parentheses open at the current token
};

}  // namespace

Item& ItemList::push_back(Item&& it) {
    // The emptiness test must come first, since blocks_.size() - 1 would wrap on an empty list.
    // Blocks hold 4, 8, 16 and so on, so the fifth item opens the second block.
    if (blocks_.empty() || used_ == capacity(blocks_.size() - 1)) {
        // Growing blocks_ moves only the pointers to the blocks, so references to stored items,
        // last_ among them, stay valid.
        blocks_.push_back(std::make_unique<Item[]>(capacity(blocks_.size())));
        used_ = 0;
    }
    last_ = &blocks_.back()[used_++];
    *last_ = std::move(it);
    ++size_;
    return *last_;
}

Statement parse_line(std::string_view line) {
    Parser p(line);
    try {
        return p.statement();
    } catch (const SyntaxError& e) {
        // A lexical error found further on is thrown from here and replaces the grammar error: `1
        // ) @` reports the '@'. An incomplete error means the text was read to its end, so there
        // is nothing left to scan.
        if (!e.incomplete) p.check_rest();
        throw;
    }
}

bool incomplete(std::string_view text) {
    try {
        // Parses the whole text and discards the tree. `[1 2` gives true; `[1 @` gives false,
        // because a lexical error does not carry the flag and another line could not mend it.
        parse_line(text);
    } catch (const SyntaxError& e) {
        return e.incomplete;
    }
    return false;
}

}  // namespace tovcli
