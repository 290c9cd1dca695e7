// The elementary functions never touch the heap, on the fast path or the accurate one.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "counting_new.h"
#include "log_common.h"
#include "tov/elementary.h"

namespace {

namespace el = tov::elementary;

std::vector<double> inputs(const char* name) {
    // Specials, ordinary values, subnormals, and the hardest-to-round inputs, which no
    // fast path can decide: they reach the accurate path.
    std::vector<double> xs = {0.0,
                              -0.0,
                              1.0,
                              -1.0,
                              0.5,
                              2.0,
                              10.0,
                              1e-300,
                              4.9e-324,
                              1e300,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    std::ifstream in(std::string(TOV_SOURCE_DIR) + "/tests/data/hardcases_" + name + ".txt");
    std::string line;
    while (std::getline(in, line)) xs.push_back(std::strtod(line.c_str(), nullptr));
    return xs;
}

TEST(ElementaryAllocation, LogScalarAndArrayCallsAllocateNothing) {
    const std::vector<double> xs = inputs("log");
    ASSERT_GT(xs.size(), 100u) << "the project's log hard cases are missing";
    std::vector<double> y(xs.size());
    double sink = 0;
    const long before = tovtest::allocations.load();
    for (double x : xs) sink += el::log(x);
    for (double x : xs)
        if (x > 0 && std::isfinite(x)) sink += el::detail::log_accurate(x);
    el::log_n(xs.data(), y.data(), xs.size());
    EXPECT_EQ(tovtest::allocations.load() - before, 0);
    EXPECT_TRUE(std::isnan(sink) || sink != 0.5);  // keeps the calls
}

}  // namespace
