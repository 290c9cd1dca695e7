// The expression language of the evaluator: a lexer and a recursive-descent parser
// producing a small syntax tree.
//
//   line       := [NAME '='] expr [';'] [comment]
//   expr       := term (('+' | '-') term)*                       left to right
//   term       := unary (('*' | '/' | '.*' | './') unary)*       left to right
//   unary      := ('-' | '+') unary | power
//   power      := postfix (('^' | '.^') unary)?                  right-associative
//   postfix    := primary ("'" | ".'")*                          transposes
//   primary    := NUMBER | STRING | NAME | NAME '(' args ')' | '(' expr ')' | matrix
//   matrix     := '[' (row ((';' | newline) row)*)? ']'
//   row        := expr ((',' | white space) expr)*
//   comment    := '#' up to the end of the line
//
// Inside a matrix row, white space separates elements, as in `[1 -2 3]`: a '+' or '-'
// with space before it and none after it starts a new element; with space on both
// sides (or none) it is the binary operator.
//
// The lexer hands the parser one token at a time, and the nesting limit is checked as
// the parser descends, so a line that is too deeply nested is refused after reading
// only its first few hundred levels. Sums and products are kept as flat lists, so a
// chain of 100,000 terms is one level. A list element that is a number literal
// (possibly negated) is stored inline, without a node of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tov/host/values.h"

namespace tovcli {

// A malformed line: what is wrong and where (0-based byte offset). `incomplete` when the
// line ended while a bracket or parenthesis was open: more lines may complete it.
class SyntaxError : public std::runtime_error {
public:
    SyntaxError(const std::string& what, std::size_t pos, bool incomplete = false)
        : std::runtime_error(what), pos(pos), incomplete(incomplete) {}
    std::size_t pos;
    bool incomplete;
};

struct Node;

// An operand in a list (a sum, a product, a power chain, a matrix): an inline number or
// a node. `op` is the operator before it in a chain.
struct Item {
    Kra::num_val value;
    std::unique_ptr<Node> node;  // null: the operand is `value`
    char op = 0;                 // '+', '-', '*', '/', 'm' (.*), 'd' (./), '^', 'p' (.^)
};

// A list that grows in blocks of doubling size, so that a very long matrix or chain
// never reallocates and copies what it already holds.
class ItemList {
public:
    std::size_t size() const { return size_; }
    Item& push_back(Item&& it);
    template <class F>
    void for_each(F&& f) const {
        std::size_t left = size_;
        for (const auto& block : blocks_) {
            const std::size_t cap = capacity(&block - blocks_.data());
            const std::size_t n = left < cap ? left : cap;
            for (std::size_t k = 0; k < n; ++k) f(block[k]);
            left -= n;
        }
    }
    const Item& first() const { return blocks_[0][0]; }
    const Item& back() const { return *last_; }

private:
    static std::size_t capacity(std::size_t block) { return block < 10 ? std::size_t{4} << block : 4096; }
    std::vector<std::unique_ptr<Item[]>> blocks_;
    std::size_t size_ = 0, used_ = 0;  // used_: items in the last block
    Item* last_ = nullptr;
};

struct Node {
    enum class Kind {
        Number,     // a literal (`value`), possibly negated
        String,     // UTF-16 text
        Name,       // variable or constant
        Call,       // name(args)
        Neg,        // `count` prefix minus signs (0: a prefix '+' only)
        Chain,      // items[0] op items[1] op ...: a sum, a product, or a power chain
        Transpose,  // args[0]' (conjugating) or args[0].' (`plain` set)
        Matrix,     // items, row by row
    };
    Kind kind;
    std::size_t pos = 0;                      // byte offset in the line, for messages
    Kra::num_val value;                       // Number
    bool plain = false;                       // Transpose
    int count = 0;                            // Neg
    std::u16string text;                      // String
    std::string name;                         // Name, Call
    std::vector<std::unique_ptr<Node>> args;  // Call arguments, Neg/Transpose operand
    ItemList items;                           // Chain operands, Matrix elements
    std::vector<std::size_t> row_sizes;       // Matrix: elements per row
    int depth = 1;                            // height of this subtree

    explicit Node(Kind k, std::size_t p) : kind(k), pos(p) {}
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

// One parsed line: an expression, or an assignment `name = expr`; `quiet` when a
// trailing ';' asks for no printing. No expression: the line held only a comment.
struct Statement {
    std::string assign_to;  // empty: no assignment
    std::unique_ptr<Node> expr;
    bool quiet = false;
};

// Trees taller than this are refused, so that evaluating or freeing them never runs
// out of stack.
inline constexpr int kMaxDepth = 400;

// Parses one line (or several joined by '\n' while brackets are open); throws SyntaxError.
Statement parse_line(std::string_view line);

// Whether the text so far ends inside an open bracket or parenthesis, so that a REPL or
// a script should read another line before parsing.
bool incomplete(std::string_view text);

// Decodes UTF-8 into UTF-16; returns false on malformed input.
bool utf8_to_utf16(std::string_view in, std::u16string& out);

}  // namespace tovcli
