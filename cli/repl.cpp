#include "repl.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "print.h"
#include "tov/catalogue.h"

#ifdef TOV_HAVE_EDITLINE
#include <editline/readline.h>
#endif

namespace tovcli {

namespace {

struct Form {
    const char* name;
    const char* synopsis;
};

// What the evaluator itself offers besides the library's built-ins.
constexpr Form kForms[] = {
    {"complex", "complex(x, y): scalar with real part re(x) and imaginary part re(y); or a complex matrix from two real matrices of one shape"},
    {"nested", "nested(M): M's elements boxed as nested values, same shape"},
    {"window", "window(M, r0, c0, rows, cols): rows x cols matrix sharing M's storage from element (r0, c0)"},
    {"range", "range(a, b): a range value"},
};

const char* const kIntro =
    "Expressions: numbers (1.5, 1e-300, 2i, inf, nan), \"text\", [1, 2; 3, 4], null, true,\n"
    "  + - (add, sub), * / ^ (scalars), NAME(args), x = expr.\n"
    "Commands: :help [NAME], :strict on|off, :quit\n";

std::string help_list() {
    std::string out = kIntro;
    out += "Built-ins:";
    std::size_t col = 80;
    auto add = [&](const char* name) {
        const std::size_t len = std::strlen(name) + 1;
        if (col + len > 78) {
            out += "\n ";
            col = 1;
        }
        out += ' ';
        out += name;
        col += len;
    };
    for (const Tov::CatalogueEntry& e : Tov::catalogue()) add(e.name);
    for (const Form& f : kForms) add(f.name);
    return out;
}

std::string help_one(std::string_view name) {
    if (const Tov::CatalogueEntry* e = Tov::find_builtin(name)) return e->synopsis;
    for (const Form& f : kForms)
        if (name == f.name) return f.synopsis;
    return "error: no built-in named '" + std::string(name) + "'";
}

std::string trim(std::string_view s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, b - a + 1));
}

#ifdef TOV_HAVE_EDITLINE
// Completion of built-in names.
char* complete_name(const char* text, int state) {
    static std::size_t next;
    static std::size_t len;
    if (state == 0) {
        next = 0;
        len = std::strlen(text);
    }
    const auto all = Tov::catalogue();
    while (next < all.size() + std::size(kForms)) {
        const char* name = next < all.size() ? all[next].name : kForms[next - all.size()].name;
        ++next;
        if (std::strncmp(name, text, len) == 0) return strdup(name);
    }
    return nullptr;
}

char** complete(const char* text, int, int) {
    rl_attempted_completion_over = 1;
    rl_completion_append_character = '\0';  // a name is followed by '(', not a space
    return rl_completion_matches(text, complete_name);
}
#endif

volatile std::sig_atomic_t interrupted = 0;

extern "C" void on_interrupt(int) { interrupted = 1; }

// One line of input, without its newline; false at end of input. Ctrl-C drops the line
// being typed and asks again.
bool read_line(const char* prompt, std::string& line) {
#ifdef TOV_HAVE_EDITLINE
    // While a line is being typed; during an evaluation Ctrl-C still ends the program.
    struct sigaction sa {}, before {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &before);  // no SA_RESTART: the read returns and readline gives up the line
    char* got = nullptr;
    for (;;) {
        interrupted = 0;
        got = readline(prompt);
        if (got || !interrupted) break;
        std::fputs("\n", stdout);
    }
    sigaction(SIGINT, &before, nullptr);
    if (!got) return false;
    line = got;
    if (line.find_first_not_of(" \t") != std::string::npos) add_history(got);
    std::free(got);
    return true;
#else
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    return static_cast<bool>(std::getline(std::cin, line));
#endif
}

}  // namespace

int repl(Session& session, bool json, bool colour) {
    std::string history;
#ifdef TOV_HAVE_EDITLINE
    // Line editing of non-ASCII text needs the terminal's character set. Only the
    // character classes change: numbers never depend on the locale here.
    std::setlocale(LC_CTYPE, "");
    rl_readline_name = "tov";
    rl_attempted_completion_function = complete;
    if (const char* home = std::getenv("HOME"); home && *home) {
        history = std::string(home) + "/.tov_history";
        read_history(history.c_str());
    }
    stifle_history(1000);
#endif
    std::printf("tov: evaluator of the library's built-ins. :help lists them, :quit leaves.\n");
    HumanStyle style;
    style.colour = colour;
    std::string line;
    while (read_line("tov> ", line)) {
        const std::string cmd = trim(line);
        if (cmd.empty()) continue;
        if (cmd == ":quit" || cmd == ":q" || cmd == ":exit") break;
        if (cmd == ":help") {
            std::printf("%s\n", help_list().c_str());
            continue;
        }
        if (cmd.rfind(":help ", 0) == 0) {
            std::printf("%s\n", help_one(trim(std::string_view(cmd).substr(6))).c_str());
            continue;
        }
        if (cmd == ":strict") {
            std::printf("strict comparisons %s\n", Kra::RuntimeOptions::strict() ? "on" : "off");
            continue;
        }
        const Outcome o = session.run_line(line);
        const std::string text = json ? to_json(o) : to_human(o, style);
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    }
#ifdef TOV_HAVE_EDITLINE
    if (!history.empty()) write_history(history.c_str());
#endif
    return 0;
}

}  // namespace tovcli
