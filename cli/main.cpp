// tov: evaluate expressions over the library's built-ins.
//
//   tov 'EXPR'           one expression, printed for a person
//   tov --json 'EXPR'    the same as one line of JSON
//   tov FILE, tov -f FILE  a script: lines with variables, stopping at the first error
//   tov --batch          one expression per line of standard input, one result per line
//   tov                  a REPL on a terminal, batch mode otherwise
//   --strict             start with strict comparisons
//   --format short|long, --full   how numbers and large matrices print for a person
//
// Exit status: 0, 1 when the library raised an error, 2 for a syntax or usage error.
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "eval.h"
#include "print.h"
#include "repl.h"

namespace {

const char* const kUsage =
    "usage: tov [OPTIONS] [--] 'EXPR'\n"
    "       tov [OPTIONS] FILE | -f FILE    (a script: one statement per line)\n"
    "       tov [OPTIONS] --batch           (one expression per line of standard input)\n"
    "       tov [OPTIONS]                   (REPL on a terminal, batch mode otherwise)\n"
    "options: --json  --strict  --format short|long  --full\n"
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

// Writes all of `out` to standard output; false when the output is gone.
bool write_all(const std::string& out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One result line per input line. Input is read in large blocks and the answers to
// every complete line of a block go out in one write before the next read, so a
// long batch costs no system call per line, while a driver that feeds one line at a
// time still gets each answer before the program waits for more input.
int batch(tovcli::Session& session, bool json) {
    tovcli::HumanStyle style;
    style.multiline = false;
    std::string in, out, line;
    std::size_t start = 0;  // first unread byte of `in`
    char block[1 << 16];
    auto answer = [&](const std::string& text) {
        const tovcli::Outcome o = session.run_line(text);
        out += json ? tovcli::to_json(o) : tovcli::to_human(o, style);
        out += '\n';
    };
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        in.append(block, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = in.find('\n', start)) != std::string::npos; start = nl + 1) {
            line.assign(in, start, nl - start);
            answer(line);
            if (out.size() >= (1u << 16)) {
                if (!write_all(out)) return 1;
                out.clear();
            }
        }
        in.erase(0, start);
        start = 0;
        if (!write_all(out)) return 1;
        out.clear();
    }
    if (!in.empty()) answer(in);  // a last line without its line feed
    return write_all(out) ? 0 : 1;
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
    if (json) {
        std::printf("%s\n", tovcli::to_json(o).c_str());
    } else if (!o.quiet || failed(o)) {
        FILE* to = failed(o) ? stderr : stdout;
        std::fprintf(to, "%s\n", tovcli::to_human(o, person_style(session, fileno(to))).c_str());
    }
    return exit_status(o);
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
            if (!o.quiet) std::printf("%s\n", tovcli::to_json(o).c_str());
            if (failed(o)) return exit_status(o);
            continue;
        }
        if (failed(o)) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s:%zu: %s\n", path.c_str(), start + o.line,
                         tovcli::to_human(o, person_style(session, STDERR_FILENO)).c_str());
            return exit_status(o);
        }
        if (!o.quiet) std::printf("%s\n", tovcli::to_human(o, person_style(session, STDOUT_FILENO)).c_str());
    }
    return 0;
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
    std::string expr, file;
    bool options_done = false;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        // Only '--word' and the few short options are options: any other argument
        // starting with '-' ('-1', '-inf', '-sin(1)') is an expression.
        const bool long_option = a.size() >= 3 && a[0] == '-' && a[1] == '-' && std::isalpha(static_cast<unsigned char>(a[2]));
        const bool short_option = a == "-h" || a == "-f";
        if (!options_done && (a == "--" || long_option || short_option)) {
            if (a == "--") options_done = true;
            else if (a == "--json") json = true;
            else if (a == "--batch") batch_mode = true;
            else if (a == "--strict") strict = true;
            else if (a == "--full") full = true;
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
    Kra::RuntimeOptions::strict_comparisons = strict;
    tovcli::Session session;
    session.full = full;
    session.short_format = short_format;
    if (!file.empty()) return script(session, file, json);
    if (have_expr) return one_shot(session, expr, json);
    if (batch_mode || !isatty(STDIN_FILENO)) return batch(session, json);
    return tovcli::repl(session, json, colour_ok(STDOUT_FILENO));
}
