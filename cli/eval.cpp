/*
 * Evaluates parsed statements against a table of variables and the library's catalogue of
 * functions, and turns each input line into an Outcome. Session::run_line wraps answer_line, which
 * handles colon commands itself and otherwise parses the line and passes the statement to
 * Evaluator::run. From there eval walks the tree recursively, and library calls made for operators
 * and catalogue functions go through guarded, which notes where an error arose. Errors travel as
 * exceptions up to answer_line, the place where they become messages. The variables last from line
 * to line, while the error notes and root pointer are set anew by run.
 */
#include "eval.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "tov/Elementwise.h"

namespace tovcli {

namespace {

using Kind = Tov::CatalogueEntry::Kind;

// Adds an s unless n is one: "1 argument", "2 arguments", "0 arguments".
std::string plural(std::size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// Null when the value is not a number. The pointer refers into v's object, so v must outlive its
// use.
const Kra::NumVal* scalar(const Value& v) { return v.obj.as_num(); }

// The reference points into v. Callers keep the Value in a named variable or vector while they use
// the number.
const Kra::NumVal& need_scalar(const Value& v, const std::string& what) {
    const Kra::NumVal* s = scalar(v);
    if (!s) throw HostError(what + " needs a scalar");
    return *s;
}

const std::u16string& need_string(const Value& v, const std::string& what) {
    const std::u16string* s = v.obj.as_string();
    if (!s) throw HostError(what + " needs a string");
    return *s;
}

// A whole number in [0, 2^31 - 1] from a scalar's real part, refusing everything else
// before any conversion.
std::int32_t need_index(const Value& v, const char* what) {
    const Kra::NumVal* s = scalar(v);
    if (!s) throw HostError(std::string("window: ") + what + " must be a scalar");
    const double x = s->Data.rp;
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // The range must be settled before the cast, since converting an out-of-range double to int32
    // is undefined. 2.5 passes the range and fails the floor test.
    if (!(x >= 0.0 && x <= 2147483647.0) || std::floor(x) != x)
        throw HostError(std::string("window: ") + what + " must be a whole number from 0 to 2147483647");
    return static_cast<std::int32_t>(x);
}

// Thrown by check_interrupt to unwind an evaluation. It does not derive from std::exception, so it
// needs the handler of its own in answer_line.
struct Interrupted {};

// True for nested matrices as well as dense ones.
bool is_matrix(const Value& v) { return v.obj.as_mat() != nullptr; }

// Names the evaluator knows besides variables and built-ins.
constexpr const char* kConstants[] = {"pi", "e", "inf", "nan", "null", "true", "false"};
// Call forms that Evaluator::call handles itself, before it looks in the catalogue. Listed here
// only so that closest can suggest them; a new form has to be added in both places.
constexpr const char* kForms[] = {"complex", "nested", "window", "range"};

// Counts the insertions, deletions and substitutions that turn a into b, keeping a single row of
// the table. After step i, row[j] is the distance between the first i characters of a and the
// first j of b. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the answer is 1.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is the diagonal neighbour of the next column, so it has to be saved
            // before it is overwritten.
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// Maps an operator code to the text shown in messages: m stands for .* and d for ./, and a code
// not listed, such as p, gives the dotted power.
const char* operator_name(char op) {
    switch (op) {
        case '+': return "+";
        case '-': return "-";
        case '*': return "*";
        case '/': return "/";
        case '^': return "^";
        case 'm': return ".*";
        case 'd': return "./";
        default: return ".^";
    }
}

}  // namespace

// e.pos counts from zero and the column shown from one. It takes no account of line breaks, so
// answer_line uses it only for errors on the first line.
std::string describe(const SyntaxError& e) { return std::string(e.what()) + " at column " + std::to_string(e.pos + 1); }

Evaluator::Evaluator() {
    // Keeps pointers to the catalogue's own entries, so these must stay in place for as long as
    // the evaluator is used.
    for (const Tov::CatalogueEntry& e : Tov::catalogue()) builtins_.emplace(e.name, &e);
}

// Throws instead of returning null, so the builtin overloads can use the result directly.
const Tov::CatalogueEntry& Evaluator::entry(const char* name) const {
    auto it = builtins_.find(name);
    if (it == builtins_.end()) throw HostError(std::string("built-in '") + name + "' is not available");
    return *it->second;
}

Value Evaluator::builtin(const char* name, const Kra::object& a) {
    const Tov::CatalogueEntry& e = entry(name);
    if (e.kind != Kind::Unary) throw HostError(std::string("built-in '") + name + "' is not unary");
    return Value::of(e.unary(a));
}

// Accepts two kinds of entry. A Binary takes objects of any sort and leaves the checking to the
// library; an Export2 works on bare complex numbers, so both operands must be scalars, and it
// writes its result into r.
Value Evaluator::builtin(const char* name, const Kra::object& a, const Kra::object& b) {
    const Tov::CatalogueEntry& e = entry(name);
    if (e.kind == Kind::Binary) return Value::of(e.binary(a, b));
    if (e.kind == Kind::Export2) {
        const Kra::NumVal* x = a.as_num();
        const Kra::NumVal* y = b.as_num();
        if (!x || !y) throw HostError(std::string(name) + " needs two scalars");
        Kra::NumVal r;
        e.export2(r.Data, x->Data, y->Data);
        return Value::of(r);
    }
    throw HostError(std::string("built-in '") + name + "' is not binary");
}

Value Evaluator::run(const Statement& st) {
    // Both are filled in while an error unwinds and read afterwards by answer_line. Left over from
    // an earlier statement, they would be attached to this one's error.
    raised_by_.clear();
    hint_.clear();
    if (!st.assign_to.empty()) {
        const std::string& name = st.assign_to;
        // Checked before evaluation, so a refused assignment has no side effects. eval resolves
        // these five names ahead of the variables, so a variable called by one of them could never
        // be read. pi and e are absent because a variable may shadow them.
        if (name == "inf" || name == "nan" || name == "null" || name == "true" || name == "false")
            throw HostError("cannot assign to the constant '" + name + "'");
    }
    // Used by guarded to tell the top node from the ones below it. It points into st, so it means
    // nothing once the statement is gone.
    root_ = st.expr.get();
    Value v = eval(*st.expr);
    // Reached only when evaluation succeeded: a failing statement leaves the old value of the
    // variable, or of ans, in place. An assignment does not touch ans.
    if (!st.assign_to.empty()) vars_[st.assign_to] = v;
    else vars_["ans"] = v;
    return v;
}

std::vector<std::string> Evaluator::variable_names() const {
    std::vector<std::string> out;
    for (const auto& [name, value] : vars_) out.push_back(name);
    // Sorting gives a stable listing and also settles which variable closest prefers when two are
    // equally near.
    std::sort(out.begin(), out.end());
    return out;
}

// The closest known name within two edits, for "did you mean".
std::string Evaluator::closest(const std::string& name) const {
    std::string best;
    // The largest distance accepted at first; it shrinks as better candidates turn up.
    std::size_t best_d = 2;
    if (name.size() > 64) return best;  // no built-in is that long; keeps the search short
    // Skips the name itself and candidates whose length alone rules them out, then measures the
    // rest. An exact match is no use as a suggestion, for instance when a variable is called like
    // a function.
    auto consider = [&](std::string_view cand) {
        // The distance is at least the difference in length.
        if (cand == name || cand.size() > name.size() + best_d || name.size() > cand.size() + best_d) return;
        // At least three characters of the longer name are needed per edit. For "sine" and "sin" d
        // is 1 and 3 is not above 4, so it passes; two edits need a name of six characters or
        // more.
        const std::size_t d = edit_distance(name, cand);
        // At most two edits, and few for the length: 'x' is not a misspelt 'e'.
        if (3 * d > std::max(name.size(), cand.size())) return;
        // The first candidate may be at distance 2; after that only a strictly closer one replaces
        // it. On a tie the earlier wins, in the order built-ins, forms, constants, variables.
        if (d <= best_d && (best.empty() || d < best_d)) {
            best = cand;
            best_d = d;
        }
    };
    for (const Tov::CatalogueEntry& e : Tov::catalogue()) consider(e.name);
    for (const char* f : kForms) consider(f);
    for (const char* c : kConstants) consider(c);
    for (const auto& v : variable_names()) consider(v);
    return best;
}

// Runs a library call for node n; a library error raised below the top of the
// expression records which built-in or operator raised it, and a "must be vector" for
// a row records the advice to write a column.
template <class F>
Value Evaluator::guarded(const Node& n, const std::string& name, const std::vector<Value>* args, F&& f) {
    // Only library exceptions are caught here; a HostError passes through untouched. Callers
    // evaluate their operands before entering guarded, so an exception meets just the one guarded
    // call whose library function threw it, and the name recorded is that of the innermost
    // culprit.
    try {
        Value v = f();
        // A cancellation that arrived during a long library call is noticed here, and the finished
        // result is thrown away.
        check_interrupt();
        return v;
    } catch (const Oru::Run::AppException& e) {
        if (&n != root_) raised_by_ = name;
        // Argument counts from one, so it is checked against both ends before it is used as an
        // index. args is null for operators, which therefore never get this hint.
        if (args && e.Message == "must be vector" && e.Argument >= 1 && e.Argument <= args->size()) {
            const Kra::MatVal* m = (*args)[e.Argument - 1].obj.as_mat();
            // One row and more than one column: a 1 x 3 matrix gets the hint, a 1 x 1 or a 2 x 2
            // does not.
            if (m && m->Rows() == 1 && m->Cols() > 1) hint_ = "a column is needed: write [1; 2; 3] or x'";
        }
        throw;
    }
}

void Evaluator::check_interrupt() const {
    // cancel may be null, which means that nothing can interrupt. Relaxed order is enough because
    // the flag carries no other data with it.
    if (cancel && cancel->load(std::memory_order_relaxed)) throw Interrupted{};
}

// A plain number in a chain or matrix is stored in the item itself without a node; only real
// expressions have one and recurse.
Value Evaluator::eval_item(const Item& it) {
    if (it.node) return eval(*it.node);
    return Value::of(Kra::NumVal(it.value.rp, it.value.ip));
}

Value Evaluator::eval(const Node& n) {
    // Tested at every node, so a long expression can be stopped between library calls too.
    check_interrupt();
    switch (n.kind) {
        case Node::Kind::Number: return Value::of(Kra::NumVal(n.value.rp, n.value.ip));
        case Node::Kind::String: return Value::of(Kra::object::string(n.text));
        case Node::Kind::Name: {
            // These five come before the variable lookup and so cannot be shadowed; run refuses to
            // assign to them for the same reason.
            if (n.name == "inf") return Value::of(Kra::NumVal(std::numeric_limits<double>::infinity(), 0.0));
            if (n.name == "nan") return Value::of(Kra::NumVal(std::numeric_limits<double>::quiet_NaN(), 0.0));
            if (n.name == "null") return Value::of(Kra::object());
            if (n.name == "true") return Value::of(Kra::object::boolean(true));
            if (n.name == "false") return Value::of(Kra::object::boolean(false));
            // Variables come before pi and e: after e = 3 the name e gives 3.
            auto it = vars_.find(n.name);
            if (it != vars_.end()) return it->second;
            // Constants a variable may shadow.
            if (n.name == "pi") return Value::of(Kra::NumVal(std::numbers::pi, 0.0));
            if (n.name == "e") return Value::of(Kra::NumVal(std::numbers::e, 0.0));
            const std::string near = closest(n.name);
            if (!near.empty()) hint_ = "did you mean '" + near + "'?";
            throw HostError("unknown name '" + n.name + "'");
        }
        case Node::Kind::Call: return call(n);
        case Node::Kind::Neg: {
            Value v = eval(*n.args[0]);
            // Consecutive minus signs are folded into one node with a count, and neg is applied
            // that many times, so --x negates twice rather than being dropped.
            for (int k = 0; k < n.count; ++k) {
                const Kra::object x = v.obj;
                v = guarded(n, "-", nullptr, [&] { return builtin("neg", x); });
            }
            return v;
        }
        case Node::Kind::Chain: return chain(n);
        case Node::Kind::Transpose: return transpose(eval(*n.args[0]), n.plain);
        case Node::Kind::Matrix: return matrix(n);
    }
    // Reached only if a node kind has no case above.
    throw HostError("unknown expression");
}

// A flat chain: sums and products from left to right, powers from right to left.
Value Evaluator::chain(const Node& n) {
    // Each item carries the operator to its left, so the chain's first operator sits on the second
    // item. The list is walked with for_each and a counter to reach it. This one operator decides
    // the direction for the whole chain, so powers must not share a chain with other operators.
    const char first_op = n.items.size() > 1 ? [&] {
        char op = 0;
        std::size_t k = 0;
        n.items.for_each([&](const Item& it) {
            if (k++ == 1) op = it.op;
        });
        return op;
    }() : '\0';
    if (first_op == '^' || first_op == 'p') {
        // Operands from left to right, as any expression, then the powers from the right.
        std::vector<Value> values;
        std::vector<char> ops;
        // All operands have to be kept, since the last one is needed first.
        values.reserve(n.items.size());
        ops.reserve(n.items.size());
        n.items.for_each([&](const Item& it) {
            values.push_back(eval_item(it));
            ops.push_back(it.op);
        });
        Value acc = values.back();
        // ops[k + 1] stands between values[k] and the accumulated right side. For 2 ^ 3 ^ 2 acc
        // starts as 2, becomes 3 ^ 2 = 9 at k = 1 and 2 ^ 9 = 512 at k = 0.
        for (std::size_t k = values.size() - 1; k-- > 0;) {
            const char op = ops[k + 1];
            acc = guarded(n, operator_name(op), nullptr, [&] { return operate(op, values[k], acc); });
        }
        return acc;
    }
    // Folds from the left without storing the operands: 8 - 3 - 2 takes acc from 8 to 5 to 3. The
    // first item only starts acc, and its op is not looked at.
    Value acc;
    bool started = false;
    n.items.for_each([&](const Item& it) {
        if (!started) {
            acc = eval_item(it);
            started = true;
            return;
        }
        // Evaluated outside guarded, so that an error within the operand is not put down to this
        // operator.
        const Value b = eval_item(it);
        acc = guarded(n, operator_name(it.op), nullptr, [&] { return operate(it.op, acc, b); });
    });
    return acc;
}

// One operator. `* / ^` act element by element when one side is a scalar; between two
// matrices only the dotted forms do (there is no matrix product).
Value Evaluator::operate(char op, const Value& a, const Value& b) {
    switch (op) {
        // Sums need no check on shapes here; the library's add and sub deal with whatever operands
        // they get.
        case '+': return Value::of(Tov::Core::add(a.obj, b.obj));
        case '-': return Value::of(Tov::Core::sub(a.obj, b.obj));
        case '*':
        case '/':
        case '^':
            // Refused before the library is called, with a message that names the dotted form to
            // use. The dotted codes m, d and p skip this test and go straight to the second
            // switch.
            if (is_matrix(a) && is_matrix(b)) {
                const char* dotted = op == '*' ? ".*" : op == '/' ? "./" : ".^";
                throw HostError(std::string(operator_name(op)) + " of two matrices: use " + dotted +
                                " for the element-wise operation (there is no matrix product)");
            }
            break;
        default: break;
    }
    switch (op) {
        case '*':
        case 'm': return Value::of(Tov::Elementwise::times(a.obj, b.obj));
        case '/':
        case 'd': return Value::of(Tov::Elementwise::divide(a.obj, b.obj));
        // Takes both powers, plain and dotted, as every other code has been dealt with by now.
        default: return Value::of(Tov::Elementwise::power(a.obj, b.obj));
    }
}

// x' (conjugate transpose) and x.' (transpose). A scalar is its own transpose.
Value Evaluator::transpose(const Value& v, bool plain) {
    if (const Kra::NumVal* s = scalar(v)) {
        // Returning v itself also keeps its tag, where building a new number would lose it.
        if (plain || s->Data.ip == 0.0) return v;
        return Value::of(Kra::NumVal(s->Data.rp, -s->Data.ip));
    }
    const Kra::MatVal* m = v.obj.as_mat();
    if (!m) throw HostError("transpose needs a number or a matrix");
    const std::int32_t rows = m->Rows(), cols = m->Cols();
    const std::size_t count = m->size();
    // Nested elements change place but are not themselves transposed or conjugated.
    if (m->HasPtrs()) {
        auto boxes = Kra::MatVal::allocate_nested(count);
        for (std::int32_t j = 0; j < cols; ++j)
            for (std::int32_t i = 0; i < rows; ++i) boxes[static_cast<std::size_t>(i) * cols + j] = m->nested_at(i, j);
        return Value::of(Kra::MatVal(std::move(boxes), cols, rows));
    }
    // A real matrix stays real: the result gets an imaginary array only if the source has one.
    const bool cplx = m->m_iarr() != nullptr;
    auto re = Kra::MatVal::allocate(count);
    Kra::DoubleBuffer im = cplx ? Kra::MatVal::allocate(count) : nullptr;
    for (std::int32_t j = 0; j < cols; ++j)
        for (std::int32_t i = 0; i < rows; ++i) {
            // index() accounts for the offset and column distance of a window, so the source need
            // not be contiguous. The result always is.
            const std::size_t at = m->index(i, j);
            // The result has cols rows, so element (i, j) goes to i * cols + j: in a 2 x 3 matrix
            // (1, 2) lands at 5, the last place. The cast comes first so that the product is not
            // formed in 32 bits.
            const std::size_t to = static_cast<std::size_t>(i) * cols + j;
            re[to] = m->m_rarr()[at];
            if (cplx) im[to] = plain ? m->m_iarr()[at] : -m->m_iarr()[at];
        }
    return Value::of(Kra::MatVal(std::move(re), std::move(im), cols, rows));
}

Value Evaluator::call(const Node& n) {
    const std::string& f = n.name;
    const std::size_t argc = n.args.size();
    // Run before any argument is evaluated, so a wrong count is reported without side effects.
    auto arity = [&](std::size_t want) {
        if (argc != want) throw HostError(f + " takes " + plural(want, "argument") + ", not " + std::to_string(argc));
    };
    // Constructors of host values that the library itself does not offer.
    if (f == "complex") {
        arity(2);
        // Named variables fix the order from left to right; C++ leaves the order of evaluation
        // open for arguments written within one call.
        const Value x = eval(*n.args[0]);
        const Value y = eval(*n.args[1]);
        return complex(x, y);
    }
    if (f == "nested") {
        arity(1);
        return nested(eval(*n.args[0]));
    }
    if (f == "window") {
        arity(5);
        return window(n);
    }
    if (f == "range") {
        arity(2);
        const Value a = eval(*n.args[0]);
        const Value b = eval(*n.args[1]);
        return Value::of(Kra::object::range(need_scalar(a, "range").Data.rp, need_scalar(b, "range").Data.rp));
    }
    auto it = builtins_.find(f);
    if (it == builtins_.end()) {
        const std::string near = closest(f);
        if (!near.empty()) hint_ = "did you mean '" + near + "'?";
        throw HostError("unknown built-in '" + f + "'");
    }
    const Tov::CatalogueEntry& e = *it->second;
    // apply reads a[0] and a[1] without checking the size, so this test must stay ahead of it.
    if (argc != static_cast<std::size_t>(e.arity()))
        throw HostError(f + " takes " + plural(static_cast<std::size_t>(e.arity()), "argument") + ", not " +
                        std::to_string(argc));
    // Decided before the argument is evaluated.
    if (!allow_sleep && f == "sleep") throw HostError("sleep is turned off");
    return call_builtin(e, n);
}

Value Evaluator::call_builtin(const Tov::CatalogueEntry& e, const Node& n) {
    std::vector<Value> a;
    a.reserve(n.args.size());
    // The arguments are evaluated before guarded is entered, so an error in one of them is
    // recorded under its own function and not under this one.
    for (const auto& arg : n.args) a.push_back(eval(*arg));
    const std::string name = e.name;
    return guarded(n, name, &a, [&] { return apply(e, a); });
}

// Expects exactly e.arity() values. Unary and Binary entries take whole objects; the other kinds
// want scalars or strings and throw a HostError that names the function.
Value Evaluator::apply(const Tov::CatalogueEntry& e, const std::vector<Value>& a) {
    const std::string name = e.name;
    switch (e.kind) {
        case Kind::Unary: return Value::of(e.unary(a[0].obj));
        case Kind::Binary: return Value::of(e.binary(a[0].obj, a[1].obj));
        case Kind::IsNan: {
            Value v;
            // The result keeps its integer in its own field, and obj holds the same number as a
            // scalar, so that it can be used in a further expression. ParseNumber below does
            // likewise with a double.
            v.tag = Value::Tag::Int;
            v.integer = e.is_nan(need_scalar(a[0], name).Data.rp);
            v.obj = Kra::NumVal(static_cast<double>(v.integer), 0.0);
            return v;
        }
        case Kind::ParseNumber: {
            Value v;
            v.tag = Value::Tag::Double;
            v.real = e.parse(need_string(a[0], name));
            v.obj = Kra::NumVal(v.real, 0.0);
            return v;
        }
        case Kind::Export1: {
            Kra::NumVal r;
            e.export1(r.Data, need_scalar(a[0], name).Data);
            return Value::of(r);
        }
        case Kind::Export2: {
            Kra::NumVal r;
            e.export2(r.Data, need_scalar(a[0], name).Data, need_scalar(a[1], name).Data);
            return Value::of(r);
        }
        case Kind::ExportText: return Value::of(Kra::object::string(e.text(need_string(a[0], name))));
    }
    throw HostError("built-in '" + name + "' cannot be called");
}

// complex(x, y): real part from x, imaginary part from y, both taken from real parts
// bit for bit. Two matrices of one shape give a complex matrix that always carries its
// imaginary array.
Value Evaluator::complex(const Value& x, const Value& y) {
    const Kra::NumVal* a = scalar(x);
    const Kra::NumVal* b = scalar(y);
    // Takes the real parts only; an imaginary part in x or y is ignored. The matrix branch does
    // the same.
    if (a && b) return Value::of(Kra::NumVal(a->Data.rp, b->Data.rp));
    const Kra::MatVal* m = x.obj.as_mat();
    const Kra::MatVal* k = y.obj.as_mat();
    // One scalar with one matrix is refused as well: nothing is spread over the elements.
    if (!m || !k || m->HasPtrs() || k->HasPtrs()) throw HostError("complex needs two scalars or two real matrices");
    if (m->Rows() != k->Rows() || m->Cols() != k->Cols()) throw HostError("complex: the matrices differ in shape");
    const std::size_t count = m->size();
    auto re = Kra::MatVal::allocate(count);
    auto im = Kra::MatVal::allocate(count);
    // Counts through the result column by column, while each source is read through its own
    // index(), so windows with different column distances can be combined.
    std::size_t t = 0;
    for (std::int32_t j = 0; j < m->Cols(); ++j)
        for (std::int32_t i = 0; i < m->Rows(); ++i, ++t) {
            re[t] = m->m_rarr()[m->index(i, j)];
            im[t] = k->m_rarr()[k->index(i, j)];
        }
    return Value::of(Kra::MatVal(std::move(re), std::move(im), m->Rows(), m->Cols()));
}

Value Evaluator::nested(const Value& v) {
    const Kra::MatVal* m = v.obj.as_mat();
    if (!m) throw HostError("nested needs a matrix");
    // Already nested: returned as it is, without a further layer.
    if (m->HasPtrs()) return v;
    const std::size_t count = m->size();
    auto boxes = Kra::MatVal::allocate_nested(count);
    std::size_t t = 0;
    for (std::int32_t j = 0; j < m->Cols(); ++j)
        for (std::int32_t i = 0; i < m->Rows(); ++i, ++t) {
            const std::size_t at = m->index(i, j);
            // A real matrix has no imaginary array, so zero stands in for it.
            boxes[t] = Kra::NumVal(m->m_rarr()[at], m->m_iarr() ? m->m_iarr()[at] : 0.0);
        }
    return Value::of(Kra::MatVal(std::move(boxes), m->Rows(), m->Cols()));
}

// window(M, r0, c0, rows, cols): a rows x cols matrix sharing M's storage, starting at
// element (r0, c0) of M; it must lie within M.
Value Evaluator::window(const Node& n) {
    // Held in a variable because m points into its object while the other arguments are evaluated.
    const Value mv = eval(*n.args[0]);
    const Kra::MatVal* m = mv.obj.as_mat();
    if (!m) throw HostError("window needs a matrix");
    if (m->HasPtrs()) throw HostError("window of a nested matrix is not supported");
    // Each number is checked as soon as it is evaluated, so a bad first row stops the call before
    // the later arguments run.
    const std::int32_t r0 = need_index(eval(*n.args[1]), "the first row");
    const std::int32_t c0 = need_index(eval(*n.args[2]), "the first column");
    const std::int32_t rows = need_index(eval(*n.args[3]), "the row count");
    const std::int32_t cols = need_index(eval(*n.args[4]), "the column count");
    // Added in 64 bits: a start of 2147483647 plus one row would overflow 32. A window of zero
    // rows or columns passes.
    if (std::int64_t{r0} + rows > m->Rows() || std::int64_t{c0} + cols > m->Cols())
        throw HostError("window: " + std::to_string(rows) + "x" + std::to_string(cols) + " at (" + std::to_string(r0) +
                        ", " + std::to_string(c0) + ") does not fit a " + std::to_string(m->Rows()) + "x" +
                        std::to_string(m->Cols()) + " matrix");
    // M's own offset is included, so a window of a window works. m_anr is the distance between
    // columns in storage: from offset 0 and distance 10, r0 = 2 and c0 = 3 give 3 * 10 + 2 = 32.
    const std::int64_t offset = std::int64_t{m->m_offset()} + std::int64_t{c0} * m->Data().m_anr + r0;
    if (offset > std::numeric_limits<std::int32_t>::max()) throw HostError("window: offset out of range");
    try {
        // Hands over M's storage instead of copying it and keeps M's column distance, since the
        // elements stay where they are.
        return Value::of(Kra::MatVal(m->real_storage(), m->imag_storage(), rows, cols, m->Data().m_anr,
                                     static_cast<std::int32_t>(offset)));
    } catch (const std::invalid_argument&) {
        // Without this translation answer_line would report the constructor's exception as an
        // internal error.
        throw HostError("window does not fit the matrix's storage");
    }
}

// [a, b; c, d]: scalars give a dense matrix, real unless some imaginary part is
// nonzero; a matrix among the elements makes every element a nested value. Number
// literals go straight into the result's storage.
Value Evaluator::matrix(const Node& n) {
    // All row lengths are compared before any element is evaluated. No rows at all gives a 0 x 0
    // matrix.
    const std::size_t rows = n.row_sizes.size();
    const std::size_t cols = rows ? n.row_sizes[0] : 0;
    for (std::size_t r = 1; r < rows; ++r)
        if (n.row_sizes[r] != cols)
            throw HostError("matrix rows differ in length (" + std::to_string(cols) + " and " +
                            std::to_string(n.row_sizes[r]) + ")");
    // The elements that are expressions, evaluated in order.
    std::vector<Value> elems;
    // Decides between the two layouts below, so every expression has to be evaluated before the
    // first element can be stored.
    bool has_matrix = false;
    n.items.for_each([&](const Item& it) {
        if (!it.node) return;
        elems.push_back(eval(*it.node));
        const Kra::object& o = elems.back().obj;
        if (o.as_mat()) has_matrix = true;
        else if (!o.as_num()) throw HostError("matrix elements must be numbers or matrices");
    });
    const std::size_t count = rows * cols;
    // Keeps the element count within the 32-bit range that the matrix dimensions use.
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) throw HostError("matrix too large");
    const auto r32 = static_cast<std::int32_t>(rows);
    const auto c32 = static_cast<std::int32_t>(cols);
    // Elements arrive row by row; storage is column-major.
    std::size_t i = 0, j = 0, next = 0;
    // Walks the items again and gives put the storage position, the evaluated object (empty for a
    // literal) and the item. next takes from elems in the order the first walk filled it. In [1,
    // 2, 3; 4, 5, 6] the 6 has i = 1 and j = 2 and goes to 2 * 2 + 1 = 5.
    auto each = [&](auto&& put) {
        i = j = next = 0;
        n.items.for_each([&](const Item& it) {
            put(j * rows + i, it.node ? elems[next++].obj : Kra::object(), it);
            if (++j == cols) {
                j = 0;
                ++i;
            }
        });
    };
    if (has_matrix) {
        auto boxes = Kra::MatVal::allocate_nested(count);
        each([&](std::size_t at, const Kra::object& o, const Item& it) {
            boxes[at] = it.node ? o : Kra::object(Kra::NumVal(it.value.rp, it.value.ip));
        });
        return Value::of(Kra::MatVal(std::move(boxes), r32, c32));
    }
    auto re = Kra::MatVal::allocate(count);
    // Allocated in every case, since a nonzero imaginary part may turn up only at the last
    // element; it is dropped at the end if none did.
    auto im = Kra::MatVal::allocate(count);
    bool complex = false;
    each([&](std::size_t at, const Kra::object& o, const Item& it) {
        // no matrix among the elements, and the loop above refused everything else: a number
        // NOLINTNEXTLINE(clang-analyzer-core.NullDereference)
        const Kra::num_val& z = it.node ? o.as_num()->Data : it.value;
        re[at] = z.rp;
        im[at] = z.ip;
        // NaN compares unequal to zero and so makes the matrix complex; an imaginary part of -0.0
        // does not.
        if (z.ip != 0.0) complex = true;
    });
    return Value::of(Kra::MatVal(std::move(re), complex ? std::move(im) : nullptr, r32, c32));
}

// One line's outcome; an allocation that fails while an error is being recorded
// escapes to run_line.
Outcome Session::answer_line(std::string_view line) {
    Outcome out;
    // Only the very first line of a session may carry the mark. The flag is cleared whether or not
    // one is found.
    if (first_line_) {
        first_line_ = false;
        if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // a UTF-8 byte-order mark
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == ':') {
        // Commands: `:strict on|off`, `:format short|long|full`.
        std::string_view rest = line.substr(first + 1);
        const std::size_t end = rest.find_last_not_of(" \t");
        // Trailing blanks are cut off, but blanks right after the colon are kept, so ": strict on"
        // is an unknown command.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(0, end + 1);
        if (rest == "strict on" || rest == "strict off") {
            const bool on = rest == "strict on";
            // This setting is not held in the session, so it reaches whatever else reads the same
            // option.
            Kra::RuntimeOptions::strict_comparisons = on;
            out.kind = Outcome::Kind::Ok;
            out.message = on ? "strict comparisons on" : "strict comparisons off";
        } else if (rest == "format short" || rest == "format long" || rest == "format full") {
            // full leaves short_format as it was; choosing short or long switches full off again.
            if (rest == "format full") full = true;
            else {
                short_format = rest == "format short";
                full = false;
            }
            out.kind = Outcome::Kind::Ok;
            out.message = std::string(rest);
        } else {
            out.kind = Outcome::Kind::HostError;
            std::string shown(rest.substr(0, 40));
            // Bytes of 0x80 and above are replaced whether char is signed or not: they are
            // negative in the one case and above 0x7E in the other.
            for (char& c : shown)
                if (c < 0x20 || c > 0x7E) c = '?';  // messages stay on one printable line
            out.message = "unknown command ':" + shown + "' (try :strict on or :strict off)";
        }
        return out;
    }
    try {
        if (first == std::string_view::npos) throw HostError("empty line");
        const Statement st = parse_line(line);
        if (!st.expr) {
            out.kind = Outcome::Kind::Ok;  // a comment alone
            out.quiet = true;
            return out;
        }
        // Set before the statement runs, so it holds for a failing statement too.
        out.quiet = st.quiet;
        out.value = eval_.run(st);
        out.kind = Outcome::Kind::Value;
    } catch (const SyntaxError& e) {
        out.kind = Outcome::Kind::HostError;
        // The text around the error, for a caret under it: the line it is on, at most
        // 60 bytes either side. In a statement of several lines the column counts from
        // the start of the error's own line.
        const std::size_t pos = std::min(e.pos, line.size());
        // Looks for the last line break before the error. For "a = [1\n2 $" with the error at
        // position 9 the break is at 6, so from becomes 7, the column shown is 3 and out.line is
        // 1, counted from zero.
        std::size_t from = line.rfind('\n', pos == 0 ? 0 : pos - 1);
        from = from == std::string_view::npos || from >= pos ? 0 : from + 1;
        if (from == 0) {
            out.message = describe(e);
        } else {
            out.message = std::string(e.what()) + " at column " + std::to_string(pos - from + 1);
            out.line = static_cast<std::size_t>(
                std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(from), '\n'));
        }
        std::size_t to = line.find('\n', pos);
        if (to == std::string_view::npos) to = line.size();
        // Done after the column has been worked out, because from no longer marks the start of the
        // line once it has moved.
        if (pos - from > 60) from = pos - 60;
        if (to - pos > 60) to = pos + 60;
        out.excerpt = std::string(line.substr(from, to - from));
        // One byte is replaced by one byte, so the caret keeps its place under the excerpt.
        for (char& c : out.excerpt)
            if (c == '\t' || c == '\r') c = ' ';
        // Counts from zero within the shortened excerpt: an error at position 100 of a long first
        // line moves from to 40 and puts the caret at 60.
        out.caret = pos - from;
    } catch (const HostError& e) {
        out.kind = Outcome::Kind::HostError;
        out.message = e.what();
        out.hint = eval_.hint();
    } catch (const Oru::Run::AppException& e) {
        out.kind = Outcome::Kind::LibraryError;
        out.message = e.Message;
        out.argument = e.Argument;
        // Empty when the error arose at the top of the expression, as guarded records names only
        // below it.
        out.raised_by = eval_.raised_by();
        out.hint = eval_.hint();
    } catch (const Interrupted&) {
        out.kind = Outcome::Kind::HostError;
        out.message = "interrupted";
    } catch (const std::bad_alloc&) {
        out.kind = Outcome::Kind::HostError;
        out.message = "out of memory";
    } catch (const std::exception& e) {
        // Must come after the bad_alloc handler, since std::bad_alloc derives from std::exception
        // and would otherwise be reported as an internal error.
        out.kind = Outcome::Kind::HostError;
        out.message = std::string("internal error: ") + e.what();
    }
    return out;
}

// A second layer is needed because an exception thrown inside one of answer_line's handlers is not
// caught by the handlers beside it. The unfinished Outcome is lost, and a new one is built here.
Outcome Session::run_line(std::string_view line) {
    try {
        return answer_line(line);
    } catch (const std::bad_alloc&) {
        Outcome out;
        out.kind = Outcome::Kind::HostError;
        out.message = "out of memory";  // short enough to need no allocation
        return out;
    }
}

}  // namespace tovcli
