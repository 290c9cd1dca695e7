// Evaluation of parsed lines against the library, and the session that runs one line
// after another (variables, the strict-comparisons option, commands).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "parser.h"
#include "tov/Core.h"
#include "tov/catalogue.h"

namespace tovcli {

// An error of the evaluator itself (unknown name, wrong argument count, bad operand),
// as opposed to an error raised by the library.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A result. Most are host values; `isnan` gives an integer and `parse_number` a double,
// which print differently but act as scalars when used as operands.
struct Value {
    enum class Tag { Object, Int, Double };
    Tag tag = Tag::Object;
    Kra::object obj;  // for Int and Double: the same number as a scalar
    int integer = 0;
    double real = 0.0;

    static Value of(Kra::object o) {
        Value v;
        v.obj = std::move(o);
        return v;
    }
};

// What one line gave: a value, a command's acknowledgement, a library error or an
// evaluator error.
struct Outcome {
    enum class Kind { Value, Ok, LibraryError, HostError };
    Kind kind = Kind::Value;
    Value value;
    std::string message;  // Ok: what was done; errors: the message
    std::uint32_t argument = 0;  // LibraryError: argument number
};

class Evaluator {
public:
    Evaluator();

    // Evaluates one parsed line; assignments bind the variable. Throws HostError or the
    // library's Oru::Run::AppException.
    Value run(const Statement& st);

    // The fuzzer turns off `sleep`, whose pauses would be mistaken for hangs.
    bool allow_sleep = true;

private:
    Value eval(const Node& n);
    Value call(const Node& n);
    Value call_builtin(const Tov::CatalogueEntry& e, const Node& n);
    Value builtin(const char* name, const Kra::object& a);
    Value builtin(const char* name, const Kra::object& a, const Kra::object& b);
    Value matrix(const Node& n);
    Value complex(const Value& x, const Value& y);
    Value nested(const Value& m);
    Value window(const Node& n);
    const Tov::CatalogueEntry& entry(const char* name) const;

    std::unordered_map<std::string_view, const Tov::CatalogueEntry*> builtins_;
    std::unordered_map<std::string, Value> vars_;
};

// A session: lines in, outcomes out. Handles `:strict on|off` and turns every error
// into an outcome, so that a bad line never ends a batch.
class Session {
public:
    Outcome run_line(std::string_view line);
    Evaluator& evaluator() { return eval_; }

private:
    Evaluator eval_;
};

// Text of a syntax error with its column, counted from 1.
std::string describe(const SyntaxError& e);

}  // namespace tovcli
