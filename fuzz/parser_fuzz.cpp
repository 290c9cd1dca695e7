// Fuzzes the evaluator's expression language: any bytes, as one line, through the
// parser, the evaluator (every built-in but `sleep`, whose pauses would read as hangs)
// and both printers. A crash, a sanitizer report, a hang, an exception other than the
// evaluator's own errors, or output that spans lines is a failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "eval.h"
#include "print.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);

    // The parser alone: a line either parses or raises SyntaxError.
    try {
        (void)tovcli::parse_line(line);
    } catch (const tovcli::SyntaxError& e) {
        if (e.pos > size) std::abort();
    }

    tovcli::Session session;
    session.evaluator().allow_sleep = false;
    const tovcli::Outcome o = session.run_line(line);
    // Session turns unexpected exceptions into "internal error" host errors.
    if (o.kind == tovcli::Outcome::Kind::HostError && o.message.rfind("internal error", 0) == 0) std::abort();

    const std::string json = tovcli::to_json(o);
    if (json.empty() || json.find('\n') != std::string::npos) std::abort();
    tovcli::HumanStyle one_line;
    one_line.multiline = false;
    if (tovcli::to_human(o, one_line).find('\n') != std::string::npos) std::abort();
    (void)tovcli::to_human(o, tovcli::HumanStyle{});
    Kra::RuntimeOptions::strict_comparisons = false;  // a `:strict on` line must not leak into the next input
    return 0;
}
