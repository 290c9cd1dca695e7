// The evaluator's readable printing at its rules' edges: the sign of a zero imaginary
// part, the cutoffs of the person and short formats at their own values, UTF-8 at each
// change of length, and the characters an imaginary literal may end with.
#include <string>

#include "eval.h"
#include "print.h"
#include "support.h"

using tovcli::Outcome;
using tovcli::Session;

namespace {

std::string human(const std::string& line, const tovcli::HumanStyle& style = tovcli::HumanStyle{}) {
    Session s;
    return tovcli::to_human(s.run_line(line), style);
}

}  // namespace

// A -0 imaginary part prints with its sign in a complex element ("1 - 0i"), and a
// scalar whose imaginary part is zero of either sign prints as a real number.
TEST(PrintSignedZeros, ImaginaryParts) {
    const double nz = -0.0;
    const struct {
        double re, im;
        bool always_complex;
        const char* text;
    } cases[] = {
        {1, nz, true, "1 - 0i"},
        {1, 0.0, true, "1 + 0i"},
        {-1, nz, true, "-1 - 0i"},
        {nz, nz, true, "-0 - 0i"},
        {nz, 0.0, true, "-0 + 0i"},
        {1, nz, false, "1"},
        {-1, nz, false, "-1"},
        {nz, nz, false, "-0"},
        {0.0, 0.0, false, "0"},
        {1, -2, false, "1 - 2i"},
        {1, tovtest::kNaN, false, "1 + nan*i"},
        {1, -tovtest::kInf, false, "1 - inf*i"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tovcli::human_number(Kra::num_val(c.re, c.im), c.always_complex), c.text)
            << c.re << ", " << c.im << (c.always_complex ? " (element)" : "");

    tovcli::HumanStyle person;
    person.person = true;
    EXPECT_EQ(human("complex([1; 2], [0; -0])"), "2x1 complex matrix\n   1 + 0i\n   2 - 0i");
    EXPECT_EQ(human("complex([1; 2], [0; -0])", person), "2x1 complex matrix\n   1 + 0i\n   2 - 0i");
    EXPECT_EQ(human("complex(1, -0)"), "1");
    EXPECT_EQ(human("complex(-0, -0)", person), "-0");
    tovcli::HumanStyle line;
    line.multiline = false;
    EXPECT_EQ(human("complex([1, 2], [-0, 0])", line), "1x2 complex matrix [1 - 0i, 2 + 0i]");
}

// The person format writes integers below 1e15 without exponent; from 1e15 on, and for
// other numbers outside [1e-5, 1e15), in exponent form. The short format writes five
// significant digits positionally only strictly between 1e-3 and 1e5.
TEST(PrintCutoffs, PersonAndShortFormats) {
    const struct {
        double x;
        const char* person;
        const char* brief;
    } cases[] = {
        {1e15, "1e+15", "1.0000e+15"},
        {-1e15, "-1e+15", "-1.0000e+15"},
        {999999999999999, "999999999999999", "999999999999999"},
        {1e15 + 2, "1.000000000000002e+15", "1.0000e+15"},
        {0.001, "0.001", "1.0000e-03"},
        {-0.001, "-0.001", "-1.0000e-03"},
        {0.0010000000000000002, "0.0010000000000000002", "0.0010000"},
        {99999.25, "99999.25", "99999"},
        {1e5 + 0.5, "100000.5", "1.0000e+05"},
        {1e-5, "0.00001", "1.0000e-05"},
        {9.999999999999999e-06, "9.999999999999999e-06", "1.0000e-05"},
        {-0.0, "-0", "-0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tovcli::person_double(c.x, false), c.person) << c.x;
        EXPECT_EQ(tovcli::person_double(c.x, true), c.brief) << c.x;
    }
}

// Strings print as UTF-8 in the readable form; each code point on either side of a
// change of length takes the right number of bytes.
TEST(PrintCutoffs, Utf8LengthsAtEachChange) {
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {R"("\u007e")", "\"~\""},
        {R"("\u0080")", "\"\xC2\x80\""},
        {R"("\u07ff")", "\"\xDF\xBF\""},
        {R"("\u0800")", "\"\xE0\xA0\x80\""},
        {R"("\u0801")", "\"\xE0\xA0\x81\""},
        {R"("\uffff")", "\"\xEF\xBF\xBF\""},
        {R"("\ud800\udc00")", "\"\xF0\x90\x80\x80\""},
        {R"("\u007f")", "\"\\u007f\""},
        {R"("\u001f")", "\"\\u001f\""},
    };
    for (const auto& c : cases) EXPECT_EQ(human(c.line), c.text) << c.line;
}

// An imaginary literal ends in i or j; any other letter after the digits, capitals
// included, makes the number malformed.
TEST(PrintCutoffs, ImaginaryLiteralLetters) {
    EXPECT_EQ(human("2i"), "0 + 2i");
    EXPECT_EQ(human("2j"), "0 + 2i");
    EXPECT_EQ(human("2.5e1i"), "0 + 25i");
    for (const char* line : {"2I", "2J", "2k", "2e1I", "2ii", "2i0", "2.5J"})
        EXPECT_EQ(human(line), "error: malformed number at column 1") << line;
}
