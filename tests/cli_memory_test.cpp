// The evaluator under allocation failure: every allocation that evaluating and
// printing a line makes is refused in turn, and each refusal must come out as the
// out-of-memory error of that line, never as an exception, with the session still
// usable afterwards.
//
// This binary replaces the global allocation functions with ones that can be told to
// refuse the n-th allocation while armed.
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "eval.h"
#include "print.h"

namespace {

long g_count = 0;     // allocations made while armed
long g_fail_at = -1;  // number of the allocation to refuse while armed
bool g_armed = false;
bool g_fired = false;  // the refusal happened

[[gnu::noinline]] void* counted_new(std::size_t n) {
    if (g_armed && g_count++ == g_fail_at) {
        g_fired = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

// Arms the refusal of allocation k for the lifetime of the guard.
struct Refuse {
    explicit Refuse(long k) {
        g_count = 0;
        g_fail_at = k;
        g_fired = false;
        g_armed = true;
    }
    ~Refuse() { g_armed = false; }
};

}  // namespace

void* operator new(std::size_t n) { return counted_new(n); }
void* operator new[](std::size_t n) { return counted_new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using tovcli::Outcome;
using tovcli::Session;

const char* const kOutOfMemoryJson = R"({"host_error": "out of memory"})";
const char* const kOutOfMemoryText = "error: out of memory";

// Lines whose evaluation and printing allocate in many places: parsing, matrices,
// nested values (inner matrices, shared elements, a deep chain), strings, library
// results and their errors.
const char* const kLines[] = {
    "x = [[1; 2], complex(1, 2); nested([3, 4]), -5]",
    "[x, x; x, [x]]",
    "nested(complex([1, 2; 3, 4], [5, 6; 7, 8]))",
    "str2vec(\"h\\u00e9llo\")",
    "\"text \\ud800 with a lone surrogate\"",
    "sin(complex([0.5; 2], [1; -1]))",
    "abs([1, 2; 3, 4])",
    "acos([0.5; 2])",
    "[1, 2; 3]",
    "(((",
};

TEST(OutOfMemory, TheCountingAllocationFunctionsAreInUse) {
    // A sanitizer's own allocation functions would take their place and make every
    // refusal below silently never happen.
    bool caught = false;
    {
        Refuse r(0);
        try {
            std::string s(100, 'x');
        } catch (const std::bad_alloc&) {
            caught = true;
        }
    }
    if (!caught) GTEST_SKIP() << "the allocation functions are not replaceable in this build";
    EXPECT_TRUE(g_fired);
}

// Printing: refusing any one allocation of to_json or to_human gives the error line;
// once the refusal comes after the last allocation the text is the normal one.
TEST(OutOfMemory, PrintingGivesTheErrorLine) {
    {
        Refuse r(0);
        try {
            std::string s(100, 'x');
        } catch (const std::bad_alloc&) {
        }
        if (!g_fired) GTEST_SKIP() << "the allocation functions are not replaceable in this build";
    }
    Session s;
    tovcli::HumanStyle block, line;
    line.multiline = false;
    for (const char* text : kLines) {
        SCOPED_TRACE(text);
        const Outcome o = s.run_line(text);
        const std::string normal[] = {tovcli::to_json(o), tovcli::to_human(o, block), tovcli::to_human(o, line)};
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(form);
            long refused = 0;
            for (long k = 0;; ++k) {
                ASSERT_LT(k, 100000) << "printing never stops allocating";
                std::string got;
                bool threw = false;
                {
                    Refuse r(k);
                    try {
                        got = form == 0 ? tovcli::to_json(o) : tovcli::to_human(o, form == 1 ? block : line);
                    } catch (...) {
                        threw = true;
                    }
                }
                ASSERT_FALSE(threw) << "allocation " << k << " refused";
                if (!g_fired) {
                    EXPECT_EQ(got, normal[form]);
                    break;
                }
                ++refused;
                EXPECT_EQ(got, form == 0 ? kOutOfMemoryJson : kOutOfMemoryText) << "allocation " << k << " refused";
            }
            EXPECT_GT(refused, 0);
        }
    }
}

// Evaluation: refusing any one allocation of run_line gives the out-of-memory error
// (or, for a line that fails anyway, possibly its own error), and the session
// answers the next line as if nothing had happened.
TEST(OutOfMemory, EvaluationGivesTheErrorAndTheSessionGoesOn) {
    {
        Refuse r(0);
        try {
            std::string s(100, 'x');
        } catch (const std::bad_alloc&) {
        }
        if (!g_fired) GTEST_SKIP() << "the allocation functions are not replaceable in this build";
    }
    for (const char* text : kLines) {
        SCOPED_TRACE(text);
        Session fresh;
        (void)fresh.run_line("x = [1; 2]");
        (void)fresh.run_line("y = [1; 2]");
        const std::string normal = tovcli::to_json(fresh.run_line(text));
        for (long k = 0;; ++k) {
            ASSERT_LT(k, 100000) << "evaluation never stops allocating";
            Session s;
            (void)s.run_line("x = [1; 2]");
            (void)s.run_line("y = [1; 2]");
            Outcome o;
            bool threw = false;
            {
                Refuse r(k);
                try {
                    o = s.run_line(text);
                } catch (...) {
                    threw = true;
                }
            }
            ASSERT_FALSE(threw) << "allocation " << k << " refused";
            const std::string got = tovcli::to_json(o);
            if (!g_fired) {
                EXPECT_EQ(got, normal);
                break;
            }
            if (got != normal) {
                EXPECT_EQ(got, kOutOfMemoryJson) << "allocation " << k << " refused";
            }
            EXPECT_EQ(tovcli::to_json(s.run_line("complex(y, y)")),
                      R"({"mat": {"rows": 2, "cols": 1, "re": [1, 2], "im": [1, 2]}})")
                << "after allocation " << k << " was refused";
        }
    }
}

}  // namespace
