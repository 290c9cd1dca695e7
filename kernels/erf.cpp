#include "kernels/erf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/constants.h"
#include "engine/errors.h"
#include "kernels/arith.h"
#include "kernels/explog.h"
#include "kernels/power.h"
#include "tov/host/utility.h"

namespace Tov {

namespace {

constexpr double RECIP_SQRT_PI = 0.5641895835477563;  // 1/sqrt(pi), continued fractions
constexpr double TWO_RECIP_SQRT_PI = 1.128379167095513;  // 2/sqrt(pi), power series
constexpr double SQRT_PI = 1.772453850905516;  // sqrt(pi), asymptotic series
constexpr double CF_FROM = 1.5;  // real forms: |x| above it uses the continued fraction
constexpr int ERF_DEPTH = 120;  // real erf and the complex continued fraction
constexpr int ERFC_DEPTH = 115;  // real erfc
constexpr double NEGLIGIBLE = 1e-16;  // relative size of a term that no longer counts

// ---- the real forms, in pieces shared by the scalar and the interleaved paths ----

// Tail g of the continued fraction for t > 1.5, evaluated from the given depth up.
inline double cf_tail(double t, int depth) {
    double g = 1.0;
    for (int k = depth; k >= 1; --k) g = static_cast<double>(k) / ((g + t) * 2.0);
    return g;
}

// Sum of the series of e^(t^2) * erf(t) * sqrt(pi)/2 for 0 <= t <= 1.5: terms are added
// until one no longer changes the sum.
inline double series_sum(double t) {
    const double t2 = t * t;
    double s = t;
    double u = t;
    if (t != 0.0) {
        int n = 1;
        double p;
        do {
            p = s;
            u = u * t2 * 2.0 / static_cast<double>(2 * n + 1);
            s = u + s;
            ++n;
        } while (s != p);
    }
    return s;
}

// The value from the continued fraction or the series, with the sign of x. erf(0)
// comes out as -0 (0 is not above 0).
inline double erf_from_cf(double x, double t, double g) {
    const double t2 = t * t;
    const double v = 1.0 - std::exp(-t2) * (1.0 / (g + t)) * RECIP_SQRT_PI;
    return x > 0.0 ? v : -v;
}
inline double erf_from_series(double x, double t, double s) {
    const double t2 = t * t;
    const double v = std::exp(-t2) * s * TWO_RECIP_SQRT_PI;
    return x > 0.0 ? v : -v;
}
inline double erfc_from_cf(double x, double t, double g) {
    const double t2 = t * t;
    const double v = std::exp(-t2) * (1.0 / (g + t)) * RECIP_SQRT_PI;
    return x > 0.0 ? v : 2.0 - v;
}
inline double erfc_from_series(double x, double t, double s) {
    const double t2 = t * t;
    const double v = 1.0 - std::exp(-t2) * s * TWO_RECIP_SQRT_PI;
    return x > 0.0 ? v : 2.0 - v;
}

// ---- the three real element functions, as an argument of erf or erfc and a last step ----

enum class Fn : unsigned char { Erf, Erfc };

struct ErfElement {
    static Fn arg(double x, double& a) {
        a = x;
        return Fn::Erf;
    }
    static double post(double, double v) { return v; }
    static double scalar(double x) { return zuerf(x); }
};
struct ErfcElement {
    static Fn arg(double x, double& a) {
        a = x;
        return Fn::Erfc;
    }
    static double post(double, double v) { return v; }
    static double scalar(double x) { return zuerfc(x); }
};
// For negative x the lower tail is erfc(-x/sqrt 2)/2: erf(x/sqrt 2) + 1 would cancel
// to nothing below x of about -8.3. From -1.5*sqrt 2 to 0 both forms run the same
// series and give the same doubles.
struct CnormElement {
    static Fn arg(double x, double& a) {
        const double t = x * ROOT_HALF;
        if (x < 0.0) {
            a = -t;
            return Fn::Erfc;
        }
        a = t;
        return Fn::Erf;
    }
    static double post(double x, double v) { return x < 0.0 ? v * 0.5 : (v + 1.0) * 0.5; }
    static double scalar(double x) { return cnorm_real(x); }
};

// ---- interleaved evaluation ----

// Independent elements per group. Each element's continued fraction is one chain of
// 115 or 120 dependent divisions; eight chains side by side keep the divider busy.
constexpr int LANES = 8;
constexpr std::size_t CHUNK = 256;
constexpr std::size_t SERIES_BUCKETS = 16;  // t in tenths, 0 to 15
constexpr std::uint16_t NOT_SERIES = 0xFFFF;

// Continued-fraction tails of LANES elements at once, each exactly as cf_tail.
inline void cf_lanes(const double* __restrict t_in, double* __restrict g_out, int depth) {
    double t[LANES], g[LANES];
    for (int l = 0; l < LANES; ++l) {
        t[l] = t_in[l];
        g[l] = 1.0;
    }
    for (int k = depth; k >= 1; --k) {
        const double kd = static_cast<double>(k);
        for (int l = 0; l < LANES; ++l) g[l] = kd / ((g[l] + t[l]) * 2.0);
    }
    for (int l = 0; l < LANES; ++l) g_out[l] = g[l];
}

// Series sums of LANES elements at once, each exactly as series_sum. All lanes run
// until every one has settled: once a term no longer changes a lane's sum, the later
// terms are smaller still (each is the last times 2t^2/(2n + 1) < 1 for t <= 1.5), so
// they cannot change it either and the lane's sum stays the one series_sum returns.
inline void series_lanes(const double* __restrict t_in, double* __restrict s_out) {
    double t2[LANES], s[LANES], u[LANES];
    for (int l = 0; l < LANES; ++l) {
        const double t = t_in[l];
        t2[l] = t * t;
        s[l] = t;
        u[l] = t;
    }
    // The test for a change is a separate pass so that the update pass stays free of
    // branches and can run on several lanes per instruction.
    bool changed = true;
    for (int n = 1; changed; ++n) {
        const double d = static_cast<double>(2 * n + 1);
        double p[LANES];
        for (int l = 0; l < LANES; ++l) {
            p[l] = s[l];
            u[l] = u[l] * t2[l] * 2.0 / d;
            s[l] = u[l] + s[l];
        }
        long diff = 0;
        for (int l = 0; l < LANES; ++l) diff |= static_cast<long>(s[l] != p[l]);
        changed = diff != 0;
    }
    for (int l = 0; l < LANES; ++l) s_out[l] = s[l];
}

// The elements of one chunk waiting for their chains: position in the chunk, the
// argument of erf or erfc, and which of the two.
struct Pending {
    std::uint16_t idx[CHUNK];
    std::size_t count = 0;
    void add(std::size_t i) { idx[count++] = static_cast<std::uint16_t>(i); }
};

// Runs the continued fractions (depth > 0) or the series (depth 0) of the listed
// elements LANES at a time and finishes each element. A short last group is padded
// with arguments whose results are dropped.
template <class Element>
void run_lanes(const double* __restrict in, double* __restrict out, const double* a, const Fn* fn, Pending& p,
               int depth) {
    double t[LANES], r[LANES];
    for (std::size_t g0 = 0; g0 < p.count; g0 += LANES) {
        const std::size_t live = std::min<std::size_t>(LANES, p.count - g0);
        for (std::size_t l = 0; l < LANES; ++l) t[l] = l < live ? std::fabs(a[p.idx[g0 + l]]) : (depth ? 2.0 : 0.0);
        if (depth) cf_lanes(t, r, depth);
        else series_lanes(t, r);
        for (std::size_t l = 0; l < live; ++l) {
            const std::size_t i = p.idx[g0 + l];
            double v;
            if (depth) v = fn[i] == Fn::Erf ? erf_from_cf(a[i], t[l], r[l]) : erfc_from_cf(a[i], t[l], r[l]);
            else v = fn[i] == Fn::Erf ? erf_from_series(a[i], t[l], r[l]) : erfc_from_series(a[i], t[l], r[l]);
            out[i] = Element::post(in[i], v);
        }
    }
}

template <class Element>
void real_block(const double* __restrict in, double* __restrict out, std::size_t n) {
    double a[CHUNK];
    Fn fn[CHUNK];
    for (std::size_t base = 0; base < n; base += CHUNK) {
        const std::size_t m = std::min(CHUNK, n - base);
        Pending cf_erf, cf_erfc, series;
        // The series of one group runs as long as its longest, which grows with t:
        // the series elements are put in order of t in tenths (a counting sort), so
        // that a group holds elements of about the same length.
        std::uint16_t bucket[CHUNK];
        std::size_t per_bucket[SERIES_BUCKETS + 1] = {};
        for (std::size_t i = 0; i < m; ++i) {
            const double x = in[base + i];
            fn[i] = Element::arg(x, a[i]);
            const double ta = std::fabs(a[i]);
            if (ta > CF_FROM) {
                bucket[i] = NOT_SERIES;
                if (fn[i] == Fn::Erf) cf_erf.add(i);
                else cf_erfc.add(i);
            } else if (ta <= CF_FROM) {
                // 0 <= ta <= 1.5 here, so the conversion is in range.
                const auto b = static_cast<std::uint16_t>(ta * 10.0);
                bucket[i] = b;
                ++per_bucket[b + 1];
            } else {
                bucket[i] = NOT_SERIES;
                out[base + i] = Element::scalar(x);  // NaN
            }
        }
        for (std::size_t b = 1; b <= SERIES_BUCKETS; ++b) per_bucket[b] += per_bucket[b - 1];
        series.count = per_bucket[SERIES_BUCKETS];
        for (std::size_t i = 0; i < m; ++i)
            if (bucket[i] != NOT_SERIES) series.idx[per_bucket[bucket[i]]++] = static_cast<std::uint16_t>(i);
        run_lanes<Element>(in + base, out + base, a, fn, cf_erf, ERF_DEPTH);
        run_lanes<Element>(in + base, out + base, a, fn, cf_erfc, ERFC_DEPTH);
        run_lanes<Element>(in + base, out + base, a, fn, series, 0);
    }
}

inline void negate(Kra::num_val& v) {
    v.rp = -v.rp;
    v.ip = -v.ip;
}

// Both series stop at the first term below 1e-16 of the running sum in both parts.
inline bool negligible(const Kra::num_val& t, const Kra::num_val& s) {
    return std::fabs(t.rp) <= std::fabs(s.rp) * NEGLIGIBLE && std::fabs(t.ip) <= std::fabs(s.ip) * NEGLIGIBLE;
}

}  // namespace

// ---- real kernels ----

double zuerf(double x) {
    if (std::isnan(x)) return x;
    const double t = std::fabs(x);
    if (t > CF_FROM) return erf_from_cf(x, t, cf_tail(t, ERF_DEPTH));
    return erf_from_series(x, t, series_sum(t));
}

double zuerfc(double x) {
    if (std::isnan(x)) return x;
    const double t = std::fabs(x);
    if (t > CF_FROM) return erfc_from_cf(x, t, cf_tail(t, ERFC_DEPTH));
    return erfc_from_series(x, t, series_sum(t));
}

double cnorm_real(double x) {
    double a;
    const Fn f = CnormElement::arg(x, a);
    return CnormElement::post(x, f == Fn::Erfc ? zuerfc(a) : zuerf(a));
}

double fact_real(double x) {
    if (x < 0.0) Throw(Msg::Domain, 1);
    if (nonint(x) == 1) Throw(Msg::Domain, 1);  // NaN is "not an integer"
    if (x > 170.0) Throw(Msg::Overflow, NoArg);
    // Here 0 <= x <= 170 within the integer tolerance, so the conversion is exact.
    return Factorial(static_cast<int>(std::floor(x + 1.5e-10)));
}

void erf_block(const double* in, double* out, std::size_t n) { real_block<ErfElement>(in, out, n); }
void erfc_block(const double* in, double* out, std::size_t n) { real_block<ErfcElement>(in, out, n); }
void cnorm_block(const double* in, double* out, std::size_t n) { real_block<CnormElement>(in, out, n); }

// ---- complex kernels ----

void zuerfc(Kra::num_val& res, double* unit, const Kra::num_val& y) {
    *unit = 0.0;
    if (y.ip == 0.0) {
        res.rp = zuerfc(y.rp);
        res.ip = 0.0;
        return;
    }
    // erfc(-z) = 2 - erfc(z) brings the argument to the right half-plane (a NaN real
    // part stays as it is).
    const bool reflected = y.rp < 0.0;
    const Kra::num_val z = reflected ? Kra::num_val(-y.rp, -y.ip) : y;
    Kra::num_val w;
    zumult(w, z, z);
    const double r2 = z.rp * z.rp + z.ip * z.ip;
    const Kra::num_val minus_w(-w.rp, -w.ip);

    // The continued fraction converges slowly for a small real part unless |z| is
    // large; the band 0.1 < Re z <= 1.1 below the line 5 Re z + |Im z| = 7.5 goes to
    // the power series, whose terms there exceed the sum by at most about e^(2 Re(z)^2).
    const bool slow_fraction = z.rp <= 1.1 && r2 <= 36.0 && 5.0 * z.rp + std::fabs(z.ip) < 7.5;
    if (z.rp > 0.1 && r2 > 1.5 && !slow_fraction) {
        // Continued fraction for erfc itself.
        Kra::num_val s(1.0, 0.0), d;
        for (int k = ERF_DEPTH; k >= 1; --k) {
            zuadd(d, z, s);
            d.rp = d.rp * 2.0;
            d.ip = d.ip * 2.0;
            zudiv(s, Kra::num_val(static_cast<double>(k), 0.0), d);
        }
        zuadd(d, z, s);
        zudiv(s, Kra::num_val(1.0, 0.0), d);
        Kra::num_val e;
        zuexp(e, minus_w);
        e.rp = e.rp * RECIP_SQRT_PI;
        e.ip = e.ip * RECIP_SQRT_PI;
        zumult(res, e, s);
    } else if (r2 <= 36.0) {
        // Power series for erf: erfc = 1 - erf. Every term is the last one times
        // -z^2 (k - 2) / (k n), k = 2n + 1.
        Kra::num_val t = z, s = z;
        std::int64_t n = 1, k = 3;
        for (;;) {
            const double f = static_cast<double>(-(k - 2)) / static_cast<double>(k * n);
            t.rp = t.rp * f;
            t.ip = t.ip * f;
            zumult(t, t, w);
            if (negligible(t, s)) break;
            zuadd(s, s, t);
            n = n + 1;
            k = k + 2;
        }
        res.rp = -(s.rp * TWO_RECIP_SQRT_PI);
        res.ip = -(s.ip * TWO_RECIP_SQRT_PI);
        *unit = 1.0;
    } else {
        // Asymptotic series near the imaginary axis (also for a NaN part): terms are
        // added until one is negligible or n reaches 2|z|^2, where they start to grow.
        // A NaN term (an infinite imaginary part) ends it too; e^(-z^2) then raises.
        const Kra::num_val w2(w.rp * 2.0, w.ip * 2.0);
        Kra::num_val t(1.0, 0.0), s(1.0, 0.0);
        double n = 1.0;
        const double L = 2.0 * r2;
        if (1.0 < L) {
            double m = -1.0;
            do {
                t.rp = t.rp * m;
                t.ip = t.ip * m;
                zudiv(t, t, w2);
                if (std::isnan(t.rp) || std::isnan(t.ip)) break;
                if (negligible(t, s)) break;
                zuadd(s, s, t);
                n = n + 2.0;
                m = m - 2.0;
            } while (n < L);
        }
        const Kra::num_val zs(z.rp * SQRT_PI, z.ip * SQRT_PI);
        Kra::num_val q, e;
        zudiv(q, s, zs);
        zuexp(e, minus_w);
        zumult(res, e, q);
        *unit = 1.0;
    }

    if (reflected) {
        *unit = 2.0 - *unit;
        negate(res);
    }
}

void zuerf(Kra::num_val& res, const Kra::num_val& a) {
    if (a.ip == 0.0) {
        res.rp = zuerf(a.rp);
        res.ip = 0.0;
        return;
    }
    double unit = 0.0;
    zuerfc(res, &unit, a);
    res.rp = -res.rp + (1.0 - unit);
    res.ip = -res.ip;
}

void zucnorm(Kra::num_val& res, const Kra::num_val& a) {
    if (a.ip != 0.0) Throw(Msg::MustBeReal, 1);  // a NaN imaginary part is nonzero
    res.rp = cnorm_real(a.rp);
    res.ip = 0.0;
}

void zufact(Kra::num_val& res, const Kra::num_val& a) {
    if (a.ip != 0.0) Throw(Msg::MustBeReal, 1);
    res.rp = fact_real(a.rp);
    res.ip = 0.0;
}

}  // namespace Tov
