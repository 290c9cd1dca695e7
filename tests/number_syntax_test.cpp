// The exact set of characters a number text may contain, character by character, and
// the texts at the edges of each conversion: based numbers at their digit limits, the
// exact decimal path at its last integer, white space around a number, the code page
// of zuto_unicode and the character codes vec2str takes.
#include <string>
#include <vector>

#include "support.h"
#include "tests/shape_reference.h"
#include "text/convert.h"
#include "text/parse.h"

using namespace tovtest;
using Tov::Core;

namespace {

object str(std::u16string s) { return object::string(std::move(s)); }

std::string show(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        if (c >= 0x20 && c < 0x7F) out.push_back(static_cast<char>(c));
        else out += "\\x" + std::to_string(static_cast<unsigned>(c));
    }
    return out;
}

}  // namespace

// Every code unit below 0x80 (and two beyond) in every place of a number where some
// character class is allowed: the recogniser must accept exactly what the expression
// does, with the same groups. A character wrongly added to a class (a separator in the
// body, another exponent letter, another unit) shows at one of these places only.
TEST(NumberCharacters, EachCharacterInEachPlaceAgreesWithTheExpression) {
    // '#' stands for the character under test.
    const std::u16string templates[] = {
        u"#",      u"1#",      u"#1",      u"1#2",      u"-#1",   u"1e#5", u"1#+5",  u"1#-5",
        u"1e+5#",  u"12#",     u"1.5#",    u"1#i",      u"1+2#",  u"1+#i", u"1#2i",  u"1 # 2i",
        u"1 +#2i", u"1+2e#3i", u"1+2#+3i", u"1+2e+3#i", u"1#+2i", u"#+2i", u"1+2i#", u"1+2.#i",
    };
    std::u16string units;
    for (char16_t c = 0; c < 0x80; ++c) units.push_back(c);
    units += u"\u00e9\u2007";
    for (const std::u16string& t : templates) {
        for (char16_t c : units) {
            std::u16string s = t;
            for (char16_t& u : s)
                if (u == u'#') u = c;
            const Tov::text::Shape ours = Tov::text::match_shape(s);
            const Tov::text::Shape ref = Tov::text::reference::match(Tov::text::reference::narrow(s));
            EXPECT_TRUE(Tov::text::reference::same(ours, ref))
                << "'" << show(s) << "': recogniser " << ours.matched << ", expression " << ref.matched;
        }
    }
}

// The characters a number's body may hold, read off the recogniser one by one: after
// "1" exactly the body characters [0-9a-fA-F.] keep "1#" a number (the suffix letters
// b, B, h, H, o, O too, as a suffix), and exactly i, I, j, J make it imaginary.
TEST(NumberCharacters, TheBodyAndUnitSetsExactly) {
    std::u16string body, unit;
    for (char16_t c = 1; c < 0x80; ++c) {
        const std::u16string s = {u'1', c};
        const Tov::text::Shape m = Tov::text::match_shape(s);
        if (!m.matched) continue;
        if (m.unit != Tov::text::kNone) unit.push_back(c);
        else body.push_back(c);
    }
    EXPECT_EQ(show(body), ".0123456789ABCDEFHOabcdefho");
    EXPECT_EQ(show(unit), "IJij");
}

// Based numbers (suffix b, o, h) at the limits of their digits, and the texts that only
// look like one.
TEST(NumberCharacters, BasedNumbersAtTheirDigitLimits) {
    struct Case {
        std::u16string text;
        double value;  // NaN: refused with "invalid argument" (argument 1)
    } cases[] = {
        {u"1b", 1},     {u"2b", kNaN}, {u"101b", 5},   {u"0.1b", 0.5}, {u".1b", 0.5},   {u"-.1b", -0.5}, {u".b", kNaN},
        {u"-.b", kNaN}, {u"7o", 7},    {u"8o", kNaN},  {u"17o", 15},   {u"9h", 9},      {u"0Ah", 10},    {u"0ah", 10},
        {u"Ah", kNaN},  {u"Fh", kNaN}, {u"-Ah", kNaN}, {u"0FFh", 255}, {u"0.8h", 0.5},  {u"1.1b", 1.5},  {u"0Gh", kNaN},
        {u"1.b", 1},    {u"10B", 2},   {u"10O", 8},    {u"10H", 16},   {u"1e1b", kNaN},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.value)) {
            EXPECT_RAISES(Core::parse_number(c.text), "invalid argument", 1) << show(c.text);
            EXPECT_RAISES(Core::str2num(str(c.text)), "invalid argument", 1) << show(c.text);
        } else {
            EXPECT_SAME(Core::parse_number(c.text), c.value) << show(c.text);
            const Kra::num_val z = scalar_of(Core::str2num(str(c.text)));
            EXPECT_SAME(z.rp, c.value) << show(c.text);
            EXPECT_SAME(z.ip, 0.0) << show(c.text);
        }
    }
}

// The quick decimal path divides an integer of at most 2^53 by a power of ten; one
// digit more and the integer itself would round first, a double rounding. The values
// are the correctly rounded ones (mpmath at 300 bits).
TEST(NumberCharacters, DecimalsAroundTheExactIntegerLimit) {
    struct Case {
        std::u16string text;
        double value;
    } cases[] = {
        {u"9007199254740992e-1", 900719925474099.2},     // 2^53: the quick path
        {u"9007199254740993e-1", 900719925474099.25},    // 2^53 + 1
        {u"18014398509481983e-1", 1801439850948198.25},  // below 2^54: rounds up as an integer first
        {u"-18014398509481983e-1", -1801439850948198.25}, {u"18014398509481985e-1", 1801439850948198.5},
        {u"36028797018963967e-2", 360287970189639.69},
    };
    for (const Case& c : cases) EXPECT_SAME(Core::parse_number(c.text), c.value) << show(c.text);
}

// White space is exactly the six ASCII characters \t \n \v \f \r and space, on either
// side of a number; nothing else trims.
TEST(NumberCharacters, WhiteSpaceAroundANumber) {
    const std::u16string space = u"\t\n\v\f\r ";
    for (char16_t w : space) {
        for (const std::u16string& t : {std::u16string(1, w) + u"12", u"12" + std::u16string(1, w),
                                        std::u16string(1, w) + u"12" + std::u16string(1, w)}) {
            EXPECT_SAME(Core::parse_number(t), 12.0) << show(t);
            EXPECT_SAME(scalar_of(Core::str2num(str(t))).rp, 12.0) << show(t);
        }
    }
    for (char16_t w :
         {char16_t{0x08}, char16_t{0x0E}, char16_t{0x1F}, char16_t{0x7F}, char16_t{0xA0}, char16_t{0x2007}}) {
        const std::u16string t = u"12" + std::u16string(1, w);
        EXPECT_RAISES(Core::parse_number(t), "invalid argument", 1) << show(t);
        EXPECT_RAISES(Core::str2num(str(t)), "invalid argument", 1) << show(t);
    }
}

// The bytes 0x80-0x9F of the Windows Latin-1 code page as the text conversion decodes
// them: the table of Python's cp1252 codec, with the five bytes it leaves undefined
// (81, 8D, 8F, 90, 9D) kept as the code units of the same value. Every other byte is
// the code unit of its own value.
TEST(CodePage, EveryByteDecodes) {
    const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    std::u16string in, want;
    for (unsigned b = 0; b < 256; ++b) {
        const char16_t expect = (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : static_cast<char16_t>(b);
        EXPECT_EQ(static_cast<unsigned>(Tov::text::decode_ansi(static_cast<unsigned char>(b))),
                  static_cast<unsigned>(expect))
            << "byte " << b;
        in.push_back(static_cast<char16_t>(b));
        want.push_back(expect);
    }
    EXPECT_TRUE(Tov::CoreExports::zuto_unicode(in) == want);
}

// vec2str takes the codes 32-255 and the three control characters 9, 10 and 13; the
// codes next to each end are refused.
TEST(CodePage, CharacterCodesAtTheirLimits) {
    struct Case {
        double code;
        bool taken;
    } cases[] = {
        {8, false},   {9, true},      {10, true},    {11, false},   {12, false},   {13, true},    {14, false},
        {31, false},  {32, true},     {126, true},   {127, true},   {128, true},   {254, true},   {255, true},
        {256, false}, {255.5, false}, {31.5, false}, {-0.0, false}, {kNaN, false}, {kInf, false},
    };
    for (const Case& c : cases) {
        const object v = col({65, c.code});
        if (!c.taken) {
            EXPECT_RAISES(Core::vec2str(v), "bad string character", 1) << c.code;
            continue;
        }
        const object s = Core::vec2str(v);
        ASSERT_NE(s.as_string(), nullptr) << c.code;
        ASSERT_EQ(s.as_string()->size(), 2u) << c.code;
        EXPECT_EQ(static_cast<unsigned>((*s.as_string())[1]), static_cast<unsigned>(c.code)) << c.code;
    }
}
