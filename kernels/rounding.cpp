// Rounding to nearest, halves away from zero.
//
// round: x + 1/2 floored, tested on x below 1/2 and past MAXSIG, where x + 1/2 would round
//   up; to b decimal places by 10^b, with r left as it is once r 10^b passes MAXSIG. b
//   must be an integer by isBigInteger ("must be integer", argument 2); below -307 the
//   result is 0 and above 307 a itself. docs/accuracy.md#round.
// Round: to a multiple of |b|, through the reciprocal for steps below 1 so that decimal
//   steps stay exact; b must be real and nonzero (argument 2). docs/accuracy.md#round-1.
#include "kernels/rounding.h"

#include <cmath>

#include "engine/constants.h"
#include "engine/errors.h"
#include "kernels/snapping.h"

namespace Tov {

namespace {

constexpr double kMinPlaces = -307.0;
constexpr double kMaxPlaces = 307.0;

}  // namespace

double zuround(double x) {
    double s = 1.0;  // NaN keeps +1
    if (x < 0.0) {
        s = -1.0;
        x = -x;
    }
    double m;
    if (x < 0.5) {
        // Tested on x itself: for the largest double below 0.5, x + 0.5 rounds up to 1.
        m = 0.0;
    } else {
        const double t = x + 0.5;
        // NOLINTNEXTLINE(bugprone-branch-clone): the first and last cases take floor(t) for different reasons
        if (!(t > MAXSIG)) {
            m = std::floor(t);  // NaN stays NaN
        } else if (std::floor(x) == x) {
            // Past MAXSIG the doubles are integers (+inf included), save one: x + 0.5
            // could round up to the next even integer there, so x is returned as it is.
            m = x;
        } else {
            // 2^52 - 0.5, the one non-integer past MAXSIG; t = 2^52 exactly.
            m = std::floor(t);
        }
    }
    return s * m;
}

double zuround(double r, int place) {
    double s = 1.0;
    if (r < 0.0) {
        s = -1.0;
        r = -r;
    }
    if (place == 0) return zuround(r) * s;
    if (place > 0) {
        if (r > MAXSIG) return s * r;
        const double p = std::pow(10.0, static_cast<double>(place));
        // Once p * r passes MAXSIG (or overflows) r has no digits left at this scale;
        // dividing the rounded product by p would only bring noise back.
        const double pr = p * r;
        if (pr > MAXSIG) return s * r;
        return (zuround(pr) / p) * s;
    }
    const double q = std::pow(10.0, static_cast<double>(-place));
    return (zuround(r / q) * q) * s;
}

double zuround(double a, double b) {
    if (isBigInteger(b) == 0) Throw(Msg::MustBeInteger, 2);
    if (b < kMinPlaces) return 0.0;
    if (b > kMaxPlaces) return a;
    // b now lies in [-307, 307] within the integer tolerance; its rounding is exact
    // and fits an int.
    return zuround(a, static_cast<int>(zuround(b)));
}

void zuround(Kra::num_val& res, const Kra::num_val& a, const Kra::num_val& b) {
    if (b.ip != 0.0) Throw(Msg::MustBeReal, 2);
    const double re = zuround(a.rp, b.rp);
    const double im = zuround(a.ip, b.rp);
    res.rp = re;
    res.ip = im;
}

double zuRound(double r, double sig) {
    const double m = std::fabs(sig);
    double s = 1.0;
    if (r < 0.0) {
        s = -1.0;
        r = -r;
    }
    double v;
    if (m < 1.0) {
        // The reciprocal keeps steps such as 0.1 and 0.5 exact where it is an integer.
        const double k = 1.0 / m;
        v = zuround(r * k) / k;
    } else {
        v = zuround(r / m) * m;
    }
    return s * v;
}

void zuRound(Kra::num_val& r, const Kra::num_val& a, const Kra::num_val& b) {
    if (b.ip != 0.0) Throw(Msg::MustBeReal, 2);
    if (b.rp == 0.0) Throw(Msg::Nonzero, 2);
    const double re = zuRound(a.rp, b.rp);
    const double im = zuRound(a.ip, b.rp);
    r.rp = re;
    r.ip = im;
}

}  // namespace Tov
