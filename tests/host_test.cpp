// The host layer: matrix construction refuses every window that could be read out of
// bounds; factorials are correctly rounded; errors carry message and argument.
#include <stdexcept>

#include "support.h"
#include "tov/host/utility.h"

using namespace tovtest;

TEST(MatVal, RefusesWindowsThatDoNotFit) {
    auto a = array({1, 2, 3, 4, 5, 6});
    struct Case {
        std::int32_t rows, cols, stride, offset;
    } bad[] = {
        {-1, 1, 1, 0},             // negative rows
        {1, -1, 1, 0},             // negative columns
        {3, 2, 2, 0},              // stride below the row count
        {3, 2, 3, 1},              // last element one past the end
        {2, 2, 4, 1},              // second column runs out
        {1, 1, 1, -1},             // negative offset
        {1, 1, 1, 6},              // offset at the end
        {65536, 65536, 65536, 0},  // element count beyond 32 bits
        {3, 3, 3, 0},              // array shorter than the shape
    };
    for (const Case& c : bad)
        EXPECT_THROW(Kra::MatVal(a, nullptr, c.rows, c.cols, c.stride, c.offset), std::invalid_argument)
            << c.rows << "x" << c.cols << " stride " << c.stride << " offset " << c.offset;
    EXPECT_THROW(Kra::MatVal(nullptr, nullptr, 1, 1), std::invalid_argument);
    // Fitting windows are accepted, including an empty one and the very last element.
    EXPECT_NO_THROW(Kra::MatVal(a, nullptr, 2, 2, 4, 0));
    EXPECT_NO_THROW(Kra::MatVal(a, nullptr, 1, 1, 1, 5));
    EXPECT_NO_THROW(Kra::MatVal(a, nullptr, 0, 3, 0, 0));
}

TEST(MatVal, WindowIndexing) {
    // 2x2 window at row 1, column 1 of a 4x3 column-major array.
    std::vector<double> v(12);
    for (int k = 0; k < 12; ++k) v[k] = k;
    object w = window(v, {}, 2, 2, 4, 5);
    Dense d = dense_of(w);
    EXPECT_EQ(d.re, (std::vector<double>{5, 6, 9, 10}));
    EXPECT_FALSE(d.im.has_value());
}

TEST(Factorial, CorrectlyRoundedExactFactorials) {
    EXPECT_EQ(Tov::Factorial(0), 1.0);
    EXPECT_EQ(Tov::Factorial(1), 1.0);
    EXPECT_EQ(Tov::Factorial(10), 3628800.0);
    EXPECT_EQ(Tov::Factorial(18), 6402373705728000.0);
    EXPECT_EQ(Tov::Factorial(22), 1.1240007277776077e21);
    // 25! = 15511210043330985984000000, whose nearest double is this one.
    EXPECT_EQ(Tov::Factorial(25), 15511210043330985984000000.0);
    EXPECT_SAME(Tov::Factorial(170), 7.257415615307999e306);
    EXPECT_SAME(Tov::Factorial(100), 9.332621544394415e157);
    EXPECT_THROW(Tov::Factorial(171), std::out_of_range);
    EXPECT_THROW(Tov::Factorial(-1), std::out_of_range);
}

TEST(Errors, ThrowAndRaiseCarryMessageAndArgument) {
    EXPECT_TRUE(raises([] { Tov::Throw("overflow", NoArg); }, "overflow", NoArg));
    EXPECT_TRUE(raises([] { Oru::Run::AppException::Raise("must be string", 1); }, "must be string", 1));
    try {
        Tov::Throw("domain error", 1);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "domain error");
    }
}

TEST(Options, StrictComparisonsIsReadAfresh) {
    Kra::RuntimeOptions::strict_comparisons = true;
    EXPECT_TRUE(Kra::RuntimeOptions::strict());
    Kra::RuntimeOptions::strict_comparisons = false;
    EXPECT_FALSE(Kra::RuntimeOptions::strict());
}
