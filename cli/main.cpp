// tov: evaluate expressions over the library's built-ins.
//
//   tov 'EXPR'           one expression, printed for a person
//   tov --json 'EXPR'    the same as one line of JSON
//   tov --batch          one expression per line of standard input, one result per line
//   tov                  a REPL on a terminal, batch mode otherwise
//   --strict             start with strict comparisons
//
// Exit status: 0, 1 when the library raised an error, 2 for a syntax or usage error.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "eval.h"
#include "print.h"
#include "repl.h"

namespace {

const char* const kUsage =
    "usage: tov [--json] [--strict] 'EXPR'\n"
    "       tov [--json] [--strict] --batch     (one expression per line of standard input)\n"
    "       tov [--json] [--strict]             (REPL on a terminal, batch mode otherwise)\n";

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

int one_shot(tovcli::Session& session, const std::string& expr, bool json) {
    const tovcli::Outcome o = session.run_line(expr);
    if (json) {
        std::printf("%s\n", tovcli::to_json(o).c_str());
    } else {
        const bool failed = o.kind == tovcli::Outcome::Kind::LibraryError || o.kind == tovcli::Outcome::Kind::HostError;
        FILE* to = failed ? stderr : stdout;
        tovcli::HumanStyle style;
        style.colour = colour_ok(fileno(to));
        std::fprintf(to, "%s\n", tovcli::to_human(o, style).c_str());
    }
    return exit_status(o);
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false, batch_mode = false, strict = false, have_expr = false;
    std::string expr;
    bool options_done = false;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        // An argument such as '-1' or '-(2)' is an expression, not an option.
        const bool option_like = a.size() >= 2 && a[0] == '-' && (a[1] == '-' || std::isalpha(static_cast<unsigned char>(a[1])));
        if (!options_done && option_like) {
            if (a == "--") options_done = true;
            else if (a == "--json") json = true;
            else if (a == "--batch") batch_mode = true;
            else if (a == "--strict") strict = true;
            else if (a == "--help" || a == "-h") {
                std::fputs(kUsage, stdout);
                return 0;
            } else {
                std::fprintf(stderr, "tov: unknown option %s\n%s", a.c_str(), kUsage);
                return 2;
            }
            continue;
        }
        if (have_expr) {
            std::fprintf(stderr, "tov: one expression at a time (quote it)\n%s", kUsage);
            return 2;
        }
        expr = a;
        have_expr = true;
    }
    if (have_expr && batch_mode) {
        std::fprintf(stderr, "tov: --batch reads expressions from standard input, not the command line\n%s", kUsage);
        return 2;
    }
    Kra::RuntimeOptions::strict_comparisons = strict;
    tovcli::Session session;
    if (have_expr) return one_shot(session, expr, json);
    if (batch_mode || !isatty(STDIN_FILENO)) return batch(session, json);
    return tovcli::repl(session, json, colour_ok(STDOUT_FILENO));
}
