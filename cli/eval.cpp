#include "eval.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace tovcli {

namespace {

using Kind = Tov::CatalogueEntry::Kind;

std::string plural(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

const Kra::NumVal* scalar(const Value& v) { return v.obj.as_num(); }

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
    if (!(x >= 0.0 && x <= 2147483647.0) || std::floor(x) != x)
        throw HostError(std::string("window: ") + what + " must be a whole number from 0 to 2147483647");
    return static_cast<std::int32_t>(x);
}

Kra::DoubleArray dense(const std::vector<double>& v) {
    auto p = Kra::MatVal::allocate(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) p[k] = v[k];
    return p;
}

}  // namespace

std::string describe(const SyntaxError& e) {
    return std::string(e.what()) + " at column " + std::to_string(e.pos + 1);
}

Evaluator::Evaluator() {
    for (const Tov::CatalogueEntry& e : Tov::catalogue()) builtins_.emplace(e.name, &e);
}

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
    if (!st.assign_to.empty()) {
        const std::string& name = st.assign_to;
        if (name == "inf" || name == "nan" || name == "null" || name == "true" || name == "false")
            throw HostError("cannot assign to the constant '" + name + "'");
    }
    Value v = eval(*st.expr);
    if (!st.assign_to.empty()) vars_[st.assign_to] = v;
    return v;
}

Value Evaluator::eval(const Node& n) {
    switch (n.kind) {
        case Node::Kind::Number:
            return Value::of(n.imaginary ? Kra::NumVal(0.0, n.number) : Kra::NumVal(n.number, 0.0));
        case Node::Kind::String:
            return Value::of(Kra::object::string(n.text));
        case Node::Kind::Name: {
            if (n.name == "inf") return Value::of(Kra::NumVal(std::numeric_limits<double>::infinity(), 0.0));
            if (n.name == "nan") return Value::of(Kra::NumVal(std::numeric_limits<double>::quiet_NaN(), 0.0));
            if (n.name == "null") return Value::of(Kra::object());
            if (n.name == "true") return Value::of(Kra::object::boolean(true));
            if (n.name == "false") return Value::of(Kra::object::boolean(false));
            auto it = vars_.find(n.name);
            if (it == vars_.end()) throw HostError("unknown name '" + n.name + "'");
            return it->second;
        }
        case Node::Kind::Call:
            return call(n);
        case Node::Kind::Neg:
            return builtin("neg", eval(*n.args[0]).obj);
        case Node::Kind::Plus:
            return eval(*n.args[0]);
        case Node::Kind::Add:
        case Node::Kind::Sub:
        case Node::Kind::Mul:
        case Node::Kind::Div:
        case Node::Kind::Pow: {
            const Value a = eval(*n.args[0]);
            const Value b = eval(*n.args[1]);
            switch (n.kind) {
                case Node::Kind::Add: return builtin("add", a.obj, b.obj);
                case Node::Kind::Sub: return builtin("sub", a.obj, b.obj);
                case Node::Kind::Mul: return builtin("zumult", a.obj, b.obj);
                case Node::Kind::Div: return builtin("zudiv", a.obj, b.obj);
                default: return builtin("zupwr", a.obj, b.obj);
            }
        }
        case Node::Kind::Matrix:
            return matrix(n);
    }
    throw HostError("unknown expression");
}

Value Evaluator::call(const Node& n) {
    const std::string& f = n.name;
    const std::size_t argc = n.args.size();
    auto arity = [&](std::size_t want) {
        if (argc != want) throw HostError(f + " takes " + plural(want, "argument") + ", not " + std::to_string(argc));
    };
    // Constructors of host values that the library itself does not offer.
    if (f == "complex") {
        arity(2);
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
    if (it == builtins_.end()) throw HostError("unknown built-in '" + f + "'");
    const Tov::CatalogueEntry& e = *it->second;
    if (argc != static_cast<std::size_t>(e.arity()))
        throw HostError(f + " takes " + plural(static_cast<std::size_t>(e.arity()), "argument") + ", not " +
                        std::to_string(argc));
    if (!allow_sleep && f == "sleep") throw HostError("sleep is turned off");
    return call_builtin(e, n);
}

Value Evaluator::call_builtin(const Tov::CatalogueEntry& e, const Node& n) {
    std::vector<Value> a;
    a.reserve(n.args.size());
    for (const auto& arg : n.args) a.push_back(eval(*arg));
    const std::string name = e.name;
    switch (e.kind) {
        case Kind::Unary:
            return Value::of(e.unary(a[0].obj));
        case Kind::Binary:
            return Value::of(e.binary(a[0].obj, a[1].obj));
        case Kind::IsNan: {
            Value v;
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
        case Kind::ExportText:
            return Value::of(Kra::object::string(e.text(need_string(a[0], name))));
    }
    throw HostError("built-in '" + name + "' cannot be called");
}

// complex(x, y): real part from x, imaginary part from y, both taken from real parts
// bit for bit. Two matrices of one shape give a complex matrix that always carries its
// imaginary array.
Value Evaluator::complex(const Value& x, const Value& y) {
    const Kra::NumVal* a = scalar(x);
    const Kra::NumVal* b = scalar(y);
    if (a && b) return Value::of(Kra::NumVal(a->Data.rp, b->Data.rp));
    const Kra::MatVal* m = x.obj.as_mat();
    const Kra::MatVal* k = y.obj.as_mat();
    if (!m || !k || m->HasPtrs() || k->HasPtrs())
        throw HostError("complex needs two scalars or two real matrices");
    if (m->Rows() != k->Rows() || m->Cols() != k->Cols()) throw HostError("complex: the matrices differ in shape");
    const std::size_t count = m->size();
    auto re = Kra::MatVal::allocate(count);
    auto im = Kra::MatVal::allocate(count);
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
    if (m->HasPtrs()) return v;
    const std::size_t count = m->size();
    auto boxes = Kra::MatVal::allocate_nested(count);
    std::size_t t = 0;
    for (std::int32_t j = 0; j < m->Cols(); ++j)
        for (std::int32_t i = 0; i < m->Rows(); ++i, ++t) {
            const std::size_t at = m->index(i, j);
            boxes[t] = Kra::NumVal(m->m_rarr()[at], m->m_iarr() ? m->m_iarr()[at] : 0.0);
        }
    return Value::of(Kra::MatVal(std::move(boxes), m->Rows(), m->Cols()));
}

// window(M, r0, c0, rows, cols): a rows x cols matrix sharing M's storage, starting at
// element (r0, c0) of M; it must lie within M.
Value Evaluator::window(const Node& n) {
    const Value mv = eval(*n.args[0]);
    const Kra::MatVal* m = mv.obj.as_mat();
    if (!m) throw HostError("window needs a matrix");
    if (m->HasPtrs()) throw HostError("window of a nested matrix is not supported");
    const std::int32_t r0 = need_index(eval(*n.args[1]), "the first row");
    const std::int32_t c0 = need_index(eval(*n.args[2]), "the first column");
    const std::int32_t rows = need_index(eval(*n.args[3]), "the row count");
    const std::int32_t cols = need_index(eval(*n.args[4]), "the column count");
    if (std::int64_t{r0} + rows > m->Rows() || std::int64_t{c0} + cols > m->Cols())
        throw HostError("window: " + std::to_string(rows) + "x" + std::to_string(cols) + " at (" +
                        std::to_string(r0) + ", " + std::to_string(c0) + ") does not fit a " +
                        std::to_string(m->Rows()) + "x" + std::to_string(m->Cols()) + " matrix");
    const std::int64_t offset = std::int64_t{m->m_offset()} + std::int64_t{c0} * m->Data().m_anr + r0;
    if (offset > std::numeric_limits<std::int32_t>::max()) throw HostError("window: offset out of range");
    try {
        return Value::of(Kra::MatVal(m->real_storage(), m->imag_storage(), rows, cols, m->Data().m_anr,
                                     static_cast<std::int32_t>(offset)));
    } catch (const std::invalid_argument&) {
        throw HostError("window does not fit the matrix's storage");
    }
}

// [a, b; c, d]: scalars give a dense matrix, real unless some imaginary part is
// nonzero; a matrix among the elements makes every element a nested value.
Value Evaluator::matrix(const Node& n) {
    const std::size_t rows = n.row_sizes.size();
    const std::size_t cols = rows ? n.row_sizes[0] : 0;
    for (std::size_t r = 1; r < rows; ++r)
        if (n.row_sizes[r] != cols)
            throw HostError("matrix rows differ in length (" + std::to_string(cols) + " and " +
                            std::to_string(n.row_sizes[r]) + ")");
    std::vector<Value> elems;
    elems.reserve(n.args.size());
    bool has_matrix = false;
    for (const auto& arg : n.args) {
        elems.push_back(eval(*arg));
        const Kra::object& o = elems.back().obj;
        if (o.as_mat()) has_matrix = true;
        else if (!o.as_num()) throw HostError("matrix elements must be numbers or matrices");
    }
    const std::size_t count = rows * cols;
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw HostError("matrix too large");
    const auto r32 = static_cast<std::int32_t>(rows);
    const auto c32 = static_cast<std::int32_t>(cols);
    // Elements arrive row by row; storage is column-major.
    if (has_matrix) {
        auto boxes = Kra::MatVal::allocate_nested(count);
        for (std::size_t i = 0; i < rows; ++i)
            for (std::size_t j = 0; j < cols; ++j) boxes[j * rows + i] = elems[i * cols + j].obj;
        return Value::of(Kra::MatVal(std::move(boxes), r32, c32));
    }
    std::vector<double> re(count), im(count);
    bool complex = false;
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < cols; ++j) {
            const Kra::num_val& z = elems[i * cols + j].obj.as_num()->Data;
            re[j * rows + i] = z.rp;
            im[j * rows + i] = z.ip;
            if (z.ip != 0.0) complex = true;
        }
    return Value::of(Kra::MatVal(dense(re), complex ? dense(im) : nullptr, r32, c32));
}

// One line's outcome; an allocation that fails while an error is being recorded
// escapes to run_line.
static Outcome answer_line(Evaluator& eval_, std::string_view line) {
    Outcome out;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == ':') {
        // Commands: `:strict on` / `:strict off`.
        std::string_view rest = line.substr(first + 1);
        const std::size_t end = rest.find_last_not_of(" \t");
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(0, end + 1);
        if (rest == "strict on" || rest == "strict off") {
            const bool on = rest == "strict on";
            Kra::RuntimeOptions::strict_comparisons = on;
            out.kind = Outcome::Kind::Ok;
            out.message = on ? "strict comparisons on" : "strict comparisons off";
        } else {
            out.kind = Outcome::Kind::HostError;
            std::string shown(rest.substr(0, 40));
            for (char& c : shown)
                if (c < 0x20 || c > 0x7E) c = '?';  // messages stay on one printable line
            out.message = "unknown command ':" + shown + "' (try :strict on or :strict off)";
        }
        return out;
    }
    try {
        if (first == std::string_view::npos) throw HostError("empty line");
        const Statement st = parse_line(line);
        out.value = eval_.run(st);
        out.kind = Outcome::Kind::Value;
    } catch (const SyntaxError& e) {
        out.kind = Outcome::Kind::HostError;
        out.message = describe(e);
    } catch (const HostError& e) {
        out.kind = Outcome::Kind::HostError;
        out.message = e.what();
    } catch (const Oru::Run::AppException& e) {
        out.kind = Outcome::Kind::LibraryError;
        out.message = e.Message;
        out.argument = e.Argument;
    } catch (const std::bad_alloc&) {
        out.kind = Outcome::Kind::HostError;
        out.message = "out of memory";
    } catch (const std::exception& e) {
        out.kind = Outcome::Kind::HostError;
        out.message = std::string("internal error: ") + e.what();
    }
    return out;
}

Outcome Session::run_line(std::string_view line) {
    try {
        return answer_line(eval_, line);
    } catch (const std::bad_alloc&) {
        Outcome out;
        out.kind = Outcome::Kind::HostError;
        out.message = "out of memory";  // short enough to need no allocation
        return out;
    }
}

}  // namespace tovcli
