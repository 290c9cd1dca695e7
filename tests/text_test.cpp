// String and vector conversion: str2vec, vec2str and the code-page re-reading of
// zuto_unicode.
#include <iconv.h>

#include <string>
#include <vector>

#include "support.h"

using namespace tovtest;
using Tov::Core;

namespace {

object str(std::u16string s) { return object::string(std::move(s)); }

std::u16string text_of(const object& o) {
    const std::u16string* s = o.as_string();
    EXPECT_NE(s, nullptr) << "result is not a string";
    return s ? *s : std::u16string();
}

}  // namespace

TEST(Str2vec, CodeUnits) {
    struct Case {
        std::u16string text;
        std::vector<double> codes;
    } cases[] = {
        {u"AB", {65, 66}},
        {u"\u00e9", {233}},
        {u"\u20ac", {8364}},
        {u"\U0001F600", {0xD83D, 0xDE00}},  // a surrogate pair gives two elements
        {std::u16string(u"\0\uffff", 2), {0, 65535}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        const Dense d = dense_of(Core::str2vec(str(c.text)));
        EXPECT_EQ(d.rows, static_cast<std::int32_t>(c.codes.size()));
        EXPECT_EQ(d.cols, 1);
        EXPECT_FALSE(d.im.has_value());
        EXPECT_EQ(d.re, c.codes);
    }
}

TEST(Str2vec, NotAString) {
    const object others[] = {num(65), col({65}), object(), object::range(1, 2), object::boolean(false)};
    for (const object& x : others) EXPECT_RAISES(Core::str2vec(x), "must be string", 1);
}

TEST(Vec2str, AcceptedCodes) {
    struct Case {
        std::vector<double> codes;
        std::u16string text;
    } cases[] = {
        {{72, 105}, u"Hi"},
        {{9, 10, 13}, u"\t\n\r"},
        {{65.7}, u"A"},  // truncated toward zero
        {{32, 126, 127, 128}, u" ~\u007f\u0080"},
        {{255}, u"\u00ff"},
        {{}, u""},
    };
    for (const Case& c : cases) EXPECT_EQ(text_of(Core::vec2str(col(c.codes))), c.text);
}

TEST(Vec2str, ReadsAWindowColumn) {
    // Second column of a 3x2 array, rows 1 and 2: storage 10 11 12 | 20 21 22.
    const object w = window({10, 11, 12, 72, 73, 105}, {}, 2, 1, 3, 4);
    EXPECT_EQ(text_of(Core::vec2str(w)), u"Ii");
}

TEST(Vec2str, BadCharacters) {
    const std::vector<double> bad[] = {{31},     {256},  {9.5},   {kNaN},        {-1},       {0},
                                       {8},      {11},   {12},    {14},          {31.999},   {255.0000001},
                                       {255.99}, {kInf}, {-kInf}, {65, 66, 300}, {300, kNaN}};
    for (const auto& v : bad) EXPECT_RAISES(Core::vec2str(col(v)), "bad string character", 1) << v[0];
}

TEST(Vec2str, NotARealColumn) {
    const object others[] = {
        num(65),                      // a scalar
        str(u"A"),                    // a string
        ccol({65, 66}, {0, 0}),       // a complex column, even with zero imaginary parts
        mat(1, 2, {65, 66}),          // a row
        mat(2, 2, {65, 66, 67, 68}),  // two columns
        mat(0, 0, {}),                // no columns
        nested(2, 1),                 // nested values
        object(),
        object::range(65, 66),
    };
    for (const object& x : others) EXPECT_RAISES(Core::vec2str(x), "must be real vector", 1);
}

TEST(Vec2str, RoundTripOfEveryAcceptedCharacter) {
    std::u16string all = u"\t\n\r";
    for (char16_t c = 32; c <= 255; ++c) all += c;
    EXPECT_EQ(text_of(Core::vec2str(Core::str2vec(str(all)))), all);
    // Any other character comes back refused.
    EXPECT_RAISES(Core::vec2str(Core::str2vec(str(u"a\u0100"))), "bad string character", 1);
    EXPECT_RAISES(Core::vec2str(Core::str2vec(str(u"\u20ac"))), "bad string character", 1);
}

TEST(ToUnicode, Windows1252) {
    using Tov::CoreExports;
    EXPECT_EQ(CoreExports::zuto_unicode(u""), u"");
    EXPECT_EQ(CoreExports::zuto_unicode(u"\u0080"), u"\u20ac");
    EXPECT_EQ(CoreExports::zuto_unicode(u"abc \u007f"), u"abc \u007f");
    EXPECT_EQ(CoreExports::zuto_unicode(u"\u0093x\u0094"), u"\u201cx\u201d");
    EXPECT_EQ(CoreExports::zuto_unicode(u"\u00a0\u00e9\u00ff"), u"\u00a0\u00e9\u00ff");
    // The five bytes the code page leaves unassigned decode to the controls of that value.
    EXPECT_EQ(CoreExports::zuto_unicode(u"\u0081\u008d\u008f\u0090\u009d"), u"\u0081\u008d\u008f\u0090\u009d");
    // A character above 255 keeps only its low byte.
    EXPECT_EQ(CoreExports::zuto_unicode(u"\u0141\u2080\u0100"), std::u16string(u"A\u20ac\0", 3));
}

// Every assigned byte against the system's own converter, when it has the code page.
TEST(ToUnicode, AgreesWithTheSystemConverter) {
    iconv_t cd = iconv_open("UTF-16LE", "CP1252");
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open reports failure as (iconv_t)-1
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1252 converter on this system";
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[8] = {};
        char* ip = &in;
        char* op = reinterpret_cast<char*>(out);
        std::size_t il = 1, ol = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
            // Only the five unassigned bytes may be refused by the converter.
            EXPECT_TRUE(b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) << b;
            continue;
        }
        ASSERT_EQ(sizeof out - ol, 2u) << b;
        const char16_t expected = static_cast<char16_t>(out[0] | (out[1] << 8));
        EXPECT_EQ(Tov::CoreExports::zuto_unicode(std::u16string(1, static_cast<char16_t>(b))),
                  std::u16string(1, expected))
            << b;
        ++compared;
    }
    iconv_close(cd);
    EXPECT_GE(compared, 251);
}
