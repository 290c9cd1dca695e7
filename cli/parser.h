// The expression language of the evaluator: a lexer and a recursive-descent parser
// producing a small syntax tree.
//
//   line       := NAME '=' expr | expr
//   expr       := term (('+' | '-') term)*
//   term       := unary (('*' | '/') unary)*
//   unary      := ('-' | '+') unary | power
//   power      := primary ('^' unary)?            right-associative
//   primary    := NUMBER | STRING | NAME | NAME '(' args ')' | '(' expr ')' | matrix
//   matrix     := '[' (row (';' row)*)? ']'
//   row        := expr ((',' | white space) expr)*
//
// Inside a matrix row, white space separates elements, as in `[1 -2 3]`: a '+' or '-'
// with space before it and none after it starts a new element; with space on both
// sides (or none) it is the binary operator.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tovcli {

// A malformed line: what is wrong and where (0-based byte offset).
class SyntaxError : public std::runtime_error {
public:
    SyntaxError(const std::string& what, std::size_t pos) : std::runtime_error(what), pos(pos) {}
    std::size_t pos;
};

struct Node {
    enum class Kind {
        Number,  // real literal, or imaginary with `imaginary` set
        String,  // UTF-16 text
        Name,    // variable or constant
        Call,    // name(args)
        Neg,     // prefix '-'
        Plus,    // prefix '+'
        Add, Sub, Mul, Div, Pow,
        Matrix,  // rows of elements
    };
    Kind kind;
    std::size_t pos = 0;  // byte offset in the line, for messages
    double number = 0.0;
    bool imaginary = false;
    std::u16string text;   // String
    std::string name;      // Name, Call
    std::vector<std::unique_ptr<Node>> args;  // Call arguments, operands, matrix elements
    std::vector<std::size_t> row_sizes;       // Matrix: elements per row
    int depth = 1;         // height of this subtree

    explicit Node(Kind k, std::size_t p) : kind(k), pos(p) {}
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

// One parsed line: an expression, or an assignment `name = expr`.
struct Statement {
    std::string assign_to;  // empty: no assignment
    std::unique_ptr<Node> expr;
};

// Trees taller than this are refused, so that evaluating or freeing them never runs
// out of stack.
inline constexpr int kMaxDepth = 400;

// Parses one line; throws SyntaxError.
Statement parse_line(std::string_view line);

// Decodes UTF-8 into UTF-16; returns false on malformed input.
bool utf8_to_utf16(std::string_view in, std::u16string& out);

}  // namespace tovcli
