// Every entry of the catalogue called from several threads at once on shared argument
// values, while another thread keeps toggling the host option. Each call must give
// what the same call gives on one thread: exactly, for the built-ins that do not read
// the option; for floor, ceil, trunc and their step and Fuzzy variants, what one of
// the two option values gives, element by element (the option is read afresh for
// every element of a vector).
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sleep_guard.h"
#include "support.h"
#include "tov/catalogue.h"

using namespace tovtest;

namespace {

using Entry = Tov::CatalogueEntry;

// What a call gave: its error, or its result's kind, shape, realness and elements.
struct Outcome {
    std::string error;                                   // message and argument; empty when it returned
    std::array<std::uint64_t, 3> head{};                 // kind, rows, columns
    bool complex = false;                                // a matrix result carries an imaginary array
    std::vector<std::array<std::uint64_t, 2>> elements;  // real and imaginary bits (+0 when real)
    bool operator==(const Outcome&) const = default;
};

void add_elements(const object& v, Outcome& o) {
    if (const Kra::NumVal* n = v.as_num()) {
        o.elements.push_back({bits(n->Data.rp), bits(n->Data.ip)});
    } else if (const Kra::MatVal* m = v.as_mat()) {
        o.complex = m->m_iarr() != nullptr;
        for (std::int32_t j = 0; j < m->Cols(); ++j)
            for (std::int32_t i = 0; i < m->Rows(); ++i) {
                if (m->HasPtrs()) {
                    add_elements(m->nested_at(i, j), o);
                    continue;
                }
                const std::size_t k = m->index(i, j);
                o.elements.push_back({bits(m->m_rarr()[k]), m->m_iarr() ? bits(m->m_iarr()[k]) : 0});
            }
    } else if (const std::u16string* s = v.as_string()) {
        for (char16_t c : *s) o.elements.push_back({c, 0});
    } else if (const Oru::Range* r = v.as_range()) {
        o.elements.push_back({bits(r->first), bits(r->last)});
    } else if (const bool* b = v.as_bool()) {
        o.elements.push_back({*b, 0});
    }
}

Outcome outcome_of(const object& v) {
    Outcome o;
    o.head[0] = v.storage().index();
    if (const Kra::MatVal* m = v.as_mat()) {
        o.head[1] = static_cast<std::uint32_t>(m->Rows());
        o.head[2] = static_cast<std::uint32_t>(m->Cols());
    }
    add_elements(v, o);
    return o;
}

template <class F>
Outcome run(F&& f) {
    try {
        return f();
    } catch (const Oru::Run::AppException& e) {
        Outcome o;
        o.error = e.Message + " / " + std::to_string(e.Argument);
        return o;
    }
}

// One call of one entry on fixed arguments.
struct Call {
    const Entry* entry;
    std::string label;
    std::function<Outcome()> f;
    bool reads_option;
    Outcome clear, strict;  // single-threaded outcomes with the option clear and set
};

bool reads_option(const Entry& e) {
    std::string n(e.name);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    for (std::string_view stem : {"floor", "ceil", "trunc"})
        if (n.rfind(stem, 0) == 0) return true;
    return false;
}

// Shared argument values: near-integers that the option snaps or not, signed zeros,
// windows into one shared block, and the other kinds.
std::vector<object> shared_arguments() {
    const double near3 = 2.9999999999999996, above2 = 2.0000000000000004;
    auto block = array({near3, -0.5, above2, -near3, 7.0, 1e-11, -0.0, 0.25, 12.5});
    return {
        num(near3),
        num(-above2, 0.0),
        num(near3, -1.0000000000000002),
        num(0.0),
        num(-0.0, 2.0),
        num(kNaN),
        Kra::MatVal(block, nullptr, 3, 1, 3, 0),  // first three of the block
        Kra::MatVal(block, block, 3, 1, 3, 2),    // complex window sharing the block
        Kra::MatVal(block, nullptr, 2, 2, 4, 1),  // 2 x 2 window with a gap
        col({100.0, 0.5, -1e300}),
        object::string(u"2.9999999999999996"),
        object::string(u"-1.5+2i"),
        object::range(1, 3),
        object(),
    };
}

std::vector<Call> all_calls(const std::vector<object>& args) {
    std::vector<Call> calls;
    const std::vector<double> doubles = {2.9999999999999996, -0.0, kNaN, kInf, 1e-320};
    static const std::vector<std::u16string> texts = {u"12.5e1", u"-7FFh", u"1+2i", u"\xD800x", u"caf\u00E9 \u0081"};
    for (const Entry& e : Tov::catalogue()) {
        const bool opt = reads_option(e);
        const auto add = [&](std::string label, std::function<Outcome()> f) {
            calls.push_back({&e, std::string(e.name) + "(" + label + ")", std::move(f), opt, {}, {}});
        };
        switch (e.kind) {
            case Entry::Kind::Unary:
                for (std::size_t x = 0; x < args.size(); ++x) {
                    if (std::string_view(e.name) == "sleep" && would_pause(args[x])) continue;
                    add(std::to_string(x), [&e, &a = args[x]] { return run([&] { return outcome_of(e.unary(a)); }); });
                }
                break;
            case Entry::Kind::Binary:
                for (std::size_t x = 0; x < args.size(); ++x)
                    for (std::size_t y = 0; y < args.size(); ++y)
                        add(std::to_string(x) + ", " + std::to_string(y), [&e, &a = args[x], &b = args[y]] {
                            return run([&] { return outcome_of(e.binary(a, b)); });
                        });
                break;
            case Entry::Kind::IsNan:
                for (double d : doubles)
                    add(std::to_string(d), [&e, d] {
                        Outcome o;
                        o.elements.push_back({e.is_nan(d) != 0, 0});
                        return o;
                    });
                break;
            case Entry::Kind::ParseNumber:
                for (const std::u16string& s : texts)
                    add("text", [&e, s] {
                        return run([&] {
                            Outcome o;
                            o.elements.push_back({bits(e.parse(s)), 0});
                            return o;
                        });
                    });
                break;
            case Entry::Kind::ExportText:
                for (const std::u16string& s : texts)
                    add("text", [&e, s] { return run([&] { return outcome_of(object::string(e.text(s))); }); });
                break;
            case Entry::Kind::Export1:
            case Entry::Kind::Export2:
                for (double d : doubles)
                    add(std::to_string(d), [&e, d] {
                        return run([&] {
                            Kra::num_val r;
                            const Kra::num_val a(d, 0.5), b(-1.5, d);
                            if (e.kind == Entry::Kind::Export1) e.export1(r, a);
                            else e.export2(r, a, b);
                            return outcome_of(Kra::NumVal(r));
                        });
                    });
                break;
        }
    }
    return calls;
}

// For the option-dependent built-ins: the same error as one of the two, or the same
// kind and shape with every element as under one of the two option values.
bool mixes(const Outcome& got, const Outcome& clear, const Outcome& strict) {
    if (got == clear || got == strict) return true;
    if (!got.error.empty()) return got.error == clear.error || got.error == strict.error;
    if (!clear.error.empty() && !strict.error.empty()) return false;
    for (const Outcome* ref : {&clear, &strict}) {
        if (!ref->error.empty()) continue;
        if (got.head != ref->head || got.elements.size() != ref->elements.size()) return false;
    }
    // A mix is real when both are; it may be either when one of them is complex.
    if (got.complex && !clear.complex && !strict.complex) return false;
    for (std::size_t k = 0; k < got.elements.size(); ++k) {
        const bool like_clear = clear.error.empty() && got.elements[k] == clear.elements[k];
        const bool like_strict = strict.error.empty() && got.elements[k] == strict.elements[k];
        if (!like_clear && !like_strict) return false;
    }
    return true;
}

TEST(Concurrency, EveryEntryGivesItsSingleThreadedResultWhileTheOptionToggles) {
    OptionRestorer restore;
    const std::vector<object> args = shared_arguments();
    std::vector<Call> calls = all_calls(args);
    ASSERT_FALSE(calls.empty());

    for (Call& c : calls) {
        Kra::RuntimeOptions::strict_comparisons.store(false);
        c.clear = c.f();
        Kra::RuntimeOptions::strict_comparisons.store(true);
        c.strict = c.f();
        // Only the floor, ceiling and truncation family may depend on the option.
        if (!c.reads_option) {
            EXPECT_EQ(c.clear, c.strict) << c.label << " depends on strict_comparisons";
        }
    }

    // The shared values tell the two option values apart for some call, so that the
    // toggling is seen.
    const bool any_reader = std::any_of(calls.begin(), calls.end(), [](const Call& c) { return c.reads_option; });
    const bool any_difference = std::any_of(calls.begin(), calls.end(),
                                            [](const Call& c) { return c.reads_option && c.clear != c.strict; });
    EXPECT_EQ(any_difference, any_reader);

    constexpr int kWorkers = 3, kRounds = 12;
    std::atomic<int> running{kWorkers};
    std::vector<std::vector<std::string>> wrong(kWorkers);
    std::thread toggler([&] {
        bool v = false;
        while (running.load() > 0) {
            Kra::RuntimeOptions::strict_comparisons.store(v = !v);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t)
        workers.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                // Each thread walks the calls from its own starting point, so that
                // different entries run side by side on the same values.
                for (std::size_t k = 0; k < calls.size(); ++k) {
                    const Call& c = calls[(k + t * calls.size() / kWorkers) % calls.size()];
                    const Outcome got = c.f();
                    const bool ok = c.reads_option ? mixes(got, c.clear, c.strict) : got == c.clear;
                    if (!ok && wrong[t].size() < 20) wrong[t].push_back(c.label);
                }
            --running;
        });
    for (std::thread& w : workers) w.join();
    toggler.join();

    for (int t = 0; t < kWorkers; ++t)
        for (const std::string& label : wrong[t]) ADD_FAILURE() << "thread " << t << ": " << label << " differs";
}

// The same shared values keep every bit while the threads read them.
TEST(Concurrency, SharedArgumentsStayUnchanged) {
    const std::vector<object> args = shared_arguments();
    const auto snapshot = [&] {
        std::vector<Outcome> s;
        for (const object& a : args) s.push_back(outcome_of(a));
        return s;
    };
    const std::vector<Outcome> before = snapshot();
    std::vector<Call> calls = all_calls(args);
    std::vector<std::thread> workers;
    for (int t = 0; t < 2; ++t)
        workers.emplace_back([&, t] {
            for (std::size_t k = t; k < calls.size(); k += 2) (void)calls[k].f();
        });
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
