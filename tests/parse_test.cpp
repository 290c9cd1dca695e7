// Number parsing: the shape of str2num texts (checked against the expression itself),
// the decimal and based conversions of parse_number, and the digit values of wctoi.
#include <locale.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support.h"
#include "tests/shape_reference.h"
#include "text/parse.h"

using namespace tovtest;
using Tov::Core;

namespace {

object str(std::u16string s) { return object::string(std::move(s)); }

std::string show(std::u16string_view s) { return Tov::text::reference::narrow(s); }

}  // namespace

TEST(Str2num, AcceptedForms) {
    const double big = 1.7976931348623157e308;
    struct Case {
        std::u16string text;
        double re, im;
    } cases[] = {
        {u"  42  ", 42, 0},
        {u"\t\v7\f\r\n", 7, 0},  // all six white-space characters are trimmed
        {u"2.5", 2.5, 0},
        {u"0.1", 0.1, 0},
        {u"-1.5e-3", -0.0015, 0},
        {u"1E2", 100, 0},
        {u"+.5", 0.5, 0},
        {u"1.", 1, 0},
        {u"1e+3", 1000, 0},
        {u"0FFh", 255, 0},
        {u"1e3h", 483, 0},  // the exponent has no meaning in a based number
        {u"101.b", 5, 0},
        {u"17O", 15, 0},
        {u"4i", 0, 4},
        {u"-2.5j", 0, -2.5},
        {u"0FFhJ", 0, 255},
        {u"3+4i", 3, 4},
        {u"3 - 4J", 3, -4},
        {u"3--4i", 3, 4},  // the sign between the parts and the second number's own sign
        {u"3-+4i", 3, -4},
        {u"3 +\t4I", 3, 4},
        {u"1.5e2 + 101bI", 150, 5},
        {u"1e-3-4i", 0.001, -4},  // a signed exponent is read when the shorter reading fails
        {u"1b+1bi", 1, 1},
        {u"1.7976931348623157e308", big, 0},
        {u"4e-320", 3.999955468730732e-320, 0},  // subnormal
        {u"2.4703282292062328e-324", 4.9406564584124654e-324, 0},
        {u"1e-400", 0, 0},  // below the double range: the nearest double, zero
        {u"0e999999999999999999", 0, 0},
    };
    for (const Case& c : cases) {
        const Kra::num_val v = scalar_of(Core::str2num(str(c.text)));
        EXPECT_SAME(v.rp, c.re) << show(c.text);
        EXPECT_SAME(v.ip, c.im) << show(c.text);
    }
}

TEST(Str2num, SignedZeros) {
    // A '-' between the parts multiplies the imaginary part by -1, zero included.
    Kra::num_val v = scalar_of(Core::str2num(str(u"3-0i")));
    EXPECT_SAME(v.ip, -0.0);
    v = scalar_of(Core::str2num(str(u"-1e-400")));
    EXPECT_SAME(v.rp, -0.0);
    v = scalar_of(Core::str2num(str(u"-0b")));
    EXPECT_SAME(v.rp, -0.0);
    // An imaginary number has a real part of +0.
    v = scalar_of(Core::str2num(str(u"-0i")));
    EXPECT_SAME(v.rp, 0.0);
    EXPECT_SAME(v.ip, -0.0);
}

TEST(Str2num, RefusedTexts) {
    const std::u16string refused[] = {
        u"",
        u"   ",
        u"i",
        u"j",
        u"+",
        u"-i",
        u"1+2",
        u"3+4",
        u"3 4i",
        u"3+4ii",
        u"3+i",
        u"+-1",
        u"1.2.3",        // fits the shape, refused by the decimal conversion
        u"1e+3i",        // the shape reads "1e" and "3i"; "1e" is no number
        u"1e1e1+1e+1i",  // first number "1e1e1"
        u"FFh",
        u"12b",
        u"9o",
        u"1e3b",
        u"3+FFhi",
        u"3+12bi",
        u"1e400",
        u"-1e400",  // beyond the double range
        u"inf",
        u"nan",
        u"Infinity",
        u"NaN",
        u"0x10",
        u"1,5",
        u"1 2",
        u".",
        u".b",
        u"1e",
        u"1..",
        u"1\u00a02",
        u"\u00a01",
        u"1\u3000",
        u"\u0661",
        u"\uff11",
        u"3\u2212 4i",  // non-ASCII look-alikes
        std::u16string(u"1\0", 2),
    };
    for (const std::u16string& t : refused) EXPECT_RAISES(Core::str2num(str(t)), "invalid argument", 1) << show(t);
}

TEST(Str2num, NotAString) {
    const object others[] = {num(5), col({1, 2}), object(), object::range(1, 2), object::boolean(true)};
    for (const object& x : others) EXPECT_RAISES(Core::str2num(x), "must be string", 1);
}

TEST(ParseNumber, Values) {
    struct Case {
        std::u16string text;
        double value;
    } cases[] = {
        // Based numbers.
        {u"101b", 5},
        {u"0FFh", 255},
        {u"0ffH", 255},
        {u"0.1b", 0.5},
        {u"101.b", 5},
        {u"-101b", -5},
        {u"+17o", 15},
        {u"17O", 15},
        {u"0.8h", 0.5},
        {u"1e3h", 483},
        {u"1b", 1},
        {u"1B", 1},
        {u".1b", 0.5},
        {u"-.1b", -0.5},
        {u"0.b", 0},
        {u" 101b\t", 5},
        {u"7.4o", 7.5},
        {u"0A.8h", 10.5},
        {u"1111111111111111111111111111111111111111111111111111111b", 36028797018963968.0},  // 2^55 - 1, rounded
        // Decimal numbers.
        {u"3.25", 3.25},
        {u"1.", 1},
        {u".5", 0.5},
        {u"+1e+2", 100},
        {u"1E-2", 0.01},
        {u"  3.25\t", 3.25},
        {u"1.e5", 100000},
        {u"007", 7},
        {u"0.1", 0.1},
        {u"2.4703282292062327e-324", 0},
        {u"2.4703282292062328e-324", 4.9406564584124654e-324},
        {u"1.7976931348623158e308", 1.7976931348623157e308},  // rounds down to the largest double
        {u"1" + std::u16string(99, u'0'), 1e99},              // long text
        {u"0." + std::u16string(400, u'0') + u"1", 0},        // long text below the double range
    };
    for (const Case& c : cases) EXPECT_SAME(Core::parse_number(c.text), c.value) << show(c.text);
    EXPECT_SAME(Core::parse_number(u"-0"), -0.0);
    EXPECT_SAME(Core::parse_number(u"-0h"), -0.0);
    EXPECT_SAME(Core::parse_number(u"-1e-400"), -0.0);
}

// Decimal texts convert to the correctly rounded double, as the C library's conversion
// in the "C" locale gives it: the quick path (an exact integer and an exact power of
// ten) and the general one, at their boundaries and on random texts.
TEST(ParseNumber, DecimalIsCorrectlyRounded) {
    const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    auto check = [&](const std::string& t) {
        const double expected = strtod_l(t.c_str(), nullptr, c_locale);
        EXPECT_SAME(Core::parse_number(std::u16string(t.begin(), t.end())), expected) << t;
    };
    for (const char* t : {"9007199254740992",
                          "9007199254740993",
                          "9007199254740995",
                          "-9007199254740993e-3",
                          "1e22",
                          "1e23",
                          "1e-22",
                          "1e-23",
                          "9007199254740992e22",
                          "9007199254740992e-22",
                          "0.3",
                          "123456789012345678901234567890",
                          "1234567890123456789",
                          "12345678901234567891",
                          "2.2250738585072011e-308",
                          "2.2250738585072012e-308",
                          "4.9e-324",
                          "8.98846567431158e307",
                          "4503599627370497.5",
                          "4503599627370496.5",
                          "1.00000000000000011102230246251565404236316680908203125",  // halfway: ties to even
                          "1.00000000000000011102230246251565404236316680908203126",
                          "0.000000000000000000000000000001",
                          "100000000000000000000000",
                          "1.0000000000000000000000"})
        check(t);
    std::mt19937_64 rng(20261212);
    for (int k = 0; k < 20000; ++k) {
        std::string t = (rng() & 1) ? "-" : "";
        const int digits = 1 + static_cast<int>(rng() % 24);
        const int point = static_cast<int>(rng() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) t += '.';
            t += static_cast<char>('0' + rng() % 10);
        }
        if (rng() % 3 != 0) t += "e" + std::to_string(static_cast<int>(rng() % 61) - 30);
        check(t);
    }
    freelocale(c_locale);
}

TEST(ParseNumber, Refused) {
    const std::u16string refused[] = {
        u"",
        u"  ",
        u"b",
        u"h",
        u"+b",
        u"-h",
        u".b",
        u"-.o",
        u"FFh",
        u"-FFh",
        u"12b",
        u"9o",
        u"1e3b",
        u"2b",
        u"1.0.1b",
        u"1 b",
        u"1 0b",
        u"0Gh",
        u"1e",
        u"1e+",
        u"e5",
        u".",
        u"-",
        u"+",
        u"+-1",
        u"1-",
        u"- 1",
        u"1.2.3",
        u"1,000",
        u"1 000",
        u"$1",
        u"(1)",
        u"0x1A",
        u"1A",
        u"1d",
        u"inf",
        u"-inf",
        u"Infinity",
        u"nan",
        u"NaN",
        u"1e400",
        u"-1e400",
        u"1.7976931348623159e308",
        u"1" + std::u16string(400, u'0'),
        u"\u0661",
        u"\uff11",
        u"1\u00a0",
        u"\u00a01",
        std::u16string(u"1\0", 2),
    };
    for (const std::u16string& t : refused) EXPECT_RAISES(Core::parse_number(t), "invalid argument", 1) << show(t);
}

TEST(Wctoi, DigitValues) {
    struct Case {
        char16_t c;
        int base;
        bool ok;
        int written;  // -1: nothing written
    } cases[] = {
        {u'7', 8, true, 7},    {u'8', 8, false, 8},   {u'f', 16, true, 15},       {u'F', 16, true, 15},
        {u'g', 16, false, -1}, {u'0', 2, true, 0},    {u'1', 2, true, 1},         {u'2', 2, false, 2},
        {u'9', 10, true, 9},   {u'A', 10, false, 10}, {u'a', 16, true, 10},       {u'e', 2, false, 14},
        {u'.', 16, false, -1}, {u'/', 16, false, -1}, {u':', 16, false, -1},      {u'@', 16, false, -1},
        {u'G', 16, false, -1}, {u'`', 16, false, -1}, {u'\u0661', 16, false, -1}, {u'\uff11', 16, false, -1},
    };
    for (const Case& c : cases) {
        int ans = -1;
        EXPECT_EQ(Tov::wctoi(c.c, c.base, &ans), c.ok) << static_cast<int>(c.c) << " base " << c.base;
        EXPECT_EQ(ans, c.written) << static_cast<int>(c.c) << " base " << c.base;
    }
}

// Every text of up to five characters over an alphabet of the characters that matter
// (and two that belong to no class) gets the same match and the same groups from the
// recogniser as from the expression run by std::regex.
TEST(Shape, AgreesWithTheExpressionOnEveryShortText) {
    const std::u16string alphabet = u"1e+-. iIbhHa\u00e9\t";
    std::vector<std::size_t> idx;
    std::u16string s;
    std::size_t checked = 0, matched = 0;
    for (std::size_t len = 0; len <= 5; ++len) {
        idx.assign(len, 0);
        for (;;) {
            s.resize(len);
            for (std::size_t k = 0; k < len; ++k) s[k] = alphabet[idx[k]];
            const Tov::text::Shape ours = Tov::text::match_shape(s);
            const Tov::text::Shape ref = Tov::text::reference::match(Tov::text::reference::narrow(s));
            ASSERT_TRUE(Tov::text::reference::same(ours, ref)) << "'" << show(s) << "'";
            ++checked;
            matched += ours.matched;
            std::size_t k = len;
            while (k > 0 && ++idx[k - 1] == alphabet.size()) idx[--k] = 0;
            if (k == 0) break;
        }
    }
    // The walk covered both outcomes in quantity.
    EXPECT_GT(matched, 10000u);
    EXPECT_GT(checked - matched, 100000u);
}

TEST(Shape, GroupsOfTheDocumentedReadings) {
    using Tov::text::kNone;
    struct Case {
        std::u16string text;
        std::u16string first, second;
        bool unit;
        char16_t sign;
    } cases[] = {
        {u"1e+3i", u"1e", u"3", false, u'+'},  // the longer body run wins over the exponent
        {u"1e+3", u"1e+3", u"", false, 0},      {u"1e-3-4i", u"1e-3", u"4", false, u'-'},
        {u"3 - -4j", u"3", u"-4", false, u'-'}, {u"-2.5J", u"-2.5", u"", true, 0},
        {u"0FFh", u"0FFh", u"", false, 0},
    };
    for (const Case& c : cases) {
        const Tov::text::Shape m = Tov::text::match_shape(c.text);
        ASSERT_TRUE(m.matched) << show(c.text);
        EXPECT_EQ(c.text.substr(m.first_begin, m.first_end - m.first_begin), c.first) << show(c.text);
        EXPECT_EQ(m.unit != kNone, c.unit) << show(c.text);
        EXPECT_EQ(m.sign == kNone ? 0 : c.text[m.sign], c.sign) << show(c.text);
        if (m.sign != kNone) {
            EXPECT_EQ(c.text.substr(m.second_begin, m.second_end - m.second_begin), c.second) << show(c.text);
        }
    }
}
