#include "print.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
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

std::string human_double(double x, const HumanStyle& style) {
    if (!style.person || !std::isfinite(x)) return human_double(x);
    return person_double(x, style.short_format);
}

// Imaginary part without its sign: `2i`, `0i`; non-finite ones as `inf*i`, `nan*i`.
std::string human_imag(double y, const HumanStyle& style = HumanStyle{}) {
    const double m = std::fabs(y);
    return std::isfinite(m) ? human_double(m, style) + "i" : human_double(m) + "*i";
}

std::string person_number(const Kra::num_val& z, bool always_complex, const HumanStyle& style);

const char* sign_of_imag(double y) { return std::signbit(y) && !std::isnan(y) ? " - " : " + "; }

// Every element of a matrix, column-major.
struct Cells {
    std::int32_t rows = 0, cols = 0;
    bool complex = false;
    bool nested = false;
    std::vector<double> re, im;           // numeric matrices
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
           (c.nested    ? " nested"
            : c.complex ? " complex"
                        : " real") +
           " matrix";
}

std::string human_value(const Kra::object& o, const HumanStyle& style);

// The values inside a nested matrix are shown within limits, so that a value sharing
// its elements (each `x = [x, x]` doubles what it holds) or nested a million deep
// prints in time proportional to the text shown: nested matrices are opened
// kHumanDepth levels deep, and the contents of the matrices and strings inside a
// printed value take at most kHumanRoom characters in all. What is left out shows as
// `…`, after the shape of its matrix.
constexpr int kHumanDepth = 4;
constexpr std::size_t kHumanRoom = 2000;
const char* const kEllipsis = "\u2026";  // …

std::string shape_of(const Kra::MatVal& m) {
    return std::to_string(m.Rows()) + "x" + std::to_string(m.Cols()) +
           (m.HasPtrs()  ? " nested"
            : m.m_iarr() ? " complex"
                         : " real") +
           " matrix";
}

// Appends the one-line form of `o`, an element inside `depth` nested matrices, and
// takes every character it appends from `room`.
void inner_text(std::string& out, const Kra::object& o, int depth, std::size_t& room) {
    auto put = [&](const std::string& text) {
        out += text;
        room -= std::min(room, text.size());
    };
    if (const Kra::MatVal* m = o.as_mat()) {
        put(shape_of(*m) + " [");
        const bool open = !m->HasPtrs() || depth < kHumanDepth;
        for (std::int32_t i = 0; i < m->Rows(); ++i) {
            if (i) put("; ");
            if (i && room == 0) {
                put(std::string(kEllipsis) + "]");
                return;
            }
            for (std::int32_t j = 0; j < m->Cols(); ++j) {
                if (j) put(", ");
                if (!open || room == 0) {
                    put(std::string(kEllipsis) + "]");
                    return;
                }
                if (m->HasPtrs()) {
                    inner_text(out, m->nested_at(i, j), depth + 1, room);
                } else {
                    const std::size_t at = m->index(i, j);
                    put(m->m_iarr() ? human_number({m->m_rarr()[at], m->m_iarr()[at]}, true)
                                    : human_double(m->m_rarr()[at]));
                }
            }
        }
        put("]");
        return;
    }
    if (const std::u16string* s = o.as_string()) {
        if (s->size() + 2 <= room) {
            put(quote(*s, false));
        } else {
            std::string text = quote(s->substr(0, room / 2), false);
            text.insert(text.size() - 1, kEllipsis);
            put(text);
        }
        return;
    }
    put(human_value(o, HumanStyle{}));
}

// Text of one element of a nested matrix printed whole: its scalars in full, the
// contents of its matrices and strings within the room left.
std::string cell_text(const Kra::object& o, std::size_t& room) {
    if (!o.as_mat() && !o.as_string()) return human_value(o, HumanStyle{});
    std::string out;
    inner_text(out, o, 1, room);
    return out;
}

// A matrix on one line: `[1, 2; 3, 4]`, its shape first.
std::string matrix_line(const Kra::MatVal& m, const HumanStyle& style) {
    const Cells c = cells_of(m);
    std::size_t room = kHumanRoom;
    std::string out = shape(c) + " [";
    for (std::int32_t i = 0; i < c.rows; ++i) {
        if (i) out += "; ";
        for (std::int32_t j = 0; j < c.cols; ++j) {
            if (j) out += ", ";
            const std::size_t t = static_cast<std::size_t>(j) * c.rows + i;
            if (c.nested) out += cell_text(*c.obj[t], room);
            else out += c.complex ? person_number({c.re[t], c.im[t]}, true, style) : human_double(c.re[t], style);
        }
    }
    return out + "]";
}

// Width of a text on a terminal: its characters, not its UTF-8 bytes (`…` is three).
std::size_t columns(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

std::string person_block(const Kra::MatVal& m, const HumanStyle& style);

// A matrix as aligned columns under its shape. Complex elements line up on the sign
// between their parts.
std::string matrix_block(const Kra::MatVal& m, const HumanStyle& style) {
    if (style.person) return person_block(m, style);
    const Cells c = cells_of(m);
    std::string out = style.colour ? "\x1b[2m" + shape(c) + "\x1b[0m" : shape(c);
    if (c.rows == 0 || c.cols == 0) return out + " (empty)";
    const std::size_t n = static_cast<std::size_t>(c.rows) * static_cast<std::size_t>(c.cols);
    std::vector<std::string> left(n), right(n);
    std::size_t room = kHumanRoom;
    for (std::size_t t = 0; t < n; ++t) {
        if (c.nested) {
            left[t] = cell_text(*c.obj[t], room);
        } else {
            left[t] = human_double(c.re[t]);
            if (c.complex) right[t] = std::string(sign_of_imag(c.im[t])) + human_imag(c.im[t]);
        }
    }
    std::vector<std::size_t> lw(c.cols, 0), rw(c.cols, 0);
    for (std::int32_t j = 0; j < c.cols; ++j)
        for (std::int32_t i = 0; i < c.rows; ++i) {
            const std::size_t t = static_cast<std::size_t>(j) * c.rows + i;
            lw[j] = std::max(lw[j], columns(left[t]));
            rw[j] = std::max(rw[j], right[t].size());
        }
    for (std::int32_t i = 0; i < c.rows; ++i) {
        std::string line = "\n";
        for (std::int32_t j = 0; j < c.cols; ++j) {
            const std::size_t t = static_cast<std::size_t>(j) * c.rows + i;
            line += "   ";
            line.append(lw[j] - columns(left[t]), ' ');
            line += left[t];
            line += right[t];
            if (j + 1 < c.cols) line.append(rw[j] - right[t].size(), ' ');
        }
        out += line;
    }
    return out;
}

// A number split at its decimal point (or where the point would be), for alignment.
struct Split {
    std::string left, right;
};

Split split_at_point(const std::string& s, bool imaginary = false) {
    std::size_t at = s.find('.');
    if (at == std::string::npos) at = s.find('e');
    if (at == std::string::npos) at = s.find('*');                // inf*i, nan*i
    if (at == std::string::npos && imaginary) at = s.size() - 1;  // before the i of 2i
    if (at == std::string::npos) at = s.size();
    return {s.substr(0, at), s.substr(at)};
}

// The rows or columns shown of n: all, or the first and last three with a gap (-1).
std::vector<std::int64_t> shown(std::int32_t n, bool corners) {
    std::vector<std::int64_t> out;
    if (!corners) {
        for (std::int32_t k = 0; k < n; ++k) out.push_back(k);
        return out;
    }
    for (std::int32_t k = 0; k < 3; ++k) out.push_back(k);
    out.push_back(-1);
    for (std::int32_t k = n - 3; k < n; ++k) out.push_back(k);
    return out;
}

// A matrix for a person: columns aligned on the decimal point (complex elements on the
// points of both parts), and a matrix larger than the screen by its corners.
std::string person_block(const Kra::MatVal& m, const HumanStyle& style) {
    const std::int32_t rows = m.Rows(), cols = m.Cols();
    const bool nested = m.HasPtrs();
    const bool complex = !nested && m.m_iarr() != nullptr;
    const std::string kind = nested ? " nested" : complex ? " complex" : " real";
    std::string head = std::to_string(rows) + "x" + std::to_string(cols) + kind + " matrix";
    if (rows == 0 || cols == 0) return (style.colour ? "\x1b[2m" + head + "\x1b[0m" : head) + " (empty)";
    std::size_t room = kHumanRoom;  // for the contents of nested matrices and strings
    struct Cell {
        Split re, im;
        const char* sign = "";
    };
    auto cell = [&](std::int32_t i, std::int32_t j) {
        Cell c;
        if (nested) {
            c.re.left = cell_text(m.nested_at(i, j), room);
            return c;
        }
        const std::size_t at = m.index(i, j);
        c.re = split_at_point(human_double(m.m_rarr()[at], style));
        if (complex) {
            const double y = m.m_iarr()[at];
            c.sign = sign_of_imag(y);
            c.im = split_at_point(human_imag(y, style), true);
        }
        return c;
    };
    const bool tall = !style.full && rows > style.max_rows && rows > 7;
    const std::vector<std::int64_t> rs = shown(rows, tall);
    // Columns: by count off a terminal; on one, by whether every column fits its width.
    bool wide = !style.full && cols > 7 && (style.width <= 0 ? cols > style.max_cols : cols > style.width / 2);
    std::vector<std::int64_t> cs = shown(cols, wide);
    std::vector<std::vector<Cell>> grid;
    auto fill = [&] {
        grid.assign(rs.size(), std::vector<Cell>(cs.size()));
        for (std::size_t a = 0; a < rs.size(); ++a)
            for (std::size_t b = 0; b < cs.size(); ++b)
                if (rs[a] >= 0 && cs[b] >= 0)
                    grid[a][b] = cell(static_cast<std::int32_t>(rs[a]), static_cast<std::int32_t>(cs[b]));
    };
    fill();
    std::vector<std::size_t> lw, rw, slw, srw;
    auto measure = [&] {
        lw.assign(cs.size(), 0);
        rw = slw = srw = lw;
        for (std::size_t b = 0; b < cs.size(); ++b)
            for (std::size_t a = 0; a < rs.size(); ++a) {
                const Cell& c = grid[a][b];
                lw[b] = std::max(lw[b], columns(c.re.left));
                rw[b] = std::max(rw[b], columns(c.re.right));
                slw[b] = std::max(slw[b], columns(c.im.left));
                srw[b] = std::max(srw[b], columns(c.im.right));
            }
    };
    measure();
    if (!style.full && !wide && style.width > 0 && cols > 7) {
        std::size_t total = 0;
        for (std::size_t b = 0; b < cs.size(); ++b) total += 3 + lw[b] + rw[b] + (complex ? 3 + slw[b] + srw[b] : 0);
        if (total > static_cast<std::size_t>(style.width)) {
            wide = true;
            cs = shown(cols, true);
            fill();
            measure();
        }
    }
    if (tall || wide) head += ", showing its corners (:format full prints every element)";
    std::string out = style.colour ? "\x1b[2m" + head + "\x1b[0m" : head;
    const std::string dots = "\xE2\x80\xA6";  // an ellipsis, one column wide
    for (std::size_t a = 0; a < rs.size(); ++a) {
        std::string line = "\n";
        for (std::size_t b = 0; b < cs.size(); ++b) {
            line += "   ";
            const std::size_t cw = lw[b] + rw[b] + (complex ? 3 + slw[b] + srw[b] : 0);
            if (cs[b] < 0) {
                line += dots;
                continue;
            }
            if (rs[a] < 0) {
                const std::size_t pad = lw[b] > 0 ? lw[b] - 1 : 0;
                line.append(pad, ' ');
                line += dots;
                line.append(cw > pad + 1 ? cw - pad - 1 : 0, ' ');
                continue;
            }
            const Cell& c = grid[a][b];
            line.append(lw[b] - columns(c.re.left), ' ');
            line += c.re.left;
            line += c.re.right;
            if (complex) {
                line.append(rw[b] - columns(c.re.right), ' ');
                line += c.sign;
                line.append(slw[b] - columns(c.im.left), ' ');
                line += c.im.left;
                line += c.im.right;
                if (b + 1 < cs.size()) line.append(srw[b] - columns(c.im.right), ' ');
            } else if (b + 1 < cs.size()) {
                line.append(rw[b] - columns(c.re.right), ' ');
            }
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
    }
    return out;
}

std::string human_value(const Kra::object& o, const HumanStyle& style) {
    if (const Kra::NumVal* n = o.as_num()) return person_number(n->Data, false, style);
    if (const Kra::MatVal* m = o.as_mat()) return style.multiline ? matrix_block(*m, style) : matrix_line(*m, style);
    if (const std::u16string* s = o.as_string()) return quote(*s, false);
    if (const bool* b = o.as_bool()) return *b ? "true" : "false";
    if (const Oru::Range* r = o.as_range())
        return "range(" + human_double(r->first) + ", " + human_double(r->last) + ")";
    return "null";
}

// In JSON a nested matrix carries, after its numbers, `elems`: the full record of each
// element, column-major. Bounded like the readable form, so that shared and deep
// values cost what they print: nested matrices are given element by element down to
// kJsonDepth levels, and the records of matrices and strings inside `elems` may make
// the line at most kJsonRoom bytes (or four times the record without them, if more)
// longer. An element left out is written as {"omitted": "depth" or "size"}, with its
// shape if it is a matrix.
constexpr int kJsonDepth = 8;
constexpr std::size_t kJsonRoom = std::size_t{1} << 22;

struct JsonRoom {
    std::size_t limit;   // length of the line the records inside `elems` may reach
    bool spent = false;  // an element was left out for size: so is every later one
};

bool json_record(std::string& out, const Kra::object& o, int level, JsonRoom* room);

void json_omitted(std::string& out, const char* why, const Kra::MatVal* m) {
    out += "{\"omitted\": \"";
    out += why;
    out += '"';
    if (m) out += ", \"rows\": " + std::to_string(m->Rows()) + ", \"cols\": " + std::to_string(m->Cols());
    out += '}';
}

// An element of `elems`, `level` records deep.
void json_element(std::string& out, const Kra::object& o, int level, JsonRoom& room) {
    const Kra::MatVal* m = o.as_mat();
    const std::u16string* s = o.as_string();
    if (!m && !s) {
        json_record(out, o, level, &room);
        return;
    }
    if (m && m->HasPtrs() && level >= kJsonDepth) return json_omitted(out, "depth", m);
    const std::size_t begin = out.size();
    if (!room.spent && (!s || begin + s->size() <= room.limit) && json_record(out, o, level, &room)) return;
    out.resize(begin);
    room.spent = true;
    json_omitted(out, "size", m);
}

// The record of a matrix; false when it outgrew `room` (the caller takes it back).
bool json_matrix(std::string& out, const Kra::MatVal& m, int level, JsonRoom* room) {
    const bool nested = m.HasPtrs();
    // Numbers of the nested elements; an element that is not a scalar reads as NaN.
    auto number = [&](std::int32_t i, std::int32_t j, bool imag) {
        if (nested) {
            const Kra::NumVal* s = m.nested_at(i, j).as_num();
            return s ? (imag ? s->Data.ip : s->Data.rp) : std::nan("");
        }
        const std::size_t at = m.index(i, j);
        return imag ? m.m_iarr()[at] : m.m_rarr()[at];
    };
    bool complex = !nested && m.m_iarr() != nullptr;
    if (nested)
        for (std::int32_t j = 0; j < m.Cols() && !complex; ++j)
            for (std::int32_t i = 0; i < m.Rows() && !complex; ++i) {
                const Kra::NumVal* s = m.nested_at(i, j).as_num();
                complex = !s || s->Data.ip != 0.0;
            }
    out += "{\"mat\": {\"rows\": " + std::to_string(m.Rows()) + ", \"cols\": " + std::to_string(m.Cols()) +
           ", \"re\": [";
    for (int part = 0; part < (complex ? 2 : 1); ++part) {
        if (part) out += "], \"im\": [";
        bool first = true;
        for (std::int32_t j = 0; j < m.Cols(); ++j)
            for (std::int32_t i = 0; i < m.Rows(); ++i) {
                if (room && out.size() > room->limit) return false;
                if (!first) out += ", ";
                first = false;
                json_number(out, number(i, j, part == 1));
            }
    }
    out += complex ? "]" : "], \"im\": null";
    if (!nested) {
        out += "}}";
        return true;
    }
    out += "}, \"nested\": true, \"elems\": [";
    JsonRoom own{out.size() + std::max(kJsonRoom, 4 * out.size())};
    JsonRoom& r = room ? *room : own;
    bool first = true;
    for (std::int32_t j = 0; j < m.Cols(); ++j)
        for (std::int32_t i = 0; i < m.Rows(); ++i) {
            if (!first) out += ", ";
            first = false;
            json_element(out, m.nested_at(i, j), level + 1, r);
        }
    out += "]}";
    return true;
}

// The record of any value; `room` null for the value of the line itself, which is
// always written whole.
bool json_record(std::string& out, const Kra::object& o, int level, JsonRoom* room) {
    if (const Kra::NumVal* n = o.as_num()) {
        out += "{\"num\": [";
        json_number(out, n->Data.rp);
        out += ", ";
        json_number(out, n->Data.ip);
        out += "]}";
    } else if (const Kra::MatVal* m = o.as_mat()) {
        return json_matrix(out, *m, level, room);
    } else if (const std::u16string* s = o.as_string()) {
        out += "{\"str\": " + quote(*s, true) + "}";
    } else if (const bool* b = o.as_bool()) {
        out += *b ? "{\"bool\": true}" : "{\"bool\": false}";
    } else if (o.as_range()) {
        out += "{\"range\": true}";
    } else {
        out += "null";
    }
    return true;
}

void json_value(std::string& out, const Kra::object& o) { json_record(out, o, 0, nullptr); }

}  // namespace

std::string shortest(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

std::string person_double(double x, bool short_format) {
    if (!std::isfinite(x)) return human_double(x);
    const double a = std::fabs(x);
    char buf[400];
    if (std::floor(x) == x && a < 1e15) {
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
        return std::string(buf, r.ptr);
    }
    if (short_format) {
        if (a > 1e-3 && a < 1e5) {
            const int mag = static_cast<int>(std::floor(std::log10(a)));
            std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 4 - mag), x);
        } else {
            std::snprintf(buf, sizeof buf, "%.4e", x);
        }
        return buf;
    }
    const auto r = std::to_chars(buf, buf + sizeof buf, x,
                                 a >= 1e-5 && a < 1e15 ? std::chars_format::fixed : std::chars_format::scientific);
    return std::string(buf, r.ptr);
}

namespace {
std::string person_number(const Kra::num_val& z, bool always_complex, const HumanStyle& style) {
    if (!style.person) return human_number(z, always_complex);
    if (!always_complex && z.ip == 0.0) return human_double(z.rp, style);
    return human_double(z.rp, style) + sign_of_imag(z.ip) + human_imag(z.ip, style);
}
}  // namespace

std::string human_number(const Kra::num_val& z, bool always_complex) {
    // A scalar with a zero imaginary part (of either sign, as -1 = neg(1) has) reads as real.
    if (!always_complex && z.ip == 0.0) return human_double(z.rp);
    return human_double(z.rp) + sign_of_imag(z.ip) + human_imag(z.ip);
}

namespace {

std::string json_text(const Outcome& o) {
    std::string out;
    switch (o.kind) {
        case Outcome::Kind::Ok: return "{\"ok\": true}";
        case Outcome::Kind::LibraryError:
            return "{\"error\": " + json_string(o.message) + ", \"argument\": " + std::to_string(o.argument) + "}";
        case Outcome::Kind::HostError: return "{\"host_error\": " + json_string(o.message) + "}";
        case Outcome::Kind::Value: break;
    }
    switch (o.value.tag) {
        case Value::Tag::Int: return "{\"int\": " + std::to_string(o.value.integer) + "}";
        case Value::Tag::Double:
            out = "{\"double\": ";
            json_number(out, o.value.real);
            return out + "}";
        case Value::Tag::Object: json_value(out, o.value.obj); return out;
    }
    return "null";
}

std::string human_text(const Outcome& o, const HumanStyle& style) {
    auto red = [&](const std::string& s) { return style.colour ? "\x1b[31m" + s + "\x1b[0m" : s; };
    switch (o.kind) {
        case Outcome::Kind::Ok: return o.message;
        case Outcome::Kind::LibraryError: {
            const std::string by = style.person && !o.raised_by.empty() ? o.raised_by + ": " : "";
            std::string text = o.argument == Oru::Run::AppException::NoArgument
                                   ? red("error: " + by + o.message)
                                   : red("error: " + by + o.message + " (argument " + std::to_string(o.argument) + ")");
            if (style.person && !o.hint.empty()) text += "\n" + o.hint;
            return text;
        }
        case Outcome::Kind::HostError: {
            std::string text = red("error: " + o.message);
            if (!style.person) return text;
            if (!o.excerpt.empty()) text += "\n  " + o.excerpt + "\n  " + std::string(o.caret, ' ') + "^";
            if (!o.hint.empty()) text += "\n" + o.hint;
            return text;
        }
        case Outcome::Kind::Value: break;
    }
    switch (o.value.tag) {
        case Value::Tag::Int: return std::to_string(o.value.integer);
        case Value::Tag::Double: return human_double(o.value.real, style);
        case Value::Tag::Object: return human_value(o.value.obj, style);
    }
    return "null";
}

}  // namespace

// A value too large to print in the memory there is gives the error a failed
// evaluation would: printing is part of answering the line.
std::string to_json(const Outcome& o) {
    try {
        return json_text(o);
    } catch (const std::bad_alloc&) {
        return "{\"host_error\": \"out of memory\"}";
    }
}

std::string to_human(const Outcome& o, const HumanStyle& style) {
    try {
        return human_text(o, style);
    } catch (const std::bad_alloc&) {
        return style.colour ? "\x1b[31merror: out of memory\x1b[0m" : "error: out of memory";
    }
}

}  // namespace tovcli
