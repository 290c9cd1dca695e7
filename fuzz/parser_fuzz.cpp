// Fuzzes the evaluator's expression language: any bytes through the parser, the
// evaluator (every built-in but `sleep`, whose pauses would read as hangs) and every
// printer. The input is read as a script: lines joined while a bracket is open, each
// statement run in one session. An input whose first byte is 0xFE has the rest repeated
// into a long line (flat chains, deep nesting). A crash, a sanitizer report, a hang, an
// exception other than the evaluator's own errors, a JSON record or one-line form that
// spans lines, or a caret outside its excerpt is a failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "eval.h"
#include "print.h"

namespace {

void check(tovcli::Session& session, std::string_view text) {
    // The parser alone: a statement either parses or raises SyntaxError, and only a text
    // that ends inside a bracket counts as incomplete.
    bool incomplete = false;
    try {
        (void)tovcli::parse_line(text);
    } catch (const tovcli::SyntaxError& e) {
        if (e.pos > text.size()) std::abort();
        incomplete = e.incomplete;
    }
    if (tovcli::incomplete(text) != incomplete) std::abort();

    const tovcli::Outcome o = session.run_line(text);
    // Session turns unexpected exceptions into "internal error" host errors.
    if (o.kind == tovcli::Outcome::Kind::HostError && o.message.rfind("internal error", 0) == 0) std::abort();
    if (o.caret > o.excerpt.size() || o.excerpt.find('\n') != std::string::npos) std::abort();

    const std::string json = tovcli::to_json(o);
    if (json.empty() || json.find('\n') != std::string::npos) std::abort();
    tovcli::HumanStyle one_line;
    one_line.multiline = false;
    if (tovcli::to_human(o, one_line).find('\n') != std::string::npos) std::abort();
    (void)tovcli::to_human(o, tovcli::HumanStyle{});
    tovcli::HumanStyle person;
    person.person = true;
    person.short_format = json.size() % 2 == 0;
    person.max_rows = 8;
    person.max_cols = 8;
    person.width = json.size() % 3 == 0 ? 40 : 0;
    (void)tovcli::to_human(o, person);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    if (size >= 2 && data[0] == 0xFE) {
        // A long line: the rest, repeated up to about 200 kB.
        const std::string unit = input.substr(1);
        input.clear();
        while (input.size() + unit.size() <= 200000) input += unit;
    }

    tovcli::Session session;
    session.evaluator().allow_sleep = false;
    // Every line alone, as a batch reads it.
    std::size_t start = 0;
    for (int lines = 0; start <= input.size() && lines < 64; ++lines) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        check(session, std::string_view(input).substr(start, end - start));
        start = end + 1;
    }
    // The whole input as a script: lines joined while a bracket is open.
    tovcli::Session script;
    script.evaluator().allow_sleep = false;
    std::string text;
    start = 0;
    for (int lines = 0; start <= input.size() && lines < 64; ++lines) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        if (!text.empty()) text += '\n';
        text.append(input, start, end - start);
        start = end + 1;
        if (tovcli::incomplete(text) && start <= input.size()) continue;
        check(script, text);
        text.clear();
    }
    Kra::RuntimeOptions::strict_comparisons = false;  // a `:strict on` line must not leak into the next input
    return 0;
}
