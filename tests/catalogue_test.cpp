// Walks the whole catalogue of built-ins: every entry exists under its exact name with
// its arity, and each one dispatches a scalar, a column vector and a wrong kind the
// way its kind of entry must. A missing or mis-dispatched entry cannot go unnoticed.
#include <set>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "support.h"
#include "tov/catalogue.h"

using namespace tovtest;
using Kind = Tov::CatalogueEntry::Kind;

namespace {

// The entries lifted over vectors, by arity, read from the catalogue itself: every
// numeric one, and sleep, which sits with the utilities but is lifted like them.
std::vector<const char*> lifted(Kind kind) {
    std::vector<const char*> names;
    for (const Tov::CatalogueEntry& e : Tov::catalogue())
        if (e.kind == kind && (e.numeric() || std::string(e.name) == "sleep")) names.push_back(e.name);
    return names;
}
const std::vector<const char*> kUnaryNumeric = lifted(Kind::Unary);
const std::vector<const char*> kBinaryNumeric = lifted(Kind::Binary);
const char* const kMappedAnyShape[] = {"re", "im", "conjugate", "neg", "add", "sub"};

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

TEST(Catalogue, NamesAreUniqueCaseSensitiveAndEveryRowIsComplete) {
    std::set<std::string> seen;
    for (const Tov::CatalogueEntry& e : Tov::catalogue()) {
        EXPECT_TRUE(seen.insert(e.name).second) << "twice: " << e.name;
        EXPECT_EQ(Tov::find_builtin(e.name), &e) << e.name;
        EXPECT_EQ(std::string(e.synopsis).rfind(std::string(e.name) + "(", 0), 0u) << e.synopsis;
        EXPECT_STRNE(e.family, "") << e.name;
        // Each kind of row carries the one function pointer of its kind.
        const int pointers = (e.unary != nullptr) + (e.binary != nullptr) + (e.is_nan != nullptr) +
                             (e.parse != nullptr) + (e.export1 != nullptr) + (e.export2 != nullptr) +
                             (e.text != nullptr);
        EXPECT_EQ(pointers, 1) << e.name;
        switch (e.kind) {
            case Kind::Unary: EXPECT_NE(e.unary, nullptr) << e.name; break;
            case Kind::Binary: EXPECT_NE(e.binary, nullptr) << e.name; break;
            case Kind::IsNan: EXPECT_NE(e.is_nan, nullptr) << e.name; break;
            case Kind::ParseNumber: EXPECT_NE(e.parse, nullptr) << e.name; break;
            case Kind::Export1: EXPECT_NE(e.export1, nullptr) << e.name; break;
            case Kind::Export2: EXPECT_NE(e.export2, nullptr) << e.name; break;
            case Kind::ExportText: EXPECT_NE(e.text, nullptr) << e.name; break;
        }
    }
    // The direct exports, and the built-ins whose names differ only in case, are distinct.
    for (const char* n : {"zuabs", "zulog", "zumult", "zudiv", "zupwr", "zuto_unicode"})
        EXPECT_NE(Tov::find_builtin(n), nullptr) << n;
    EXPECT_EQ(Tov::find_builtin("Sin"), nullptr);
    EXPECT_EQ(Tov::find_builtin("CEIL"), nullptr);
    EXPECT_NE(Tov::find_builtin("Ceil"), Tov::find_builtin("ceil"));
    // Both lifted lists are read from the catalogue: they cannot be empty.
    EXPECT_FALSE(kUnaryNumeric.empty());
    EXPECT_FALSE(kBinaryNumeric.empty());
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
        EXPECT_RAISES(e->binary(col({1, 2}), col({1, 2, 3})), "array size mismatch", NoArg) << n;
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
