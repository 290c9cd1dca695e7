// Walks the whole catalogue of built-ins: every entry exists under its exact name with
// its arity, and each one dispatches a scalar, a column vector and a wrong kind the
// way its kind of entry must. A missing or mis-dispatched entry cannot go unnoticed.
#include <set>
#include <string>

#include "engine/errors.h"
#include "support.h"
#include "tov/catalogue.h"

using namespace tovtest;
using Kind = Tov::CatalogueEntry::Kind;

namespace {

// Numeric built-ins lifted over vectors, by arity.
const char* const kUnaryNumeric[] = {
    "abs",  "acos",  "acosh", "acot",      "acoth", "acsc",  "acsch",      "arg",  "asec", "asech",
    "asin", "asinh", "atan",  "atanh",     "ceil",  "ceilFuzzy", "cnorm",  "conjugate", "cos", "cosh",
    "cot",  "coth",  "csc",   "csch",      "csign", "erf",   "erfc",       "exp",  "fact", "floor",
    "floorFuzzy", "heaviside", "im", "log0", "log", "neg",  "re",          "sec",  "sech", "sign",
    "signum", "sin", "sinc",  "sinh",      "sqrt",  "tan",   "tanh",       "trunc", "truncFuzzy", "sleep"};
const char* const kBinaryNumeric[] = {"add",   "angle", "atan2", "Ceil",    "CeilFuzzy", "delta",
                                      "Floor", "FloorFuzzy", "logb", "mod", "nthroot",   "round",
                                      "Round", "sub",   "Trunc", "TruncFuzzy"};
// The entries that do their own work.
struct Own {
    const char* name;
    Kind kind;
} const kOwn[] = {{"gthan", Kind::Binary},   {"lthan", Kind::Binary},        {"str2num", Kind::Unary},
                  {"str2vec", Kind::Unary},  {"vec2str", Kind::Unary},       {"as_range", Kind::Unary},
                  {"isnan", Kind::IsNan},    {"parse_number", Kind::ParseNumber}};
const char* const kMappedAnyShape[] = {"re", "im", "conjugate", "neg", "add", "sub"};

bool library_message(const std::string& m) {
    for (const char* k : Tov::Msg::All)
        if (m == k) return true;
    return false;
}

// Runs f; passes when it returns or raises one of the library's own messages other
// than the wrong-kind and shape ones (which would mean the call was mis-dispatched).
template <class F>
::testing::AssertionResult computes(F&& f, const char* name) {
    try {
        f();
    } catch (const Oru::Run::AppException& e) {
        if (!library_message(e.Message))
            return ::testing::AssertionFailure() << name << ": foreign message " << e.Message;
        if (e.Message == "must be a scalar or a vector" || e.Message == "must be a scalar or a matrix" ||
            e.Message == "must be vector")
            return ::testing::AssertionFailure() << name << ": mis-dispatched, raised " << e.Message;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Catalogue, HoldsExactlyTheSeventyFourEntriesAndTheExports) {
    std::set<std::string> expected;
    for (const char* n : kUnaryNumeric) {
        const Tov::CatalogueEntry* e = Tov::find_builtin(n);
        ASSERT_NE(e, nullptr) << n;
        EXPECT_EQ(e->kind, Kind::Unary) << n;
        EXPECT_NE(e->unary, nullptr) << n;
        EXPECT_STRNE(e->synopsis, "") << n;
        expected.insert(n);
    }
    for (const char* n : kBinaryNumeric) {
        const Tov::CatalogueEntry* e = Tov::find_builtin(n);
        ASSERT_NE(e, nullptr) << n;
        EXPECT_EQ(e->kind, Kind::Binary) << n;
        EXPECT_NE(e->binary, nullptr) << n;
        expected.insert(n);
    }
    for (const Own& o : kOwn) {
        const Tov::CatalogueEntry* e = Tov::find_builtin(o.name);
        ASSERT_NE(e, nullptr) << o.name;
        EXPECT_EQ(e->kind, o.kind) << o.name;
        expected.insert(o.name);
    }
    EXPECT_EQ(expected.size(), 74u);
    const char* exports[] = {"zuabs", "zulog", "zumult", "zudiv", "zupwr", "zuto_unicode"};
    for (const char* n : exports) ASSERT_NE(Tov::find_builtin(n), nullptr) << n;
    // Nothing else, and no name twice; names are case-sensitive.
    std::set<std::string> seen;
    for (const Tov::CatalogueEntry& e : Tov::catalogue()) {
        EXPECT_TRUE(seen.insert(e.name).second) << "twice: " << e.name;
        EXPECT_TRUE(expected.count(e.name) || std::string(e.name).rfind("zu", 0) == 0) << "unexpected: " << e.name;
    }
    EXPECT_EQ(seen.size(), 80u);
    EXPECT_EQ(Tov::find_builtin("Sin"), nullptr);
    EXPECT_EQ(Tov::find_builtin("CEIL"), nullptr);
    EXPECT_NE(Tov::find_builtin("Ceil"), Tov::find_builtin("ceil"));
}

TEST(Catalogue, UnaryNumericEntriesDispatchByKind) {
    for (const char* n : kUnaryNumeric) {
        const auto* e = Tov::find_builtin(n);
        ASSERT_NE(e, nullptr) << n;
        const bool slow = std::string(n) == "sleep";
        const double v = slow ? 0.0 : 0.5;
        // A scalar gives a scalar (or a kernel's own error).
        EXPECT_TRUE(computes([&] { EXPECT_NE(e->unary(num(v)).as_num(), nullptr) << n; }, n));
        // A column vector gives a matrix of its shape.
        EXPECT_TRUE(computes(
            [&] {
                object r = e->unary(col({v, v}));
                ASSERT_NE(r.as_mat(), nullptr) << n;
                EXPECT_EQ(r.as_mat()->Rows(), 2) << n;
                EXPECT_EQ(r.as_mat()->Cols(), 1) << n;
            },
            n));
        EXPECT_TRUE(computes([&] { EXPECT_NE(e->unary(ccol({v}, {v})).as_mat(), nullptr) << n; }, n));
        // Wrong kinds.
        EXPECT_RAISES(e->unary(object::string(u"0.5")), "must be a scalar or a vector", 1) << n;
        EXPECT_RAISES(e->unary(object()), "must be a scalar or a vector", 1) << n;
        EXPECT_RAISES(e->unary(object::range(0, 1)), "must be a scalar or a vector", 1) << n;
        EXPECT_RAISES(e->unary(nested(2, 1)), "may not be nested", 1) << n;
        bool mapped = false;
        for (const char* m : kMappedAnyShape) mapped |= std::string(m) == n;
        if (mapped) {
            EXPECT_EQ(e->unary(mat(2, 2, {v, v, v, v})).as_mat()->Cols(), 2) << n;
        } else {
            EXPECT_RAISES(e->unary(mat(2, 2, {v, v, v, v})), "must be vector", 1) << n;
        }
    }
}

TEST(Catalogue, BinaryNumericEntriesDispatchByKind) {
    for (const char* n : kBinaryNumeric) {
        const auto* e = Tov::find_builtin(n);
        ASSERT_NE(e, nullptr) << n;
        // nthroot and logb need a sensible second argument to compute at all.
        const double b = std::string(n) == "logb" ? 2.0 : (std::string(n) == "nthroot" ? 3.0 : 1.0);
        EXPECT_TRUE(computes([&] { EXPECT_NE(e->binary(num(0.5), num(b)).as_num(), nullptr) << n; }, n));
        EXPECT_TRUE(computes([&] { EXPECT_NE(e->binary(col({0.5, 2}), num(b)).as_mat(), nullptr) << n; }, n));
        EXPECT_TRUE(computes([&] { EXPECT_NE(e->binary(num(0.5), col({b, b})).as_mat(), nullptr) << n; }, n));
        EXPECT_TRUE(computes([&] { EXPECT_NE(e->binary(col({0.5, 2}), col({b, b})).as_mat(), nullptr) << n; }, n));
        object s = object::string(u"1");
        EXPECT_RAISES(e->binary(s, num(1)), "must be a scalar or a matrix", 1) << n;
        EXPECT_RAISES(e->binary(s, s), "must be a scalar or a matrix", 1) << n;
        EXPECT_RAISES(e->binary(num(1), s), "must be a scalar or a matrix", 2) << n;
        EXPECT_RAISES(e->binary(col({1}), object()), "must be a scalar or a matrix", 2) << n;
        EXPECT_RAISES(e->binary(col({1, 2}), col({1, 2, 3})), "array size mismatch", kNoArg) << n;
        EXPECT_RAISES(e->binary(nested(2, 1), col({1, 2})), "may not be nested", 1) << n;
        EXPECT_RAISES(e->binary(col({1, 2}), nested(2, 1)), "may not be nested", 2) << n;
        const bool mapped = std::string(n) == "add" || std::string(n) == "sub";
        if (!mapped) {
            EXPECT_RAISES(e->binary(num(1), mat(2, 2, {1, 2, 3, 4})), "must be vector", 2) << n;
            EXPECT_RAISES(e->binary(mat(1, 2, {1, 2}), num(1)), "must be vector", 1) << n;
        }
    }
}

TEST(Catalogue, OwnWorkEntries) {
    using Tov::Core;
    EXPECT_NE(Core::str2num(object::string(u"1")).as_num(), nullptr);
    EXPECT_RAISES(Core::str2num(num(1)), "must be string", 1);
    EXPECT_NE(Core::str2vec(object::string(u"ab")).as_mat(), nullptr);
    EXPECT_RAISES(Core::str2vec(num(1)), "must be string", 1);
    EXPECT_NE(Core::vec2str(col({65})).as_string(), nullptr);
    EXPECT_RAISES(Core::vec2str(num(65)), "must be real vector", 1);
    EXPECT_NE(Core::gthan(num(2), num(1)).as_bool(), nullptr);
    EXPECT_RAISES(Core::lthan(num(1), col({1})), "must be real", 2);
    EXPECT_TRUE(Core::as_range(num(1)).is_null());
    EXPECT_NE(Core::isnan(kNaN), 0);
    EXPECT_EQ(Core::isnan(1.0), 0);
    EXPECT_EQ(Core::parse_number(u"101b"), 5.0);
}
