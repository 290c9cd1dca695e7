// The interleaved real-vector path of erf, erfc and cnorm gives the scalar kernel's
// doubles bit for bit, on random arguments from every region and on the edge values,
// for every length and for strided sources.
#include <cmath>
#include <random>
#include <vector>

#include "kernels/erf.h"
#include "support.h"

using namespace tovtest;
using Tov::Core;

namespace {

struct Fn {
    const char* name;
    double (*scalar)(double);
    void (*block)(const double*, double*, std::size_t);
    object (*entry)(const object&);
};
const Fn kFns[] = {
    {"erf", Tov::zuerf, Tov::erf_block, &Core::erf},
    {"erfc", Tov::zuerfc, Tov::erfc_block, &Core::erfc},
    {"cnorm", Tov::cnorm_real, Tov::cnorm_block, &Core::cnorm},
};

// Arguments from the polynomials (|x| <= 1.5), the continued fraction, the far tails (for
// cnorm the polynomials and the fraction lie sqrt 2 further out), tiny and subnormal values,
// the switch at 1.5 and its neighbours, and NaN, infinities and huge values, shuffled.
std::vector<double> mixed_arguments(std::size_t n, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> series(-1.5, 1.5), fraction(1.5, 6.0), tail(6.0, 40.0), unit(0.0, 1.0);
    const double edges[] = {0.0,
                            -0.0,
                            1.5,
                            -1.5,
                            std::nextafter(1.5, 0.0),
                            std::nextafter(1.5, 2.0),
                            -std::nextafter(1.5, 2.0),
                            2.1213203435596424,  // 1.5 sqrt 2: where cnorm switches
                            -2.1213203435596424,
                            0.5,  // erf's polynomial to erfc's, and their pieces
                            -0.5,
                            std::nextafter(0.5, 0.0),
                            std::nextafter(0.5, 1.0),
                            0.625,
                            1.0,
                            std::nextafter(1.0, 2.0),
                            1.4375,
                            0.7071067811865476,  // 0.5 sqrt 2, for cnorm
                            -0.7071067811865476,
                            -std::nextafter(0.7071067811865476, 1.0),
                            5e-324,
                            -5e-324,
                            1e-300,
                            kNaN,
                            -kNaN,
                            kInf,
                            -kInf,
                            1e300,
                            -1e300,
                            27.0,
                            -38.0};
    std::vector<double> v;
    v.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double sign = unit(gen) < 0.5 ? -1.0 : 1.0;
        switch (gen() % 8) {
            case 0:
            case 1:
            case 2: v.push_back(series(gen)); break;
            case 3:
            case 4: v.push_back(sign * fraction(gen)); break;
            case 5: v.push_back(sign * tail(gen)); break;
            case 6: v.push_back(sign * std::ldexp(unit(gen), -static_cast<int>(gen() % 1070))); break;
            default: v.push_back(edges[gen() % std::size(edges)]); break;
        }
    }
    return v;
}

}  // namespace

TEST(InterleavedErrorFunctions, BlockMatchesScalarKernel) {
    const std::vector<double> xs = mixed_arguments(5000, 1);
    std::vector<double> out(xs.size());
    for (const Fn& f : kFns) {
        f.block(xs.data(), out.data(), xs.size());
        for (std::size_t k = 0; k < xs.size(); ++k)
            ASSERT_TRUE(same(out[k], f.scalar(xs[k])))
                << f.name << "(" << xs[k] << "): block " << out[k] << ", scalar " << f.scalar(xs[k]);
    }
}

TEST(InterleavedErrorFunctions, EveryLengthAndSingleRegionRuns) {
    // Short runs leave groups part full; runs of one region fill whole groups of one
    // kind; a run longer than one chunk crosses chunk borders.
    std::mt19937_64 gen(2);
    std::uniform_real_distribution<double> series(-1.5, 1.5), fraction(1.5, 9.0);
    std::vector<std::vector<double>> runs;
    for (std::size_t n : {0u, 1u, 2u, 7u, 8u, 9u, 15u, 17u, 255u, 256u, 257u, 600u}) {
        std::vector<double> a(n), b(n);
        for (std::size_t k = 0; k < n; ++k) a[k] = series(gen), b[k] = -fraction(gen);
        runs.push_back(a);
        runs.push_back(b);
        runs.push_back(mixed_arguments(n, static_cast<unsigned>(n) + 3));
    }
    for (const Fn& f : kFns) {
        for (const std::vector<double>& xs : runs) {
            std::vector<double> out(xs.size() + 1, 12345.0);
            f.block(xs.data(), out.data(), xs.size());
            for (std::size_t k = 0; k < xs.size(); ++k)
                ASSERT_TRUE(same(out[k], f.scalar(xs[k]))) << f.name << "(" << xs[k] << "), length " << xs.size();
            EXPECT_SAME(out[xs.size()], 12345.0) << "written past the end";
        }
    }
}

TEST(InterleavedErrorFunctions, EntriesOnVectorsAndWindowsMatchScalarKernel) {
    const std::vector<double> xs = mixed_arguments(1203, 9);
    for (const Fn& f : kFns) {
        Dense d = dense_of(f.entry(col(xs)));
        EXPECT_FALSE(d.im.has_value());
        ASSERT_EQ(d.re.size(), xs.size());
        for (std::size_t k = 0; k < xs.size(); ++k) ASSERT_TRUE(same(d.re[k], f.scalar(xs[k]))) << f.name << k;
    }
    // A window into a larger matrix: the column starts at its offset.
    const std::vector<double> storage = mixed_arguments(std::size_t{3} * 400, 11);
    for (const Fn& f : kFns) {
        Dense d = dense_of(f.entry(window(storage, {}, 397, 1, 400, 402)));
        ASSERT_EQ(d.re.size(), 397u);
        for (std::size_t k = 0; k < 397; ++k) ASSERT_TRUE(same(d.re[k], f.scalar(storage[402 + k]))) << f.name << k;
    }
}
