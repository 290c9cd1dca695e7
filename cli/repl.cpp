#include "repl.h"

#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
    {"complex",
     "complex(x, y): scalar with real part re(x) and imaginary part re(y); or a complex matrix from two real matrices "
     "of one shape"},
    {"nested", "nested(M): M's elements boxed as nested values, same shape"},
    {"window", "window(M, r0, c0, rows, cols): rows x cols matrix sharing M's storage from element (r0, c0)"},
    {"range", "range(a, b): a range value"},
};

const char* const kIntro =
    "Expressions: numbers (1.5, 1e-300, 2i, inf, nan, pi, e), \"text\", [1, 2; 3, 4], null, true,\n"
    "  + - * / ^ (element by element with a scalar), .* ./ .^ (two matrices of one shape),\n"
    "  x' x.' (transpose), NAME(args), x = expr, ans, a trailing ; prints nothing, # comment.\n"
    "Commands: :help [NAME], :strict on|off, :format short|long|full, :quit (or quit, exit)\n";

constexpr const char* kCommands[] = {":help", ":strict", ":format", ":quit"};

Session* current = nullptr;  // for completion of variable names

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
    if (const Tov::CatalogueEntry* e = Tov::find_builtin(name)) {
        std::string text = e->synopsis;
        // A direct export takes its operands here and gives its result record as the
        // value: `zumult(r, a, b): r = a * b` is called as `zumult(a, b)`.
        if (e->kind == Tov::CatalogueEntry::Kind::Export1 || e->kind == Tov::CatalogueEntry::Kind::Export2) {
            if (const std::size_t at = text.find("(r, "); at != std::string::npos) text.erase(at + 1, 3);
            if (const std::size_t at = text.find("): r = "); at != std::string::npos) text.erase(at + 3, 4);
        }
        return text;
    }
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
// Completion of built-in names, evaluator forms, constants, variables and commands.
char* complete_name(const char* text, int state) {
    static std::vector<std::string> names;
    static std::size_t next;
    if (state == 0) {
        names.clear();
        next = 0;
        const std::size_t len = std::strlen(text);
        auto offer = [&](std::string_view name) {
            if (name.substr(0, len) == text) names.emplace_back(name);
        };
        if (text[0] == ':') {
            for (const char* c : kCommands) offer(c);
        } else {
            for (const Tov::CatalogueEntry& e : Tov::catalogue()) offer(e.name);
            for (const Form& f : kForms) offer(f.name);
            for (const char* c : {"pi", "e", "inf", "nan", "null", "true", "false", "ans"}) offer(c);
            if (current)
                for (const std::string& v : current->evaluator().variable_names()) offer(v);
        }
    }
    while (next < names.size()) {
        const std::string& name = names[next++];
        bool seen = false;  // a variable may share a name with a constant
        for (std::size_t k = 0; k + 1 < next; ++k) seen = seen || names[k] == name;
        if (!seen) return strdup(name.c_str());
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
volatile std::sig_atomic_t in_line_editor = 0;  // inside readline()

// A Ctrl-C ends the line being edited by interrupting the line editor's read. One that
// arrives while the editor is between reads (drawing the last key, under load) would
// interrupt nothing, and the editor would go back to reading with the line still open:
// so while the editor runs, an interrupt also starts a timer whose signal (no
// SA_RESTART either) interrupts the read the editor goes back to, every 20 ms until
// readline() has returned.
void poke_line_editor_soon() {
    itimerval t{};
    t.it_value.tv_usec = 20000;
    setitimer(ITIMER_REAL, &t, nullptr);
}

extern "C" void on_interrupt(int) {
    interrupted = 1;
    if (in_line_editor) poke_line_editor_soon();
}

extern "C" void on_poke(int) {
    if (interrupted && in_line_editor) poke_line_editor_soon();
}

// Ctrl-C sets `interrupted` while installed (no SA_RESTART: a read in progress returns).
class CatchInterrupt {
public:
    CatchInterrupt() {
        struct sigaction sa {};
        sa.sa_handler = on_interrupt;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &before_);
        struct sigaction poke {};
        poke.sa_handler = on_poke;
        sigemptyset(&poke.sa_mask);
        sigaction(SIGALRM, &poke, &before_poke_);
    }
    ~CatchInterrupt() {
        sigaction(SIGINT, &before_, nullptr);
        sigaction(SIGALRM, &before_poke_, nullptr);
    }

private:
    struct sigaction before_ {};
    struct sigaction before_poke_ {};
};

enum class Read { Line, Interrupted, End };

// One line of input, without its newline. Ctrl-C gives up the line being typed.
Read read_line(const char* prompt, std::string& line) {
    interrupted = 0;
#ifdef TOV_HAVE_EDITLINE
    in_line_editor = 1;
    char* got = readline(prompt);
    in_line_editor = 0;
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);  // a poke still pending is not needed any more
    if (!got) {
        if (interrupted) {
            std::fputs("\n", stdout);
            return Read::Interrupted;
        }
        return Read::End;
    }
    line = got;
    std::free(got);
    return Read::Line;
#else
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    if (std::getline(std::cin, line)) return Read::Line;
    if (interrupted) {
        std::cin.clear();
        std::fputs("\n", stdout);
        return Read::Interrupted;
    }
    return Read::End;
#endif
}

// Evaluates one statement on a worker thread, on a copy of the session, so that Ctrl-C
// can abandon it at once: the session keeps every variable it had, and the worker, told
// to stop, ends at the next point where control returns to the evaluator.
bool evaluate(Session& session, const std::string& text, Outcome& out) {
    struct Job {
        Session session;
        std::string text;
        Outcome outcome;
        std::promise<void> done;
    };
    auto job = std::make_shared<Job>(Job{session, text, {}, {}});
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    job->session.evaluator().cancel = cancel;
    std::future<void> finished = job->done.get_future();
    // The worker starts with every signal blocked, so that Ctrl-C is always handled on
    // this thread, where the line editor's handlers expect it.
    struct BlockSignals {
        sigset_t before;
        BlockSignals() {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, &before);
        }
        ~BlockSignals() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
    };
    {
        const BlockSignals blocked;  // for the worker's start only
        std::thread([job] {
            try {
                job->outcome = job->session.run_line(job->text);
            } catch (...) {
                job->outcome.kind = Outcome::Kind::HostError;
                job->outcome.message = "out of memory";
            }
            job->done.set_value();
        }).detach();
    }
    while (finished.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (interrupted) {
            cancel->store(true);
            return false;
        }
    }
    job->session.evaluator().cancel = nullptr;
    session = std::move(job->session);
    out = std::move(job->outcome);
    return true;
}

HumanStyle person_style(const Session& session, bool colour) {
    HumanStyle style;
    style.person = true;
    style.colour = colour;
    style.short_format = session.short_format;
    style.full = session.full;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        style.max_rows = ws.ws_row > 8 ? ws.ws_row - 4 : 4;
        style.width = ws.ws_col;
    }
    return style;
}

}  // namespace

int repl(Session& session, bool json, bool colour) {
    std::string history;
    current = &session;
#ifdef TOV_HAVE_EDITLINE
    // Line editing of non-ASCII text needs the terminal's character set. Only the
    // character classes change: numbers never depend on the locale here.
    std::setlocale(LC_CTYPE, "");
    rl_readline_name = "tov";
    rl_attempted_completion_function = complete;
    rl_initialize();  // before reading the history, which a later initialisation would clear
    if (const char* home = std::getenv("HOME"); home && *home) {
        history = std::string(home) + "/.tov_history";
        read_history(history.c_str());
    }
    stifle_history(1000);
#endif
    std::printf("tov: evaluator of the library's built-ins. :help lists them, :quit leaves.\n");
    // For the whole session: Ctrl-C drops a line being typed or abandons an evaluation,
    // and never ends the program, even between the two.
    CatchInterrupt catcher;
    std::string line, text;  // `text`: a statement continued over several lines
    bool abandoned = false;  // an interrupted evaluation may still be running
    for (;;) {
        const Read r = read_line(text.empty() ? "tov> " : "...> ", line);
        if (r == Read::End) break;
        if (r == Read::Interrupted) {
            text.clear();
            continue;
        }
#ifdef TOV_HAVE_EDITLINE
        // Saved after every line, so that a terminal closed at any moment loses nothing.
        if (line.find_first_not_of(" \t") != std::string::npos) {
            add_history(line.c_str());
            if (!history.empty()) write_history(history.c_str());
        }
#endif
        if (text.empty()) {
            const std::string cmd = trim(line);
            if (cmd.empty()) continue;
            if (cmd == ":quit" || cmd == ":q" || cmd == ":exit" || cmd == "quit" || cmd == "exit") break;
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
            if (cmd == ":format") {
                std::printf("format %s%s\n", session.short_format ? "short" : "long", session.full ? ", full" : "");
                continue;
            }
            text = line;
        } else {
            text += '\n';
            text += line;
        }
        if (incomplete(text)) continue;
        Outcome o;
        const bool done = evaluate(session, text, o);
        text.clear();
        if (!done) {
            abandoned = true;
            std::printf("interrupted\n");
            std::fflush(stdout);
            continue;
        }
        const bool failed = o.kind == Outcome::Kind::LibraryError || o.kind == Outcome::Kind::HostError;
        if (o.quiet && !failed) continue;
        const std::string shown = json ? to_json(o) : to_human(o, person_style(session, colour));
        std::printf("%s\n", shown.c_str());
        std::fflush(stdout);
    }
    current = nullptr;
    if (abandoned) {
        // An abandoned evaluation may still be running: leave without running the
        // static destructors it could be using (the history is already saved).
        std::fflush(stdout);
        std::_Exit(0);
    }
    return 0;
}

}  // namespace tovcli
