// Evaluation of parsed lines against the library, and the session that runs one line
// after another (variables, the strict-comparisons option, commands).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
// evaluator error. The fields after `argument` are for people only: JSON never shows them.
struct Outcome {
    enum class Kind { Value, Ok, LibraryError, HostError };
    Kind kind = Kind::Value;
    Value value;
    std::string message;         // Ok: what was done; errors: the message
    std::uint32_t argument = 0;  // LibraryError: argument number
    bool quiet = false;          // a trailing ';' (or a comment alone): nothing to print
    std::string raised_by;       // LibraryError inside a larger expression: the built-in or operator
    std::string hint;            // a line of advice ("did you mean 'sin'?")
    std::string excerpt;         // syntax error: the line (or the part of it near the error)
    std::size_t caret = 0;       // syntax error: the column of the error within `excerpt`
    std::size_t line = 0;        // syntax error: lines before the error's own in the statement
};

class Evaluator {
public:
    Evaluator();

    // Evaluates one parsed line; assignments bind the variable. Throws HostError or the
    // library's Oru::Run::AppException.
    Value run(const Statement& st);

    // The fuzzer turns off `sleep`, whose pauses would be mistaken for hangs.
    bool allow_sleep = true;

    // When set (by another thread), the evaluation in progress is abandoned with the
    // error "interrupted" at the next point where control returns to the evaluator.
    std::shared_ptr<std::atomic<bool>> cancel;

    // After a failed run: the built-in or operator that raised a library error below the
    // top of the expression (else empty), and advice for the error, if any.
    const std::string& raised_by() const { return raised_by_; }
    const std::string& hint() const { return hint_; }

    // Names of the variables, for completion.
    std::vector<std::string> variable_names() const;

private:
    Value eval(const Node& n);
    Value eval_item(const Item& it);
    Value chain(const Node& n);
    Value operate(char op, const Value& a, const Value& b);
    Value transpose(const Value& v, bool plain);
    template <class F>
    Value guarded(const Node& n, const std::string& name, const std::vector<Value>* args, F&& f);
    std::string closest(const std::string& name) const;
    void check_interrupt() const;
    Value call(const Node& n);
    Value call_builtin(const Tov::CatalogueEntry& e, const Node& n);
    Value apply(const Tov::CatalogueEntry& e, const std::vector<Value>& a);
    Value builtin(const char* name, const Kra::object& a);
    Value builtin(const char* name, const Kra::object& a, const Kra::object& b);
    Value matrix(const Node& n);
    Value complex(const Value& x, const Value& y);
    Value nested(const Value& m);
    Value window(const Node& n);
    const Tov::CatalogueEntry& entry(const char* name) const;

    std::unordered_map<std::string_view, const Tov::CatalogueEntry*> builtins_;
    std::unordered_map<std::string, Value> vars_;
    const Node* root_ = nullptr;
    std::string raised_by_, hint_;
};

// A session: lines in, outcomes out. Handles `:strict on|off` and turns every error
// into an outcome, so that a bad line never ends a batch.
class Session {
public:
    Outcome run_line(std::string_view line);
    Evaluator& evaluator() { return eval_; }

    // `:format short|long|full`: how numbers and large matrices print for people.
    bool short_format = false;
    bool full = false;

private:
    // One line's outcome; an allocation that fails while an error is being recorded
    // escapes to run_line.
    Outcome answer_line(std::string_view line);

    Evaluator eval_;
    bool first_line_ = true;  // a byte-order mark is skipped at the start of input only
};

// Text of a syntax error with its column, counted from 1.
std::string describe(const SyntaxError& e);

}  // namespace tovcli
