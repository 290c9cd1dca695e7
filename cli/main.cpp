// tov: evaluate expressions over the library's built-ins.
//
//   tov 'EXPR'           one expression, printed for a person
//   tov --json 'EXPR'    the same as one line of JSON
//   tov FILE, tov -f FILE  a script: lines with variables, stopping at the first error
//   tov --batch          one expression per line of standard input, one result per line
//   tov                  a REPL on a terminal, batch mode otherwise
//   --strict             start with strict comparisons
//   --max-line N         refuse batch input lines longer than N bytes (default: no limit)
//   --format short|long, --full   how numbers and large matrices print for a person
//
// Exit status: 0, 1 when the library raised an error or reading or writing failed, 2
// for a syntax or usage error.
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include "eval.h"
#include "print.h"
#include "repl.h"
#include "tov/catalogue.h"

namespace {

const char* const kUsage =
    "usage: tov [OPTIONS] [--] 'EXPR'\n"
    "       tov [OPTIONS] FILE | -f FILE    (a script: one statement per line)\n"
    "       tov [OPTIONS] --batch           (one expression per line of standard input)\n"
    "       tov [OPTIONS]                   (REPL on a terminal, batch mode otherwise)\n"
    "       tov --list [--json]           (every built-in with its synopsis)\n"
    "options: --json  --strict  --format short|long  --full\n"
    "         --max-line N  (batch: lines over N bytes, e.g. 64M, are refused)\n"
    "  an argument starting with '-' that is no option is an expression: tov -sin(1)\n";

bool colour_ok(int fd) {
    if (!isatty(fd)) return false;
    const char* term = std::getenv("TERM");
    return std::getenv("NO_COLOR") == nullptr && !(term && std::strcmp(term, "dumb") == 0);
}

int exit_status(const tovcli::Outcome& o) {
    switch (o.kind) {
        case tovcli::Outcome::Kind::LibraryError: return 1;
        case tovcli::Outcome::Kind::HostError: return 2;
        default: return 0;
    }
}

// Writes all of `out` to `fd`; false, with errno set, when the output fails.
bool write_all(std::string_view out, int fd = STDOUT_FILENO) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A failed read or write ends the program with status 1 and says so on standard error.
int io_failure(const char* what) {
    std::fprintf(stderr, "tov: cannot %s: %s\n", what, std::strerror(errno));
    return 1;
}

// One result line per input line. Input is read in large blocks and the answers to
// every complete line of a block go out in one write before the next read, so a
// long batch costs no system call per line, while a driver that feeds one line at a
// time still gets each answer before the program waits for more input. Each byte is
// searched for the line feed once, so a line costs time linear in its length however
// many blocks it spans. A line longer than `max_line` bytes (0: no limit), or too long
// for the memory there is, is answered with an error and its bytes are dropped as they
// come, and the batch goes on with the next line.
int batch(tovcli::Session& session, bool json, std::size_t max_line) {
    tovcli::HumanStyle style;
    style.multiline = false;
    constexpr std::size_t kFlush = 1 << 16;
    std::string in, out;            // the start of a line that spans blocks; answers not yet written
    const char* refused = nullptr;  // why the line being read is refused; its bytes are dropped
    std::string too_long;
    if (max_line) too_long = "line longer than " + std::to_string(max_line) + " bytes (--max-line)";
    char block[kFlush];
    auto put = [&](const std::string& shown) {
        if (!out.empty() && out.size() + shown.size() >= kFlush) {
            if (!write_all(out)) return false;
            out.clear();
        }
        if (shown.size() >= kFlush) return write_all(shown) && write_all("\n");
        out += shown;
        out += '\n';
        return true;
    };
    auto error = [&](const std::string& message) {
        tovcli::Outcome o;
        o.kind = tovcli::Outcome::Kind::HostError;
        o.message = message;
        return put(json ? tovcli::to_json(o) : tovcli::to_human(o, style));
    };
    auto answer = [&](std::string_view text) {
        try {
            const tovcli::Outcome o = session.run_line(text);
            return put(json ? tovcli::to_json(o) : tovcli::to_human(o, style));
        } catch (const std::bad_alloc&) {
            return error("out of memory");
        }
    };
    auto drop = [&](const char* why) {
        refused = why;
        std::string().swap(in);
    };
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            if (!write_all(out)) return io_failure("write the output");
            errno = e;
            return io_failure("read the input");  // a line cut short by the failure is not answered
        }
        if (n == 0) break;
        const char* p = block;
        std::size_t left = static_cast<std::size_t>(n);
        while (left > 0) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', left));
            const std::size_t take = nl ? static_cast<std::size_t>(nl - p) : left;
            if (!refused) {
                if (max_line && in.size() + take > max_line) {
                    drop(too_long.c_str());
                } else if (nl && in.empty()) {
                    if (!answer(std::string_view(p, take))) return io_failure("write the output");
                } else {
                    try {
                        in.append(p, take);
                    } catch (const std::bad_alloc&) {
                        drop("out of memory");
                    }
                }
            }
            if (!nl) break;
            p = nl + 1;
            left -= take + 1;
            bool ok = true;
            if (refused) ok = error(refused);
            else if (!in.empty()) ok = answer(in);
            if (!ok) return io_failure("write the output");
            refused = nullptr;
            if (in.capacity() > kFlush) std::string().swap(in);
            else in.clear();
        }
        if (!write_all(out)) return io_failure("write the output");
        out.clear();
    }
    // A last line without its line feed.
    bool ok = true;
    if (refused) ok = error(refused);
    else if (!in.empty()) ok = answer(in);
    if (!ok || !write_all(out)) return io_failure("write the output");
    return 0;
}

// The style for a person: the session's format, the terminal's size when there is one.
tovcli::HumanStyle person_style(const tovcli::Session& session, int fd) {
    tovcli::HumanStyle style;
    style.person = true;
    style.colour = colour_ok(fd);
    style.short_format = session.short_format;
    style.full = session.full;
    winsize ws{};
    if (isatty(fd) && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        style.max_rows = ws.ws_row > 8 ? ws.ws_row - 4 : 4;
        style.width = ws.ws_col;
    }
    return style;
}

bool failed(const tovcli::Outcome& o) {
    return o.kind == tovcli::Outcome::Kind::LibraryError || o.kind == tovcli::Outcome::Kind::HostError;
}

int one_shot(tovcli::Session& session, const std::string& expr, bool json) {
    const tovcli::Outcome o = session.run_line(expr);
    int fd = STDOUT_FILENO;
    std::string text;
    if (json) {
        text = tovcli::to_json(o);
    } else if (!o.quiet || failed(o)) {
        fd = failed(o) ? STDERR_FILENO : STDOUT_FILENO;
        text = tovcli::to_human(o, person_style(session, fd));
    } else {
        return exit_status(o);
    }
    if (!write_all(text, fd) || !write_all("\n", fd)) return io_failure("write the output");
    return exit_status(o);
}

// A size in bytes: digits with an optional k, M or G (powers of 1024); at least 1.
bool parse_size(const std::string& text, std::size_t& size) {
    std::size_t value = 0, k = 0;
    for (; k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); ++k) {
        const std::size_t digit = static_cast<std::size_t>(text[k] - '0');
        if (value > (SIZE_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    if (k == 0) return false;
    if (k < text.size()) {
        if (k + 1 != text.size()) return false;
        const char unit = text[k];
        const int shift = unit == 'k' || unit == 'K' ? 10 : unit == 'M' ? 20 : unit == 'G' ? 30 : -1;
        if (shift < 0 || value > (SIZE_MAX >> shift)) return false;
        value <<= shift;
    }
    if (value == 0) return false;
    size = value;
    return true;
}

// A script: statements line by line (a bracket left open continues on the next line),
// printed as the REPL prints them; the first error ends the run with its file name and
// line number.
int script(tovcli::Session& session, const std::string& path, bool json) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tov: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return 2;
    }
    std::string line, text;
    std::size_t number = 0, start = 0;
    bool more = true;
    while (more) {
        more = static_cast<bool>(std::getline(in, line));
        if (more) {
            ++number;
            if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a byte-order mark
            if (text.empty()) {
                if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
                start = number;
                text = line;
            } else {
                text += '\n';
                text += line;
            }
            if (tovcli::incomplete(text)) continue;
        }
        if (text.empty()) break;
        const std::string trimmed = text.substr(0, text.find_last_not_of(" \t\r") + 1);
        if (trimmed == "quit" || trimmed == "exit") break;
        const tovcli::Outcome o = session.run_line(text);
        text.clear();
        if (json) {
            if (!o.quiet && !write_all(tovcli::to_json(o) + "\n")) return io_failure("write the output");
            if (failed(o)) return exit_status(o);
            continue;
        }
        if (failed(o)) {
            const std::string shown = path + ":" + std::to_string(start + o.line) + ": " +
                                      tovcli::to_human(o, person_style(session, STDERR_FILENO)) + "\n";
            if (!write_all(shown, STDERR_FILENO)) return io_failure("write the output");
            return exit_status(o);
        }
        if (!o.quiet && !write_all(tovcli::to_human(o, person_style(session, STDOUT_FILENO)) + "\n"))
            return io_failure("write the output");
    }
    return 0;
}

// `--list`: every built-in and direct export of the catalogue, one per line with its
// synopsis; with `--json`, one JSON array of {name, kind, arity, family, numeric,
// synopsis} records, for tools.
int list(bool json) {
    auto kind_name = [](Tov::CatalogueEntry::Kind k) {
        using K = Tov::CatalogueEntry::Kind;
        switch (k) {
            case K::Unary: return "unary";
            case K::Binary: return "binary";
            case K::IsNan: return "isnan";
            case K::ParseNumber: return "parse_number";
            case K::Export1: return "export1";
            case K::Export2: return "export2";
            case K::ExportText: return "export_text";
        }
        return "unknown";
    };
    auto quoted = [](std::string_view text) {
        std::string out = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + '"';
    };
    std::string out;
    if (json) {
        out = "[";
        for (const Tov::CatalogueEntry& e : Tov::catalogue()) {
            if (out.size() > 1) out += ", ";
            out += "{\"name\": " + quoted(e.name) + ", \"kind\": " + quoted(kind_name(e.kind)) +
                   ", \"arity\": " + std::to_string(e.arity()) + ", \"family\": " + quoted(e.family) +
                   ", \"numeric\": " + (e.numeric() ? "true" : "false") + ", \"synopsis\": " + quoted(e.synopsis) + "}";
        }
        out += "]\n";
    } else {
        for (const Tov::CatalogueEntry& e : Tov::catalogue()) {
            std::string name = e.name;
            name.resize(std::max<std::size_t>(name.size() + 2, 14), ' ');
            out += name + e.synopsis + "\n";
        }
    }
    return write_all(out) ? 0 : io_failure("write the output");
}

bool is_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool parses(const std::string& text) {
    try {
        tovcli::parse_line(text);
        return true;
    } catch (const tovcli::SyntaxError&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false, batch_mode = false, strict = false, have_expr = false, full = false, short_format = false;
    bool list_mode = false;
    std::size_t max_line = 0;
    std::string expr, file;
    bool options_done = false;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        // Only '--word' and the few short options are options: any other argument
        // starting with '-' ('-1', '-inf', '-sin(1)') is an expression.
        const bool long_option = a.size() >= 3 && a[0] == '-' && a[1] == '-' &&
                                 std::isalpha(static_cast<unsigned char>(a[2]));
        const bool short_option = a == "-h" || a == "-f";
        if (!options_done && (a == "--" || long_option || short_option)) {
            if (a == "--") options_done = true;
            else if (a == "--json") json = true;
            else if (a == "--batch") batch_mode = true;
            else if (a == "--strict") strict = true;
            else if (a == "--list") list_mode = true;
            else if (a == "--max-line" || a.rfind("--max-line=", 0) == 0) {
                const bool joined = a != "--max-line";
                if ((!joined && k + 1 == argc) || !parse_size(joined ? a.substr(11) : argv[++k], max_line)) {
                    std::fprintf(stderr, "tov: --max-line takes a number of bytes, such as 1000000 or 64M\n%s", kUsage);
                    return 2;
                }
            } else if (a == "--full") full = true;
            else if (a == "--format" || a.rfind("--format=", 0) == 0) {
                std::string v;
                if (a == "--format") {
                    if (k + 1 == argc) {
                        std::fprintf(stderr, "tov: --format needs short or long\n%s", kUsage);
                        return 2;
                    }
                    v = argv[++k];
                } else {
                    v = a.substr(9);
                }
                if (v != "short" && v != "long") {
                    std::fprintf(stderr, "tov: --format takes short or long, not %s\n%s", v.c_str(), kUsage);
                    return 2;
                }
                short_format = v == "short";
            } else if (a == "-f") {
                if (k + 1 == argc || !file.empty()) {
                    std::fprintf(stderr, "tov: -f needs one FILE\n%s", kUsage);
                    return 2;
                }
                file = argv[++k];
            } else if (a == "--help" || a == "-h") {
                std::fputs(kUsage, stdout);
                return 0;
            } else {
                std::fprintf(stderr, "tov: unknown option %s\n%s", a.c_str(), kUsage);
                return 2;
            }
            continue;
        }
        if (have_expr || !file.empty()) {
            std::fprintf(stderr, "tov: one expression at a time (quote it)\n%s", kUsage);
            return 2;
        }
        expr = a;
        have_expr = true;
    }
    // A lone argument that names a file and is no expression is a script.
    if (have_expr && file.empty() && !options_done && !parses(expr) && is_file(expr)) {
        file = expr;
        have_expr = false;
    }
    if ((have_expr || !file.empty()) && batch_mode) {
        std::fprintf(stderr, "tov: --batch reads expressions from standard input, not the command line\n%s", kUsage);
        return 2;
    }
    if (list_mode) return list(json);
    Kra::RuntimeOptions::strict_comparisons = strict;
    tovcli::Session session;
    session.full = full;
    session.short_format = short_format;
    if (!file.empty()) return script(session, file, json);
    if (have_expr) return one_shot(session, expr, json);
    if (batch_mode || !isatty(STDIN_FILENO)) return batch(session, json, max_line);
    return tovcli::repl(session, json, colour_ok(STDOUT_FILENO));
}
