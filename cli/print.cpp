#include "print.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tovcli {

namespace {

void append_hex4(std::string& out, unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", v & 0xFFFFu);
    out += buf;
}

// A string literal. `ascii`: every code unit from 0x7F up as a \u escape (JSON, safe for
// any reader); otherwise well-formed surrogate pairs and other characters as UTF-8,
// only control characters and lone surrogates escaped.
std::string quote(const std::u16string& s, bool ascii) {
    std::string out = "\"";
    for (std::size_t k = 0; k < s.size(); ++k) {
        const char16_t c = s[k];
        switch (c) {
            case u'"': out += "\\\""; continue;
            case u'\\': out += "\\\\"; continue;
            case u'\n': out += "\\n"; continue;
            case u'\t': out += "\\t"; continue;
            case u'\r': out += "\\r"; continue;
            case u'\b': out += "\\b"; continue;
            case u'\f': out += "\\f"; continue;
            default: break;
        }
        if (c < 0x20 || (ascii && c >= 0x7F) || c == 0x7F) {
            append_hex4(out, c);
            continue;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        std::uint32_t cp = c;
        if (c >= 0xD800 && c <= 0xDBFF && k + 1 < s.size() && s[k + 1] >= 0xDC00 && s[k + 1] <= 0xDFFF) {
            cp = 0x10000 + ((static_cast<std::uint32_t>(c) - 0xD800) << 10) + (s[k + 1] - 0xDC00u);
            ++k;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            append_hex4(out, c);  // a lone surrogate has no UTF-8 form
            continue;
        }
        if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    out += '"';
    return out;
}

std::string json_string(const std::string& s) {
    std::u16string u;
    if (!utf8_to_utf16(s, u)) {
        u.clear();
        for (unsigned char c : s) u.push_back(c < 0x80 ? c : u'?');
    }
    return quote(u, true);
}

void json_number(std::string& out, double x) {
    if (std::isnan(x)) out += "NaN";
    else if (std::isinf(x)) out += x > 0 ? "Infinity" : "-Infinity";
    else out += shortest(x);
}

// Human form of a double: shortest digits, inf and nan as the evaluator reads them.
std::string human_double(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    return shortest(x);
}

// Imaginary part without its sign: `2i`, `0i`; non-finite ones as `inf*i`, `nan*i`.
std::string human_imag(double y) {
    const double m = std::fabs(y);
    return std::isfinite(m) ? shortest(m) + "i" : human_double(m) + "*i";
}

const char* sign_of_imag(double y) { return std::signbit(y) && !std::isnan(y) ? " - " : " + "; }

// Every element of a matrix, column-major.
struct Cells {
    std::int32_t rows = 0, cols = 0;
    bool complex = false;
    bool nested = false;
    std::vector<double> re, im;          // numeric matrices
    std::vector<const Kra::object*> obj;  // nested matrices
};

Cells cells_of(const Kra::MatVal& m) {
    Cells c;
    c.rows = m.Rows();
    c.cols = m.Cols();
    c.nested = m.HasPtrs();
    c.complex = !c.nested && m.m_iarr() != nullptr;
    for (std::int32_t j = 0; j < c.cols; ++j)
        for (std::int32_t i = 0; i < c.rows; ++i) {
            if (c.nested) {
                c.obj.push_back(&m.nested_at(i, j));
                continue;
            }
            const std::size_t at = m.index(i, j);
            c.re.push_back(m.m_rarr()[at]);
            if (c.complex) c.im.push_back(m.m_iarr()[at]);
        }
    return c;
}

std::string shape(const Cells& c) {
    return std::to_string(c.rows) + "x" + std::to_string(c.cols) +
           (c.nested ? " nested" : c.complex ? " complex" : " real") + " matrix";
}

std::string human_value(const Kra::object& o, const HumanStyle& style);

// A matrix on one line: `[1, 2; 3, 4]`, its shape first.
std::string matrix_line(const Kra::MatVal& m, const HumanStyle& style) {
    const Cells c = cells_of(m);
    HumanStyle inner = style;
    inner.multiline = false;
    std::string out = shape(c) + " [";
    for (std::int32_t i = 0; i < c.rows; ++i) {
        if (i) out += "; ";
        for (std::int32_t j = 0; j < c.cols; ++j) {
            if (j) out += ", ";
            const std::size_t t = static_cast<std::size_t>(j) * c.rows + i;
            if (c.nested) out += human_value(*c.obj[t], inner);
            else out += c.complex ? human_number({c.re[t], c.im[t]}, true) : human_double(c.re[t]);
        }
    }
    return out + "]";
}

// A matrix as aligned columns under its shape. Complex elements line up on the sign
// between their parts.
std::string matrix_block(const Kra::MatVal& m, const HumanStyle& style) {
    const Cells c = cells_of(m);
    std::string out = style.colour ? "\x1b[2m" + shape(c) + "\x1b[0m" : shape(c);
    if (c.rows == 0 || c.cols == 0) return out + " (empty)";
    const std::size_t n = static_cast<std::size_t>(c.rows) * static_cast<std::size_t>(c.cols);
    std::vector<std::string> left(n), right(n);
    HumanStyle inner = style;
    inner.multiline = false;
    for (std::size_t t = 0; t < n; ++t) {
        if (c.nested) {
            left[t] = human_value(*c.obj[t], inner);
        } else {
            left[t] = human_double(c.re[t]);
            if (c.complex) right[t] = std::string(sign_of_imag(c.im[t])) + human_imag(c.im[t]);
        }
    }
    std::vector<std::size_t> lw(c.cols, 0), rw(c.cols, 0);
    for (std::int32_t j = 0; j < c.cols; ++j)
        for (std::int32_t i = 0; i < c.rows; ++i) {
            const std::size_t t = static_cast<std::size_t>(j) * c.rows + i;
            lw[j] = std::max(lw[j], left[t].size());
            rw[j] = std::max(rw[j], right[t].size());
        }
    for (std::int32_t i = 0; i < c.rows; ++i) {
        std::string line = "\n";
        for (std::int32_t j = 0; j < c.cols; ++j) {
            const std::size_t t = static_cast<std::size_t>(j) * c.rows + i;
            line += "   ";
            line.append(lw[j] - left[t].size(), ' ');
            line += left[t];
            line += right[t];
            if (j + 1 < c.cols) line.append(rw[j] - right[t].size(), ' ');
        }
        out += line;
    }
    return out;
}

std::string human_value(const Kra::object& o, const HumanStyle& style) {
    if (const Kra::NumVal* n = o.as_num()) return human_number(n->Data);
    if (const Kra::MatVal* m = o.as_mat()) return style.multiline ? matrix_block(*m, style) : matrix_line(*m, style);
    if (const std::u16string* s = o.as_string()) return quote(*s, false);
    if (const bool* b = o.as_bool()) return *b ? "true" : "false";
    if (const Oru::Range* r = o.as_range()) return "range(" + human_double(r->first) + ", " + human_double(r->last) + ")";
    return "null";
}

void json_value(std::string& out, const Kra::object& o) {
    if (const Kra::NumVal* n = o.as_num()) {
        out += "{\"num\": [";
        json_number(out, n->Data.rp);
        out += ", ";
        json_number(out, n->Data.ip);
        out += "]}";
    } else if (const Kra::MatVal* m = o.as_mat()) {
        Cells c = cells_of(*m);
        if (c.nested) {
            // Numbers of the nested elements; an element that is not a scalar reads as NaN.
            for (const Kra::object* e : c.obj) {
                const Kra::NumVal* s = e->as_num();
                c.re.push_back(s ? s->Data.rp : std::nan(""));
                c.im.push_back(s ? s->Data.ip : std::nan(""));
                if (!s || s->Data.ip != 0.0) c.complex = true;
            }
        }
        out += "{\"mat\": {\"rows\": " + std::to_string(c.rows) + ", \"cols\": " + std::to_string(c.cols) +
               ", \"re\": [";
        for (std::size_t t = 0; t < c.re.size(); ++t) {
            if (t) out += ", ";
            json_number(out, c.re[t]);
        }
        out += "], \"im\": ";
        if (c.complex) {
            out += "[";
            for (std::size_t t = 0; t < c.im.size(); ++t) {
                if (t) out += ", ";
                json_number(out, c.im[t]);
            }
            out += "]";
        } else {
            out += "null";
        }
        out += c.nested ? "}, \"nested\": true}" : "}}";
    } else if (const std::u16string* s = o.as_string()) {
        out += "{\"str\": " + quote(*s, true) + "}";
    } else if (const bool* b = o.as_bool()) {
        out += *b ? "{\"bool\": true}" : "{\"bool\": false}";
    } else if (o.as_range()) {
        out += "{\"range\": true}";
    } else {
        out += "null";
    }
}

}  // namespace

std::string shortest(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

std::string human_number(const Kra::num_val& z, bool always_complex) {
    // A scalar with a zero imaginary part (of either sign, as -1 = neg(1) has) reads as real.
    if (!always_complex && z.ip == 0.0) return human_double(z.rp);
    return human_double(z.rp) + sign_of_imag(z.ip) + human_imag(z.ip);
}

std::string to_json(const Outcome& o) {
    std::string out;
    switch (o.kind) {
        case Outcome::Kind::Ok:
            return "{\"ok\": true}";
        case Outcome::Kind::LibraryError:
            return "{\"error\": " + json_string(o.message) + ", \"argument\": " + std::to_string(o.argument) + "}";
        case Outcome::Kind::HostError:
            return "{\"host_error\": " + json_string(o.message) + "}";
        case Outcome::Kind::Value:
            break;
    }
    switch (o.value.tag) {
        case Value::Tag::Int:
            return "{\"int\": " + std::to_string(o.value.integer) + "}";
        case Value::Tag::Double:
            out = "{\"double\": ";
            json_number(out, o.value.real);
            return out + "}";
        case Value::Tag::Object:
            json_value(out, o.value.obj);
            return out;
    }
    return "null";
}

std::string to_human(const Outcome& o, const HumanStyle& style) {
    auto red = [&](const std::string& s) { return style.colour ? "\x1b[31m" + s + "\x1b[0m" : s; };
    switch (o.kind) {
        case Outcome::Kind::Ok:
            return o.message;
        case Outcome::Kind::LibraryError:
            if (o.argument == Oru::Run::AppException::NoArgument) return red("error: " + o.message);
            return red("error: " + o.message + " (argument " + std::to_string(o.argument) + ")");
        case Outcome::Kind::HostError:
            return red("error: " + o.message);
        case Outcome::Kind::Value:
            break;
    }
    switch (o.value.tag) {
        case Value::Tag::Int: return std::to_string(o.value.integer);
        case Value::Tag::Double: return human_double(o.value.real);
        case Value::Tag::Object: return human_value(o.value.obj, style);
    }
    return "null";
}

}  // namespace tovcli
